/*
 * Supplies the details that set this thunder shooter apart, namely its pictures, shot animation,
 * flight time, spawn interval and flash colour, and leaves the rest to the base classes. The
 * layer's init registers the shot animation; the shooter and the volley rules then refer to it by
 * the same name. The layer also makes the shooters and their bullets.
 */
#include "game/enemies/Raijin1.h"

#include "game/enemies/EnemyMoves.h"

const std::string Raijin1Layer::ANIMATION_NAME_SHOT = "raijin1_shot";

namespace {

constexpr engine::Rect PICTURE{274, 212, 88, 126};
constexpr engine::Rect SHOT_FRAME_2{362, 212, 88, 126};
constexpr float SHOT_FRAME_TIME = 0.125f;  // s
// Feeds both the bullet's own flight time and the layer's volley rules, so the two stay in step at
// 6 s.
constexpr float FLIGHT_TIME = 6;           // s
constexpr int ADD_INTERVAL = 6;            // s
constexpr engine::Color3B FLASH_COLOR{255, 255, 255};

}  // namespace

Raijin1* Raijin1::create(engine::Texture2D* texture) {
    return engine::createWith<Raijin1>(texture);
}

bool Raijin1::init(engine::Texture2D* texture) {
    return EnemySprite::init(texture, EnemyMoves::picture(PICTURE));
}

const std::string& Raijin1::getShotAnimation() const {
    return Raijin1Layer::ANIMATION_NAME_SHOT;
}

Raijin1Bullet* Raijin1Bullet::create(engine::Texture2D* texture) {
    return engine::createWith<Raijin1Bullet>(texture);
}

float Raijin1Bullet::getFlightTime() const {
    return FLIGHT_TIME;
}

bool Raijin1Layer::init(Player* player) {
    if (!ThunderLayer::init(player)) return false;
    EnemyMoves::addAnimation(ANIMATION_NAME_SHOT, getRenderer()->getTexture(),
                             {PICTURE, SHOT_FRAME_2}, SHOT_FRAME_TIME);
    return true;
}

EnemySprite* Raijin1Layer::allocateEnemy() {
    return newEnemy<Raijin1>();
}

CurvingBullet* Raijin1Layer::allocateCurvingBullet() {
    return newBullet<Raijin1Bullet>();
}

HoveringShooterLayer::VolleyRules Raijin1Layer::getVolleyRules() const {
    return thunderVolley(ANIMATION_NAME_SHOT, FLIGHT_TIME);
}

int Raijin1Layer::getAddInterval() {
    return ADD_INTERVAL;
}

engine::Color3B Raijin1Layer::getFlashColor() const {
    return FLASH_COLOR;
}
