// The game scene: what enemy contacts mean, damage with its blink, muting, the level banner,
// the key hints and pausing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Keypad.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/TMXLayer.h"
#include "engine/nodes/TMXTiledMap.h"
#include "engine/nodes/Texture2D.h"
#include "engine/storage/Settings.h"
#include "game/app/AppDelegate.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/GameRect.h"
#include "game/app/PlatformTraits.h"
#include "game/app/PlayerStatus.h"
#include "game/audio/Sound.h"
#include "game/controls/ControllerLayer.h"
#include "game/controls/KeyHints.h"
#include "game/controls/VirtualButtons.h"
#include "game/effects/CommonEmitter.h"
#include "game/hud/LifePointLayer.h"
#include "game/hud/ScoreLabel.h"
#include "game/hud/ScoreLayer.h"
#include "game/play/GameScene.h"
#include "game/play/PlayLog.h"
#include "game/player/BeamLifeGauge.h"
#include "game/player/FollowLogic.h"
#include "game/player/Player.h"
#include "game/player/PlayerLayer.h"
#include "game/player/UfoBeam.h"
#include "game/stage/BackgroundLayer.h"
#include "game/stage/MapStageLayer.h"
#include "tests/game/GameSceneFixture.h"

namespace {

using engine::Point;
using engine::Rect;

// --- enemies and damage --------------------------------------------------------------------

TEST_F(GameSceneTest, OnlyWhatReachesTheCentralQuarterOfTheCraftHitsIt) {
    start();
    // Craft box (100, 200, 80, 40): its central rectangle is (120, 210, 40, 20).
    const Rect craftBox(100, 200, 80, 40);
    // Each row is an enemy box and whether it must count as a hit on the fixed craft box above;
    // the text names the failing row through SCOPED_TRACE.
    struct Case {
        const char* what;
        Rect enemy;
        bool hit;
    };
    // The centre starts a quarter in from each side: 100 + 80/4 = 120 and 200 + 40/4 = 210,
    // running to 160 and 230. Shared edges count as contact, so the box ending exactly at (120,
    // 210) hits. The near misses stop a tenth of a unit short: 100 + 19.9 = 119.9 on the left,
    // 160.1 on the right, 209.9 below and 230.1 above.
    const Case cases[] = {
        {"over the outer corner only", {100, 200, 19, 9}, false},
        {"touching the centre's lower-left corner", {110, 200, 10, 10}, true},
        {"left of the centre", {100, 215, 19.9f, 5}, false},
        {"right of the centre", {160.1f, 215, 20, 5}, false},
        {"touching the centre's right edge", {160, 215, 20, 5}, true},
        {"below the centre", {130, 200, 5, 9.9f}, false},
        {"above the centre", {130, 230.1f, 5, 10}, false},
        {"touching the centre's top edge", {130, 230, 5, 10}, true},
        {"inside the centre", {135, 215, 2, 2}, true},
        {"covering the whole craft", {0, 0, 500, 500}, true},
        {"far away", {400, 400, 10, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(game->isIntersectsWithEnemy(craft(), c.enemy, craftBox), c.hit);
    }
}

TEST_F(GameSceneTest, HitsDuringTheBlinkCostNothingAndTheBlinkEnds) {
    start();
    PlayerStatus* status = PlayerStatus::getInstance();
    const int full = status->currentLife();
    // Two lives are lost below and the game must still be running at the end, so at least three
    // are needed: 3 - 2 = 1.
    ASSERT_GE(full, 3);
    game->damageToPlayer();
    game->damageToPlayer();  // the same frame: the craft is blinking already
    EXPECT_EQ(status->currentLife(), full - 1);
    // The stored life and the life display are both checked before any frame runs, so
    // damageToPlayer() has to update them itself, within the call.
    EXPECT_EQ(game->getLifeLayer()->currentLife(), full - 1);
    EXPECT_TRUE(playerLayer()->isDamaged());
    EXPECT_EQ(plays(EFFECT_DAMAGE), 1u);

    // These two waits bracket the end of the blink: still on at 3.3 s, over by 3.7 s. The ignored
    // hit in between must not restart it, or the craft would still be blinking at the second
    // check.
    runFor(3.3f);
    game->damageToPlayer();
    EXPECT_EQ(status->currentLife(), full - 1);
    runFor(0.4f);
    EXPECT_FALSE(playerLayer()->isDamaged());
    // The mute begins just before the hit, so the life still drops while the damage sound stays at
    // the one play from the first hit.
    game->muteWithTime(0.5f);
    game->damageToPlayer();
    EXPECT_EQ(status->currentLife(), full - 2);
    EXPECT_EQ(plays(EFFECT_DAMAGE), 1u);  // muted
    EXPECT_FALSE(status->gameOver);
}

TEST_F(GameSceneTest, LastLifeLostEndsTheGameAndStopsTheFrameStep) {
    start(1);
    game->damageToPlayer();
    PlayerStatus* status = PlayerStatus::getInstance();
    EXPECT_EQ(status->currentLife(), 0);
    EXPECT_TRUE(status->gameOver);
    // No frame has run since the hit, so the end of the game, with the frame step stopped, the
    // craft hidden and the beam locked, must all happen inside damageToPlayer().
    EXPECT_FALSE(game->isFrameStepRunning());
    EXPECT_FALSE(craft()->isVisible());
    EXPECT_TRUE(playerLayer()->isBeamLocked());
    EXPECT_EQ(plays(EFFECT_GAMEOVER), 1u);

    // Two seconds: the result screen takes over (and frees this scene) after 2.5.
    const double played = game->getPlayTime();
    runFor(2);
    // Play time must stand still exactly, not merely slow down, although the test goes on running
    // frames for two seconds.
    EXPECT_DOUBLE_EQ(game->getPlayTime(), played);
    EXPECT_FALSE(game->isFrameStepRunning());
    // Nothing more to lose, and game over runs once.
    game->damageToPlayer();
    // Calling gameOver() directly checks its own once-only rule, apart from the case where damage
    // arrives with no life left.
    game->gameOver();
    EXPECT_EQ(status->currentLife(), 0);
    EXPECT_EQ(plays(EFFECT_GAMEOVER), 1u);
}

TEST_F(GameSceneTest, NoDamageInGodModeOrInTheGroundStage) {
    struct Case {
        const char* what;
        bool god;
        bool ground;
    };
    // Each case switches on one protection only, so a pass in one cannot be owed to the other.
    for (Case c : {Case{"god mode", true, false}, Case{"ground stage", false, true}}) {
        SCOPED_TRACE(c.what);
        PlayOptions::shared().god = c.god;
        start();
        if (c.ground) {
            // Five stage changes lead from the starting stage to the ground stage; the assertion
            // below stops the test if that count no longer fits.
            for (int i = 0; i < 5; ++i)
                game->getBackground()->changeStage();
            ASSERT_TRUE(game->getBackground()->isGroundStage());
        }
        const int life = PlayerStatus::getInstance()->currentLife();
        game->damageToPlayer();
        EXPECT_EQ(PlayerStatus::getInstance()->currentLife(), life);
        EXPECT_FALSE(playerLayer()->isDamaged());
        EXPECT_EQ(plays(EFFECT_DAMAGE), 0u);
        // The loop starts a second game within one test, so the first is torn down here: the
        // director goes, then the pool lets go of what it still holds. The god option is shared by
        // the whole process and must be cleared, and the director configured again before the next
        // start().
        engine::Director::purge();
        engine::AutoreleasePool::shared().drain();
        PlayOptions::shared().god = false;
        configureDirector();
    }
}

// --- the level banner ----------------------------------------------------------------------

TEST_F(GameSceneTest, LevelBannerShowsTheRoundFromAnEighthOfASecondForOneAndAHalfSeconds) {
    start();
    // Frame by frame: when it comes and when it goes, to within a couple of frames (a timer
    // starts counting at its first frame).
    int frame = 0;
    // The cap of 60 frames makes a banner that never comes fail the assertion below instead of
    // hanging the test.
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
    // The frame count carries on from the first loop, so the difference of the two times is how
    // long the banner stayed. If FRAME were 1/60 s, showing at frame 8 and going at frame 98 would
    // give 90/60 = 1.5 s. The banner is looked up anew on each pass, so no pointer to a removed
    // node is used.
    while (banner() && frame < 300) {
        frames(1);
        ++frame;
    }
    EXPECT_EQ(banner(), nullptr);
    // The tolerance is twice that of the arrival, since both the start and the end can be off by a
    // few frames.
    EXPECT_NEAR(frame * static_cast<double>(FRAME) - shownAt, 1.5, 4.0 * FRAME);
}

// The score and the banner sit on see-through backings that cover all their digits, so they
// read over coins; the digits keep their places.
TEST_F(GameSceneTest, ScoreAndBannerSitOnBackingsThatCoverThem) {
    start();
    // Finds the first Scale9Sprite among the direct children only, or null when there is none; a
    // backing nested deeper would not be found.
    auto backingOf = [](engine::Node* parent) -> engine::Scale9Sprite* {
        for (engine::Node* child : parent->getChildren())
            if (auto* backing = dynamic_cast<engine::Scale9Sprite*>(child)) return backing;
        return nullptr;
    };
    // For upright rectangles, holding two opposite corners of the inner one means holding all of
    // it.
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
        // The backing itself and the particle effects are left out; every other direct child of
        // the banner has to lie within the backing.
        if (child != bannerBacking && !dynamic_cast<engine::ParticleSystem*>(child)) {
            EXPECT_TRUE(covers(bannerBacking->boundingBox(), child->boundingBox()));
        }
    }
    // A negative order puts the backing behind siblings left at the default order of zero, so it
    // cannot hide the digits.
    EXPECT_LT(bannerBacking->getZOrder(), 0);
}

// A keyboard's first game shows "← →" and "Space" beside the buttons; each goes at its
// button's first press, and with both learnt a saved flag keeps them away.
TEST_F(GameSceneTest, KeyHintsShowUntilTheNewcomerHasMovedAndUsedTheBeam) {
    PlatformTraits::shared().hasKeyboard = false;
    EXPECT_FALSE(KeyHints::wanted()) << "no keyboard, no key hints";
    // The keyboard is switched on before start(), so the hints are wanted by the time the game is
    // built.
    PlatformTraits::shared().hasKeyboard = true;
    EXPECT_TRUE(KeyHints::wanted());
    start();
    KeyHints* hints = game->getHud()->getKeyHints();
    ASSERT_NE(hints, nullptr);
    EXPECT_TRUE(hints->isShowingMove());
    EXPECT_TRUE(hints->isShowingAction());
    // One press of a direction button is enough to teach moving; the action hint is independent
    // and must stay.
    touch(VirtualButton::Right, engine::TouchPhase::Began, 1);
    touch(VirtualButton::Right, engine::TouchPhase::Ended, 1);
    EXPECT_FALSE(hints->isShowingMove());
    EXPECT_TRUE(hints->isShowingAction());
    EXPECT_TRUE(KeyHints::wanted()) << "half learnt: the next game shows them again";
    touch(VirtualButton::Action, engine::TouchPhase::Began, 2);
    EXPECT_FALSE(hints->isShowingAction());
    EXPECT_FALSE(KeyHints::wanted());
    // Opening the same path again reloads the settings, so the zero must have reached the file and
    // not just memory. The fallback of 1 makes a missing key fail the check.
    engine::Settings::shared().open(engine::Settings::shared().path());  // what a restart reads
    EXPECT_EQ(engine::Settings::shared().getInteger(KeyHints::KEY_SHOW, 1), 0);
    // The platform traits are shared, so the keyboard is switched off again for the tests that
    // follow.
    PlatformTraits::shared().hasKeyboard = false;
}

}  // namespace

// Focus lost or minimised mid-game: the game comes back paused behind its dialog, with the
// beam's loop silent, and plays on only when the player closes it.
TEST_F(GameSceneTest, GoingToTheBackgroundComesBackBehindThePauseDialog) {
    start();
    frames(10);
    touch(VirtualButton::Action, engine::TouchPhase::Began, 1);
    frames(6);  // the beam extends, its loop sounds
    // The id is taken while the loop is sounding; the assertion below makes sure there is a sound
    // to pause before the game goes to the background.
    const unsigned beam = Sound::getInstance()->playingId(EFFECT_UFO_BEAM);
    ASSERT_TRUE(audio->isEffectPlaying(beam));
    // Only the background and foreground handlers are used here, so the scene factory can return
    // null.
    AppDelegate app([] { return static_cast<engine::Scene*>(nullptr); });
    app.applicationDidEnterBackground();
    EXPECT_TRUE(game->isFrozen());
    EXPECT_TRUE(game->getPauseDialog()->isShowing());
    using Op = engine::RecordingAudioEngine::Op;
    // Pausing the single loop or pausing all effects at once are both accepted as silencing the
    // beam.
    EXPECT_GE(audio->countOf(Op::PAUSE_EFFECT) + audio->countOf(Op::PAUSE_ALL_EFFECTS), 1u);
    const double frozenAt = game->getPlayTime();
    app.applicationWillEnterForeground();
    // These frames let the dialog finish its slide to mid-window while play time stays at exactly
    // the value it froze at.
    frames(60);
    EXPECT_TRUE(game->isFrozen()) << "back in front, still paused until the player says";
    EXPECT_EQ(game->getPlayTime(), frozenAt);
    EXPECT_FLOAT_EQ(game->getPauseDialog()->getPositionY(), WIN_H / 2) << "slid in once back";
}

TEST_F(GameSceneTest, BackKeyOpensThePauseDialogWhichFreezesPlayUntilItCloses) {
    start();
    frames(10);
    engine::KeypadDispatcher* keys = engine::Director::getInstance()->getKeypadDispatcher();
    // The freeze is checked before any frame runs, so the key has to stop play at once and not
    // when the dialog has arrived.
    keys->dispatchBack();
    EXPECT_TRUE(game->isFrozen());
    EXPECT_TRUE(game->getPauseDialog()->isShowing());
    double frozenAt = game->getPlayTime();
    engine::Point craftAt = game->getPlayerLayer()->getPlayer()->getPosition();
    // The back key during the slide-in does nothing; the pause button is off.
    keys->dispatchBack();
    game->pause(nullptr);
    // Thirty frames bring the dialog to its resting place, after which the back key is obeyed
    // again. Time and craft position are compared exactly, as nothing in play may move meanwhile.
    frames(30);
    EXPECT_EQ(game->getPlayTime(), frozenAt);
    EXPECT_EQ(game->getPlayerLayer()->getPlayer()->getPosition(), craftAt);
    EXPECT_TRUE(game->getPauseDialog()->isShowing());
    EXPECT_FLOAT_EQ(game->getPauseDialog()->getPositionY(), WIN_H / 2);
    keys->dispatchBack();  // now it closes
    frames(2);
    EXPECT_FALSE(game->isFrozen());
    EXPECT_FALSE(game->getPauseDialog()->isShowing());
    // Play time has to pass the frozen value again, which shows that the game really resumed and
    // not just that the dialog went away.
    frames(5);
    EXPECT_GT(game->getPlayTime(), frozenAt);
}
