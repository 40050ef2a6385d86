#pragma once

#include "engine/base/AppName.h"

// Who the app is and the space it is drawn in, defined once: the platforms read these when they
// start the engine for this game.
namespace AppInfo {

// The title of the window and of the settings file.
inline constexpr const char* TITLE = "Saucer Descent";
// The folder of the user's data (settings.txt).
inline constexpr const char* DATA_FOLDER = "saucer-descent";
// The Android log's tag.
inline constexpr const char* LOG_TAG = "saucer";

// The design space, portrait (design points); landscape frames swap the two.
inline constexpr int DESIGN_WIDTH = 640;
inline constexpr int DESIGN_HEIGHT = 1024;

// The names above as the engine takes them (engine::setAppName).
inline engine::AppName engineNames() {
    return {TITLE, DATA_FOLDER, LOG_TAG};
}

}  // namespace AppInfo
