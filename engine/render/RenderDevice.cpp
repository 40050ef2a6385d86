#include "engine/render/RenderDevice.h"

#include <cmath>

namespace engine {
namespace {

DeviceDestroyedHook g_destroyedHook = nullptr;

// Room for a triangle clipped by four edges (each edge adds at most one corner).
constexpr int MAX_CLIPPED = 8;

struct Corner {
    float x, y;
};

// Keeps the part of polygon in (count corners) on the inner side of one edge: axis 0 is x,
// 1 is y; keepBelow keeps coordinates <= limit, else >= limit.
int clipEdge(const Corner* in, int count, Corner* out, int axis, float limit, bool keepBelow) {
    auto inside = [&](const Corner& c) {
        const float v = axis == 0 ? c.x : c.y;
        return keepBelow ? v <= limit : v >= limit;
    };
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const Corner& a = in[i];
        const Corner& b = in[(i + 1) % count];
        const bool aIn = inside(a), bIn = inside(b);
        if (aIn) out[n++] = a;
        if (aIn != bIn) {
            const float av = axis == 0 ? a.x : a.y, bv = axis == 0 ? b.x : b.y;
            const float t = (limit - av) / (bv - av);
            out[n++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        }
    }
    return n;
}

// Area of the triangle abc inside [0, width] x [0, height].
double clippedArea(Corner a, Corner b, Corner c, float width, float height) {
    Corner bufA[MAX_CLIPPED] = {a, b, c}, bufB[MAX_CLIPPED];
    int n = 3;
    n = clipEdge(bufA, n, bufB, 0, 0, false);
    n = clipEdge(bufB, n, bufA, 0, width, true);
    n = clipEdge(bufA, n, bufB, 1, 0, false);
    n = clipEdge(bufB, n, bufA, 1, height, true);
    double twice = 0;
    for (int i = 0; i < n; ++i) {
        const Corner& p = bufA[i];
        const Corner& q = bufA[(i + 1) % n];
        twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return std::fabs(twice) * 0.5;
}

}  // namespace

void setDeviceDestroyedHook(DeviceDestroyedHook hook) {
    g_destroyedHook = hook;
}

void RenderDevice::setCoverage(TextureId id, const TextureCoverage* coverage) {
    if (id == 0) return;
    if (id >= _coverage.size()) {
        if (!coverage) return;
        _coverage.resize(static_cast<size_t>(id) + 1, nullptr);
    }
    _coverage[id] = coverage;
}

RenderDevice::~RenderDevice() {
    if (g_destroyedHook) g_destroyedHook(this);
}

void RenderDevice::measureGeometry(TextureId texture, const Vertex* vertices,
                                   const uint16_t* indices, int indexCount, float width,
                                   float height) {
    double filled = 0;
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const Vertex& a = vertices[indices[i]];
        const Vertex& b = vertices[indices[i + 1]];
        const Vertex& c = vertices[indices[i + 2]];
        const float x0 = std::fmin(a.x, std::fmin(b.x, c.x));
        const float x1 = std::fmax(a.x, std::fmax(b.x, c.x));
        const float y0 = std::fmin(a.y, std::fmin(b.y, c.y));
        const float y1 = std::fmax(a.y, std::fmax(b.y, c.y));
        if (x1 <= 0 || y1 <= 0 || x0 >= width || y0 >= height) {
            ++_stats.offscreenTriangles;
            continue;
        }
        if (x0 >= 0 && y0 >= 0 && x1 <= width && y1 <= height) {
            // Wholly inside: nothing to clip.
            const double twice =
                (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                (static_cast<double>(c.x) - a.x) * (static_cast<double>(b.y) - a.y);
            filled += std::fabs(twice) * 0.5;
            continue;
        }
        filled += clippedArea({a.x, a.y}, {b.x, b.y}, {c.x, c.y}, width, height);
    }
    _stats.filledPixels += filled;
    if (!_splittingFill) return;
    if (texture >= _fillByTexture.size())
        _fillByTexture.resize(static_cast<size_t>(texture) + 1, 0);
    _fillByTexture[texture] += filled;
}

}  // namespace engine
