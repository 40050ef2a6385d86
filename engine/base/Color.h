#pragma once

#include <cstdint>

namespace engine {

// An opaque 8-bit colour.
struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

// An 8-bit colour with alpha.
struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

// A float colour with alpha, each channel 0..1.
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color4F&) const = default;
    Color4B toBytes() const;
    static Color4F fromBytes(Color4B c) {
        return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f};
    }
};

inline Color4B Color4F::toBytes() const {
    auto ch = [](float v) {
        v = v < 0 ? 0 : (v > 1 ? 1 : v);
        return static_cast<uint8_t>(v * 255.0f + 0.5f);
    };
    return {ch(r), ch(g), ch(b), ch(a)};
}

// How a draw combines with what is below it.
enum class BlendMode : uint8_t {
    Alpha,     // src*a + dst*(1-a): the normal mode
    Additive,  // src*a + dst: glows and particles
    None,      // src replaces dst
    Multiply,  // src*dst
};

}  // namespace engine
