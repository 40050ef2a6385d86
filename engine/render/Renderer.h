#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace engine {

// What nodes draw into during a visit. It merges consecutive draws that share a texture and a
// blend mode into one device call, so a batch node's children cost one call. Draws are held
// until flush(): what an untextured opaque rectangle drawn later covers is left out then, and
// draws wholly off the screen are never kept.
class Renderer final {
  public:
    // Most vertices one device call can address with 16-bit indices.
    static constexpr int MAX_BATCH_VERTICES = 65536;

    explicit Renderer(RenderDevice* device) : _device(device) {}

    RenderDevice* device() const { return _device; }

    // Queues one quad: corners in the order bottom-left, bottom-right, top-left, top-right.
    // opaqueTexture: every texel the quad shows is opaque, so with opaque corners and no turn
    // it hides what was drawn under it (an untextured quad needs only opaque corners).
    [[gnu::always_inline]] void drawQuad(TextureId texture, const Vertex corners[4],
                                         BlendMode blend, bool opaqueTexture = false) {
        if (const TextureCoverage* coverage = _device->coverage(texture)) {
            if (drawCut(*coverage, texture, corners, blend)) return;
        }
        drawWholeQuad(texture, corners, blend, opaqueTexture);
    }
    // drawQuad() without leaving out transparent parts.
    [[gnu::always_inline]] void drawWholeQuad(TextureId texture, const Vertex corners[4],
                                              BlendMode blend, bool opaqueTexture) {
        ++_submittedQuads;
        const float minX =
            std::min(std::min(corners[0].x, corners[1].x), std::min(corners[2].x, corners[3].x));
        const float maxX =
            std::max(std::max(corners[0].x, corners[1].x), std::max(corners[2].x, corners[3].x));
        const float minY =
            std::min(std::min(corners[0].y, corners[1].y), std::min(corners[2].y, corners[3].y));
        const float maxY =
            std::max(std::max(corners[0].y, corners[1].y), std::max(corners[2].y, corners[3].y));
        // Nothing of it can show: leaving it out saves the device the whole quad.
        if (isOffScreen(minX, minY, maxX, maxY)) return;
        // The common case, inline: one more quad for the run that is open.
        const bool mayCover = isCulling() && (texture == 0 || opaqueTexture);
        if (mayCover || _batches.empty() || _batches.back().texture != texture ||
            _batches.back().blend != blend ||
            _batches.back().vertexCount + 4 > static_cast<uint32_t>(MAX_BATCH_VERTICES)) {
            queueQuad(texture, corners, blend, mayCover, minX, minY, maxX, maxY);
            return;
        }
        appendQuad(_batches.back(), corners);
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
    void setScreenSize(const Size& size) { _screen = size; }
    // Whether draws are culled now (drawing to the screen with a known size).
    bool isCulling() const { return _target == 0 && _screen.width > 0; }
    const Size& screenSize() const { return _screen; }
    // Whether a box (points of the current target) cannot show: off the screen while drawing
    // to it. Always false for render targets, which are never culled.
    bool isOffScreen(float minX, float minY, float maxX, float maxY) const {
        return _target == 0 && _screen.width > 0 &&
               (maxX <= 0 || maxY <= 0 || minX >= _screen.width || minY >= _screen.height);
    }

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
    };
    // An opaque upright rectangle (target points) and where its draw starts in the indices.
    struct Occluder {
        float minX, minY, maxX, maxY;
        uint32_t firstIndex;
    };
    // Side of the cells coverage is kept in (points).
    static constexpr float COVER_CELL = 16;
    // Quads smaller than this on either side (points) are never cut by their texture's coverage.
    static constexpr float MIN_CUT_SIZE = 96;
    static constexpr size_t CUT_PARTS_RESERVED = 16384;  // vertices
    // How far short of a cell's edge a cover may end and still count (points): far above float
    // rounding, far below a pixel of any window.
    static constexpr float COVER_SLACK = 1.0f / 64;

    // A growing array that keeps its storage and never initialises what it hands out twice.
    template <typename T>
    class Buffer {
      public:
        // Room for n more at the end; the pointer stays valid until the next grow().
        T* grow(size_t n) {
            if (_size + n > _store.size()) _store.resize(std::max(_store.size() * 2, _size + n));
            T* p = _store.data() + _size;
            _size += n;
            return p;
        }
        T* data() { return _store.data(); }
        size_t size() const { return _size; }
        void clear() { _size = 0; }

      private:
        std::vector<T> _store;
        size_t _size = 0;
    };

    // Draws the parts of a quad that its texture's coverage says may show; false when it
    // is to be drawn whole.
    bool drawCut(const TextureCoverage& coverage, TextureId texture, const Vertex corners[4],
                 BlendMode blend);
    // The slow path of drawQuad(): a new run, or a quad that may hide others.
    void queueQuad(TextureId texture, const Vertex corners[4], BlendMode blend, bool mayCover,
                   float minX, float minY, float maxX, float maxY);
    [[gnu::always_inline]] void appendQuad(Batch& batch, const Vertex corners[4]) {
        const auto base = static_cast<uint16_t>(batch.vertexCount);
        Vertex* v = _vertices.grow(4);
        v[0] = corners[0], v[1] = corners[1], v[2] = corners[2], v[3] = corners[3];
        writeQuadIndices(_indices.grow(6), base);
        batch.vertexCount += 4;
        batch.indexCount += 6;
    }
    // Starts a new batch unless the last one has this texture and mode and room for
    // vertexCount more vertices.
    void prepare(TextureId texture, BlendMode blend, int vertexCount);
    // Leaves out the triangles that opaque rectangles drawn after them hide.
    void dropCovered();
    void markCovered(const Occluder& o);
    // Whether every cell the box touches is covered.
    bool isCovered(float minX, float minY, float maxX, float maxY) const;

    RenderDevice* _device;
    Buffer<Vertex> _vertices;
    Buffer<uint16_t> _indices;
    std::vector<Batch> _batches;
    std::vector<Occluder> _occluders;
    std::vector<uint8_t> _covered;  // by cell, row-major from the bottom-left
    std::vector<Vertex> _cutParts;  // drawCut()'s pieces, kept between draws
    int _coverColumns = 0, _coverRows = 0;
    TextureId _target = 0;
    Size _screen;
    uint64_t _submittedQuads = 0;
};

}  // namespace engine
