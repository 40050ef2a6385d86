#pragma once

#include <functional>
#include <memory>

#include "engine/core/Application.h"
#include "platform/desktop/Options.h"

namespace desktop {

// Makes the application the runner launches.
using AppFactory = std::function<std::unique_ptr<engine::ApplicationDelegate>(const Options&)>;

// Sets up the window (or the headless device), audio, settings and assets, launches the
// application and runs frames until the window closes or --frames is reached. Returns the
// process exit status.
int runDesktop(const Options& options, const AppFactory& makeApp);

}  // namespace desktop
