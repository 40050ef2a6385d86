/*
 * Sets up a thunder shooter that also dodges. The layer registers the shot animation in init,
 * hands out shooters and bullets, and passes the animation's name and the flight time on to the
 * shared volley rules. The dodge reach and speed are worked out from the current round whenever
 * they are asked for.
 */
#include "game/enemies/Raijin2.h"

#include <algorithm>

#include "game/app/CCPScaleUtil.h"
#include "game/enemies/EnemyMoves.h"

const std::string Raijin2Layer::ANIMATION_NAME_SHOT = "raijin2_shot";

namespace {

constexpr engine::Rect PICTURE{452, 212, 88, 126};
constexpr engine::Rect SHOT_FRAME_2{540, 212, 88, 126};
constexpr float SHOT_FRAME_TIME = 0.125f;  // s
// Shared by the bullet and the volley rules, which must agree on how long a ball flies.
constexpr float FLIGHT_TIME = 4;           // s
constexpr int ADD_INTERVAL = 6;            // s
constexpr engine::Color3B FLASH_COLOR{255, 255, 127};

}  // namespace

Raijin2* Raijin2::create(engine::Texture2D* texture) {
    return engine::createWith<Raijin2>(texture);
}

bool Raijin2::init(engine::Texture2D* texture) {
    return EnemySprite::init(texture, EnemyMoves::picture(PICTURE));
}

const std::string& Raijin2::getShotAnimation() const {
    return Raijin2Layer::ANIMATION_NAME_SHOT;
}

Raijin2Bullet* Raijin2Bullet::create(engine::Texture2D* texture) {
    return engine::createWith<Raijin2Bullet>(texture);
}

float Raijin2Bullet::getFlightTime() const {
    return FLIGHT_TIME;
}

bool Raijin2Layer::init(Player* player) {
    if (!ThunderLayer::init(player)) return false;
    EnemyMoves::addAnimation(ANIMATION_NAME_SHOT, getRenderer()->getTexture(),
                             {PICTURE, SHOT_FRAME_2}, SHOT_FRAME_TIME);
    return true;
}

EnemySprite* Raijin2Layer::allocateEnemy() {
    return newEnemy<Raijin2>();
}

CurvingBullet* Raijin2Layer::allocateCurvingBullet() {
    return newBullet<Raijin2Bullet>();
}

HoveringShooterLayer::VolleyRules Raijin2Layer::getVolleyRules() const {
    return thunderVolley(ANIMATION_NAME_SHOT, FLIGHT_TIME);
}

int Raijin2Layer::getAddInterval() {
    return ADD_INTERVAL;
}

engine::Color3B Raijin2Layer::getFlashColor() const {
    return FLASH_COLOR;
}

namespace {

constexpr float DODGE_DISTANCE = 250;  // units, reached from round 10
constexpr float DODGE_VELOCITY = 400;  // units per second at round 10

}  // namespace

float Raijin2::getDodgeDistance() {
    // The cap stops the reach at the full 250 scaled units: a factor of 0.5 gives 125, while 1.2
    // still gives 250.
    return CCPScaleUtil::xWithScale(DODGE_DISTANCE) * std::min(1.0f, EnemyMoves::roundTenths());
}

float Raijin2::getDodgeVelocity() {
    // Not capped, unlike the distance: a factor of 0.5 gives 200 scaled units per second and 1.2
    // gives 480.
    return CCPScaleUtil::xWithScale(DODGE_VELOCITY) * EnemyMoves::roundTenths();
}
