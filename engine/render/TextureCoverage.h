#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace engine {

// Which square cells of a texture hold a texel that can show, so that a draw of it can leave out
// the wholly transparent parts: under alpha or additive blending a texel of alpha 0 changes
// nothing. A cell counts as holding something when a texel of alpha above 0 lies in it or
// within MARGIN texels of it: linear filtering reaches one texel out, and cut edges put on whole
// pixels move up to one more.
class TextureCoverage {
  public:
    static constexpr int MARGIN = 2;

    // From w*h RGBA8 pixels (rows top to bottom), in cells of cell texels.
    TextureCoverage(int w, int h, const uint8_t* rgba, int cell);

    int width() const { return _width; }
    int height() const { return _height; }
    // This map's own number, never handed out twice in a run.
    uint64_t serial() const { return _serial; }
    int cellSize() const { return _cell; }
    int columns() const { return _columns; }
    int rows() const { return _rows; }
    // Whether the cell (column from the left, row from the top) may show anything.
    bool holds(int column, int row) const {
        return _held[static_cast<size_t>(row) * static_cast<size_t>(_columns) +
                     static_cast<size_t>(column)] != 0;
    }
    // How many cells of the rectangle (columns and rows inclusive) may show anything.
    size_t heldIn(int column0, int row0, int column1, int row1) const;
    // The runs of held cells in a row: count entries, each run its first column and the one
    // past its last.
    const uint16_t* rowRuns(int row, size_t& count) const;
    // Share of the cells that may show anything (0..1).
    double heldShare() const;
    // Whether every cell may show something: cutting cannot leave anything out.
    bool holdsAll() const { return _heldCount == _held.size(); }

  private:
    uint64_t _serial;
    int _width, _height, _cell, _columns, _rows;
    std::vector<uint8_t> _held;       // by cell, row-major from the top-left
    std::vector<uint32_t> _sums;      // held cells above and left of each cell corner
    std::vector<uint16_t> _runs;      // every row's runs (see rowRuns())
    std::vector<uint32_t> _runStart;  // where each row's runs start in _runs
    size_t _heldCount = 0;
};

// The working lists of cuts, kept by whoever cuts so that cutting builds nothing once warm.
struct CutScratch {
    // One edge of the pieces along an axis: its position (x, or down from the target's top for
    // y) and its texture coordinate.
    struct Edge {
        float pos;
        float uv;
    };
    // The cells one piece shows, first to last.
    struct Cells {
        int first, last;
        bool operator==(const Cells&) const = default;
    };
    // The pieces of a quad along one axis: edges.size() == cells.size() + 1.
    struct Axis {
        std::vector<Edge> edges;
        std::vector<Cells> cells;
        // The last edge is not the quad's own end: it stops past the target's end, short of the
        // quad's, or runs on to where a rasteriser stops drawing it.
        bool clippedEnd = false;
    };
    // One piece of a cut, as the rows and columns of the axes' pieces it spans (first, and
    // one past the last).
    struct Piece {
        uint32_t rowTop, rowEnd, column0, column1;
    };
    // Which pieces of the axes hold something, for a map and the axes' cells.
    struct Layout {
        uint64_t coverage = 0;  // the map's serial (0: none yet)
        std::vector<Cells> xCells, yCells;
        std::vector<Piece> pieces;
        bool leftOut = false;  // whether anything is left out at all
    };
    // What one axis is cut from: the quad's span on it, its texture coordinates, the picture
    // and the target.
    struct AxisKey {
        float pos0, pos1, uv0, uv1, limit, mirror;
        int size, cell, cellCount;
    };
    // The axis kept for key (compared bit for bit), or null.
    const Axis* findAxis(const AxisKey& key) const;
    // Keeps axis as the cut of key, in place of the one kept longest.
    void keepAxis(const AxisKey& key, const Axis& axis);
    // The layout kept for these, or null.
    Layout* find(uint64_t coverage, const std::vector<Cells>& xCells,
                 const std::vector<Cells>& yCells);
    // Room for the layout of these, in place of the one kept longest.
    Layout& store(uint64_t coverage, const std::vector<Cells>& xCells,
                  const std::vector<Cells>& yCells);

    Axis xs, ys;
    std::vector<int> runs, previous;  // a row's runs of held pieces, and the row above's

  private:
    // A screenful of large draws: each of them finds its own again next frame.
    std::array<Layout, 16> _layouts;
    size_t _nextLayout = 0;
    struct KeptAxis {
        AxisKey key{};
        bool used = false;
        Axis axis;
    };
    std::array<KeptAxis, 16> _axes;
    size_t _nextAxis = 0;
};

// Cuts an upright quad of the texture into the parts whose cells hold something and appends them to
// out, four corners each (bottom-left, bottom-right, top-left, top-right). screen is the target's
// size in points. False when the quad cannot be cut (turned, skewed, corner colours that differ, or
// nothing to leave out): draw it whole.
//
// Software rasterisers (SDL's among them) copy such a quad as whole texels to whole pixels,
// cutting each edge down to a whole number. A cut piece would round on its own, so where the
// whole quad is copied texel for pixel the cut edges are put where that rounding gives every
// piece exactly the pixels and texels the whole quad gave them; texture coordinates stay on the
// quad's own line, so a GPU draws the pieces as it drew the whole.
bool cutByCoverage(const TextureCoverage& coverage, const Vertex corners[4], const Size& screen,
                   CutScratch& scratch, std::vector<Vertex>& out);

}  // namespace engine
