#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

// Control points of a spline path (points).
using PointArray = std::vector<Point>;

// Tension that gives the Catmull-Rom form of a cardinal spline.
constexpr float CATMULL_ROM_TENSION = 0.5f;

// Follows a cardinal spline through absolute points, evenly in time per segment; it passes
// every point and ends exactly on the last one. Tension 0 gives round curves, 1 straight lines.
class CardinalSplineTo : public ActionInterval {
  public:
    // Follows points (at least two) over duration s with tension; null for fewer points.
    static CardinalSplineTo* create(float duration, const PointArray& points, float tension);
    // (Re)initialises a kept instance; its progress restarts.
    bool initWithDuration(float duration, const PointArray& points, float tension);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    CardinalSplineTo* clone() const override;
    // The same points walked backwards.
    CardinalSplineTo* reverse() const override;

    // The control points (absolute, or offsets for the relative form).
    const PointArray& getPoints() const { return _points; }
    // 0 round .. 1 straight.
    float getTension() const { return _tension; }
    // The spline point at progress t (0..1), in the points' own space.
    Point pointAt(float t) const;

  protected:
    // Where the node goes for spline point p.
    virtual void placeAt(const Point& p);

    PointArray _points;
    float _tension = 0;
};

// Follows a cardinal spline whose points are offsets from where the node starts. Composes like
// MoveBy with other relative moves.
class CardinalSplineBy : public CardinalSplineTo {
  public:
    // Follows offsets (at least two) over duration s with tension; null for fewer points.
    static CardinalSplineBy* create(float duration, const PointArray& offsets, float tension);
    void startWithTarget(Node* target) override;
    CardinalSplineBy* clone() const override;
    // The same path walked back to where it started.
    CardinalSplineBy* reverse() const override;

  protected:
    void placeAt(const Point& p) override;

  private:
    Point _start;
    Point _previous;
};

// A cardinal spline through absolute points with the Catmull-Rom tension.
class CatmullRomTo : public CardinalSplineTo {
  public:
    static CatmullRomTo* create(float duration, const PointArray& points);
    CatmullRomTo* clone() const override;
};

// A cardinal spline through offsets with the Catmull-Rom tension.
class CatmullRomBy : public CardinalSplineBy {
  public:
    static CatmullRomBy* create(float duration, const PointArray& offsets);
    CatmullRomBy* clone() const override;
};

}  // namespace engine
