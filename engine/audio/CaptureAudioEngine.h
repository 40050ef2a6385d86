#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioEngine.h"

struct Mix_Chunk;

namespace engine {

// Mixes offline, the way the SDL mixer backend mixes on its device: music first, then each
// channel in channel order, every sample scaled by volume / 128 and added with saturation, on
// the same 32 channels with the same volumes. The caller asks for each frame's samples with
// render(), so a headless run's sound can be captured and measured (peaks, clipped samples)
// at full speed and in step with play. Files are decoded by SDL_mixer opened on SDL's dummy
// audio driver: no device is used.
class CaptureAudioEngine final : public AudioEngine {
  public:
    static constexpr int RATE = 44100;  // Hz
    static constexpr int CHANNELS = 2;  // stereo, interleaved
    static constexpr int CHANNEL_COUNT = 32;

    // Null (with a log line) when the mixer cannot be opened to decode.
    static std::unique_ptr<CaptureAudioEngine> create();
    ~CaptureAudioEngine() override;

    // Mixes the next frames sample frames and appends them (CHANNELS int16 each) to out.
    void render(std::size_t frames, std::vector<int16_t>& out);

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

  private:
    // Decoded samples in the output format.
    using Samples = std::vector<int16_t>;
    struct Voice {
        const Samples* samples = nullptr;  // null: the channel is free
        std::size_t at = 0;                // next sample index
        bool loop = false;
        bool paused = false;         // on its own
        bool pausedWithAll = false;  // by pauseAllEffects
        SoundId id = INVALID_SOUND_ID;
    };

    CaptureAudioEngine() = default;
    const Samples* load(const std::string& name);
    // Adds a voice's next n samples into mix; frees the channel when a one-shot ends.
    static void mixVoice(Voice& voice, int volume, int32_t* mix, std::size_t n);

    std::unordered_map<std::string, Samples> _cache;
    std::array<Voice, CHANNEL_COUNT> _channels{};
    Voice _music;
    float _effectsVolume = 1.0f;
    float _musicVolume = 1.0f;
    std::vector<int32_t> _mix;
};

}  // namespace engine
