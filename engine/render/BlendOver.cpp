/*
 * Flattens pixels in place onto one opaque colour, in integer arithmetic only.
 */
#include "engine/render/BlendOver.h"

namespace engine {

void blendOver(uint8_t* rgba, size_t count, Color3B under) {
    const unsigned d[3] = {under.r, under.g, under.b};
    for (size_t i = 0; i < count; ++i, rgba += 4) {
        const unsigned a = rgba[3];
        for (int k = 0; k < 3; ++k) {
            if (a == 0) {
                rgba[k] = static_cast<uint8_t>(d[k]);
            } else if (a < 255) {
                // Each product is shifted by itself: s 200, a 128, d 100 gives 100 + 49 = 149.
                rgba[k] = static_cast<uint8_t>(((rgba[k] * a) >> 8) + ((d[k] * (255 - a)) >> 8));
            }
        }
        rgba[3] = 255;
    }
}

}  // namespace engine
