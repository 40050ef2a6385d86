#include "platform/web/WebRunner.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/MixerAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Texture2D.h"
#include "engine/nodes/TextureCache.h"
#include "engine/storage/Settings.h"
#include "game/app/AppDelegate.h"
#include "game/app/AppInfo.h"
#include "game/app/PlatformTraits.h"
#include "game/app/Screens.h"
#include "game/play/PlayLog.h"
#include "platform/shared/DesktopServices.h"
#include "platform/web/Page.h"

namespace web {
namespace {

// The canvas's drawing buffer: the design size, so every design point is one pixel; the page
// scales the canvas to fit the window, keeping its shape.
constexpr int CANVAS_WIDTH = AppInfo::DESIGN_WIDTH;
constexpr int CANVAS_HEIGHT = AppInfo::DESIGN_HEIGHT;
// A frame longer than this (a hidden tab, a debugger) counts as this much play, not more.
constexpr double MAX_FRAME_MS = 250;

constexpr const char* NO_STORAGE =
    "This browser keeps no data for this page (storage is turned off): you can play, but "
    "progress will not be kept.";
constexpr const char* OTHER_TAB =
    "The game is open in another tab or window too: progress made in this one will not be "
    "kept.";
constexpr const char* STORAGE_REFUSED =
    "The browser refused to store the game's progress (storage full or turned off): you can "
    "play on, but progress will not be kept.";

// The page's files live in memory: the text kept under key in the browser's storage becomes
// the file at path, so it is read (and a damaged one treated) exactly as on the desktop.
page::StoredText restoreFile(const char* key, const std::string& path) {
    page::StoredText stored = page::load(key);
    if (stored.available && stored.text)
        std::ofstream(path, std::ios::binary | std::ios::trunc) << *stored.text;
    return stored;
}

}  // namespace

void WebRunner::openSettings() {
    std::error_code ignored;
    std::filesystem::create_directories(SETTINGS_FOLDER, ignored);
    const std::string path = std::string(SETTINGS_FOLDER) + "/settings.txt";
    page::StoredText stored = restoreFile(SETTINGS_KEY, path);
    if (!stored.available) {
        page::notice(NO_STORAGE);
        _storageWarned = true;
    }
    _keptText = stored.text;
    engine::Settings& settings = engine::Settings::shared();
    settings.open(path);
    // A text with bad lines was copied aside as a file, which the next reload loses, while
    // the next flush keeps only the lines that read: the browser keeps the copy as well.
    std::ifstream aside(path + engine::Settings::CORRUPT_SUFFIX, std::ios::binary);
    if (aside) {
        const std::string text{std::istreambuf_iterator<char>(aside), {}};
        const std::string key = std::string(SETTINGS_KEY) + engine::Settings::CORRUPT_SUFFIX;
        if (!page::save(key.c_str(), text))
            ENGINE_LOG_ERROR("settings: the damaged text could not be kept as %s", key.c_str());
    }
    settings.setMirror([this](const std::string& text) { return keepSettings(text); });
}

bool WebRunner::keepSettings(const std::string& text) {
    if (_otherTab) return false;
    // Two tabs of the game share one storage; the later writer would undo the other's coins.
    // As with two desktop games on one file, the one that finds the other's write stops saving.
    page::StoredText now = page::load(SETTINGS_KEY);
    if (now.available && now.text != _keptText) {
        _otherTab = true;
        page::notice(OTHER_TAB);
        return false;
    }
    if (page::save(SETTINGS_KEY, text)) {
        _keptText = text;
        return true;
    }
    if (!_storageWarned) {
        page::notice(STORAGE_REFUSED);
        _storageWarned = true;
    }
    return false;
}

void WebRunner::openRankings() {
    restoreFile(LEADERBOARD_KEY,
                std::string(SETTINGS_FOLDER) + "/" + platform::DesktopServices::LEADERBOARD_FILE);
    platform::DesktopServices* services = platform::DesktopServices::installBesideSettings();
    // A tab that stopped saving for another one leaves the rankings to that one too.
    services->setMirror([this](const std::string& text) {
        return !_otherTab && page::save(LEADERBOARD_KEY, text);
    });
}

namespace {

// Runs inside the browser's own event handler, not in a frame: a tab that is hidden or closed
// gets no more frames, so whatever the game has not flushed yet is written now.
int flushOnLeave(void*, SDL_Event* e) {
    const bool leaving = e->type == SDL_APP_TERMINATING ||
                         (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_HIDDEN);
    if (leaving) engine::Settings::shared().flush();
    return 1;
}

}  // namespace

bool WebRunner::start() {
    engine::setAppName(AppInfo::engineNames());
    engine::seedRandom(static_cast<long>(std::time(nullptr)));
    engine::FileUtils::shared().setResourceRoot(ASSET_ROOT);
    // The page has one thread: pictures are decoded between frames instead.
    engine::TextureCache::shared().setDecodeThreads(0);
    openSettings();
    _input = platform::InputMapper(platform::KeyBindings::fromSettings(engine::Settings::shared()));
    openRankings();

    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        ENGINE_LOG_ERROR("SDL could not start: %s", SDL_GetError());
        page::fail("The game could not start its display in this browser.");
        return false;
    }
    _window = SDL_CreateWindow(AppInfo::TITLE, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               CANVAS_WIDTH, CANVAS_HEIGHT, 0);
    if (_window)
        _device = engine::SdlRenderDevice::createForWindow(_window, CANVAS_WIDTH, CANVAS_HEIGHT);
    if (!_device) {
        ENGINE_LOG_ERROR("no renderer for the canvas: %s", SDL_GetError());
        page::fail("This browser could not give the game a WebGL canvas to draw on.");
        return false;
    }
    _events.setWindow(_window);
    _events.setRenderer(_device->sdlRenderer());
    SDL_AddEventWatch(flushOnLeave, nullptr);
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(CANVAS_WIDTH, CANVAS_HEIGHT);
    // The browser lets sound start only at the first tap or key; until then it is silent.
    engine::AudioEngine::setShared(engine::MixerAudioEngine::create());
    director->setDesignResolutionSize(CANVAS_WIDTH, CANVAS_HEIGHT);
    director->setRenderDevice(_device.get());
    engine::Texture2D::setDevice(_device.get());

    // Key hints only where a keyboard is likely: a phone's browser has none.
    PlatformTraits::shared().hasKeyboard = page::hasFinePointer();
    std::string first = Screens::first();
    // The canvas is portrait; the page letterboxes it in any window.
    _app = std::make_unique<AppDelegate>([first] { return Screens::make(first, Screens::Start{}); },
                                         AppDelegate::Orientation::PORTRAIT);
    if (!_app->applicationDidFinishLaunching()) {
        ENGINE_LOG_ERROR("the application did not start");
        page::fail("The game could not load its first screen.");
        return false;
    }
    _lastFrameMs = emscripten_get_now();
    return true;
}

void WebRunner::frame() {
    const double started = emscripten_get_now();
    const double dtMs = std::clamp(started - _lastFrameMs, 0.0, MAX_FRAME_MS);
    _lastFrameMs = started;
    _frameEvents.clear();
    _events.poll(_frameEvents);
    platform::dispatchInput(_frameEvents, _app.get());
    engine::Director::getInstance()->mainLoop(static_cast<float>(dtMs / 1000.0));
    page::frame(++_frames, PlayLog::shared().scene(), emscripten_get_now() - started);
}

}  // namespace web
