#pragma once

#include <string>

#include "engine/actions/ActionTween.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/core/Scheduler.h"
#include "game/controls/ControllerTypes.h"
#include "game/dialogs/ClearLayer.h"
#include "game/dialogs/PausableLayer.h"
#include "game/dialogs/PauseMenuLayer.h"
#include "game/dialogs/RestartLayer.h"
#include "game/enemies/CollisionEnemyDelegate.h"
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
class EnemyLayer;
class LifePointLayer;
class MapStageLayer;
class PlayerLayer;
class ScoreLayer;

// The running game: owns every play layer, decides the play-time step, steps the layers in a
// fixed order, runs the collision passes, keeps the craft in the play area and drains or refills
// the beam's energy. It is the delegate of the controller, the map's and the enemies'
// collision tests, the follow logic and the pause, clear and restart dialogs.
//
// One class, one file per concern:
//   GameScene.cpp            creation, assembly and the frame step
//   GameSceneFlow.cpp        level flow (banner, speed-up, clear, game over) and dialog answers
//   GameSceneCollisions.cpp  what contacts mean: coins, items, damage and scoring
//   GameSceneSnapshot.cpp    the play state the state log and the tools read
// The HUD (score, beam gauge, pause button, controller, hearts) is built by GameHud.
class GameScene final : public PausableLayer,
                        public PauseMenuLayerDelegate,
                        public ControllerTouchDelegate,
                        public MapCollisionDelegate,
                        public CollisionEnemyDelegate,
                        public FollowLogicDelegate,
                        public ClearLayerDelegate,
                        public engine::ActionTweenDelegate,
                        public RestartLayerDelegate {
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
    // The screen shake of bursts: its time (s) and first strength (design units, x and y).
    static constexpr float SHAKE_DURATION = 0.25f;
    static constexpr float SHAKE_STRENGTH = 2.5f;
    static constexpr int TAG_SPEED_UP = 9898;
    // Dialogs above everything; the dark layer just below the one on show.
    static constexpr int Z_PAUSE_DIALOG = 9999999;
    static constexpr int Z_DIALOG = 99999999;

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
    // The pause button and the back key: openPauseDialog().
    void pause(engine::Ref* sender);
    // The one way into the pause dialog (the pause button, the back key, the window losing
    // focus): slides it in and freezes play. Nothing while it shows, before play has started
    // (the restart offer), from the landing on and after game over. True when it opened.
    bool openPauseDialog();

    void updateTweenAction(float value, const std::string& key) override;
    // Removes a node's grid effect (the level banner's ripple).
    void resetGrid(engine::Node* node);

    // Controller.
    void onControllerTouch(TouchStatus status, ButtonKind kind) override;

    // --- GameSceneCollisions.cpp ---
    // Map collision.
    void collideWithCoin(engine::Node* tile, Target* target) override;
    void collideWithItem(ItemType type, Item* item, Target* target) override;
    // Enemy collision: the beam catches, the craft is hurt.
    void collideWithEnemy(EnemySprite* enemy, const engine::Rect& enemyRect, engine::Node* weapon,
                          const engine::Rect& weaponRect) override;
    void collideWithBullet(EnemyBullet* bullet, const engine::Rect& bulletRect,
                           engine::Node* weapon, const engine::Rect& weaponRect) override;
    // Follow logic.
    void followLogic_onCollideWithPlayer(FollowLogic* logic, Player* player,
                                         Follower* follower) override;
    void followLogic_onCollideWithBeam(FollowLogic* logic, UfoBeamSprite* beam,
                                       Follower* follower) override;

    // Damage and scoring.
    bool isIntersectsWithEnemy(engine::Node* node, const engine::Rect& enemyRect,
                               const engine::Rect& craftRect) const;
    void damageToPlayer();
    // A burst entered the scene: shake the screen, harder while it still shakes from the last
    // one, and play the bomb sound once this frame.
    void bombAndShake();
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
    void prepareSpeedUp();
    void gameClear();
    void gameOver();
    // To the result screen with this run's score (once; the coins go to the total first).
    void tranToResultScene(float dt = 0);
    // Adds n coins to the saved total (capped); nothing for 0.
    void saveScore(int n);
    void muteWithTime(float seconds);
    void unmute(float dt = 0);
    void stopMusic();

    // Dialog answers.
    void onPauseMenuLayerClickMenu(PauseMenuLayer* layer, PauserMenuTag tag) override;
    void onPauseMenuLayerShow(PauseMenuLayer* layer) override;
    void onPauseMenuLayerDismiss(PauseMenuLayer* layer) override;
    void onClearLayerClickMenu(ClearLayer* layer, ClearMenuTag tag) override;
    void onClearLayerShow(ClearLayer* layer) override;
    void onClearLayerDismiss(ClearLayer* layer) override;
    void onRestartLayerClickMenu(RestartLayer* layer, RestartMenuTag tag) override;
    void onRestartLayerShow(RestartLayer* layer) override;
    void onRestartLayerDismiss(RestartLayer* layer) override;

    // What the state log and the autoplayer read.
    BackgroundLayer* getBackground() const { return _background; }
    MapStageLayer* getMap() const { return _map; }
    PlayerLayer* getPlayerLayer() const { return _playerLayer; }
    EnemyLayer* getEnemyLayer() const { return _enemyLayer; }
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
    // Whether the pause dialog has frozen play.
    bool isFrozen() const { return _frozen; }
    PauseMenuLayer* getPauseDialog() const { return _pauseDialog; }
    // The clear or restart dialog on show (null when none).
    ClearLayer* getClearDialog() const { return _clearDialog; }
    RestartLayer* getRestartDialog() const { return _restartDialog; }
    engine::LayerColor* getDarkLayer() const { return _darkLayer; }
    // Set once the scene is on its way out (to another level, a new game, the title or the
    // result screen): later answers are ignored, so no run's coins are counted twice.
    bool isLeaving() const { return _leaving; }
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
    // Logs the stage the descent has moved on to, once.
    void noteStageChange();
    // EFFECT_BOMB, at most once a frame.
    void playBombSound();
    Coin* takeCoinAt(engine::Node* tile, float scale);
    // The pool of coins off their tiles, with their super-coin flights, and room for as many
    // as the map can have off at once in the HUD's batch and the shared action manager
    // (GameSceneCollisions.cpp); after the map has loaded its chunks.
    void makeCoinPool();
    // The enemies' death puffs, the renderer's room for the busiest frame and the scheduler's
    // for everything that can step at once (bursts: the most bomb bursts at once), once the
    // enemy layer is built.
    void warmEffects(size_t bursts);
    // The common answer to an enemy or a bullet met by weapon (GameSceneCollisions.cpp).
    void collideWithFollower(Follower* follower, const engine::Rect& rect, engine::Node* weapon,
                             const engine::Rect& weaponRect);
    // Logs the kind that cost a life point: "hit:" or, caught by the beam, "pulled:".
    void logHitBy(Follower* follower, bool pulled);
    // Enemies and bullets the beam caught that their factory has since thrown away (they died
    // or left while caught) leave the beam's lists (GameSceneCollisions.cpp).
    void dropGoneFromBeam();
    // The dark layer under a dialog at z (GameSceneFlow.cpp); removeDialogs() takes both away.
    void addDarkLayer(int z);
    void removeDialogs();
    // Replaces this scene by next through a fade of seconds (colour: black when null).
    void leaveFor(engine::Scene* next, float seconds, const engine::Color3B* colour = nullptr);
    // Enables or disables the back key and the pause button together.
    void setPauseEnabled(bool enabled);

    BackgroundLayer* _background = nullptr;
    MapStageLayer* _map = nullptr;
    PlayerLayer* _playerLayer = nullptr;
    EnemyLayer* _enemyLayer = nullptr;
    GameHud* _hud = nullptr;
    FollowLogic* _followLogic = nullptr;
    engine::LayerColor* _darkLayer = nullptr;
    PauseMenuLayer* _pauseDialog = nullptr;  // children
    ClearLayer* _clearDialog = nullptr;
    RestartLayer* _restartDialog = nullptr;
    engine::RefPtr<CoinPool> _coinPool;
    engine::RefPtr<CCShake> _shake;
    engine::Point _playerPosition;
    double _playTime = 0;
    float _speedFactor = 1.0f;
    // The last stage's speed-up, made when the level opens so the stage change makes nothing.
    engine::RefPtr<engine::ActionTween> _speedUp;
    int _lastStageType = 0;
    bool _bombSoundPending = false;
    uint64_t _bombSoundFrame = UINT64_MAX;  // the frame the bomb sound last played
    bool _supercoinTime = false;
    bool _muted = false;
    bool _frameStepScheduled = false;
    bool _assembled = false;
    bool _frozen = false;               // paused by the pause dialog
    unsigned _releasedWhileFrozen = 0;  // bits by ButtonKind, handed on at the thaw
    bool _leaving = false;
};
