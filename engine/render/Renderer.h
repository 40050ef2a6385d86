#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/render/TextureCoverage.h"

namespace engine {

// What nodes draw into during a visit. It merges consecutive draws that share a texture and a
// blend mode into one device call, so a batch node's children cost one call. Draws are held
// until flush(): what an untextured opaque rectangle drawn later covers is left out then, and
// draws wholly off the screen are never kept.
class Renderer final {
  public:
    // Most vertices one device call can address with 16-bit indices.
    static constexpr int MAX_BATCH_VERTICES = 65536;

    explicit Renderer(RenderDevice* device);

    RenderDevice* device() const { return _device; }
    // Room for a frame of this many quads, so that such a frame grows nothing (between frames).
    void reserveQuads(size_t quads) {
        _vertices.room(quads * 4);
        _indices.room(quads * 6);
    }

    // Queues one quad: corners in the order bottom-left, bottom-right, top-left, top-right.
    // opaqueTexture: every texel the quad shows is opaque, so with opaque corners and no turn
    // it hides what was drawn under it (an untextured quad needs only opaque corners).
    [[gnu::always_inline]] void drawQuad(TextureId texture, const Vertex corners[4],
                                         BlendMode blend, bool opaqueTexture = false) {
        Vertex* v = quadSlot();
        v[0] = corners[0], v[1] = corners[1], v[2] = corners[2], v[3] = corners[3];
        commitQuad(texture, blend, opaqueTexture);
    }
    // Where the next quad's four corners may be written in place (the order of drawQuad()), to
    // be queued by commitQuad(); valid until the next draw. Saves a batch's copy of each quad.
    [[gnu::always_inline]] Vertex* quadSlot() { return _vertices.room(4); }
    // Queues the quad written at quadSlot(), as drawQuad() would.
    [[gnu::always_inline]] void commitQuad(TextureId texture, BlendMode blend,
                                           bool opaqueTexture = false) {
        const Vertex* corners = _vertices.end();
        commitQuad(texture, blend, opaqueTexture,
                   min4(corners[0].x, corners[1].x, corners[2].x, corners[3].x),
                   min4(corners[0].y, corners[1].y, corners[2].y, corners[3].y),
                   max4(corners[0].x, corners[1].x, corners[2].x, corners[3].x),
                   max4(corners[0].y, corners[1].y, corners[2].y, corners[3].y));
    }
    // The same, given the quad's bounds (the least and most x and y of its corners).
    [[gnu::always_inline]] void commitQuad(TextureId texture, BlendMode blend, bool opaqueTexture,
                                           float minX, float minY, float maxX, float maxY) {
        // A large draw of a texture with clear cells goes as the pieces that show something.
        if (const TextureCoverage* coverage = _device->coverage(texture)) [[unlikely]] {
            if (maxX - minX >= MIN_CUT_SIZE && maxY - minY >= MIN_CUT_SIZE &&
                drawCut(*coverage, texture, blend))
                return;
        }
        commitWholeQuad(texture, blend, opaqueTexture, minX, minY, maxX, maxY);
    }
    // commitQuad() without leaving out clear parts.
    [[gnu::always_inline]] void commitWholeQuad(TextureId texture, BlendMode blend,
                                                bool opaqueTexture, float minX, float minY,
                                                float maxX, float maxY) {
        ++_submittedQuads;
        // Nothing of it can show: leaving it out saves the device the whole quad.
        if (isOffScreen(minX, minY, maxX, maxY)) return;
        // Past an edge, a turned quad may have one triangle wholly off the screen.
        if (_culling && !isWithinShown(minX, minY, maxX, maxY) && commitPartlyShown(texture, blend))
            [[unlikely]]
            return;
        const bool mayCover = isCulling() && (texture == 0 || opaqueTexture);
        // The common case, inline: one more quad for the run that is open.
        if (!mayCover && !_batches.empty()) [[likely]] {
            Batch& open = _batches.back();
            if (open.texture == texture && open.blend == blend &&
                open.vertexCount + 4 <= static_cast<uint32_t>(MAX_BATCH_VERTICES)) [[likely]] {
                appendQuad(open);
                return;
            }
        }
        queueQuad(texture, blend, mayCover, minX, minY, maxX, maxY);
    }

    // Queues indexed triangles (indices refer to vertices).
    void drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount,
                       const uint16_t* indices, int indexCount, BlendMode blend);
    // Flushes, then draws line segments (pairs of vertices) for debug outlines.
    void drawLines(const Vertex* vertices, int vertexCount);
    // Flushes, then fills the current target with color.
    void clear(Color4B color);
    // Sends whatever is queued to the device.
    void flush();
    // Flushes, then redirects drawing (0: the screen).
    void setRenderTarget(TextureId target);
    // The target draws currently go to (0: the screen).
    TextureId renderTarget() const { return _target; }
    // The screen's area (design points): quads and triangles wholly outside it are dropped
    // while drawing to the screen. An empty size turns that off.
    void setScreenSize(const Size& size) {
        _screen = size;
        updateShown();
    }
    // Whether draws are culled now (drawing to the screen with a known size).
    bool isCulling() const { return _target == 0 && _screen.width > 0; }
    const Size& screenSize() const { return _screen; }
    // Whether a box (points of the current target) cannot show: off the screen, or outside the
    // clip, while drawing to it. Always false for render targets, which are never culled.
    bool isOffScreen(float minX, float minY, float maxX, float maxY) const {
        return _culling && (maxX <= _shown.getMinX() || maxY <= _shown.getMinY() ||
                            minX >= _shown.getMaxX() || minY >= _shown.getMaxY());
    }

    // Whether a box lies wholly inside what can show (culling, or not).
    bool isWithinShown(float minX, float minY, float maxX, float maxY) const {
        return minX >= _shown.getMinX() && minY >= _shown.getMinY() && maxX <= _shown.getMaxX() &&
               maxY <= _shown.getMaxY();
    }

    // The least and the most of four, as quad bounds are worked out.
    static float min4(float a, float b, float c, float d) {
        return std::min(std::min(a, b), std::min(c, d));
    }
    static float max4(float a, float b, float c, float d) {
        return std::max(std::max(a, b), std::max(c, d));
    }

    // Limits what is queued from now on to a rectangle of the current target (points), or
    // lifts the limit (null). Inside it draws show exactly what they show whole; what they
    // cover counts only inside it (see RenderDevice::setClip()).
    void setClip(const Rect* clip);
    // The clip in force (null: none).
    const Rect* clip() const { return _clipping ? &_clip : nullptr; }

    // Quads and triangle batches queued since the renderer was made (diagnostics).
    uint64_t submittedQuads() const { return _submittedQuads; }

  private:
    // One device call to be: a run of draws of one texture and blend mode. Its indices count
    // from its first vertex.
    struct Batch {
        TextureId texture;
        BlendMode blend;
        uint32_t firstVertex, vertexCount;
        uint32_t firstIndex, indexCount;
        uint32_t firstTriangle;  // how many triangles were queued before this batch
        // Only quads so far: the indices are the common quad pattern, not yet written out.
        bool quads;
        // Drawn only inside clip: what lies outside is hidden by opaque rectangles drawn later.
        bool clipped = false;
        Rect clip;
    };
    // An opaque upright rectangle (target points) and how many triangles came before it.
    // Where it covers is where both the quad and its copy in whole pixels reach.
    struct Occluder {
        float minX, minY, maxX, maxY;  // the quad
        // The whole-pixel rectangle the software path copies it as: start and size each
        // truncated, so up to two pixels short of the quad's far edges.
        float pixelMinX, pixelMinY, pixelMaxX, pixelMaxY;
        uint32_t triangle;
    };
    // Side of the cells coverage is kept in (points).
    static constexpr float COVER_CELL = 16;
    // Quads smaller than this on either side (points) are never cut by their texture's coverage.
    static constexpr float MIN_CUT_SIZE = 96;
    static constexpr size_t CUT_PARTS_RESERVED = 16384;  // vertices
    // The texture of the empty runs that start a new clip: no draw joins them.
    static constexpr TextureId NO_TEXTURE = 0xffffffffu;
    // How far short of a cell's edge a cover may end and still count (points): far above float
    // rounding, far below a pixel of any window.
    static constexpr float COVER_SLACK = 1.0f / 64;

    // A growing array that keeps its storage and never initialises what it hands out twice.
    template <typename T>
    class Buffer {
      public:
        // Room for n more at the end, not yet counted; the pointer stays valid until the next
        // room() or grow().
        T* room(size_t n) {
            if (_size + n > _capacity) [[unlikely]] {
                _store.resize(std::max(_capacity * 2, _size + n));
                _capacity = _store.size();
            }
            return _store.data() + _size;
        }
        // Counts n more that were written at room().
        void commit(size_t n) { _size += n; }
        // Just past the last counted: where room() hands out.
        T* end() { return _store.data() + _size; }
        // Room for n more at the end, counted.
        T* grow(size_t n) {
            T* p = room(n);
            _size += n;
            return p;
        }
        T* data() { return _store.data(); }
        size_t size() const { return _size; }
        void clear() { _size = 0; }

      private:
        std::vector<T> _store;
        size_t _size = 0;
        size_t _capacity = 0;  // _store.size(), kept to spare a division per check
    };

    // Draws the parts of the quad written at quadSlot() that its texture's coverage says may
    // show; false when it is to be drawn whole (it is still there, uncounted).
    bool drawCut(const TextureCoverage& coverage, TextureId texture, BlendMode blend);
    // Queues the turned quad written at quadSlot() as the one triangle of it that can show, or
    // nothing if neither can; false when both can (it is still there, uncounted).
    bool commitPartlyShown(TextureId texture, BlendMode blend);
    // drawTriangles() without counting the draw.
    void queueTriangles(TextureId texture, const Vertex* vertices, int vertexCount,
                        const uint16_t* indices, int indexCount, BlendMode blend);
    // The slow path of commitQuad(): a new run, or a quad that may hide others.
    void queueQuad(TextureId texture, BlendMode blend, bool mayCover, float minX, float minY,
                   float maxX, float maxY);
    // Counts the quad written at quadSlot() into batch.
    [[gnu::always_inline]] void appendQuad(Batch& batch) {
        _vertices.commit(4);
        if (!batch.quads) [[unlikely]]
            writeQuadIndices(_indices.grow(6), static_cast<uint16_t>(batch.vertexCount));
        batch.vertexCount += 4;
        batch.indexCount += 6;
    }
    // Writes out the indices of a batch that held only quads (it must be the last one while
    // more may be queued into it).
    void writeOutQuads(Batch& batch);
    // Starts a new batch unless the last one has this texture and mode and room for
    // vertexCount more vertices.
    void prepare(TextureId texture, BlendMode blend, int vertexCount);
    // Starts a new batch whatever the last one holds.
    void startBatch(TextureId texture, BlendMode blend);
    // Leaves out the triangles that opaque rectangles drawn after them hide.
    void dropCovered();
    void markCovered(const Occluder& o);
    // The whole-pixel rectangle (points of the screen, y up) the software path copies an
    // upright quad as: its start and its size each truncated.
    void copiedAs(float minX, float minY, float maxX, float maxY, float& pixelMinX,
                  float& pixelMinY, float& pixelMaxX, float& pixelMaxY) const;
    // Works out what isOffScreen() compares with: the screen, within the clip.
    void updateShown();
    // Whether two covering rectangles of the same columns meet edge to edge, as quads and as
    // whole pixels both.
    static bool stacks(const Occluder& a, const Occluder& b);
    // Clips an untextured batch to the cells the covered ones leave around its triangles, when
    // whole rows or columns of it are hidden (exact: clipping never changes the pixels inside).
    void clipToShown(Batch& batch);
    // Whether the cells of a row from column c0 to c1, or of a column from row r0 to r1
    // (inclusive), are all covered.
    bool rowCovered(int row, int c0, int c1) const;
    bool columnCovered(int column, int r0, int r1) const;
    // Whether every cell the box touches is covered.
    bool isCovered(float minX, float minY, float maxX, float maxY) const;

    RenderDevice* _device;
    Buffer<Vertex> _vertices;
    Buffer<uint16_t> _indices;
    std::vector<Batch> _batches;
    std::vector<Occluder> _occluders;
    std::vector<uint8_t> _covered;  // by cell, row-major from the bottom-left
    std::vector<Vertex> _cutParts;  // drawCut()'s pieces, kept between draws
    CutScratch _cutScratch;         // and its working lists
    int _coverColumns = 0, _coverRows = 0;
    // The cells the covers marked so far lie within [from, to).
    struct CellAt {
        int column, row;
    };
    CellAt _coveredFrom{0, 0}, _coveredTo{0, 0};
    TextureId _target = 0;
    Size _screen;
    Rect _clip;
    bool _clipping = false;
    // What can show of the current target while culling (the screen, within the clip).
    Rect _shown;
    bool _culling = false;
    uint64_t _submittedQuads = 0;
};

}  // namespace engine
