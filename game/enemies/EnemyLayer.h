#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "game/enemies/CollisionEnemyDelegate.h"
#include "game/stage/ScrollGameLayer.h"

class EnemyFactory;
class EnemyRenderer;
#include "game/player/Player.h"

// The layer of the game scene that holds every enemy of a level: the round's roster of
// factories (each bound to one stage), then the renderer that draws them all. It is stepped by
// the game scene with play time and is where every collision test against enemies starts. The
// layer itself never moves: its step replaces the scrolling step.
class EnemyLayer final : public ScrollGameLayer {
  public:
    // The enemy layer most recently initialised; null once it is destroyed. Bursts reach the
    // enemies through it.
    static EnemyLayer* _instance;

    // The layer of the current round's roster for player; null on failure.
    static EnemyLayer* create(Player* player);
    // A layer of one factory of label, spawning in every stage of stageMask (the sandbox
    // screen's); null for an unknown label.
    static EnemyLayer* createForKind(Player* player, const std::string& label, int stageMask);
    using ScrollGameLayer::init;
    bool init(Player* player);
    ~EnemyLayer() override;

    // The labels of round's roster in creation order. From round 11 four of each stage's six
    // candidates are drawn from the game's random source (which this consumes). Below round 1:
    // none.
    static std::vector<std::pair<std::string, int>> rosterFor(int round);
    // The first stage label plays in (the fixed rounds first, then the pools); 0 if none.
    static int firstStageOf(const std::string& label);

    // Steps every factory in child order; while spawning is stopped purges their timers; removes
    // at most one finished factory per frame (the frame step ends there).
    void update(float dt) override;
    // Tests target's box (its own boundingBox, in world space) against every factory's enemies
    // and bullets, reporting to delegate.
    void collisionCheck(engine::Node* target, CollisionEnemyDelegate* delegate);
    float getScrollVelocityY() override;

    // Set by the game scene in the last stage: no factory spawns any more.
    void setStopSpawning(bool stop) { _stopSpawning = stop; }
    bool isStopSpawning() const { return _stopSpawning; }
    EnemyRenderer* getRenderer() const { return _renderer; }
    // The factories, in child order. The list is kept and refilled by each call, so readers
    // every frame (the play snapshot, the autoplayer) allocate nothing.
    const std::vector<EnemyFactory*>& getFactories() const;
    // Live enemies and bullets of every factory.
    int getEnemyCount() const;
    int getBulletCount() const;

  private:
    bool initLayer(Player* player);
    bool addFactory(const std::string& label, int stage);

    bool _stopSpawning = false;
    engine::RefPtr<Player> _player;
    EnemyRenderer* _renderer = nullptr;  // the last child
    mutable std::vector<EnemyFactory*> _factories;
};
