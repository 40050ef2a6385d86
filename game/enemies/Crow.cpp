/*
 * Sends crows over the screen, each on a 12 s curve while a two-frame flap plays beside it. The
 * layer registers the flap under a shared name when it is initialised, and the crows look it up by
 * that name, so the layer's init has to come before a crow prepares or starts its moves. The round
 * sets how many may be out, while the interval stays at 2 s.
 */
#include "game/enemies/Crow.h"

#include "game/enemies/EnemyMoves.h"

const std::string CrowLayer::ANIMATION_NAME_FLY = "crow_fly";

namespace {

constexpr engine::Rect PICTURE{0, 0, 89, 44};
constexpr engine::Rect FLY_FRAME_1{0, 0, 88, 44};
constexpr engine::Rect FLY_FRAME_2{89, 0, 88, 44};
constexpr float FLY_FRAME_TIME = 0.25f;  // s
constexpr float FLIGHT_TIME = 12;        // s
constexpr int FEW_ROUNDS = 2;            // the first rounds send only a few crows
constexpr int FEW_CROWS = 5;
constexpr int FLOCK_BEYOND_ROUND = 10;                  // later: round + this many
constexpr int ADD_INTERVAL = 2;                         // s
constexpr float SPAWN_LEFT = 0.1f, SPAWN_RIGHT = 0.9f;  // of the width

}  // namespace

Crow* Crow::create(engine::Texture2D* texture) {
    return engine::createWith<Crow>(texture);
}

bool Crow::init(engine::Texture2D* texture) {
    return EnemySprite::init(texture, EnemyMoves::picture(PICTURE));
}

void Crow::action() {
    runAction(EnemyMoves::bezierFlight(this, FLIGHT_TIME));
    EnemyMoves::runAnimation(this, CrowLayer::ANIMATION_NAME_FLY);
}

void Crow::prepareMoves() {
    EnemyMoves::prepareFlight(this);
    EnemyMoves::prepareAnimation(this, CrowLayer::ANIMATION_NAME_FLY);
}

bool CrowLayer::init(Player* player) {
    // The base goes first because the animation is cut from the renderer's texture; if it fails,
    // nothing is registered.
    if (!EnemyFactory::init(player)) return false;
    EnemyMoves::addAnimation(ANIMATION_NAME_FLY, getRenderer()->getTexture(),
                             {FLY_FRAME_1, FLY_FRAME_2}, FLY_FRAME_TIME);
    return true;
}

EnemySprite* CrowLayer::allocateEnemy() {
    return newEnemy<Crow>();
}

void CrowLayer::addEnemy() {
    addEnemyWithPos({EnemyMoves::spawnX(SPAWN_LEFT, SPAWN_RIGHT), EnemyMoves::spawnY()});
}

int CrowLayer::getMaxEnemyNum() {
    int round = playerCurrentRound();
    // The limit jumps once the first rounds are over: 5 in round 2, 3 + 10 = 13 in round 3, then
    // one more each round.
    return round <= FEW_ROUNDS ? FEW_CROWS : round + FLOCK_BEYOND_ROUND;
}

int CrowLayer::getAddInterval() {
    return ADD_INTERVAL;
}

int CrowLayer::getMoveType() {
    return 1;
}
