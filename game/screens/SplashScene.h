#pragma once

#include "engine/base/Ref.h"
#include "engine/core/Layer.h"
#include "engine/core/Scheduler.h"

namespace engine {
class Scene;
}

// The pictures filled into the texture cache before the first screen that needs them.
namespace ImageLoader {
// The names, in load order.
extern const char* const IMAGES[];
extern const int IMAGE_COUNT;
// Fills the texture cache with every one: the first call starts decoding them all off the
// main thread, every call caches what is decoded by then. True once all are cached. A
// missing file costs a log line (and shows as the placeholder), nothing more.
bool load();
// The same, waiting for the decodes still running.
void finish();
}  // namespace ImageLoader

// The first screen: shows the splash picture for two seconds of frame time while the sound,
// picture and particle caches fill, then opens the help page on the first start after
// installation and the title (counting the start) on every later one.
class SplashScene final : public engine::Layer {
  public:
    // How long the splash shows (s of frame time).
    static constexpr float SHOW_TIME = 2.0f;

    static engine::Scene* scene();
    static SplashScene* create() { return engine::createWith<SplashScene>(); }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    // Moves on to the help page or the title, once every picture is in (waiting for the
    // last decodes if the two seconds were not enough).
    void transition(float dt = 0);

  private:
    engine::RefPtr<engine::Timer> _timer;
    bool _left = false;
};
