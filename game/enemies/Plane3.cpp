/*
 * Flies a plane that first plunges past the camera, huge and tinted grey, then comes back from
 * below at normal size. One action sequence carries both halves, and the scale alone tells them
 * apart: isClose() reads it, and the tint, the bounding box and the test for removal all follow
 * from that. A change to the scales or to the order of the sequence therefore also changes when
 * the plane has an extent and when it may be discarded.
 */
#include "game/enemies/Plane3.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "game/enemies/EnemyCommon.h"
#include "game/enemies/EnemyMoves.h"

const std::string Plane3Layer::ANIMATION_NAME_FLY = "plane3_fly";

namespace {

constexpr engine::Rect PICTURE{224, 100, 88, 90};
constexpr engine::Rect FLY_FRAME_2{312, 100, 88, 90};
constexpr float FLY_FRAME_TIME = 0.25f;  // s
constexpr float CLOSE_SCALE = 5;         // near the camera
// Lies between the two scales used, 5 and 1, so the switch in the flight crosses it in one step.
constexpr float CLOSE_ABOVE = 2;         // scales above this are near the camera
constexpr float DIVE_WINDOWS = 1.5f, DIVE_TIME = 0.5f;
constexpr float CLIMB_WINDOWS = 4, CLIMB_TIME = 4, CLIMB_RATE = 2;
constexpr float TURNED = 180;  // degrees
constexpr engine::Color3B CLOSE_TINT{166, 166, 166};
constexpr engine::Color3B WHITE{255, 255, 255};
constexpr float SPAWN_ABOVE = 1.25f;  // of the window's height
constexpr int MAX_ALIVE = 5;
constexpr int ADD_INTERVAL = 2;  // s
constexpr float SPAWN_LEFT = 0.1f, SPAWN_RIGHT = 0.9f;

engine::Action* makeFlight() {
    float h = engine::Director::getInstance()->getWinSize().height;
    // Measured in window heights, the plane starts at 1.25, dives to -0.25 and then climbs 4, far
    // past the top edge. It changes size and direction at the lowest point, below the bottom edge.
    return engine::Sequence::create(
        engine::MoveBy::create(DIVE_TIME, {0, -DIVE_WINDOWS * h}),
        engine::CallFuncN::create([](engine::Node* node) {
            node->setScale(1);
            node->setRotation(TURNED);
        }),
        engine::EaseIn::create(engine::MoveBy::create(CLIMB_TIME, {0, CLIMB_WINDOWS * h}),
                               CLIMB_RATE));
}

}  // namespace

Plane3* Plane3::create(engine::Texture2D* texture) {
    return engine::createWith<Plane3>(texture);
}

bool Plane3::init(engine::Texture2D* texture) {
    return EnemySprite::init(texture, EnemyMoves::picture(PICTURE));
}

void Plane3::action() {
    // Needed at each start, since a finished dive leaves the scale at 1. At that scale the plane
    // would not count as close, and its start above the window would mark it for removal.
    setScale(CLOSE_SCALE);
    runAction(_flight.get(makeFlight));
    EnemyMoves::runAnimation(this, Plane3Layer::ANIMATION_NAME_FLY);
}

void Plane3::prepareMoves() {
    _flight.prepare(makeFlight);
    EnemyMoves::prepareAnimation(this, Plane3Layer::ANIMATION_NAME_FLY);
}

bool Plane3::isClose() const {
    return getScale() > CLOSE_ABOVE;
}

void Plane3::update(float dt) {
    EnemySprite::update(dt);
    // Set again every frame, so the tint goes in the first update after the scale drops.
    setColor(isClose() ? CLOSE_TINT : WHITE);
}

engine::Rect Plane3::boundingBox() const {
    // Near the camera a default rectangle replaces the fivefold box, so the large picture does not
    // count as the plane's extent.
    if (isClose()) return engine::Rect();
    return EnemySprite::boundingBox();
}

bool Plane3::isGotoDustbox(const engine::Point& worldPosition, const engine::Rect& box) {
    // Must come first: it spares the diving plane, which starts above the top edge, from the
    // height test at the end.
    if (isClose()) return false;
    if (!isVisible() || isDust() || !getParent()) return true;
    if (EnemyCommon::isOutsideSides(worldPosition, box)) return true;
    // Only the top edge is tested. The climb begins below the bottom edge, and a test there would
    // remove the plane before it came into view.
    return worldPosition.y > engine::Director::getInstance()->getWinSize().height;
}

bool Plane3Layer::init(Player* player) {
    if (!EnemyFactory::init(player)) return false;
    EnemyMoves::addAnimation(ANIMATION_NAME_FLY, getRenderer()->getTexture(),
                             {PICTURE, FLY_FRAME_2}, FLY_FRAME_TIME);
    return true;
}

EnemySprite* Plane3Layer::allocateEnemy() {
    return newEnemy<Plane3>();
}

void Plane3Layer::addEnemy() {
    float h = engine::Director::getInstance()->getWinSize().height;
    // The dive length depends on this height: 1.25 windows less the dive of 1.5 leaves the plane a
    // quarter window below the screen for its turn.
    addEnemyWithPos({EnemyMoves::spawnX(SPAWN_LEFT, SPAWN_RIGHT), SPAWN_ABOVE * h});
}

int Plane3Layer::getMaxEnemyNum() {
    return MAX_ALIVE;
}

int Plane3Layer::getAddInterval() {
    return ADD_INTERVAL;
}
