/*
 * Launch runs as one ordered sequence: the frame's shape picks the design size, the director takes
 * it, and the window size read back gives the scaling ratios. Saved options and volumes, the
 * overlay and the ad calls follow, and the first scene runs last, so it starts with all of that in
 * place. Going to the background pauses the director and the sounds; coming back resumes both.
 */
#include "game/app/AppDelegate.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "game/app/AppInfo.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/Comfort.h"
#include "game/audio/Sound.h"
#include "game/bridge/NativeBridge.h"
#include "game/hud/MuteMark.h"
#include "game/play/GameScene.h"

namespace {

constexpr float DESIGN_SHORT_SIDE = AppInfo::DESIGN_WIDTH;
constexpr float DESIGN_LONG_SIDE = AppInfo::DESIGN_HEIGHT;
constexpr double FRAME_INTERVAL = 1.0 / 60;  // s
constexpr const char* IMAGE_SEARCH_PATH = "images/hd";

}  // namespace

AppDelegate::AppDelegate(SceneFactory firstScene, Orientation orientation)
    : _firstScene(std::move(firstScene)), _orientation(orientation) {}

void AppDelegate::designSizeForFrame(float frameWidth, float frameHeight, float& designWidth,
                                     float& designHeight) {
    // The test is strict, so a square frame counts as portrait: 800 x 800 gets 640 x 1024.
    if (frameWidth > frameHeight) {
        designWidth = DESIGN_LONG_SIDE;
        designHeight = DESIGN_SHORT_SIDE;
    } else {
        designWidth = DESIGN_SHORT_SIDE;
        designHeight = DESIGN_LONG_SIDE;
    }
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    engine::Size frame = director->getFrameSize();
    float w = 0, h = 0;
    // Passing the shorter side as the width keeps the landscape branch out of reach: a 1920 x 1080
    // window goes in as 1080 x 1920 and gets 640 x 1024.
    if (_orientation == Orientation::PORTRAIT)
        designSizeForFrame(std::min(frame.width, frame.height), std::max(frame.width, frame.height),
                           w, h);
    else
        designSizeForFrame(frame.width, frame.height, w, h);
    engine::FileUtils::shared().setSearchPaths({IMAGE_SEARCH_PATH});
    // Show-all: the whole design area stays visible, letterboxed.
    director->setDesignResolutionSize(w, h);
    director->setDisplayStats(false);
    director->setProjection(engine::Projection::ThreeD);
    director->setAnimationInterval(FRAME_INTERVAL);
    // Must follow setDesignResolutionSize, since the ratios compare the design size with the
    // window size that results from it.
    engine::Size win = director->getWinSize();
    CCPScaleUtil::initWithDisplaySize(w, h, win.width, win.height);
    Comfort::shared().load();
    Sound::getInstance()->loadVolumes();
    director->setOverlay(MuteMark::create());
    ToviExt::NativeCodeAD::initADynamic();
    ToviExt::NativeCodeAD::initAst();
    ToviExt::NativeCodeAD::initBead();
    // An empty factory or a null scene makes the launch return false with no scene run, though the
    // settings above have already been applied.
    engine::Scene* first = _firstScene ? _firstScene() : nullptr;
    if (!first) return false;
    director->runWithScene(first);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    // A game in play comes back paused, behind its pause dialog: the player chooses to go on.
    if (GameScene::_instance) GameScene::_instance->openPauseDialog();
    engine::Director::getInstance()->pause();
    Sound::getInstance()->pauseSounds();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->resume();
    Sound::getInstance()->resumeSounds();
}
