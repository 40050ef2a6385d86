/*
 * Floats cacti up the screen by running two moves at once: a long steady rise and an endless
 * one-second cycle that rocks the sprite and pulls it down a little. The layer chooses where and
 * how often they appear, and the sprite needs nothing from it once action() has started both
 * moves. Each move is built by one maker function, which prepareMoves() and action() both pass to
 * the same kept slot.
 */
#include "game/enemies/ParachuteCactus.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "game/app/CCPScaleUtil.h"
#include "game/enemies/EnemyMoves.h"

namespace {

constexpr engine::Rect PICTURE{708, 0, 44, 88};
constexpr float RISE_WINDOWS = 2;    // of the window's height
constexpr float RISE_TIME = 24;      // s
// Works together with the rise, so the two moves must add up rather than overwrite each other. In
// a window 960 high, with a scale of 1, the rise gives 1920 / 24 = 80 units per second and the net
// climb is 55.
constexpr float SINK = 25;           // units per swing cycle, against the rise
constexpr float SWING_TIME = 1;      // s
constexpr float ROCK_ANGLE = 22.5f;  // degrees
constexpr float ROCK_EASE = 2.5f;
constexpr int EXTRA_ALIVE = 5;   // over the round number
constexpr int ADD_INTERVAL = 2;  // s
constexpr float SPAWN_LEFT = 0.1f, SPAWN_RIGHT = 0.9f;

engine::Action* makeRise() {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    return engine::MoveBy::create(RISE_TIME, {0, RISE_WINDOWS * win.height});
}

engine::Action* makeSwing() {
    const float quarter = SWING_TIME / 4;
    // Out, back, out to the other side and back. The four angles sum to 0, so the repeats never
    // turn the cactus away from upright. The eased quarters leave the outer angle slowly and are
    // fastest at upright.
    auto* rock = engine::Sequence::create(
        engine::RotateBy::create(quarter, ROCK_ANGLE),
        engine::EaseIn::create(engine::RotateBy::create(quarter, -ROCK_ANGLE), ROCK_EASE),
        engine::RotateBy::create(quarter, -ROCK_ANGLE),
        engine::EaseIn::create(engine::RotateBy::create(quarter, ROCK_ANGLE), ROCK_EASE));
    // Lasts as long as the four quarters together, so neither part of the cycle waits for the
    // other.
    auto* sink = engine::MoveBy::create(SWING_TIME, {0, -CCPScaleUtil::yWithScale(SINK)});
    return engine::RepeatForever::create(engine::Spawn::create(sink, rock));
}

}  // namespace

ParachuteCactus* ParachuteCactus::create(engine::Texture2D* texture) {
    return engine::createWith<ParachuteCactus>(texture);
}

bool ParachuteCactus::init(engine::Texture2D* texture) {
    return EnemySprite::init(texture, EnemyMoves::picture(PICTURE));
}

void ParachuteCactus::action() {
    runAction(_rise.get(makeRise));
    runAction(_swing.get(makeSwing));
}

void ParachuteCactus::prepareMoves() {
    _rise.prepare(makeRise);
    _swing.prepare(makeSwing);
}

EnemySprite* ParachuteCactusLayer::allocateEnemy() {
    return newEnemy<ParachuteCactus>();
}

void ParachuteCactusLayer::addEnemy() {
    addEnemyWithPos({EnemyMoves::spawnX(SPAWN_LEFT, SPAWN_RIGHT), EnemyMoves::spawnY()});
}

int ParachuteCactusLayer::getMaxEnemyNum() {
    // Grows with the round and has no upper limit here: 6 in round 1, 15 in round 10.
    return playerCurrentRound() + EXTRA_ALIVE;
}

int ParachuteCactusLayer::getAddInterval() {
    return ADD_INTERVAL;
}

int ParachuteCactusLayer::getMoveType() {
    return 1;
}
