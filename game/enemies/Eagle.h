#pragma once

#include <string>

#include "game/enemies/DivingBird.h"

// An eagle: turns to face the craft as it rises, then dives at the craft's centre.
class Eagle final : public DivingBird {
  public:
    static Eagle* create(engine::Texture2D* texture);
    bool init(engine::Texture2D* texture) override;

  protected:
    float getApproachTime() const override;
    engine::Point diveTarget() const override;
    engine::Point diveOrigin() const override;
    engine::ActionInterval* diveMove(const engine::Point& to) const override;
    const std::string& getFlyAnimation() const override;
};

class EagleLayer final : public DivingBirdLayer {
  public:
    using EnemyFactory::init;

    static const std::string ANIMATION_NAME_FLY;  // "eagle_fly"

    bool init(Player* player) override;
    EnemySprite* allocateEnemy() override;
    int getMaxEnemyNum() override;
    int getAddInterval() override;
};
