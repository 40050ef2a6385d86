#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/base/Geometry.h"

#include "engine/core/Application.h"
#include "platform/desktop/Options.h"

namespace desktop {

// Makes the application the runner launches.
using AppFactory = std::function<std::unique_ptr<engine::ApplicationDelegate>(const Options&)>;

// Which on-screen buttons the built-in player wants held this frame.
struct AutoplayIntent {
    bool left = false, right = false, action = false;
    // A finger put down here this frame and lifted the next (a screen's button).
    std::optional<engine::Point> tap;
};
using Autoplayer = std::function<AutoplayIntent()>;

// Sets up the window (or the headless device), audio, settings and assets, launches the
// application and runs frames until the window closes, --frames is reached or the --until
// event happens. Returns the process exit status.
int runDesktop(const Options& options, const AppFactory& makeApp, const Autoplayer& autoplay = {});

}  // namespace desktop
