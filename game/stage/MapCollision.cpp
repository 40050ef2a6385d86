/*
 * Creates the collision test's edge record, its points and their pool, which gets new points
 * through allocate.
 */
#include "game/stage/MapCollision.h"

Corners* Corners::create() {
    return engine::createWith<Corners>();
}

CCPointExtCCO* CCPointExtCCO::create() {
    return engine::createWith<CCPointExtCCO>();
}

CCPointPool* CCPointPool::create() {
    return engine::createWith<CCPointPool>();
}

engine::Ref* CCPointPool::allocate() {
    return new CCPointExtCCO();
}
