/*
 * Mixes sound and music into a buffer of samples for the caller instead of playing them. Files are
 * decoded through SDL_mixer into one cache, and a play call only points a voice at the cached
 * samples. No voice moves on until render runs: it passes the music and then the effect channels
 * through mixVoice, which advances each position and frees a voice whose one-shot has run out.
 * Pause, stop and volume calls just change state that the next render reads.
 */
#include "engine/audio/CaptureAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/MixerAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

// The hint is set before the mixer opens because SDL picks its audio driver when the audio
// subsystem starts.
std::unique_ptr<CaptureAudioEngine> CaptureAudioEngine::create() {
    // The dummy driver plays nothing; the mixer is open only so that it decodes into the
    // output format.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    std::string why;
    if (!MixerAudioEngine::openDefaultDevice(why)) {
        ENGINE_LOG_ERROR("audio capture: cannot open the mixer to decode (%s)", why.c_str());
        return nullptr;
    }
    return std::unique_ptr<CaptureAudioEngine>(new CaptureAudioEngine());
}

CaptureAudioEngine::~CaptureAudioEngine() {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Effects and music share this cache. Voices keep the returned pointer, which stays valid while
// other names are added because unordered_map does not move its elements when it rehashes. A
// failed load is not remembered, so a later call tries the file again.
const CaptureAudioEngine::Samples* CaptureAudioEngine::load(const std::string& name) {
    if (auto it = _cache.find(name); it != _cache.end()) return &it->second;
    const std::string path = FileUtils::shared().fullPathForFilename(name);
    Mix_Chunk* chunk = path.empty() ? nullptr : Mix_LoadWAV(path.c_str());
    if (!chunk) {
        ENGINE_LOG_ERROR("audio capture: cannot load '%s'", name.c_str());
        return nullptr;
    }
    // alen counts bytes, so 8 bytes give 4 samples, or 2 stereo frames.
    Samples samples(chunk->alen / sizeof(int16_t));
    std::memcpy(samples.data(), chunk->abuf, samples.size() * sizeof(int16_t));
    Mix_FreeChunk(chunk);
    return &_cache.emplace(name, std::move(samples)).first->second;
}

void CaptureAudioEngine::mixVoice(Voice& voice, int volume, int32_t* mix, std::size_t n) {
    if (!voice.samples || voice.paused || voice.pausedWithAll) return;
    const Samples& s = *voice.samples;
    for (std::size_t i = 0; i < n; ++i) {
        // The end is tested before the read, so a one-shot that finishes exactly with a render
        // keeps its channel until the next one. The empty check stops a looped voice without
        // samples from reading s[0].
        if (voice.at >= s.size()) {
            if (!voice.loop || s.empty()) {
                voice = Voice{};
                return;
            }
            voice.at = 0;
        }
        // As SDL_MixAudioFormat does it: scale, truncate, add, saturate.
        const int32_t sum = mix[i] + s[voice.at++] * volume / MIX_MAX_VOLUME;
        // Clamping after each voice makes the mixing order matter: 30000 + 10000 saturates to
        // 32767, and a later -10000 then gives 22767, not 30000.
        mix[i] = std::clamp<int32_t>(sum, INT16_MIN, INT16_MAX);
    }
}

void CaptureAudioEngine::render(std::size_t frames, std::vector<int16_t>& out) {
    const std::size_t n = frames * CHANNELS;
    _mix.assign(n, 0);
    mixVoice(_music, MixerAudioEngine::mixerVolume(_musicVolume), _mix.data(), n);
    const int effects = MixerAudioEngine::mixerVolume(_effectsVolume);
    for (Voice& voice : _channels)
        mixVoice(voice, effects, _mix.data(), n);
    out.insert(out.end(), _mix.begin(), _mix.end());
}

bool CaptureAudioEngine::preloadEffect(const std::string& name) {
    return load(name) != nullptr;
}

void CaptureAudioEngine::unloadEffect(const std::string& name) {
    auto it = _cache.find(name);
    if (it == _cache.end()) return;
    // Channels playing this name are freed first, since they point at the samples that the erase
    // destroys.
    for (Voice& voice : _channels)
        if (voice.samples == &it->second) voice = Voice{};
    _cache.erase(it);
}

AudioEngine::SoundId CaptureAudioEngine::playEffect(const std::string& name, bool loop) {
    const Samples* samples = load(name);
    if (!samples) return INVALID_SOUND_ID;
    // The mixer takes the lowest free channel.
    auto free = std::find_if(_channels.begin(), _channels.end(),
                             [](const Voice& v) { return v.samples == nullptr; });
    // With all channels busy the play fails without using up an id, though the samples stay
    // cached.
    if (free == _channels.end()) return INVALID_SOUND_ID;
    *free = Voice{samples, 0, loop, false, false, nextSoundId()};
    return free->id;
}

void CaptureAudioEngine::stopEffect(SoundId id) {
    for (Voice& voice : _channels)
        if (voice.samples && voice.id == id) voice = Voice{};
}

void CaptureAudioEngine::pauseEffect(SoundId id) {
    for (Voice& voice : _channels)
        if (voice.samples && voice.id == id) voice.paused = true;
}

void CaptureAudioEngine::resumeEffect(SoundId id) {
    for (Voice& voice : _channels)
        if (voice.samples && voice.id == id) voice.paused = voice.pausedWithAll = false;
}

// A paused effect still counts as playing, unlike paused music.
bool CaptureAudioEngine::isEffectPlaying(SoundId id) const {
    return id != INVALID_SOUND_ID &&
           std::any_of(_channels.begin(), _channels.end(),
                       [id](const Voice& v) { return v.samples && v.id == id; });
}

// Uses its own flag so that resumeAllEffects leaves alone an effect paused by pauseEffect. Free
// channels are marked too, but playEffect replaces the whole Voice, so a sound started later is
// not paused.
void CaptureAudioEngine::pauseAllEffects() {
    for (Voice& voice : _channels)
        voice.pausedWithAll = true;
}

void CaptureAudioEngine::resumeAllEffects() {
    for (Voice& voice : _channels)
        voice.pausedWithAll = false;
}

void CaptureAudioEngine::stopAllEffects() {
    _channels.fill(Voice{});
}

bool CaptureAudioEngine::preloadBackgroundMusic(const std::string& name) {
    return load(name) != nullptr;
}

bool CaptureAudioEngine::playBackgroundMusic(const std::string& name, bool loop) {
    const Samples* samples = load(name);
    // A failed load leaves the current music as it was.
    if (!samples) return false;
    _music = Voice{samples, 0, loop, false, INVALID_SOUND_ID};
    return true;
}

void CaptureAudioEngine::stopBackgroundMusic() {
    _music = Voice{};
}

void CaptureAudioEngine::pauseBackgroundMusic() {
    if (_music.samples) _music.paused = true;
}

void CaptureAudioEngine::resumeBackgroundMusic() {
    if (_music.samples) _music.paused = false;
}

bool CaptureAudioEngine::isBackgroundMusicPlaying() const {
    return _music.samples && !_music.paused;
}

void CaptureAudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = clampVolume(volume);
}

void CaptureAudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = clampVolume(volume);
}

}  // namespace engine
