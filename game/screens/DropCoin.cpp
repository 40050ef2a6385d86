#include "game/screens/DropCoin.h"

#include "game/screens/B2Manager.h"

namespace {

// The coin's body: a bouncy disc a little smaller than the picture, so coins settle into each
// other's gaps instead of stacking like boxes.
constexpr float COIN_DENSITY = 1.0f;  // kg/m^2
constexpr float COIN_FRICTION = 0.8f;
constexpr float COIN_RESTITUTION = 0.5f;
constexpr float COIN_SIZE_FACTOR = 0.65f;  // of the picture's width
constexpr unsigned short COLLIDE_WITH_ALL = 0xFFFF;
constexpr float UNUSED_ARGUMENT = 180;

}  // namespace

void Entity::onExit() {
    B2Manager::sharedManager()->destroyBody(_body);
    engine::Sprite::onExit();
}

Entity::~Entity() {
    // Only when the sprite never left a running scene (its onExit took the body otherwise).
    if (_body) B2Manager::sharedManager()->destroyBody(_body);
}

DropCoin* DropCoin::create() {
    return engine::createWith<DropCoin>();
}

bool DropCoin::init() {
    return initWithFile(IMAGE);
}

void DropCoin::onEnter() {
    Entity::onEnter();
    if (_body) return;
    B2Manager::sharedManager()->addEntity(this, true, true, false, UNUSED_ARGUMENT, COIN_DENSITY,
                                          COIN_FRICTION, COIN_RESTITUTION, COIN_SIZE_FACTOR, false,
                                          COLLIDE_WITH_ALL, COLLIDE_WITH_ALL);
}
