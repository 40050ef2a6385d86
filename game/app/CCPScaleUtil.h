#pragma once

#include "engine/base/Geometry.h"

// Every design-space number (position, size, speed, texture rectangle) passes through here
// before it reaches the engine. With the launch settings the window is the design size and
// values come back unchanged; a 480 x 320 window would halve them.
class CCPScaleUtil final {
  public:
    // Ratio x = designWidth / displayWidth, ratio y likewise.
    static void initWithDisplaySize(float displayWidth, float displayHeight, float designWidth,
                                    float designHeight);
    // Whether the window is exactly 480 x 320 or 320 x 480.
    static bool isIphone3();
    static float xWithScale(float x, bool ignore);
    static float yWithScale(float y, bool ignore);
    static float xWithScale(float x) { return xWithScale(x, true); }
    static float yWithScale(float y) { return yWithScale(y, true); }
    static engine::Point ccpWithScale(float x, float y, bool ignore = true);
    static void ccpWithScale(engine::Point* point, bool ignore);
    static engine::Rect ccrWithScale(float x, float y, float width, float height,
                                     bool ignore = true);

    static float ratioX() { return _ratioX; }
    static float ratioY() { return _ratioY; }
    // Back to the values before launch (tests).
    static void reset() { _ratioX = _ratioY = 1.0f; }

  private:
    static float scale(float v, float ratio, bool ignore);
    static float _ratioX;
    static float _ratioY;
};
