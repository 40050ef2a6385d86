#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/core/Layer.h"
#include "game/enemies/HoveringShooter.h"

// What the two thunder gods share: after two beats of their drum they fire one thunder ball
// from below their feet, and the whole window flashes.
class ThunderShooter : public HoveringShooter {
  public:
    using EnemySprite::init;

    // One thunder ball, then the factory's flash.
    void shot() override;

  protected:
    float getPause() const override;
};

// The thunder ball: a yellow trail, and only its middle half hurts.
class ThunderBullet : public CurvingBullet {
  public:
    using EnemyBullet::init;

    bool init(engine::Texture2D* texture) override;
    // The central half of the picture.
    engine::Rect boundingBox() const override;

  protected:
    float getStreakWidth() const override;
    engine::Color3B getStreakColor() const override;
};

// The thunder gods' factory: it owns the flash shown at every shot.
class ThunderLayer : public HoveringShooterLayer {
  public:
    using EnemyFactory::init;

    ~ThunderLayer() override;

    // Also builds the flash and its fade, so the first shot makes neither.
    bool init(Player* player) override;

    // A window-sized layer of the kind's colour, fading out over a quarter of a second (at the
    // reduced opacity when the player asked for fewer flashes). One layer, shown again at each
    // shot.
    void flash();
    engine::LayerColor* getFlashLayer() const { return _flashLayer; }

  protected:
    // The flash's colour.
    virtual engine::Color3B getFlashColor() const = 0;
    // One thunder ball a volley after animation, flying flight s.
    static VolleyRules thunderVolley(const std::string& animation, float flight);

  private:
    void makeFlashLayer();

    engine::RefPtr<engine::LayerColor> _flashLayer;
    Kept<engine::Action> _flashFade;
};
