#pragma once

namespace engine {
class Scene;
}

namespace desktop {

// A small scene that exercises the engine: a gradient, a batch node of bobbing sprites and a
// few running actions. Shown until the game plugs its own application in.
engine::Scene* makeDemoScene();

}  // namespace desktop
