#pragma once

#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Vector.h"
#include "engine/core/Layer.h"
#include "engine/nodes/ParticleBatchNode.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "game/controls/ControllerTypes.h"
#include "game/player/Bomb.h"
#include "game/player/Burst.h"
#include "game/player/LifeGauge.h"
#include "game/player/Player.h"
#include "game/player/UfoBeam.h"
#include "game/util/CustomActions.h"

// The craft and everything that belongs to it: its movement, hover, blink and shake, the
// tractor beam and the list of what the beam has caught. The game scene steps it by hand with
// play time (update) and feeds it the controller's events.
class PlayerLayer final : public engine::Layer,
                          public engine::ActionTweenDelegate,
                          public Burst_Collision_Delegate {
  public:
    using Bomb = PlayerLayerBomb;
    using BombPool = PlayerLayerBombPool;

    static const std::string TWEEN_KEY_AIR;  // "air": the craft's y while hovering

    static constexpr int TAG_ANIMATION = 0;  // on the craft
    static constexpr int TAG_AIR = 1;        // on the layer
    static constexpr int TAG_BLINK = 3;      // on the craft
    static constexpr int TAG_SHAKE = 4;      // on the craft
    static constexpr int TAG_PARTICLE_BATCH = 0;

    static PlayerLayer* create();
    bool init() override;
    ~PlayerLayer() override;

    // One frame of play time d (s): sparkle, movement, beam.
    void update(float d) override;
    // The move and action buttons.
    void onControllerTouch(TouchStatus status, ButtonKind kind);
    // "air" sets the craft's y; other keys do nothing.
    void updateTweenAction(float value, const std::string& key) override;
    // A frozen layer (pause, background) also holds the beam's looped sound, and lets it go on
    // where it was when thawed.
    void pauseSchedulerAndActions() override;
    void resumeSchedulerAndActions() override;

    // The end-of-level landing: every action gives way to a 2 s curve down to the landing spot,
    // and the beam disappears.
    void landing();
    // Starts the hover unless it runs.
    void airAction();

    // Flashes the craft after damage; a blink in progress is left alone.
    void damageAction();
    void stopDamageAction();
    // True while the blink (the craft's invincibility) runs.
    bool isDamaged() const;
    // Jolts the craft sideways; a shake in progress starts again.
    void shake();

    // The sparkle that follows the craft during super-coin time (retained until removed).
    void addSupercoinEmitter(engine::ParticleSystem* emitter);
    void removeSupercoinEmitter();
    engine::ParticleSystem* getSupercoinEmitter() const { return _supercoinEmitter; }

    // --- beam ----------------------------------------------------------------------------
    // The invisible twin that carries the beam's collision bands and bounding box.
    UfoBeamSprite* getUfoBeam() const { return _ufoBeamSprite; }
    // The bands, top first.
    const engine::Vector<BeamRect*>* getNodesForCollision() const;
    // The visible beam; its percentage is the extension (the energy is getEnergyGauge()).
    UfoBeam* getVisibleBeam() const { return _ufoBeam; }
    // The beam's energy (retained); without one the beam cannot run.
    void setEnergyGauge(LifeGauge* gauge) { _energyGauge = gauge; }
    LifeGauge* getEnergyGauge() const { return _energyGauge; }
    // Retracts the beam for good (game over).
    void beamLock();
    bool isBeamLocked() const { return _beamLocked; }
    bool isBeamOn() const { return _beamOn; }
    bool isRetracting() const { return _retracting; }
    // Seconds since the beam was switched on (0 while off).
    float getBeamTime() const { return _beamTime; }
    // One frame of retraction, scheduled every frame while retracting.
    void beamEnd(float dt);

    // What the beam has caught and is pulling in (retained while listed).
    void suckedEnemy(engine::Node* node);
    bool isSuckedEnemy(engine::Node* node) const;
    void releaseSuckedEnemy(engine::Node* node);

    // --- bombs ---------------------------------------------------------------------------
    // A new bomb at the craft, on the craft batch, not yet circling.
    Bomb* setBomb();
    // Throws every circling bomb; the throw sound plays once when any was thrown.
    void shotBomb();
    // Every bomb taken from the pool and not yet recycled, in order.
    const engine::Vector<Bomb*>& getBombs() const { return _bombs; }
    BombPool* getBombPool() const { return _bombPool; }
    // A burst from the pool, in a handle; it goes back to the pool when it has grown.
    engine::RefPtr<Burst> takeBurst();
    BurstPool* getBurstPool() const { return _burstPool; }
    // Bursts: a visible bomb item sets off a new bomb at its place (one chain link a frame).
    void Burst_Collision_Delegate_collideWithItem(ItemType type, Item* item,
                                                  Target* target) override;
    // Bursts: a visible enemy or bullet they touch takes the burst's hit (once: the dead are
    // left alone while they fade).
    void Burst_Collision_Delegate_collideWithEnemy(EnemySprite* enemy,
                                                   const engine::Rect& enemyRect,
                                                   engine::Node* burst,
                                                   const engine::Rect& burstRect) override;
    void Burst_Collision_Delegate_collideWithBullet(EnemyBullet* bullet,
                                                    const engine::Rect& bulletRect,
                                                    engine::Node* burst,
                                                    const engine::Rect& burstRect) override;
    // Bombs that burst or vanished go back to the pool (each frame, and all on exit).
    void recycleBombs(bool all);
    void onExit() override;

    // --- craft ---------------------------------------------------------------------------
    Player* getPlayer() const { return _player; }
    engine::SpriteBatchNode* getRenderer() const { return _renderer; }
    const engine::Point& getHomePosition() const { return _homePosition; }
    // Units per second.
    float getMaxSpeed() const { return _maxSpeed; }
    bool isMovingLeft() const { return _movingLeft; }
    bool isMovingRight() const { return _movingRight; }

  private:
    void placeBeam();
    void updateBeam(float d);
    void startRetracting();

    engine::SpriteBatchNode* _renderer = nullptr;  // craft batch (child)
    Player* _player = nullptr;                     // child of the craft batch
    engine::ParticleBatchNode* _particleBatch = nullptr;
    bool _movingLeft = false;
    bool _movingRight = false;
    engine::Point _homePosition;
    float _maxSpeed = 0;
    float _returnStep = 0;  // units per frame back to the home height while moving
    float _airHeight = 0;   // hover amplitude
    float _beamOffset = 0;  // beam top below the craft's position
    engine::RefPtr<engine::RepeatForever> _airAction;
    engine::RefPtr<engine::ActionTween> _airUp;
    engine::RefPtr<engine::EaseOut> _airUpEase;
    engine::RefPtr<engine::ActionTween> _airDown;
    engine::RefPtr<engine::Sequence> _airSequence;
    engine::RefPtr<engine::Blink> _blinkAction;
    engine::RefPtr<CCShake> _shakeAction;
    engine::RefPtr<engine::ParticleSystem> _supercoinEmitter;

    UfoBeam* _ufoBeam = nullptr;              // child
    UfoBeamSprite* _ufoBeamSprite = nullptr;  // child
    engine::SEL_SCHEDULE _beamEndSelector = nullptr;
    bool _beamOn = false;
    float _beamTime = 0;
    bool _retracting = false;
    bool _beamLocked = false;
    engine::RefPtr<engine::RepeatForever> _rainbow;  // bound to the beam, stepped by hand
    engine::RefPtr<LifeGauge> _energyGauge;
    engine::Vector<engine::Node*> _suckedEnemies;

    engine::RefPtr<BombPool> _bombPool;
    engine::RefPtr<BurstPool> _burstPool;
    engine::Vector<Bomb*> _bombs;
    engine::Vector<Bomb*> _recycled;  // working list of recycleBombs
};
