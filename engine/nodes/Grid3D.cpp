/*
 * Draws a node into a texture, then shows that texture through a mesh whose vertices can be moved.
 * init() lays out the flat grid and the triangle pattern once; beforeDraw() redirects drawing and
 * afterDraw() puts the earlier target back and draws the mesh. The two share _drawingIntoTarget,
 * so afterDraw() does nothing when there was no target to draw into. Texture coordinates come from
 * the flat grid, so a moved vertex drags its piece of the picture along.
 */
#include "engine/nodes/Grid3D.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// A vertex is never drawn nearer the eye than this share of the eye distance: at the eye the
// projection would divide by zero and behind it turn inside out.
constexpr float MIN_DEPTH_SHARE = 0.05f;
// What the target is cleared to: the node draws over transparency.
constexpr Color4B CLEAR_COLOR{0, 0, 0, 0};

}  // namespace

Grid3D* Grid3D::create(const GridSize& gridSize, const Size& screenSize) {
    return createWith<Grid3D>(gridSize, screenSize);
}

bool Grid3D::init(const GridSize& gridSize, const Size& screenSize) {
    const long long count = (static_cast<long long>(gridSize.x) + 1) * (gridSize.y + 1);
    // Indices are 16 bits wide, so 65536 vertices is the most they can address: a 255 x 255 grid
    // just fits. The negated size tests also turn away NaN.
    if (gridSize.x <= 0 || gridSize.y <= 0 || count > MAX_GRID_VERTICES ||
        !(screenSize.width >= 1) || !(screenSize.height >= 1)) {
        ENGINE_LOG_ERROR("Grid3D: cannot make a %d x %d grid over %.0f x %.0f", gridSize.x,
                         gridSize.y, static_cast<double>(screenSize.width),
                         static_cast<double>(screenSize.height));
        return false;
    }
    _gridSize = gridSize;
    _screenSize = screenSize;
    _original.resize(static_cast<size_t>(count));
    const float stepX = screenSize.width / static_cast<float>(gridSize.x);
    const float stepY = screenSize.height / static_cast<float>(gridSize.y);
    for (int j = 0; j <= gridSize.y; ++j) {
        for (int i = 0; i <= gridSize.x; ++i) {
            _original[index(i, j)] = {static_cast<float>(i) * stepX, static_cast<float>(j) * stepY,
                                      0};
        }
    }
    _vertices = _original;
    const int row = gridSize.x + 1;
    _indices.reserve(static_cast<size_t>(gridSize.x) * static_cast<size_t>(gridSize.y) * 6);
    for (int j = 0; j < gridSize.y; ++j) {
        for (int i = 0; i < gridSize.x; ++i) {
            // On a grid 2 cells wide row is 3, so cell (1, 1) has a = 4, b = 5, c = 7, d = 8 and
            // yields triangles 4 5 7 and 7 5 8, which share the edge b-c.
            const auto a = static_cast<uint16_t>(j * row + i);
            const auto b = static_cast<uint16_t>(a + 1);
            const auto c = static_cast<uint16_t>(a + row);
            const auto d = static_cast<uint16_t>(c + 1);
            const uint16_t cell[6] = {a, b, c, c, b, d};
            _indices.insert(_indices.end(), cell, cell + 6);
        }
    }
    return true;
}

Point Grid3D::project(const Vertex3F& v, float zEye) const {
    const Point centre(_screenSize.width * 0.5f, _screenSize.height * 0.5f);
    // With zEye 500 and z 100 the depth is 400 and the scale 1.25, so a vertex 40 points from the
    // centre lands 50 from it. The depth stops at 25 there, which caps the scale at 20.
    const float depth = std::max(zEye - v.z, zEye * MIN_DEPTH_SHARE);
    const float scale = depth > 0 ? zEye / depth : 1.0f;
    return centre + (Point(v.x, v.y) - centre) * scale;
}

void Grid3D::beforeDraw(Renderer& renderer, Node* node) {
    (void)node;
    // Cleared first, so that the early return below leaves afterDraw() with nothing to undo.
    _drawingIntoTarget = false;
    if (!_target && Texture2D::device()) {
        // Made once, on the first draw with a device, and rounded up so that a fractional screen
        // size is still covered.
        _target = Texture2D::createRenderTarget(static_cast<int>(std::ceil(_screenSize.width)),
                                                static_cast<int>(std::ceil(_screenSize.height)));
    }
    if (!_target || _target->getName() == 0) return;  // no targets: draw plainly
    // Must be read before the next line replaces it.
    _previousTarget = renderer.renderTarget();
    renderer.setRenderTarget(_target->getName());
    renderer.clear(CLEAR_COLOR);
    _drawingIntoTarget = true;
}

void Grid3D::afterDraw(Renderer& renderer, Node* node) {
    (void)node;
    if (!_drawingIntoTarget) return;
    _drawingIntoTarget = false;
    // Restored before the mesh is drawn, so the texture is not sampled while it is also being
    // drawn into.
    renderer.setRenderTarget(_previousTarget);
    const Director* director = Director::peekInstance();
    const float zEye = director ? director->getZEye() : _screenSize.height;
    _mesh.resize(_vertices.size());
    // The position comes from the moved vertex, the texture coordinates from the same vertex in
    // the flat grid; both arrays must keep the same length and order.
    for (size_t k = 0; k < _vertices.size(); ++k) {
        const Point p = project(_vertices[k], zEye);
        const Vertex3F& o = _original[k];
        // The target's v runs from its top row down.
        _mesh[k] = {p.x, p.y, Color4B{}, o.x / _screenSize.width, 1.0f - o.y / _screenSize.height};
    }
    renderer.drawTriangles(_target->getName(), _mesh.data(), static_cast<int>(_mesh.size()),
                           _indices.data(), static_cast<int>(_indices.size()), BlendMode::Alpha);
    renderer.flush();
}

}  // namespace engine
