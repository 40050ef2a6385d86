#pragma once

#include <string>

namespace desktop {

// The file the next F12 screenshot goes to in dir: "screenshot-NNN.png" numbered one past the
// highest already there, so an earlier picture is never overwritten, also after a restart.
std::string nextScreenshotPath(const std::string& dir);

}  // namespace desktop
