/*
 * Bends the grid a node is drawn through into moving rings. startWithTarget() makes sure the
 * target has an active grid with the right cell counts, and update() then recomputes the vertices
 * from their original places, so no error builds up between frames. The grid belongs to the target
 * and is looked up anew on each update.
 */
#include "engine/nodes/Ripple3D.h"

#include <cmath>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"

namespace engine {
namespace {

constexpr float PI = std::numbers::pi_v<float>;
// Phase added per point of distance from the centre (radians): the rings' spacing.
constexpr float PHASE_PER_POINT = 0.1f;

}  // namespace

Ripple3D* Ripple3D::create(float duration, const GridSize& gridSize, const Point& centre,
                           float radius, int waves, float amplitude) {
    return createVia<Ripple3D>([&](Ripple3D* a) {
        return a->initWithDuration(duration, gridSize, centre, radius, waves, amplitude);
    });
}

bool Ripple3D::initWithDuration(float duration, const GridSize& gridSize, const Point& centre,
                                float radius, int waves, float amplitude) {
    // Vertices outnumber cells by one on each axis: 15 x 10 cells need 16 * 11 = 176.
    const long long count = (static_cast<long long>(gridSize.x) + 1) * (gridSize.y + 1);
    // The radius is a divisor in update(); the negated test also rejects NaN.
    if (gridSize.x <= 0 || gridSize.y <= 0 || count > Grid3D::MAX_GRID_VERTICES || !(radius > 0)) {
        ENGINE_LOG_ERROR("Ripple3D: unusable grid %d x %d or radius %.1f", gridSize.x, gridSize.y,
                         static_cast<double>(radius));
        return false;
    }
    ActionInterval::initWithDuration(duration);
    _gridSize = gridSize;
    _centre = centre;
    _radius = radius;
    _waves = waves;
    _amplitude = amplitude;
    _amplitudeRate = 1;
    return true;
}

void Ripple3D::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    auto* grid = dynamic_cast<Grid3D*>(target->getGrid());
    const bool fits =
        grid && grid->getGridSize().x == _gridSize.x && grid->getGridSize().y == _gridSize.y;
    if (!fits) {
        // The grid spans the screen; without a director there is no screen, only the target.
        const Director* director = Director::peekInstance();
        const Size screen = director ? director->getWinSize() : target->getContentSize();
        target->setGrid(Grid3D::create(_gridSize, screen));
    } else {
        grid->setActive(true);
    }
}

void Ripple3D::update(float t) {
    if (!_target) return;
    // The grid may have been taken away while the action still runs.
    auto* grid = dynamic_cast<Grid3D*>(_target->getGrid());
    // The loops below index by _gridSize, so a grid with other cell counts is left alone.
    if (!grid || grid->getGridSize().x != _gridSize.x || grid->getGridSize().y != _gridSize.y) {
        return;
    }
    // Three waves at t = 0.5 give 3 pi. A whole number of waves ends on a multiple of 2 pi, the
    // phase it began with.
    const float phase = t * PI * static_cast<float>(_waves) * 2;
    for (int i = 0; i <= _gridSize.x; ++i) {
        for (int j = 0; j <= _gridSize.y; ++j) {
            Vertex3F v = grid->getOriginalVertex(i, j);
            const float distance = Point(v.x, v.y).distance(_centre);
            if (distance < _radius) {
                // Falls from 1 at the centre to 0 at the radius, and is squared below: halfway out
                // the height is a quarter. The rim therefore joins the flat part without a step.
                const float falloff = (_radius - distance) / _radius;
                v.z = std::sin(phase + distance * PHASE_PER_POINT) * _amplitude * _amplitudeRate *
                      falloff * falloff;
            }
            // Vertices outside the radius are written too, which flattens them again after the
            // centre has moved.
            grid->setVertex(i, j, v);
        }
    }
}

Ripple3D* Ripple3D::clone() const {
    Ripple3D* copy = Ripple3D::create(_duration, _gridSize, _centre, _radius, _waves, _amplitude);
    // Not a parameter of create(), and initWithDuration() resets it to 1, so it is carried over
    // separately.
    if (copy) copy->setAmplitudeRate(_amplitudeRate);
    return copy;
}

}  // namespace engine
