#pragma once

#include "engine/nodes/Sprite.h"

class b2Body;

// A sprite that carries a physics body; the body follows the sprite's life: it goes when the
// sprite leaves the scene, so no body outlives what it moves.
class Entity : public engine::Sprite {
  public:
    b2Body* getBody() const { return _body; }
    // Set by B2Manager when it makes or destroys the body.
    void setBody(b2Body* body) { _body = body; }
    // Destroys the body, if any.
    void onExit() override;
    ~Entity() override;

  protected:
    b2Body* _body = nullptr;
};

// A coin of the result screen's pile: makes its body (a bouncy circle that never sleeps) when
// it enters the scene.
class DropCoin final : public Entity {
  public:
    static constexpr const char* IMAGE = "drop_coin.png";
    static DropCoin* create();
    bool init() override;
    void onEnter() override;
};
