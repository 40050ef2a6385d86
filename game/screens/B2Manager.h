#pragma once

#include <memory>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

class b2Body;
class b2ContactListener;
class b2World;
class Entity;

// The result screen's physics: one Box2D world, made on first use and kept for the process,
// and the one place that converts between screen points and metres. Bodies belong to the
// screen that made them: gameEnd() clears them when that screen leaves.
class B2Manager final : public engine::Ref {
  public:
    // Screen points per metre.
    static constexpr float PTM_RATIO = 32;
    // The fixed step tick() takes, whatever the frame time (s).
    static constexpr float TIME_STEP = 0.0425f;
    static constexpr int VELOCITY_ITERATIONS = 10;
    static constexpr int POSITION_ITERATIONS = 1;
    // Gravity (m/s^2, y up).
    static constexpr float GRAVITY_Y = -20;

    static B2Manager* sharedManager();

    b2World* getWorld() const { return _world.get(); }
    // Points to metres (both coordinates / PTM_RATIO).
    static engine::Point toMeters(const engine::Point& points);
    static engine::Point toPoints(float xMeters, float yMeters);

    // The floor at the scaled height 100 and the two side walls of the window, one static body.
    b2Body* createGround();
    // A static floor across the window at y (points).
    b2Body* createGroundByHeight(float y);
    // A body for a sprite: sizeFactor x its content size, its position and rotation; the sprite
    // becomes the body's user data and follows it on every tick. The fifth argument is unused.
    b2Body* addEntity(Entity* entity, bool dynamic, bool circle, bool fixedRotation, float ignored,
                      float density, float friction, float restitution, float sizeFactor,
                      bool allowSleep, unsigned short categoryBits, unsigned short maskBits);
    // A body with one fixture: a circle of diameter size.width, or a size box.
    b2Body* addBody(const engine::Size& size, const engine::Point& position, void* userData,
                    bool isSensor, bool dynamic, bool circle, bool fixedRotation,
                    float angleDegrees, float density, float friction, float restitution,
                    bool allowSleep, unsigned short categoryBits, unsigned short maskBits);
    // Destroys one body (null: nothing), unhooking its entity first.
    void destroyBody(b2Body* body);

    // One fixed step; then every enabled body's sprite takes the body's place and angle.
    void tick(float dt);
    // The screen is gone: every body goes and the contact listener with it.
    void gameEnd();
    // Destroys every body.
    void clearAllBody();
    // Takes ownership of listener (null: none), deleting the one held before.
    void setContactListener(b2ContactListener* listener);
    bool isDebugDraw() const { return _debugDraw; }
    // Bodies in the world.
    int bodyCount() const;

    ~B2Manager() override;

  private:
    B2Manager();

    std::unique_ptr<b2World> _world;
    std::unique_ptr<b2ContactListener> _contactListener;
    bool _debugDraw = false;
};
