#pragma once

#include <string>
#include <unordered_map>

#include "engine/actions/Action.h"
#include "engine/base/Vector.h"
#include "engine/nodes/SpriteFrame.h"

namespace engine {

// A sequence of sprite frames shown one after another, each for delayPerUnit seconds, played
// loops times.
class Animation : public Ref {
  public:
    // An empty animation (add frames later).
    static Animation* create();
    // frames shown delayPerUnit (s) each, loops times (at least once).
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops = 1);
    // For createWith<>: keeps the frames, the delay (s) and the loops.
    bool init(const Vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops);

    // Appends a frame.
    void addSpriteFrame(SpriteFrame* frame);
    // Appends a frame cut from an image loaded through the texture cache (whole image when rect
    // is empty).
    void addSpriteFrameWithFileName(const std::string& fileName, const Rect& rect = Rect());
    // Appends a frame cut from texture.
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);
    // The frames in play order.
    const Vector<SpriteFrame*>& getFrames() const { return _frames; }

    // Seconds each frame is shown.
    void setDelayPerUnit(float delay) { _delayPerUnit = delay; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    // Times the frames are played (0 is taken as 1).
    void setLoops(unsigned loops) { _loops = loops == 0 ? 1 : loops; }
    unsigned getLoops() const { return _loops; }
    // Whether the sprite shows its earlier frame again when the animation stops.
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    // One pass through the frames (s).
    float getDuration() const { return _delayPerUnit * static_cast<float>(_frames.size()); }

  private:
    Vector<SpriteFrame*> _frames;
    float _delayPerUnit = 0;
    unsigned _loops = 1;
    bool _restoreOriginalFrame = false;
};

// Animations by name.
class AnimationCache final {
  public:
    // The process-wide cache.
    static AnimationCache& shared();

    // Keeps animation under name (replacing what was there).
    void addAnimation(Animation* animation, const std::string& name);
    // The animation for name, or null (logged).
    Animation* animationByName(const std::string& name) const;
    // Drops one name.
    void removeAnimationByName(const std::string& name);
    // Drops every animation.
    void removeAll();
    // Number of animations kept.
    size_t size() const { return _animations.size(); }

  private:
    AnimationCache() = default;
    std::unordered_map<std::string, RefPtr<Animation>> _animations;
};

// Plays an animation on a sprite over its duration times its loops. The target must be a
// Sprite; on any other node it does nothing.
class Animate : public ActionInterval {
  public:
    // Null when animation is null.
    static Animate* create(Animation* animation);
    // Takes the duration from the animation; false when it is null.
    bool init(Animation* animation);

    // What is played.
    Animation* getAnimation() const { return _animation; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;
    // The same frames backwards (autoreleased).
    Animate* reverse() const override;

  private:
    RefPtr<Animation> _animation;
    RefPtr<SpriteFrame> _originalFrame;
    long _shownIndex = -1;  // the frame index last shown, over all loops
};

}  // namespace engine
