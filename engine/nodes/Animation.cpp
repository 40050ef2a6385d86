/*
 * Holds frame sequences, keeps them by name in a process-wide map, and plays them on sprites as
 * interval actions. Animate turns the progress handed to update() into a frame index and touches
 * the sprite only when that index changes. Its duration is worked out once in init(), while
 * update() reads the frames and loops afresh, so a later change to the Animation alters which
 * frame is picked but not the planned length. startWithTarget() has to run before update(),
 * because it resets the playing state.
 */
#include "engine/nodes/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TextureCache.h"

namespace engine {

// --- Animation ---------------------------------------------------------------------------------

Animation* Animation::create() {
    return createWith<Animation>(Vector<SpriteFrame*>(), 0.0f, 1u);
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    return createWith<Animation>(frames, delayPerUnit, loops);
}

bool Animation::init(const Vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    _frames = frames;
    // A negative delay becomes 0, so the duration cannot come out negative here.
    _delayPerUnit = std::max(0.0f, delayPerUnit);
    setLoops(loops);
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) _frames.pushBack(frame);
}

void Animation::addSpriteFrameWithFileName(const std::string& fileName, const Rect& rect) {
    Texture2D* texture = TextureCache::shared().addImage(fileName);
    addSpriteFrameWithTexture(
        texture, rect.size == Size() ? Rect(Point(), texture->getContentSize()) : rect);
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

// --- AnimationCache ----------------------------------------------------------------------------

AnimationCache& AnimationCache::shared() {
    static AnimationCache cache;
    return cache;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    // A null animation is ignored and leaves an entry already under that name in place.
    if (animation) _animations[name] = animation;
}

Animation* AnimationCache::animationByName(const std::string& name) const {
    auto it = _animations.find(name);
    if (it == _animations.end()) {
        ENGINE_LOG_ERROR("AnimationCache: no animation named %s", name.c_str());
        return nullptr;
    }
    // The pointer is borrowed: the map's reference is the one that keeps the animation here.
    return it->second.get();
}

void AnimationCache::removeAnimationByName(const std::string& name) {
    _animations.erase(name);
}

void AnimationCache::removeAll() {
    _animations.clear();
}

// --- Animate -----------------------------------------------------------------------------------

Animate* Animate::create(Animation* animation) {
    return createWith<Animate>(animation);
}

bool Animate::init(Animation* animation) {
    if (!animation) return false;
    _animation = animation;
    // Four frames of 0.1 s played 3 times give 0.4 * 3 = 1.2 s.
    return initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No real index is -1, so the first update() shows a frame even when its index is 0.
    _shownIndex = -1;
    _originalFrame = nullptr;
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (sprite && _animation->getRestoreOriginalFrame()) _originalFrame = sprite->displayFrame();
}

void Animate::stop() {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    // _originalFrame is set only if the restore flag was on at the start, so switching the flag
    // during play does not affect this run.
    if (sprite && _originalFrame) sprite->setDisplayFrame(_originalFrame);
    _originalFrame = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    const auto& frames = _animation->getFrames();
    // Leaving on an empty list also keeps total above 0, which the clamp and the modulo below both
    // need.
    if (!sprite || frames.empty()) return;
    const long frameCount = static_cast<long>(frames.size());
    // With 4 frames and 2 loops total is 8: t = 0.6 gives index 4, frame 0 of the second pass, and
    // t = 1 gives 8, clamped to 7, frame 3.
    const long total = frameCount * static_cast<long>(_animation->getLoops());
    // The last frame stays up at the end instead of wrapping to the first.
    long index =
        std::clamp(static_cast<long>(std::floor(t * static_cast<float>(total))), 0L, total - 1);
    if (index == _shownIndex) return;
    _shownIndex = index;
    sprite->setDisplayFrame(frames[static_cast<size_t>(index % frameCount)]);
}

// Animations are shared like the cache shares them; only the playing state is per action.
Animate* Animate::clone() const {
    return Animate::create(_animation);
}

Animate* Animate::reverse() const {
    Vector<SpriteFrame*> frames;
    const auto& forward = _animation->getFrames();
    // The test comes before the decrement, so the unsigned counter stops after frame 0 and an
    // empty list makes no pass.
    for (size_t i = forward.size(); i-- > 0;)
        frames.pushBack(forward[i]);
    Animation* backwards = Animation::createWithSpriteFrames(frames, _animation->getDelayPerUnit(),
                                                             _animation->getLoops());
    backwards->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return Animate::create(backwards);
}

}  // namespace engine
