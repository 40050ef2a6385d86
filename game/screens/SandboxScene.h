#pragma once

#include <string>

namespace engine {
class Scene;
}

// The sandbox: a game whose only enemies are one kind's, spawning over a chosen stage's
// backdrop, for looking at a kind's art and movement (still, or under the autoplayer).
namespace SandboxScene {

// What the sandbox shows: the factory's label ("CrowLayer") and the stage's type value.
struct Setup {
    std::string kind;
    int stage = 0;
};

// A new game scene set up as the sandbox of kind over stage (0: the kind's first stage) at
// round; null for an unknown kind or a stage without enemies.
engine::Scene* scene(const std::string& kind, int stage, int round);
// The setup of the sandbox being built or played, or null in a normal game.
const Setup* current();

}  // namespace SandboxScene
