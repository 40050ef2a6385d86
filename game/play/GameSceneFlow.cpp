// The level flow of a game: its opening (the restart offer or the banner), the last stage's
// speed-up, level clear and game over, the ways out, muting, and the answers of the pause,
// clear and restart dialogs.
#include "game/play/GameScene.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Transition.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Ripple3D.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/PlayerStatus.h"
#include "game/audio/Sound.h"
#include "game/controls/ControllerLayer.h"
#include "game/effects/CommonEmitter.h"
#include "game/hud/GameHud.h"
#include "game/hud/ScoreLabel.h"
#include "game/hud/ScoreLayer.h"
#include "game/play/PlayEvents.h"
#include "game/play/PlayLog.h"
#include "game/player/Player.h"
#include "game/player/PlayerLayer.h"
#include "game/screens/ResultScene.h"
#include "game/screens/TitleScene.h"
#include "game/util/CustomActions.h"

namespace {

// The level banner.
constexpr float BANNER_DELAY = 0.125f;  // s after the scene is ready
constexpr const char* BANNER_PARTICLES = "Particles/InfoLevel.plist";
constexpr const char* BANNER_DIGITS = "up_txt_number.png";
constexpr float BANNER_SPARKLE_TIME = 0.25f;
constexpr engine::Point BANNER_SPARKLE_AT{-75, 0};
constexpr float BANNER_WORD_GAP = 5;
constexpr float BANNER_SCALE = 1.75f;
constexpr float BANNER_RIGHT_OF_CENTRE = 100;
// Added to the container's y, whatever the name suggests, to get the centre shared by the ripple
// and the sparkle.
constexpr float BANNER_RIPPLE_DROP = 25;
constexpr float BANNER_RIPPLE_TIME = 0.5f;
constexpr engine::GridSize BANNER_GRID{64, 48};
constexpr float BANNER_RIPPLE_RADIUS = 400;
constexpr int BANNER_RIPPLE_WAVES = 2;
constexpr float BANNER_RIPPLE_AMPLITUDE = 160;
// Used twice in a row: 0.5 s until the ripple's grid is dropped, then 0.5 s more, so the fade-out
// starts at 1.0 s and ends at 1.5 s.
constexpr float BANNER_HOLD = 0.5f;
constexpr float BANNER_FADE_OUT = 0.5f;
constexpr int BANNER_BACKING_Z = -1;  // behind the word and the number
// Must stay below twice BANNER_HOLD (1.0 s), or the fade-in and the fade-out would both be setting
// the opacity of the same node.
constexpr float BANNER_FADE_IN = 0.625f;
constexpr float SMALL_WINDOW = 480;
constexpr float SMALL_WINDOW_SCALE = 0.5f;

// The last stage speeds up.
constexpr float SPEED_UP_TIME = 3.0f;
// Also the mark by which speedUp() knows that the tween has finished.
constexpr float SPEED_UP_TO = 2.0f;

// Dialogs and the ways out.
constexpr float SCENE_FADE = 0.25f;        // s, to another screen or a new game
constexpr float NEXT_LEVEL_FADE = 1.0f;    // s, through white
constexpr float DIALOG_SLIDE = 0.25f;      // s, the pause dialog in and out
constexpr float DARKEN_TIME = 0.5f;        // s, behind the restart offer
constexpr float DARK_OPACITY = 127;        // of 255
constexpr float CLEAR_DELAY = 1.5f;        // s after the landing
constexpr float CLEAR_ENTRANCE = 1.0f;     // s of growing and turning
// Four full turns, 1440 degrees, within the one second of CLEAR_ENTRANCE.
constexpr float CLEAR_TURNS = 4 * 360.0f;  // degrees
constexpr float CLEAR_HOP_TIME = 1.0f;     // s
constexpr float CLEAR_HOP = 50;            // design units
constexpr int CLEAR_HOPS = 4;
constexpr float GAME_OVER_WAIT = 2.5f;  // s from the last life to the result screen

}  // namespace

// --- opening -------------------------------------------------------------------------------

void GameScene::openLevel() {
    prepareSpeedUp();
    // A first round after an earlier game got further offers to continue there.
    const bool offer = PlayerStatus::getInstance()->currentRound() == 1 && Records::level() > 1;
    // With round 1 and a stored level of 5 the offer is made. Once "continue" has set the round to
    // 5, the test fails and the level opens with its banner.
    if (!offer) {
        scheduleOnce(schedule_selector(GameScene::infoLevel), BANNER_DELAY);
        return;
    }
    // The game stands still while the question is open; the "new game" answer starts the frame
    // step and the pause button again.
    stopFrameStep();
    setPauseEnabled(false);
    _restartDialog = RestartLayer::create();
    // The handler ignores its layer argument and removeDialogs() skips null pointers, so the
    // answer can be given without a dialog.
    if (!_restartDialog) {
        // No dialog to ask with: play from level 1.
        onRestartLayerClickMenu(nullptr, RESTART_MENU_NEW_GAME);
        return;
    }
    _restartDialog->setDelegate(this);
    addChild(_restartDialog, Z_DIALOG);
    addDarkLayer(Z_DIALOG - 1);
    RestartLayer* dialog = _restartDialog;
    // The tween runs on the scene, which owns the dark layer, and takes its opacity from 0 to 127,
    // about half. The dialog's show() comes only after these 0.5 s.
    runAction(engine::Sequence::create(
        engine::ActionTween::create(DARKEN_TIME, TWEEN_KEY_DARK, 0, DARK_OPACITY),
        engine::CallFunc::create([dialog] { dialog->show(); })));
    PlayLog::shared().event(PlayEvent::DIALOG_RESTART);
}

void GameScene::onRestartLayerClickMenu(RestartLayer* layer, RestartMenuTag tag) {
    (void)layer;
    // Once a way out has been taken, a further press must not start another scene change or bring
    // the old level back to life.
    if (_leaving) return;
    removeDialogs();
    const int level = Records::level();
    if (tag == RESTART_MENU_NEW_GAME) {
        startFrameStep();
        setPauseEnabled(true);
        scheduleOnce(schedule_selector(GameScene::infoLevel), BANNER_DELAY);
    } else if (tag == RESTART_MENU_CONTINUE) {
        // The round is set before the new scene is made, so that the scene finds the level to
        // continue at already in place.
        PlayerStatus::getInstance()->setCurrentRound(level);
        leaveFor(GameScene::scene(), SCENE_FADE);
    }
}

void GameScene::onRestartLayerShow(RestartLayer* layer) {
    (void)layer;
}

void GameScene::onRestartLayerDismiss(RestartLayer* layer) {
    (void)layer;
}

// --- the pause dialog ----------------------------------------------------------------------

void GameScene::keyBackClicked() {
    pause(nullptr);
}

void GameScene::pause(engine::Ref* sender) {
    (void)sender;
    openPauseDialog();
}

// Returns true only when the dialog has started to slide in. Play is not frozen here but in
// onPauseMenuLayerShow().
bool GameScene::openPauseDialog() {
    if (!_pauseDialog || _pauseDialog->isShowing() || _leaving) return false;
    engine::Menu* pauseMenu = _hud ? _hud->getPauseMenu() : nullptr;
    // Disabled during the restart offer and from the landing or game over on.
    if (!_frameStepScheduled || (pauseMenu && !pauseMenu->isEnabled())) return false;
    // Switched off before the slide starts, so that a second press of the button is turned away by
    // the isEnabled() test above. onPauseMenuLayerDismiss() switches it on again.
    setPauseEnabled(false);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    _pauseDialog->show(
        engine::MoveTo::create(DIALOG_SLIDE, engine::Point(win.width * 0.5f, win.height * 0.5f)));
    return true;
}

void GameScene::onPauseMenuLayerShow(PauseMenuLayer* layer) {
    (void)layer;
    pauseAllChildren();
    _frozen = true;
    PlayLog::shared().event(PlayEvent::PAUSE);
}

void GameScene::onPauseMenuLayerDismiss(PauseMenuLayer* layer) {
    setKeypadEnabled(true);
    resumeAllChildren();
    setPauseEnabled(true);
    _frozen = false;
    // Bit (1 << kind) marks a button let go during the pause: a mask of 5 means kinds 0 and 2.
    // Their releases are delivered now, or the player layer would go on treating those buttons as
    // held.
    for (ButtonKind kind : {BUTTON_LEFT, BUTTON_RIGHT, BUTTON_ACTION}) {
        if (_releasedWhileFrozen & (1u << kind)) _playerLayer->onControllerTouch(TOUCH_ENDED, kind);
    }
    // Cleared after the replay, so that the next pause does not deliver the same releases again.
    _releasedWhileFrozen = 0;
    // Closed by the back key it vanished where it stood: the next pause slides in again.
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (layer) layer->setPosition(win.width * 0.5f, win.height * 1.5f);
    PlayLog::shared().event(PlayEvent::RESUME);
}

void GameScene::onPauseMenuLayerClickMenu(PauseMenuLayer* layer, PauserMenuTag tag) {
    // The pause dialog keeps its menu on after a press: a second press must count nothing.
    if (_leaving || !layer || !layer->isReady() || !layer->isShowing()) return;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // Read before the switch because the retry branch resets the player status before it saves the
    // score.
    const int score = _hud->getScoreLayer()->currentScore();
    switch (tag) {
        case PAUSER_MENU_RETRY:
            // leaveFor() sets _leaving, so the guard at the top rejects a second press and the
            // score is added to the coin total once.
            leaveFor(GameScene::scene(), SCENE_FADE);
            PlayerStatus::getInstance()->reset();
            saveScore(score);
            break;
        case PAUSER_MENU_TITLE:
            leaveFor(TitleScene::scene(), SCENE_FADE);
            saveScore(score);
            break;
        case PAUSER_MENU_CANCEL:
            // Slides out to one and a half window heights: in a window 320 high the dialog's y
            // goes from 160 to 480. _leaving stays false and no score is saved, since the same
            // game goes on.
            layer->dismiss(engine::MoveTo::create(
                DIALOG_SLIDE, engine::Point(win.width * 0.5f, win.height * 1.5f)));
            break;
        default:
            break;
    }
}

// --- level flow ----------------------------------------------------------------------------

void GameScene::infoLevel(float dt) {
    (void)dt;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    // One parent for the whole banner, so that scale, position, ripple and removal apply to all
    // its parts together. Positions set on the children are in its space, before the scale of
    // 1.75.
    engine::Node* container = engine::Node::create();
    addChild(container);

    auto* sparkle = engine::createVia<engine::ParticleSystem>([](engine::ParticleSystem* s) {
        CommonEmitter::getInstance()->initEmitter(s, BANNER_PARTICLES);
        return true;  // shown empty if the file is missing
    });
    sparkle->setDuration(BANNER_SPARKLE_TIME);
    sparkle->setAutoRemoveOnFinish(true);
    sparkle->setPosition(CCPScaleUtil::ccpWithScale(BANNER_SPARKLE_AT.x, BANNER_SPARKLE_AT.y));
    if (win.width <= SMALL_WINDOW) sparkle->setScale(SMALL_WINDOW_SCALE);
    container->addChild(sparkle);

    ScoreLabel* number = ScoreLabel::create(BANNER_DIGITS);
    number->updateWithFormat(PlayerStatus::getInstance()->currentRound(), "%d");
    number->setScale(1.0f);
    number->setPosition(0, 0);
    // Anchored at its right edge on the container's origin, so a longer number grows to the left
    // and the word moves along with it.
    number->setAnchorPoint({1, 0});
    number->setOpacity(0);
    container->addChild(number);
    // Taken after text, scale, position and anchor are set, since each of them changes the box.
    engine::Rect numberBox = number->boundingBox();

    engine::Sprite* word = engine::Sprite::createWithTexture(_hud->getRenderer()->getTexture(),
                                                             GameHud::LEVEL_WORD_RECT);
    word->setAnchorPoint({1, 0});
    // The word ends one gap left of the number. If the number spans -40 to 0 and the scaled gap is
    // 5, the word's right edge is at -45.
    word->setPosition(numberBox.origin.x - CCPScaleUtil::xWithScale(BANNER_WORD_GAP),
                      numberBox.origin.y);
    word->setOpacity(0);
    container->addChild(word);
    engine::Rect wordBox = word->boundingBox();
    // Behind the banner, so it reads over coins; it fades with the words.
    engine::Scale9Sprite* backing =
        GameHud::createBacking(_hud->getRenderer()->getTexture(), numberBox.unionWithRect(wordBox));
    if (backing) {
        backing->setOpacity(0);
        container->addChild(backing, BANNER_BACKING_Z);
        backing->runAction(engine::FadeIn::create(BANNER_FADE_IN));
        // Runs beside the fade-in: a wait of 2 * 0.5 s, then 0.5 s of fading, the same times as
        // the word and the number. Change the sequence below and this must follow.
        backing->runAction(engine::Sequence::create(engine::DelayTime::create(2 * BANNER_HOLD),
                                                    engine::FadeOut::create(BANNER_FADE_OUT)));
    }

    container->setContentSize({wordBox.origin.x + wordBox.size.width - numberBox.origin.x,
                               std::max(wordBox.size.height, numberBox.size.height)});
    container->setScale(BANNER_SCALE);
    container->setPosition(win.width * 0.5f + CCPScaleUtil::xWithScale(BANNER_RIGHT_OF_CENTRE),
                           win.height * 0.5f);

    // Takes back the shift to the right, so the ripple starts at the middle of the window's width
    // although the container stands beside it.
    engine::Point centre(
        container->getPositionX() - CCPScaleUtil::xWithScale(BANNER_RIGHT_OF_CENTRE),
        container->getPositionY() + CCPScaleUtil::yWithScale(BANNER_RIPPLE_DROP));
    // The centre is in the scene's coordinates and the sparkle is a child of the container. The
    // conversion depends on the container's scale and position, so it has to come after both are
    // set.
    sparkle->setPosition(container->convertToNodeSpace(centre));

    // Lasts 0.5 s, as long as the first hold in the sequence below, which then resets the grid the
    // ripple worked on.
    container->runAction(engine::Ripple3D::create(BANNER_RIPPLE_TIME, BANNER_GRID, centre,
                                                  CCPScaleUtil::xWithScale(BANNER_RIPPLE_RADIUS),
                                                  BANNER_RIPPLE_WAVES, BANNER_RIPPLE_AMPLITUDE));
    // The sequence runs on the container, but the opacity to fade is that of the number and the
    // word, so each fade is directed at its own node.
    auto* fadeOut = engine::Spawn::create(
        engine::TargetedAction::create(number, engine::FadeOut::create(BANNER_FADE_OUT)),
        engine::TargetedAction::create(word, engine::FadeOut::create(BANNER_FADE_OUT)));
    auto* sequence = engine::Sequence::create(
        engine::DelayTime::create(BANNER_HOLD),
        engine::CallFuncN::create([this](engine::Node* n) { resetGrid(n); }),
        engine::DelayTime::create(BANNER_HOLD), fadeOut);
    container->runAction(CCRemoveSelfAtLast::create(sequence, true));

    number->runAction(engine::FadeIn::create(BANNER_FADE_IN));
    word->runAction(engine::FadeIn::create(BANNER_FADE_IN));
    Sound::getInstance()->effect(EFFECT_ENTER);
    PlayLog::shared().event(PlayEvent::BANNER);
}

void GameScene::prepareSpeedUp() {
    // Built once and kept by the scene's own reference. openLevel() makes it ahead of time;
    // speedUp() calls again in case that failed.
    if (_speedUp) return;
    // Raises the speed factor from 1 to 2 over 3 s, so it stands at 1.5 after 1.5 s.
    _speedUp = engine::RefPtr<engine::ActionTween>(
        engine::ActionTween::create(SPEED_UP_TIME, TWEEN_KEY_SPEED, 1.0f, SPEED_UP_TO));
    if (_speedUp) _speedUp->setTag(TAG_SPEED_UP);
}

void GameScene::speedUp() {
    // Repeated calls are harmless: while the tween runs its tag is found here, and afterwards the
    // factor test below returns. Without that second test the speed would drop back to 1 and climb
    // again.
    if (getActionByTag(TAG_SPEED_UP)) return;
    if (_speedFactor >= SPEED_UP_TO) return;  // the tween has run its course
    prepareSpeedUp();
    if (_speedUp) runAction(_speedUp.get());
}

void GameScene::gameClear() {
    setPauseEnabled(false);
    supercoinTimeOff();
    PlayerStatus* status = PlayerStatus::getInstance();
    status->counUpRound();
    Records::saveBest(_hud->getScoreLayer()->currentScore());
    // Must follow counUpRound(): what is stored is the raised round, the level a later restart
    // offer continues at, not the one just cleared.
    Records::saveLevel(status->currentRound());
    PlayLog::shared().event(PlayEvent::CLEAR);

    _clearDialog = ClearLayer::create();
    if (!_clearDialog) {
        tranToResultScene();
        return;
    }
    _clearDialog->setDelegate(this);
    // Hidden and shrunk to nothing until the delay after the landing is over; the sequence below
    // places it, shows it and lets it grow.
    _clearDialog->setVisible(false);
    _clearDialog->setScale(0);
    addChild(_clearDialog, Z_DIALOG);
    addDarkLayer(Z_DIALOG - 1);
    ClearLayer* dialog = _clearDialog;
    // Growing, turning and darkening run together for 1 s. The darkening is directed at the scene
    // because the tween key belongs to it, not to the dialog.
    auto* entrance = engine::Spawn::create(
        engine::ScaleTo::create(CLEAR_ENTRANCE, 1.0f),
        // By, not to: the shortest way to 1440 degrees would not turn at all.
        engine::RotateBy::create(CLEAR_ENTRANCE, CLEAR_TURNS - dialog->getRotation()),
        engine::TargetedAction::create(
            this, engine::ActionTween::create(CLEAR_ENTRANCE, TWEEN_KEY_DARK, 0, DARK_OPACITY)));
    // The dialog's show() comes 2.5 s after the clear: 1.5 s of delay and 1 s of entrance. The
    // music is stopped just before it, so that the cheer started in onClearLayerShow() is not cut
    // off.
    dialog->runAction(engine::Sequence::create(
        engine::DelayTime::create(CLEAR_DELAY),
        engine::Place::create(engine::Point(dialog->getPositionX(), 0)), engine::Show::create(),
        entrance, engine::CallFunc::create([this] { stopMusic(); }),
        engine::CallFunc::create([dialog] { dialog->show(); })));
}

void GameScene::onClearLayerShow(ClearLayer* layer) {
    if (layer) {
        layer->runAction(engine::JumpBy::create(CLEAR_HOP_TIME,
                                                engine::Point(layer->getPositionX(), 0),
                                                CCPScaleUtil::yWithScale(CLEAR_HOP), CLEAR_HOPS));
    }
    Sound::getInstance()->effect(EFFECT_CHEER);
    PlayLog::shared().event(PlayEvent::DIALOG_CLEAR);
}

void GameScene::onClearLayerDismiss(ClearLayer* layer) {
    (void)layer;
}

void GameScene::onClearLayerClickMenu(ClearLayer* layer, ClearMenuTag tag) {
    (void)layer;
    if (_leaving) return;
    if (tag == CLEAR_MENU_YES) {
        removeDialogs();
        // The next level keeps the run's score, life and raised round.
        const engine::Color3B white = engine::Color3B::white();
        // No coins go to the total here, because the run's score carries on; the "no" answer adds
        // them in tranToResultScene().
        leaveFor(GameScene::scene(), NEXT_LEVEL_FADE, &white);
    } else if (tag == CLEAR_MENU_NO) {
        tranToResultScene();
    }
}

void GameScene::gameOver() {
    PlayerStatus* status = PlayerStatus::getInstance();
    // Ends a run once: a second call would play the explosion and the sound again.
    if (status->gameOver) return;
    supercoinTimeOff();
    // With the frame step stopped, bombAndShake() plays a burst's sound at once instead of leaving
    // it pending.
    stopFrameStep();
    _hud->getController()->setIsTouchable(false);
    // Nothing to pause any more: the result screen follows.
    setPauseEnabled(false);
    // From here on damageToPlayer() returns at its first test, so nothing can take another life
    // while the result screen is awaited.
    status->gameOver = true;

    Player* craft = _playerLayer->getPlayer();
    if (engine::ParticleSystem* dead = CommonEmitter::getInstance()->createDeadEmitter()) {
        // The explosion is a child of the scene, not of the craft's parent, so the craft's place
        // is converted to world coordinates. It must be read here, while the craft is still where
        // it was lost.
        dead->setPosition(craft->getParent()->convertToWorldSpace(craft->getPosition()));
        dead->setPositionType(engine::ParticlePositionType::POSITION_GROUPED);
        if (engine::Director::getInstance()->getWinSize().width <= SMALL_WINDOW)
            dead->setScale(SMALL_WINDOW_SCALE);
        addChild(dead);
    }
    craft->stopAllActions();
    craft->setVisible(false);
    _playerLayer->beamLock();
    _playerLayer->shotBomb();
    _followLogic->removeAllFollowers();
    Sound::getInstance()->effect(EFFECT_GAMEOVER);
    scheduleOnce(schedule_selector(GameScene::tranToResultScene), GAME_OVER_WAIT);
    PlayLog::shared().event(PlayEvent::GAME_OVER);
}

void GameScene::tranToResultScene(float dt) {
    (void)dt;
    // Reached from the game-over timer, from the "no" answer and when no clear dialog could be
    // made. The guard keeps the score from being saved a second time after another way out was
    // taken.
    if (_leaving) return;
    Sound::getInstance()->stopAllSounds();
    const int score = _hud->getScoreLayer()->currentScore();
    saveScore(score);
    leaveFor(ResultScene::scene(score), SCENE_FADE);
}

void GameScene::saveScore(int n) {
    if (n == 0) return;
    // Adds to a running total, so calling it twice for the same score would count those coins
    // twice.
    CoinTotal::add(n);
}

void GameScene::setPauseEnabled(bool enabled) {
    // The back key and the pause button are switched together, so that neither opens the dialog
    // while the other is off. The button is skipped when there is no HUD or no menu.
    setKeypadEnabled(enabled);
    if (engine::Menu* pauseMenu = _hud ? _hud->getPauseMenu() : nullptr)
        pauseMenu->setEnabled(enabled);
}

void GameScene::addDarkLayer(int z) {
    // Replaces an earlier layer, so at most one is held. The new one starts fully transparent; the
    // TWEEN_KEY_DARK tween of the caller darkens it.
    if (_darkLayer) _darkLayer->removeFromParentAndCleanup(true);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    _darkLayer = engine::LayerColor::create({0, 0, 0, 0}, win.width, win.height);
    addChild(_darkLayer, z);
}

void GameScene::removeDialogs() {
    // Called from a dialog's own button: it must outlive the call, so it goes at frame end.
    for (engine::Node* node :
         {static_cast<engine::Node*>(_clearDialog), static_cast<engine::Node*>(_restartDialog),
          static_cast<engine::Node*>(_darkLayer)}) {
        if (!node) continue;
        // The extra reference has to be taken before the node leaves its parent, whose reference
        // may be the last. autorelease() gives it back when the pool is drained.
        node->retain();
        node->autorelease();
        node->removeFromParentAndCleanup(true);
    }
    // Cleared so that a second call finds nothing to remove and no pointer is left to a node that
    // is about to go.
    _clearDialog = nullptr;
    _restartDialog = nullptr;
    _darkLayer = nullptr;
}

void GameScene::leaveFor(engine::Scene* next, float seconds, const engine::Color3B* colour) {
    // Set before the scene is replaced: the old scene lives on during the fade, and its dialog
    // handlers test this flag to ignore further presses.
    _leaving = true;
    if (!next) return;
    engine::Scene* fade = colour ? engine::TransitionFade::create(seconds, next, *colour)
                                 : engine::TransitionFade::create(seconds, next);
    engine::Director::getInstance()->replaceScene(fade);
}

void GameScene::muteWithTime(float seconds) {
    _muted = true;
    // Scheduling a pending selector again would keep its old time, so it is removed first. Two
    // hearts 0.3 s apart mute until 0.8 s after the first, not 0.5 s. The latest call decides,
    // even if it ends the silence earlier.
    unschedule(schedule_selector(GameScene::unmute));
    scheduleOnce(schedule_selector(GameScene::unmute), seconds);
}

void GameScene::unmute(float dt) {
    (void)dt;
    _muted = false;
}

void GameScene::stopMusic() {
    // Stops effects as well as music, so a sound meant to be heard has to start after this call.
    Sound::getInstance()->stopAllSounds();
}
