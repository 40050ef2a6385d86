/*
 * Draws a picture at a size other than its own by cutting it into three columns and three rows and
 * stretching the middle ones. The cap insets are stored in frame pixels, already clamped to the
 * frame, and draw() splits each axis separately with splitAxis(). The pieces of both axes are then
 * combined into quads, rows from the top down and columns from the left. A change of content size
 * needs no other update, since the split is worked out on each draw.
 */
#include "engine/nodes/Scale9Sprite.h"

#include <algorithm>

#include "engine/nodes/TextureCache.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// One axis of the nine-slice: three (source start, source length, drawn length) pieces.
struct Piece {
    float src, srcLength, length;
};

// Splits an axis of source length total (caps before and after the centre) for drawing at
// target length: the caps keep their length unless they do not fit, then they shrink evenly.
void splitAxis(float capStart, float centre, float total, float target, Piece out[3]) {
    // With caps of 10 around a centre of 10, a target of 50 gives lengths 10, 30, 10. A target of
    // 10 is less than the 20 the caps need, so scale is 0.5 and the lengths are 5, 0, 5.
    const float capEnd = total - capStart - centre;
    const float caps = capStart + capEnd;
    float scale = 1;
    if (caps > target) scale = caps > 0 ? target / caps : 0;
    const float startLength = capStart * scale, endLength = capEnd * scale;
    out[0] = {0, capStart, startLength};
    // Rounding in the scaled caps could leave a tiny negative rest, hence the floor at zero.
    out[1] = {capStart, centre, std::max(0.0f, target - startLength - endLength)};
    out[2] = {capStart + centre, capEnd, endLength};
}

}  // namespace

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    Texture2D* texture = TextureCache::shared().addImage(file);
    return createWithSpriteFrame(
        SpriteFrame::createWithTexture(texture, Rect(Point(), texture->getContentSize())),
        capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return createVia<Scale9Sprite>(
        [&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame || !frame->getTexture() || !Node::init()) return false;
    _frame = frame;
    // Must be set before setCapInsets(), which clamps to this size.
    _originalSize = frame->getRect().size;
    setAnchorPoint(Point(0.5f, 0.5f));
    setCapInsets(capInsets);
    setContentSize(_originalSize);
    return true;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    const float w = _originalSize.width, h = _originalSize.height;
    // Only an empty rectangle at the origin asks for the default; an empty one elsewhere is kept
    // as a centre of zero size. A 90 x 60 frame gets the centre (30, 20, 30, 20).
    if (capInsets.size.width <= 0 && capInsets.size.height <= 0 && capInsets.origin == Point()) {
        _capInsets = Rect(w / 3, h / 3, w / 3, h / 3);
        return;
    }
    const float x0 = std::clamp(capInsets.getMinX(), 0.0f, w);
    const float y0 = std::clamp(capInsets.getMinY(), 0.0f, h);
    // Using x0 as the lower bound keeps the width from going negative. In a frame 30 wide, insets
    // from 20 to 40 become 20 to 30, a width of 10.
    const float x1 = std::clamp(capInsets.getMaxX(), x0, w);
    const float y1 = std::clamp(capInsets.getMaxY(), y0, h);
    _capInsets = Rect(x0, y0, x1 - x0, y1 - y0);
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    Texture2D* texture = _frame ? _frame->getTexture() : nullptr;
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return;
    if (_contentSize.width <= 0 || _contentSize.height <= 0) return;
    const float texW = static_cast<float>(texture->getPixelsWide());
    const float texH = static_cast<float>(texture->getPixelsHigh());
    const Rect& frameRect = _frame->getRect();

    Piece xs[3], ys[3];
    splitAxis(_capInsets.getMinX(), _capInsets.size.width, _originalSize.width, _contentSize.width,
              xs);
    // Rows are read from the image top; ys[0] is the top row.
    splitAxis(_capInsets.getMinY(), _capInsets.size.height, _originalSize.height,
              _contentSize.height, ys);

    const Color4B color{_color.r, _color.g, _color.b, _opacity};
    const TextureId id = texture->getName();
    Vertex quad[4];
    // Image rows run downwards and node y upwards, so drawing starts at the top edge and moves
    // down.
    float top = _contentSize.height;
    for (const Piece& py : ys) {
        const float bottom = top - py.length;
        // A piece with no drawn length or no source pixels gives no quad, but top and left still
        // move on by its length, so the pieces after it keep their places.
        if (py.length > 0 && py.srcLength > 0) {
            const float vTop = (frameRect.origin.y + py.src) / texH;
            const float vBottom = (frameRect.origin.y + py.src + py.srcLength) / texH;
            float left = 0;
            for (const Piece& px : xs) {
                const float right = left + px.length;
                if (px.length > 0 && px.srcLength > 0) {
                    const float u0 = (frameRect.origin.x + px.src) / texW;
                    const float u1 = (frameRect.origin.x + px.src + px.srcLength) / texW;
                    const Point corners[4] = {
                        transform.apply({left, bottom}), transform.apply({right, bottom}),
                        transform.apply({left, top}), transform.apply({right, top})};
                    // Corners run bottom left, bottom right, top left, top right; both coordinate
                    // arrays must follow the same order.
                    const float us[4] = {u0, u1, u0, u1};
                    const float vs[4] = {vBottom, vBottom, vTop, vTop};
                    for (int k = 0; k < 4; ++k)
                        quad[k] = {corners[k].x, corners[k].y, color, us[k], vs[k]};
                    renderer.drawQuad(id, quad, _blend);
                }
                left = right;
            }
        }
        top = bottom;
    }
}

}  // namespace engine
