#pragma once

#include <functional>
#include <memory>

#include "engine/core/Application.h"
#include "platform/desktop/Options.h"

namespace desktop {

// Makes the application the runner launches.
using AppFactory = std::function<std::unique_ptr<engine::ApplicationDelegate>(const Options&)>;

// Which on-screen buttons the built-in player wants held this frame.
struct AutoplayIntent {
    bool left = false, right = false, action = false;
};
using Autoplayer = std::function<AutoplayIntent()>;

// Sets up the window (or the headless device), audio, settings and assets, launches the
// application and runs frames until the window closes, --frames is reached or the --until
// event happens. Returns the process exit status.
int runDesktop(const Options& options, const AppFactory& makeApp, const Autoplayer& autoplay = {});

}  // namespace desktop
