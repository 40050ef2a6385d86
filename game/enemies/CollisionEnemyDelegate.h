#pragma once

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

class EnemySprite;
class EnemyBullet;

// Told which enemies and bullets a weapon (the craft, a beam band, a thrown bomb, a burst) may
// have met. The factories only pre-select by distance: the delegate makes the exact hit test
// itself, and a candidate's rectangle may not intersect the weapon's at all. Both rectangles are
// in world space. A delegate may kill, hide or catch what it is handed, but must not remove it
// from its parent: the factory throws sprites away in its own step.
class CollisionEnemyDelegate {
  public:
    virtual ~CollisionEnemyDelegate() = default;
    virtual void collideWithEnemy(EnemySprite* enemy, const engine::Rect& enemyRect,
                                  engine::Node* weapon, const engine::Rect& weaponRect) = 0;
    virtual void collideWithBullet(EnemyBullet* bullet, const engine::Rect& bulletRect,
                                   engine::Node* weapon, const engine::Rect& weaponRect) = 0;
};

// A weapon that dodging enemies see coming and move away from: the player's bombs carry
// PlayerBullet; a bomb's burst carries this one.
class EnemyThreat {
  public:
    virtual ~EnemyThreat() = default;
};
