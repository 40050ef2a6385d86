#include "game/enemies/StarBall.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/ParticleSystem.h"
#include "game/app/CCPScaleUtil.h"
#include "game/enemies/EnemyMoves.h"
#include "game/util/Random.h"

namespace {

constexpr float BASE_SPEED = 125;  // units per second, before the round's boost
constexpr float ROUND_BOOST = 10;  // rounds per extra BASE_SPEED
constexpr float MIN_SPEED = 50;    // units per second, each way
constexpr int MAX_ALIVE = 50;
constexpr int FAST_ROUND = 8;                   // the round that sends them twice as often
constexpr int FAST_INTERVAL = 1, INTERVAL = 2;  // s
constexpr float SPAWN_LEFT = 0.1f, SPAWN_RIGHT = 0.9f;

}  // namespace

EnemySprite* StarBallLayer::allocateEnemy() {
    Ball* ball = newEnemy<Ball>();
    if (!ball) return nullptr;
    float s = CCPScaleUtil::xWithScale(
        BASE_SPEED * (1 + static_cast<float>(playerCurrentRound()) / ROUND_BOOST));
    float vy =
        std::max(std::floor(static_cast<float>(Random::unit()) * CCPScaleUtil::yWithScale(s)),
                 CCPScaleUtil::yWithScale(MIN_SPEED));
    float vx =
        std::max(std::floor(static_cast<float>(Random::unit()) * CCPScaleUtil::xWithScale(s)),
                 CCPScaleUtil::xWithScale(MIN_SPEED));
    ball->setVelocity(CCPScaleUtil::ccpWithScale(-vx, -vy));
    return ball;
}

EnemySprite* StarBallLayer::newSpareEnemy() {
    return newEnemy<Ball>();
}

void StarBallLayer::addEnemy() {
    addEnemyWithPos({EnemyMoves::spawnX(SPAWN_LEFT, SPAWN_RIGHT), EnemyMoves::spawnY()});
}

void StarBallLayer::dead(engine::Node* sprite) {
    if (!sprite) return;
    engine::ParticleSystem* burst = getDeadEmitter();
    if (!burst) return;
    burst->setAutoRemoveOnFinish(true);
    burst->setPositionType(engine::ParticlePositionType::POSITION_RELATIVE);
    burst->setAnchorPoint(sprite->getAnchorPoint());
    // Into this layer's space, which rises with the field, as the common death does.
    burst->setPosition(convertToNodeSpace(sprite->getPosition()));
    addChild(burst);
}

int StarBallLayer::getMaxEnemyNum() {
    return MAX_ALIVE;
}

int StarBallLayer::getAddInterval() {
    return playerCurrentRound() == FAST_ROUND ? FAST_INTERVAL : INTERVAL;
}
