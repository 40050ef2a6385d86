#pragma once

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "engine/core/Layer.h"
#include "engine/core/Scheduler.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "game/enemies/CollisionEnemyDelegate.h"
#include "game/enemies/EnemyBullet.h"
#include "game/enemies/EnemySprite.h"
#include "game/util/ActionManagerPool.h"

#include "game/player/Player.h"

// The one batch node every enemy and bullet of a level is drawn by: one texture ("enemy.png"),
// one draw call. It counts the enemies it holds, each by its getCountInt(); bullets do not count.
class EnemyRenderer final : public engine::SpriteBatchNode {
  public:
    static constexpr const char* TEXTURE_FILE = "enemy.png";

    static EnemyRenderer* create();

    void addChild(engine::Node* child) override;
    void addChild(engine::Node* child, int zOrder) override;
    void addChild(engine::Node* child, int zOrder, int tag) override;
    void removeChild(engine::Node* child, bool cleanup = true) override;
    // The weighted number of enemies attached now.
    int getCount() const { return _count; }

  private:
    int _count = 0;
};

// An invisible layer that brings one enemy kind into play: it spawns enemies on a timer while
// the current stage is one of its stages, steps them with play time, throws away those that
// left the field or finished dying, fires their bullets, shows the death particles and
// pre-selects its enemies and bullets for the collision tests. The enemy layer creates it
// (setRenderer, then init, then the stage mask) and steps it every frame (update).
//
// A kind's factory overrides allocateEnemy(), addEnemy() and getAddInterval(), usually
// getMaxEnemyNum() and getMoveType(), and allocateBullet() if it shoots. Its init(Player*) may
// build the kind's animations after calling this one.
class EnemyFactory : public engine::Layer {
  public:
    using engine::Layer::init;

    ~EnemyFactory() override;

    // Keeps player (retained), resets the limits and lists and starts the spawn timer at
    // getAddInterval(). Kinds that extend it call it first and fail when it fails.
    virtual bool init(Player* player);
    // How fast the layer itself rises with the field for move type 0, so the death particles
    // drift with it (units per second). Default yWithScale(150).
    virtual float getScrollVelocityY();
    // An autoreleased, initialised enemy of the kind, cut from the renderer's texture; null
    // spawns nothing. Called by addEnemyWithPos(). Kinds get it from newEnemy<T>(), which
    // reuses one thrown away before.
    virtual EnemySprite* allocateEnemy() = 0;
    // An autoreleased, initialised bullet (newBullet<T>()), or null (the default: the kind
    // does not shoot).
    virtual EnemyBullet* allocateBullet() { return nullptr; }
    // Sets the spawn interval (s): builds the timer the first time, re-initialises it later.
    virtual void setAddEnemyInterval(float seconds);
    // Drops the spawn timer: nothing more is spawned. Safe to call every frame.
    virtual void purgeTimer();
    // Spawns one enemy (or a group) when the timer fires and the limit allows: chooses the
    // position and any delay and calls addEnemyWithPos().
    virtual void addEnemy() = 0;
    // Fires one bullet of allocateBullet() from `from` (in the renderer's space) for shooter;
    // null when the kind has none. Kinds call it through EnemySprite::shot().
    virtual EnemyBullet* shot(EnemySprite* shooter, const engine::Point& from);
    // addEnemyWithPos(point, 0).
    virtual EnemySprite* addEnemyWithPos(const engine::Point& point);
    // Spawns an enemy at point (in the renderer's space) that joins the renderer after delay
    // seconds of engine time; it is listed at once and stepped only once attached. Returns it so
    // the caller can set its z-order, mirroring or velocity before it shows; null when
    // allocateEnemy() gave none.
    virtual EnemySprite* addEnemyWithPos(const engine::Point& point, float delay);
    // An enemy's or a bullet's death fade ended: shows the death particles where it was. Kinds
    // may replace the particles.
    virtual void dead(engine::Node* sprite);
    // The emitter of the death particles; default the common enemy-death puff.
    virtual engine::ParticleSystem* getDeadEmitter();
    // The most death puffs the kind shows at once, for the effects pool; default 1, the one
    // emitter dead() reuses.
    virtual int getMostDeathPuffs() { return 1; }
    // How many enemies of the kind may be alive before the bonus of rounds above 10; default
    // the maxEnemyNum field (1).
    virtual int getMaxEnemyNum() { return _maxEnemyNum; }
    // Seconds between spawns.
    virtual int getAddInterval() = 0;
    // 0: the enemies drift up with the field by themselves (and the layer rises with it);
    // 1: their own actions carry them. Default 0.
    virtual int getMoveType() { return 0; }
    // The most enemies one addEnemy() spawns at once (at the current round); default 1.
    virtual int getGroupSize() { return 1; }
    // The most enemies the kind can have out at once (at the current round): the limit less
    // one, plus a group. Kinds that spawn past the limit override it.
    virtual int getMostEnemiesOut();

    // The most bullets the kind can have in flight at once (at the current round), those of
    // shooters killed and replaced included; 0 for a kind that does not shoot.
    virtual int getMostBulletsOut() { return 0; }
    // The longest a bullet of the kind lives (s): its flight and its death fade; 0 for none.
    virtual float getBulletLife() { return 0; }
    // The most enemies the kind can have made at once: those out, and the killed shooters their
    // bullets still hold (one for each spawn of a shooter's place within a bullet's life).
    int getMostEnemiesMade();

    // Makes, at level start, the spares and private action managers for the most enemies and
    // bullets the kind can have at once, each spare with its kept moves built, so that play
    // makes none. Draws no random numbers and changes nothing play sees. The enemy layer calls
    // it once the stage mask is set.
    void warm();

    // The frame step with play time dt: stage bookkeeping, spawning, stepping every enemy and
    // bullet and throwing away what is done. The enemy layer calls it.
    void update(float dt) override;
    // Hands the enemies and bullets near weaponRect (world space) to delegate; see the .cpp for
    // the pre-selection rules.
    void collisionCheck(engine::Node* weapon, const engine::Rect& weaponRect,
                        CollisionEnemyDelegate* delegate);

    void setRenderer(EnemyRenderer* renderer) { _renderer = renderer; }
    EnemyRenderer* getRenderer() const { return _renderer; }
    // Attaches a spawned enemy to the renderer (it enters the scene and starts moving).
    void addChildToRenderer(engine::Ref* enemy);
    // The spawn timer's work: adds an enemy while fewer than the limit are alive.
    void timerWork(float dt = 0);
    // Enemies and bullets alive.
    int getAliveEnemyNum() const;
    // Takes a private action manager back (its actions removed).
    void freeActionManager(ScalableActionManager* manager);
    // A private action manager for a new enemy or bullet (one reference to the caller).
    ScalableActionManager* takeActionManager();
    int playerCurrentRound() const;
    // The limit timerWork() uses: getMaxEnemyNum() plus one per round above 10.
    int getEnemyLimit();

    // An enemy of type T this factory threw away and nothing else holds any more, put back as
    // new by T's init(texture), or else T::create(texture); autoreleased, null when init fails.
    // When none is free it also makes as many spares as there are enemies out, so that the
    // spares soon cover the most the kind ever has out and play stops making any.
    template <typename T>
    T* newEnemy() {
        return reuseOrCreate<T>(_spareEnemies, _enemies.size() + _pendingEnemies.size());
    }
    // The same for a bullet of type T.
    template <typename T>
    T* newBullet() {
        return reuseOrCreate<T>(_spareBullets, _bullets.size());
    }
    // Enemies and bullets thrown away and kept for reuse.
    size_t getSpareCount() const { return _spareEnemies.size() + _spareBullets.size(); }
    size_t getSpareEnemyCount() const { return _spareEnemies.size(); }
    size_t getSpareBulletCount() const { return _spareBullets.size(); }

    void setStageMask(int mask) { _stageMask = mask; }
    int getStageMask() const { return _stageMask; }
    bool isFinished() const { return _finished; }
    bool hasAddTimer() const { return _addTimer; }
    Player* getPlayer() const { return _player; }
    const engine::Vector<EnemySprite*>& getEnemies() const { return _enemies; }
    const engine::Vector<EnemySprite*>& getPendingEnemies() const { return _pendingEnemies; }
    const engine::Vector<EnemyBullet*>& getBullets() const { return _bullets; }
    // The factory's label ("CrowLayer"), as the enemy layer stored it in the user object.
    const std::string& getLabel() const { return _label; }
    void setLabel(const std::string& label) { _label = label; }

  protected:
    // A spare for warm(): what allocateEnemy() hands out, without any per-spawn choice it
    // makes. Kinds whose allocateEnemy() draws numbers override it.
    virtual EnemySprite* newSpareEnemy() { return allocateEnemy(); }
    // A spare bullet for warm(): a new one of the kind, changing nothing a shot depends on.
    // Kinds whose allocateBullet() keeps state override it.
    virtual EnemyBullet* newSpareBullet() { return allocateBullet(); }
    // The most volleys of one shooter's place in flight at once: bullets live life s, and no
    // two volleys of that place come closer than leastGap s (a replacement's first included).
    static int mostVolleys(float life, float leastGap);

    int _maxEnemyNum = 1;

  private:
    // A spawn's wait and hand-over to the renderer. Kept: once the action manager has let it
    // go, the next spawn runs it again instead of making new actions.
    struct Spawn {
        engine::RefPtr<engine::Sequence> sequence;
        engine::DelayTime* wait;    // held by sequence
        engine::CallFuncO* attach;  // held by sequence
    };

    template <typename T>
    void throwAwayDone(engine::Vector<T*>& sprites, engine::Vector<T*>& spares, bool keepWaiting);
    template <typename T, typename Base>
    T* reuseOrCreate(engine::Vector<Base*>& spares, size_t out) {
        engine::Texture2D* texture = _renderer ? _renderer->getTexture() : nullptr;
        // The last thrown away first: spares made ahead are only lived in (and their moves
        // built) when play needs that many. A bullet shot down soon after it was fired is
        // back at once; while its last two trails still fade it waits, unless no other will do.
        for (const bool takeAny : {false, true}) {
            for (size_t i = spares.size(); i-- > 0;) {
                Base* spare = spares[i];
                if (spare->referenceCount() != 1 || typeid(*spare) != typeid(T)) continue;
                if (!takeAny && !isReady(spare)) continue;
                // The caller gets the one reference the list held, to be dropped at frame end
                // as a new object's is.
                spare->retain();
                spares.erase(i);
                spare->autorelease();
                return spare->init(texture) ? static_cast<T*>(spare) : nullptr;
            }
        }
        // Free once the frame's autorelease has drained.
        for (size_t i = 0; i < out; ++i) {
            if (T* spare = T::create(texture)) {
                prepareSpare(spare);
                spares.pushBack(spare);
            }
        }
        return T::create(texture);
    }
    // Whether a spare can start again on what it keeps.
    static bool isReady(const EnemySprite*) { return true; }
    static bool isReady(const EnemyBullet* bullet) { return bullet->isReadyToFly(); }
    // A new spare's kept moves, built with it.
    void prepareSpare(EnemySprite* enemy);
    void prepareSpare(EnemyBullet* bullet) { bullet->prepareMoves(); }
    // Makes spares of newSpare() until spares holds n.
    template <typename T, typename New>
    void makeSpares(engine::Vector<T*>& spares, size_t n, New newSpare);
    // The actions that attach enemy to the renderer after delay seconds.
    engine::Sequence* spawnAction(EnemySprite* enemy, float delay);
    // A new kept spawn of enemy after delay seconds.
    engine::Sequence* makeSpawn(float delay, EnemySprite* enemy);
    std::function<void(engine::Ref*)> attachCall() {
        return [this](engine::Ref* e) { addChildToRenderer(e); };
    }

    engine::RefPtr<Player> _player;
    engine::RefPtr<engine::Timer> _addTimer;
    engine::Vector<EnemySprite*> _enemies;
    engine::Vector<EnemySprite*> _pendingEnemies;
    engine::Vector<EnemyBullet*> _bullets;
    engine::Vector<EnemySprite*> _spareEnemies;
    engine::Vector<EnemyBullet*> _spareBullets;
    engine::Vector<engine::Node*> _dustList;
    int _stageMask = 0;
    int _lastStage = 1;
    bool _finished = false;
    engine::RefPtr<ActionManagerPool> _actionManagerPool;
    engine::RefPtr<engine::ParticleSystem> _deadEmitter;
    engine::RefPtr<EnemyRenderer> _renderer;
    std::string _label;
    std::vector<Spawn> _spawns;
};
