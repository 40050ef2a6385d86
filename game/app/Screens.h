#pragma once

#include <span>
#include <string>

namespace engine {
class Scene;
}

// The screens a run can start at by name ("splash", "title", "game", ...): one table from name to
// factory, so a new screen is one line in Screens.cpp and the runner's --scene list follows it.
namespace Screens {

// What the command line may hand a screen.
struct Start {
    int round = 1;      // the round a game starts at (and the round a result screen ends)
    int score = 0;      // the score a result screen shows
    std::string enemy;  // the sandbox's kind, by its factory's label
    int stage = 0;      // the sandbox's stage (0: the kind's first)
};

// One screen: its name and the factory of a new scene for it.
struct Entry {
    const char* name;
    engine::Scene* (*make)(const Start& start);
};

// Every screen, in the order the usage lists them.
std::span<const Entry> all();
// Whether name is a screen that exists.
bool exists(const std::string& name);
// The names, comma separated, for messages and the usage.
const std::string& names();
// A new scene for the screen (null for an unknown name).
engine::Scene* make(const std::string& name, const Start& start);
// The screen the app opens on.
const char* first();

}  // namespace Screens
