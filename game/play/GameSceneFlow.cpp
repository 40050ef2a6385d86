// The level flow of a game: its opening, the level banner, the last stage's speed-up, level
// clear and game over, muting, and the answers to the pause button and the back key.
#include "game/play/GameScene.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Ripple3D.h"
#include "engine/nodes/Sprite.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/PlayerStatus.h"
#include "game/audio/Sound.h"
#include "game/controls/ControllerLayer.h"
#include "game/effects/CommonEmitter.h"
#include "game/hud/ScoreLabel.h"
#include "game/hud/ScoreLayer.h"
#include "game/play/PlayEvents.h"
#include "game/play/PlayLog.h"
#include "game/player/Player.h"
#include "game/player/PlayerLayer.h"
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
constexpr float BANNER_RIPPLE_DROP = 25;
constexpr float BANNER_RIPPLE_TIME = 0.5f;
constexpr engine::GridSize BANNER_GRID{64, 48};
constexpr float BANNER_RIPPLE_RADIUS = 400;
constexpr int BANNER_RIPPLE_WAVES = 2;
constexpr float BANNER_RIPPLE_AMPLITUDE = 160;
constexpr float BANNER_HOLD = 0.5f;
constexpr float BANNER_FADE_OUT = 0.5f;
constexpr float BANNER_FADE_IN = 0.625f;
constexpr float SMALL_WINDOW = 480;
constexpr float SMALL_WINDOW_SCALE = 0.5f;

// The last stage speeds up.
constexpr float SPEED_UP_TIME = 3.0f;
constexpr float SPEED_UP_TO = 2.0f;

}  // namespace

// --- opening -------------------------------------------------------------------------------

void GameScene::openLevel() {
    // A first round with a saved level above 1 offers the restart dialog here, once the
    // dialogs exist; until then every run starts with its banner.
    scheduleOnce(schedule_selector(GameScene::infoLevel), BANNER_DELAY);
}

// --- the pause button and the back key -----------------------------------------------------

void GameScene::keyBackClicked() {
    // The back key pauses like the pause button.
    pause(nullptr);
}

void GameScene::pause(engine::Ref* sender) {
    (void)sender;
    // Until the pause dialog exists, the button and the back key freeze play and thaw it again
    // (the dialog will freeze the scene on show and thaw it on dismiss in the same way).
    if (_frozen) {
        resumeAllChildren();
    } else {
        pauseAllChildren();
    }
    _frozen = !_frozen;
    PlayLog::shared().event(_frozen ? PlayEvent::PAUSE : PlayEvent::RESUME);
}

// --- level flow ----------------------------------------------------------------------------

void GameScene::infoLevel(float dt) {
    (void)dt;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Node* container = engine::Node::create();
    addChild(container);

    auto* sparkle = new engine::ParticleSystem();
    sparkle->autorelease();
    CommonEmitter::getInstance()->initEmitter(sparkle, BANNER_PARTICLES);
    sparkle->setDuration(BANNER_SPARKLE_TIME);
    sparkle->setAutoRemoveOnFinish(true);
    sparkle->setPosition(CCPScaleUtil::ccpWithScale(BANNER_SPARKLE_AT.x, BANNER_SPARKLE_AT.y));
    if (win.width <= SMALL_WINDOW) sparkle->setScale(SMALL_WINDOW_SCALE);
    container->addChild(sparkle);

    ScoreLabel* number = ScoreLabel::create(BANNER_DIGITS);
    number->updateWithFormat(PlayerStatus::getInstance()->currentRound(), "%d");
    number->setScale(1.0f);
    number->setPosition(0, 0);
    number->setAnchorPoint({1, 0});
    number->setOpacity(0);
    container->addChild(number);
    engine::Rect numberBox = number->boundingBox();

    engine::Sprite* word = engine::Sprite::createWithTexture(_hud->getRenderer()->getTexture(),
                                                             GameHud::LEVEL_WORD_RECT);
    word->setAnchorPoint({1, 0});
    word->setPosition(numberBox.origin.x - CCPScaleUtil::xWithScale(BANNER_WORD_GAP),
                      numberBox.origin.y);
    word->setOpacity(0);
    container->addChild(word);
    engine::Rect wordBox = word->boundingBox();

    container->setContentSize({wordBox.origin.x + wordBox.size.width - numberBox.origin.x,
                               std::max(wordBox.size.height, numberBox.size.height)});
    container->setScale(BANNER_SCALE);
    container->setPosition(win.width * 0.5f + CCPScaleUtil::xWithScale(BANNER_RIGHT_OF_CENTRE),
                           win.height * 0.5f);

    engine::Point centre(
        container->getPositionX() - CCPScaleUtil::xWithScale(BANNER_RIGHT_OF_CENTRE),
        container->getPositionY() + CCPScaleUtil::yWithScale(BANNER_RIPPLE_DROP));
    sparkle->setPosition(container->convertToNodeSpace(centre));

    container->runAction(engine::Ripple3D::create(BANNER_RIPPLE_TIME, BANNER_GRID, centre,
                                                  CCPScaleUtil::xWithScale(BANNER_RIPPLE_RADIUS),
                                                  BANNER_RIPPLE_WAVES, BANNER_RIPPLE_AMPLITUDE));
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

void GameScene::speedUp() {
    if (getActionByTag(TAG_SPEED_UP)) return;
    if (_speedFactor >= SPEED_UP_TO) return;  // the tween has run its course
    auto* tween = engine::ActionTween::create(SPEED_UP_TIME, TWEEN_KEY_SPEED, 1.0f, SPEED_UP_TO);
    tween->setTag(TAG_SPEED_UP);
    runAction(tween);
}

void GameScene::gameClear() {
    setKeypadEnabled(false);
    if (engine::Menu* pauseMenu = _hud->getPauseMenu()) pauseMenu->setEnabled(false);
    supercoinTimeOff();
    PlayerStatus* status = PlayerStatus::getInstance();
    status->counUpRound();
    Records::saveBest(_hud->getScoreLayer()->currentScore());
    Records::saveLevel(status->currentRound());
    // The clear dialog (next level or the result screen) follows once the dialogs exist.
    PlayLog::shared().event(PlayEvent::CLEAR);
}

void GameScene::gameOver() {
    PlayerStatus* status = PlayerStatus::getInstance();
    if (status->gameOver) return;
    supercoinTimeOff();
    stopFrameStep();
    _hud->getController()->setIsTouchable(false);
    status->gameOver = true;

    Player* craft = _playerLayer->getPlayer();
    if (engine::ParticleSystem* dead = CommonEmitter::getInstance()->createDeadEmitter()) {
        dead->setPosition(craft->getParent()->convertToWorldSpace(craft->getPosition()));
        dead->setPositionType(engine::ParticlePositionType::POSITION_GROUPED);
        if (engine::Director::getInstance()->getWinSize().width <= SMALL_WINDOW)
            dead->setScale(SMALL_WINDOW_SCALE);
        addChild(dead);
    }
    craft->stopAllActions();
    craft->setVisible(false);
    _playerLayer->beamLock();
    _followLogic->removeAllFollowers();
    Sound::getInstance()->effect(EFFECT_GAMEOVER);
    // The result screen follows 2.5 s later once it exists.
    PlayLog::shared().event(PlayEvent::GAME_OVER);
}

void GameScene::saveScore(int n) {
    if (n == 0) return;
    CoinTotal::add(n);
}

void GameScene::muteWithTime(float seconds) {
    _muted = true;
    unschedule(schedule_selector(GameScene::unmute));
    scheduleOnce(schedule_selector(GameScene::unmute), seconds);
}

void GameScene::unmute(float dt) {
    (void)dt;
    _muted = false;
}

void GameScene::stopMusic() {
    Sound::getInstance()->stopAllSounds();
}
