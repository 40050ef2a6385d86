#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

// One corner of a textured, coloured triangle. Position in design points of the current target
// (origin bottom-left, y up); u, v normalised to the whole texture (0..1, v = 0 at the image top).
struct Vertex {
    float x = 0, y = 0;
    Color4B color;
    float u = 0, v = 0;
};

// The six indices of a quad whose corners are base (bottom-left), base + 1 (bottom-right),
// base + 2 (top-left) and base + 3 (top-right): two triangles of the same winding, BL-BR-TL
// and TL-BR-TR.
inline void writeQuadIndices(uint16_t* out, uint16_t base) {
    out[0] = base;
    out[1] = static_cast<uint16_t>(base + 1);
    out[2] = static_cast<uint16_t>(base + 2);
    out[3] = static_cast<uint16_t>(base + 2);
    out[4] = static_cast<uint16_t>(base + 1);
    out[5] = static_cast<uint16_t>(base + 3);
}

// Where a clip's edge (target units) falls between whole pixels: a pixel is inside when its
// centre is, so clips that share an edge never share a pixel.
inline float clipPixelEdge(float v) {
    return std::floor(v + 0.5f);
}

// A texture or render target owned by a device; 0 means none.
using TextureId = uint32_t;

enum class TextureFilter : uint8_t { Nearest, Linear };

// Counters since the last beginFrame().
struct RenderStats {
    int drawCalls = 0;  // triangle batches submitted to the device
    int triangles = 0;  // triangles submitted
    // Kept only while measuring geometry (setMeasuringGeometry):
    int offscreenTriangles = 0;  // triangles wholly outside the target
    double filledPixels = 0;     // area of the triangles inside the target (pixels)
};

class RenderDevice;
class TextureCoverage;

// Called as any device is destroyed, after its backend is gone (texture owners forget it).
using DeviceDestroyedHook = void (*)(RenderDevice* device);
// Installs the one hook (null: none).
void setDeviceDestroyedHook(DeviceDestroyedHook hook);

// The one small interface every backend implements.
class RenderDevice {
  public:
    // Calls the destroyed hook.
    virtual ~RenderDevice();

    // Makes a texture from w*h RGBA8 pixels (rows top to bottom); 0 on failure.
    virtual TextureId createTexture(int w, int h, const uint8_t* rgba, TextureFilter filter) = 0;
    // Changes how a texture is sampled when scaled.
    virtual void setTextureFilter(TextureId id, TextureFilter filter) = 0;
    // Frees a texture or render target.
    virtual void destroyTexture(TextureId id) = 0;
    // Makes a w*h pixel texture that can be drawn into and then drawn like any texture.
    virtual TextureId createRenderTarget(int w, int h) = 0;
    // Sends the following draws to target (0: the screen). Positions are then that target's
    // pixels (y up) instead of design points.
    virtual void setRenderTarget(TextureId target) = 0;

    // Starts a frame (resets the stats).
    virtual void beginFrame() = 0;
    // Fills the current target.
    virtual void clear(Color4B color) = 0;
    // Draws indexed triangles (indexCount a multiple of 3) with texture (0: untextured).
    virtual void drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount,
                               const uint16_t* indices, int indexCount, BlendMode blend) = 0;
    // Draws line segments (pairs of vertices) for debug outlines.
    virtual void drawLines(const Vertex* vertices, int vertexCount) = 0;
    // Shows the frame.
    virtual void present() = 0;
    // Reads the screen's pixels (design-sized, RGBA8, rows top to bottom); false if unsupported.
    virtual bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;

    // When off, draws are accepted and counted but no pixels are produced (headless frames
    // that nobody looks at).
    virtual void setRasterizing(bool on) { _rasterizing = on; }
    bool isRasterizing() const { return _rasterizing; }

    // When on, every draw also adds its off-screen triangles and its filled area to the stats
    // (a few dozen ns a triangle; for frame reports).
    void setMeasuringGeometry(bool on) { _measuringGeometry = on; }
    bool isMeasuringGeometry() const { return _measuringGeometry; }
    // When on as well, the filled area is also summed by texture since it was turned on
    // (fillByTexture()[id], 0: untextured), to find what fills.
    void setSplittingFill(bool on) { _splittingFill = on; }
    const std::vector<double>& fillByTexture() const { return _fillByTexture; }

    const RenderStats& stats() const { return _stats; }

    // Limits the following draws to a rectangle of the current target (its units, y up, as
    // vertices are given), or lifts the limit (null). Inside it a draw shows exactly what it
    // shows whole; outside, nothing of it is drawn or counted as filled. Pixels count as inside
    // when their centres are, so clips that share an edge never share a pixel.
    void setClip(const Rect* clip) {
        _clipping = clip != nullptr;
        if (clip) _clip = *clip;
        applyClip();
    }
    bool isClipping() const { return _clipping; }
    const Rect& clip() const { return _clip; }

    // What a texture leaves wholly transparent, so that draws of it can leave those parts out
    // (null: draw it whole). Whoever sets it keeps it alive and clears it before the id goes.
    void setCoverage(TextureId id, const TextureCoverage* coverage);
    const TextureCoverage* coverage(TextureId id) const {
        return id < _coverage.size() ? _coverage[id] : nullptr;
    }

  protected:
    // Hands the clip (isClipping(), clip()) to the backend.
    virtual void applyClip() {}
    // Adds the geometry figures of one draw of texture into a width x height target (its
    // units).
    void measureGeometry(TextureId texture, const Vertex* vertices, const uint16_t* indices,
                         int indexCount, float width, float height);

    RenderStats _stats;
    std::vector<const TextureCoverage*> _coverage;  // by texture id
    std::vector<double> _fillByTexture;             // by texture id, while splitting
    Rect _clip;
    bool _clipping = false;
    bool _rasterizing = true;
    bool _measuringGeometry = false;
    bool _splittingFill = false;
};

}  // namespace engine
