#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"
#include "engine/nodes/Grid3D.h"

namespace engine {

// Rings spreading from a point of the screen: the target is drawn through a Grid3D (given to it
// on start when it has none of this size) whose vertices within radius rise and fall as
// z = sin(t * PI * waves * 2 + d * 0.1) * amplitude * amplitudeRate * ((radius - d) / radius)^2,
// d being the vertex's distance from the centre (points). The grid stays after the action ends;
// setGrid(nullptr) on the target removes it.
class Ripple3D : public ActionInterval {
  public:
    // duration s; gridSize cells over the screen; centre in screen design points; radius
    // (points); waves over the duration; amplitude (points towards the eye). Null for an
    // unusable grid size or a radius <= 0.
    static Ripple3D* create(float duration, const GridSize& gridSize, const Point& centre,
                            float radius, int waves, float amplitude);
    bool initWithDuration(float duration, const GridSize& gridSize, const Point& centre,
                          float radius, int waves, float amplitude);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    Ripple3D* clone() const override;

    const Point& getPosition() const { return _centre; }
    void setPosition(const Point& centre) { _centre = centre; }
    float getAmplitude() const { return _amplitude; }
    void setAmplitude(float amplitude) { _amplitude = amplitude; }
    // Scales the amplitude (1 by default; easing wrappers and callers may change it).
    float getAmplitudeRate() const { return _amplitudeRate; }
    void setAmplitudeRate(float rate) { _amplitudeRate = rate; }
    const GridSize& getGridSize() const { return _gridSize; }

    Ripple3D() = default;

  private:
    GridSize _gridSize;
    Point _centre;
    float _radius = 0;
    int _waves = 0;
    float _amplitude = 0;
    float _amplitudeRate = 1;
};

}  // namespace engine
