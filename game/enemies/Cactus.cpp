/*
 * Runs a cactus through two phases told apart only by its scale: launched at five times its size
 * it shoots up and holds, then it is set back to 1 and falls. The action changes the scale, and
 * the frame step, the hit rectangle and the leaving test read it, so no separate flag is kept. The
 * layer spawns them along most of the window's width, twice as often from round 4.
 */
#include "game/enemies/Cactus.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "game/enemies/EnemyCommon.h"
#include "game/enemies/EnemyMoves.h"

namespace {

constexpr engine::Rect PICTURE{92, 46, 44, 50};
constexpr float LARGE_SCALE = 5;
constexpr float RUSH_TIME = 0.75f;     // s, up past the camera
constexpr float RUSH_HEIGHTS = 8.5f;   // the rush rises a window plus this many own heights
constexpr float HOLD_TIME = 0.75f;     // s
constexpr float FALL_TIME = 16;        // s
constexpr float FALL_WINDOWS = 4;      // of the window's height
constexpr float LEAVES_BELOW = -0.5f;  // of the window's height, once small
constexpr engine::Color3B LARGE_TINT{166, 166, 166};
constexpr engine::Color3B WHITE{255, 255, 255};
constexpr int MAX_ALIVE = 5;
constexpr int FAST_FROM_ROUND = 4;
constexpr int FAST_INTERVAL = 2, SLOW_INTERVAL = 4;  // s
constexpr float SPAWN_LEFT = 0.1f, SPAWN_RIGHT = 0.9f;

engine::Action* makeRush(float ownHeight) {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    float rush = win.height + RUSH_HEIGHTS * ownHeight;
    // With a window 480 high and a picture 50 high it rises 480 + 8.5 * 50 = 905, then falls 4 *
    // 480 = 1920. The scale must return to 1 between the hold and the fall: otherwise the cactus
    // would stay grey and out of reach, and would never leave by the bottom.
    return engine::Sequence::create(
        engine::MoveBy::create(RUSH_TIME, {0, rush}), engine::DelayTime::create(HOLD_TIME),
        engine::CallFuncN::create([](engine::Node* node) { node->setScale(1); }),
        engine::MoveBy::create(FALL_TIME, {0, -FALL_WINDOWS * win.height}));
}

}  // namespace

Cactus* Cactus::create(engine::Texture2D* texture) {
    return engine::createWith<Cactus>(texture);
}

bool Cactus::init(engine::Texture2D* texture) {
    return EnemySprite::init(texture, EnemyMoves::picture(PICTURE));
}

void Cactus::action() {
    // Needed at each launch, because a finished rush leaves the scale at 1.
    setScale(LARGE_SCALE);
    // Every cactus has the same picture, so the same rush.
    runAction(_rush.get([this] { return makeRush(getContentSize().height); }));
}

void Cactus::prepareMoves() {
    _rush.prepare([this] { return makeRush(getContentSize().height); });
}

void Cactus::update(float dt) {
    EnemySprite::update(dt);
    setColor(getScale() != 1 ? LARGE_TINT : WHITE);
}

engine::Rect Cactus::boundingBox() const {
    if (getScale() > 1) return engine::Rect();
    return EnemySprite::boundingBox();
}

bool Cactus::isGotoDustbox(const engine::Point& worldPosition, const engine::Rect& box) {
    if (EnemyCommon::isOutsideSides(worldPosition, box)) return true;
    if (!isVisible() || isDust() || !getParent()) return true;
    float bottom = LEAVES_BELOW * engine::Director::getInstance()->getWinSize().height;
    // A large cactus is kept however low it is, so its rush may begin below the window. In a
    // window 480 high a small one leaves under -240.
    return getScale() == 1 && worldPosition.y < bottom;
}

EnemySprite* CactusLayer::allocateEnemy() {
    return newEnemy<Cactus>();
}

void CactusLayer::addEnemy() {
    addEnemyWithPos({EnemyMoves::spawnX(SPAWN_LEFT, SPAWN_RIGHT), EnemyMoves::spawnY()});
}

int CactusLayer::getMaxEnemyNum() {
    return MAX_ALIVE;
}

int CactusLayer::getAddInterval() {
    return playerCurrentRound() >= FAST_FROM_ROUND ? FAST_INTERVAL : SLOW_INTERVAL;
}

int CactusLayer::getMoveType() {
    return 1;
}
