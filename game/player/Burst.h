#pragma once

#include "engine/actions/Actions.h"
#include "engine/base/Geometry.h"
#include "engine/nodes/Texture2D.h"
#include "game/enemies/CollisionEnemyDelegate.h"
#include "game/player/Markers.h"
#include "game/player/Target.h"
#include "game/stage/MapCollision.h"
#include "game/util/TexturePool.h"

class BurstPool;
class Item;

// What a burst met. The player layer answers: it damages enemies and bullets and sets off bomb
// items. Calls come from the burst's own collision pass, once per frame while it grows; an
// answer may add bursts (they join the next frame) but must not remove this one.
class Burst_Collision_Delegate {
  public:
    virtual ~Burst_Collision_Delegate() = default;
    // A visible item touched the burst.
    virtual void Burst_Collision_Delegate_collideWithItem(ItemType type, Item* item,
                                                          Target* target) = 0;
    // A visible enemy or bullet may touch the burst (rectangles in world space; the answer
    // makes the exact test).
    virtual void Burst_Collision_Delegate_collideWithEnemy(EnemySprite* enemy,
                                                           const engine::Rect& enemyRect,
                                                           engine::Node* burst,
                                                           const engine::Rect& burstRect) = 0;
    virtual void Burst_Collision_Delegate_collideWithBullet(EnemyBullet* bullet,
                                                            const engine::Rect& bulletRect,
                                                            engine::Node* burst,
                                                            const engine::Rect& burstRect) = 0;
};

// A bomb's explosion: a sprite that grows from a fifth of its size to a square of the blast
// rectangle's width in its growth time, hitting what it touches on the way, then removes itself.
class Burst final : public Target,
                    public CollisionEnemyDelegate,
                    public MapCollisionDelegate,
                    public CollideWithItem,
                    public EnemyThreat {
  public:
    // A burst cut from rect (image pixels) of texture; null without a texture.
    static Burst* create(engine::Texture2D* texture, const engine::Rect& rect, float growth,
                         const engine::Rect& blast);
    bool init(engine::Texture2D* texture, const engine::Rect& rect, float growth,
              const engine::Rect& blast);
    // Ready for another explosion of growth seconds to blast (a burst from the pool).
    void prepare(float growth, const engine::Rect& blast);
    // Where it goes when it has grown (not retained; without one it just leaves).
    void setPool(BurstPool* pool) { _pool = pool; }

    // Starts growing, starts its collision passes and shakes the screen.
    void onEnter() override;
    // One collision pass against the enemies and the map (every frame while it exists).
    void collide(float dt = 0);
    // 90 % of the node's box about its centre: the blast grows with the sprite.
    engine::Rect boundingBox() const override;

    void setDelegate(Burst_Collision_Delegate* delegate) { _delegate = delegate; }
    Burst_Collision_Delegate* getDelegate() const { return _delegate; }
    float getGrowthDuration() const { return _growthDuration; }
    const engine::Rect& getBlastRect() const { return _blastRect; }

    // Enemy collision: visible enemies and bullets go on to the delegate.
    void collideWithEnemy(EnemySprite* enemy, const engine::Rect& enemyRect, engine::Node* weapon,
                          const engine::Rect& weaponRect) override;
    void collideWithBullet(EnemyBullet* bullet, const engine::Rect& bulletRect,
                           engine::Node* weapon, const engine::Rect& weaponRect) override;
    // Map collision: items go on to the delegate; coins and blocks mean nothing to a burst.
    void collideWithCoin(engine::Node* tile, Target* target) override;
    void collideWithItem(ItemType type, Item* item, Target* target) override;

  private:
    // Grown: off the scene graph and back to the pool.
    void finish();
    // New growth actions to sx, sy over the growth duration.
    void makeGrowth(float sx, float sy);

    float _growthDuration = 0;  // s
    engine::Rect _blastRect;
    // Kept for the burst's next use, so a warm game makes no actions; reused only once the
    // action manager has let them go.
    engine::RefPtr<engine::ScaleBy> _growScale;
    engine::RefPtr<engine::EaseOut> _growEase;
    engine::RefPtr<engine::Sequence> _growth;
    Burst_Collision_Delegate* _delegate = nullptr;
    bool _started = false;
    BurstPool* _pool = nullptr;
};

// Bursts cut from one rectangle of a texture, reused from one explosion to the next.
class BurstPool final : public TexturePool<Burst> {
  public:
    static BurstPool* create(engine::Texture2D* texture, const engine::Rect& rect);

  protected:
    // A pooled burst is made still; prepare() gives it its growth when it is used.
    bool initObject(Burst* burst) override {
        return burst->init(getTexture(), getRect(), 0, engine::Rect());
    }
};
