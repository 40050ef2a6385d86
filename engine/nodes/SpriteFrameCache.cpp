/*
 * Maps names to counted references, so a frame stays alive here until its entry is removed,
 * replaced or swept.
 */
#include "engine/nodes/SpriteFrameCache.h"

#include "engine/base/Log.h"

namespace engine {

SpriteFrameCache& SpriteFrameCache::shared() {
    static SpriteFrameCache cache;
    return cache;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    // A null frame leaves the name's present entry untouched.
    if (frame) _frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    if (it == _frames.end()) {
        ENGINE_LOG_ERROR("SpriteFrameCache: no frame named %s", name.c_str());
        return nullptr;
    }
    return it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    _frames.erase(name);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A count of 1 is the map's own reference; a frame kept under two names counts 2 and stays.
    std::erase_if(_frames, [](const auto& entry) { return entry.second->referenceCount() == 1; });
}

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
}

}  // namespace engine
