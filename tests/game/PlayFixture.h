// A fixture that runs whole game scenes headless: fresh settings in a temp folder, the real
// assets, a recording renderer and audio engine, the director stepped by hand.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/TextureCache.h"
#include "engine/render/RecordingDevice.h"
#include "engine/storage/Settings.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/GameRect.h"
#include "game/app/PlayerStatus.h"
#include "game/audio/Sound.h"
#include "game/controls/VirtualButtons.h"
#include "game/play/GameScene.h"
#include "game/play/PlayEvents.h"
#include "game/play/PlayLog.h"
#include "game/stage/Item.h"

// SetUp() leaves game null, so a test calls start() before it touches the scene. The director is
// handed the address of device, a member, which is why TearDown() purges the director before the
// fixture dies.
class PlayFixture : public ::testing::Test {
  protected:
    static constexpr float FRAME = 1.0f / 60;

    void SetUp() override {
        engine::seedRandom(4242);
        // Process id and test name together give each test a folder of its own, so test processes
        // running side by side do not share a settings file.
        settingsDir = std::filesystem::temp_directory_path() /
                      ("saucer_play_" + std::to_string(::getpid()) + "_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so a leftover folder of the same name goes first and
        // the store opens on nothing.
        std::filesystem::remove_all(settingsDir);
        std::filesystem::create_directories(settingsDir);
        engine::Settings::shared().clear();
        // A failed ASSERT here makes GoogleTest skip the test body; TearDown() still runs.
        ASSERT_TRUE(engine::Settings::shared().open((settingsDir / "settings.txt").string()));
        // The shared options, status and scaling outlive a single test, so each one starts by
        // putting them back.
        PlayOptions::shared().god = false;
        PlayerStatus::purgeInstance();
        GameRect::purge();
        CCPScaleUtil::reset();
        VirtualButtons::shared().clearAll();
        configureDirector();
        // Kept before the two setters below overwrite them; TearDown() hands both back to the
        // shared FileUtils.
        oldRoot = engine::FileUtils::shared().resourceRoot();
        oldSearchPaths = engine::FileUtils::shared().searchPaths();
        engine::FileUtils::shared().setResourceRoot(SAUCER_ASSETS);
        engine::FileUtils::shared().setSearchPaths({"images/hd"});
        auto recording = std::make_unique<engine::RecordingAudioEngine>();
        // The raw pointer has to be taken before the move. The audio engine's shared slot owns the
        // recorder, so audio is good only until TearDown() clears that slot.
        audio = recording.get();
        engine::AudioEngine::setShared(std::move(recording));
        PlayLog::shared().setEnabled(true);
        PlayLog::shared().clearFrame();
    }

    void TearDown() override {
        // A borrowed pointer into the scene that the purge on the next line lets go.
        game = nullptr;
        engine::Director::purge();
        // Drained after the purge, so objects that were waiting in the pool go once the director
        // has dropped the scene, and before the texture cache is emptied.
        engine::AutoreleasePool::shared().drain();
        ItemHeart::purgeInstance();
        engine::TextureCache::shared().removeAll();
        engine::AudioEngine::setShared(nullptr);
        PlayerStatus::purgeInstance();
        PlayOptions::shared().god = false;
        PlayLog::shared().setEnabled(false);
        PlayLog::shared().clearFrame();
        GameRect::purge();
        VirtualButtons::shared().clearAll();
        engine::Settings::shared().clear();
        engine::FileUtils::shared().setResourceRoot(oldRoot);
        engine::FileUtils::shared().setSearchPaths(oldSearchPaths);
        std::error_code ignored;
        // The error_code overload does not throw, so a folder that cannot be deleted does not fail
        // the test.
        std::filesystem::remove_all(settingsDir, ignored);
    }

    // Kept apart from SetUp() because start() needs it again after it has purged the director.
    void configureDirector() {
        engine::Director* director = engine::Director::getInstance();
        director->setDesignResolutionSize(640, 1024);
        director->setRenderDevice(&device);
    }

    // Runs a fresh game scene at round (life: full unless given); the assembly runs with it.
    void start(int round = 1, int life = -1) {
        PlayerStatus* status = PlayerStatus::getInstance();
        // reset() sets the round to 1 and fills the life, so the requested round and life must
        // come after it.
        status->reset();
        status->setCurrentRound(round);
        // The default of -1 keeps the full life from reset(), while 0 is a real value and is
        // passed on.
        if (life >= 0) status->setCurrentLife(life);
        if (engine::Director::getInstance()->getRunningScene()) {
            // A second start() in one test drops the old scene and its pooled objects first.
            // Settings, audio recorder and play log carry over.
            engine::Director::purge();
            engine::AutoreleasePool::shared().drain();
            configureDirector();
        }
        engine::Director::getInstance()->runWithScene(GameScene::scene());
        // The scene is built inside GameScene::scene(), so the game is picked up from its static
        // instance. An ASSERT here leaves only start(); the calling test goes on.
        game = GameScene::_instance;
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->getPlayerLayer(), nullptr);
    }

    static void frames(int n, float dt = FRAME) {
        for (int i = 0; i < n; ++i)
            engine::Director::getInstance()->mainLoop(dt);
    }
    static void runFor(float seconds, float dt = FRAME) {
        // A part of a frame counts as a whole one: 0.26 s at 1/60 is 15.6 frames and runs 16.
        frames(static_cast<int>(std::ceil(seconds / dt)), dt);
    }

    // A touch at an on-screen button's centre, the way keys and fingers press it.
    static void touch(VirtualButton button, engine::TouchPhase phase, int id) {
        // No centre means the button is not on screen, and the test fails here instead of touching
        // a made-up point.
        std::optional<engine::Point> centre = VirtualButtons::shared().centre(button);
        ASSERT_TRUE(centre.has_value());
        engine::Director::getInstance()->getTouchDispatcher()->handleTouch(phase, id, *centre);
    }
    // A tap on a point of the window (a dialog's button).
    static void tapAt(const engine::Point& world, int id = 9) {
        // Both phases carry the same id, which is what makes them one finger.
        auto* touches = engine::Director::getInstance()->getTouchDispatcher();
        touches->handleTouch(engine::TouchPhase::Began, id, world);
        touches->handleTouch(engine::TouchPhase::Ended, id, world);
    }

    size_t plays(EffectName effect) const {
        // Calls are matched by file name, so effects that shared a file would be counted together.
        // The count reaches back to the recorder's last clearCalls().
        const std::string& file = Sound::getInstance()->effectFile(effect);
        size_t n = 0;
        for (const auto& call : audio->calls())
            n += call.op == engine::RecordingAudioEngine::Op::PLAY_EFFECT && call.name == file;
        return n;
    }
    // How often event was logged since the last clearFrame().
    static size_t logged(const std::string& event) {
        size_t n = 0;
        for (const std::string& e : PlayLog::shared().frameEvents())
            n += e == event;
        return n;
    }

    std::filesystem::path settingsDir;
    std::string oldRoot;
    std::vector<std::string> oldSearchPaths;
    engine::RecordingDevice device;
    engine::RecordingAudioEngine* audio = nullptr;
    GameScene* game = nullptr;
};
