#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/render/TextureCoverage.h"

namespace engine {

bool Renderer::drawCut(const TextureCoverage& coverage, TextureId texture, BlendMode blend) {
    // Only these blends leave what is under a texel of alpha 0 as it was; render targets are
    // not cut (their draws are not culled either).
    if (!isCulling() || (blend != BlendMode::Alpha && blend != BlendMode::Additive)) return false;
    // Room for the pieces of a screenful of cells at once, so play never grows it.
    if (_cutParts.capacity() == 0) _cutParts.reserve(CUT_PARTS_RESERVED);
    _cutParts.clear();
    // The quad waits at quadSlot(); its pieces are written there in its place.
    Vertex corners[4];
    std::copy(_vertices.end(), _vertices.end() + 4, corners);
    if (!cutByCoverage(coverage, corners, _screen, _cutScratch, _cutParts)) return false;
    for (size_t i = 0; i + 3 < _cutParts.size(); i += 4) {
        const Vertex* p = &_cutParts[i];
        Vertex* v = quadSlot();
        v[0] = p[0], v[1] = p[1], v[2] = p[2], v[3] = p[3];
        commitWholeQuad(texture, blend, false, min4(p[0].x, p[1].x, p[2].x, p[3].x),
                        min4(p[0].y, p[1].y, p[2].y, p[3].y), max4(p[0].x, p[1].x, p[2].x, p[3].x),
                        max4(p[0].y, p[1].y, p[2].y, p[3].y));
    }
    return true;
}

}  // namespace engine
