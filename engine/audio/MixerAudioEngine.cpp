#include "engine/audio/MixerAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cmath>

#include "engine/audio/SilentAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {

// Sounds that have ended on each channel, counted by the mixer's finished callback. The mixer
// calls it exactly once per started sound (on the audio thread, or inside a halt), so a sound
// that was the n-th on its channel still plays while this count is below n. Atomics only: the
// callback must not take locks or call back into the mixer.
std::array<std::atomic<unsigned>, MixerAudioEngine::CHANNEL_COUNT> g_finishedOnChannel{};

std::atomic<bool> g_mixerOpen{false};

void onChannelFinished(int channel) {
    if (channel >= 0 && channel < MixerAudioEngine::CHANNEL_COUNT)
        g_finishedOnChannel[static_cast<std::size_t>(channel)].fetch_add(1,
                                                                         std::memory_order_release);
}

// Decodes a whole file into a chunk. The mixer leaks the file handle it opens itself when a file
// is not a sound it knows, so open and close the handle here.
Mix_Chunk* decodeChunk(const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(file, 0);
    SDL_RWclose(file);
    return chunk;
}

}  // namespace

int MixerAudioEngine::mixerVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

bool MixerAudioEngine::openDefaultDevice(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(OUTPUT_RATE, MIX_DEFAULT_FORMAT, OUTPUT_CHANNELS, OUTPUT_CHUNK_FRAMES) != 0) {
        why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

std::unique_ptr<AudioEngine> MixerAudioEngine::create() {
    return create(&MixerAudioEngine::openDefaultDevice);
}

std::unique_ptr<AudioEngine> MixerAudioEngine::create(const DeviceOpener& openDevice) {
    if (g_mixerOpen.exchange(true)) {
        ENGINE_LOG_ERROR("audio: the mixer is already open in this process; this engine is silent");
        return std::make_unique<SilentAudioEngine>();
    }
    std::string why;
    if (!openDevice || !openDevice(why)) {
        g_mixerOpen = false;
        ENGINE_LOG_WARN("audio: no audio device (%s); running without sound", why.c_str());
        return std::make_unique<SilentAudioEngine>();
    }
    return std::unique_ptr<AudioEngine>(new MixerAudioEngine());
}

MixerAudioEngine::MixerAudioEngine() {
    // The mixer marks a paused channel with the tick count, so a pause at tick 0 is lost; the
    // clock starts when SDL does, which may be just now.
    if (SDL_GetTicks64() == 0) SDL_Delay(1);
    Mix_AllocateChannels(CHANNEL_COUNT);
    // Counts carry over from an earlier engine; every sound it started has ended by now.
    for (std::size_t c = 0; c < _slots.size(); ++c)
        _slots[c].sequence = g_finishedOnChannel[c].load(std::memory_order_acquire);
    Mix_ChannelFinished(&onChannelFinished);
    Mix_Volume(-1, MIX_MAX_VOLUME);
    Mix_VolumeMusic(MIX_MAX_VOLUME);
}

MixerAudioEngine::~MixerAudioEngine() {
    // Halt before unhooking the callback so every started sound is counted as ended.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [name, chunk] : _effects)
        Mix_FreeChunk(chunk);
    for (auto& [name, music] : _music)
        Mix_FreeMusic(music);
    Mix_ChannelFinished(nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_mixerOpen = false;
}

Mix_Chunk* MixerAudioEngine::loadEffect(const std::string& name) {
    if (auto it = _effects.find(name); it != _effects.end()) return it->second;
    if (_failedEffects.count(name) != 0) return nullptr;
    const std::string path = FileUtils::shared().fullPathForFilename(name);
    Mix_Chunk* chunk = path.empty() ? nullptr : decodeChunk(path);
    if (!chunk) {
        _failedEffects.insert(name);
        if (path.empty())
            ENGINE_LOG_ERROR("audio: sound effect '%s' not found", name.c_str());
        else
            ENGINE_LOG_ERROR("audio: cannot load sound effect '%s': %s", path.c_str(),
                             Mix_GetError());
        return nullptr;
    }
    ++_effectLoads;
    _effects.emplace(name, chunk);
    return chunk;
}

_Mix_Music* MixerAudioEngine::loadMusic(const std::string& name) {
    if (auto it = _music.find(name); it != _music.end()) return it->second;
    if (_failedMusic.count(name) != 0) return nullptr;
    const std::string path = FileUtils::shared().fullPathForFilename(name);
    Mix_Music* music = path.empty() ? nullptr : Mix_LoadMUS(path.c_str());
    if (!music) {
        _failedMusic.insert(name);
        if (path.empty())
            ENGINE_LOG_ERROR("audio: music '%s' not found", name.c_str());
        else
            ENGINE_LOG_ERROR("audio: cannot load music '%s': %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    ++_musicLoads;
    _music.emplace(name, music);
    return music;
}

bool MixerAudioEngine::preloadEffect(const std::string& name) {
    return loadEffect(name) != nullptr;
}

void MixerAudioEngine::unloadEffect(const std::string& name) {
    _failedEffects.erase(name);
    auto it = _effects.find(name);
    if (it == _effects.end()) return;
    // Freeing halts every channel playing it; their callbacks end those ids.
    Mix_FreeChunk(it->second);
    _effects.erase(it);
}

AudioEngine::SoundId MixerAudioEngine::playEffect(const std::string& name, bool loop) {
    Mix_Chunk* chunk = loadEffect(name);
    if (!chunk) return INVALID_SOUND_ID;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        // All channels busy: losing one effect is fine, a log line per coin is not.
        if (!_warnedNoChannel)
            ENGINE_LOG_WARN("audio: cannot play '%s': %s", name.c_str(), Mix_GetError());
        _warnedNoChannel = true;
        return INVALID_SOUND_ID;
    }
    if (channel >= CHANNEL_COUNT) {
        // Someone grew the channel pool behind our back; a sound we cannot track must not play.
        Mix_HaltChannel(channel);
        return INVALID_SOUND_ID;
    }
    _warnedNoChannel = false;
    ChannelSlot& slot = _slots[static_cast<std::size_t>(channel)];
    // The channel was free, so whatever id it held before has ended for good.
    if (slot.id != INVALID_SOUND_ID) _channelOfId.erase(slot.id);
    slot.id = nextSoundId();
    ++slot.sequence;
    slot.pausedAlone = false;
    _channelOfId[slot.id] = channel;
    return slot.id;
}

int MixerAudioEngine::liveChannel(SoundId id) const {
    auto it = _channelOfId.find(id);
    if (it == _channelOfId.end()) return -1;
    const auto c = static_cast<std::size_t>(it->second);
    const ChannelSlot& slot = _slots[c];
    if (slot.id != id) return -1;
    if (g_finishedOnChannel[c].load(std::memory_order_acquire) == slot.sequence) return -1;
    return it->second;
}

void MixerAudioEngine::stopEffect(SoundId id) {
    // A race with the sound ending only halts an idle channel: new sounds start on this thread.
    if (const int channel = liveChannel(id); channel >= 0) Mix_HaltChannel(channel);
}

void MixerAudioEngine::pauseEffect(SoundId id) {
    if (const int channel = liveChannel(id); channel >= 0) {
        Mix_Pause(channel);
        _slots[static_cast<std::size_t>(channel)].pausedAlone = true;
    }
}

void MixerAudioEngine::resumeEffect(SoundId id) {
    if (const int channel = liveChannel(id); channel >= 0) {
        Mix_Resume(channel);
        _slots[static_cast<std::size_t>(channel)].pausedAlone = false;
    }
}

bool MixerAudioEngine::isEffectPlaying(SoundId id) const {
    return liveChannel(id) >= 0;
}

void MixerAudioEngine::pauseAllEffects() {
    Mix_Pause(-1);
}
void MixerAudioEngine::resumeAllEffects() {
    for (std::size_t c = 0; c < _slots.size(); ++c) {
        if (!_slots[c].pausedAlone) Mix_Resume(static_cast<int>(c));
    }
}
void MixerAudioEngine::stopAllEffects() {
    Mix_HaltChannel(-1);
}

bool MixerAudioEngine::preloadBackgroundMusic(const std::string& name) {
    return loadMusic(name) != nullptr;
}

bool MixerAudioEngine::playBackgroundMusic(const std::string& name, bool loop) {
    Mix_Music* music = loadMusic(name);
    if (!music) return false;
    // The mixer plays music once for both 0 and 1 loops; -1 repeats it.
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        ENGINE_LOG_ERROR("audio: cannot play music '%s': %s", name.c_str(), Mix_GetError());
        return false;
    }
    return true;
}

void MixerAudioEngine::stopBackgroundMusic() {
    Mix_HaltMusic();
}

void MixerAudioEngine::pauseBackgroundMusic() {
    if (Mix_PlayingMusic()) Mix_PauseMusic();
}

void MixerAudioEngine::resumeBackgroundMusic() {
    if (Mix_PlayingMusic()) Mix_ResumeMusic();
}

bool MixerAudioEngine::isBackgroundMusicPlaying() const {
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void MixerAudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = clampVolume(volume);
    Mix_Volume(-1, mixerVolume(_effectsVolume));
}

void MixerAudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = clampVolume(volume);
    Mix_VolumeMusic(mixerVolume(_musicVolume));
}

}  // namespace engine
