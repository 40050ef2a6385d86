#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/nodes/Texture2D.h"
#include "game/player/Follower.h"
#include "game/util/Kept.h"

class EnemySprite;
#include "game/player/Player.h"

// A shot an enemy fired. Like an enemy it is a follower the beam can catch, runs on a private
// action manager its shooter's factory gives it and is stepped by that factory with play time.
// Bullets do not drift with the field: their own actions move them. A kind's bullet overrides
// init(texture) to cut its picture and action() to start its flight.
class EnemyBullet : public Follower {
  public:
    using engine::Sprite::init;

    // Called once by the kind's create(). Default: init(texture, the whole texture).
    virtual bool init(engine::Texture2D* texture);
    // Initialises the sprite and resets the bullet's state and its node's (as a new bullet
    // stands: the factory runs init(texture) again on a bullet it reuses); false when the
    // texture is missing.
    virtual bool init(engine::Texture2D* texture, const engine::Rect& rect);
    // Starts the flight; called when the bullet is added to the renderer.
    virtual void action() = 0;
    // Builds the kept moves action() uses, without running them and without drawing on the
    // game's random source: the factory calls it on the spares it makes at level start, so a
    // first flight builds nothing. None by default.
    virtual void prepareMoves() {}
    // Whether its next flight can run on what it keeps (a trail it left may still be fading).
    virtual bool isReadyToFly() const { return true; }
    // Whether the factory should throw the bullet away now: the enemy's rule (above the top,
    // outside the sides, invisible, dust, detached). Kinds may add limits.
    virtual bool isGotoDustbox(const engine::Point& worldPosition, const engine::Rect& box);
    // A bomb hit it: dead().
    virtual void collideWithWeapon(EnemyBullet* self, const engine::Rect& bulletRect,
                                   engine::Node* weapon, const engine::Rect& weaponRect);
    // A burst hit it: dead().
    virtual void collideWithBurst(EnemyBullet* self, const engine::Rect& bulletRect,
                                  engine::Node* burst, const engine::Rect& burstRect);
    virtual bool isDead() const { return _dead; }
    // Stops the bullet's actions and fades it out over 0.125 s; the shooter's factory then shows
    // the death particles and the bullet turns to dust.
    virtual void dead();
    virtual bool isDust() const { return _dust; }
    virtual void dust() { _dust = true; }

    // Steps the bullet's actions with play time, unless the beam holds it (a dying bullet
    // still fades). Kinds that override it call this first.
    void update(float dt) override;
    void onEnter() override;
    // Leaves the scene: stops everything and hands the private action manager back.
    void onExit() override;
    void cleanup() override;

    // Set by the factory when the bullet is fired.
    void setPlayer(Player* player);
    Player* getPlayer() const { return _player; }
    // The enemy that fired it (retained, so a shooter outlives its bullets).
    void setShooter(EnemySprite* shooter);
    EnemySprite* getShooter() const { return _shooter; }
    bool isWaitingForRenderer() const { return _waitingForRenderer; }

  private:
    static engine::Action* makeDeathFade();
    void handBackActionManager();

    engine::RefPtr<Player> _player;
    engine::RefPtr<EnemySprite> _shooter;
    bool _dead = false;
    bool _dust = false;
    bool _waitingForRenderer = false;  // never set: a detached bullet is always thrown away
    Kept<engine::Action> _deathFade;
};
