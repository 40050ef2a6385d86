// The game scene: the play-time step, keeping the craft in the play area, the beam's energy,
// the level banner, the key hints, and pausing by the back key or the background.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/Keypad.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/storage/Settings.h"
#include "game/app/AppDelegate.h"
#include "game/app/GameRect.h"
#include "game/app/PlatformTraits.h"
#include "game/app/PlayerStatus.h"
#include "game/controls/ControllerLayer.h"
#include "game/controls/KeyHints.h"
#include "game/hud/LifePointLayer.h"
#include "game/play/PlayLog.h"
#include "tests/game/GameSceneFixture.h"

using engine::Point;
using engine::Rect;

// --- assembly and the frame step -----------------------------------------------------------

TEST_F(GameSceneTest, AssemblyWiresTheLayersAndStartsTheFrameStep) {
    start();
    EXPECT_TRUE(game->isFrameStepRunning());
    EXPECT_FALSE(PlayerStatus::getInstance()->gameOver);
    EXPECT_EQ(game->getFollowLogic()->getPlayer(), craft());
    EXPECT_EQ(game->getFollowLogic()->getDelegate(), game);
    EXPECT_EQ(playerLayer()->getEnergyGauge(), game->getBeamGauge()->getLifeGauge());
    EXPECT_EQ(game->getLifeLayer()->currentLife(), PlayerStatus::getInstance()->lifeMax());
    EXPECT_EQ(game->getMap()->getMaps().size(), 2u);
    EXPECT_EQ(audio->musicName(), Sound::getInstance()->musicFile(SOUND_BGM3));
    // Every button is on screen for keys and pads.
    for (auto b : {VirtualButton::Left, VirtualButton::Right, VirtualButton::Action})
        EXPECT_TRUE(VirtualButtons::shared().centre(b).has_value());
}

TEST_F(GameSceneTest, FrameTimeIsClampedThenStretchedIntoPlayTime) {
    start();
    struct Case {
        float frame;
        double play;
    };
    for (Case c : {Case{0.1f, 0.044}, Case{0.04f, 0.044}, Case{0.02f, 0.022},
                   Case{FRAME, FRAME * 1.1}, Case{0.0f, 0.0}}) {
        SCOPED_TRACE(c.frame);
        double before = game->getPlayTime();
        const double loggedBefore = PlayLog::shared().playTime();  // the state log's "t"
        frames(1, c.frame);
        EXPECT_NEAR(game->getPlayTime() - before, c.play, 1e-6);
        EXPECT_NEAR(PlayLog::shared().playTime() - loggedBefore, c.play, 1e-6);
    }
}

TEST_F(GameSceneTest, CraftHeldRightOrLeftStopsExactlyAtThePlayAreaEdge) {
    start();
    const Rect area = GameRect::sharedGameRect()->rect();
    EXPECT_FLOAT_EQ(area.size.width, WIN_W);
    EXPECT_FLOAT_EQ(area.size.height, WIN_H * 0.9f);

    touch(VirtualButton::Right, engine::TouchPhase::Began, 1);
    runFor(3);
    EXPECT_TRUE(playerLayer()->isMovingRight());
    Rect box = craftWorldBox();
    EXPECT_NEAR(box.origin.x + box.size.width, area.size.width, 1e-3);
    touch(VirtualButton::Right, engine::TouchPhase::Ended, 1);

    touch(VirtualButton::Left, engine::TouchPhase::Began, 2);
    runFor(3);
    box = craftWorldBox();
    EXPECT_NEAR(box.origin.x, area.origin.x, 1e-3);
    touch(VirtualButton::Left, engine::TouchPhase::Ended, 2);
}

TEST_F(GameSceneTest, CraftPushedPastAnyEdgeIsSetBackInsideThePlayArea) {
    start();
    const Rect area = GameRect::sharedGameRect()->rect();
    const float top = WIN_H * 0.9f;
    enum Edge { LEFT, RIGHT, BOTTOM, TOP };
    struct Case {
        const char* side;
        Point at;
        Edge edge;
    };
    for (Case c : {Case{"left", {-300, 400}, LEFT}, Case{"right", {WIN_W + 300, 400}, RIGHT},
                   Case{"bottom", {320, -300}, BOTTOM}, Case{"top", {320, WIN_H + 300}, TOP}}) {
        SCOPED_TRACE(c.side);
        craft()->setPosition(craft()->getParent()->convertToNodeSpace(c.at));
        // The frame step alone: the hover tween would move y again within the same frame.
        game->update(FRAME);
        const Rect box = craftWorldBox();
        const float edges[] = {box.origin.x, box.origin.x + box.size.width, box.origin.y,
                               box.origin.y + box.size.height};
        const float limits[] = {area.origin.x, area.size.width, area.origin.y, top};
        EXPECT_NEAR(edges[c.edge], limits[c.edge], 1e-3);
        EXPECT_GE(edges[LEFT], limits[LEFT] - 1e-3f);
        EXPECT_LE(edges[RIGHT], limits[RIGHT] + 1e-3f);
        EXPECT_GE(edges[BOTTOM], limits[BOTTOM] - 1e-3f);
        EXPECT_LE(edges[TOP], limits[TOP] + 1e-3f);
    }
}

// The frame step's energy rule, by beam upgrade: while the beam is out it drains 2 a frame at
// level 1 (a refill gives 4), two thirds and half of that at levels 2 and 3 (their bar is 1.5
// and 2 times as long); emptied, nothing comes back while the button is held, and once it is
// let go the gauge waits 0.5 s before it refills.
TEST_F(GameSceneTest, BeamEnergyDrainsRefillsAndWaitsByUpgradeLevel) {
    struct Case {
        int level;
        float drain, refill;  // energy per frame
    };
    const Case cases[] = {{1, 2.0f, 4.0f}, {2, 4.0f / 3, 8.0f / 3}, {3, 1.0f, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        engine::Settings::shared().setInteger("property3", c.level);
        PlayerStatus::purgeInstance();
        start();  // a fresh game each time
        LifeGauge* bar = game->getBeamGauge()->getLifeGauge();
        EXPECT_FLOAT_EQ(energy(), 1000);
        touch(VirtualButton::Action, engine::TouchPhase::Began, 1);
        runFor(0.5f);
        EXPECT_TRUE(game->getController()->isActive(BUTTON_ACTION));
        ASSERT_GT(playerLayer()->getVisibleBeam()->getPercentage(), 0);
        float before = energy();
        frames(10);
        EXPECT_NEAR(before - energy(), 10 * c.drain, 1e-3f);

        // Emptied while held: the beam gives out and nothing comes back.
        bar->setLife(c.drain * 0.5f, false);
        frames(1);
        EXPECT_FLOAT_EQ(energy(), 0);
        runFor(3);
        EXPECT_FLOAT_EQ(playerLayer()->getVisibleBeam()->getPercentage(), 0);
        EXPECT_FLOAT_EQ(energy(), 0);

        touch(VirtualButton::Action, engine::TouchPhase::Ended, 1);
        EXPECT_FALSE(game->getController()->isActive(BUTTON_ACTION));
        frames(29);  // 29/60 s: still waiting
        EXPECT_FLOAT_EQ(energy(), 0);
        frames(1);  // 0.5 s
        EXPECT_NEAR(energy(), c.refill, 1e-3f);
        before = energy();
        frames(5);
        EXPECT_NEAR(energy() - before, 5 * c.refill, 1e-3f);
    }
}
// --- the level banner ----------------------------------------------------------------------

TEST_F(GameSceneTest, LevelBannerShowsTheRoundFromAnEighthOfASecondForOneAndAHalfSeconds) {
    start();
    // Frame by frame: when it comes and when it goes, to within a couple of frames (a timer
    // starts counting at its first frame).
    int frame = 0;
    while (!banner() && frame < 60) {
        frames(1);
        ++frame;
    }
    const double shownAt = frame * static_cast<double>(FRAME);
    ASSERT_NE(banner(), nullptr);
    EXPECT_NEAR(shownAt, 0.125, 2.0 * FRAME);
    EXPECT_EQ(plays(EFFECT_ENTER), 1u);
    for (engine::Node* child : banner()->getChildren()) {
        if (auto* label = dynamic_cast<ScoreLabel*>(child)) {
            EXPECT_EQ(label->getString(), "1");
        }
    }
    while (banner() && frame < 300) {
        frames(1);
        ++frame;
    }
    EXPECT_EQ(banner(), nullptr);
    EXPECT_NEAR(frame * static_cast<double>(FRAME) - shownAt, 1.5, 4.0 * FRAME);
}

// The score and the banner sit on see-through backings that cover all their digits, so they
// read over coins; the digits keep their places.
TEST_F(GameSceneTest, ScoreAndBannerSitOnBackingsThatCoverThem) {
    start();
    auto backingOf = [](engine::Node* parent) -> engine::Scale9Sprite* {
        for (engine::Node* child : parent->getChildren())
            if (auto* backing = dynamic_cast<engine::Scale9Sprite*>(child)) return backing;
        return nullptr;
    };
    auto covers = [](const Rect& outer, const Rect& inner) {
        return outer.containsPoint(inner.origin) &&
               outer.containsPoint(
                   {inner.origin.x + inner.size.width, inner.origin.y + inner.size.height});
    };
    ScoreLayer* score = game->getScoreLayer();
    engine::Scale9Sprite* scoreBacking = backingOf(game->getHud());
    ASSERT_NE(scoreBacking, nullptr);
    EXPECT_TRUE(covers(scoreBacking->boundingBox(), score->getLabel()->boundingBox()));
    EXPECT_TRUE(covers(scoreBacking->boundingBox(), score->getCoinSprite()->boundingBox()));
    EXPECT_FLOAT_EQ(score->getLabel()->getScale(), 0.6f);

    for (int frame = 0; !banner() && frame < 60; ++frame)
        frames(1);
    ASSERT_NE(banner(), nullptr);
    engine::Scale9Sprite* bannerBacking = backingOf(banner());
    ASSERT_NE(bannerBacking, nullptr);
    for (engine::Node* child : banner()->getChildren()) {
        if (child != bannerBacking && !dynamic_cast<engine::ParticleSystem*>(child)) {
            EXPECT_TRUE(covers(bannerBacking->boundingBox(), child->boundingBox()));
        }
    }
    EXPECT_LT(bannerBacking->getZOrder(), 0);
}

// A keyboard's first game shows "← →" and "Space" beside the buttons; each goes at its
// button's first press, and with both learnt a saved flag keeps them away.
TEST_F(GameSceneTest, KeyHintsShowUntilTheNewcomerHasMovedAndUsedTheBeam) {
    PlatformTraits::shared().hasKeyboard = false;
    EXPECT_FALSE(KeyHints::wanted()) << "no keyboard, no key hints";
    PlatformTraits::shared().hasKeyboard = true;
    EXPECT_TRUE(KeyHints::wanted());
    start();
    KeyHints* hints = game->getHud()->getKeyHints();
    ASSERT_NE(hints, nullptr);
    EXPECT_TRUE(hints->isShowingMove());
    EXPECT_TRUE(hints->isShowingAction());
    touch(VirtualButton::Right, engine::TouchPhase::Began, 1);
    touch(VirtualButton::Right, engine::TouchPhase::Ended, 1);
    EXPECT_FALSE(hints->isShowingMove());
    EXPECT_TRUE(hints->isShowingAction());
    EXPECT_TRUE(KeyHints::wanted()) << "half learnt: the next game shows them again";
    touch(VirtualButton::Action, engine::TouchPhase::Began, 2);
    EXPECT_FALSE(hints->isShowingAction());
    EXPECT_FALSE(KeyHints::wanted());
    engine::Settings::shared().open(engine::Settings::shared().path());  // what a restart reads
    EXPECT_EQ(engine::Settings::shared().getInteger(KeyHints::KEY_SHOW, 1), 0);
    PlatformTraits::shared().hasKeyboard = false;
}

// Focus lost or minimised mid-game: the game comes back paused behind its dialog, with the
// beam's loop silent, and plays on only when the player closes it.
TEST_F(GameSceneTest, GoingToTheBackgroundComesBackBehindThePauseDialog) {
    start();
    frames(10);
    touch(VirtualButton::Action, engine::TouchPhase::Began, 1);
    frames(6);  // the beam extends, its loop sounds
    const unsigned beam = Sound::getInstance()->playingId(EFFECT_UFO_BEAM);
    ASSERT_TRUE(audio->isEffectPlaying(beam));
    AppDelegate app([] { return static_cast<engine::Scene*>(nullptr); });
    app.applicationDidEnterBackground();
    EXPECT_TRUE(game->isFrozen());
    EXPECT_TRUE(game->getPauseDialog()->isShowing());
    using Op = engine::RecordingAudioEngine::Op;
    EXPECT_GE(audio->countOf(Op::PAUSE_EFFECT) + audio->countOf(Op::PAUSE_ALL_EFFECTS), 1u);
    const double frozenAt = game->getPlayTime();
    app.applicationWillEnterForeground();
    frames(60);
    EXPECT_TRUE(game->isFrozen()) << "back in front, still paused until the player says";
    EXPECT_TRUE(audio->isEffectPaused(beam)) << "the beam's loop sounds behind the dialog";
    EXPECT_EQ(game->getPlayTime(), frozenAt);
    EXPECT_FLOAT_EQ(game->getPauseDialog()->getPositionY(), WIN_H / 2) << "slid in once back";
}

// Behind the pause dialog the buttons (a key still held as the window lost focus, a finger on
// the action button) throw no bomb and move nothing; a release waits for the dialog to close,
// so a beam let go of while paused is off when play goes on.
TEST_F(GameSceneTest, ButtonsBehindThePauseDialogWaitForItToClose) {
    start();
    frames(10);
    PlayerLayer* layer = game->getPlayerLayer();
    touch(VirtualButton::Action, engine::TouchPhase::Began, 1);
    frames(6);
    ASSERT_TRUE(layer->isBeamOn());
    engine::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
    frames(30);
    ASSERT_TRUE(game->isFrozen());
    PlayerLayer::Bomb* bomb = layer->setBomb();
    bomb->rotate();
    const engine::Point craftAt = layer->getPlayer()->getPosition();
    const float beamAt = layer->getVisibleBeam()->currentLife();
    touch(VirtualButton::Action, engine::TouchPhase::Ended, 1);
    frames(30);
    EXPECT_EQ(layer->getVisibleBeam()->currentLife(), beamAt) << "the beam shrank while paused";
    EXPECT_TRUE(layer->isBeamOn()) << "the release waits for the thaw";
    touch(VirtualButton::Action, engine::TouchPhase::Began, 2);
    touch(VirtualButton::Left, engine::TouchPhase::Began, 3);
    frames(30);
    EXPECT_FALSE(bomb->isFlying()) << "a bomb was thrown behind the dialog";
    EXPECT_EQ(layer->getPlayer()->getPosition(), craftAt);
    touch(VirtualButton::Action, engine::TouchPhase::Ended, 2);
    touch(VirtualButton::Left, engine::TouchPhase::Ended, 3);
    engine::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
    frames(2);
    ASSERT_FALSE(game->isFrozen());
    EXPECT_FALSE(layer->isBeamOn()) << "let go of while paused: off once play goes on";
    EXPECT_FALSE(layer->isMovingLeft());
    EXPECT_FALSE(bomb->isFlying());
}

TEST_F(GameSceneTest, BackKeyOpensThePauseDialogWhichFreezesPlayUntilItCloses) {
    start();
    frames(10);
    engine::KeypadDispatcher* keys = engine::Director::getInstance()->getKeypadDispatcher();
    keys->dispatchBack();
    EXPECT_TRUE(game->isFrozen());
    EXPECT_TRUE(game->getPauseDialog()->isShowing());
    double frozenAt = game->getPlayTime();
    engine::Point craftAt = game->getPlayerLayer()->getPlayer()->getPosition();
    // The back key during the slide-in does nothing; the pause button is off.
    keys->dispatchBack();
    game->pause(nullptr);
    frames(30);
    EXPECT_EQ(game->getPlayTime(), frozenAt);
    EXPECT_EQ(game->getPlayerLayer()->getPlayer()->getPosition(), craftAt);
    EXPECT_TRUE(game->getPauseDialog()->isShowing());
    EXPECT_FLOAT_EQ(game->getPauseDialog()->getPositionY(), WIN_H / 2);
    EXPECT_TRUE(engine::Director::getInstance()->isStill()) << "a window may sleep till input";
    keys->dispatchBack();  // now it closes
    frames(2);
    EXPECT_FALSE(game->isFrozen());
    EXPECT_FALSE(game->getPauseDialog()->isShowing());
    frames(5);
    EXPECT_GT(game->getPlayTime(), frozenAt);
    EXPECT_FALSE(engine::Director::getInstance()->isStill());
}
