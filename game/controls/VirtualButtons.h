#pragma once

#include <array>
#include <optional>

#include "engine/base/Geometry.h"

// On-screen buttons that keys and gamepads press by touching their centres, so every input
// takes the same path as a finger.
enum class VirtualButton { Left = 0, Right = 1, Action = 2 };
constexpr int VIRTUAL_BUTTON_COUNT = 3;

// Where the running screen draws each button (design points); set by the controller, read by
// the platform's key and gamepad mapping.
class VirtualButtons final {
  public:
    static VirtualButtons& shared() {
        static VirtualButtons buttons;
        return buttons;
    }
    void setCentre(VirtualButton button, engine::Point centre) { _centres[index(button)] = centre; }
    void clear(VirtualButton button) { _centres[index(button)].reset(); }
    void clearAll() { _centres = {}; }
    std::optional<engine::Point> centre(VirtualButton button) const {
        return _centres[index(button)];
    }

  private:
    static size_t index(VirtualButton b) { return static_cast<size_t>(b); }
    std::array<std::optional<engine::Point>, VIRTUAL_BUTTON_COUNT> _centres{};
};
