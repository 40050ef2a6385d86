#pragma once

#include <memory>

#include "engine/core/Application.h"

namespace desktop {

// A small scene that exercises the engine: a gradient, a batch node of bobbing sprites and a
// few running actions. Shown until the game plugs its own application in.
std::unique_ptr<engine::ApplicationDelegate> makeDemoApp();

}  // namespace desktop
