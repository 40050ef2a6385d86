#pragma once

// Internal helpers shared by the action sources; not part of the engine's public surface.

#include <cmath>
#include <cstdint>

#include "engine/actions/Action.h"

namespace engine::detail {

// A colour or opacity channel from a float, clamped so tints past either end saturate.
inline uint8_t toChannel(float v) {
    if (!(v > 0)) return 0;  // also NaN
    if (v >= 255) return 255;
    return static_cast<uint8_t>(v);
}

// The duration of a, refreshed first when a is a container whose children may have been
// initialised again since it was built.
float refreshedDuration(FiniteTimeAction* a);

}  // namespace engine::detail
