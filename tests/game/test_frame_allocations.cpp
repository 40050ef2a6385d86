// A steady play frame allocates nothing: input, the game's step, actions, timers, drawing and
// the chunks that arrive while the field scrolls.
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
#include "game/stage/CurrentStageManager.h"
#include "game/stage/MapStageLayer.h"
#include "game/stage/StageType.h"

namespace {

namespace fs = std::filesystem;

constexpr float FRAME = 1.0f / 60;
// Long enough for the coin and touch pools and every list to reach their size.
constexpr int WARM_FRAMES = 600;
// Long enough for a chunk to leave and another to arrive (a chunk passes in about 8 s).
constexpr int COUNTED_FRAMES = 900;
// Frames between the player's changes of hand: the beam goes out and back, the saucer turns.
constexpr int HAND_PERIOD = 40;

class FrameAllocationTest : public ::testing::Test {
  protected:
    void SetUp() override {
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

TEST_F(FrameAllocationTest, SteadyPlayFramesWithInputAndChunkLoadsAllocateNothing) {
    PlayerStatus::getInstance()->reset();
    engine::Director::getInstance()->runWithScene(GameScene::scene());
    GameScene* game = GameScene::_instance;
    ASSERT_NE(game, nullptr);
    // Spawning an enemy still makes a new enemy and new actions (open work): the rest of the
    // frame is held to nothing here.
    if (EnemyLayer* enemies = game->getEnemyLayer()) enemies->setStopSpawning(true);
    int i = 0;
    for (; i < WARM_FRAMES; ++i)
        frame(i);
    engine::TMXTiledMap* firstChunk = game->getMap()->getMaps().front();
    const int scoreBefore = game->getScoreLayer()->currentScore();

    allocation_counter::reset();
    allocation_counter::start();
    for (; i < WARM_FRAMES + COUNTED_FRAMES; ++i)
        frame(i);
    allocation_counter::stop();

    EXPECT_EQ(allocation_counter::count(), 0);
    // The counted frames did the work that used to allocate: coins came in, and
    // the chunk in front left the field, and another was put at the back.
    EXPECT_NE(game->getMap()->getMaps().front(), firstChunk);
    EXPECT_GE(game->getMap()->getMaps().size(), 2u);
    EXPECT_GT(game->getScoreLayer()->currentScore(), scoreBefore);
    // A stage change builds the next backdrop; these frames stay in the first stage.
    EXPECT_EQ(CurrentStageManager::getInstance()->getStageType(), StageType::Space);
}

}  // namespace
