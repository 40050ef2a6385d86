/*
 * Builds frames over a texture or an image file, the shorter factories filling in defaults for the
 * four-argument one.
 */
#include "engine/nodes/SpriteFrame.h"

#include "engine/nodes/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // Untrimmed means no offset and the rect's own size: a 32x48 rect gets an original size of
    // 32x48.
    return createWithTexture(texture, rect, Point(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect,
                                            const Point& offset, const Size& originalSize) {
    return createWith<SpriteFrame>(texture, rect, offset, originalSize);
}

SpriteFrame* SpriteFrame::create(const std::string& fileName, const Rect& rect) {
    return createWithTexture(TextureCache::shared().addImage(fileName), rect);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, const Point& offset,
                       const Size& originalSize) {
    // A frame that initialised therefore holds a texture.
    if (!texture) return false;
    _texture = texture;
    _rect = rect;
    _offset = offset;
    _originalSize = originalSize;
    return true;
}

}  // namespace engine
