// The level flow: the restart offer, the clear dialog and the next level, game over and the
// way to the result screen, the pause dialog's answers, and what reaches the saved total.
#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Keypad.h"
#include "engine/core/Layer.h"
#include "engine/core/Transition.h"
#include "game/app/AppDelegate.h"
#include "game/bridge/NativeBridge.h"
#include "game/hud/GameHud.h"
#include "game/hud/LifePointLayer.h"
#include "game/hud/ScoreLabel.h"
#include "game/hud/ScoreLayer.h"
#include "game/player/Player.h"
#include "game/player/PlayerLayer.h"
#include "tests/game/PlayFixture.h"

namespace {

using engine::Point;

class Reports final : public bridge::PlatformServices {
  public:
    void call(const char*, const char*) override {}
    void report(const char* method, long long value) override {
        reports.push_back(std::string(method) + " " + std::to_string(value));
    }
    std::vector<std::string> reports;
};

class LevelFlowTest : public PlayFixture {
  protected:
    void TearDown() override {
        bridge::setPlatformServices(nullptr);
        PlayFixture::TearDown();
    }
    static engine::Settings& settings() { return engine::Settings::shared(); }
    static Point centreOf(engine::Node* node) {
        return node->convertToWorldSpace(
            Point(node->getContentSize().width / 2, node->getContentSize().height / 2));
    }
    void collect(int coins) {
        for (int i = 0; i < coins; ++i)
            game->increaseScore();
    }
    // The scene running once a transition has ended, as the game scene it holds.
    GameScene* runningGame() {
        engine::Scene* s = engine::Director::getInstance()->getRunningScene();
        if (!s || dynamic_cast<engine::TransitionFade*>(s)) return nullptr;
        for (engine::Node* child : s->getChildren())
            if (auto* g = dynamic_cast<GameScene*>(child)) return g;
        return nullptr;
    }
    // The level banner's number, or "" while none shows.
    std::string bannerNumber(GameScene* g) const {
        for (engine::Node* child : g->getChildren())
            if (child != g->getHud() && !dynamic_cast<GameDialog*>(child))
                for (engine::Node* inner : child->getChildren())
                    if (auto* label = dynamic_cast<ScoreLabel*>(inner)) return label->getString();
        return "";
    }
    void die() {
        PlayerStatus::getInstance()->setCurrentLife(1);
        game->getLifeLayer()->setLife(1);
        game->damageToPlayer();
    }
    // Opens the pause dialog and waits for its slide-in.
    void openPause() {
        ASSERT_TRUE(game->openPauseDialog());
        runFor(0.3f);
        ASSERT_TRUE(game->getPauseDialog()->isReady());
    }
};

TEST_F(LevelFlowTest, ClearingRoundThreeRaisesTheSavedLevelToFourAndKeepsAHigherBest) {
    Reports app;
    bridge::setPlatformServices(&app);
    settings().setInteger(SettingsKeys::LEVEL, 2);
    settings().setInteger(SettingsKeys::BEST, 500);
    start(3);
    collect(120);
    game->gameClear();
    EXPECT_EQ(PlayerStatus::getInstance()->currentRound(), 4);
    EXPECT_EQ(settings().getInteger(SettingsKeys::LEVEL, 0), 4);
    EXPECT_EQ(settings().getInteger(SettingsKeys::BEST, 0), 500);
    EXPECT_EQ(app.reports, (std::vector<std::string>{"reportScore 500", "reportLevel 4"}));
    EXPECT_EQ(logged(PlayEvent::CLEAR), 1u);
    // No pause from the landing on.
    EXPECT_FALSE(game->openPauseDialog());
    EXPECT_FALSE(game->getHud()->getPauseMenu()->isEnabled());
}

TEST_F(LevelFlowTest, ClearDialogTurnsInAfterTheLandingAndYesPlaysTheNextLevelKeepingTheRun) {
    start(1);
    collect(37);
    PlayerStatus::getInstance()->setCurrentLife(2);
    game->getLifeLayer()->setLife(2);
    game->gameClear();
    ClearLayer* clear = game->getClearDialog();
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->isVisible());
    EXPECT_FLOAT_EQ(clear->getScale(), 0);
    runFor(1.4f);
    EXPECT_FALSE(clear->isVisible());
    // Focus lost and back during the entrance: no pause dialog over it, and the entrance
    // goes on where it was.
    AppDelegate app([] { return static_cast<engine::Scene*>(nullptr); });
    app.applicationDidEnterBackground();
    EXPECT_FALSE(game->getPauseDialog()->isShowing());
    app.applicationWillEnterForeground();
    EXPECT_FALSE(game->isFrozen());
    runFor(0.2f);
    EXPECT_TRUE(clear->isVisible());
    EXPECT_FALSE(clear->isShowing());
    runFor(1.0f);
    EXPECT_TRUE(clear->isShowing());
    EXPECT_FLOAT_EQ(clear->getScale(), 1);
    EXPECT_FLOAT_EQ(clear->getRotation(), 1440);
    EXPECT_EQ(game->getDarkLayer()->getOpacity(), 127);
    EXPECT_EQ(plays(EFFECT_CHEER), 1u);
    EXPECT_EQ(logged(PlayEvent::DIALOG_CLEAR), 1u);

    // A focus loss during the hops opens no pause dialog.
    EXPECT_FALSE(game->openPauseDialog());
    runFor(1.1f);
    ASSERT_TRUE(clear->isReady());
    const Point yes = centreOf(clear->buttonWithTag(CLEAR_MENU_YES));
    const Point no = centreOf(clear->buttonWithTag(CLEAR_MENU_NO));
    tapAt(yes);
    tapAt(no);  // the menu went off at the first (and the dialog is on its way out)
    EXPECT_TRUE(game->isLeaving());
    EXPECT_EQ(game->getClearDialog(), nullptr);
    frames(1);
    auto* fade =
        dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr) << "a fade to the next level";
    runFor(1.1f);
    GameScene* next = runningGame();
    ASSERT_NE(next, nullptr);
    game = next;
    EXPECT_EQ(PlayerStatus::getInstance()->currentRound(), 2);
    EXPECT_EQ(game->getScoreLayer()->currentScore(), 37);
    EXPECT_EQ(game->getLifeLayer()->currentLife(), 2);
    EXPECT_EQ(settings().getInteger(SettingsKeys::TOTAL, -1), -1) << "nothing saved yet";
    runFor(0.2f);
    EXPECT_EQ(bannerNumber(game), "2");
}

TEST_F(LevelFlowTest, GameOverThrowsTheBombsAndAddsTheRunToTheTotalOnceAtTheResultScreen) {
    struct Case {
        int total, coins, after;
    };
    // A total of -1 is none saved: a run without coins writes nothing.
    for (Case c : {Case{-1, 0, -1}, Case{99999 - 99, 150, 99999}, Case{10, 25, 35}}) {
        SCOPED_TRACE(c.coins);
        settings().clear();
        if (c.total >= 0) settings().setInteger(SettingsKeys::TOTAL, c.total);
        start();
        collect(c.coins);
        PlayerLayer::Bomb* bomb = game->getPlayerLayer()->setBomb();
        bomb->rotate();
        // The craft busy with something of its own when the last hit starts its blink.
        game->getPlayerLayer()->getPlayer()->runAction(engine::DelayTime::create(10));
        PlayLog::shared().clearFrame();
        die();
        EXPECT_TRUE(PlayerStatus::getInstance()->gameOver);
        EXPECT_FALSE(game->isFrameStepRunning());
        EXPECT_TRUE(bomb->isFlying()) << "circling bombs fly off";
        EXPECT_TRUE(game->getPlayerLayer()->isBeamLocked());
        EXPECT_EQ(logged(PlayEvent::GAME_OVER), 1u);
        runFor(1.0f);
        EXPECT_FALSE(game->getPlayerLayer()->getPlayer()->isVisible())
            << "the craft is gone, its last blink with it";
        EXPECT_FALSE(game->openPauseDialog());
        runFor(1.4f);
        EXPECT_EQ(settings().getInteger(SettingsKeys::TOTAL, -1), c.total);
        runFor(0.2f);
        EXPECT_EQ(settings().getInteger(SettingsKeys::TOTAL, -1), c.after);
        // However the way out is asked for again (the fade is under way and the scene still
        // alive), the run counts once.
        game->tranToResultScene();
        game->saveScore(0);
        EXPECT_EQ(settings().getInteger(SettingsKeys::TOTAL, -1), c.after);
        runFor(0.3f);  // the rest of the fade into the result screen
        EXPECT_EQ(logged("scene:result"), 1u);
        EXPECT_EQ(settings().getInteger(SettingsKeys::TOTAL, -1), c.after);
    }
}

TEST_F(LevelFlowTest, RetryFromThePauseDialogSavesTheCoinsOnceAndStartsRoundOneAtFullLife) {
    settings().setInteger(SettingsKeys::TOTAL, 100);
    start(3, 1);
    collect(40);
    openPause();
    EXPECT_TRUE(game->isFrozen());
    const Point retry = centreOf(game->getPauseDialog()->buttonWithTag(PAUSER_MENU_RETRY));
    tapAt(retry);
    tapAt(retry);  // the pause dialog's menu stays on: a second press must count nothing
    game->onPauseMenuLayerClickMenu(game->getPauseDialog(), PAUSER_MENU_TITLE);
    EXPECT_EQ(settings().getInteger(SettingsKeys::TOTAL, 0), 140);
    runFor(0.4f);
    GameScene* next = runningGame();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, game);
    game = next;
    PlayerStatus* status = PlayerStatus::getInstance();
    EXPECT_EQ(status->currentRound(), 1);
    EXPECT_EQ(status->currentScore(), 0);
    EXPECT_EQ(status->currentLife(), status->lifeMax());
    EXPECT_EQ(game->getLifeLayer()->currentLife(), status->lifeMax());
    EXPECT_TRUE(game->isFrameStepRunning());
}

TEST_F(LevelFlowTest, TheBackKeyAfterRetryLeavesTheAbandonedRunFrozenBehindTheFade) {
    // Thawed, the old run would play on under the fade and write its coins and hits into the
    // new run's status.
    start(3);
    collect(5);
    for (bool sameFrame : {true, false}) {
        SCOPED_TRACE(sameFrame ? "back key with the tap" : "back key during the fade");
        openPause();
        const double frozenAt = game->getPlayTime();
        tapAt(centreOf(game->getPauseDialog()->buttonWithTag(PAUSER_MENU_RETRY)));
        if (!sameFrame) frames(2);
        engine::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
        frames(6);
        EXPECT_TRUE(game->isFrozen());
        EXPECT_EQ(game->getPlayTime(), frozenAt);
        runFor(0.4f);
        GameScene* next = runningGame();
        ASSERT_NE(next, nullptr);
        ASSERT_NE(next, game);
        game = next;
        EXPECT_EQ(PlayerStatus::getInstance()->currentScore(), 0);
        EXPECT_TRUE(game->isFrameStepRunning());
        EXPECT_FALSE(game->isFrozen());
    }
}

TEST_F(LevelFlowTest, CancelSlidesThePauseDialogAwayAndPlayGoesOn) {
    start();
    frames(2);
    // The back key and the pause button in one frame open one dialog.
    engine::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
    game->pause(nullptr);
    EXPECT_EQ(logged(PlayEvent::PAUSE), 1u);
    runFor(0.3f);
    ASSERT_TRUE(game->getPauseDialog()->isReady());
    const double frozenAt = game->getPlayTime();
    // Cancel and the back key in one frame close it once; retry while it slides away is
    // not heard.
    const Point retry = centreOf(game->getPauseDialog()->buttonWithTag(PAUSER_MENU_RETRY));
    tapAt(centreOf(game->getPauseDialog()->buttonWithTag(PAUSER_MENU_CANCEL)));
    engine::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
    frames(2);
    tapAt(retry);
    EXPECT_FALSE(game->isLeaving());
    EXPECT_TRUE(game->isFrozen());
    runFor(0.3f);
    EXPECT_FALSE(game->isFrozen());
    EXPECT_FALSE(game->getPauseDialog()->isShowing());
    EXPECT_FLOAT_EQ(game->getPauseDialog()->getPositionY(), 1024 * 1.5f);
    EXPECT_TRUE(game->getHud()->getPauseMenu()->isEnabled());
    frames(3);
    EXPECT_GT(game->getPlayTime(), frozenAt);
    EXPECT_EQ(logged(PlayEvent::RESUME), 1u);
    // And it opens again.
    EXPECT_TRUE(game->openPauseDialog());
}

TEST_F(LevelFlowTest, AFirstRoundAfterAHigherLevelOffersToContinueThere) {
    settings().setInteger(SettingsKeys::LEVEL, 5);
    start(1);
    RestartLayer* offer = game->getRestartDialog();
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(game->isFrameStepRunning());
    EXPECT_FALSE(game->openPauseDialog());
    runFor(0.6f);
    EXPECT_TRUE(offer->isReady());
    EXPECT_EQ(game->getDarkLayer()->getOpacity(), 127);
    EXPECT_EQ(bannerNumber(game), "") << "no banner before the answer";
    const double before = game->getPlayTime();
    runFor(0.5f);
    EXPECT_EQ(game->getPlayTime(), before) << "no frame step before the answer";

    const Point newGame = centreOf(offer->buttonWithTag(RESTART_MENU_NEW_GAME));
    tapAt(centreOf(offer->buttonWithTag(RESTART_MENU_CONTINUE)));
    tapAt(newGame);
    EXPECT_EQ(game->getRestartDialog(), nullptr);
    runFor(0.4f);
    GameScene* next = runningGame();
    ASSERT_NE(next, nullptr);
    game = next;
    EXPECT_EQ(PlayerStatus::getInstance()->currentRound(), 5);
    EXPECT_EQ(game->getRestartDialog(), nullptr) << "round 5 goes straight to its banner";
    runFor(0.2f);
    EXPECT_EQ(bannerNumber(game), "5");
}

TEST_F(LevelFlowTest, ANewGameFromTheOfferPlaysRoundOneInThisScene) {
    settings().setInteger(SettingsKeys::LEVEL, 2);
    start(1);
    GameScene* first = game;
    runFor(0.6f);
    tapAt(centreOf(game->getRestartDialog()->buttonWithTag(RESTART_MENU_NEW_GAME)));
    EXPECT_TRUE(game->isFrameStepRunning());
    EXPECT_EQ(game->getDarkLayer(), nullptr);
    runFor(0.2f);
    EXPECT_EQ(runningGame(), first);
    EXPECT_EQ(bannerNumber(game), "1");
    EXPECT_TRUE(game->openPauseDialog());
    // A saved level of 1 (or none) offers nothing.
    settings().setInteger(SettingsKeys::LEVEL, 1);
    start(1);
    EXPECT_EQ(game->getRestartDialog(), nullptr);
    EXPECT_TRUE(game->isFrameStepRunning());
}

TEST_F(LevelFlowTest, TheLastStretchSpeedsPlayUpFromOneToTwiceOverThreeSecondsAndStaysThere) {
    start();
    EXPECT_FLOAT_EQ(game->getSpeedFactor(), 1);
    // The ground stage asks every frame; only the first asking starts the rise.
    auto askFor = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) {
            game->speedUp();
            frames(1);
        }
    };
    askFor(1.5f);
    EXPECT_NEAR(game->getSpeedFactor(), 1.5f, 0.02f);
    askFor(1.5f);
    EXPECT_NEAR(game->getSpeedFactor(), 2.0f, 0.02f);
    // Once there it stays: a finished rise is not started again from 1.
    askFor(2.0f);
    EXPECT_FLOAT_EQ(game->getSpeedFactor(), 2.0f);
    EXPECT_EQ(game->getActionByTag(GameScene::TAG_SPEED_UP), nullptr);
}

}  // namespace
