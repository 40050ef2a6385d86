#include "engine/render/TextureCoverage.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// Texture scales this close to one texel per pixel are copied texel for pixel by software
// rasterisers (their sizes round to the same whole number).
constexpr double UNIT_SCALE_SLACK = 1e-3;
// Cut edges that fall between pixels are put on multiples of this: every position, its
// mirror about the target's height and their differences are then exact floats.
constexpr double POSITION_STEP = 1.0 / 4096;
// Room kept for the cells of one axis from the first cut on, so that later, larger pictures do
// not grow the lists in play (a 2048-texel side in 8-texel cells, and some).
constexpr size_t RESERVED_CELLS = 512;
// How far past a quad's end its last piece may run (pixels): short of the next pixel centre.
constexpr double RUN_ON_LIMIT = 0.5;

// Every map made gets its own number, so a layout kept for one is never taken for a later
// map that happens to live at the same address.
std::atomic<uint64_t> g_coverageSerial{0};

using Edge = CutScratch::Edge;
using Cells = CutScratch::Cells;
using Axis = CutScratch::Axis;

// The whole texel a rasteriser takes for coordinate uv of a size-texel axis.
int texelOf(float uv, int size) {
    return static_cast<int>(uv * static_cast<float>(size));
}

// A coordinate as close to texel / size as floats allow whose texelOf() is texel.
float uvOf(double texel, int size, int wantTexel) {
    float uv = static_cast<float>(texel / size);
    for (int i = 0; i < 4 && texelOf(uv, size) < wantTexel; ++i)
        uv = std::nextafter(uv, 2.0f);
    for (int i = 0; i < 4 && texelOf(uv, size) > wantTexel; ++i)
        uv = std::nextafter(uv, -1.0f);
    return uv;
}

// Whether a rasteriser that cuts every edge to a whole number draws each piece with exactly the
// texels the whole quad gives its pixels: same offset between texel and pixel, and pieces not
// stretched. mirror > 0: positions are stored as mirror - pos and read back the same way.
bool piecesKeepRounding(const Axis& axis, int size, float mirror) {
    const std::vector<Edge>& e = axis.edges;
    const int offset = texelOf(e[0].uv, size) - static_cast<int>(e[0].pos);
    for (size_t j = 0; j + 1 < e.size(); ++j) {
        if (!(e[j + 1].pos > e[j].pos)) return false;
        const size_t next = j + 1;
        const bool stored = next + 1 < e.size() || axis.clippedEnd;
        if (mirror > 0 && stored && mirror - (mirror - e[next].pos) != e[next].pos) return false;
        const int pixel = static_cast<int>(e[j].pos);
        const int pixels = static_cast<int>(e[j + 1].pos - e[j].pos);
        const int texel = texelOf(e[j].uv, size);
        const int texels =
            static_cast<int>(e[j + 1].uv * static_cast<float>(size) - static_cast<float>(texel));
        if (pixels != texels || texels < 1 || texel - pixel != offset) return false;
    }
    return true;
}

// The cells of [pos0, pos1] (texture coordinates uv0 .. uv1 of a size-texel axis) that fall
// within [0, limit], the part of the axis a target shows.
Cells visibleCells(float pos0, float pos1, float uv0, float uv1, int size, int cell, int cellCount,
                   float limit) {
    const double t0 = static_cast<double>(uv0) * size, t1 = static_cast<double>(uv1) * size;
    const double scale = (t1 - t0) / (static_cast<double>(pos1) - pos0);
    const double from = std::max<double>(pos0, 0), to = std::min<double>(pos1, limit);
    const double a = t0 + (from - pos0) * scale, b = t0 + (to - pos0) * scale;
    const double lo = std::max(0.0, std::min(a, b)), hi = std::min<double>(size, std::max(a, b));
    return {std::clamp(static_cast<int>(std::floor(lo / cell)), 0, cellCount - 1),
            std::clamp(static_cast<int>(std::ceil(hi / cell)) - 1, 0, cellCount - 1)};
}

// Joins each piece that shows less than a whole texel to its neighbour: SDL's software path
// fills such a piece with the draw colour instead of leaving it empty.
void dropSliverPieces(Axis& axis, int size) {
    for (size_t j = 0; j < axis.cells.size() && axis.cells.size() > 1;) {
        const int texel = texelOf(axis.edges[j].uv, size);
        const int texels = static_cast<int>(axis.edges[j + 1].uv * static_cast<float>(size) -
                                            static_cast<float>(texel));
        if (texels > 0) {
            ++j;
            continue;
        }
        // Into the next piece, or the last into the one before it.
        const size_t keep = j + 1 < axis.cells.size() ? j + 1 : j - 1;
        Cells& joined = axis.cells[keep];
        joined = {std::min(joined.first, axis.cells[j].first),
                  std::max(joined.last, axis.cells[j].last)};
        axis.edges.erase(axis.edges.begin() + static_cast<std::ptrdiff_t>(keep > j ? j + 1 : j));
        axis.cells.erase(axis.cells.begin() + static_cast<std::ptrdiff_t>(j));
        if (keep < j) break;
    }
}

// Splits [pos0, pos1] (texture coordinates uv0 .. uv1 of a size-texel axis) at the cell edges.
// Where the whole span is copied texel for pixel, the inner edges go where each piece rounds
// like the whole, and a span running past the target's end (limit) ends at such an edge past
// it (the pixels beyond are never seen). Where that cannot be (a stretched copy rounds per
// piece), the span stays one piece: the picture would change by rounding.
void cutAxis(float pos0, float pos1, float uv0, float uv1, int size, int cell, int cellCount,
             float limit, float mirror, Axis& axis) {
    axis.edges.reserve(std::max<size_t>(RESERVED_CELLS, static_cast<size_t>(cellCount) + 2));
    axis.cells.reserve(std::max<size_t>(RESERVED_CELLS, static_cast<size_t>(cellCount)));
    axis.edges.clear();
    axis.cells.clear();
    axis.clippedEnd = false;
    const double t0 = static_cast<double>(uv0) * size, t1 = static_cast<double>(uv1) * size;
    const double scale = (t1 - t0) / (static_cast<double>(pos1) - pos0);  // texels per pixel
    // Cells off the target are never seen: the pieces at the ends take them in.
    const Cells shown = visibleCells(pos0, pos1, uv0, uv1, size, cell, cellCount, limit);
    const int first = shown.first, last = std::max(shown.first, shown.last);
    const int count = last - first + 1;
    const bool forward = scale > 0;
    auto cellAt = [&](int piece) { return forward ? first + piece : last - piece; };
    // The texel edge between piece j and j + 1.
    auto boundary = [&](int piece) { return (forward ? first + piece + 1 : last - piece) * cell; };

    // Texel for pixel when the whole span is copied so: its rounded sizes agree.
    const int wholePixels = static_cast<int>(pos1 - pos0);
    const int startTexel = texelOf(uv0, size);
    const int wholeTexels =
        static_cast<int>(uv1 * static_cast<float>(size) - static_cast<float>(startTexel));
    // Where in its pixel an inner edge goes. A quad's start rounds towards zero: from a start
    // on the target, edges as far into their pixels as the start is; from one before it, edges
    // on whole pixels, which keeps the texels only while the start's and its texel's fractions
    // add up to less than one. The exact fraction first, then a float-friendly one above it.
    double shifts[2] = {-1, -1};
    if (forward && std::fabs(scale - 1) < UNIT_SCALE_SLACK && wholePixels == wholeTexels) {
        const double start = pos0, startFraction = start - std::trunc(start);
        const double texelFraction =
            static_cast<double>(uv0 * static_cast<float>(size)) - startTexel;
        if (start >= 0) {
            shifts[0] = startFraction;
            const double rounded = std::ceil(startFraction / POSITION_STEP) * POSITION_STEP;
            if (rounded != startFraction && rounded < 1) shifts[1] = rounded;
        } else if (texelFraction - startFraction < 1) {
            shifts[0] = 0;
        }
    }
    // From a start before the target, the whole quad is drawn one pixel further than its end
    // when the start is cut short: its last piece then runs on to that pixel's end. A GPU fills
    // the same pixels as long as that stays short of the next pixel's centre.
    int runOnTo = 0;
    if (shifts[0] == 0 && pos0 < 0) {
        const int drawnEnd = static_cast<int>(pos0) + wholePixels;
        if (drawnEnd > pos1 && drawnEnd - static_cast<double>(pos1) < RUN_ON_LIMIT &&
            drawnEnd <= limit)
            runOnTo = drawnEnd;
    }

    for (const double shift : shifts) {
        if (shift < 0) continue;
        const int startPixel = static_cast<int>(pos0);
        // The edge at the pixel that shows this texel when the whole quad is copied.
        auto edgeAt = [&](int texel) {
            const double pixel = texel - startTexel + startPixel + shift;
            const double t = t0 + (pixel - pos0) * scale;
            return Edge{static_cast<float>(pixel), uvOf(t, size, texel)};
        };
        const int limitTexel = static_cast<int>(std::ceil(limit)) - startPixel + startTexel;
        axis.edges.assign(1, {pos0, uv0});
        axis.cells.clear();
        axis.clippedEnd = false;
        for (int j = 0; j < count; ++j) {
            axis.cells.push_back({cellAt(j), cellAt(j)});
            if (j + 1 == count) break;
            const int texel = boundary(j);
            if (texel >= limitTexel && pos1 > limit) break;
            axis.edges.push_back(edgeAt(texel));
        }
        if (runOnTo > 0) {
            axis.edges.push_back(edgeAt(runOnTo - startPixel + startTexel));
            axis.clippedEnd = true;
        } else if (pos1 > limit && limitTexel > axis.edges.back().uv * size && limitTexel < t1) {
            axis.edges.push_back(edgeAt(limitTexel));
            axis.clippedEnd = true;
        } else {
            axis.edges.push_back({pos1, uv1});
        }
        dropSliverPieces(axis, size);
        if (piecesKeepRounding(axis, size, mirror)) return;
    }
    axis.edges.assign({{pos0, uv0}, {pos1, uv1}});
    axis.cells.assign(1, {first, last});
    axis.clippedEnd = false;
}

size_t heldIn(const TextureCoverage& coverage, Cells columns, Cells rows) {
    if (columns.first == columns.last && rows.first == rows.last)
        return coverage.holds(columns.first, rows.first) ? 1 : 0;
    return coverage.heldIn(columns.first, rows.first, columns.last, rows.last);
}

// Row by row, the runs of pieces that hold something; rows with the same runs make one piece.
void layOut(const TextureCoverage& coverage, const Axis& xs, const Axis& ys, CutScratch& scratch,
            CutScratch::Layout& layout) {
    std::vector<int>& runs = scratch.runs;
    std::vector<int>& previous = scratch.previous;
    runs.reserve(std::max<size_t>(RESERVED_CELLS, 2 * xs.cells.size() + 2));
    previous.reserve(std::max<size_t>(RESERVED_CELLS, 2 * xs.cells.size() + 2));
    layout.pieces.clear();
    const size_t columns = xs.cells.size(), rows = ys.cells.size();
    bool leftOut = false;
    size_t runTop = 0;
    auto emit = [&](size_t rowEnd) {
        for (size_t k = 0; k + 1 < previous.size(); k += 2) {
            layout.pieces.push_back({static_cast<uint32_t>(runTop), static_cast<uint32_t>(rowEnd),
                                     static_cast<uint32_t>(previous[k]),
                                     static_cast<uint32_t>(previous[k + 1])});
        }
    };
    // Pieces one cell wide, left to right, take each row's runs as the map keeps them.
    bool cellColumns = true;
    for (size_t i = 0; i < columns && cellColumns; ++i) {
        cellColumns = xs.cells[i].first == xs.cells[i].last &&
                      xs.cells[i].first == xs.cells[0].first + static_cast<int>(i);
    }
    const int firstColumn = xs.cells[0].first, endColumn = firstColumn + static_cast<int>(columns);
    previous.clear();
    for (size_t j = 0; j < rows; ++j) {
        runs.clear();
        if (cellColumns && ys.cells[j].first == ys.cells[j].last) {
            size_t count = 0;
            const uint16_t* held = coverage.rowRuns(ys.cells[j].first, count);
            int heldColumns = 0;
            for (size_t k = 0; k + 1 < count; k += 2) {
                const int a = std::max<int>(held[k], firstColumn);
                const int b = std::min<int>(held[k + 1], endColumn);
                if (a >= b) continue;
                runs.push_back(a - firstColumn);
                runs.push_back(b - firstColumn);
                heldColumns += b - a;
            }
            if (heldColumns < static_cast<int>(columns)) leftOut = true;
        }
        for (size_t i = 0; i < columns && !(cellColumns && ys.cells[j].first == ys.cells[j].last);
             ++i) {
            if (heldIn(coverage, xs.cells[i], ys.cells[j]) == 0) {
                leftOut = true;
                continue;
            }
            if (!runs.empty() && static_cast<size_t>(runs.back()) == i) {
                runs.back() = static_cast<int>(i + 1);
            } else {
                runs.push_back(static_cast<int>(i));
                runs.push_back(static_cast<int>(i + 1));
            }
        }
        if (j > 0 && runs != previous) {
            emit(j);
            runTop = j;
        }
        previous.swap(runs);
    }
    emit(rows);
    layout.leftOut = leftOut;
}

}  // namespace

namespace {

// Bit for bit (-0 is not 0 here); memcmp, as the web build's library has no bit_cast.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameKey(const CutScratch::AxisKey& a, const CutScratch::AxisKey& b) {
    return sameBits(a.pos0, b.pos0) && sameBits(a.pos1, b.pos1) && sameBits(a.uv0, b.uv0) &&
           sameBits(a.uv1, b.uv1) && sameBits(a.limit, b.limit) && sameBits(a.mirror, b.mirror) &&
           a.size == b.size && a.cell == b.cell && a.cellCount == b.cellCount;
}

}  // namespace

const CutScratch::Axis* CutScratch::findAxis(const AxisKey& key) const {
    for (const KeptAxis& kept : _axes) {
        if (kept.used && sameKey(kept.key, key)) return &kept.axis;
    }
    return nullptr;
}

void CutScratch::keepAxis(const AxisKey& key, const Axis& axis) {
    KeptAxis& kept = _axes[_nextAxis];
    _nextAxis = (_nextAxis + 1) % _axes.size();
    if (!kept.used) {
        kept.axis.edges.reserve(RESERVED_CELLS + 2);
        kept.axis.cells.reserve(RESERVED_CELLS);
    }
    kept.key = key;
    kept.used = true;
    kept.axis = axis;
}

CutScratch::Layout* CutScratch::find(uint64_t coverage, const std::vector<Cells>& xCells,
                                     const std::vector<Cells>& yCells) {
    for (Layout& layout : _layouts) {
        if (layout.coverage == coverage && layout.xCells == xCells && layout.yCells == yCells)
            return &layout;
    }
    return nullptr;
}

CutScratch::Layout& CutScratch::store(uint64_t coverage, const std::vector<Cells>& xCells,
                                      const std::vector<Cells>& yCells) {
    Layout& layout = _layouts[_nextLayout];
    _nextLayout = (_nextLayout + 1) % _layouts.size();
    if (layout.pieces.capacity() == 0) {
        layout.xCells.reserve(RESERVED_CELLS);
        layout.yCells.reserve(RESERVED_CELLS);
        layout.pieces.reserve(RESERVED_CELLS);
    }
    layout.coverage = coverage;
    layout.xCells = xCells;
    layout.yCells = yCells;
    return layout;
}

TextureCoverage::TextureCoverage(int w, int h, const uint8_t* rgba, int cell)
    : _serial(++g_coverageSerial),
      _width(std::max(0, w)),
      _height(std::max(0, h)),
      _cell(std::max(1, cell)) {
    _columns = (_width + _cell - 1) / _cell;
    _rows = (_height + _cell - 1) / _cell;
    _held.assign(static_cast<size_t>(_columns) * static_cast<size_t>(_rows), 0);
    if (!rgba) return;
    // Every visible texel marks the cells within MARGIN of it.
    for (int y = 0; y < _height; ++y) {
        const uint8_t* row = rgba + static_cast<size_t>(y) * static_cast<size_t>(_width) * 4;
        const int r0 = std::max(0, y - MARGIN) / _cell;
        const int r1 = std::min(_height - 1, y + MARGIN) / _cell;
        for (int x = 0; x < _width; ++x) {
            if (row[static_cast<size_t>(x) * 4 + 3] == 0) continue;
            const int c0 = std::max(0, x - MARGIN) / _cell;
            const int c1 = std::min(_width - 1, x + MARGIN) / _cell;
            for (int r = r0; r <= r1; ++r) {
                for (int c = c0; c <= c1; ++c)
                    _held[static_cast<size_t>(r) * static_cast<size_t>(_columns) +
                          static_cast<size_t>(c)] = 1;
            }
        }
    }
    _heldCount = static_cast<size_t>(std::count(_held.begin(), _held.end(), 1));
    // Each row's runs of held cells, for drawing a row at once.
    _runStart.assign(static_cast<size_t>(_rows) + 1, 0);
    _runs.clear();
    for (int r = 0; r < _rows; ++r) {
        for (int c = 0; c < _columns; ++c) {
            if (!holds(c, r)) continue;
            if (!_runs.empty() && _runStart[static_cast<size_t>(r)] < _runs.size() &&
                _runs.back() == c) {
                _runs.back() = static_cast<uint16_t>(c + 1);
            } else {
                _runs.push_back(static_cast<uint16_t>(c));
                _runs.push_back(static_cast<uint16_t>(c + 1));
            }
        }
        _runStart[static_cast<size_t>(r) + 1] = static_cast<uint32_t>(_runs.size());
    }
    // Sums of the cells above and left of each corner, for counting any rectangle at once.
    const size_t stride = static_cast<size_t>(_columns) + 1;
    _sums.assign(stride * (static_cast<size_t>(_rows) + 1), 0);
    for (int r = 0; r < _rows; ++r) {
        uint32_t rowSum = 0;
        for (int c = 0; c < _columns; ++c) {
            rowSum += holds(c, r) ? 1 : 0;
            _sums[(static_cast<size_t>(r) + 1) * stride + static_cast<size_t>(c) + 1] =
                _sums[static_cast<size_t>(r) * stride + static_cast<size_t>(c) + 1] + rowSum;
        }
    }
}

const uint16_t* TextureCoverage::rowRuns(int row, size_t& count) const {
    const uint32_t from = _runStart[static_cast<size_t>(row)];
    count = _runStart[static_cast<size_t>(row) + 1] - from;
    return _runs.data() + from;
}

size_t TextureCoverage::heldIn(int column0, int row0, int column1, int row1) const {
    column0 = std::max(column0, 0), row0 = std::max(row0, 0);
    column1 = std::min(column1, _columns - 1), row1 = std::min(row1, _rows - 1);
    if (column0 > column1 || row0 > row1) return 0;
    const size_t stride = static_cast<size_t>(_columns) + 1;
    auto at = [&](int c, int r) {
        return _sums[static_cast<size_t>(r) * stride + static_cast<size_t>(c)];
    };
    return at(column1 + 1, row1 + 1) - at(column0, row1 + 1) - at(column1 + 1, row0) +
           at(column0, row0);
}

double TextureCoverage::heldShare() const {
    return _held.empty() ? 0.0
                         : static_cast<double>(_heldCount) / static_cast<double>(_held.size());
}

bool cutByCoverage(const TextureCoverage& coverage, const Vertex corners[4], const Size& screen,
                   CutScratch& scratch, std::vector<Vertex>& out) {
    if (coverage.holdsAll() || coverage.width() <= 0 || coverage.height() <= 0) return false;
    const Vertex &bl = corners[0], &br = corners[1], &tl = corners[2], &tr = corners[3];
    const bool upright = bl.y == br.y && tl.y == tr.y && bl.x == tl.x && br.x == tr.x &&
                         bl.u == tl.u && br.u == tr.u && bl.v == br.v && tl.v == tr.v;
    const bool oneColor = bl.color == br.color && bl.color == tl.color && bl.color == tr.color;
    if (!upright || !oneColor || bl.x == br.x || bl.y == tl.y) return false;

    // Along x from the left, along y down from the top (the way rasterisers round).
    const Vertex& left = bl.x < br.x ? bl : br;
    const Vertex& right = bl.x < br.x ? br : bl;
    const Vertex& top = tl.y > bl.y ? tl : bl;
    const Vertex& bottom = tl.y > bl.y ? bl : tl;
    const int cell = coverage.cellSize();
    // Most draws of a dense picture show no clear cell at all.
    const Cells shownX = visibleCells(left.x, right.x, left.u, right.u, coverage.width(), cell,
                                      coverage.columns(), screen.width);
    const Cells shownY =
        visibleCells(screen.height - top.y, screen.height - bottom.y, top.v, bottom.v,
                     coverage.height(), cell, coverage.rows(), screen.height);
    if (shownX.last < shownX.first || shownY.last < shownY.first) return false;
    const size_t shownCells = static_cast<size_t>(shownX.last - shownX.first + 1) *
                              static_cast<size_t>(shownY.last - shownY.first + 1);
    if (heldIn(coverage, shownX, shownY) == shownCells) return false;
    Axis &xs = scratch.xs, &ys = scratch.ys;
    // An axis is cut again only when its span changed: a quad that scrolls along one axis
    // keeps the other's cut.
    auto cut = [&scratch](const CutScratch::AxisKey& k, Axis& axis) {
        if (const Axis* kept = scratch.findAxis(k)) {
            axis = *kept;
            return;
        }
        cutAxis(k.pos0, k.pos1, k.uv0, k.uv1, k.size, k.cell, k.cellCount, k.limit, k.mirror, axis);
        scratch.keepAxis(k, axis);
    };
    cut({left.x, right.x, left.u, right.u, screen.width, 0, coverage.width(), cell,
         coverage.columns()},
        xs);
    cut({screen.height - top.y, screen.height - bottom.y, top.v, bottom.v, screen.height,
         screen.height, coverage.height(), cell, coverage.rows()},
        ys);

    // Which pieces hold something depends only on their cells: a quad that moved without
    // changing them (most frames of a scrolling picture, every frame of a still one) takes
    // the layout found last time instead of walking its rows again.
    CutScratch::Layout* layout = scratch.find(coverage.serial(), xs.cells, ys.cells);
    if (!layout) {
        layout = &scratch.store(coverage.serial(), xs.cells, ys.cells);
        layOut(coverage, xs, ys, scratch, *layout);
    }
    if (!layout->leftOut) return false;
    const size_t columns = xs.cells.size(), rows = ys.cells.size();
    const size_t at = out.size();
    out.resize(at + 4 * layout->pieces.size());
    Vertex* v = out.data() + at;
    for (const CutScratch::Piece& piece : layout->pieces) {
        const float yTop = piece.rowTop == 0 ? top.y : screen.height - ys.edges[piece.rowTop].pos;
        const float yBottom = piece.rowEnd == rows && !ys.clippedEnd
                                  ? bottom.y
                                  : screen.height - ys.edges[piece.rowEnd].pos;
        const float vTop = ys.edges[piece.rowTop].uv, vBottom = ys.edges[piece.rowEnd].uv;
        const float x0 = piece.column0 == 0 ? left.x : xs.edges[piece.column0].pos;
        const float x1 =
            piece.column1 == columns && !xs.clippedEnd ? right.x : xs.edges[piece.column1].pos;
        const float u0 = xs.edges[piece.column0].uv, u1 = xs.edges[piece.column1].uv;
        v[0] = {x0, yBottom, bl.color, u0, vBottom};
        v[1] = {x1, yBottom, bl.color, u1, vBottom};
        v[2] = {x0, yTop, bl.color, u0, vTop};
        v[3] = {x1, yTop, bl.color, u1, vTop};
        v += 4;
    }
    return true;
}

}  // namespace engine
