#pragma once

#include <string>

#include "game/enemies/Thunder.h"

// The blue thunder god: it hovers like the second plane and fires one thunder ball at a time, with
// a white flash.
class Raijin1 final : public ThunderShooter {
  public:
    using EnemySprite::init;

    static Raijin1* create(engine::Texture2D* texture);
    bool init(engine::Texture2D* texture) override;

  protected:
    const std::string& getShotAnimation() const override;
};

class Raijin1Bullet final : public ThunderBullet {
  public:
    using EnemyBullet::init;

    static Raijin1Bullet* create(engine::Texture2D* texture);

  protected:
    float getFlightTime() const override;
};

class Raijin1Layer final : public ThunderLayer {
  public:
    using EnemyFactory::init;

    static const std::string ANIMATION_NAME_SHOT;  // "raijin1_shot"

    bool init(Player* player) override;
    EnemySprite* allocateEnemy() override;
    int getAddInterval() override;
    VolleyRules getVolleyRules() const override;

  protected:
    CurvingBullet* allocateCurvingBullet() override;
    engine::Color3B getFlashColor() const override;
};
