#pragma once

#include "engine/core/Node.h"
#include "engine/core/Touch.h"

// A node that receives sets of touches while it is on screen and its touch switch is on: the
// base of the move pair and the action button.
class TouchableButtonNode : public engine::Node, public engine::TouchesReceiver {
  public:
    ~TouchableButtonNode() override;
    // Receives touches from now on (while running) or stops.
    void setIsTouchEnable(bool enable);
    bool isTouchEnable() const { return _touchEnabled; }
    void onEnter() override;
    void onExit() override;

  protected:
    // The buttons are asked after the menus, with the controller.
    static constexpr int TOUCH_PRIORITY = 0;
    bool _touchEnabled = false;
};
