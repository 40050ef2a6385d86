#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr uint8_t OPAQUE_ALPHA = 255;
// A frame's queue starts with room for about four times what the busiest rounds draw.
constexpr size_t ROOM_VERTICES = 8192;
constexpr size_t ROOM_BATCHES = 256;
constexpr size_t ROOM_OCCLUDERS = 64;

struct Box {
    float minX, minY, maxX, maxY;
};

}  // namespace

bool Renderer::stacks(const Occluder& a, const Occluder& b) {
    if (a.minX != b.minX || a.maxX != b.maxX) return false;
    const Occluder& below = a.minY <= b.minY ? a : b;
    const Occluder& above = a.minY <= b.minY ? b : a;
    return std::fabs(below.maxY - above.minY) <= COVER_SLACK && below.pixelMaxY >= above.pixelMinY;
}

void Renderer::copiedAs(float minX, float minY, float maxX, float maxY, float& pixelMinX,
                        float& pixelMinY, float& pixelMaxX, float& pixelMaxY) const {
    const float height = _screen.height;
    const float left = std::trunc(minX), top = std::trunc(height - maxY);  // y down
    pixelMinX = left;
    pixelMaxX = left + std::trunc(maxX - minX);
    pixelMinY = height - (top + std::trunc(maxY - minY));
    pixelMaxY = height - top;
}

namespace {

Box boxOf(const Vertex& a, const Vertex& b, const Vertex& c) {
    return {std::min(a.x, std::min(b.x, c.x)), std::min(a.y, std::min(b.y, c.y)),
            std::max(a.x, std::max(b.x, c.x)), std::max(a.y, std::max(b.y, c.y))};
}

// The indices of the most quads one batch can hold, worked out once: a batch of quads sends a
// prefix of them instead of writing its own. A plain array, so it outlives every renderer
// however late statics are torn down.
const uint16_t* quadIndices() {
    constexpr int QUADS = Renderer::MAX_BATCH_VERTICES / 4;
    static uint16_t indices[static_cast<size_t>(QUADS) * 6];
    static const bool filled = [] {
        for (int q = 0; q < QUADS; ++q)
            writeQuadIndices(&indices[static_cast<size_t>(q) * 6], static_cast<uint16_t>(q * 4));
        return true;
    }();
    (void)filled;
    return indices;
}

}  // namespace

Renderer::Renderer(RenderDevice* device) : _device(device) {
    // So that play does not grow the queue the first time a frame draws more than any before.
    _vertices.room(ROOM_VERTICES);
    _indices.room(ROOM_VERTICES / 4 * 6);
    _batches.reserve(ROOM_BATCHES);
    _occluders.reserve(ROOM_OCCLUDERS);
}

void Renderer::prepare(TextureId texture, BlendMode blend, int vertexCount) {
    if (!_batches.empty()) {
        const Batch& last = _batches.back();
        const bool sameState = texture == last.texture && blend == last.blend;
        const bool fits = static_cast<int>(last.vertexCount) + vertexCount <= MAX_BATCH_VERTICES;
        if (sameState && fits) return;
    }
    startBatch(texture, blend);
}

void Renderer::startBatch(TextureId texture, BlendMode blend) {
    const uint32_t triangles =
        _batches.empty() ? 0 : _batches.back().firstTriangle + _batches.back().indexCount / 3;
    _batches.push_back({texture, blend, static_cast<uint32_t>(_vertices.size()), 0,
                        static_cast<uint32_t>(_indices.size()), 0, triangles, true, _clipping,
                        _clip});
}

void Renderer::updateShown() {
    _culling = isCulling();
    _shown = Rect(0, 0, _screen.width, _screen.height);
    if (_clipping) _shown = _shown.intersectionWithRect(_clip);
}

void Renderer::setClip(const Rect* clip) {
    if (!clip && !_clipping) return;
    if (clip && _clipping && *clip == _clip) return;
    _clipping = clip != nullptr;
    if (clip) _clip = *clip;
    updateShown();
    // An empty run that nothing joins: draws from here go into runs of their own clip.
    startBatch(NO_TEXTURE, BlendMode::Alpha);
}

void Renderer::writeOutQuads(Batch& batch) {
    batch.firstIndex = static_cast<uint32_t>(_indices.size());
    std::copy_n(quadIndices(), batch.indexCount, _indices.grow(batch.indexCount));
    batch.quads = false;
}

void Renderer::queueQuad(TextureId texture, BlendMode blend, bool mayCover, float minX, float minY,
                         float maxX, float maxY) {
    const Vertex* corners = _vertices.end();
    // A fully opaque, upright rectangle hides whatever was drawn under it.
    const bool covers = mayCover && (blend == BlendMode::Alpha || blend == BlendMode::None) &&
                        corners[0].color.a == OPAQUE_ALPHA && corners[1].color.a == OPAQUE_ALPHA &&
                        corners[2].color.a == OPAQUE_ALPHA && corners[3].color.a == OPAQUE_ALPHA &&
                        corners[0].y == corners[1].y && corners[2].y == corners[3].y &&
                        corners[0].x == corners[2].x && corners[1].x == corners[3].x;
    // An untextured one starts a run of its own, so that what it hides of the untextured run
    // before it can be clipped away (see clipToShown()).
    if (covers && texture == 0 && !_batches.empty() && _batches.back().texture == 0)
        startBatch(texture, blend);
    else
        prepare(texture, blend, 4);
    if (covers) {
        const Batch& open = _batches.back();
        Occluder o{minX, minY, maxX, maxY, 0, 0, 0, 0, open.firstTriangle + open.indexCount / 3};
        copiedAs(minX, minY, maxX, maxY, o.pixelMinX, o.pixelMinY, o.pixelMaxX, o.pixelMaxY);
        if (_clipping) {
            // It covers only inside the clip: as points there, and as the pixels whose centres
            // the clip holds.
            o.minX = std::max(o.minX, _clip.getMinX());
            o.minY = std::max(o.minY, _clip.getMinY());
            o.maxX = std::min(o.maxX, _clip.getMaxX());
            o.maxY = std::min(o.maxY, _clip.getMaxY());
            o.pixelMinX = std::max(o.pixelMinX, clipPixelEdge(_clip.getMinX()));
            o.pixelMinY = std::max(o.pixelMinY, clipPixelEdge(_clip.getMinY()));
            o.pixelMaxX = std::min(o.pixelMaxX, clipPixelEdge(_clip.getMaxX()));
            o.pixelMaxY = std::min(o.pixelMaxY, clipPixelEdge(_clip.getMaxY()));
        }
        // Two rectangles stacked edge to edge may meet inside a cell that neither covers
        // alone: taken as one from the first one's place, they cover it (and hide a little
        // less drawn between them, never more). Pieces whose whole-pixel copies leave a row
        // between them do not meet.
        if (o.minX >= o.maxX || o.minY >= o.maxY) {
            // Wholly clipped away: it hides nothing.
        } else if (!_occluders.empty() && stacks(_occluders.back(), o)) {
            Occluder& last = _occluders.back();
            last.minY = std::min(last.minY, o.minY);
            last.maxY = std::max(last.maxY, o.maxY);
            last.pixelMinY = std::min(last.pixelMinY, o.pixelMinY);
            last.pixelMaxY = std::max(last.pixelMaxY, o.pixelMaxY);
        } else {
            _occluders.push_back(o);
        }
    }
    appendQuad(_batches.back());
}

bool Renderer::commitPartlyShown(TextureId texture, BlendMode blend) {
    const Vertex* c = _vertices.end();
    // An upright quad's triangles each reach its whole box.
    if (c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[2].x && c[1].x == c[3].x) return false;
    const Box first = boxOf(c[0], c[1], c[2]), second = boxOf(c[2], c[1], c[3]);
    const bool firstOff = isOffScreen(first.minX, first.minY, first.maxX, first.maxY);
    const bool secondOff = isOffScreen(second.minX, second.minY, second.maxX, second.maxY);
    if (!firstOff && !secondOff) return false;
    if (firstOff && secondOff) return true;
    // Off the queue's room first: queueing writes there.
    const Vertex corners[4] = {c[0], c[1], c[2], c[3]};
    static constexpr uint16_t FIRST[3] = {0, 1, 2}, SECOND[3] = {2, 1, 3};
    queueTriangles(texture, corners, 4, firstOff ? SECOND : FIRST, 3, blend);
    return true;
}

void Renderer::drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount,
                             const uint16_t* indices, int indexCount, BlendMode blend) {
    if (vertexCount <= 0 || indexCount <= 0 || indexCount % 3 != 0) {
        if (indexCount % 3 != 0) {
            ENGINE_LOG_ERROR("Renderer: %d indices is not a whole number of triangles", indexCount);
        }
        return;
    }
    ++_submittedQuads;
    queueTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
}

void Renderer::queueTriangles(TextureId texture, const Vertex* vertices, int vertexCount,
                              const uint16_t* indices, int indexCount, BlendMode blend) {
    if (vertexCount > MAX_BATCH_VERTICES) {
        // Cannot be indexed by 16 bits once offset; it goes out on its own.
        flush();
        if (_clipping) _device->setClip(&_clip);
        _device->drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
        if (_clipping) _device->setClip(nullptr);
        return;
    }
    for (int i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            ENGINE_LOG_ERROR("Renderer: index %u past %d vertices, batch dropped",
                             static_cast<unsigned>(indices[i]), vertexCount);
            return;
        }
    }
    prepare(texture, blend, vertexCount);
    Batch& batch = _batches.back();
    if (batch.quads) writeOutQuads(batch);
    const auto base = static_cast<uint16_t>(batch.vertexCount);
    std::copy(vertices, vertices + vertexCount, _vertices.grow(static_cast<size_t>(vertexCount)));
    for (int i = 0; i < indexCount; i += 3) {
        const Box box =
            boxOf(vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]);
        if (isOffScreen(box.minX, box.minY, box.maxX, box.maxY)) continue;
        uint16_t* out = _indices.grow(3);
        for (int k = 0; k < 3; ++k)
            out[k] = static_cast<uint16_t>(base + indices[i + k]);
        batch.indexCount += 3;
    }
    batch.vertexCount += static_cast<uint32_t>(vertexCount);
}

void Renderer::drawLines(const Vertex* vertices, int vertexCount) {
    flush();
    if (vertexCount >= 2) _device->drawLines(vertices, vertexCount);
}

void Renderer::clear(Color4B color) {
    flush();
    _device->clear(color);
}

void Renderer::markCovered(const Occluder& o) {
    // A cell counts as covered when the rectangle reaches its edges give or take COVER_SLACK:
    // rectangles that meet edge to edge miss each other by rounding errors, not by pixels.
    const float minX = std::max(o.minX, o.pixelMinX) - COVER_SLACK;
    const float maxX = std::min(o.maxX, o.pixelMaxX) + COVER_SLACK;
    const float minY = std::max(o.minY, o.pixelMinY) - COVER_SLACK;
    const float maxY = std::min(o.maxY, o.pixelMaxY) + COVER_SLACK;
    const int c0 = std::max(0, static_cast<int>(std::ceil(minX / COVER_CELL)));
    const int r0 = std::max(0, static_cast<int>(std::ceil(minY / COVER_CELL)));
    // The last column and row may be cut by the screen's edge: reaching that edge is enough.
    const int c1 = maxX >= _screen.width
                       ? _coverColumns
                       : std::min(_coverColumns, static_cast<int>(std::floor(maxX / COVER_CELL)));
    const int r1 = maxY >= _screen.height
                       ? _coverRows
                       : std::min(_coverRows, static_cast<int>(std::floor(maxY / COVER_CELL)));
    if (r0 >= r1 || c0 >= c1) return;
    for (int r = r0; r < r1; ++r)
        std::memset(&_covered[static_cast<size_t>(r * _coverColumns + c0)], 1,
                    static_cast<size_t>(c1 - c0));
    _coveredFrom = {std::min(_coveredFrom.column, c0), std::min(_coveredFrom.row, r0)};
    _coveredTo = {std::max(_coveredTo.column, c1), std::max(_coveredTo.row, r1)};
}

bool Renderer::isCovered(float minX, float minY, float maxX, float maxY) const {
    const int c0 = std::max(0, static_cast<int>(std::floor(minX / COVER_CELL)));
    const int r0 = std::max(0, static_cast<int>(std::floor(minY / COVER_CELL)));
    const int c1 = std::min(_coverColumns - 1, static_cast<int>(std::ceil(maxX / COVER_CELL)) - 1);
    const int r1 = std::min(_coverRows - 1, static_cast<int>(std::ceil(maxY / COVER_CELL)) - 1);
    if (c0 > c1 || r0 > r1) return false;
    for (int r = r0; r <= r1; ++r) {
        if (!rowCovered(r, c0, c1)) return false;
    }
    return true;
}

bool Renderer::rowCovered(int row, int c0, int c1) const {
    // Most rows reach past every cover there is: no need to look at their cells.
    if (row < _coveredFrom.row || row >= _coveredTo.row || c0 < _coveredFrom.column ||
        c1 >= _coveredTo.column)
        return false;
    const uint8_t* cells = &_covered[static_cast<size_t>(row * _coverColumns + c0)];
    return std::memchr(cells, 0, static_cast<size_t>(c1 - c0 + 1)) == nullptr;
}

bool Renderer::columnCovered(int column, int r0, int r1) const {
    if (column < _coveredFrom.column || column >= _coveredTo.column || r0 < _coveredFrom.row ||
        r1 >= _coveredTo.row)
        return false;
    for (int r = r0; r <= r1; ++r) {
        if (!_covered[static_cast<size_t>(r * _coverColumns + column)]) return false;
    }
    return true;
}

void Renderer::clipToShown(Batch& batch) {
    const Vertex* vertices = _vertices.data() + batch.firstVertex;
    const uint16_t* indices = _indices.data() + batch.firstIndex;
    Box all = boxOf(vertices[indices[0]], vertices[indices[1]], vertices[indices[2]]);
    for (uint32_t t = 3; t + 2 < batch.indexCount; t += 3) {
        const Box box =
            boxOf(vertices[indices[t]], vertices[indices[t + 1]], vertices[indices[t + 2]]);
        all = {std::min(all.minX, box.minX), std::min(all.minY, box.minY),
               std::max(all.maxX, box.maxX), std::max(all.maxY, box.maxY)};
    }
    int c0 = std::max(0, static_cast<int>(std::floor(all.minX / COVER_CELL)));
    int r0 = std::max(0, static_cast<int>(std::floor(all.minY / COVER_CELL)));
    int c1 = std::min(_coverColumns - 1, static_cast<int>(std::ceil(all.maxX / COVER_CELL)) - 1);
    int r1 = std::min(_coverRows - 1, static_cast<int>(std::ceil(all.maxY / COVER_CELL)) - 1);
    if (c0 > c1 || r0 > r1) return;
    const int rows = r1 - r0, columns = c1 - c0;
    while (r0 <= r1 && rowCovered(r0, c0, c1))
        ++r0;
    // All hidden: its triangles are left out one by one.
    if (r0 > r1) return;
    while (rowCovered(r1, c0, c1))
        --r1;
    while (columnCovered(c0, r0, r1))
        ++c0;
    while (columnCovered(c1, r0, r1))
        --c1;
    if (r1 - r0 == rows && c1 - c0 == columns) return;
    const Rect shown(static_cast<float>(c0) * COVER_CELL, static_cast<float>(r0) * COVER_CELL,
                     static_cast<float>(c1 - c0 + 1) * COVER_CELL,
                     static_cast<float>(r1 - r0 + 1) * COVER_CELL);
    batch.clip = batch.clipped ? shown.intersectionWithRect(batch.clip) : shown;
    batch.clipped = true;
}

void Renderer::dropCovered() {
    // Walk back from the last draw: a triangle is hidden when opaque rectangles drawn after it
    // cover every cell it touches.
    _coverColumns = static_cast<int>(std::ceil(_screen.width / COVER_CELL));
    _coverRows = static_cast<int>(std::ceil(_screen.height / COVER_CELL));
    _covered.assign(static_cast<size_t>(_coverColumns) * static_cast<size_t>(_coverRows), 0);
    _coveredFrom = {_coverColumns, _coverRows};
    _coveredTo = {0, 0};
    // Hidden triangles are taken out of the indices, so every batch needs its own.
    for (Batch& batch : _batches) {
        if (batch.quads) writeOutQuads(batch);
    }
    size_t next = _occluders.size();
    bool anyCovered = false;
    for (size_t b = _batches.size(); b-- > 0;) {
        Batch& batch = _batches[b];
        if (batch.indexCount == 0) continue;
        // What is drawn after the whole batch may hide part of it; what is drawn inside it
        // may not hide the batch's own later triangles, so it is not yet marked here.
        const uint32_t last = batch.firstTriangle + batch.indexCount / 3 - 1;
        while (next > 0 && _occluders[next - 1].triangle > last) {
            markCovered(_occluders[--next]);
            anyCovered = true;
        }
        // The software path rasterises untextured triangles with whole-number weights, so a
        // clip leaves what it keeps exactly as it was; textured scaled copies are not so sure.
        if (anyCovered && batch.texture == 0) clipToShown(batch);
        const Vertex* vertices = _vertices.data() + batch.firstVertex;
        uint16_t* indices = _indices.data() + batch.firstIndex;
        bool dropped = false;
        for (uint32_t t = batch.indexCount; t >= 3; t -= 3) {
            const uint32_t at = batch.firstTriangle + (t - 3) / 3;
            while (next > 0 && _occluders[next - 1].triangle > at) {
                markCovered(_occluders[--next]);
                anyCovered = true;
            }
            if (!anyCovered) continue;
            uint16_t* triangle = indices + (t - 3);
            const Box box =
                boxOf(vertices[triangle[0]], vertices[triangle[1]], vertices[triangle[2]]);
            // A degenerate triangle marks one hidden for the compaction below.
            if (isCovered(box.minX, box.minY, box.maxX, box.maxY)) {
                triangle[0] = triangle[1] = triangle[2] = 0;
                dropped = true;
            }
        }
        if (!dropped) continue;
        uint32_t out = 0;
        for (uint32_t t = 0; t + 2 < batch.indexCount; t += 3) {
            if (indices[t] == 0 && indices[t + 1] == 0 && indices[t + 2] == 0) continue;
            indices[out] = indices[t];
            indices[out + 1] = indices[t + 1];
            indices[out + 2] = indices[t + 2];
            out += 3;
        }
        batch.indexCount = out;
    }
}

void Renderer::flush() {
    if (!_occluders.empty() && isCulling()) dropCovered();
    bool clipping = false;
    for (const Batch& batch : _batches) {
        if (batch.indexCount == 0) continue;
        if (batch.clipped || clipping) {
            _device->setClip(batch.clipped ? &batch.clip : nullptr);
            clipping = batch.clipped;
        }
        _device->drawTriangles(batch.texture, _vertices.data() + batch.firstVertex,
                               static_cast<int>(batch.vertexCount),
                               batch.quads ? quadIndices() : _indices.data() + batch.firstIndex,
                               static_cast<int>(batch.indexCount), batch.blend);
    }
    if (clipping) _device->setClip(nullptr);
    _batches.clear();
    _occluders.clear();
    _vertices.clear();
    _indices.clear();
}

void Renderer::setRenderTarget(TextureId target) {
    flush();
    _target = target;
    updateShown();
    _device->setRenderTarget(target);
}

}  // namespace engine
