#pragma once

#include "engine/base/Geometry.h"
#include "engine/nodes/Texture2D.h"
#include "game/player/Follower.h"
#include "game/util/TexturePool.h"

// The common base of the map's items. The follower's touched flag means "used up": once it is
// set, the map layer takes the item off the field.
class Item : public Follower {};

// A bomb item: pulled in, it gives the craft a bomb; a bomb or burst touching it sets it off.
class ItemBomb final : public Item {
  public:
    // Bomb items are cut from this rectangle of "item.png" (design units).
    static constexpr engine::Rect IMAGE_RECT{0, 0, 44, 44};
    // (Re)makes the item from the batch node's texture; false without a texture.
    bool initWithItemTexture(engine::Texture2D* texture);
};

// Bomb items, handed back last in, first out, so play never builds one once the pool is warm.
class ItemBombPool final : public TexturePool<ItemBomb> {
  public:
    static ItemBombPool* create(engine::Texture2D* texture);
};

// The one heart: pulled in, it gives back a life point. It is on the field at most once at a
// time (placed only while it has no parent).
class ItemHeart final : public Item {
  public:
    static constexpr engine::Rect IMAGE_RECT{46, 0, 44, 44};
    // The heart of the current map layer (retained here), or null.
    static ItemHeart* _instance;
    // Replaces the heart with a new one cut from "item.png"; anchor (0.5, 0).
    static void createInstance();
    // Lets go of the heart (tests, and a map layer that goes away).
    static void purgeInstance();
};
