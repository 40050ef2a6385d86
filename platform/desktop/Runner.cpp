#include "platform/desktop/Runner.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/CaptureAudioEngine.h"
#include "engine/audio/MixerAudioEngine.h"
#include "engine/audio/SilentAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Texture2D.h"
#include "engine/nodes/TextureCache.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/storage/Settings.h"
#include "game/app/AppInfo.h"
#include "game/app/Comfort.h"
#include "game/app/PlatformTraits.h"
#include "game/audio/Sound.h"
#include "game/play/PlayEvents.h"
#include "game/play/PlayLog.h"
#include "platform/desktop/FillSplit.h"
#include "platform/desktop/PerfReport.h"
#include "platform/desktop/Recording.h"
#include "platform/desktop/ScreenshotName.h"
#include "platform/desktop/StateLog.h"
#include "platform/desktop/WindowMode.h"
#include "platform/shared/DesktopServices.h"
#include "platform/shared/Input.h"
#include "platform/shared/WindowEvents.h"

namespace desktop {
namespace {

using platform::DesktopServices;
using platform::InputEvent;
using platform::InputMapper;
using platform::KeyBindings;

constexpr double HEADLESS_FRAME = InputRecording::DEFAULT_FRAME_TIME;  // s
// A window frame longer than this is treated as a stall (debugger, drag), not as play time.
constexpr double MAX_FRAME = InputRecording::MAX_FRAME_TIME;  // s
// Share of the display height a new window takes.
constexpr float WINDOW_SHARE = 0.9f;
// Exit status of a run stopped by a signal: 128 + its number, as shells report it.
constexpr int SIGNAL_EXIT_BASE = 128;

// SIGINT or SIGTERM received: the loop ends and the outputs are completed and closed.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void onStopSignal(int signal) {
    g_stopSignal = signal;
}

// Installs the stop handler for SIGINT and SIGTERM while alive.
class StopSignals {
  public:
    StopSignals() {
        g_stopSignal = 0;
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < 2; ++i)
            sigaction(SIGNALS[i], &action, &_old[i]);
    }
    ~StopSignals() {
        for (int i = 0; i < 2; ++i)
            sigaction(SIGNALS[i], &_old[i], nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

  private:
    static constexpr int SIGNALS[2] = {SIGINT, SIGTERM};
    struct sigaction _old[2]{};
};

// Sleeps until an event comes or a stop signal has arrived. SDL_WaitEvent alone sleeps through
// the signal: the handler is ours, so SDL neither sees it nor wakes for it.
void waitForEventOrStop() {
    constexpr int STOP_CHECK_MS = 100;
    while (!g_stopSignal && !SDL_WaitEventTimeout(nullptr, STOP_CHECK_MS)) {
    }
}

// Absolute, so paths the loaders build from it (a map's tileset image) resolve as they are.
std::string findAssets(const Options& o) {
    std::string root = "assets";
    if (!o.assets.empty()) {
        root = o.assets;
    } else if (!std::filesystem::is_directory(root)) {
#ifdef SAUCER_DEFAULT_ASSETS
        if (std::filesystem::is_directory(SAUCER_DEFAULT_ASSETS)) root = SAUCER_DEFAULT_ASSETS;
#endif
    }
    std::error_code ignored;
    std::filesystem::path absolute = std::filesystem::absolute(root, ignored);
    return absolute.empty() ? root : absolute.string();
}

// Portrait window that fits the display, keeping the design aspect.
void chooseWindowSize(const Options& o, int& w, int& h) {
    if (o.windowWidth > 0) {
        w = o.windowWidth;
        h = o.windowHeight;
        return;
    }
    constexpr int DW = AppInfo::DESIGN_WIDTH, DH = AppInfo::DESIGN_HEIGHT;
    SDL_Rect usable{0, 0, DW, DH};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, DW, DH};
    h = static_cast<int>(usable.h * WINDOW_SHARE);
    w = h * DW / DH;
    if (w > usable.w) {
        w = static_cast<int>(usable.w * WINDOW_SHARE);
        h = w * DH / DW;
    }
}

class Runner {
  public:
    Runner(const Options& o, const Autoplayer& autoplay) : _o(o), _autoplay(autoplay) {}
    int run(const AppFactory& makeApp);

  private:
    bool setUpWindow();
    bool setUpHeadless();
    void captureSound(double dt);
    // Closes the sound capture's file; false when its last bytes could not be written.
    bool closeCapture();
    void shutDown();
    bool runnerKey(const SDL_KeyboardEvent& key);
    bool wantsPixels(uint64_t frame) const;
    // Whether frame is the run's last by count: --frames, or the end of the replayed recording.
    bool isLastFrame(uint64_t frame) const { return _frameLimit && frame + 1 == *_frameLimit; }
    void takeScreenshots(uint64_t frame);

    bool untilReached() const;
    void autoplayInput(std::vector<InputEvent>& events);

    const Options& _o;
    const Autoplayer& _autoplay;
    SDL_Window* _window = nullptr;
    std::unique_ptr<WindowMode> _windowMode;
    std::unique_ptr<engine::SdlRenderDevice> _device;
    std::unique_ptr<engine::ApplicationDelegate> _app;
    InputMapper _input;
    platform::WindowEvents _events{_input};
    engine::CaptureAudioEngine* _capture = nullptr;  // owned by the shared audio engine
    std::FILE* _captureFile = nullptr;
    double _captureOwed = 0;  // sample frames not yet rendered
    std::vector<int16_t> _captureBuffer;
    bool _quit = false;
    bool _still = false;  // the last frame left nothing running (a frozen game)
    bool _screenshotKey = false;
    bool _outputFailed = false;   // a screenshot the user asked for was not written
    bool _captureFailed = false;  // some of the sound capture was not written
    uint64_t _frame = 0;
    std::optional<uint64_t> _frameLimit;    // frames the run plays at most, when known
    size_t _frameEventsStart = 0;           // this frame's first event in the play log
    std::optional<engine::Point> _autoTap;  // the autoplayer's finger, down since last frame
};

bool Runner::setUpHeadless() {
    // No video or audio device: the software renderer draws into a surface.
    _device =
        engine::SdlRenderDevice::createHeadless(AppInfo::DESIGN_WIDTH, AppInfo::DESIGN_HEIGHT);
    if (!_device) {
        ENGINE_LOG_ERROR("could not make the headless renderer");
        return false;
    }
    if (_o.audioCapture.empty()) {
        engine::AudioEngine::setShared(std::make_unique<engine::SilentAudioEngine>());
    } else {
        std::unique_ptr<engine::CaptureAudioEngine> capture = engine::CaptureAudioEngine::create();
        _captureFile = capture ? std::fopen(_o.audioCapture.c_str(), "wb") : nullptr;
        if (!_captureFile) {
            ENGINE_LOG_ERROR("cannot capture the sound into %s", _o.audioCapture.c_str());
            return false;
        }
        _capture = capture.get();
        engine::AudioEngine::setShared(std::move(capture));
    }
    engine::Director::getInstance()->setFrameSize(AppInfo::DESIGN_WIDTH, AppInfo::DESIGN_HEIGHT);
    return true;
}

bool Runner::setUpWindow() {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        ENGINE_LOG_ERROR("SDL could not start: %s", SDL_GetError());
        return false;
    }
    int w = 0, h = 0;
    chooseWindowSize(_o, w, h);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    _window = SDL_CreateWindow(AppInfo::TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               flags);
    if (!_window) {
        ENGINE_LOG_ERROR("could not open a window: %s", SDL_GetError());
        return false;
    }
    _windowMode = std::make_unique<WindowMode>(_window);
    if (_o.fullscreen) _windowMode->enterFullscreen();
    _device = engine::SdlRenderDevice::createForWindow(_window, AppInfo::DESIGN_WIDTH,
                                                       AppInfo::DESIGN_HEIGHT);
    if (!_device) return false;
    // Making the renderer may hide and show the window again: not the player leaving, so
    // those events must not send a game that has not started yet to the background.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    _events.setWindow(_window);
    _events.setRenderer(_device->sdlRenderer());
    _events.setKeyHook([this](const SDL_KeyboardEvent& key) { return runnerKey(key); });
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(_device->sdlRenderer(), &pw, &ph);
    engine::Director::getInstance()->setFrameSize(static_cast<float>(pw), static_cast<float>(ph));
    engine::AudioEngine::setShared(engine::MixerAudioEngine::create());
    // Gamepads already plugged in arrive as device-added events too.
    return true;
}

void Runner::captureSound(double dt) {
    if (!_capture) return;
    // Whole sample frames per play frame; the fractions carry over, so none is lost.
    _captureOwed += dt * engine::CaptureAudioEngine::RATE;
    const auto frames = static_cast<size_t>(_captureOwed);
    _captureOwed -= static_cast<double>(frames);
    _captureBuffer.clear();
    _capture->render(frames, _captureBuffer);
    if (std::fwrite(_captureBuffer.data(), sizeof(int16_t), _captureBuffer.size(), _captureFile) !=
        _captureBuffer.size())
        _captureFailed = true;
}

bool Runner::closeCapture() {
    if (!_captureFile) return true;
    // A full disk may show only when the last buffer goes out.
    const bool closed = std::fclose(_captureFile) == 0;
    _captureFile = nullptr;
    _capture = nullptr;
    return closed;
}

void Runner::shutDown() {
    closeCapture();
    engine::Director::purge();
    engine::TextureCache::shared().removeAll();
    engine::AudioEngine::setShared(nullptr);
    _device.reset();
    if (_window) SDL_DestroyWindow(_window);
    SDL_Quit();
}

bool Runner::wantsPixels(uint64_t frame) const {
    if (!_o.headless) return true;
    if (!_o.screenshot.empty() && isLastFrame(frame)) return true;
    return _o.screenshotEvery > 0 && (frame + 1) % static_cast<uint64_t>(_o.screenshotEvery) == 0;
}

void Runner::takeScreenshots(uint64_t frame) {
    // savePng logs what went wrong; the run's exit status says it too.
    if (!_o.screenshot.empty() && (isLastFrame(frame) || _quit) &&
        !engine::savePng(*_device, _o.screenshot)) {
        _outputFailed = true;
    }
    if (_o.screenshotEvery > 0 && (frame + 1) % static_cast<uint64_t>(_o.screenshotEvery) == 0) {
        char name[64];
        std::snprintf(name, sizeof name, "frame-%06llu.png",
                      static_cast<unsigned long long>(frame + 1));
        if (!engine::savePng(*_device, (std::filesystem::path(_o.screenshotDir) / name).string()))
            _outputFailed = true;
    }
    if (_screenshotKey) {
        _screenshotKey = false;
        const std::string name = nextScreenshotPath("");
        if (engine::savePng(*_device, name)) ENGINE_LOG_INFO("saved %s", name.c_str());
    }
}

bool Runner::runnerKey(const SDL_KeyboardEvent& key) {
    if (key.repeat) return false;
    switch (key.keysym.sym) {
        case SDLK_F11:
            _windowMode->toggle();
            return true;
        case SDLK_F12:
            _screenshotKey = true;
            return true;
        default:
            return false;
    }
}

int Runner::run(const AppFactory& makeApp) {
    StopSignals stopSignals;
    engine::setAppName(AppInfo::engineNames());
    engine::seedRandom(_o.seed);
    engine::FileUtils::shared().setResourceRoot(findAssets(_o));
    std::string settingsPath = _o.settings.empty() ? engine::Settings::defaultPath() : _o.settings;
    engine::Settings::shared().open(settingsPath);
    _input = InputMapper(KeyBindings::fromSettings(engine::Settings::shared()));
    DesktopServices::installBesideSettings();

    bool ok = _o.headless ? setUpHeadless() : setUpWindow();
    if (!ok) {
        shutDown();
        return 1;
    }
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(AppInfo::DESIGN_WIDTH, AppInfo::DESIGN_HEIGHT);
    director->setRenderDevice(_device.get());
    engine::Texture2D::setDevice(_device.get());
    director->setAfterDrawHook([this] { takeScreenshots(_frame); });

    PlatformTraits::shared().hasKeyboard = true;
    _app = makeApp(_o);
    if (!_app || !_app->applicationDidFinishLaunching()) {
        ENGINE_LOG_ERROR("the application did not start");
        _app.reset();
        shutDown();
        return 1;
    }

    InputRecording replay;
    if (!_o.replay.empty()) {
        std::string error;
        if (!InputRecording::load(_o.replay, replay, error)) {
            ENGINE_LOG_ERROR("%s", error.c_str());
            shutDown();
            return 1;
        }
    }
    _frameLimit = _o.frames;
    if (replay.frameCount > 0)
        _frameLimit = std::min(_frameLimit.value_or(replay.frameCount), replay.frameCount);
    if (!_o.replay.empty() && replay.frameCount == 0 && !_o.frames && _o.until.empty()) {
        // An older recording: without a limit a headless replay would never end.
        if (_o.headless) {
            ENGINE_LOG_ERROR("%s does not say how long it ran: give --frames or --until",
                             _o.replay.c_str());
            _app.reset();
            shutDown();
            return 2;
        }
        ENGINE_LOG_WARN("%s does not say how long it ran: it plays until the window is closed",
                        _o.replay.c_str());
    }
    // After the app has read the saved options: the command line adds to them, and a replay
    // plays with the shake setting it was recorded with.
    Comfort& comfort = Comfort::shared();
    if (_o.reduceFlashes) comfort.setReduceFlashes(true);
    if (_o.noScreenShake || !_o.replay.empty()) comfort.setNoScreenShake(_o.noScreenShake);
    InputRecording record = InputRecording::fromOptions(_o);
    record.noScreenShake = comfort.noScreenShake();
    StateLog stateLog;
    if (!_o.stateLog.empty() && !stateLog.open(_o.stateLog, _o.stateEvery)) {
        ENGINE_LOG_ERROR("cannot write the state log %s: %s", _o.stateLog.c_str(),
                         std::strerror(errno));
        _app.reset();
        shutDown();
        return 1;
    }

    PerfReport perf;
    if (_o.perf) perf.begin(*_device, _o.frames.value_or(0));
    FillSplit fillSplit;
    if (_o.perfFill) fillSplit.begin(*_device);

    std::vector<InputEvent> events;
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    for (_frame = 0; !_quit; ++_frame) {
        if (_o.frames && _frame >= *_o.frames) break;
        if (replay.frameCount > 0 && _frame >= replay.frameCount) break;  // the recording's end
        if (g_stopSignal) break;
        events.clear();
        // With --state-every K a line carries the events of every frame since the last one.
        if (!stateLog.isOpen()) PlayLog::shared().clearFrame();
        _frameEventsStart = PlayLog::shared().frameEvents().size();
        double dt = HEADLESS_FRAME;
        if (!_o.headless) {
            std::vector<InputEvent> live;
            _events.poll(live);
            bool idled = false;
            // A still picture (a game frozen behind its pause dialog) is not drawn again until
            // something happens; any event, a key of the runner's own too, brings a frame.
            // Not for a replay, the autoplayer or a counted run: they play on by the frame.
            const bool mayIdle = _o.replay.empty() && !_o.autoplay && !_o.frames;
            if (_still && mayIdle && !_events.inBackground() && live.empty() &&
                !_events.quitRequested()) {
                stateLog.flushBuffer();
                waitForEventOrStop();
                _events.poll(live);
                idled = true;
            }
            // In the background nothing plays: no frames, only a redraw when the window asks,
            // and sleep until the next event (a replay plays on regardless).
            while (_events.inBackground() && live.empty() && !_events.quitRequested() &&
                   _o.replay.empty() && !g_stopSignal) {
                if (_events.takeNeedsRedraw()) director->redraw();
                stateLog.flushBuffer();
                waitForEventOrStop();
                _events.poll(live);
                idled = true;
            }
            // Stopped while waiting: no frame of what came meanwhile.
            if (g_stopSignal) break;
            _quit = _quit || _events.quitRequested();
            if (idled)
                last =
                    SDL_GetPerformanceCounter() - static_cast<Uint64>(frequency * HEADLESS_FRAME);
            // A replay plays only what was recorded; the window's own input is ignored.
            if (_o.replay.empty()) events = std::move(live);
            Uint64 now = SDL_GetPerformanceCounter();
            dt = std::min(MAX_FRAME, static_cast<double>(now - last) / frequency);
            last = now;
        }
        if (!_o.replay.empty()) {
            auto it = replay.frames.find(_frame);
            if (it != replay.frames.end()) events = it->second;
            // The recorded step, not this machine's: play comes out the same, window or not.
            dt = replay.frameTime(_frame);
        } else if (_o.autoplay && _autoplay) {
            autoplayInput(events);
        }
        if (!_o.record.empty()) {
            record.add(_frame, events);
            record.addFrameTime(_frame, dt);
        }
        if (_o.perf) perf.frameStarting();
        platform::dispatchInput(events, _app.get());
        director->setRasterizeNextFrame(wantsPixels(_frame));
        director->mainLoop(static_cast<float>(dt));
        _still = director->isStill();
        if (_o.perf) {
            perf.frameStepped();
            PlaySnapshot play;
            const int stage = capturePlaySnapshot(play) ? play.stage : 0;
            perf.frameEnded(*director, *_device, stage);
            if (_o.perfFill) fillSplit.frameEnded(*_device, stage);
        }
        captureSound(dt);
        // Checked before the log line clears the events; the stopping frame is always logged.
        const bool reached = untilReached();
        if (stateLog.wants(_frame) || (reached && stateLog.isOpen())) {
            stateLog.write(_frame, PlayLog::shared().playTime());
            PlayLog::shared().clearFrame();
            _frameEventsStart = 0;
        } else {
            stateLog.flushIfStale();
        }
        if (reached) {
            ENGINE_LOG_INFO("reached %s at frame %llu", _o.until.c_str(),
                            static_cast<unsigned long long>(_frame));
            _quit = true;
            // Headless frames are not drawn unless asked for: draw one more for the picture.
            if (!_o.screenshot.empty()) {
                director->setRasterizeNextFrame(true);
                director->mainLoop(static_cast<float>(dt));
            }
        }
    }
    if (g_stopSignal) {
        ENGINE_LOG_INFO("stopped by signal %d at frame %llu", static_cast<int>(g_stopSignal),
                        static_cast<unsigned long long>(_frame));
    }
    bool written = !_outputFailed;
    if (!stateLog.close()) {
        ENGINE_LOG_ERROR("cannot write the state log %s", _o.stateLog.c_str());
        written = false;
    }
    if (!_o.audioCapture.empty() && (!closeCapture() || _captureFailed)) {
        ENGINE_LOG_ERROR("cannot write the sound capture %s", _o.audioCapture.c_str());
        written = false;
    }
    if (_o.perf) perf.print(stdout);
    if (_o.perfFill) {
        const engine::Size design = director->getWinSize();
        fillSplit.print(stdout, design.width * design.height);
    }
    record.frameCount = _frame;
    if (!_o.record.empty() && !record.save(_o.record)) {
        ENGINE_LOG_ERROR("cannot write the recording %s", _o.record.c_str());
        written = false;
    }
    _app.reset();
    engine::Settings::shared().flush();
    DesktopServices::uninstall();
    shutDown();
    if (g_stopSignal) return SIGNAL_EXIT_BASE + g_stopSignal;
    return written ? 0 : 1;
}

bool Runner::untilReached() const {
    if (_o.until.empty()) return false;
    const std::vector<std::string>& events = PlayLog::shared().frameEvents();
    for (size_t i = _frameEventsStart; i < events.size(); ++i) {
        if (events[i] == _o.until || events[i] == PlayEvent::SCENE_PREFIX + _o.until) return true;
    }
    return false;
}

void Runner::autoplayInput(std::vector<InputEvent>& events) {
    AutoplayIntent want = _autoplay();
    // A tap is a finger down for one frame.
    if (_autoTap) {
        events.push_back({InputEvent::Kind::Touch, engine::TouchPhase::Ended,
                          InputMapper::AUTOPLAY_TOUCH_ID, *_autoTap});
        _autoTap.reset();
    } else if (want.tap) {
        _autoTap = want.tap;
        events.push_back({InputEvent::Kind::Touch, engine::TouchPhase::Began,
                          InputMapper::AUTOPLAY_TOUCH_ID, *_autoTap});
    }
    // Let go before pressing: the move pair follows its latest touch, and a release of the
    // old side after the new press would release the pair.
    const std::pair<VirtualButton, bool> buttons[] = {{VirtualButton::Left, want.left},
                                                      {VirtualButton::Right, want.right},
                                                      {VirtualButton::Action, want.action}};
    for (const auto& [button, held] : buttons) {
        if (!held) _input.setHeld(button, false, events);
    }
    for (const auto& [button, held] : buttons) {
        if (held) _input.setHeld(button, true, events);
    }
}

}  // namespace

int runDesktop(const Options& options, const AppFactory& makeApp, const Autoplayer& autoplay) {
    Runner runner(options, autoplay);
    return runner.run(makeApp);
}

}  // namespace desktop
