/*
 * Fires streams of balls that share one start point, speed and angle. The balls are allocated
 * without a velocity; addEnemy draws one for the whole stream and gives it to each ball as it is
 * added. Both the stream's length and the reported group size come from the current round, so they
 * must keep using the same count.
 */
#include "game/enemies/StarShoot.h"

#include <cmath>
#include <numbers>

#include "game/app/CCPScaleUtil.h"
#include "game/enemies/EnemyMoves.h"
#include "game/util/Random.h"

namespace {

constexpr int MIN_SPEED = 125, MAX_SPEED = 250;  // units per second
// The stream goes up and to the right (from RIGHT_FROM) or up and to the left (from LEFT_FROM),
// within ANGLE_SPREAD degrees.
constexpr float RIGHT_FROM = 15, LEFT_FROM = 105, ANGLE_SPREAD = 76;  // degrees
constexpr float STREAM_GAP = 0.25f;                                   // s between two balls
constexpr int MAX_ALIVE = 2;
constexpr int ADD_INTERVAL = 5;  // s
constexpr float SPAWN_LEFT = 0.1f, SPAWN_RIGHT = 0.9f;

}  // namespace

EnemySprite* StarShootLayer::allocateEnemy() {
    return newEnemy<Ball>();
}

int StarShootLayer::getGroupSize() {
    return playerCurrentRound();
}

void StarShootLayer::addEnemy() {
    engine::Point at(EnemyMoves::spawnX(SPAWN_LEFT, SPAWN_RIGHT), EnemyMoves::spawnY());
    float speed =
        CCPScaleUtil::xWithScale(static_cast<float>(Random::between(MIN_SPEED, MAX_SPEED)));
    float from = EnemyMoves::coin() ? LEFT_FROM : RIGHT_FROM;
    // The cast drops the fraction, leaving whole degrees: a draw of 0.5 gives 53 from the
    // right-hand start, or 143 from the left-hand one.
    int degrees = static_cast<int>(from + ANGLE_SPREAD * static_cast<float>(Random::unit()));
    float angle = static_cast<float>(degrees) * std::numbers::pi_v<float> / 180;
    // A speed of 200 at 53 degrees gives about 120 to the right and 160 up.
    engine::Point velocity(speed * std::cos(angle), speed * std::sin(angle));
    int count = playerCurrentRound();
    for (int i = 0; i < count; ++i) {
        // In round 3 the balls are delayed by 0, 0.25 and 0.5 s, with drawing orders 3, 2 and 1.
        EnemySprite* ball = addEnemyWithPos(at, STREAM_GAP * static_cast<float>(i));
        if (!ball) continue;
        ball->setZOrder(count - i);
        ball->setFlipX(EnemyMoves::coin());
        ball->setVelocity(velocity);
    }
}

int StarShootLayer::getMaxEnemyNum() {
    return MAX_ALIVE;
}

int StarShootLayer::getAddInterval() {
    return ADD_INTERVAL;
}
