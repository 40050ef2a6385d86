/*
 * Simulates an audio backend in memory: each command is appended to a call log and applied to
 * simple state, with no sound and no clock. Plays sit in a map keyed by id until a stop, unload or
 * finish call removes them, so even a one-shot goes on until it is told to end. Commands are
 * logged even when they change nothing, while queries and the finish calls are not logged. Names
 * marked unloadable make preloads and plays fail.
 */
#include "engine/audio/RecordingAudioEngine.h"

#include <algorithm>

namespace engine {

void RecordingAudioEngine::record(Op op, const std::string& name, SoundId id, bool loop,
                                  float volume) {
    _calls.push_back(Call{op, name, id, loop, volume});
}

std::size_t RecordingAudioEngine::countOf(Op op) const {
    return static_cast<std::size_t>(
        std::count_if(_calls.begin(), _calls.end(), [op](const Call& c) { return c.op == op; }));
}

const char* RecordingAudioEngine::opName(Op op) {
    switch (op) {
        case Op::PRELOAD_EFFECT:
            return "preloadEffect";
        case Op::UNLOAD_EFFECT:
            return "unloadEffect";
        case Op::PLAY_EFFECT:
            return "playEffect";
        case Op::STOP_EFFECT:
            return "stopEffect";
        case Op::PAUSE_EFFECT:
            return "pauseEffect";
        case Op::RESUME_EFFECT:
            return "resumeEffect";
        case Op::PAUSE_ALL_EFFECTS:
            return "pauseAllEffects";
        case Op::RESUME_ALL_EFFECTS:
            return "resumeAllEffects";
        case Op::STOP_ALL_EFFECTS:
            return "stopAllEffects";
        case Op::PRELOAD_MUSIC:
            return "preloadBackgroundMusic";
        case Op::PLAY_MUSIC:
            return "playBackgroundMusic";
        case Op::STOP_MUSIC:
            return "stopBackgroundMusic";
        case Op::PAUSE_MUSIC:
            return "pauseBackgroundMusic";
        case Op::RESUME_MUSIC:
            return "resumeBackgroundMusic";
        case Op::SET_EFFECTS_VOLUME:
            return "setEffectsVolume";
        case Op::SET_MUSIC_VOLUME:
            return "setBackgroundMusicVolume";
    }
    // Reached only by a value outside the enum, as the switch has a case for each Op. Leaving out
    // a default lets compilers warn when a new Op has no name here.
    return "?";
}

bool RecordingAudioEngine::preloadEffect(const std::string& name) {
    record(Op::PRELOAD_EFFECT, name);
    // A name marked unloadable after it was cached fails here but stays in _effects, so
    // isEffectCached still reports it.
    if (_unloadable.count(name) != 0) return false;
    _effects.insert(name);
    return true;
}

void RecordingAudioEngine::unloadEffect(const std::string& name) {
    record(Op::UNLOAD_EFFECT, name);
    _effects.erase(name);
    // Ends the plays of this name, as freeing a chunk halts its channels in the mixer backend.
    // Music cached under the same name is kept in a separate set and is not touched.
    std::erase_if(_playing, [&name](const auto& entry) { return entry.second.name == name; });
}

AudioEngine::SoundId RecordingAudioEngine::playEffect(const std::string& name, bool loop) {
    SoundId id = INVALID_SOUND_ID;
    // There is no channel limit here, so a play fails only for an unloadable name.
    if (_unloadable.count(name) == 0) {
        _effects.insert(name);
        id = nextSoundId();
        _playing[id] = Play{name, loop, false};
    }
    // Recorded last, unlike the other calls, because the entry carries the id that the play was
    // given; a failed play is logged with INVALID_SOUND_ID.
    record(Op::PLAY_EFFECT, name, id, loop);
    return id;
}

void RecordingAudioEngine::stopEffect(SoundId id) {
    record(Op::STOP_EFFECT, {}, id);
    _playing.erase(id);
}

void RecordingAudioEngine::pauseEffect(SoundId id) {
    record(Op::PAUSE_EFFECT, {}, id);
    if (auto it = _playing.find(id); it != _playing.end()) it->second.paused = true;
}

// Clears both pause flags, so an effect resumed by id runs even while the others stay paused by
// pauseAllEffects.
void RecordingAudioEngine::resumeEffect(SoundId id) {
    record(Op::RESUME_EFFECT, {}, id);
    if (auto it = _playing.find(id); it != _playing.end())
        it->second.paused = it->second.pausedWithAll = false;
}

bool RecordingAudioEngine::isEffectPlaying(SoundId id) const {
    return _playing.count(id) != 0;
}

bool RecordingAudioEngine::isEffectPaused(SoundId id) const {
    auto it = _playing.find(id);
    return it != _playing.end() && (it->second.paused || it->second.pausedWithAll);
}

std::vector<AudioEngine::SoundId> RecordingAudioEngine::playingIds() const {
    std::vector<SoundId> ids;
    for (const auto& [id, play] : _playing)
        ids.push_back(id);
    return ids;
}

std::string RecordingAudioEngine::effectName(SoundId id) const {
    auto it = _playing.find(id);
    return it != _playing.end() ? it->second.name : std::string();
}

bool RecordingAudioEngine::isEffectLooping(SoundId id) const {
    auto it = _playing.find(id);
    return it != _playing.end() && it->second.loop;
}

void RecordingAudioEngine::pauseAllEffects() {
    record(Op::PAUSE_ALL_EFFECTS);
    // Only plays already in the map are marked, so an effect started afterwards is not paused.
    for (auto& [id, play] : _playing)
        play.pausedWithAll = true;
}

void RecordingAudioEngine::resumeAllEffects() {
    record(Op::RESUME_ALL_EFFECTS);
    for (auto& [id, play] : _playing)
        play.pausedWithAll = false;
}

void RecordingAudioEngine::stopAllEffects() {
    record(Op::STOP_ALL_EFFECTS);
    _playing.clear();
}

bool RecordingAudioEngine::preloadBackgroundMusic(const std::string& name) {
    record(Op::PRELOAD_MUSIC, name);
    if (_unloadable.count(name) != 0) return false;
    _music.insert(name);
    return true;
}

bool RecordingAudioEngine::playBackgroundMusic(const std::string& name, bool loop) {
    record(Op::PLAY_MUSIC, name, INVALID_SOUND_ID, loop);
    // A failed play is in the log but returns before the state changes, so earlier music goes on
    // and musicName keeps its track.
    if (_unloadable.count(name) != 0) return false;
    _music.insert(name);
    _musicName = name;
    _musicLoop = loop;
    _musicStarted = true;
    _musicPaused = false;
    return true;
}

// The name and loop flag are kept, so musicName still gives the last track after a stop.
void RecordingAudioEngine::stopBackgroundMusic() {
    record(Op::STOP_MUSIC);
    _musicStarted = false;
    _musicPaused = false;
}

// Not recorded, because a track running out is not a call made on the engine.
void RecordingAudioEngine::finishBackgroundMusic() {
    _musicStarted = false;
    _musicPaused = false;
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    record(Op::PAUSE_MUSIC);
    // Without started music the pause is dropped, not held for the next track.
    if (_musicStarted) _musicPaused = true;
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    record(Op::RESUME_MUSIC);
    _musicPaused = false;
}

bool RecordingAudioEngine::isBackgroundMusicPlaying() const {
    return _musicStarted && !_musicPaused;
}

// The log keeps the volume as asked and the state keeps the clamped one, so a test can check both.
void RecordingAudioEngine::setEffectsVolume(float volume) {
    record(Op::SET_EFFECTS_VOLUME, {}, INVALID_SOUND_ID, false, volume);
    _effectsVolume = clampVolume(volume);
}

void RecordingAudioEngine::setBackgroundMusicVolume(float volume) {
    record(Op::SET_MUSIC_VOLUME, {}, INVALID_SOUND_ID, false, volume);
    _musicVolume = clampVolume(volume);
}

}  // namespace engine
