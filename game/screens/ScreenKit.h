#pragma once

#include <string>

#include "engine/nodes/MenuItem.h"

namespace engine {
class Scene;
}

// What every screen around play shares: its buttons, its way out and its line in the state log.
namespace ScreenKit {

// Every change of screen fades through black over this long (s).
inline constexpr float FADE_TIME = 0.25f;

// A button of file whose pressed image is a copy tinted grey; tag given, calling callback.
engine::MenuItemSprite* makeButton(const std::string& file, int tag, engine::MenuCallback callback);
// Replaces the running scene with next through the fade (a null next changes nothing).
void replaceWithFade(engine::Scene* next);
// Notes that the named screen is on show ("scene:title" in the state log).
void announce(const char* name);

}  // namespace ScreenKit
