#pragma once

#include <cstring>
#include <string>

#include "engine/core/Node.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/Texture2D.h"
#include "engine/render/Renderer.h"

namespace engine {

// A node showing a rectangle of a texture (image pixels, origin at the image's top-left),
// tinted by its colour and opacity, mirrored by its flips. Its content size is the rectangle's
// size (the untrimmed size for trimmed frames). On a repeating texture the rectangle may run past
// the image's edges: the picture then wraps, drawn as several quads.
class Sprite : public Node {
  public:
    // An empty sprite: no texture, draws nothing.
    static Sprite* create();
    // The whole image of a file (through the texture cache).
    static Sprite* create(const std::string& fileName);
    // A rectangle of a file's image.
    static Sprite* create(const std::string& fileName, const Rect& rect);
    // The whole texture; null when texture is null.
    static Sprite* createWithTexture(Texture2D* texture);
    // A rectangle of texture; null when texture is null.
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    // What frame shows; null when frame is null.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // The frame of that name in the sprite-frame cache; null when there is none.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    // The init*() calls are for subclasses' own init(); none of them calls init() virtually.
    bool init() override;
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithFile(const std::string& fileName);
    bool initWithFile(const std::string& fileName, const Rect& rect);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& name);

    // Changes the texture; the rectangle is kept (the whole texture when there was none).
    virtual void setTexture(Texture2D* texture);
    // The texture shown (null for an empty sprite).
    Texture2D* getTexture() const { return _texture; }
    // Shows rect (image pixels, top-left origin); the content size becomes its size.
    void setTextureRect(const Rect& rect);
    // Shows rect as a trimmed part of a picture of untrimmedSize (points), centred in it.
    void setTextureRect(const Rect& rect, const Size& untrimmedSize);
    // The rectangle shown (image pixels, top-left origin).
    const Rect& getTextureRect() const { return _rect; }
    // Where the rectangle's bottom-left sits in the content (points; non-zero for trimmed frames).
    const Point& getOffsetPosition() const { return _offsetPosition; }

    // Shows frame: its texture, rectangle and untrimmed size.
    void setDisplayFrame(SpriteFrame* frame);
    // The same as setDisplayFrame().
    void setSpriteFrame(SpriteFrame* frame) { setDisplayFrame(frame); }
    // Whether frame is what the sprite shows now.
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // A new frame of what the sprite shows now (autoreleased), null without a texture.
    SpriteFrame* displayFrame() const;

    // Mirrors the picture left-right.
    void setFlipX(bool flip) { _flipX = flip; }
    bool isFlipX() const { return _flipX; }
    // Mirrors the picture upside down.
    void setFlipY(bool flip) { _flipY = flip; }
    bool isFlipY() const { return _flipY; }

    // How the sprite combines with what is below (Additive for glows).
    void setBlendFunc(BlendMode blend) { _blend = blend; }
    BlendMode getBlendFunc() const { return _blend; }

    // One quad (or one per repetition on a repeating texture) through the renderer.
    void draw(Renderer& renderer, const AffineTransform& transform) override;
    // What a batch node keeps of the texture its children share while it draws them.
    struct BatchTexture {
        const Texture2D* texture = nullptr;
        int width = 0, height = 0;  // pixels
        TextureId id = 0;
        bool opaque = false;
        bool oneQuad = false;  // drawn as one quad: not repeating, not empty
    };
    // The one-quad draw of a plain sprite (no repeat pieces, texture coordinates known) in a
    // batch node's tight loop, once it knows textures live on the renderer's device: the
    // transform is worked out in place, under parent (only moved when translateOnly), and the
    // corners go straight into the renderer. known holds the facts of the last texture seen.
    // False when the full draw() is needed instead.
    [[gnu::always_inline]] bool drawInBatch(Renderer& renderer, const AffineTransform& parent,
                                            bool translateOnly, BatchTexture& known) const {
        const Texture2D* texture = _texture.get();
        if (texture != known.texture) [[unlikely]] {
            if (!texture) return false;
            known = {
                texture,
                texture->getPixelsWide(),
                texture->getPixelsHigh(),
                texture->getName(),
                texture->isOpaque(),
                !texture->isRepeatX() && !texture->isRepeatY() && texture->getPixelsWide() > 0};
        }
        // Anything that could make the kept coordinates wrong sends it to draw() instead.
        if (!known.oneQuad || _uvCache.textureWidth != known.width ||
            _uvCache.textureHeight != known.height || !_uvCache.holds(_rect)) [[unlikely]]
            return false;
        if (_opacity == 0 && (_blend == BlendMode::Alpha || _blend == BlendMode::Additive))
            return true;
        // Batched sprites mostly move every frame: their transform is worked out here, and the
        // node's own copy left to whoever asks for it.
        if (_transformDirty) {
            writeQuad(renderer, known, computeTransform(), parent, translateOnly);
        } else {
            writeQuad(renderer, known, _transform, parent, translateOnly);
        }
        return true;
    }

    // Use the create*() calls; public for subclasses' create().
    Sprite() = default;

  protected:
    // Queues the one-quad draw under t, then parent (only moved when translateOnly).
    [[gnu::always_inline]] void writeQuad(Renderer& renderer, const BatchTexture& known,
                                          AffineTransform t, const AffineTransform& parent,
                                          bool translateOnly) const {
        if (translateOnly) {
            t.tx += parent.tx;
            t.ty += parent.ty;
        } else {
            t = t.then(parent);
        }
        const float w = _rect.size.width, h = _rect.size.height;
        // A flip swaps the texture coordinates; the corners stay.
        const float left = _offsetPosition.x, right = w + _offsetPosition.x;
        const float bottom = _offsetPosition.y, top = h + _offsetPosition.y;
        const float uLeft = _flipX ? _uvCache.u1 : _uvCache.u0;
        const float uRight = _flipX ? _uvCache.u0 : _uvCache.u1;
        const float vBottom = _flipY ? _uvCache.v0 : _uvCache.v1;
        const float vTop = _flipY ? _uvCache.v1 : _uvCache.v0;
        const Color4B color{_color.r, _color.g, _color.b, _opacity};
        const float x0 = t.a * left + t.c * bottom + t.tx, y0 = t.b * left + t.d * bottom + t.ty;
        const float x1 = t.a * right + t.c * bottom + t.tx, y1 = t.b * right + t.d * bottom + t.ty;
        const float x2 = t.a * left + t.c * top + t.tx, y2 = t.b * left + t.d * top + t.ty;
        const float x3 = t.a * right + t.c * top + t.tx, y3 = t.b * right + t.d * top + t.ty;
        Vertex* v = renderer.quadSlot();
        v[0] = {x0, y0, color, uLeft, vBottom};
        v[1] = {x1, y1, color, uRight, vBottom};
        v[2] = {x2, y2, color, uLeft, vTop};
        v[3] = {x3, y3, color, uRight, vTop};
        renderer.commitQuad(known.id, _blend, known.opaque, Renderer::min4(x0, x1, x2, x3),
                            Renderer::min4(y0, y1, y2, y3), Renderer::max4(x0, x1, x2, x3),
                            Renderer::max4(y0, y1, y2, y3));
    }

    // Shows rect centred in untrimmedSize, its centre moved by offset (points).
    void applyTextureRect(const Rect& rect, const Size& untrimmedSize, const Point& offset);

    // The texture coordinates of a one-piece draw, kept while rect and texture size stay.
    struct UvCache {
        Rect rect;
        int textureWidth = 0, textureHeight = 0;
        float u0 = 0, u1 = 0, v0 = 0, v1 = 0;  // across and down the texture (0..1)

        // Whether the coordinates were worked out from r, bit for bit (cheaper than comparing
        // floats, and what was worked out from the same bits is the same).
        bool holds(const Rect& r) const { return std::memcmp(&rect, &r, sizeof(Rect)) == 0; }
    };

    RefPtr<Texture2D> _texture;
    Rect _rect;
    UvCache _uvCache;
    Point _offsetPosition;
    bool _flipX = false;
    bool _flipY = false;
    BlendMode _blend = BlendMode::Alpha;
};

}  // namespace engine
