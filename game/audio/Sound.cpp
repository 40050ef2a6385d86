/*
 * Plays the game's effects and music by name through the shared audio engine, and keeps the
 * player's volume levels and mute. Two tables, filled once in the constructor, turn names into
 * files; a name outside them plays nothing. Each effect's latest id is kept so that play can be
 * stopped, paused or resumed later, while effects on a short list also keep a queue of ids that
 * limits how many overlap. Volume changes are clamped, saved and handed to the engine at once, but
 * levels saved earlier take effect only after loadVolumes().
 */
#include "game/audio/Sound.h"

#include <algorithm>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/storage/Settings.h"

// Allocated once and never deleted, so no destructor runs at exit while other code might still
// hold the pointer.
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
    // Must come after _effectFiles is filled, since it makes one _playing entry per effect in that
    // table.
    keepRoom();
}

// A missing key reads as full volume and unmuted. Stored levels are clamped, so 250 counts as 100;
// the store itself is not rewritten.
void Sound::loadVolumes() {
    const engine::Settings& s = engine::Settings::shared();
    _musicPercent = std::clamp(s.getInteger(KEY_MUSIC_VOLUME, FULL_VOLUME), 0, FULL_VOLUME);
    _effectsPercent = std::clamp(s.getInteger(KEY_EFFECTS_VOLUME, FULL_VOLUME), 0, FULL_VOLUME);
    _muted = s.getInteger(KEY_MUTED, 0) != 0;
    applyVolumes();
}

void Sound::applyVolumes() const {
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    // Mute zeroes only the gain and leaves the percentages alone, so unmuting brings the old
    // levels back. At 50 % the music gets 0.35 * 50 / 100 = 0.175 and the effects 0.11.
    const float music = _muted ? 0 : MUSIC_GAIN * static_cast<float>(_musicPercent) / FULL_VOLUME;
    const float effects =
        _muted ? 0 : EFFECTS_GAIN * static_cast<float>(_effectsPercent) / FULL_VOLUME;
    audio.setBackgroundMusicVolume(music);
    audio.setEffectsVolume(effects);
}

namespace {

void save(const char* key, int value) {
    engine::Settings& s = engine::Settings::shared();
    s.setInteger(key, value);
    s.flush();
}

}  // namespace

// While muted, the new level is kept and saved, but the gain stays at 0 until setMuted(false).
void Sound::setMusicVolume(int percent) {
    _musicPercent = std::clamp(percent, 0, FULL_VOLUME);
    save(KEY_MUSIC_VOLUME, _musicPercent);
    applyVolumes();
}

void Sound::setEffectsVolume(int percent) {
    _effectsPercent = std::clamp(percent, 0, FULL_VOLUME);
    save(KEY_EFFECTS_VOLUME, _effectsPercent);
    applyVolumes();
}

void Sound::setMuted(bool muted) {
    _muted = muted;
    save(KEY_MUTED, muted ? 1 : 0);
    applyVolumes();
}

void Sound::loadAllSounds() {
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    for (const auto& [name, file] : _effectFiles)
        audio.preloadEffect(file);
    for (const auto& [name, file] : _musicFiles)
        audio.preloadBackgroundMusic(file);
}

namespace {

// Effects that come in streams, and how many of each may sound at once.
struct Streamed {
    EffectName name;
    size_t voices;
};
constexpr Streamed STREAMED[] = {{EFFECT_COIN, 3},
                                 {EFFECT_ENEMY_DEAD, 2},
                                 {EFFECT_BOMB, 1},
                                 {EFFECT_BOMB_GET, 2},
                                 {EFFECT_SHOT_BOMB, 2}};

// 0 means the effect is not in the table and has no limit: effect() then plays it without regard
// to earlier plays.
size_t voiceLimit(EffectName name) {
    for (const Streamed& s : STREAMED)
        if (s.name == name) return s.voices;
    return 0;
}

}  // namespace

void Sound::keepRoom() {
    // Every effect's bookkeeping exists from the start, so its first play in a round allocates
    // nothing. A never-played effect reads as not playing, as before.
    for (const auto& [name, file] : _effectFiles)
        _playing.emplace(name, engine::AudioEngine::INVALID_SOUND_ID);
    for (const Streamed& s : STREAMED) {
        // operator[] makes the empty queue. The start frame of 0 below cannot block a first play
        // in frame 0, because effect() skips only when the queue is not empty.
        _voices[s.name];
        _startedFrame.emplace(s.name, 0);
    }
}

void Sound::effect(EffectName name, bool loop) {
    auto file = _effectFiles.find(name);
    if (file == _effectFiles.end()) return;
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    const size_t limit = voiceLimit(name);
    if (limit == 0) {
        _playing[name] = audio.playEffect(file->second, loop);
        return;
    }
    const uint64_t frame = engine::Director::getInstance()->getTotalFrames();
    std::deque<unsigned>& voices = _voices[name];
    // Ended plays go first, so that only live ones count towards the limit or block a repeat in
    // this frame.
    std::erase_if(voices, [&audio](unsigned id) { return !audio.isEffectPlaying(id); });
    auto started = _startedFrame.find(name);
    // A repeat in the same frame while a voice still sounds: nothing new starts, and _playing
    // keeps the id it has.
    if (started != _startedFrame.end() && started->second == frame && !voices.empty()) return;
    // Makes room for one more. With the coin's limit of 3 and three still sounding, the front
    // (oldest) is stopped and two remain before the new one joins. With EFFECT_BOMB's limit of 1,
    // a new play cuts off the one before.
    while (voices.size() >= limit) {
        audio.stopEffect(voices.front());
        voices.pop_front();
    }
    const unsigned id = audio.playEffect(file->second, loop);
    _playing[name] = id;
    // A failed play is not queued and its frame is not recorded, so another request in the same
    // frame tries again.
    if (id == engine::AudioEngine::INVALID_SOUND_ID) return;
    voices.push_back(id);
    _startedFrame[name] = frame;
}

// For a streamed effect only the latest voice is stopped; older ones play on. _voices is not
// touched here, since the next effect() call prunes it.
void Sound::stopEffect(EffectName name) {
    auto it = _playing.find(name);
    if (it == _playing.end() || it->second == engine::AudioEngine::INVALID_SOUND_ID) return;
    engine::AudioEngine::shared().stopEffect(it->second);
    // Forgotten by id, not by erasing: the beam sound starts and stops all the time, and the
    // entry's storage stays for the next play.
    it->second = engine::AudioEngine::INVALID_SOUND_ID;
}

// Unlike stopEffect(), this keeps the id, so resumeEffect() can find the same play.
void Sound::pauseEffect(EffectName name) {
    auto it = _playing.find(name);
    if (it != _playing.end() && it->second != engine::AudioEngine::INVALID_SOUND_ID)
        engine::AudioEngine::shared().pauseEffect(it->second);
}

void Sound::resumeEffect(EffectName name) {
    auto it = _playing.find(name);
    if (it != _playing.end() && it->second != engine::AudioEngine::INVALID_SOUND_ID)
        engine::AudioEngine::shared().resumeEffect(it->second);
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

// Counts effects with a kept id, not sounds heard right now: a play that ran to its end still
// counts until stopEffect() forgets it or a later play fails.
size_t Sound::playingCount() const {
    size_t n = 0;
    for (const auto& [name, id] : _playing)
        n += id != engine::AudioEngine::INVALID_SOUND_ID ? 1 : 0;
    return n;
}

const std::string& Sound::effectFile(EffectName name) const {
    // Static, so the returned reference stays valid after the call.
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
