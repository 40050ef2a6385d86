#include "game/enemies/Ball.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "game/enemies/EnemyMoves.h"

namespace {

constexpr engine::Rect PICTURE{46, 46, 44, 44};
// A slow frame must not throw the ball through a wall.
constexpr float MAX_STEP = 0.04f;  // s
// The floor it bounces off, below the window's bottom edge.
constexpr float FLOOR = -0.5f;  // of the window's height

}  // namespace

Ball* Ball::create(engine::Texture2D* texture) {
    return engine::createWith<Ball>(texture);
}

bool Ball::init(engine::Texture2D* texture) {
    return EnemySprite::init(texture, EnemyMoves::picture(PICTURE));
}

float Ball::radius() const {
    return getContentSize().width / 2;
}

void Ball::update(float dt) {
    EnemySprite::update(dt);
    if (isDead() || isInFollowList() || !getParent()) return;
    float step = std::min(engine::Director::getInstance()->getDeltaTime(), MAX_STEP);
    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Point p = getPosition() + _velocity * step;
    float r = radius();
    if (p.x > win.width - r) {
        p.x = win.width - r;
        _velocity.x = -_velocity.x;
    } else if (p.x < r) {
        p.x = r;
        _velocity.x = -_velocity.x;
    } else if (getParent()->convertToWorldSpace(p).y < FLOOR * win.height + r) {
        _velocity.y = -_velocity.y;
    }
    setPosition(p);
}
