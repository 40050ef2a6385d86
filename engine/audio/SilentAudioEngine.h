#pragma once

#include "engine/audio/AudioEngine.h"

namespace engine {

// Plays nothing: used when there is no audio device (headless runs, machines without sound).
// Every call is accepted, ids stay unique, and the music state follows what was asked for, so
// the game behaves as it would with sound. No effect is ever reported as playing.
class SilentAudioEngine final : public AudioEngine {
  public:
    SilentAudioEngine() = default;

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
    bool _musicStarted = false;
    bool _musicPaused = false;
    float _effectsVolume = 1.0f;
    float _musicVolume = 1.0f;
};

}  // namespace engine
