/*
 * Works out how much of each draw lands on its target, holds coverage pointers by texture id and
 * tells a hook when a device dies. A backend calls measureGeometry() for a draw with the target's
 * size; it narrows that to the clip, handles upright quads and fully inside triangles directly,
 * and sends the rest through clippedArea(), which trims them edge by edge. The sum goes into the
 * stats and, while fill is split, into a total per texture. Overlapping triangles each count in
 * full, so the figure includes overdraw.
 */
#include "engine/render/RenderDevice.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Shared by all devices; installing another hook replaces this one.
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
            // One end is inside and the other is not, so bv - av cannot be zero. From x = -10 to x
            // = 30 with limit 0, t is 0.25.
            const float t = (limit - av) / (bv - av);
            out[n++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        }
    }
    return n;
}

// Where a draw can fill: the target, or the part of it inside the clip.
struct Area {
    float minX, minY, maxX, maxY;
};

// Area of the triangle abc inside area.
double clippedArea(Corner a, Corner b, Corner c, const Area& area) {
    Corner bufA[MAX_CLIPPED] = {a, b, c}, bufB[MAX_CLIPPED];
    int n = 3;
    // Each pass reads what the last one wrote, so the buffers swap roles and the fourth result
    // ends up in bufA. A polygon trimmed to nothing stays at n = 0 and gives area 0.
    n = clipEdge(bufA, n, bufB, 0, area.minX, false);
    n = clipEdge(bufB, n, bufA, 0, area.maxX, true);
    n = clipEdge(bufA, n, bufB, 1, area.minY, false);
    n = clipEdge(bufB, n, bufA, 1, area.maxY, true);
    double twice = 0;
    for (int i = 0; i < n; ++i) {
        const Corner& p = bufA[i];
        const Corner& q = bufA[(i + 1) % n];
        twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    // The sum's sign depends on the winding; the area must not.
    return std::fabs(twice) * 0.5;
}

}  // namespace

void setDeviceDestroyedHook(DeviceDestroyedHook hook) {
    g_destroyedHook = hook;
}

void RenderDevice::setCoverage(TextureId id, const TextureCoverage* coverage) {
    if (id == 0) return;
    if (id >= _coverage.size()) {
        // Clearing an id beyond the end needs no growth, since coverage() already answers null for
        // it.
        if (!coverage) return;
        _coverage.resize(static_cast<size_t>(id) + 1, nullptr);
    }
    _coverage[id] = coverage;
}

RenderDevice::~RenderDevice() {
    // The derived part is already destroyed, so the hook must not call the backend's virtual
    // methods.
    if (g_destroyedHook) g_destroyedHook(this);
}

void RenderDevice::measureGeometry(TextureId texture, const Vertex* vertices,
                                   const uint16_t* indices, int indexCount, float width,
                                   float height) {
    double filled = 0;
    Rect target(0, 0, width, height);
    if (_clipping) target = target.intersectionWithRect(_clip);
    const Area area{target.getMinX(), target.getMinY(), target.getMaxX(), target.getMaxY()};
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const uint16_t* t = indices + i;
        const Vertex& a = vertices[t[0]];
        const Vertex& b = vertices[t[1]];
        const Vertex& c = vertices[t[2]];
        // Most draws are upright quads: both triangles at once, as the rectangle they make.
        if (i + 5 < indexCount && t[1] == t[0] + 1 && t[2] == t[0] + 2 && t[3] == t[2] &&
            t[4] == t[1] && t[5] == t[0] + 3) {
            const Vertex& d = vertices[t[5]];
            if (a.y == b.y && c.y == d.y && a.x == c.x && b.x == d.x) {
                const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
                const float y0 = std::min(a.y, c.y), y1 = std::max(a.y, c.y);
                // Tested against the whole target, not the clip: a quad hidden only by the clip
                // fills nothing but is not off-screen. Merely touching an edge counts as
                // off-screen.
                if (x1 <= 0 || y1 <= 0 || x0 >= width || y0 >= height) {
                    _stats.offscreenTriangles += 2;
                } else {
                    const double w =
                        static_cast<double>(std::min(x1, area.maxX)) - std::max(x0, area.minX);
                    const double h =
                        static_cast<double>(std::min(y1, area.maxY)) - std::max(y0, area.minY);
                    // Both must be positive, as two negative sides would multiply to a false area.
                    // A quad over x -10..30, y 0..20 of an unclipped 640-wide target adds 30 * 20
                    // = 600.
                    if (w > 0 && h > 0) filled += w * h;
                }
                // With the loop's own step this passes all six indices.
                i += 3;
                continue;
            }
        }
        const float x0 = std::min(a.x, std::min(b.x, c.x));
        const float x1 = std::max(a.x, std::max(b.x, c.x));
        const float y0 = std::min(a.y, std::min(b.y, c.y));
        const float y1 = std::max(a.y, std::max(b.y, c.y));
        // Compares bounding boxes, so a slanted triangle that just misses a corner is not counted
        // here; clipping then gives it area 0.
        if (x1 <= 0 || y1 <= 0 || x0 >= width || y0 >= height) {
            ++_stats.offscreenTriangles;
            continue;
        }
        if (x0 >= area.minX && y0 >= area.minY && x1 <= area.maxX && y1 <= area.maxY) {
            // Wholly inside: nothing to clip.
            const double twice =
                (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                (static_cast<double>(c.x) - a.x) * (static_cast<double>(b.y) - a.y);
            filled += std::fabs(twice) * 0.5;
            continue;
        }
        if (area.maxX > area.minX && area.maxY > area.minY)
            filled += clippedArea({a.x, a.y}, {b.x, b.y}, {c.x, c.y}, area);
    }
    _stats.filledPixels += filled;
    if (!_splittingFill) return;
    if (texture >= _fillByTexture.size())
        _fillByTexture.resize(static_cast<size_t>(texture) + 1, 0);
    // Untextured draws add up in slot 0.
    _fillByTexture[texture] += filled;
}

}  // namespace engine
