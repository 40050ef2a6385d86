#pragma once

#include "engine/base/Vector.h"
#include "engine/core/Layer.h"

// A layer that can freeze and thaw the scheduled callbacks and running actions of itself and
// its whole subtree. A freeze stops what runs at that moment; actions started afterwards on a
// frozen node run all the same (the pause dialog's own show and dismiss moves do).
class PausableLayer : public engine::Layer {
  public:
    static PausableLayer* create() { return engine::createWith<PausableLayer>(); }

    // Freezes node and its subtree, in child order, except the nodes listed to leave running.
    void pauseAllChildren(engine::Node* node);
    void pauseAllChildren() { pauseAllChildren(this); }
    // Thaws node and its subtree the same way.
    void resumeAllChildren(engine::Node* node);
    void resumeAllChildren() { resumeAllChildren(this); }
    // Nodes the next walk leaves alone; the list empties when the walk returns.
    engine::Vector<engine::Node*>& nodesToLeaveRunning() { return _leaveRunning; }

  private:
    void walk(engine::Node* node, bool pause);
    engine::Vector<engine::Node*> _leaveRunning;
};
