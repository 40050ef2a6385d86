#pragma once

// Capabilities a collision target may have. They carry no operations: the collision tests ask
// for them with dynamic_cast to decide what a target reacts to.

// Draws coin tiles towards itself while super-coin time runs.
class SuperCoinCollector {
  public:
    virtual ~SuperCoinCollector() = default;
};

// Collects the coin tiles it covers (only together with CollideWithTile).
class CoinCollector {
  public:
    virtual ~CoinCollector() = default;
};

// Is tested against the map's tiles.
class CollideWithTile {
  public:
    virtual ~CollideWithTile() = default;
};

// Touches map items.
class CollideWithItem {
  public:
    virtual ~CollideWithItem() = default;
};

// Is tested against the ground.
class CollideWithGround {
  public:
    virtual ~CollideWithGround() = default;
};

// A weapon of the player's.
class PlayerBullet {
  public:
    virtual ~PlayerBullet() = default;
};
