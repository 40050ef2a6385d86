#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

// Test backend: plays nothing, records every call in order, and keeps the state a real engine
// would have (which ids play, paused or not, which names are cached, the music's state), so a
// test can check both what was asked and what it led to. Names are kept as given.
class RecordingAudioEngine final : public AudioEngine {
  public:
    // The call that a record stands for.
    enum class Op {
        PRELOAD_EFFECT,
        UNLOAD_EFFECT,
        PLAY_EFFECT,
        STOP_EFFECT,
        PAUSE_EFFECT,
        RESUME_EFFECT,
        PAUSE_ALL_EFFECTS,
        RESUME_ALL_EFFECTS,
        STOP_ALL_EFFECTS,
        PRELOAD_MUSIC,
        PLAY_MUSIC,
        STOP_MUSIC,
        PAUSE_MUSIC,
        RESUME_MUSIC,
        SET_EFFECTS_VOLUME,
        SET_MUSIC_VOLUME,
    };

    // One recorded call; fields a call does not have stay at their defaults.
    struct Call {
        Op op;
        std::string name;               // effect or music name
        SoundId id = INVALID_SOUND_ID;  // id passed in, or returned by a play
        bool loop = false;              // loop flag of a play
        float volume = 0.0f;            // volume asked for (before clamping)
    };

    RecordingAudioEngine() = default;

    bool preloadEffect(const std::string& name) override;
    void unloadEffect(const std::string& name) override;
    SoundId playEffect(const std::string& name, bool loop = false) override;
    void stopEffect(SoundId id) override;
    void pauseEffect(SoundId id) override;
    void resumeEffect(SoundId id) override;
    bool isEffectPlaying(SoundId id) const override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;

    bool preloadBackgroundMusic(const std::string& name) override;
    bool playBackgroundMusic(const std::string& name, bool loop = true) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;

    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return _effectsVolume; }
    void setBackgroundMusicVolume(float volume) override;
    float backgroundMusicVolume() const override { return _musicVolume; }

    // Every call so far, oldest first.
    const std::vector<Call>& calls() const { return _calls; }
    // Number of recorded calls of one kind.
    std::size_t countOf(Op op) const;
    // Forgets the recorded calls; the simulated state stays.
    void clearCalls() { _calls.clear(); }
    // Readable name of an op, for failure messages.
    static const char* opName(Op op);

    // Makes a name fail to load from now on, as a missing or broken file would.
    void setUnloadable(const std::string& name) { _unloadable.insert(name); }
    // Ends a play as if it had run out (a looped one never does by itself).
    void finishEffect(SoundId id) { _playing.erase(id); }
    // Whether the play with this id is paused.
    bool isEffectPaused(SoundId id) const;
    // Ids of every play that is still going, in order of starting.
    std::vector<SoundId> playingIds() const;
    // The name and loop flag a still-going play was started with ("" and false when none).
    std::string effectName(SoundId id) const;
    bool isEffectLooping(SoundId id) const;
    // Whether a name is in the effect or music cache.
    bool isEffectCached(const std::string& name) const { return _effects.count(name) != 0; }
    bool isMusicCached(const std::string& name) const { return _music.count(name) != 0; }
    // Ends the music as if a one-shot track had run out.
    void finishBackgroundMusic();
    // The last music started ("" before any) and whether it loops.
    const std::string& musicName() const { return _musicName; }
    bool isMusicLooping() const { return _musicLoop; }
    // Whether started music is paused.
    bool isBackgroundMusicPaused() const { return _musicStarted && _musicPaused; }

  private:
    struct Play {
        std::string name;
        bool loop = false;
        bool paused = false;         // on its own
        bool pausedWithAll = false;  // by pauseAllEffects
    };

    void record(Op op, const std::string& name = {}, SoundId id = INVALID_SOUND_ID,
                bool loop = false, float volume = 0.0f);

    std::vector<Call> _calls;
    std::set<std::string> _unloadable;
    std::set<std::string> _effects;
    std::set<std::string> _music;
    std::map<SoundId, Play> _playing;  // ids grow, so map order is start order
    std::string _musicName;
    bool _musicLoop = false;
    bool _musicStarted = false;
    bool _musicPaused = false;
    float _effectsVolume = 1.0f;
    float _musicVolume = 1.0f;
};

}  // namespace engine
