#include "game/stage/MapCollision.h"

Corners* Corners::create() {
    auto* corners = new Corners();
    corners->autorelease();
    return corners;
}

CCPointExtCCO* CCPointExtCCO::create() {
    auto* point = new CCPointExtCCO();
    point->autorelease();
    return point;
}

CCPointPool* CCPointPool::create() {
    auto* pool = new CCPointPool();
    pool->autorelease();
    return pool;
}

engine::Ref* CCPointPool::allocate() {
    return new CCPointExtCCO();
}
