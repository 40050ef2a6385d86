/*
 * Runs single screens without a display: a test passes a scene to run(), steps it with frames() or
 * finishFade(), presses buttons through the touch dispatcher and reads the resulting layer with
 * screen(). Settings go to a file in a folder of the test's own, so store() followed by reopen()
 * shows what a restart would find. The director, settings, audio engine and caches are
 * process-wide, so SetUp() puts them in a known state and TearDown() undoes that, ending the scene
 * before the things it uses.
 */
#pragma once

// A fixture for the screens around play: its own settings file, the assets, a recording
// render device and audio backend, and helpers that press buttons the way a finger does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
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
#include "engine/io/FileUtils.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Texture2D.h"
#include "engine/nodes/TextureCache.h"
#include "engine/render/RecordingDevice.h"
#include "engine/storage/Settings.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/GameRect.h"
#include "game/app/PlayerStatus.h"
#include "game/screens/B2Manager.h"

namespace screen_test {

namespace fs = std::filesystem;

inline constexpr float FRAME = 1.0f / 60;

class ScreenFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Seeds the C library's drand48 family, so draws from it repeat from run to run.
        srand48(4242);
        dir = fs::temp_directory_path() /
              ("saucer_screens_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left, so the test starts
        // without saved settings.
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::Settings::shared().clear();
        ASSERT_TRUE(engine::Settings::shared().open(settingsFile()));
        PlayerStatus::purgeInstance();
        GameRect::purge();
        CCPScaleUtil::reset();
        engine::Director* director = engine::Director::getInstance();
        director->setDesignResolutionSize(640, 1024);
        director->setRenderDevice(&device);
        // Saved before the setters below replace them, for TearDown() to restore.
        oldRoot = engine::FileUtils::shared().resourceRoot();
        oldSearchPaths = engine::FileUtils::shared().searchPaths();
        engine::FileUtils::shared().setResourceRoot(SAUCER_ASSETS);
        engine::FileUtils::shared().setSearchPaths({"images/hd"});
        auto recording = std::make_unique<engine::RecordingAudioEngine>();
        // Taken before the move hands the recorder to the shared slot, and valid until TearDown()
        // empties it.
        audio = recording.get();
        engine::AudioEngine::setShared(std::move(recording));
    }
    void TearDown() override {
        // First, while textures, audio and settings are still there for whatever the nodes do as
        // they go.
        endScene();
        engine::TextureCache::shared().removeAll();
        // The device is a member of this fixture, so no static pointer to it may stay behind.
        engine::Texture2D::setDevice(nullptr);
        engine::AudioEngine::setShared(nullptr);
        PlayerStatus::purgeInstance();
        GameRect::purge();
        engine::Settings::shared().clear();
        engine::FileUtils::shared().setResourceRoot(oldRoot);
        engine::FileUtils::shared().setSearchPaths(oldSearchPaths);
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    std::string settingsFile() const { return (dir / "settings.txt").string(); }
    // Throws away whatever runs, bodies included, for the next case of a table.
    static void endScene() {
        // The order matters: the director lets go of the scene, the pool frees what was still
        // waiting, and only then does the physics manager end the game, when the nodes are gone.
        engine::Director::purge();
        engine::AutoreleasePool::shared().drain();
        B2Manager::sharedManager()->gameEnd();
    }
    // Reads the store back from its file, as the next start would.
    void reopen() const {
        // Cleared first, so a value that was set but never flushed cannot linger in memory and
        // pass for a saved one.
        engine::Settings::shared().clear();
        engine::Settings::shared().open(settingsFile());
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine::Director::getInstance()->mainLoop(FRAME);
    }
    // Runs until the fade into the next screen is over.
    static void finishFade() { frames(static_cast<int>(std::ceil(0.25f / FRAME)) + 2); }
    static void run(engine::Scene* scene) { engine::Director::getInstance()->runWithScene(scene); }
    static void back() { engine::Director::getInstance()->getKeypadDispatcher()->dispatchBack(); }

    // The screen layer of the running scene, if it is a T.
    template <typename T>
    static T* screen() {
        engine::Scene* s = engine::Director::getInstance()->getRunningScene();
        if (!s || s->getChildren().empty()) return nullptr;
        // Only the first child is looked at. The cast gives null for another type, so a test can
        // also ask which screen is not showing.
        return dynamic_cast<T*>(s->getChildren()[0]);
    }
    static int setting(const char* key, int fallback) {
        return engine::Settings::shared().getInteger(key, fallback);
    }
    static void store(const char* key, int value) {
        engine::Settings::shared().setInteger(key, value);
        // Flushed at once, so the value is in the file for a later reopen().
        engine::Settings::shared().flush();
    }

    // A finger down and up at a point: the path every button press takes.
    static void tapAt(engine::Point p) {
        engine::TouchDispatcher* touches = engine::Director::getInstance()->getTouchDispatcher();
        // Began and Ended share id 1 and the point, so the dispatcher sees one finger that did not
        // move.
        touches->handleTouch(engine::TouchPhase::Began, 1, p);
        touches->handleTouch(engine::TouchPhase::Ended, 1, p);
    }
    static engine::Point centreOf(engine::Node* node) {
        // A bounding box is in the parent's coordinates, so the parent does the conversion. The
        // node must therefore have a parent.
        return node->getParent()->convertToWorldSpace(node->boundingBox().center());
    }
    static void tap(engine::Node* item) { tapAt(centreOf(item)); }
    // Searches depth first and returns the first match in child order, or null. Other nodes with
    // the same tag are passed over but still searched, and root itself is not tested.
    static engine::Node* itemTagged(engine::Node* root, int tag) {
        for (engine::Node* child : root->getChildren()) {
            if (dynamic_cast<engine::MenuItem*>(child) && child->getTag() == tag) return child;
            if (engine::Node* found = itemTagged(child, tag)) return found;
        }
        return nullptr;
    }

    fs::path dir;
    std::string oldRoot;
    std::vector<std::string> oldSearchPaths;
    engine::RecordingDevice device;
    engine::RecordingAudioEngine* audio = nullptr;
};

}  // namespace screen_test
