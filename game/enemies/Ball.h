#pragma once

#include "game/enemies/EnemySprite.h"

// The star ball of the star-ball and star-shot factories: it flies at its own velocity and
// bounces off the window's sides and off a floor half a window below the bottom edge, while it
// also drifts up with the field.
class Ball final : public EnemySprite {
  public:
    using EnemySprite::init;

    static Ball* create(engine::Texture2D* texture);
    bool init(engine::Texture2D* texture) override;
    // Nothing: the ball moves in its frame step.
    void action() override {}
    // The common step, then its own move over the engine's frame time (at most 0.04 s), with at
    // most one bounce.
    void update(float dt) override;
    // Half the sprite's width.
    virtual float radius() const;

    void setVelocity(const engine::Point& velocity) override { _velocity = velocity; }
    engine::Point getVelocity() const override { return _velocity; }
};
