#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/core/Node.h"
#include "game/util/OneClassPool.h"

class Target;
class Item;

// What a map item is, as reported to MapCollisionDelegate::collideWithItem.
enum ItemType : int {
    ITEM_TYPE_BOMB = 0,
    ITEM_TYPE_HEART = 2,
};

// Kinds of block scenery a target could hit.
enum BlockType : int {
    BLOCK_TYPE_ASTEROID = 0,
};

// The side of a block a target touched.
enum CollisionDirection : int {
    COLLISION_DIRECTION_TOP = 0,
    COLLISION_DIRECTION_BOTTOM,
    COLLISION_DIRECTION_LEFT,
    COLLISION_DIRECTION_RIGHT,
};

// The edges of a target's box in a chunk's pixels, floored. One record is reused by every
// collision test.
class Corners : public engine::Ref {
  public:
    static Corners* create();

    int32_t right = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};

// A reference-counted point; the collision test keeps tile coordinates (column, row) in it.
class CCPointExtCCO : public engine::Ref {
  public:
    static CCPointExtCCO* create();

    const engine::Point& getPoint() const { return _point; }
    void setPoint(const engine::Point& point) { _point = point; }
    void setPoint(float x, float y) { _point = engine::Point(x, y); }

  private:
    engine::Point _point;
};

// Recycles the tile coordinates of the collision test, so a warm test allocates nothing.
class CCPointPool : public TypedPool<CCPointExtCCO> {
  public:
    static CCPointPool* create();

  protected:
    engine::Ref* allocate() override;
};

// Told what a target met on the map; the caller decides what a hit means.
class MapCollisionDelegate {
  public:
    virtual ~MapCollisionDelegate() = default;
    // tile is a coin tile's sprite the target covered or, in super-coin time, attracted. It may
    // already be hidden (collected) when attracted.
    virtual void collideWithCoin(engine::Node* tile, Target* target) = 0;
    // target's box touches a visible item.
    virtual void collideWithItem(ItemType type, Item* item, Target* target) = 0;
    // Block hits: the map reports none (its asteroids are scenery only), hence the empty default.
    virtual void collideWithBlock(BlockType type, CollisionDirection direction, engine::Node* block,
                                  Target* target, const engine::Point& point) {
        (void)type;
        (void)direction;
        (void)block;
        (void)target;
        (void)point;
    }
};
