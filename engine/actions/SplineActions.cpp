/*
 * Moves a node along a cardinal spline. Each update turns progress into a curve point with pointAt
 * and passes it to the virtual placeAt, which sets it as the position or, in the relative form,
 * adds it to a moving origin. That form needs startWithTarget before update, as the origin is
 * recorded there.
 */
#include "engine/actions/SplineActions.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionHelpers.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"

namespace engine {

namespace {

constexpr size_t MIN_POINTS = 2;

// One cardinal segment from p1 to p2, with p0 and p3 shaping its tangents.
Point cardinal(const Point& p0, const Point& p1, const Point& p2, const Point& p3, float tension,
               float t) {
    // The weights sum to 1 for each t. At t = 0 only p1 counts and at t = 1 only p2, so
    // neighbouring segments meet. Tension 1 makes s zero, which drops p0 and p3 and leaves a
    // straight line.
    float t2 = t * t, t3 = t2 * t;
    float s = (1 - tension) / 2;
    float b1 = s * (-t3 + 2 * t2 - t);
    float b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
    float b3 = s * (t3 - 2 * t2 + t) + (-2 * t3 + 3 * t2);
    float b4 = s * (t3 - t2);
    return p0 * b1 + p1 * b2 + p2 * b3 + p3 * b4;
}

}  // namespace

CardinalSplineTo* CardinalSplineTo::create(float duration, const PointArray& points,
                                           float tension) {
    return createVia<CardinalSplineTo>(
        [&](CardinalSplineTo* a) { return a->initWithDuration(duration, points, tension); });
}

bool CardinalSplineTo::initWithDuration(float duration, const PointArray& points, float tension) {
    // Checked before any field changes, so a refused call leaves a kept instance as it was;
    // pointAt relies on at least one segment.
    if (points.size() < MIN_POINTS) {
        ENGINE_LOG_ERROR("CardinalSpline: needs %zu points, got %zu", MIN_POINTS, points.size());
        return false;
    }
    ActionInterval::initWithDuration(duration);
    _points = points;
    _tension = tension;
    return true;
}

void CardinalSplineTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
}

Point CardinalSplineTo::pointAt(float t) const {
    const size_t segments = _points.size() - 1;
    t = std::clamp(t, 0.0f, 1.0f);
    if (t >= 1) return _points.back();
    float scaled = t * static_cast<float>(segments);
    // With 5 points, t = 0.625 scales to 2.5 of 4 segments: i is 2 and local is 0.5. The min keeps
    // i valid if rounding lifts scaled to the segment count.
    size_t i = std::min(static_cast<size_t>(scaled), segments - 1);
    float local = scaled - static_cast<float>(i);
    auto at = [&](long k) {
        // The end segments lack an outer neighbour, so the end point is used twice; k is signed
        // because k - 1 can be -1.
        k = std::clamp(k, 0L, static_cast<long>(_points.size()) - 1);
        return _points[static_cast<size_t>(k)];
    };
    long k = static_cast<long>(i);
    return cardinal(at(k - 1), at(k), at(k + 1), at(k + 2), _tension, local);
}

void CardinalSplineTo::placeAt(const Point& p) {
    _target->setPosition(p);
}

void CardinalSplineTo::update(float t) {
    if (_target) placeAt(pointAt(t));
}

CardinalSplineTo* CardinalSplineTo::clone() const {
    return CardinalSplineTo::create(_duration, _points, _tension);
}

CardinalSplineTo* CardinalSplineTo::reverse() const {
    PointArray reversed(_points.rbegin(), _points.rend());
    return CardinalSplineTo::create(_duration, reversed, _tension);
}

CardinalSplineBy* CardinalSplineBy::create(float duration, const PointArray& offsets,
                                           float tension) {
    return createVia<CardinalSplineBy>(
        [&](CardinalSplineBy* a) { return a->initWithDuration(duration, offsets, tension); });
}

void CardinalSplineBy::startWithTarget(Node* target) {
    CardinalSplineTo::startWithTarget(target);
    _start = _previous = target->getPosition();
}

void CardinalSplineBy::placeAt(const Point& p) {
    // Movement by others since the last step shifts the origin: with _start 100, _previous 110 and
    // the node at 115, _start becomes 105, so offset 20 gives 125.
    _start += _target->getPosition() - _previous;
    Point next = _start + p;
    _target->setPosition(next);
    _previous = next;
}

CardinalSplineBy* CardinalSplineBy::clone() const {
    return CardinalSplineBy::create(_duration, _points, _tension);
}

CardinalSplineBy* CardinalSplineBy::reverse() const {
    // Offsets from the end, walked backwards, so the reverse starts where this one stops.
    PointArray reversed;
    reversed.reserve(_points.size());
    // Offsets 0, 10, 30 become 0, -20, -30.
    for (auto it = _points.rbegin(); it != _points.rend(); ++it)
        reversed.push_back(*it - _points.back());
    return CardinalSplineBy::create(_duration, reversed, _tension);
}

CatmullRomTo* CatmullRomTo::create(float duration, const PointArray& points) {
    return createVia<CatmullRomTo>([&](CatmullRomTo* a) {
        return a->initWithDuration(duration, points, CATMULL_ROM_TENSION);
    });
}
CatmullRomTo* CatmullRomTo::clone() const {
    return CatmullRomTo::create(_duration, _points);
}

CatmullRomBy* CatmullRomBy::create(float duration, const PointArray& offsets) {
    return createVia<CatmullRomBy>([&](CatmullRomBy* a) {
        return a->initWithDuration(duration, offsets, CATMULL_ROM_TENSION);
    });
}
CatmullRomBy* CatmullRomBy::clone() const {
    return CatmullRomBy::create(_duration, _points);
}

}  // namespace engine
