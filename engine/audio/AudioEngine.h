#pragma once

#include <memory>
#include <string>

namespace engine {

// Sound effects and one background-music track.
//
// Names: the mixer backend resolves every name it is given through
// FileUtils::shared().fullPathForFilename(name), so the game passes names such as
// "Sounds/coin.ogg" and an absolute path works as well. Loaded data is cached under the name as
// given. Other backends keep names as they are.
//
// Call from the main thread only. No call throws; failures are logged and reported by the
// return value (a sound id of 0, or false).
class AudioEngine {
  public:
    // Handle of one play of an effect; unique for the life of the process, never reused.
    using SoundId = unsigned;
    // The id returned when an effect could not be played.
    static constexpr SoundId INVALID_SOUND_ID = 0;

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;
    virtual ~AudioEngine() = default;

    // The process-wide engine; made on first use with MixerAudioEngine::create() unless
    // setShared() picked one before.
    static AudioEngine& shared();
    // Replaces the process-wide engine and destroys the old one; null resets it so that the next
    // shared() makes the default again. Only one mixer engine can be open at a time: to swap
    // one mixer engine for another, reset with null first.
    static void setShared(std::unique_ptr<AudioEngine> engine);

    // Loads an effect into the cache; a name already cached costs nothing. False if it cannot
    // be loaded.
    virtual bool preloadEffect(const std::string& name) = 0;
    // Stops every play of the effect and drops it from the cache (a later play loads it again).
    virtual void unloadEffect(const std::string& name) = 0;
    // Plays an effect once, or until stopped when loop is true, loading it if needed. Returns
    // the new sound's id, or INVALID_SOUND_ID when nothing could be played.
    virtual SoundId playEffect(const std::string& name, bool loop = false) = 0;
    // Stops the sound with this id; an id that has ended, was stopped or is unknown is ignored.
    virtual void stopEffect(SoundId id) = 0;
    // Pauses / resumes one sound; ignored for an id that no longer plays.
    virtual void pauseEffect(SoundId id) = 0;
    virtual void resumeEffect(SoundId id) = 0;
    // Whether the sound with this id is still playing (true while paused).
    virtual bool isEffectPlaying(SoundId id) const = 0;
    // Pauses, resumes or stops every effect; the music is not affected. Resuming all resumes
    // what pausing all paused: a sound paused on its own stays paused until resumeEffect.
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;

    // Loads a music track into the cache; a name already cached costs nothing. False if it
    // cannot be loaded.
    virtual bool preloadBackgroundMusic(const std::string& name) = 0;
    // Starts a music track from its beginning, replacing the one playing: once, or over and over
    // when loop is true. False if it cannot be loaded.
    virtual bool playBackgroundMusic(const std::string& name, bool loop = true) = 0;
    // Stops the music; its data stays cached.
    virtual void stopBackgroundMusic() = 0;
    // Pauses / resumes the music where it is; ignored when no music was started.
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // Whether music is started and neither paused, stopped nor finished.
    virtual bool isBackgroundMusicPlaying() const = 0;

    // Volume of every effect, present and future (0..1, clamped).
    virtual void setEffectsVolume(float volume) = 0;
    virtual float effectsVolume() const = 0;
    // Volume of the music (0..1, clamped).
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float backgroundMusicVolume() const = 0;

  protected:
    AudioEngine() = default;

    // A fresh id from the process-wide sequence, shared by every backend; never 0.
    static SoundId nextSoundId();
    // volume limited to 0..1 (NaN gives 0).
    static float clampVolume(float volume);
};

}  // namespace engine
