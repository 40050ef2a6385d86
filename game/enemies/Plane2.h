#pragma once

#include <string>

#include "game/enemies/HoveringShooter.h"

// The second plane, nose up: it rises into view, hovers and fires a pair of curving bullets
// from its wings every 2.5 s, creeping towards the craft's side.
class Plane2 final : public HoveringShooter {
  public:
    using EnemySprite::init;

    static Plane2* create(engine::Texture2D* texture);
    bool init(engine::Texture2D* texture) override;
    // The rise and hover, with the propeller turning all the while.
    void action() override;
    void prepareMoves() override;
    // One bullet from each wing.
    void shot() override;

  protected:
    const std::string& getShotAnimation() const override;
    float getPause() const override;
};

// The plane's thin white-trailed bullet.
class Plane2Bullet final : public CurvingBullet {
  public:
    using EnemyBullet::init;

    static Plane2Bullet* create(engine::Texture2D* texture);
    bool init(engine::Texture2D* texture) override;

  protected:
    float getFlightTime() const override;
    float getStreakWidth() const override;
    engine::Color3B getStreakColor() const override;
};

class Plane2Layer final : public HoveringShooterLayer {
  public:
    using EnemyFactory::init;

    static const std::string ANIMATION_NAME_FLY;  // "plane2_fly"

    bool init(Player* player) override;
    EnemySprite* allocateEnemy() override;
    int getAddInterval() override;
    VolleyRules getVolleyRules() const override;

  protected:
    CurvingBullet* allocateCurvingBullet() override;
};
