#pragma once

#include "engine/core/Layer.h"

namespace engine {
class Scene;
}

// How to play: one picture over a dimmed copy of the title backdrop. Any touch or the back
// key returns to the title; the first start after installation, which came here from the
// splash instead of the title, is counted on the way.
class HelpScene final : public engine::Layer {
  public:
    static engine::Scene* scene();
    static HelpScene* create() { return engine::createWith<HelpScene>(); }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onTouchesEnded(const engine::TouchSet& touches) override;
    void keyBackClicked() override;

  private:
    bool _built = false;
    bool _leaving = false;
};
