#pragma once

#include <string>

namespace engine {
class Scene;
}

// The screens a run can start at by name ("splash", "title", "game", ...).
namespace Screens {
// What a screen may be started with.
struct StartOptions {
    int round = 1;  // the round a game starts at
    int score = 0;  // the score a result screen shows
};
// Whether name is a screen that exists.
bool exists(const std::string& name);
// The names, comma separated, for messages.
const std::string& names();
// A new scene for the screen (null for an unknown name). A game starts a new run first.
engine::Scene* make(const std::string& name, const StartOptions& options);
// The screen the app opens on.
const char* first();
}  // namespace Screens
