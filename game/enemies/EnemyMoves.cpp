/*
 * Shared building blocks for the enemy kinds: cached animations, random spawn places, the player's
 * position as an enemy sees it, and flights, paths and streaks. Animations must be registered by
 * name before a sprite can run them. Moves and streaks go through a keeper that is handed one
 * function to make the object and another to set a kept one up again, while the prepare functions
 * build one ahead of time. The flight and path functions only return an action, which the caller
 * has to run, whereas runAnimation() starts its own.
 */
#include "game/enemies/EnemyMoves.h"

#include <cmath>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/TextureCache.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/PlayerStatus.h"
#include "game/enemies/EnemySprite.h"
#include "game/player/Player.h"
#include "game/util/CustomActions.h"
#include "game/util/Random.h"

namespace {

// In a window 480 high, enemies start at y = -120, below the lower edge.
constexpr float SPAWN_BELOW = -0.25f;  // of the window's height
// The bezier flight: both control points 0.75 of the height up; the end rises by one of two
// shares of the height.
constexpr float FLIGHT_CONTROL_UP = 0.75f;
constexpr float FLIGHT_RISE_HIGH = 1.5f;
constexpr float FLIGHT_RISE_LOW = 0.5f;
// The zig-zag: 16 points, 100 up and 200 to alternate sides each.
constexpr int ZIGZAG_POINTS = 16;
constexpr float ZIGZAG_SIDE = 200;
constexpr float ZIGZAG_STEP = 100;
constexpr float PATH_TENSION = 0;
// The four slime frames make a loop of 4 / 16 = 0.25 s.
constexpr float SLIME_FRAME_TIME = 1.0f / 16;  // s
constexpr float SLIME_SIZE = 64;
constexpr float ROUND_TENTH = 0.1f;

}  // namespace

namespace EnemyMoves {

// addAnimation() applies this to each frame itself, so its callers pass unscaled rectangles;
// passing the result of this would scale them twice.
engine::Rect picture(const engine::Rect& rect) {
    return CCPScaleUtil::ccrWithScale(rect.origin.x, rect.origin.y, rect.size.width,
                                      rect.size.height);
}

void addAnimation(const std::string& name, engine::Texture2D* texture,
                  std::initializer_list<engine::Rect> frames, float delay) {
    // Nothing is registered without a texture, and runAnimation() then returns quietly if the
    // cache has no animation of that name.
    if (!texture) return;
    engine::Animation* animation = engine::Animation::create();
    for (const engine::Rect& rect : frames)
        animation->addSpriteFrameWithTexture(texture, picture(rect));
    animation->setDelayPerUnit(delay);
    engine::AnimationCache::shared().addAnimation(animation, name);
}

void addSlimeAnimation(const std::string& name, engine::Texture2D* texture) {
    const float x = SLIME_PICTURE.origin.x, y = SLIME_PICTURE.origin.y, s = SLIME_SIZE;
    // A grid of two by two, read row by row. The columns touch but the rows lie 2 units apart, so
    // the second row starts at y + 66.
    addAnimation(name, texture,
                 {{x, y, s, s}, {x + s, y, s, s}, {x, y + s + 2, s, s}, {x + s, y + s + 2, s, s}},
                 SLIME_FRAME_TIME);
}

namespace {

engine::RepeatForever* animationLoop(engine::Animation* animation) {
    return engine::RepeatForever::create(engine::Animate::create(animation));
}

}  // namespace

void runAnimation(EnemySprite* sprite, const std::string& name) {
    engine::Animation* animation = engine::AnimationCache::shared().animationByName(name);
    if (!animation) return;
    sprite->runAction(sprite->getKeptMoves().animation.get(
        [&] { return animationLoop(animation); },
        [&](engine::RepeatForever* loop) {
            // The cast relies on the kept loop having been built by animationLoop(), as it is both
            // here and in prepareAnimation().
            auto* animate = static_cast<engine::Animate*>(loop->getInnerAction());
            // A kept loop is pointed at another animation only when the name now leads to a
            // different one.
            if (animate->getAnimation() != animation) animate->init(animation);
        }));
}

// Has no effect until the animation is in the cache, so the kind must register it first.
void prepareAnimation(EnemySprite* sprite, const std::string& name) {
    if (engine::Animation* animation = engine::AnimationCache::shared().animationByName(name))
        sprite->getKeptMoves().animation.prepare([&] { return animationLoop(animation); });
}

// Takes a and b as shares of the window's width and gives a whole x with both ends included. For
// width 320 and shares 0.25 and 0.75 it is floor(80 + u * 161), from 80 to 240; without the + 1,
// the right end would practically never come up.
float spawnX(float a, float b) {
    double w = std::trunc(engine::Director::getInstance()->getWinSize().width);
    return static_cast<float>(std::floor(a * w + Random::unit() * (b * w - a * w + 1)));
}

float spawnY() {
    return SPAWN_BELOW * engine::Director::getInstance()->getWinSize().height;
}

bool coin() {
    return Random::between(0, 1) == 1;
}

// Both ends are included: for 1 and 3 a draw of 0.5 gives 2.5, cut to 2. The sum is done in
// double, so a wide range cannot overflow int. The cast cuts toward zero, so the odds are even
// only when a is not negative.
int randomInt(int a, int b) {
    return static_cast<int>(a + Random::unit() * (static_cast<double>(b) - a + 1.0));
}

float roundTenths() {
    return static_cast<float>(PlayerStatus::getInstance()->currentRound()) * ROUND_TENTH;
}

engine::Point craftPosition(const EnemySprite* sprite) {
    return craftPosition(sprite, sprite->getPlayer());
}

engine::Point craftPosition(const engine::Node* sprite, const Player* craft) {
    // Without a craft, or with either node detached, the sprite's own position comes back. A
    // caller that aims by the difference then gets a zero vector and must cope with it.
    if (!craft || !craft->getParent() || !sprite->getParent()) return sprite->getPosition();
    return sprite->getParent()->convertToNodeSpace(
        craft->getParent()->convertToWorldSpace(craft->getPosition()));
}

// Compares in world space, since the two nodes may have different parents. Equal x counts as not
// right, and so does a missing craft or a detached sprite; bezierFlight() then flies to the right.
bool isRightOfCraft(const EnemySprite* sprite) {
    Player* craft = sprite->getPlayer();
    if (!craft || !craft->getParent() || !sprite->getParent()) return false;
    float craftX = craft->getParent()->convertToWorldSpace(craft->getPosition()).x;
    return sprite->getParent()->convertToWorldSpace(sprite->getPosition()).x > craftX;
}

// All points are offsets from where the sprite starts. In a window of 320 by 480 with the high
// rise, a sprite right of the craft ends 320 to the left and 720 up, another one 640 to the right
// and 720 up. The control point's x is used as given for both directions.
engine::Action* bezierFlight(EnemySprite* sprite, float duration, float controlX) {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    float rise = coin() ? FLIGHT_RISE_HIGH : FLIGHT_RISE_LOW;
    bool rightOfCraft = isRightOfCraft(sprite);
    engine::BezierConfig config;
    config.controlPoint1 = engine::Point(controlX, FLIGHT_CONTROL_UP * win.height);
    config.controlPoint2 = config.controlPoint1;
    if (rightOfCraft) {
        config.endPosition = engine::Point(-win.width, rise * win.height);
    } else {
        // Only this branch touches the mirroring, so the sprite must arrive unmirrored for a
        // flight to the left.
        sprite->setFlipX(true);
        config.endPosition = engine::Point(2 * win.width, rise * win.height);
    }
    return sprite->getKeptMoves().flight.get(
        [&] { return removedAtEnd(engine::BezierBy::create(duration, config)); },
        [&](CCRemoveSelfAtLast* flight) {
            auto* bezier = static_cast<engine::BezierBy*>(flight->innerAction());
            // The inner action gets its new time and curve before the wrapper is set up around it
            // again.
            bezier->initWithDuration(duration, config);
            flight->initWithAction(bezier, true);
        });
}

// Must build the same action types as bezierFlight(), whose casts depend on them.
void prepareFlight(EnemySprite* sprite) {
    // Each use sets the flight's time and curve again.
    sprite->getKeptMoves().flight.prepare(
        [] { return removedAtEnd(engine::BezierBy::create(0, engine::BezierConfig())); });
}

namespace {

// Before scaling the points run (0, 0), (200, 100), (-200, 200) and so on up to (200, 1500);
// mirrored, the signs of x are swapped. The first swing is 200 wide, the later ones 400.
engine::PointArray zigzagPath(bool mirrored) {
    engine::PointArray points;
    points.reserve(ZIGZAG_POINTS);
    points.emplace_back(0, 0);
    float side = mirrored ? -ZIGZAG_SIDE : ZIGZAG_SIDE;
    for (int i = 1; i < ZIGZAG_POINTS; ++i) {
        points.push_back(CCPScaleUtil::ccpWithScale(side, ZIGZAG_STEP * static_cast<float>(i)));
        side = -side;
    }
    return points;
}

}  // namespace

ZigzagPaths ZigzagPaths::make() {
    return {zigzagPath(false), zigzagPath(true)};
}

// A start exactly in the middle takes pathA. The result refers into this object, which must
// outlive its use.
const engine::PointArray& ZigzagPaths::forStartX(float x) const {
    return x < engine::Director::getInstance()->getWinSize().width / 2 ? pathB : pathA;
}

// The path holds offsets from the sprite's start, so one path serves enemies at different places.
// A kept spline gets the new time and points before its wrapper is set up again.
engine::Action* followPath(EnemySprite* sprite, const engine::PointArray& path, float duration) {
    return sprite->getKeptMoves().path.get(
        [&] {
            return removedAtEnd(engine::CardinalSplineBy::create(duration, path, PATH_TENSION));
        },
        [&](CCRemoveSelfAtLast* follow) {
            auto* spline = static_cast<engine::CardinalSplineBy*>(follow->innerAction());
            spline->initWithDuration(duration, path, PATH_TENSION);
            follow->initWithAction(spline, true);
        });
}

// The zero time is a placeholder, as followPath() sets time and path again on each reuse.
void preparePath(EnemySprite* sprite, const engine::PointArray& path) {
    sprite->getKeptMoves().path.prepare(
        [&] { return removedAtEnd(engine::CardinalSplineBy::create(0, path, PATH_TENSION)); });
}

// bezierFlight() and followPath() pass the same flag when they set a kept action up again; change
// all three together.
CCRemoveSelfAtLast* removedAtEnd(engine::FiniteTimeAction* action) {
    return CCRemoveSelfAtLast::create(action, true);
}

namespace {

// The first file asked for wins: a later call with another name still gets the first texture, so
// an owner needs one KeptStreaks per file.
engine::Texture2D* streakTexture(KeptStreaks& kept, const char* textureFile) {
    // The cache's look-up builds path strings: once per owner, not at every flight.
    if (!kept.texture) kept.texture = engine::TextureCache::shared().addImage(textureFile);
    return kept.texture.get();
}

}  // namespace

void prepareStreaks(KeptStreaks& kept, float fade, float minSeg, float stroke,
                    const engine::Color3B& color, const char* textureFile) {
    engine::Texture2D* texture = streakTexture(kept, textureFile);
    kept.streaks.prepare(
        [&] { return engine::MotionStreak::create(fade, minSeg, stroke, color, texture); });
}

engine::MotionStreak* keptStreak(KeptStreaks& kept, float fade, float minSeg, float stroke,
                                 const engine::Color3B& color, const char* textureFile) {
    engine::Texture2D* texture = streakTexture(kept, textureFile);
    return kept.streaks.get(
        [&] { return engine::MotionStreak::create(fade, minSeg, stroke, color, texture); },
        [&](engine::MotionStreak* again) {
            again->initWithFade(fade, minSeg, stroke, color, texture);
            // Actions from the streak's last use must not go on acting on the new one.
            again->stopAllActions();
            // The qualified call runs the base class's version and bypasses an override in
            // MotionStreak.
            again->engine::Node::setPosition(engine::Point());
            // The last use may have left the streak hidden.
            again->setVisible(true);
        });
}

}  // namespace EnemyMoves
