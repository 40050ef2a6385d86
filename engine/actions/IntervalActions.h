#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

// Moves the node to an absolute position (points); it ends exactly there.
class MoveTo : public ActionInterval {
  public:
    // Moves to position over duration s.
    static MoveTo* create(float duration, const Point& position);
    // (Re)initialises a kept instance; its progress restarts.
    bool initWithDuration(float duration, const Point& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;

  protected:
    Point _end;
    Point _start;
    Point _delta;
};

// Moves the node by a vector (points). Concurrent relative moves add up: a change made to the
// position by anything else meanwhile is kept, not snapped back.
class MoveBy : public ActionInterval {
  public:
    // Moves by delta over duration s.
    static MoveBy* create(float duration, const Point& delta);
    // (Re)initialises a kept instance; its progress restarts.
    bool initWithDuration(float duration, const Point& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    // Moves by -delta.
    MoveBy* reverse() const override;

  protected:
    Point _delta;
    Point _start;
    Point _previous;
};

// Hops by a vector (points) in a number of parabolic jumps of a height (points). Relative and
// composing like MoveBy.
class JumpBy : public ActionInterval {
  public:
    // Jumps by delta over duration s, jumps times, each height points high.
    static JumpBy* create(float duration, const Point& delta, float height, int jumps);
    // (Re)initialises a kept instance; its progress restarts.
    bool initWithDuration(float duration, const Point& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override;
    // Jumps back by -delta.
    JumpBy* reverse() const override;

  protected:
    // Offset from the start at progress t.
    Point offsetAt(float t) const;

    Point _delta;
    float _height = 0;
    int _jumps = 1;
    Point _start;
    Point _previous;
};

// Hops to an absolute position (points); it ends exactly there.
class JumpTo : public JumpBy {
  public:
    // Jumps to position over duration s, jumps times, each height points high.
    static JumpTo* create(float duration, const Point& position, float height, int jumps);
    // (Re)initialises a kept instance; its progress restarts.
    bool initWithDuration(float duration, const Point& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpTo* clone() const override;
    // No reverse: the start is only known once running.
    JumpTo* reverse() const override { return nullptr; }

  private:
    Point _end;
};

// A cubic Bézier path: two control points and an end point.
struct BezierConfig {
    Point controlPoint1;
    Point controlPoint2;
    Point endPosition;
};

// Follows a cubic Bézier path whose points are offsets from where the node starts. Composes
// like MoveBy.
class BezierBy : public ActionInterval {
  public:
    // Follows config over duration s.
    static BezierBy* create(float duration, const BezierConfig& config);
    // (Re)initialises a kept instance; its progress restarts.
    bool initWithDuration(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierBy* clone() const override;
    // The same curve walked back to the start.
    BezierBy* reverse() const override;

  protected:
    BezierConfig _config;
    Point _start;
    Point _previous;
};

// Follows a cubic Bézier path of absolute points; it ends exactly at the end point.
class BezierTo : public ActionInterval {
  public:
    // Follows config (absolute points) over duration s.
    static BezierTo* create(float duration, const BezierConfig& config);
    // (Re)initialises a kept instance; its progress restarts.
    bool initWithDuration(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierTo* clone() const override;

  private:
    BezierConfig _config;
    Point _start;
};

// Scales the node to absolute factors.
class ScaleTo : public ActionInterval {
  public:
    // Scales both axes to scale over duration s.
    static ScaleTo* create(float duration, float scale);
    // Scales x to sx and y to sy over duration s.
    static ScaleTo* create(float duration, float sx, float sy);
    // (Re)initialises a kept instance; its progress restarts.
    bool initWithDuration(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

  protected:
    float _endX = 1, _endY = 1;
    float _startX = 1, _startY = 1;
    float _deltaX = 0, _deltaY = 0;
};

// Multiplies the node's scale by factors.
class ScaleBy : public ScaleTo {
  public:
    // Multiplies both axes by scale over duration s.
    static ScaleBy* create(float duration, float scale);
    // Multiplies x by sx and y by sy over duration s.
    static ScaleBy* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    // Divides by the factors (null when one is zero).
    ScaleBy* reverse() const override;
};

// Rotates the node to an angle (degrees, clockwise) the shorter way round.
class RotateTo : public ActionInterval {
  public:
    // Rotates to degrees over duration s.
    static RotateTo* create(float duration, float degrees);
    // (Re)initialises a kept instance; its progress restarts.
    bool initWithDuration(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

  private:
    float _end = 0;
    float _start = 0;
    float _delta = 0;
};

// Rotates the node by an angle (degrees, clockwise). Composes like MoveBy.
class RotateBy : public ActionInterval {
  public:
    // Rotates by degrees over duration s.
    static RotateBy* create(float duration, float degrees);
    // (Re)initialises a kept instance; its progress restarts.
    bool initWithDuration(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    // Rotates by -degrees.
    RotateBy* reverse() const override;

  private:
    float _delta = 0;
    float _start = 0;
    float _previous = 0;
};

// Tints the node's colour to an absolute colour.
class TintTo : public ActionInterval {
  public:
    // Tints to (r, g, b) over duration s.
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    // (Re)initialises a kept instance; its progress restarts.
    bool initWithDuration(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;

  private:
    Color3B _to;
    Color3B _from;
};

// Adds signed amounts to the node's colour channels; channels saturate at 0 and 255.
class TintBy : public ActionInterval {
  public:
    // Adds (dr, dg, db) over duration s.
    static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);
    // (Re)initialises a kept instance; its progress restarts.
    bool initWithDuration(float duration, int16_t dr, int16_t dg, int16_t db);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* clone() const override;
    // Subtracts the same amounts.
    TintBy* reverse() const override;

  private:
    int16_t _deltaR = 0, _deltaG = 0, _deltaB = 0;
    Color3B _from;
};

// Fades the node's opacity from its current value to a target (0..255).
class FadeTo : public ActionInterval {
  public:
    // Fades to opacity over duration s.
    static FadeTo* create(float duration, uint8_t opacity);
    // (Re)initialises a kept instance; its progress restarts.
    bool initWithDuration(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

  protected:
    uint8_t _to = 255;
    uint8_t _from = 255;
};

// Fades from transparent (0) to opaque (255), whatever the opacity was before.
class FadeIn : public FadeTo {
  public:
    // Fades in over duration s.
    static FadeIn* create(float duration);
    void startWithTarget(Node* target) override;
    FadeIn* clone() const override;
    // A fade out of the same duration.
    FadeTo* reverse() const override;
};

// Fades from opaque (255) to transparent (0), whatever the opacity was before.
class FadeOut : public FadeTo {
  public:
    // Fades out over duration s.
    static FadeOut* create(float duration);
    void startWithTarget(Node* target) override;
    FadeOut* clone() const override;
    // A fade in of the same duration.
    FadeTo* reverse() const override;
};

// Blinks the node a number of times; its visibility is restored when the action stops.
class Blink : public ActionInterval {
  public:
    // Blinks times times over duration s.
    static Blink* create(float duration, int times);
    // (Re)initialises a kept instance; its progress restarts.
    bool initWithDuration(float duration, int times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Blink* clone() const override;
    Blink* reverse() const override;

  private:
    int _times = 1;
    bool _originalVisible = true;
};

// Waits.
class DelayTime : public ActionInterval {
  public:
    // Waits duration s.
    static DelayTime* create(float duration);
    // (Re)initialises a kept instance; its progress restarts.
    bool initWithDuration(float duration) { return ActionInterval::initWithDuration(duration); }
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

}  // namespace engine
