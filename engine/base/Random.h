#pragma once

#include <cstdlib>

namespace engine {

// The one random source of the engine and the game: lrand48(), seeded once by the platform, so
// one seed replays a whole run. The game reads it through game/util/Random.h.

// Seeds the source (the desktop's --seed).
inline void seedRandom(long seed) {
    srand48(seed);
}

// u uniform in [0, 1): lrand48() scaled by 2^-31.
inline double randomUnit() {
    return static_cast<double>(lrand48()) / 2147483648.0;
}

}  // namespace engine
