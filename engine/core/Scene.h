#pragma once

#include "engine/core/Node.h"

namespace engine {

// The root of what is on screen: fills the window, anchored at its bottom-left.
class Scene : public Node {
  public:
    static Scene* create() { return engine::createWith<Scene>(); }
    bool init() override;
};

}  // namespace engine
