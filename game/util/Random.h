#pragma once

#include <cmath>

#include "engine/base/Random.h"

// The game's one random source: the engine's lrand48(), seeded once by the platform (--seed on
// the desktop), so a seed replays a whole game.
namespace Random {

// u uniform in [0, 1): lrand48() scaled by 2^-31.
inline double unit() {
    return engine::randomUnit();
}

// An integer in [a, b]: floor(a + u * (b - a + 1)).
inline int between(int a, int b) {
    return static_cast<int>(std::floor(a + unit() * (static_cast<double>(b) - a + 1.0)));
}

// A float in [low, high).
inline float range(float low, float high) {
    return static_cast<float>(unit() * (static_cast<double>(high) - low) + low);
}

}  // namespace Random
