/*
 * Holds the one process-wide engine, building the mixer one when the slot is empty, and gives
 * backends a common id sequence and volume limit.
 */
#include "engine/audio/AudioEngine.h"

#include <atomic>
#include <utility>

#include "engine/audio/MixerAudioEngine.h"

namespace engine {

namespace {

std::unique_ptr<AudioEngine>& sharedSlot() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}

}  // namespace

AudioEngine& AudioEngine::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = MixerAudioEngine::create();
    return *slot;
}

void AudioEngine::setShared(std::unique_ptr<AudioEngine> engine) {
    // The slot already holds the new value while the old engine is destroyed, so a shared() call
    // made during that destruction does not return the dying engine.
    auto old = std::exchange(sharedSlot(), std::move(engine));
    old.reset();
}

AudioEngine::SoundId AudioEngine::nextSoundId() {
    static std::atomic<SoundId> next{1};
    SoundId id = next.fetch_add(1, std::memory_order_relaxed);
    // After wrapping, skip 0 so it keeps meaning "no sound".
    while (id == INVALID_SOUND_ID)
        id = next.fetch_add(1, std::memory_order_relaxed);
    return id;
}

float AudioEngine::clampVolume(float volume) {
    if (!(volume > 0.0f)) return 0.0f;  // also catches NaN
    return volume > 1.0f ? 1.0f : volume;
}

}  // namespace engine
