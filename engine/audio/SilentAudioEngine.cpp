/*
 * Answers the audio interface from two music flags and two stored volumes, without opening a sound
 * or a device. Effects keep no state here: playing one just takes the next id, and stopping,
 * pausing or resuming it changes nothing. Music counts as playing while it is started and not
 * paused, and both play and stop clear the pause.
 */
#include "engine/audio/SilentAudioEngine.h"

namespace engine {

bool SilentAudioEngine::preloadEffect(const std::string&) {
    return true;
}
void SilentAudioEngine::unloadEffect(const std::string&) {}
AudioEngine::SoundId SilentAudioEngine::playEffect(const std::string&, bool) {
    return nextSoundId();
}
void SilentAudioEngine::stopEffect(SoundId) {}
void SilentAudioEngine::pauseEffect(SoundId) {}
void SilentAudioEngine::resumeEffect(SoundId) {}
bool SilentAudioEngine::isEffectPlaying(SoundId) const {
    return false;
}
void SilentAudioEngine::pauseAllEffects() {}
void SilentAudioEngine::resumeAllEffects() {}
void SilentAudioEngine::stopAllEffects() {}

bool SilentAudioEngine::preloadBackgroundMusic(const std::string&) {
    return true;
}

bool SilentAudioEngine::playBackgroundMusic(const std::string&, bool) {
    _musicStarted = true;
    _musicPaused = false;
    return true;
}

void SilentAudioEngine::stopBackgroundMusic() {
    _musicStarted = false;
    _musicPaused = false;
}

void SilentAudioEngine::pauseBackgroundMusic() {
    // A pause with no music started is ignored, so the paused flag is set only while the started
    // flag is.
    if (_musicStarted) _musicPaused = true;
}

void SilentAudioEngine::resumeBackgroundMusic() {
    _musicPaused = false;
}

bool SilentAudioEngine::isBackgroundMusicPlaying() const {
    return _musicStarted && !_musicPaused;
}

void SilentAudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = clampVolume(volume);
}
void SilentAudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = clampVolume(volume);
}

}  // namespace engine
