/*
 * Sends out enemies in columns: one spawn point is drawn, and ten slimes are added there with
 * growing delays. Each one then runs a curved flight and a picture animation, which the layer's
 * init has registered by name beforehand. The preparing method covers the same two moves as the
 * action, so a change to one belongs in the other.
 */
#include "game/enemies/Slime2.h"

#include "game/enemies/EnemyMoves.h"
#include "game/util/Random.h"

const std::string Slime2Layer::ANIMATION_NAME_FLY = "slime2_fly";

namespace {

constexpr float FLIGHT_TIME = 8;    // s
constexpr int COLUMN = 10;          // slimes per spawn
constexpr float COLUMN_GAP = 0.5f;  // s between two of a column
constexpr int MAX_ALIVE = 2;
constexpr int ADD_INTERVAL = 7;  // s
constexpr float SPAWN_LEFT = 0.1f, SPAWN_RIGHT = 0.9f;

}  // namespace

Slime2* Slime2::create(engine::Texture2D* texture) {
    return engine::createWith<Slime2>(texture);
}

bool Slime2::init(engine::Texture2D* texture) {
    return EnemySprite::init(texture, EnemyMoves::picture(EnemyMoves::SLIME_PICTURE));
}

void Slime2::action() {
    runAction(EnemyMoves::bezierFlight(this, FLIGHT_TIME));
    EnemyMoves::runAnimation(this, Slime2Layer::ANIMATION_NAME_FLY);
}

void Slime2::prepareMoves() {
    EnemyMoves::prepareFlight(this);
    EnemyMoves::prepareAnimation(this, Slime2Layer::ANIMATION_NAME_FLY);
}

bool Slime2Layer::init(Player* player) {
    if (!EnemyFactory::init(player)) return false;
    EnemyMoves::addSlimeAnimation(ANIMATION_NAME_FLY, getRenderer()->getTexture());
    return true;
}

EnemySprite* Slime2Layer::allocateEnemy() {
    return newEnemy<Slime2>();
}

void Slime2Layer::addEnemy() {
    engine::Point at(EnemyMoves::spawnX(SPAWN_LEFT, SPAWN_RIGHT), EnemyMoves::spawnY());
    for (int i = 0; i < COLUMN; ++i) {
        // The delays run from 0 to 4.5 s, so the last slime is due well before the 7 s spawn
        // interval is over.
        EnemySprite* slime = addEnemyWithPos(at, COLUMN_GAP * static_cast<float>(i));
        if (!slime) continue;
        // Earlier slimes get the higher order, from 10 down to 1, so the leader is drawn over
        // those behind it.
        slime->setZOrder(COLUMN - i);
        slime->setFlipX(EnemyMoves::coin());
    }
}

int Slime2Layer::getGroupSize() {
    return COLUMN;
}

int Slime2Layer::getMaxEnemyNum() {
    return MAX_ALIVE;
}

int Slime2Layer::getAddInterval() {
    return ADD_INTERVAL;
}
