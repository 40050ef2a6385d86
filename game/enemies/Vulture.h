#pragma once

#include <string>

#include "game/enemies/DivingBird.h"

// A vulture: rises more slowly than the eagle and dives longer, at where the craft stands.
class Vulture final : public DivingBird {
  public:
    static Vulture* create(engine::Texture2D* texture);
    bool init(engine::Texture2D* texture) override;

  protected:
    float getApproachTime() const override;
    engine::Point diveTarget() const override;
    engine::Point diveOrigin() const override;
    engine::ActionInterval* diveMove(const engine::Point& to) const override;
    const std::string& getFlyAnimation() const override;
};

class VultureLayer final : public DivingBirdLayer {
  public:
    using EnemyFactory::init;

    static const std::string ANIMATION_NAME_FLY;  // "vulture_fly"

    bool init(Player* player) override;
    EnemySprite* allocateEnemy() override;
    int getMaxEnemyNum() override;
    int getAddInterval() override;
};
