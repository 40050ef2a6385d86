#pragma once

#include <string>
#include <unordered_map>

#include "engine/nodes/SpriteFrame.h"

namespace engine {

// Sprite frames by name, shared by everything that shows them.
class SpriteFrameCache final {
  public:
    // The process-wide cache.
    static SpriteFrameCache& shared();

    // Keeps frame under name (replacing what was there).
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame for name, or null (logged) when there is none.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    // Whether a frame is kept under name.
    bool hasSpriteFrame(const std::string& name) const { return _frames.count(name) != 0; }
    void removeSpriteFrameByName(const std::string& name);
    // Drops frames nobody but the cache holds.
    void removeUnusedSpriteFrames();
    // Drops every frame.
    void removeSpriteFrames();
    size_t size() const { return _frames.size(); }

  private:
    SpriteFrameCache() = default;
    std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames;
};

}  // namespace engine
