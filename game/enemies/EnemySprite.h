#pragma once

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/Texture2D.h"
#include "game/player/Follower.h"
#include "game/util/CustomActions.h"
#include "game/util/Kept.h"

class EnemyFactory;
#include "game/player/Player.h"
class ScalableActionManager;

// The mix-in of enemies that move out of the way of the player's bombs and bursts. The factory's
// collision check keeps `threats` up to date; the enemy's frame step moves it away from the
// latest one and, for factories of move type 1, brings it home again afterwards.
class DodgeMan {
  public:
    virtual ~DodgeMan() = default;

    // How far the enemy sees a threat coming: its box is grown by this on every side (units).
    // Default xWithScale(100).
    virtual float getDodgeDistance();
    // The dodge speed near the top of the screen (units per second); it falls off lower down.
    // Default xWithScale(100).
    virtual float getDodgeVelocity();

    // Bombs and bursts whose rectangle overlaps the enlarged box now (retained).
    engine::Vector<engine::Node*>& getThreats() { return _threats; }
    // Room for n threats at once, so meeting them grows no list.
    void reserveThreats(size_t n) {
        _threats.reserve(n);
        _scratch.reserve(n);
    }
    bool isDodging() const { return _dodging; }
    bool isReturning() const { return _returning; }
    const engine::Point& getHomePosition() const { return _homePosition; }
    const engine::Point& getFirstPosition() const { return _firstPosition; }

  protected:
    friend class EnemySprite;

    // Back to no threats and no dodge, as a new enemy starts.
    void resetDodge();

    engine::Vector<engine::Node*> _threats;
    engine::Vector<engine::Node*> _scratch;  // threats found gone during one dodge step
    bool _dodging = false;
    bool _returning = false;
    bool _recordFirstPosition = true;
    engine::Point _homePosition;   // where the current dodge began
    engine::Point _firstPosition;  // where the very first dodge began
};

// Every enemy on the play field. Enemies are followers, so the beam catches them as it catches
// coins. They never run on the engine's scheduler or its shared action manager: the factory
// gives each a private action manager and calls update() with play time, so an enemy follows the
// play speed, freezes with the scene and freezes its own movement while the beam holds it.
//
// A kind overrides init(texture) to cut its picture, action() to start its movement and, where
// its rules differ, the drift speed, the bounding box and the throw-away rule. Hooks not listed
// as overridable by kinds (life, damage, death, shots) are the same for every enemy: it dies
// from its first hit.
class EnemySprite : public Follower {
  public:
    using engine::Sprite::init;

    ~EnemySprite() override;

    // Called once by the kind's create(). Default: init(texture, the whole texture). Kinds
    // override it to cut their picture and must call init(texture, rect).
    virtual bool init(engine::Texture2D* texture);
    // Initialises the sprite and resets the enemy's state (alive, life getDefaultLife()), the
    // node's too (EnemyCommon::resetSprite): the factory runs the kind's init(texture) again on
    // an enemy it reuses, and kinds reset their own fields there. Returns false when the
    // texture is missing.
    virtual bool init(engine::Texture2D* texture, const engine::Rect& rect);
    // The picture shown from the moment the enemy dies (retained); none by default.
    virtual void setDeadFrame(engine::SpriteFrame* frame);

    // Starts the kind's movement; called when the enemy is attached to the renderer (it enters
    // the scene). Its actions run on the private action manager.
    virtual void action() = 0;
    // Builds the kept moves action() and its steps use, without running them and without
    // drawing on the game's random source: the factory calls it on the spares it makes at
    // level start, so a first life builds nothing. None by default.
    virtual void prepareMoves() {}

    // Takes amount of life and dies at 0 or below; returns the life left. Callers test isDead()
    // first: a dead enemy would die again.
    virtual int damage(int amount);
    // Stops the enemy's actions, shows the dead frame, plays the death sound and fades out over
    // 0.125 s; then the factory shows the death particles and the enemy turns to dust.
    virtual void dead();
    virtual bool isDead() const { return _dead; }
    // Whether the factory should throw the enemy away now. worldPosition is its position in
    // world space; only box's size is used. Default: above the top edge by more than its
    // height, horizontally outside (-width/2, W + width/2], invisible, dust, or detached and not
    // waiting for its spawn delay. There is no lower limit: kinds that leave downwards add one.
    virtual bool isGotoDustbox(const engine::Point& worldPosition, const engine::Rect& box);
    virtual bool isDust() const { return _dust; }
    // Marks the death fade as over.
    virtual void dust() { _dust = true; }
    // A bomb hit it: damage(1).
    virtual void collideWithWeapon(EnemySprite* self, const engine::Rect& enemyRect,
                                   engine::Node* weapon, const engine::Rect& weaponRect);
    // A burst hit it: damage(1).
    virtual void collideWithBurst(EnemySprite* self, const engine::Rect& enemyRect,
                                  engine::Node* burst, const engine::Rect& burstRect);
    // Fires one bullet from `from` (in the parent's space) through the factory, unless the
    // enemy itself is outside the play area.
    virtual void shot(const engine::Point& from);
    // Hit points at birth: 1.
    virtual int getDefaultLife() { return 1; }
    // The enemy's weight in the renderer's count: 1.
    virtual int getCountInt() { return 1; }
    // How fast an enemy of a move-type-0 factory drifts up with the field (units per second).
    // Default yWithScale(150); kinds may drift slower.
    virtual float getScrollVelocityY();

    // The frame step with play time dt: runs the fade of a dead enemy; otherwise dodges (if a
    // DodgeMan), steps the enemy's own actions unless the beam holds it, and drifts. Kinds that
    // override it call this first.
    void update(float dt) override;
    // Enters the scene and starts action().
    void onEnter() override;
    // Leaves the scene: stops everything and hands the private action manager back.
    void onExit() override;
    // The private action manager was already handed back on exit; nothing else to clean.
    void cleanup() override;
    // A dodger's box is grown by its dodge distance; every other enemy's is the plain box.
    engine::Rect boundingBox() const override;
    // Enemies are pulled at twice a coin's speed.
    float getFollowVelocity() const override;

    // Set by the factory when it spawns the enemy.
    void setPlayer(Player* player);
    Player* getPlayer() const { return _player; }
    void setFactory(EnemyFactory* factory) { _factory = factory; }
    EnemyFactory* getFactory() const { return _factory; }
    void setWaitingForRenderer(bool waiting) { _waitingForRenderer = waiting; }
    bool isWaitingForRenderer() const { return _waitingForRenderer; }
    int getLife() const { return _life; }
    // The enemy as a dodger, or null (found once at initialisation).
    DodgeMan* getDodgeMan() const { return _dodgeMan; }
    // Builds the kept moves that bring a dodger home, ahead of its first return.
    void prepareReturn();

    // The moves the shared movements build for this enemy, kept from life to life: a reused
    // enemy runs them again with this life's values instead of making new ones.
    struct KeptMoves {
        Kept<CCRemoveSelfAtLast> flight;  // the bezier flight
        Kept<CCRemoveSelfAtLast> path;    // the zig-zag path
        Kept<engine::RepeatForever> animation;
    };
    KeptMoves& getKeptMoves() { return _keptMoves; }

  protected:
    // The node bounding box, without any dodge margin.
    engine::Rect plainBoundingBox() const { return engine::Sprite::boundingBox(); }

  private:
    static engine::Action* makeDeathFade();
    bool dodgeStep(float dt);
    void startReturn();
    void handBackActionManager();

    engine::RefPtr<Player> _player;
    engine::RefPtr<engine::SpriteFrame> _deadFrame;
    EnemyFactory* _factory = nullptr;  // not retained: the factory outlives its enemies
    DodgeMan* _dodgeMan = nullptr;
    bool _dead = false;
    bool _dust = false;
    bool _waitingForRenderer = false;
    int _life = 1;
    engine::RefPtr<engine::Sequence> _returnSequence;  // stepped by hand, not by a manager
    engine::RefPtr<engine::DelayTime> _returnDelay;
    engine::RefPtr<engine::MoveTo> _returnMove;
    Kept<engine::Action> _deathFade;
    KeptMoves _keptMoves;
};
