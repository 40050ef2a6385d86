#pragma once

#include <string>

namespace engine {
class Scene;
}

// The screens a run can start at by name ("game", ...).
namespace Screens {
// Whether name is a screen that exists.
bool exists(const std::string& name);
// The names, comma separated, for messages.
const char* names();
// A new scene for the screen (null for an unknown name). A game starts a new run first.
engine::Scene* make(const std::string& name, int round);
// The screen the app opens on.
const char* first();
}  // namespace Screens
