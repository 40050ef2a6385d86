#pragma once

#include <string>

#include "game/enemies/Thunder.h"

// The red thunder god: it hovers like the second plane and fires one thunder ball at a time, with a
// pale yellow flash.
class Raijin2 final : public ThunderShooter, public DodgeMan {
  public:
    using EnemySprite::init;

    static Raijin2* create(engine::Texture2D* texture);
    bool init(engine::Texture2D* texture) override;
    // It sees threats further off and dodges faster as the rounds go on.
    float getDodgeDistance() override;
    float getDodgeVelocity() override;

  protected:
    const std::string& getShotAnimation() const override;
};

class Raijin2Bullet final : public ThunderBullet {
  public:
    using EnemyBullet::init;

    static Raijin2Bullet* create(engine::Texture2D* texture);

  protected:
    float getFlightTime() const override;
};

class Raijin2Layer final : public ThunderLayer {
  public:
    using EnemyFactory::init;

    static const std::string ANIMATION_NAME_SHOT;  // "raijin2_shot"

    bool init(Player* player) override;
    EnemySprite* allocateEnemy() override;
    int getAddInterval() override;
    VolleyRules getVolleyRules() const override;

  protected:
    CurvingBullet* allocateCurvingBullet() override;
    engine::Color3B getFlashColor() const override;
};
