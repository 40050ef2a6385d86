#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/TextureCoverage.h"

namespace engine {

bool Renderer::drawCut(const TextureCoverage& coverage, TextureId texture, const Vertex corners[4],
                       BlendMode blend) {
    // Only these blends leave what is under a texel of alpha 0 as it was; render targets are
    // not cut (their draws are not culled either).
    if (!isCulling() || (blend != BlendMode::Alpha && blend != BlendMode::Additive)) return false;
    // Small quads have little clear to lose, and each piece costs a quad.
    const float w = std::fabs(corners[1].x - corners[0].x),
                h = std::fabs(corners[2].y - corners[0].y);
    if (w < MIN_CUT_SIZE || h < MIN_CUT_SIZE) return false;
    // Room for the pieces of a screenful of cells at once, so play never grows it.
    if (_cutParts.capacity() == 0) _cutParts.reserve(CUT_PARTS_RESERVED);
    _cutParts.clear();
    if (!cutByCoverage(coverage, corners, _screen, _cutParts)) return false;
    for (size_t i = 0; i + 3 < _cutParts.size(); i += 4)
        drawWholeQuad(texture, &_cutParts[i], blend, false);
    return true;
}

}  // namespace engine
