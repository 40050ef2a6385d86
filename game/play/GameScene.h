#pragma once

#include <string>

#include "engine/actions/ActionTween.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/core/Scheduler.h"
#include "game/controls/ControllerTypes.h"
#include "game/dialogs/PausableLayer.h"
#include "game/hud/GameHud.h"
#include "game/play/Coin.h"
#include "game/player/FollowLogic.h"
#include "game/stage/MapCollision.h"

namespace engine {
class LayerColor;
class ParticleSystem;
class Scene;
}  // namespace engine

class BackgroundLayer;
class BeamLifeGauge;
class CCShake;
class ControllerLayer;
class LifePointLayer;
class MapStageLayer;
class PlayerLayer;
class ScoreLayer;

// The running game: owns every play layer, decides the play-time step, steps the layers in a
// fixed order, runs the collision passes, keeps the craft in the play area and drains or refills
// the beam's energy. It is the delegate of the controller, the map's collision test and the
// follow logic. The enemy layer, the bombs and the dialogs join it as they are built.
//
// One class, one file per concern:
//   GameScene.cpp            creation, assembly and the frame step
//   GameSceneFlow.cpp        level flow (banner, speed-up, clear, game over) and dialog answers
//   GameSceneCollisions.cpp  what contacts mean: coins, items, damage and scoring
//   GameSceneSnapshot.cpp    the play state the state log and the tools read
// The HUD (score, beam gauge, pause button, controller, hearts) is built by GameHud.
class GameScene final : public PausableLayer,
                        public ControllerTouchDelegate,
                        public MapCollisionDelegate,
                        public FollowLogicDelegate,
                        public engine::ActionTweenDelegate {
  public:
    using Coin = GameSceneCoin;
    using CoinPool = GameSceneCoinPool;

    // The batch node on "controlls.png" shared by the HUD, the controller, the pause button
    // and the coins.
    using AnyRenderer = GameHud::AnyRenderer;

    // The game scene most recently made: set at creation, cleared when that scene is
    // destroyed.
    static GameScene* _instance;
    static const std::string TWEEN_KEY_DARK;   // "dark"
    static const std::string TWEEN_KEY_SPEED;  // "speed"
    static constexpr int TAG_SHAKE = 777;
    static constexpr int TAG_SPEED_UP = 9898;

    // A new engine scene holding a new game scene.
    static engine::Scene* scene();
    static GameScene* create();
    bool init() override;
    ~GameScene() override;

    // Assembles the play field once the way in has finished.
    void onEnterTransitionDidFinish() override;
    // The frame step.
    void update(float dt) override;
    void keyBackClicked() override;
    // The pause button (and the back key): freezes play, or thaws it when frozen.
    void pause(engine::Ref* sender);

    void updateTweenAction(float value, const std::string& key) override;
    // Removes a node's grid effect (the level banner's ripple).
    void resetGrid(engine::Node* node);

    // Controller.
    void onControllerTouch(TouchStatus status, ButtonKind kind) override;

    // --- GameSceneCollisions.cpp ---
    // Map collision.
    void collideWithCoin(engine::Node* tile, Target* target) override;
    void collideWithItem(ItemType type, Item* item, Target* target) override;
    // Follow logic.
    void followLogic_onCollideWithPlayer(FollowLogic* logic, Player* player,
                                         Follower* follower) override;
    void followLogic_onCollideWithBeam(FollowLogic* logic, UfoBeamSprite* beam,
                                       Follower* follower) override;

    // Damage and scoring.
    bool isIntersectsWithEnemy(engine::Node* node, const engine::Rect& enemyRect,
                               const engine::Rect& craftRect) const;
    void damageToPlayer();
    void gotCoin(Coin* coin);
    void increaseScore();
    void scoreUp(engine::Ref* object);
    void coinMoveFinishedOnSuperCoinTime(engine::Ref* coin);
    void supercoinTimeOn(engine::ParticleSystem* emitter);
    void supercoinTimeOff(float dt = 0);

    // --- GameSceneFlow.cpp ---
    // Level flow.
    void infoLevel(float dt = 0);
    void speedUp();
    void gameClear();
    void gameOver();
    void saveScore(int n);
    void muteWithTime(float seconds);
    void unmute(float dt = 0);
    void stopMusic();

    // What the state log and the autoplayer read.
    BackgroundLayer* getBackground() const { return _background; }
    MapStageLayer* getMap() const { return _map; }
    PlayerLayer* getPlayerLayer() const { return _playerLayer; }
    GameHud* getHud() const { return _hud; }
    ControllerLayer* getController() const { return _hud->getController(); }
    BeamLifeGauge* getBeamGauge() const { return _hud->getBeamGauge(); }
    FollowLogic* getFollowLogic() const { return _followLogic; }
    ScoreLayer* getScoreLayer() const { return _hud->getScoreLayer(); }
    LifePointLayer* getLifeLayer() const { return _hud->getLifeLayer(); }
    CoinPool* getCoinPool() const { return _coinPool; }
    bool isMuted() const { return _muted; }
    bool isSupercoinTime() const { return _supercoinTime; }
    float getSpeedFactor() const { return _speedFactor; }
    bool isFrameStepRunning() const { return _frameStepScheduled; }
    // Whether the pause button (or the back key) has frozen play.
    bool isFrozen() const { return _frozen; }
    // Seconds of play time stepped so far (the sum of the play-time steps).
    double getPlayTime() const { return _playTime; }
    const engine::Point& getPlayerPosition() const { return _playerPosition; }

  private:
    void assemble();
    // Starts the level once assembled (GameSceneFlow.cpp).
    void openLevel();
    void startFrameStep();
    void stopFrameStep();
    void keepCraftInPlayArea(const engine::Rect& box);
    Coin* takeCoinAt(engine::Node* tile, float scale);

    BackgroundLayer* _background = nullptr;
    MapStageLayer* _map = nullptr;
    PlayerLayer* _playerLayer = nullptr;
    GameHud* _hud = nullptr;
    FollowLogic* _followLogic = nullptr;
    engine::LayerColor* _darkLayer = nullptr;
    engine::RefPtr<CoinPool> _coinPool;
    engine::RefPtr<CCShake> _shake;
    engine::Point _playerPosition;
    double _playTime = 0;
    float _speedFactor = 1.0f;
    int _lastStageType = 0;
    bool _bombSoundPending = false;
    bool _supercoinTime = false;
    bool _muted = false;
    bool _frameStepScheduled = false;
    bool _assembled = false;
    bool _frozen = false;  // paused by the pause button or the back key
};
