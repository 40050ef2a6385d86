/*
 * Makes enemies that bob in place while a looped picture animation runs. The layer's init
 * registers that animation under a name, and each enemy looks it up by this name when it starts to
 * act. The bob is built once per enemy and kept for later runs, which works because it holds no
 * value that changes from spawn to spawn.
 */
#include "game/enemies/Slime1.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/IntervalActions.h"
#include "game/app/CCPScaleUtil.h"
#include "game/enemies/EnemyMoves.h"

const std::string Slime1Layer::ANIMATION_NAME_FLY = "slime1_fly";

namespace {

constexpr float BOB = 200;     // units down, then up again
constexpr float BOB_TIME = 2;  // s each way
constexpr float BOB_EASE = 2;
constexpr int EXTRA_ALIVE = 1;   // over the round number
constexpr int ADD_INTERVAL = 3;  // s
constexpr float SPAWN_LEFT = 0.2f, SPAWN_RIGHT = 0.8f;

engine::Action* makeBob() {
    // Both moves use the same scaled distance, so each 4 s round trip ends where it began and the
    // bob adds no drift of its own.
    float bob = CCPScaleUtil::yWithScale(BOB);
    return engine::RepeatForever::create(engine::Sequence::create(
        engine::EaseInOut::create(engine::MoveBy::create(BOB_TIME, {0, -bob}), BOB_EASE),
        engine::EaseInOut::create(engine::MoveBy::create(BOB_TIME, {0, bob}), BOB_EASE)));
}

}  // namespace

Slime1* Slime1::create(engine::Texture2D* texture) {
    return engine::createWith<Slime1>(texture);
}

bool Slime1::init(engine::Texture2D* texture) {
    return EnemySprite::init(texture, EnemyMoves::picture(EnemyMoves::SLIME_PICTURE));
}

void Slime1::action() {
    runAction(_bob.get(makeBob));
    EnemyMoves::runAnimation(this, Slime1Layer::ANIMATION_NAME_FLY);
}

void Slime1::prepareMoves() {
    _bob.prepare(makeBob);
    EnemyMoves::prepareAnimation(this, Slime1Layer::ANIMATION_NAME_FLY);
}

bool Slime1Layer::init(Player* player) {
    // The base init goes first, and its failure ends the setup before the renderer's texture is
    // asked for.
    if (!EnemyFactory::init(player)) return false;
    EnemyMoves::addSlimeAnimation(ANIMATION_NAME_FLY, getRenderer()->getTexture());
    return true;
}

EnemySprite* Slime1Layer::allocateEnemy() {
    return newEnemy<Slime1>();
}

void Slime1Layer::addEnemy() {
    addEnemyWithPos({EnemyMoves::spawnX(SPAWN_LEFT, SPAWN_RIGHT), EnemyMoves::spawnY()});
}

int Slime1Layer::getMaxEnemyNum() {
    // Grows with the rounds: round 1 allows two slimes, round 5 allows six.
    return playerCurrentRound() + EXTRA_ALIVE;
}

int Slime1Layer::getAddInterval() {
    return ADD_INTERVAL;
}
