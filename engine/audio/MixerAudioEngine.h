#pragma once

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioEngine.h"

struct Mix_Chunk;
struct _Mix_Music;  // NOLINT(bugprone-reserved-identifier): the mixer's own tag name

namespace engine {

// Plays through SDL2_mixer: effects on a pool of mixer channels, music on the mixer's one music
// stream. Names are resolved through FileUtils (see AudioEngine). A name that fails to load is
// logged once and not tried again until unloadEffect(name).
//
// The mixer is process-wide, so only one of these can be open at a time; create() returns a
// silent engine for a second one.
class MixerAudioEngine final : public AudioEngine {
  public:
    // Mixer channels, i.e. effects that can sound at once; a play beyond that fails (id 0).
    static constexpr int CHANNEL_COUNT = 32;
    // Output format asked of the device.
    static constexpr int OUTPUT_RATE = 44100;         // Hz
    static constexpr int OUTPUT_CHANNELS = 2;         // stereo
    static constexpr int OUTPUT_CHUNK_FRAMES = 1024;  // frames per device buffer

    // Opens the device: returns true, or false with the reason in why (and nothing left open).
    using DeviceOpener = std::function<bool(std::string& why)>;

    // Opens the audio device and returns a mixer engine; when no device can be opened, returns
    // a SilentAudioEngine and logs exactly one line saying why.
    static std::unique_ptr<AudioEngine> create();
    // The same with the device opening replaced, so tests can force a missing device. On
    // success the opener must have opened the SDL audio subsystem and the mixer, which the
    // engine then closes.
    static std::unique_ptr<AudioEngine> create(const DeviceOpener& openDevice);

    ~MixerAudioEngine() override;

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

    // Number of files actually decoded into effects so far (cache misses).
    unsigned effectLoadCount() const { return _effectLoads; }
    // Number of music files actually opened so far (cache misses).
    unsigned musicLoadCount() const { return _musicLoads; }

    // Opens the SDL audio subsystem and the mixer with the output format above.
    static bool openDefaultDevice(std::string& why);
    // The mixer's 0..128 volume of a 0..1 volume.
    static int mixerVolume(float volume);

  private:
    // What one mixer channel plays now, as far as this engine started it.
    struct ChannelSlot {
        SoundId id = INVALID_SOUND_ID;  // latest sound started on the channel
        unsigned sequence = 0;          // sounds started on the channel, this one included
        bool pausedAlone = false;       // paused by pauseEffect: resuming all leaves it be
    };

    MixerAudioEngine();

    Mix_Chunk* loadEffect(const std::string& name);
    _Mix_Music* loadMusic(const std::string& name);
    // The channel on which id still sounds, or -1.
    int liveChannel(SoundId id) const;

    std::unordered_map<std::string, Mix_Chunk*> _effects;
    std::unordered_map<std::string, _Mix_Music*> _music;
    std::set<std::string> _failedEffects;
    std::set<std::string> _failedMusic;
    std::unordered_map<SoundId, int> _channelOfId;  // only the latest id of each channel
    std::array<ChannelSlot, CHANNEL_COUNT> _slots{};
    float _effectsVolume = 1.0f;
    float _musicVolume = 1.0f;
    unsigned _effectLoads = 0;
    unsigned _musicLoads = 0;
    bool _warnedNoChannel = false;
};

}  // namespace engine
