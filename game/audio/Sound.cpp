#include "game/audio/Sound.h"

#include "engine/audio/AudioEngine.h"

Sound* Sound::getInstance() {
    static Sound* instance = new Sound();
    return instance;
}

Sound::Sound() {
    _effectFiles = {
        {EFFECT_COIN, "Sounds/coin.ogg"},
        {EFFECT_DAMAGE, "Sounds/damage.ogg"},
        {EFFECT_ENEMY_DAMAGE, "Sounds/enemy_damage.ogg"},
        {EFFECT_FLASH, "Sounds/flash.ogg"},
        {EFFECT_GAMEOVER, "Sounds/gameover.ogg"},
        {EFFECT_BOMB, "Sounds/bomb.ogg"},
        {EFFECT_ONEUP, "Sounds/oneup.ogg"},
        {EFFECT_ENEMY_DEAD, "Sounds/enemy_dead.ogg"},
        {EFFECT_SHOT_BOMB, "Sounds/shot_bomb.ogg"},
        {EFFECT_UFO_BEAM, "Sounds/ufo_beam.ogg"},
        {EFFECT_BOMB_GET, "Sounds/bomb_get.ogg"},
        {EFFECT_CHEER, "Sounds/cheer.ogg"},
        {EFFECT_ENTER, "Sounds/enter.ogg"},
    };
    _musicFiles = {
        {SOUND_MANY_COINS, "Sounds/many_coins.ogg"},
        {SOUND_BGM3, "Sounds/bgm3.ogg"},
    };
}

void Sound::loadAllSounds() {
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    for (const auto& [name, file] : _effectFiles)
        audio.preloadEffect(file);
    for (const auto& [name, file] : _musicFiles)
        audio.preloadBackgroundMusic(file);
}

void Sound::effect(EffectName name, bool loop) {
    auto file = _effectFiles.find(name);
    if (file == _effectFiles.end()) return;
    _playing[name] = engine::AudioEngine::shared().playEffect(file->second, loop);
}

void Sound::stopEffect(EffectName name) {
    auto it = _playing.find(name);
    if (it == _playing.end() || it->second == engine::AudioEngine::INVALID_SOUND_ID) return;
    engine::AudioEngine::shared().stopEffect(it->second);
    // Forgotten by id, not by erasing: the beam sound starts and stops all the time, and the
    // entry's storage stays for the next play.
    it->second = engine::AudioEngine::INVALID_SOUND_ID;
}

void Sound::bgm(SoundName name) {
    auto file = _musicFiles.find(name);
    if (file == _musicFiles.end()) return;
    engine::AudioEngine::shared().playBackgroundMusic(file->second, true);
}

void Sound::stopAllSounds() {
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
}

void Sound::pauseSounds() {
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    if (audio.isBackgroundMusicPlaying()) audio.pauseBackgroundMusic();
    audio.pauseAllEffects();
}

void Sound::resumeSounds() {
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    audio.resumeBackgroundMusic();
    audio.resumeAllEffects();
}

size_t Sound::playingCount() const {
    size_t n = 0;
    for (const auto& [name, id] : _playing)
        n += id != engine::AudioEngine::INVALID_SOUND_ID ? 1 : 0;
    return n;
}

const std::string& Sound::effectFile(EffectName name) const {
    static const std::string none;
    auto it = _effectFiles.find(name);
    return it == _effectFiles.end() ? none : it->second;
}

const std::string& Sound::musicFile(SoundName name) const {
    static const std::string none;
    auto it = _musicFiles.find(name);
    return it == _musicFiles.end() ? none : it->second;
}

unsigned Sound::playingId(EffectName name) const {
    auto it = _playing.find(name);
    return it == _playing.end() ? 0 : it->second;
}
