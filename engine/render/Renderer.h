#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace engine {

// What nodes draw into during a visit. It merges consecutive draws that share a texture and a
// blend mode into one device call, so a batch node's children cost one call.
class Renderer final {
  public:
    // Most vertices one device call can address with 16-bit indices.
    static constexpr int MAX_BATCH_VERTICES = 65536;

    explicit Renderer(RenderDevice* device) : _device(device) {}

    RenderDevice* device() const { return _device; }

    // Queues one quad: corners in the order bottom-left, bottom-right, top-left, top-right.
    void drawQuad(TextureId texture, const Vertex corners[4], BlendMode blend);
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
    // Flushes when the queue cannot take vertexCount more vertices of this texture and mode.
    void prepare(TextureId texture, BlendMode blend, int vertexCount);

    RenderDevice* _device;
    std::vector<Vertex> _vertices;
    std::vector<uint16_t> _indices;
    TextureId _texture = 0;
    BlendMode _blend = BlendMode::Alpha;
    TextureId _target = 0;
    Size _screen;
    uint64_t _submittedQuads = 0;
};

}  // namespace engine
