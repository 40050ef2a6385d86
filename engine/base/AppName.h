#pragma once

#include <string>

namespace engine {

// The names the platform gives the app it runs, for the few places the engine shows one. Set
// once at start-up, before the settings store opens or anything is logged.
struct AppName {
    std::string title = "app";   // the settings file's header
    std::string folder = "app";  // the user data folder (Settings::defaultPath)
    std::string logTag = "app";  // the Android log's tag
};

// Replaces the names (main thread, at start-up).
void setAppName(AppName name);
// The names in force.
const AppName& appName();

}  // namespace engine
