#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/Color.h"

namespace engine {

// Blends count RGBA8 texels in place over an opaque colour, as an alpha draw of them over that
// colour comes out of the software renderer (each channel s*a/256 + d*(255-a)/256, rounded
// down, a texel of alpha 0 or 255 left as d or s), and makes them opaque: drawing the result
// over nothing gives those pixels without the colour under it. A GPU blends with its own
// rounding, a level at most away.
void blendOver(uint8_t* rgba, size_t count, Color3B under);

}  // namespace engine
