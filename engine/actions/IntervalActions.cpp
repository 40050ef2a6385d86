/*
 * Moves, scales, turns, tints, fades or blinks a node over time. create hands the settings to an
 * init method, startWithTarget reads the node's present state as the starting point, and update
 * turns the progress t into a value and writes it to the node, so a start has to come before the
 * updates. The To actions hold an absolute end and most work out the difference at the start; the
 * By actions hold a change relative to the start. By actions for position and rotation also
 * remember the last value they wrote, so that changes made by others add up with theirs.
 */
#include "engine/actions/IntervalActions.h"

#include <cmath>

#include "engine/actions/ActionHelpers.h"
#include "engine/core/Node.h"

namespace engine {

namespace {

constexpr float FULL_TURN = 360.0f;  // degrees
constexpr float HALF_TURN = 180.0f;  // degrees
constexpr float OPAQUE = 255.0f;

// The four weights add up to 1, giving a at t = 0 and d at t = 1. With a = b = 0, c = d = 100 and
// t = 0.25 the last two weights are 0.140625 and 0.015625, so the result is 15.625.
float cubicBezier(float a, float b, float c, float d, float t) {
    float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

// The points in c must be in the same frame as start: BezierBy passes the origin with offsets,
// BezierTo the node's position with absolute points.
Point bezierAt(const Point& start, const BezierConfig& c, float t) {
    return {cubicBezier(start.x, c.controlPoint1.x, c.controlPoint2.x, c.endPosition.x, t),
            cubicBezier(start.y, c.controlPoint1.y, c.controlPoint2.y, c.endPosition.y, t)};
}

}  // namespace

// --- MoveTo ----------------------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Point& position) {
    return createVia<MoveTo>([&](MoveTo* a) { return a->initWithDuration(duration, position); });
}

bool MoveTo::initWithDuration(float duration, const Point& position) {
    ActionInterval::initWithDuration(duration);
    _end = position;
    return true;
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
    // Worked out at each start, so a restarted action heads for the same end from wherever the
    // node is. From (10, 0) to (110, 50) the delta is (100, 50), and t = 0.25 gives (35, 12.5).
    _delta = _end - _start;
}

void MoveTo::update(float t) {
    // Tested with == rather than >=, so that an easing which overshoots to 1.1 does carry the node
    // past the end.
    if (!_target) return;
    // Exact at the end so a chain of moves does not drift.
    _target->setPosition(t == 1 ? _end : _start + _delta * t);
}

MoveTo* MoveTo::clone() const {
    return MoveTo::create(_duration, _end);
}

// --- MoveBy ----------------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Point& delta) {
    return createVia<MoveBy>([&](MoveBy* a) { return a->initWithDuration(duration, delta); });
}

bool MoveBy::initWithDuration(float duration, const Point& delta) {
    ActionInterval::initWithDuration(duration);
    _delta = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both start out equal, so the first update sees no movement by others.
    _start = _previous = target->getPosition();
}

void MoveBy::update(float t) {
    if (!_target) return;
    // Whatever moved the node since our last step is kept: shift our own path by it.
    _start += _target->getPosition() - _previous;
    // With a delta of 100 from 0, t = 0.5 writes 50. If something else then pushes the node to 60,
    // _start becomes 10 and t = 0.6 gives 70. This lets two relative moves run on one node at
    // once.
    Point next = _start + _delta * t;
    _target->setPosition(next);
    _previous = next;
}

MoveBy* MoveBy::clone() const {
    return MoveBy::create(_duration, _delta);
}
MoveBy* MoveBy::reverse() const {
    return MoveBy::create(_duration, -_delta);
}

// --- JumpBy / JumpTo -------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Point& delta, float height, int jumps) {
    return createVia<JumpBy>(
        [&](JumpBy* a) { return a->initWithDuration(duration, delta, height, jumps); });
}

bool JumpBy::initWithDuration(float duration, const Point& delta, float height, int jumps) {
    // Refused before anything is changed, so a kept instance keeps its settings. Zero jumps are
    // allowed: the phase then stays 0 and the node travels in a straight line.
    if (jumps < 0) return false;
    ActionInterval::initWithDuration(duration);
    _delta = delta;
    _height = height;
    _jumps = jumps;
    return true;
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
}

// Offset from the start at progress t: the straight path plus the lift of the current jump. With
// delta (100, 0), height 40 and 2 jumps, t = 0.25 is half way through the first jump and gives
// (25, 40), while t = 0.5 is a landing at (50, 0).
Point JumpBy::offsetAt(float t) const {
    float phase = std::fmod(t * static_cast<float>(_jumps), 1.0f);
    // fmod keeps the sign of its first argument, and an easing may pass a t below 0. Without the
    // wrap a phase of -0.1 would make the lift negative; as 0.9 it stays on the parabola.
    if (phase < 0) phase += 1;
    // A parabola per jump: 0 at both feet, the full height half way.
    float lift = 4 * _height * phase * (1 - phase);
    return {_delta.x * t, _delta.y * t + lift};
}

void JumpBy::update(float t) {
    if (!_target) return;
    // The same shift as in MoveBy: movement by others since the last step is added to the start.
    _start += _target->getPosition() - _previous;
    Point next = _start + (t == 1 ? _delta : offsetAt(t));
    _target->setPosition(next);
    _previous = next;
}

JumpBy* JumpBy::clone() const {
    return JumpBy::create(_duration, _delta, _height, _jumps);
}
JumpBy* JumpBy::reverse() const {
    // Only the travel is negated; the height keeps its sign, so the node still jumps the same way
    // up.
    return JumpBy::create(_duration, -_delta, _height, _jumps);
}

JumpTo* JumpTo::create(float duration, const Point& position, float height, int jumps) {
    return createVia<JumpTo>(
        [&](JumpTo* a) { return a->initWithDuration(duration, position, height, jumps); });
}

bool JumpTo::initWithDuration(float duration, const Point& position, float height, int jumps) {
    // The delta is left empty because it depends on where the node is at the start;
    // startWithTarget fills it in.
    if (!JumpBy::initWithDuration(duration, Point(), height, jumps)) return false;
    _end = position;
    return true;
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Has to follow the base call, which sets _start. offsetAt then reads this _delta.
    _delta = _end - _start;
}

void JumpTo::update(float t) {
    if (!_target) return;
    // Placed from the fixed start each time, so unlike JumpBy this overwrites movement made by
    // others during the jump.
    _target->setPosition(t == 1 ? _end : _start + offsetAt(t));
}

JumpTo* JumpTo::clone() const {
    return JumpTo::create(_duration, _end, _height, _jumps);
}

// --- BezierBy / BezierTo ---------------------------------------------------------------------

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return createVia<BezierBy>([&](BezierBy* a) { return a->initWithDuration(duration, config); });
}

bool BezierBy::initWithDuration(float duration, const BezierConfig& config) {
    ActionInterval::initWithDuration(duration);
    _config = config;
    return true;
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
}

void BezierBy::update(float t) {
    if (!_target) return;
    _start += _target->getPosition() - _previous;
    // The curve is evaluated from the origin because the config holds offsets, and _start is added
    // afterwards.
    Point next = _start + (t == 1 ? _config.endPosition : bezierAt(Point(), _config, t));
    _target->setPosition(next);
    _previous = next;
}

BezierBy* BezierBy::clone() const {
    return BezierBy::create(_duration, _config);
}

BezierBy* BezierBy::reverse() const {
    // Walked from the end: every point is taken relative to the end point.
    BezierConfig r{_config.controlPoint2 - _config.endPosition,
                   _config.controlPoint1 - _config.endPosition, -_config.endPosition};
    // For control points (0, 50) and (100, 50) with end (100, 0) this gives control points (0, 50)
    // and (-100, 50) with end (-100, 0): the same arch walked back.
    return BezierBy::create(_duration, r);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return createVia<BezierTo>([&](BezierTo* a) { return a->initWithDuration(duration, config); });
}

bool BezierTo::initWithDuration(float duration, const BezierConfig& config) {
    ActionInterval::initWithDuration(duration);
    _config = config;
    return true;
}

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No delta is needed here: the config points are absolute positions and the start is itself
    // the first point of the curve.
    _start = target->getPosition();
}

void BezierTo::update(float t) {
    if (!_target) return;
    _target->setPosition(t == 1 ? _config.endPosition : bezierAt(_start, _config, t));
}

BezierTo* BezierTo::clone() const {
    return BezierTo::create(_duration, _config);
}

// --- ScaleTo / ScaleBy -----------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    return createVia<ScaleTo>([&](ScaleTo* a) { return a->initWithDuration(duration, sx, sy); });
}

bool ScaleTo::initWithDuration(float duration, float sx, float sy) {
    ActionInterval::initWithDuration(duration);
    _endX = sx;
    _endY = sy;
    return true;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
    _deltaX = _endX - _startX;
    _deltaY = _endY - _startY;
}

void ScaleTo::update(float t) {
    if (!_target) return;
    // The axes are interpolated separately, each from its own start, so a node with uneven scales
    // reaches both ends at the same time.
    _target->setScaleX(_startX + _deltaX * t);
    _target->setScaleY(_startY + _deltaY * t);
}

ScaleTo* ScaleTo::clone() const {
    return ScaleTo::create(_duration, _endX, _endY);
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    return createVia<ScaleBy>([&](ScaleBy* a) { return a->initWithDuration(duration, sx, sy); });
}

void ScaleBy::startWithTarget(Node* target) {
    // The base call reads the start scales but also computes deltas as if the factors were end
    // values, so the deltas must be replaced after it. With start 2 and factor 3 the base gives 1;
    // the right delta is 2 * 3 - 2 = 4, ending at 6.
    ScaleTo::startWithTarget(target);
    // _endX/_endY hold the factors here.
    _deltaX = _startX * _endX - _startX;
    _deltaY = _startY * _endY - _startY;
}

ScaleBy* ScaleBy::clone() const {
    return ScaleBy::create(_duration, _endX, _endY);
}

ScaleBy* ScaleBy::reverse() const {
    // A factor of 0 has no reciprocal, so there is no way back. Otherwise factor 4 is undone by
    // 0.25: 2 goes to 8 and back to 2.
    if (_endX == 0 || _endY == 0) return nullptr;
    return ScaleBy::create(_duration, 1 / _endX, 1 / _endY);
}

// --- RotateTo / RotateBy ---------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    return createVia<RotateTo>([&](RotateTo* a) { return a->initWithDuration(duration, degrees); });
}

bool RotateTo::initWithDuration(float duration, float degrees) {
    ActionInterval::initWithDuration(duration);
    _end = degrees;
    return true;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Work from the start folded into one turn so a node that has spun many times does not
    // unwind all of them.
    _start = std::fmod(target->getRotation(), FULL_TURN);
    // Picks the shorter way round. fmod leaves a value between -360 and 360, so one correction is
    // enough: from 350 to 10 the difference is -340, which becomes 20, and the node turns on to
    // 370 instead of back through 340 degrees. A difference of exactly 180 keeps its sign.
    float diff = std::fmod(_end - _start, FULL_TURN);
    if (diff > HALF_TURN) diff -= FULL_TURN;
    if (diff < -HALF_TURN) diff += FULL_TURN;
    _delta = diff;
}

void RotateTo::update(float t) {
    // Starts from the folded angle, so a node at 730 degrees is written as 10 at t = 0, which
    // looks the same.
    if (_target) _target->setRotation(_start + _delta * t);
}

RotateTo* RotateTo::clone() const {
    return RotateTo::create(_duration, _end);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return createVia<RotateBy>([&](RotateBy* a) { return a->initWithDuration(duration, degrees); });
}

bool RotateBy::initWithDuration(float duration, float degrees) {
    ActionInterval::initWithDuration(duration);
    // Not folded into one turn, so 720 makes the node spin twice.
    _delta = degrees;
    return true;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getRotation();
}

void RotateBy::update(float t) {
    if (!_target) return;
    // Rotation added by others since the last step is kept, as MoveBy does for position.
    _start += _target->getRotation() - _previous;
    float next = _start + _delta * t;
    _target->setRotation(next);
    _previous = next;
}

RotateBy* RotateBy::clone() const {
    return RotateBy::create(_duration, _delta);
}
RotateBy* RotateBy::reverse() const {
    return RotateBy::create(_duration, -_delta);
}

// --- TintTo / TintBy -------------------------------------------------------------------------

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return createVia<TintTo>([&](TintTo* a) { return a->initWithDuration(duration, r, g, b); });
}

bool TintTo::initWithDuration(float duration, uint8_t r, uint8_t g, uint8_t b) {
    ActionInterval::initWithDuration(duration);
    _to = {r, g, b};
    return true;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    // Works in float so that a channel can fall as well as rise: 200 to 100 at t = 0.25 gives 175.
    // An overshooting easing can yield values outside 0..255, and these go to toChannel as they
    // are.
    auto mix = [t](uint8_t a, uint8_t b) {
        return detail::toChannel(static_cast<float>(a) + (static_cast<float>(b) - a) * t);
    };
    _target->setColor({mix(_from.r, _to.r), mix(_from.g, _to.g), mix(_from.b, _to.b)});
}

TintTo* TintTo::clone() const {
    return TintTo::create(_duration, _to.r, _to.g, _to.b);
}

TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    return createVia<TintBy>([&](TintBy* a) { return a->initWithDuration(duration, dr, dg, db); });
}

// The changes are signed and wider than a channel, so a full swing either way, from -255 to 255,
// fits.
bool TintBy::initWithDuration(float duration, int16_t dr, int16_t dg, int16_t db) {
    ActionInterval::initWithDuration(duration);
    _deltaR = dr;
    _deltaG = dg;
    _deltaB = db;
    return true;
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintBy::update(float t) {
    if (!_target) return;
    auto add = [t](uint8_t from, int16_t delta) {
        return detail::toChannel(static_cast<float>(from) + static_cast<float>(delta) * t);
    };
    // Computed from the colour read at the start, so colour changes made by others during the run
    // are overwritten, unlike the relative moves.
    _target->setColor({add(_from.r, _deltaR), add(_from.g, _deltaG), add(_from.b, _deltaB)});
}

TintBy* TintBy::clone() const {
    return TintBy::create(_duration, _deltaR, _deltaG, _deltaB);
}

TintBy* TintBy::reverse() const {
    // Negating an int16_t yields an int, hence the casts back.
    return TintBy::create(_duration, static_cast<int16_t>(-_deltaR), static_cast<int16_t>(-_deltaG),
                          static_cast<int16_t>(-_deltaB));
}

// --- FadeTo / FadeIn / FadeOut ---------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createVia<FadeTo>([&](FadeTo* a) { return a->initWithDuration(duration, opacity); });
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    ActionInterval::initWithDuration(duration);
    _to = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!_target) return;
    float from = _from;
    // From 255 to 0, t = 0.4 gives 153.
    _target->setOpacity(detail::toChannel(from + (static_cast<float>(_to) - from) * t));
}

FadeTo* FadeTo::clone() const {
    return FadeTo::create(_duration, _to);
}

FadeIn* FadeIn::create(float duration) {
    return createVia<FadeIn>([&](FadeIn* a) {
        return a->FadeTo::initWithDuration(duration, static_cast<uint8_t>(OPAQUE));
    });
}

void FadeIn::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    // Replaces the opacity the base call has just read, so it must come after it. A node at 128
    // therefore drops to 0 at the first step and rises from there.
    _from = 0;
}

FadeIn* FadeIn::clone() const {
    return FadeIn::create(_duration);
}
FadeTo* FadeIn::reverse() const {
    // Both fades have fixed ends, 0 and 255, so the opposite fade needs nothing but the duration.
    return FadeOut::create(_duration);
}

FadeOut* FadeOut::create(float duration) {
    return createVia<FadeOut>([&](FadeOut* a) { return a->FadeTo::initWithDuration(duration, 0); });
}

void FadeOut::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    // As in FadeIn, this overrides what the base call read: the fade begins fully opaque whatever
    // the node's opacity was.
    _from = static_cast<uint8_t>(OPAQUE);
}

FadeOut* FadeOut::clone() const {
    return FadeOut::create(_duration);
}
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(_duration);
}

// --- Blink -----------------------------------------------------------------------------------

Blink* Blink::create(float duration, int times) {
    return createVia<Blink>([&](Blink* a) { return a->initWithDuration(duration, times); });
}

bool Blink::initWithDuration(float duration, int times) {
    // With 0 times the phase in update would stay 0 and the node would be hidden until the end.
    if (times < 1) return false;
    ActionInterval::initWithDuration(duration);
    _times = times;
    return true;
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Kept so that update and stop can put it back; a node that was hidden flashes during the
    // blink and ends hidden again.
    _originalVisible = target->isVisible();
}

void Blink::stop() {
    // Stopping in a hidden half would otherwise leave the node invisible. Done before the base
    // stop, while _target is still to hand.
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!_target) return;
    // The end needs its own case, because at t = 1 the phase wraps to 0, which means hidden.
    if (t >= 1) {
        _target->setVisible(_originalVisible);
        return;
    }
    // Each blink is a hidden half followed by a shown half.
    float phase = std::fmod(t * static_cast<float>(_times), 1.0f);
    // With 3 blinks, t = 0.1 gives phase 0.3 and hides the node, and t = 0.25 gives 0.75 and shows
    // it.
    _target->setVisible(phase >= 0.5f);
}

Blink* Blink::clone() const {
    return Blink::create(_duration, _times);
}
Blink* Blink::reverse() const {
    // The node gets its own visibility back at the end in either direction, so the same blink
    // serves as the reverse.
    return clone();
}

// --- DelayTime -------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    return createVia<DelayTime>([&](DelayTime* a) { return a->initWithDuration(duration); });
}

DelayTime* DelayTime::clone() const {
    return DelayTime::create(_duration);
}
DelayTime* DelayTime::reverse() const {
    // Waiting is the same in both directions, so a copy with the same duration will do.
    return clone();
}

}  // namespace engine
