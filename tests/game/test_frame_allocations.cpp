// A steady play frame allocates nothing: input, the game's step, actions, timers, drawing, the
// chunks that arrive while the field scrolls and the enemies that come and go, in a light round
// and in a heavy one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/SilentAudioEngine.h"
#include "engine/base/AllocationCounter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/TMXTiledMap.h"
#include "engine/nodes/Texture2D.h"
#include "engine/nodes/TextureCache.h"
#include "engine/render/RecordingDevice.h"
#include "engine/storage/Settings.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/GameRect.h"
#include "game/app/PlayerStatus.h"
#include "game/controls/VirtualButtons.h"
#include "game/enemies/EnemyLayer.h"
#include "game/hud/ScoreLayer.h"
#include "game/play/GameScene.h"
#include "game/play/PlayLog.h"
#include "game/stage/CurrentStageManager.h"
#include "game/stage/MapStageLayer.h"
#include "game/stage/StageType.h"

namespace {

namespace fs = std::filesystem;

constexpr float FRAME = 1.0f / 60;
// Long enough for a chunk to leave and another to arrive (a chunk passes in about 8 s).
constexpr int COUNTED_FRAMES = 900;
// Frames between the player's changes of hand: the beam goes out and back, the saucer turns.
constexpr int HAND_PERIOD = 40;

// Round 1 fields one kind per stage; round 20 four kinds drawn at random, each allowed ten more
// enemies, with streams of twenty balls. The enemies' spares, moves and lists, the chunks, the
// bombs, bursts and effects, and the renderer's room for a frame are made at level start, so
// warm means only the first touches.
struct Case {
    int round;
    int warmFrames;
};

class FrameAllocationTest : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        PlayOptions::shared().god = true;  // a heavy round must not end the counted frames
        srand48(4242);
        settingsDir =
            fs::temp_directory_path() / ("saucer_frame_alloc_" + std::to_string(getpid()));
        fs::remove_all(settingsDir);
        fs::create_directories(settingsDir);
        engine::Settings::shared().clear();
        ASSERT_TRUE(engine::Settings::shared().open((settingsDir / "settings.txt").string()));
        PlayerStatus::purgeInstance();
        GameRect::purge();
        CCPScaleUtil::reset();
        VirtualButtons::shared().clearAll();
        device.setKeepCommands(false);  // the device's own record is not the game's frame
        engine::Director* director = engine::Director::getInstance();
        director->setDesignResolutionSize(640, 1024);
        director->setRenderDevice(&device);
        oldRoot = engine::FileUtils::shared().resourceRoot();
        oldSearchPaths = engine::FileUtils::shared().searchPaths();
        engine::FileUtils::shared().setResourceRoot(SAUCER_ASSETS);
        engine::FileUtils::shared().setSearchPaths({"images/hd"});
        engine::AudioEngine::setShared(std::make_unique<engine::SilentAudioEngine>());
    }

    void TearDown() override {
        PlayOptions::shared().god = false;
        engine::Director::purge();
        engine::AutoreleasePool::shared().drain();
        engine::TextureCache::shared().removeAll();
        engine::Texture2D::setDevice(nullptr);
        engine::AudioEngine::setShared(nullptr);
        PlayerStatus::purgeInstance();
        GameRect::purge();
        VirtualButtons::shared().clearAll();
        engine::Settings::shared().clear();
        engine::FileUtils::shared().setResourceRoot(oldRoot);
        engine::FileUtils::shared().setSearchPaths(oldSearchPaths);
        std::error_code ignored;
        fs::remove_all(settingsDir, ignored);
    }

    static void touch(VirtualButton button, engine::TouchPhase phase, int id) {
        std::optional<engine::Point> centre = VirtualButtons::shared().centre(button);
        ASSERT_TRUE(centre.has_value());
        engine::Director::getInstance()->getTouchDispatcher()->handleTouch(phase, id, *centre);
    }

    // One frame of a busy player: the beam mostly held, let go and pressed again, and the
    // saucer steered left and right, all through touches as a finger gives them.
    static void frame(int i) {
        const int phase = i % HAND_PERIOD;
        if (phase == 0) touch(VirtualButton::Action, engine::TouchPhase::Began, 1);
        if (phase == HAND_PERIOD * 3 / 4)
            touch(VirtualButton::Action, engine::TouchPhase::Ended, 1);
        const VirtualButton side =
            (i / HAND_PERIOD) % 2 ? VirtualButton::Left : VirtualButton::Right;
        if (phase == HAND_PERIOD / 4) touch(side, engine::TouchPhase::Began, 2);
        if (phase == HAND_PERIOD / 4 + 1) touch(side, engine::TouchPhase::Moved, 2);
        if (phase == HAND_PERIOD / 2) touch(side, engine::TouchPhase::Ended, 2);
        engine::Director::getInstance()->mainLoop(FRAME);
    }

    engine::RecordingDevice device;
    fs::path settingsDir;
    std::string oldRoot;
    std::vector<std::string> oldSearchPaths;
};

TEST_P(FrameAllocationTest, SteadyPlayFramesWithInputChunkLoadsAndEnemiesAllocateNothing) {
    PlayerStatus::getInstance()->reset();
    const Case c = GetParam();
    PlayerStatus::getInstance()->setCurrentRound(c.round);
    engine::Director::getInstance()->runWithScene(GameScene::scene());
    GameScene* game = GameScene::_instance;
    ASSERT_NE(game, nullptr);
    EnemyLayer* enemies = game->getEnemyLayer();
    ASSERT_NE(enemies, nullptr);
    int i = 0;
    for (; i < c.warmFrames; ++i)
        frame(i);
    engine::TMXTiledMap* firstChunk = game->getMap()->getMaps().front();
    const int scoreBefore = game->getScoreLayer()->currentScore();

    // Counted without allocating: frames in which more enemies were out than the frame before
    // (a spawn) and fewer (one thrown away).
    int spawns = 0, goneFrames = 0;
    int alive = enemies->getEnemyCount();
    allocation_counter::reset();
    allocation_counter::start();
    for (; i < c.warmFrames + COUNTED_FRAMES; ++i) {
        frame(i);
        const int now = enemies->getEnemyCount();
        spawns += now > alive;
        goneFrames += now < alive;
        alive = now;
    }
    allocation_counter::stop();

    EXPECT_EQ(allocation_counter::count(), 0);
    EXPECT_FALSE(enemies->isStopSpawning());
    EXPECT_GT(spawns, 0);
    EXPECT_GT(goneFrames, 0);
    // The counted frames did the work that used to allocate: coins came in, and
    // the chunk in front left the field, and another was put at the back.
    EXPECT_NE(game->getMap()->getMaps().front(), firstChunk);
    EXPECT_GE(game->getMap()->getMaps().size(), 2u);
    EXPECT_GT(game->getScoreLayer()->currentScore(), scoreBefore);
    // A stage change builds the next backdrop; these frames stay in the first stage.
    EXPECT_EQ(CurrentStageManager::getInstance()->getStageType(), StageType::Space);
}

INSTANTIATE_TEST_SUITE_P(Rounds, FrameAllocationTest,
                         ::testing::Values(Case{1, 600}, Case{20, 600}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return "Round" + std::to_string(info.param.round);
                         });

}  // namespace
