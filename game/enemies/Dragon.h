/*
 * Pairs an enemy that climbs a shared zig-zag path with the layer that spawns it. The layer owns
 * one set of paths, and its dragons read them through getPaths() instead of building their own.
 */
#pragma once

#include <string>

#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemyMoves.h"
#include "game/enemies/EnemySprite.h"

// A dragon: zig-zags slowly up the whole field, swinging towards the middle first.
class Dragon final : public EnemySprite {
  public:
    using EnemySprite::init;

    static Dragon* create(engine::Texture2D* texture);
    bool init(engine::Texture2D* texture) override;
    void action() override;
    void prepareMoves() override;
};

class DragonLayer final : public EnemyFactory {
  public:
    using EnemyFactory::init;

    static const std::string ANIMATION_NAME_FLY;  // "dragon_fly"

    bool init(Player* player) override;
    EnemySprite* allocateEnemy() override;
    void addEnemy() override;
    int getAddInterval() override;

    // A reference into the layer: valid only while the layer lives.
    const EnemyMoves::ZigzagPaths& getPaths() const { return _paths; }

  private:
    EnemyMoves::ZigzagPaths _paths;
};
