// The screens around play: the result screen's count, pile, floors and records; the title's
// boot counting and prompts; the shop's purchases; the splash and help pages; and that a
// run's coins reach the total once however the result screen is left.
#include "tests/game/ScreenTestSupport.h"

#include <box2d/box2d.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Keypad.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "engine/core/Transition.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "engine/nodes/Texture2D.h"
#include "engine/nodes/TextureCache.h"
#include "engine/render/RecordingDevice.h"
#include "engine/storage/Settings.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/GameRect.h"
#include "game/app/PlayerStatus.h"
#include "game/audio/Sound.h"
#include "game/bridge/NativeBridge.h"
#include "game/hud/ScoreLabel.h"
#include "game/hud/ScoreLayer.h"
#include "game/play/GameScene.h"
#include "game/screens/B2Manager.h"
#include "game/screens/DropCoin.h"
#include "game/screens/HelpScene.h"
#include "game/screens/ResultScene.h"
#include "game/screens/ShopScene.h"
#include "game/screens/SplashScene.h"
#include "game/screens/TitleScene.h"

namespace {

using engine::Point;
using screen_test::FRAME;

// Every bridge call, in order.
class CallLog final : public bridge::PlatformServices {
  public:
    // Keeps only the method name and drops the first argument, so a call that carries no value is
    // looked up by its bare name, as in count("displayAst").
    void call(const char*, const char* method) override { calls.emplace_back(method); }
    // A reported value becomes part of the entry after one space: reportScore with 501 is logged
    // as "reportScore 501". Looking for "reportScore" alone would therefore find nothing.
    void report(const char* method, long long value) override {
        calls.push_back(std::string(method) + " " + std::to_string(value));
    }
    // Compares whole entries, not prefixes, and adds each comparison's true or false as 1 or 0.
    size_t count(const std::string& what) const {
        size_t n = 0;
        for (const std::string& c : calls)
            n += c == what;
        return n;
    }
    // Open to the tests, which clear it between cases so that an expected count covers one case
    // alone.
    std::vector<std::string> calls;
};

// Adds to the shared screen fixture a log of bridge calls, so that a test can check what a screen
// asked of the platform as well as what it shows and saves. The log is a member and is handed over
// by address, so it must be detached before the fixture goes.
class ScreensTest : public screen_test::ScreenFixture {
  protected:
    // The base fixture is set up first, so the log starts with the calls made after that point.
    void SetUp() override {
        ScreenFixture::SetUp();
        bridge::setPlatformServices(&log);
    }
    // Detaches the log before the base teardown, while the log still exists; a bridge call made as
    // the scenes come down must not reach it.
    void TearDown() override {
        bridge::setPlatformServices(nullptr);
        ScreenFixture::TearDown();
    }
    // The splash's two seconds of frames, and a few more for the first frame's start.
    static void splashTime() { frames(static_cast<int>(2.0f / FRAME) + 5); }
    // Tells which picture a sprite shows by comparing texture pointers, which relies on the cache
    // handing out one texture per file. A null node, or one that is not a sprite, gives false
    // through the dynamic_cast instead of crashing.
    static bool shows(engine::Node* sprite, const char* file) {
        auto* s = dynamic_cast<engine::Sprite*>(sprite);
        return s && s->getTexture() == engine::TextureCache::shared().addImage(file);
    }
    // Counts over everything the recording engine has logged so far, so a test that expects an
    // exact number must allow for earlier scenes.
    size_t musicCalls(engine::RecordingAudioEngine::Op op) const {
        size_t n = 0;
        for (const auto& c : audio->calls())
            n += c.op == op;
        return n;
    }

    CallLog log;
};

// --- result screen -------------------------------------------------------------------------

TEST_F(ScreensTest, CountClimbsByTheStepLadderAndLandsExactlyOnTheScore) {
    struct Case {
        int score;
        int countingFrames;  // frames that step the count, one coin each
    };
    // 100: 50 steps of 1, then 25 of 2. 2005: the step of 9 from 1997 is clamped to 2005.
    for (Case c : {Case{0, 0}, Case{100, 75}, Case{2005, 337}}) {
        // Names the score in a failure message, since the cases share the same checks.
        SCOPED_TRACE(c.score);
        run(ResultScene::scene(c.score));
        ResultScene* result = screen<ResultScene>();
        ASSERT_NE(result, nullptr);
        // A score of 0 has no counting frame: there is no step to stop short of, and nothing shown
        // could be less than 0.
        if (c.countingFrames > 0) {
            // Stops one frame short of the last step. For 100 that is 74 frames: 50 steps of 1 and
            // 24 of 2 show 98, still below the score.
            frames(c.countingFrames - 1);
            EXPECT_LT(result->shown(), c.score);
            EXPECT_FALSE(result->isDone());
            frames(1);
            EXPECT_EQ(result->shown(), c.score);
            // Pads to five digits by adding 100000 and cutting off the leading 1: 2005 gives
            // "102005" and then "02005". This holds for scores from 0 to 99999.
            EXPECT_EQ(result->getCountLabel()->getString(),
                      std::to_string(100000 + c.score).substr(1));
        }
        // Landing on the score and being done are two separate frames. The count already stands at
        // its end here, yet the badge comes only with the next frame.
        EXPECT_EQ(result->getBadge(), nullptr);
        frames(1);
        EXPECT_TRUE(result->isDone());
        ASSERT_NE(result->getBadge(), nullptr);
        // Coins follow the frames, not the points: a score of 100 drops 75 coins, because the
        // later steps add 2 points for one coin.
        EXPECT_EQ(result->getCoinLayer()->getChildrenCount(),
                  static_cast<size_t>(c.countingFrames));
        // Done: the count stays, nothing more falls.
        frames(10);
        EXPECT_EQ(result->shown(), c.score);
        EXPECT_EQ(result->getCoinLayer()->getChildrenCount(),
                  static_cast<size_t>(c.countingFrames));
        endScene();
    }
}

TEST_F(ScreensTest, MusicLoopsWhileCountingAndStopsWhenTheCountEnds) {
    // A score of 30 stays within the steps of 1, so the count takes exactly 30 frames and the 31st
    // ends it.
    run(ResultScene::scene(30));
    ASSERT_EQ(musicCalls(engine::RecordingAudioEngine::Op::PLAY_MUSIC), 1u);
    for (const auto& c : audio->calls())
        if (c.op == engine::RecordingAudioEngine::Op::PLAY_MUSIC) {
            // The assertion above leaves a single music call in the log, so these checks run once,
            // on that call.
            EXPECT_EQ(c.name, Sound::getInstance()->musicFile(SOUND_MANY_COINS));
            EXPECT_TRUE(c.loop);
        }
    frames(30);
    // After 30 frames the count has landed but the screen is not done yet, so the music must still
    // be playing.
    EXPECT_EQ(musicCalls(engine::RecordingAudioEngine::Op::STOP_MUSIC), 0u);
    frames(1);
    EXPECT_EQ(musicCalls(engine::RecordingAudioEngine::Op::STOP_MUSIC), 1u);
}

TEST_F(ScreensTest, RecordBadgeAndSavedRecordsAreDecidedAgainstWhatWasSavedBefore) {
    struct Case {
        // The best and the level are what the store holds before the run; the score and the round
        // are what the run itself reached.
        int best, score, level, round;
        const char* badge;
        int bestAfter, levelAfter;
    };
    // The level saved is the larger of the stored level and the round: stored 3 with round 2 stays
    // 3, with round 4 becomes 4. Stored levels of 0 and -2 both end as 1 after round 1.
    const Case cases[] = {
        {0, 0, 0, 1, "clear_record.png", 0, 1},            // 0 does not beat 0
        {500, 500, 3, 2, "clear_record.png", 500, 3},      // equal is not a record
        {500, 501, 3, 4, "clear_record_new.png", 501, 4},  // beaten, and a higher level
        // Out of range in a damaged file: a negative best is none, a huge one is the largest
        // score there can be.
        {-5, 0, -2, 1, "clear_record.png", 0, 1},
        {123456, 500, 2, 1, "clear_record.png", 99999, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        store(SettingsKeys::BEST, c.best);
        store(SettingsKeys::LEVEL, c.level);
        // Store and round must be set before the scene is built, because the badge and the records
        // are checked straight after run(), with no frame of counting stepped here.
        PlayerStatus::getInstance()->setCurrentRound(c.round);
        log.calls.clear();
        run(ResultScene::scene(c.score));
        ResultScene* result = screen<ResultScene>();
        // The badge's picture is already chosen at this point, although the badge node itself
        // appears only when the count is done.
        EXPECT_STREQ(result->badgeFile(), c.badge);
        // The fallback of -1 matches no expected value, so a record that was never written fails
        // here and cannot pass as 0.
        EXPECT_EQ(setting(SettingsKeys::BEST, -1), c.bestAfter);
        EXPECT_EQ(setting(SettingsKeys::LEVEL, -1), c.levelAfter);
        // Saved before reported, and what is reported is what is saved.
        EXPECT_EQ(log.count("reportScore " + std::to_string(c.bestAfter)), 1u);
        // With level 3 stored and round 2 played, the report says 3: it carries the standing
        // record, not the run's own value.
        EXPECT_EQ(log.count("reportLevel " + std::to_string(c.levelAfter)), 1u);
        // The store on disk holds the records too.
        reopen();
        EXPECT_EQ(setting(SettingsKeys::BEST, -1), c.bestAfter);
        endScene();
    }
}

TEST_F(ScreensTest, CoinsFallFromTheTopAtWholeXInsideTheMargins) {
    run(ResultScene::scene(0));
    ResultScene* result = screen<ResultScene>();
    // Calls addCoin() directly on a count of 0, so no frame moves a coin between its drop and the
    // checks. If x is drawn evenly from the 520 whole values 60 to 579, 400 coins miss the lowest
    // 20 values about once in several million runs.
    for (int i = 0; i < 400; ++i)
        result->addCoin();
    // Both start beyond any possible x, so the first coin replaces them both.
    float low = 1e9f, high = -1e9f;
    for (engine::Node* coin : result->getCoinLayer()->getChildren()) {
        float x = coin->getPositionX();
        EXPECT_EQ(x, std::floor(x));
        EXPECT_EQ(coin->getPositionY(), 1024);
        low = std::min(low, x);
        high = std::max(high, x);
        // The coin layer is taken to hold only DropCoin nodes; the cast is unchecked, so another
        // kind of child added there would break this loop.
        ASSERT_NE(static_cast<DropCoin*>(coin)->getBody(), nullptr);
    }
    EXPECT_GE(low, 60);
    EXPECT_LE(high, 579);
    // Spread over the whole width, not bunched.
    EXPECT_LT(low, 80);
    EXPECT_GT(high, 560);
}

TEST_F(ScreensTest, EveryHundredTwentyCoinsAFloorRisesAndBuriesTheCoinsUnderIt) {
    // The count must still be running after the second floor, some 241 frames in. Even 2005 takes
    // 337 frames, so 20000 leaves plenty of room.
    run(ResultScene::scene(20000));
    ResultScene* result = screen<ResultScene>();
    // Counts the level edges at a height given in points. Box2D holds metres, here 32 points each,
    // so a floor at 100 points lies at 3.125 in the world.
    auto staticFloorsAt = [](float y) {
        int n = 0;
        b2World* world = B2Manager::sharedManager()->getWorld();
        for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
            if (b->GetType() != b2_staticBody) continue;
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                // The shape is cast without a check, which holds only as long as the static bodies
                // in this world carry edge shapes alone.
                auto* edge = static_cast<b2EdgeShape*>(f->GetShape());
                n += std::fabs(edge->m_vertex1.y * 32 - y) < 1e-3f &&
                     std::fabs(edge->m_vertex2.y * 32 - y) < 1e-3f;
            }
        }
        return n;
    };
    // The first counting frame adds a floor at 100 on top of the ground's own.
    frames(1);
    EXPECT_EQ(staticFloorsAt(100), 2);
    // A new floor lies 56 points above the one before: 100, then 156 after 120 coins, then 212
    // after 240.
    for (auto [coins, floor] : {std::pair{120, 156.0f}, std::pair{240, 212.0f}}) {
        SCOPED_TRACE(coins);
        // One counting frame drops one coin, so the number of missing coins is also the number of
        // frames to run. The first round starts from 1 coin and runs 119 frames; the second starts
        // from 121 and runs 119 again.
        frames(coins - static_cast<int>(result->getCoinLayer()->getChildrenCount()));
        EXPECT_EQ(staticFloorsAt(floor), 0);
        // Positions as the floor comes: this frame's tick runs before the floor is added.
        frames(1);
        EXPECT_EQ(staticFloorsAt(floor), 1);
        int buried = 0;
        for (engine::Node* node : result->getCoinLayer()->getChildren()) {
            auto* coin = static_cast<DropCoin*>(node);
            if (coin->getPositionY() == 1024) continue;  // the one just dropped
            // A buried coin stays in the layer with its body switched off, so the physics no
            // longer moves it. The dividing line is 10 points above the new floor: 166 for the
            // floor at 156.
            bool stopped = !coin->getBody()->IsEnabled();
            buried += stopped;
            if (stopped) {
                EXPECT_LE(coin->getPositionY(), floor + 10);
            } else {
                EXPECT_GT(coin->getPositionY(), floor + 10);
            }
        }
        // Without this the loop above would also pass if no coin had been stopped at all.
        EXPECT_GT(buried, 0);
    }
}

TEST_F(ScreensTest, LeavingTheResultScreenLeavesNoBodyBehind) {
    run(ResultScene::scene(300));
    // Below a count of 50 a step adds 1, so 40 frames drop 40 coins; the ground and the floor
    // bring the bodies above 40.
    frames(40);
    EXPECT_GT(B2Manager::sharedManager()->bodyCount(), 40);
    tap(itemTagged(screen<ResultScene>(), ResultScene::TAG_TITLE));
    finishFade();
    ASSERT_NE(screen<TitleScene>(), nullptr);
    // The physics world is shared through the manager and outlives a scene, so bodies left here
    // would turn up in the next result screen.
    EXPECT_EQ(B2Manager::sharedManager()->bodyCount(), 0);
    // The next result screen starts from a clean world.
    engine::Director::getInstance()->replaceScene(ResultScene::scene(5));
    // Only one of these two frames drops a coin; the other goes on bringing in the replaced scene.
    frames(2);
    EXPECT_EQ(B2Manager::sharedManager()->bodyCount(), 1 + 1 + 1);  // ground, floor, a coin
}

TEST_F(ScreensTest, RunCoinsReachTheTotalOnceHoweverTheResultScreenIsLeft) {
    enum class Way { TITLE, RETRY, BACK };
    // Far more than the count can reach in the few frames before the exit, so each way out
    // interrupts it midway.
    constexpr int SCORE = 240;
    for (Way way : {Way::TITLE, Way::RETRY, Way::BACK}) {
        SCOPED_TRACE(static_cast<int>(way));
        // Put back to 1000 for each way, so the expected total is always 1240; coins banked twice
        // would give 1480.
        store(SettingsKeys::TOTAL, 1000);
        // The end of a run: the last life goes, and 2.5 s later the result screen comes.
        PlayerStatus::getInstance()->reset();
        run(GameScene::scene());
        GameScene* game = GameScene::_instance;
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->getPlayerLayer(), nullptr);
        // The coins must be in the score layer before gameOver(), since they are what the run
        // passes on to the total.
        game->getScoreLayer()->add(SCORE);
        game->gameOver();
        frames(static_cast<int>(2.5f / FRAME) + 2);
        finishFade();
        // The coins are already banked when the result screen comes up, so the count is only a
        // display and cutting it short cannot lose any.
        ASSERT_EQ(CoinTotal::read(), 1000 + SCORE);
        frames(10);  // mid-count
        ResultScene* result = screen<ResultScene>();
        ASSERT_NE(result, nullptr);
        ASSERT_FALSE(result->isDone());
        if (way == Way::BACK) {
            // The key is pressed twice for the same reason as the button below: the second press
            // comes while the first is already leaving.
            back();
            back();
        } else {
            engine::Node* button = itemTagged(
                result, way == Way::RETRY ? ResultScene::TAG_RETRY : ResultScene::TAG_TITLE);
            tap(button);
            tap(button);  // a second press during the fade changes nothing
        }
        finishFade();
        if (way == Way::RETRY) {
            EXPECT_NE(screen<GameScene>(), nullptr);
            // A retry starts from a score of 0, so the old run's coins cannot be carried along and
            // banked again.
            EXPECT_EQ(PlayerStatus::getInstance()->currentScore(), 0);
        } else {
            EXPECT_NE(screen<TitleScene>(), nullptr);
        }
        // Leaves the new screen a while to run, so that a late second banking would show in the
        // total.
        frames(60);
        EXPECT_EQ(CoinTotal::read(), 1000 + SCORE);
        reopen();
        EXPECT_EQ(CoinTotal::read(), 1000 + SCORE);
        endScene();
    }
}

// --- title -----------------------------------------------------------------------------------

TEST_F(ScreensTest, ReviewPromptOnlyAtTheThirdStartAndAppsPromptOnlyAtTheSixthOnceEach) {
    struct Case {
        int boots, review, apps;  // stored before; -1: absent
        size_t reviewAsked, appsAsked;
        int reviewAfter, appsAfter;
    };
    // An absent flag counts as 1, still to be asked. At 3 boots the review is asked and its flag
    // drops to 0; with that flag stored as 0, the same 3 boots ask nothing. At 6 boots the apps
    // prompt follows the same rule.
    const Case cases[] = {
        {2, -1, -1, 0, 0, 1, 1}, {3, -1, -1, 1, 0, 0, 1}, {3, 0, -1, 0, 0, 0, 1},
        {4, -1, -1, 0, 0, 1, 1}, {6, -1, -1, 0, 1, 1, 0}, {6, 1, 0, 0, 0, 1, 0},
        {7, -1, -1, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boots);
        // A flag left by the case before would hide a prompt, and -1 is meant to leave the key out
        // of the store altogether.
        engine::Settings::shared().clear();
        store(SettingsKeys::BOOT_COUNT, c.boots);
        if (c.review >= 0) store(SettingsKeys::SHOW_FLAG_REVIEW, c.review);
        if (c.apps >= 0) store(SettingsKeys::SHOW_FLAG_APPS, c.apps);
        log.calls.clear();
        run(TitleScene::scene());
        EXPECT_EQ(log.count("showReviewAlert"), c.reviewAsked);
        EXPECT_EQ(log.count("showRidurAppsAlert"), c.appsAsked);
        // The fallback is 1, so a flag that was never written and one written as 1 pass alike;
        // what is checked is whether the prompt remains open.
        EXPECT_EQ(setting(SettingsKeys::SHOW_FLAG_REVIEW, 1), c.reviewAfter);
        EXPECT_EQ(setting(SettingsKeys::SHOW_FLAG_APPS, 1), c.appsAfter);
        // A later return to the title with the same count asks nothing again.
        log.calls.clear();
        engine::Director::getInstance()->replaceScene(TitleScene::scene());
        frames(1);
        EXPECT_EQ(log.count("showReviewAlert") + log.count("showRidurAppsAlert"), 0u);
        // Shows that the second title really came up, so the zero prompts above are not just the
        // silence of a scene that never started.
        EXPECT_EQ(log.count("displayAst"), 1u);
        // Building the title this way leaves the count alone; a stored 3 stays 3 after two titles.
        EXPECT_EQ(setting(SettingsKeys::BOOT_COUNT, 0), c.boots);
        endScene();
    }
}

TEST_F(ScreensTest, TitleShowsTheRecordsPaddedAndOutOfRangeRecordsAsTheNearestReal) {
    struct Case {
        int best, level;  // -1: absent
        const char *bestShown, *levelShown;
    };
    // The best is held between 0 and 99999 and padded to five digits, while the level has a floor
    // of 1 and no padding. As -1 stands for an absent key, the negative records use -5 and -3.
    const Case cases[] = {{-1, -1, "00000", "1"},
                          {42, 7, "00042", "7"},
                          {-5, -3, "00000", "1"},
                          {123456, 12, "99999", "12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bestShown);
        engine::Settings::shared().clear();
        if (c.best != -1) store(SettingsKeys::BEST, c.best);
        if (c.level != -1) store(SettingsKeys::LEVEL, c.level);
        run(TitleScene::scene());
        EXPECT_EQ(screen<TitleScene>()->getBestLabel()->getString(), c.bestShown);
        EXPECT_EQ(screen<TitleScene>()->getLevelLabel()->getString(), c.levelShown);
        endScene();
    }
}

TEST_F(ScreensTest, OnlyTheSplashAndTheFirstHelpPageCountAStartNotAReturnFromAnotherScreen) {
    store(SettingsKeys::BOOT_COUNT, 2);
    // With the help flag at 0 the splash at the end goes straight to the title, without the help
    // page in between.
    store(SettingsKeys::SHOW_FLAG_HELP, 0);
    // Back to the title from the shop, the result screen and the help page.
    run(ShopScene::scene());
    finishFade();
    back();
    finishFade();
    ASSERT_NE(screen<TitleScene>(), nullptr);
    tap(itemTagged(screen<TitleScene>(), TitleScene::TAG_HELP));
    finishFade();
    ASSERT_NE(screen<HelpScene>(), nullptr);
    // Help opened from the title returns without counting; only the help page that follows a first
    // splash counts a start.
    back();
    finishFade();
    ASSERT_NE(screen<TitleScene>(), nullptr);
    engine::Director::getInstance()->replaceScene(ResultScene::scene(3));
    frames(10);
    back();
    finishFade();
    ASSERT_NE(screen<TitleScene>(), nullptr);
    // And from the pause dialog, whose title answer banks the abandoned run's coins once.
    store(SettingsKeys::TOTAL, 10);
    tap(itemTagged(screen<TitleScene>(), TitleScene::TAG_START));
    finishFade();
    GameScene* game = screen<GameScene>();
    ASSERT_NE(game, nullptr);
    game->getScoreLayer()->add(25);
    ASSERT_TRUE(game->openPauseDialog());
    // The dialog takes some frames to open, and its buttons are pressed only once it says it is
    // ready.
    frames(20);
    ASSERT_TRUE(game->getPauseDialog()->isReady());
    tap(game->getPauseDialog()->buttonWithTag(PAUSER_MENU_TITLE));
    tap(game->getPauseDialog()->buttonWithTag(PAUSER_MENU_TITLE));
    finishFade();
    ASSERT_NE(screen<TitleScene>(), nullptr);
    EXPECT_EQ(setting(SettingsKeys::TOTAL, 0), 35);
    // Four returns, from the shop, the help page, the result screen and the pause dialog, have
    // left the count at 2.
    EXPECT_EQ(setting(SettingsKeys::BOOT_COUNT, 0), 2);
    // A start through the splash counts.
    engine::Director::getInstance()->replaceScene(SplashScene::scene());
    splashTime();
    finishFade();
    ASSERT_NE(screen<TitleScene>(), nullptr);
    EXPECT_EQ(setting(SettingsKeys::BOOT_COUNT, 0), 3);
}

TEST_F(ScreensTest, AStartCountedAtTheLargestCountStaysThere) {
    // A damaged or hand-edited count: one more start neither wraps nor overflows.
    store(SettingsKeys::BOOT_COUNT, INT_MAX);
    store(SettingsKeys::SHOW_FLAG_HELP, 0);
    run(SplashScene::scene());
    splashTime();
    finishFade();
    ASSERT_NE(screen<TitleScene>(), nullptr);
    EXPECT_EQ(setting(SettingsKeys::BOOT_COUNT, 0), INT_MAX);
}

TEST_F(ScreensTest, ATapOnTheTitleWhileItFadesInIsIgnoredAndTheTitleWorksOnceIn) {
    // Its buttons are on screen from the fade's midpoint on; a second fade started there
    // used to drop the first unfinished, leaving a black screen that nothing could leave.
    store(SettingsKeys::SHOW_FLAG_HELP, 0);
    run(ShopScene::scene());
    finishFade();
    engine::Scene* title = TitleScene::scene(false);
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(0.25f, title));
    // Ten frames bring the quarter-second fade past its midpoint but not to its end; the
    // assertions below confirm both before the tap, as the test means nothing outside that
    // stretch.
    frames(10);
    auto* fade =
        dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    ASSERT_GT(fade->getProgress(), 0.5f);
    ASSERT_TRUE(title->isRunning());
    // Had this tap been heard, the screen after the fade would be the game and not the title.
    tap(itemTagged(title, TitleScene::TAG_START));
    finishFade();
    ASSERT_NE(screen<TitleScene>(), nullptr);
    // In, it hears keys and taps again.
    back();
    // Exactly one call proves that the key works again now that the fade is over.
    EXPECT_EQ(log.count("displayBead"), 1u);
    tap(itemTagged(screen<TitleScene>(), TitleScene::TAG_START));
    finishFade();
    EXPECT_NE(screen<GameScene>(), nullptr);
}

// --- splash and help ---------------------------------------------------------------------------

TEST_F(ScreensTest, FirstStartGoesSplashToHelpToTitleAndCountsOneStart) {
    run(SplashScene::scene());
    // Two frames short of two seconds the splash must still stand; the four frames that follow
    // carry it over the line.
    frames(static_cast<int>(2.0f / FRAME) - 2);
    EXPECT_NE(screen<SplashScene>(), nullptr);
    frames(4);
    finishFade();
    ASSERT_NE(screen<HelpScene>(), nullptr);
    // Every picture was in the cache by the time the splash went.
    for (int i = 0; i < ImageLoader::IMAGE_COUNT; ++i)
        EXPECT_NE(engine::TextureCache::shared().textureForKey(ImageLoader::IMAGES[i]), nullptr)
            << ImageLoader::IMAGES[i];
    // The flag is already down while the help page shows, so the next start skips that page.
    EXPECT_EQ(setting(SettingsKeys::SHOW_FLAG_HELP, 1), 0);
    // The start is not counted yet: the key is still absent, and it is written only on the way
    // from help to the title.
    EXPECT_EQ(setting(SettingsKeys::BOOT_COUNT, -1), -1);
    // Any touch leaves.
    engine::TouchDispatcher* touches = engine::Director::getInstance()->getTouchDispatcher();
    touches->handleTouch(engine::TouchPhase::Began, 3, {100, 900});
    touches->handleTouch(engine::TouchPhase::Ended, 3, {100, 900});
    finishFade();
    ASSERT_NE(screen<TitleScene>(), nullptr);
    EXPECT_EQ(setting(SettingsKeys::BOOT_COUNT, 0), 1);
}

TEST_F(ScreensTest, SplashMovesOnAfterTwoSecondsEvenWithEveryPictureMissing) {
    std::filesystem::create_directories(dir / "empty");
    // The resource root now points at an empty folder, so no picture can load and the splash has
    // to go by its time alone.
    engine::FileUtils::shared().setResourceRoot((dir / "empty").string());
    store(SettingsKeys::SHOW_FLAG_HELP, 0);
    run(SplashScene::scene());
    splashTime();
    finishFade();
    EXPECT_NE(screen<TitleScene>(), nullptr);
    EXPECT_EQ(setting(SettingsKeys::BOOT_COUNT, 0), 1);
}

// --- shop ----------------------------------------------------------------------------------------

TEST_F(ScreensTest, RowsShowLampsCaptionAndPriceOrBarByLevel) {
    struct Case {
        int level;
        int lit;
        const char* lifeCaption;
        bool bar;
    };
    // The lamps lit equal the level, and the life caption's number is the level less one. Level 3
    // is the top, where a bar takes the place of the price.
    for (Case c : {Case{1, 1, "upgrade_life_text_0.png", false},
                   Case{2, 2, "upgrade_life_text_1.png", false},
                   Case{3, 3, "upgrade_life_text_2.png", true}}) {
        SCOPED_TRACE(c.level);
        store(SettingsKeys::PROPERTY1, c.level);
        store(SettingsKeys::PROPERTY2, c.level);
        store(SettingsKeys::PROPERTY3, c.level);
        // Dropping the instance makes the next one start from the levels just stored.
        PlayerStatus::purgeInstance();
        run(ShopScene::scene());
        ShopScene* shop = screen<ShopScene>();
        // Listed in row order, as the loop uses the row type as index. Only the life row's caption
        // changes with the level.
        const char* captions[] = {c.lifeCaption, "up_txt_speed.png", "up_txt_beam_gauge.png"};
        for (int type = 0; type < ShopScene::ROW_COUNT; ++type) {
            engine::Sprite* row = shop->getRow(type);
            int lit = 0;
            for (int i = 0; i < 3; ++i) {
                engine::Node* lamp = row->getChildByTag(ShopScene::TAG_LAMP + i);
                lit += shows(lamp, "upgrade_lv_on.png");
                // Asks that a lamp show one picture or the other, so a missing lamp fails here and
                // is not taken for an unlit one.
                EXPECT_TRUE(shows(lamp, "upgrade_lv_on.png") || shows(lamp, "upgrade_lv_off.png"));
            }
            EXPECT_EQ(lit, c.lit);
            EXPECT_TRUE(shows(row->getChildByTag(ShopScene::TAG_CAPTION), captions[type]));
            // The buy buttons' tags follow each other in row order, starting at the life row;
            // reordering either the tags or the rows breaks this sum.
            engine::Node* button = itemTagged(row, ShopScene::TAG_BUY_LIFE + type);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->getChildByTag(ShopScene::TAG_BAR) != nullptr, c.bar);
            EXPECT_EQ(button->getChildByTag(ShopScene::TAG_PRICE) != nullptr, !c.bar);
        }
        endScene();
    }
}

TEST_F(ScreensTest, BuyingTakesThePriceRaisesTheLevelAndRebuildsTheShop) {
    store(SettingsKeys::TOTAL, 1000);  // exactly the first life upgrade
    run(ShopScene::scene());
    ShopScene* before = screen<ShopScene>();
    EXPECT_EQ(before->getCoinsLabel()->getString(), "01000");
    // Every text written holds both the coins taken and the level raised, or neither: the
    // game stopped between two writes must not have taken the coins for nothing.
    std::vector<std::string> written;
    // The mirror gets each text as it is written, so the states between the writes can be
    // inspected and not just the last one.
    engine::Settings::shared().setMirror([&](const std::string& text) {
        written.push_back(text);
        return true;
    });
    tap(itemTagged(before->getRow(ShopScene::TYPE_LIFE), ShopScene::TAG_BUY_LIFE));
    // The mirror holds a reference to the local list, so it must go before that list does.
    engine::Settings::shared().setMirror({});
    ASSERT_FALSE(written.empty());
    for (const std::string& text : written) {
        // The line break pins the whole value: without it "property1 = 2" would match a level of
        // 20 as well.
        const bool paid = text.find("total = 0\n") != std::string::npos;
        const bool raised = text.find("property1 = 2\n") != std::string::npos;
        EXPECT_EQ(paid, raised) << text;
    }
    // The rebuilt shop takes over with the next frame; until then the old scene is still the
    // running one.
    frames(1);
    EXPECT_EQ(CoinTotal::read(), 0);
    EXPECT_EQ(PlayerStatus::getInstance()->property1Level(), 2);
    EXPECT_EQ(log.count("showAlertLevelUpProperty1"), 1u);
    ShopScene* after = screen<ShopScene>();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);  // at once, without a fade
    EXPECT_EQ(after->getCoinsLabel()->getString(), "00000");
    engine::Node* price = itemTagged(after->getRow(ShopScene::TYPE_LIFE), ShopScene::TAG_BUY_LIFE)
                              ->getChildByTag(ShopScene::TAG_PRICE);
    // The next life upgrade costs 3000 where the first cost 1000, so the rebuilt row has read the
    // new level.
    EXPECT_EQ(static_cast<ScoreLabel*>(price)->getString(), "03000");
    // Saved on disk, both the coins and the level.
    reopen();
    EXPECT_EQ(CoinTotal::read(), 0);
    EXPECT_EQ(setting(SettingsKeys::PROPERTY1, 0), 2);
}

TEST_F(ScreensTest, RefusedPurchasesSayWhyAndChangeNothing) {
    struct Case {
        int total, beamLevel;
        const char* alert;
    };
    // Each case fails for one reason only: the largest total cannot buy past level 3, and 4999
    // coins are too few for a beam that still has room to rise.
    for (Case c : {Case{99999, 3, "showAlertErrorLevel"}, Case{4999, 1, "showAlertErrorCoin"}}) {
        SCOPED_TRACE(c.alert);
        store(SettingsKeys::TOTAL, c.total);
        store(SettingsKeys::PROPERTY3, c.beamLevel);
        PlayerStatus::purgeInstance();
        log.calls.clear();
        run(ShopScene::scene());
        ShopScene* shop = screen<ShopScene>();
        tap(itemTagged(shop->getRow(ShopScene::TYPE_BEAM), ShopScene::TAG_BUY_BEAM));
        frames(1);
        EXPECT_EQ(log.count(c.alert), 1u);
        // The alert must be the only bridge call, so a refusal cannot also announce a level
        // gained.
        EXPECT_EQ(log.calls.size(), 1u);
        EXPECT_EQ(CoinTotal::read(), c.total);
        EXPECT_EQ(PlayerStatus::getInstance()->property3Level(), c.beamLevel);
        // A purchase that went through would have put a new shop in place by this frame.
        EXPECT_EQ(screen<ShopScene>(), shop);  // not rebuilt
        endScene();
    }
}

TEST_F(ScreensTest, CoinsLabelShowsFiveDigitsAndNeverANegativeCount) {
    for (auto [total, shown] :
         {std::pair{7, "00007"}, std::pair{99999, "99999"}, std::pair{-20, "00000"}}) {
        store(SettingsKeys::TOTAL, total);
        run(ShopScene::scene());
        EXPECT_EQ(screen<ShopScene>()->getCoinsLabel()->getString(), shown);
        endScene();
    }
}

}  // namespace
