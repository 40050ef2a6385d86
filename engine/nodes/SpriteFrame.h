#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/nodes/Texture2D.h"

namespace engine {

// A picture cut from a texture: a rectangle in image pixels (origin at the image's top-left),
// and, for pictures trimmed by an atlas tool, where that rectangle sits in the untrimmed one.
class SpriteFrame : public Ref {
  public:
    // The whole rect of texture, untrimmed. Null when texture is null.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    // A trimmed frame: offset (points, y up) of the rect's centre from the untrimmed picture's
    // centre, and the untrimmed size (points).
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, const Point& offset,
                                          const Size& originalSize);
    // A frame of an image loaded through the texture cache.
    static SpriteFrame* create(const std::string& fileName, const Rect& rect);

    bool init(Texture2D* texture, const Rect& rect, const Point& offset, const Size& originalSize);

    // The texture the frame is cut from.
    Texture2D* getTexture() const { return _texture; }
    // Rectangle in image pixels, top-left origin.
    const Rect& getRect() const { return _rect; }
    // Offset of the rect's centre from the untrimmed centre (points, y up).
    const Point& getOffset() const { return _offset; }
    // Untrimmed size (points); the content size of a sprite showing the frame.
    const Size& getOriginalSize() const { return _originalSize; }

  private:
    RefPtr<Texture2D> _texture;
    Rect _rect;
    Point _offset;
    Size _originalSize;
};

}  // namespace engine
