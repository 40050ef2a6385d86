/*
 * Runs the Box2D world and keeps game entities in step with their bodies. Callers work in points
 * and degrees, which are converted to meters and radians on the way in and back again on the way
 * out. A body made by addEntity and its entity point at each other, so bodies must be removed
 * through destroyBody, which clears the entity's side first. Each tick advances the world and then
 * copies the results to the entities.
 */
#include "game/screens/B2Manager.h"

#include <box2d/box2d.h>

#include "engine/core/Director.h"
#include "game/app/CCPScaleUtil.h"
#include "game/screens/DropCoin.h"

namespace {

constexpr float GROUND_HEIGHT = 100;     // design units
constexpr float ANGULAR_DAMPING = 0.8f;  // 1/s
constexpr float DEG_TO_RAD = 0.017453292f;
constexpr float RAD_TO_DEG = 57.29578f;

// The stored pointer is cast straight back, so whatever addBody gets as userData must be an Entity
// pointer or null.
Entity* entityOf(b2Body* body) {
    return reinterpret_cast<Entity*>(body->GetUserData().pointer);
}

b2Vec2 meters(const engine::Point& points) {
    engine::Point m = B2Manager::toMeters(points);
    return {m.x, m.y};
}

}  // namespace

B2Manager* B2Manager::sharedManager() {
    // Made on first use and kept for the whole process, like the other singletons.
    static B2Manager* manager = new B2Manager();
    return manager;
}

B2Manager::B2Manager() : _world(std::make_unique<b2World>(b2Vec2(0, GRAVITY_Y))) {
    // Stops fast dynamic bodies from passing through the ground edges, which have no thickness,
    // within one step.
    _world->SetContinuousPhysics(true);
}

B2Manager::~B2Manager() {
    clearAllBody();
    _world->SetContactListener(nullptr);
}

engine::Point B2Manager::toMeters(const engine::Point& points) {
    return {points.x * (1.0f / PTM_RATIO), points.y * (1.0f / PTM_RATIO)};
}

engine::Point B2Manager::toPoints(float xMeters, float yMeters) {
    return {xMeters * PTM_RATIO, yMeters * PTM_RATIO};
}

b2Body* B2Manager::createGround() {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    float floor = CCPScaleUtil::yWithScale(GROUND_HEIGHT);
    b2BodyDef def;
    b2Body* body = _world->CreateBody(&def);
    // A floor and two side walls; the top stays open. The body sits at the world's origin, so
    // these coordinates are world coordinates.
    const engine::Point edges[][2] = {
        {{0, floor}, {win.width, floor}},
        {{0, floor}, {0, win.height}},
        {{win.width, floor}, {win.width, win.height}},
    };
    for (const auto& edge : edges) {
        b2EdgeShape shape;
        shape.SetTwoSided(meters(edge[0]), meters(edge[1]));
        body->CreateFixture(&shape, 0);
    }
    return body;
}

// Takes y in points without scaling it, and builds no side walls, so bodies can leave at either
// end.
b2Body* B2Manager::createGroundByHeight(float y) {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    b2BodyDef def;
    b2Body* body = _world->CreateBody(&def);
    b2EdgeShape shape;
    shape.SetTwoSided(meters({0, y}), meters({win.width, y}));
    body->CreateFixture(&shape, 0);
    return body;
}

b2Body* B2Manager::addEntity(Entity* entity, bool dynamic, bool circle, bool fixedRotation,
                             float ignored, float density, float friction, float restitution,
                             float sizeFactor, bool allowSleep, unsigned short categoryBits,
                             unsigned short maskBits) {
    (void)ignored;
    engine::Size content = entity->getContentSize();
    engine::Size size(content.width * sizeFactor, content.height * sizeFactor);
    // The rotation changes sign because the engine and Box2D turn in opposite directions: 90
    // degrees goes in as -90, and tick negates it again on the way out. The size comes from the
    // content size, so a 40 by 40 entity with a factor of 0.5 gets a 20 by 20 body.
    b2Body* body = addBody(size, entity->getPosition(), entity, false, dynamic, circle,
                           fixedRotation, -entity->getRotation(), density, friction, restitution,
                           allowSleep, categoryBits, maskBits);
    entity->setBody(body);
    return body;
}

b2Body* B2Manager::addBody(const engine::Size& size, const engine::Point& position, void* userData,
                           bool isSensor, bool dynamic, bool circle, bool fixedRotation,
                           float angleDegrees, float density, float friction, float restitution,
                           bool allowSleep, unsigned short categoryBits, unsigned short maskBits) {
    b2BodyDef def;
    def.type = dynamic ? b2_dynamicBody : b2_staticBody;
    def.position = meters(position);
    def.angle = angleDegrees * DEG_TO_RAD;
    def.angularDamping = ANGULAR_DAMPING;
    def.awake = true;
    def.enabled = true;
    def.gravityScale = 1;
    def.allowSleep = allowSleep;
    def.fixedRotation = fixedRotation;
    def.userData.pointer = reinterpret_cast<uintptr_t>(userData);
    b2Body* body = _world->CreateBody(&def);

    // Both shapes are declared outside the branches because the fixture definition only points at
    // the chosen one until CreateFixture copies it.
    b2CircleShape round;
    b2PolygonShape box;
    b2FixtureDef fixture;
    if (circle) {
        // A circle takes its radius from the width alone; the height is ignored. The box call
        // below likewise expects half sizes.
        round.m_radius = size.width * 0.5f / PTM_RATIO;
        fixture.shape = &round;
    } else {
        box.SetAsBox(size.width * 0.5f / PTM_RATIO, size.height * 0.5f / PTM_RATIO);
        fixture.shape = &box;
    }
    fixture.density = density;
    fixture.friction = friction;
    fixture.restitution = restitution;
    fixture.isSensor = isSensor;
    fixture.filter.categoryBits = categoryBits;
    fixture.filter.maskBits = maskBits;
    // With group 0 the category and mask bits decide: two fixtures collide only if each one's mask
    // includes the other's category.
    fixture.filter.groupIndex = 0;
    body->CreateFixture(&fixture);
    return body;
}

// Null is ignored. Box2D does not allow bodies to be destroyed during a step, so a contact
// callback must put this off until tick's Step has returned.
void B2Manager::destroyBody(b2Body* body) {
    if (!body) return;
    if (Entity* entity = entityOf(body)) entity->setBody(nullptr);
    _world->DestroyBody(body);
}

void B2Manager::tick(float dt) {
    (void)dt;  // a fixed step keeps the pile the same on every machine
    // Every call advances the world by the same TIME_STEP, so the simulation's speed depends on
    // how often tick is called.
    _world->Step(TIME_STEP, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
    for (b2Body* body = _world->GetBodyList(); body; body = body->GetNext()) {
        // A stopped coin lies where it was last put.
        if (!body->IsEnabled()) continue;
        Entity* entity = entityOf(body);
        // Ground bodies carry no entity and are passed over.
        if (!entity) continue;
        const b2Vec2& p = body->GetPosition();
        entity->setPosition(toPoints(p.x, p.y));
        entity->setRotation(-body->GetAngle() * RAD_TO_DEG);
    }
}

void B2Manager::gameEnd() {
    // The bodies go while the listener is still attached, so it can still receive end-of-contact
    // calls for touching bodies here.
    clearAllBody();
    setContactListener(nullptr);
}

// Removes the ground bodies too, so pointers returned by the create functions are invalid
// afterwards. The next body is read first because destroying a body frees its link.
void B2Manager::clearAllBody() {
    b2Body* body = _world->GetBodyList();
    while (body) {
        b2Body* next = body->GetNext();
        destroyBody(body);
        body = next;
    }
}

void B2Manager::setContactListener(b2ContactListener* listener) {
    // The world is switched to the new listener before the old one is released, so it never holds
    // a dangling pointer. The manager owns the listener from here on.
    _world->SetContactListener(listener);
    _contactListener.reset(listener);
}

// Counts ground and disabled bodies as well.
int B2Manager::bodyCount() const {
    return _world->GetBodyCount();
}
