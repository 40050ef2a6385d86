#include "engine/nodes/Sprite.h"

#include <cmath>
#include <vector>

#include "engine/nodes/SpriteFrameCache.h"
#include "engine/nodes/TextureCache.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// A piece of the texture rectangle along one axis: [local0, local1] in rectangle pixels from
// its left (x) or top (y) edge, showing texture coordinates uv0 .. uv1.
struct Span {
    float local0, local1;
    float uv0, uv1;
};

// Cuts [start, start + length) of an axis of size textureSize into pieces that each stay inside
// one repetition of the texture. Without repeat (or when the range fits) there is one piece,
// written to single; otherwise the pieces go to many. Returns the pieces and their count.
const Span* cutAxis(float start, float length, float textureSize, bool repeat, Span& single,
                    std::vector<Span>& many, size_t& count) {
    const double size = textureSize;
    const double begin = start, end = static_cast<double>(start) + length;
    if (!repeat || (begin >= 0 && end <= size)) {
        single = {0, length, static_cast<float>(begin / size), static_cast<float>(end / size)};
        count = 1;
        return &single;
    }
    many.clear();
    double pos = begin;
    while (pos < end) {
        double k = std::floor(pos / size);
        double boundary = (k + 1) * size;
        if (boundary <= pos) boundary += size;  // floor rounded down at an exact multiple
        double stop = std::min(end, boundary);
        double origin = boundary - size;
        many.push_back({static_cast<float>(pos - begin), static_cast<float>(stop - begin),
                        static_cast<float>((pos - origin) / size),
                        static_cast<float>((stop - origin) / size)});
        pos = stop;
    }
    count = many.size();
    return many.data();
}

constexpr size_t REPEAT_PIECES = 8;

std::vector<Span> withRoom(size_t pieces) {
    std::vector<Span> many;
    many.reserve(pieces);
    return many;
}

}  // namespace

Sprite* Sprite::create() {
    return createWith<Sprite>();
}

Sprite* Sprite::create(const std::string& fileName) {
    return createWithTexture(TextureCache::shared().addImage(fileName));
}

Sprite* Sprite::create(const std::string& fileName, const Rect& rect) {
    return createWithTexture(TextureCache::shared().addImage(fileName), rect);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createVia<Sprite>([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createVia<Sprite>([&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createVia<Sprite>([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrame(SpriteFrameCache::shared().spriteFrameByName(name));
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    return initWithTexture(texture, Rect(Point(), texture->getContentSize()));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture || !Sprite::init()) return false;
    _texture = texture;
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithFile(const std::string& fileName) {
    return initWithTexture(TextureCache::shared().addImage(fileName));
}

bool Sprite::initWithFile(const std::string& fileName, const Rect& rect) {
    return initWithTexture(TextureCache::shared().addImage(fileName), rect);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !Sprite::init()) return false;
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    return initWithSpriteFrame(SpriteFrameCache::shared().spriteFrameByName(name));
}

void Sprite::setTexture(Texture2D* texture) {
    bool hadTexture = _texture;
    _texture = texture;
    if (texture && !hadTexture && _rect.size == Size()) {
        setTextureRect(Rect(Point(), texture->getContentSize()));
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    applyTextureRect(rect, rect.size, Point());
}

void Sprite::setTextureRect(const Rect& rect, const Size& untrimmedSize) {
    applyTextureRect(rect, untrimmedSize, Point());
}

void Sprite::applyTextureRect(const Rect& rect, const Size& untrimmedSize, const Point& offset) {
    _rect = rect;
    _offsetPosition = Point((untrimmedSize.width - rect.size.width) * 0.5f + offset.x,
                            (untrimmedSize.height - rect.size.height) * 0.5f + offset.y);
    setContentSize(untrimmedSize);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    _texture = frame->getTexture();
    applyTextureRect(frame->getRect(), frame->getOriginalSize(), frame->getOffset());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (!frame) return false;
    const Size& original = frame->getOriginalSize();
    Point offset((original.width - frame->getRect().size.width) * 0.5f + frame->getOffset().x,
                 (original.height - frame->getRect().size.height) * 0.5f + frame->getOffset().y);
    return frame->getTexture() == _texture.get() && frame->getRect() == _rect &&
           offset == _offsetPosition && original == _contentSize;
}

SpriteFrame* Sprite::displayFrame() const {
    if (!_texture) return nullptr;
    Point offset(_offsetPosition.x - (_contentSize.width - _rect.size.width) * 0.5f,
                 _offsetPosition.y - (_contentSize.height - _rect.size.height) * 0.5f);
    return SpriteFrame::createWithTexture(_texture, _rect, offset, _contentSize);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!_texture) return;
    const float w = _rect.size.width, h = _rect.size.height;
    const int texW = _texture->getPixelsWide(), texH = _texture->getPixelsHigh();
    if (w <= 0 || h <= 0 || texW <= 0 || texH <= 0) return;
    // Nothing to see, and skipping it cannot change a batch's run.
    if (_opacity == 0 && (_blend == BlendMode::Alpha || _blend == BlendMode::Additive)) return;

    // The common single quad needs no list, and its texture coordinates are kept; the lists
    // of repeated pieces are kept between draws, with room from the start for a rect over a
    // few periods (as the scrolling backdrops draw), so play does not grow them.
    static std::vector<Span> manyX = withRoom(REPEAT_PIECES), manyY = withRoom(REPEAT_PIECES);
    Span singleX, singleY;
    size_t countX = 0, countY = 0;
    const Span* xs;
    const Span* ys;
    const double x0 = _rect.origin.x, y0 = _rect.origin.y;
    const bool oneX = !_texture->isRepeatX() || (x0 >= 0 && x0 + w <= texW);
    const bool oneY = !_texture->isRepeatY() || (y0 >= 0 && y0 + h <= texH);
    if (_texture->isPlaceholder()) {
        // A missing picture: the rectangle was cut for the real image, which may be larger
        // than the placeholder; show the whole magenta square over it.
        singleX = {0, w, 0, 1};
        singleY = {0, h, 0, 1};
        xs = &singleX;
        ys = &singleY;
        countX = countY = 1;
    } else if (oneX && oneY) {
        if (!(_uvCache.holds(_rect) && _uvCache.textureWidth == texW &&
              _uvCache.textureHeight == texH)) {
            cutAxis(_rect.origin.x, w, static_cast<float>(texW), false, singleX, manyX, countX);
            cutAxis(_rect.origin.y, h, static_cast<float>(texH), false, singleY, manyY, countY);
            _uvCache = {_rect, texW, texH, singleX.uv0, singleX.uv1, singleY.uv0, singleY.uv1};
        }
        singleX = {0, w, _uvCache.u0, _uvCache.u1};
        singleY = {0, h, _uvCache.v0, _uvCache.v1};
        xs = &singleX;
        ys = &singleY;
        countX = countY = 1;
    } else {
        xs = cutAxis(_rect.origin.x, w, static_cast<float>(texW), _texture->isRepeatX(), singleX,
                     manyX, countX);
        ys = cutAxis(_rect.origin.y, h, static_cast<float>(texH), _texture->isRepeatY(), singleY,
                     manyY, countY);
    }

    // Textures must live on the device this frame goes to, even if nobody said which it is.
    if (Texture2D::device() != renderer.device()) Texture2D::setDevice(renderer.device());

    const Color4B color{_color.r, _color.g, _color.b, _opacity};
    const TextureId id = _texture->getName();
    const bool opaque = _texture->isOpaque();
    Vertex quad[4];
    for (size_t j = 0; j < countY; ++j) {
        const Span& sy = ys[j];
        // Image rows grow downwards, node y upwards.
        float bottom, top, vBottom, vTop;
        if (_flipY) {
            bottom = sy.local0, top = sy.local1, vBottom = sy.uv0, vTop = sy.uv1;
        } else {
            bottom = h - sy.local1, top = h - sy.local0, vBottom = sy.uv1, vTop = sy.uv0;
        }
        bottom += _offsetPosition.y;
        top += _offsetPosition.y;
        for (size_t i = 0; i < countX; ++i) {
            const Span& sx = xs[i];
            float left, right, uLeft, uRight;
            if (_flipX) {
                left = w - sx.local1, right = w - sx.local0, uLeft = sx.uv1, uRight = sx.uv0;
            } else {
                left = sx.local0, right = sx.local1, uLeft = sx.uv0, uRight = sx.uv1;
            }
            left += _offsetPosition.x;
            right += _offsetPosition.x;
            const Point corners[4] = {transform.apply({left, bottom}),
                                      transform.apply({right, bottom}),
                                      transform.apply({left, top}), transform.apply({right, top})};
            const float us[4] = {uLeft, uRight, uLeft, uRight};
            const float vs[4] = {vBottom, vBottom, vTop, vTop};
            for (int k = 0; k < 4; ++k)
                quad[k] = {corners[k].x, corners[k].y, color, us[k], vs[k]};
            renderer.drawQuad(id, quad, _blend, opaque);
        }
    }
}

}  // namespace engine
