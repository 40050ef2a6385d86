#pragma once

#include <vector>

#include "engine/core/Node.h"
#include "engine/nodes/Texture2D.h"
#include "engine/render/RenderDevice.h"

namespace engine {

// Cells of a grid along x and y.
struct GridSize {
    int x = 0;
    int y = 0;
};

// A grid vertex: screen position (design points) and height towards the camera (points).
struct Vertex3F {
    float x = 0, y = 0, z = 0;
};

// The 3D grid effect: the node is drawn into a screen-sized render target, which is then shown
// through a mesh of (x + 1) * (y + 1) vertices whose heights are projected through the
// director's perspective camera, so a vertex lifted towards the eye appears pushed outward.
// Without render targets the node is drawn plainly.
class Grid3D : public GridEffect {
  public:
    // Most vertices a grid may have (one device call).
    static constexpr int MAX_GRID_VERTICES = 65536;

    // A flat grid of gridSize cells over screenSize (design points); null for an empty or
    // too fine grid.
    static Grid3D* create(const GridSize& gridSize, const Size& screenSize);
    bool init(const GridSize& gridSize, const Size& screenSize);

    bool isActive() const override { return _active; }
    // Whether the node is drawn through the grid (on from creation).
    void setActive(bool active) { _active = active; }
    const GridSize& getGridSize() const { return _gridSize; }
    const Size& getScreenSize() const { return _screenSize; }

    // Vertex (i, j), 0 <= i <= grid x, 0 <= j <= grid y, counted from the bottom-left.
    const Vertex3F& getVertex(int i, int j) const { return _vertices[index(i, j)]; }
    // Where vertex (i, j) sits when the grid is flat.
    const Vertex3F& getOriginalVertex(int i, int j) const { return _original[index(i, j)]; }
    void setVertex(int i, int j, const Vertex3F& v) { _vertices[index(i, j)] = v; }
    // Flattens the grid again.
    void reset() { _vertices = _original; }
    // Where a grid vertex lands on the screen: centre + (p - centre) * zEye / (zEye - z).
    Point project(const Vertex3F& v, float zEye) const;
    // The target the node is drawn into (null until the first draw or without targets).
    Texture2D* getTarget() const { return _target; }

    // Redirects drawing into the target and clears it.
    void beforeDraw(Renderer& renderer, Node* node) override;
    // Restores the previous target and draws the target through the projected mesh.
    void afterDraw(Renderer& renderer, Node* node) override;

    Grid3D() = default;

  private:
    int index(int i, int j) const { return j * (_gridSize.x + 1) + i; }

    GridSize _gridSize;
    Size _screenSize;
    std::vector<Vertex3F> _vertices;
    std::vector<Vertex3F> _original;
    std::vector<Vertex> _mesh;       // draw scratch
    std::vector<uint16_t> _indices;  // fixed cell pattern
    RefPtr<Texture2D> _target;
    TextureId _previousTarget = 0;
    bool _active = true;
    bool _drawingIntoTarget = false;
};

}  // namespace engine
