#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/render/SdlRenderDevice.h"
#include "platform/shared/Input.h"
#include "platform/shared/WindowEvents.h"

namespace web {

// The game in a browser tab: start() sets up the canvas, sound, settings and the first
// screen; the browser then calls frame() once per animation frame. Nothing here waits.
class WebRunner final {
  public:
    // Where the packed assets are mounted, and the settings file in the page's memory.
    static constexpr const char* ASSET_ROOT = "/assets";
    static constexpr const char* SETTINGS_FOLDER = "/home/web_user/saucer-descent";
    // The browser storage key that holds the settings file's text.
    static constexpr const char* SETTINGS_KEY = "saucer-descent/settings.txt";
    // The key of the rankings' file (the leaderboard beside the settings).
    static constexpr const char* LEADERBOARD_KEY = "saucer-descent/leaderboard.txt";

    // False (with the reason shown on the page) when the game cannot run.
    bool start();
    void frame();

  private:
    void openSettings();
    bool keepSettings(const std::string& text);
    void openRankings();

    SDL_Window* _window = nullptr;
    std::unique_ptr<engine::SdlRenderDevice> _device;
    std::unique_ptr<engine::ApplicationDelegate> _app;
    platform::InputMapper _input;
    platform::WindowEvents _events{_input};
    double _lastFrameMs = 0;  // the browser's clock at the last frame
    std::vector<platform::InputEvent> _frameEvents;
    unsigned _frames = 0;
    bool _storageWarned = false;
    // The stored text as this tab last read or wrote it: another tab's write shows as a change.
    std::optional<std::string> _keptText;
    bool _otherTab = false;
};

}  // namespace web
