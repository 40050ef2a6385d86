/*
 * Converts design numbers to window numbers using two static ratios, both 1 until launch sets
 * them. The ignore flag picks the rule: true skips the ratios and halves values on one small
 * window size, false multiplies by the axis ratio. Points and rectangles go through the same
 * per-axis path.
 */
#include "game/app/CCPScaleUtil.h"

#include "engine/core/Director.h"

float CCPScaleUtil::_ratioX = 1.0f;
float CCPScaleUtil::_ratioY = 1.0f;

namespace {

constexpr float SMALL_LONG_SIDE = 480.0f;
constexpr float SMALL_SHORT_SIDE = 320.0f;
constexpr float SMALL_SCREEN_FACTOR = 0.5f;

}  // namespace

void CCPScaleUtil::initWithDisplaySize(float displayWidth, float displayHeight, float designWidth,
                                       float designHeight) {
    // The launch code passes the design size as display and the window size as design, so a 320
    // wide window gives 320 / 640 = 0.5. Neither display side may be zero.
    _ratioX = designWidth / displayWidth;
    _ratioY = designHeight / displayHeight;
}

bool CCPScaleUtil::isIphone3() {
    engine::Size s = engine::Director::getInstance()->getWinSize();
    return (s.width == SMALL_LONG_SIDE && s.height == SMALL_SHORT_SIDE) ||
           (s.width == SMALL_SHORT_SIDE && s.height == SMALL_LONG_SIDE);
}

float CCPScaleUtil::scale(float v, float ratio, bool ignore) {
    if (!ignore) return v * ratio;
    if (isIphone3()) return v * SMALL_SCREEN_FACTOR;
    return v;
}

float CCPScaleUtil::xWithScale(float x, bool ignore) {
    return scale(x, _ratioX, ignore);
}

float CCPScaleUtil::yWithScale(float y, bool ignore) {
    return scale(y, _ratioY, ignore);
}

engine::Point CCPScaleUtil::ccpWithScale(float x, float y, bool ignore) {
    return {xWithScale(x, ignore), yWithScale(y, ignore)};
}

void CCPScaleUtil::ccpWithScale(engine::Point* point, bool ignore) {
    if (point) *point = ccpWithScale(point->x, point->y, ignore);
}

engine::Rect CCPScaleUtil::ccrWithScale(float x, float y, float width, float height, bool ignore) {
    // Sizes scale with their own axis, width by the x ratio and height by the y ratio.
    return {xWithScale(x, ignore), yWithScale(y, ignore), xWithScale(width, ignore),
            yWithScale(height, ignore)};
}
