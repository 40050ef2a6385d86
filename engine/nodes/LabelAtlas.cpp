/*
 * Draws a string as a row of textured quads, each cut from an image divided into equal cells. Both
 * create functions end in the texture overload of initWithString(), which checks the cell size and
 * works out the columns and rows. After that setString() only stores the text and resizes the
 * node, while draw() asks glyphRect() for each character's cell on every call, so new text needs
 * no rebuilt geometry.
 */
#include "engine/nodes/LabelAtlas.h"

#include "engine/base/Log.h"
#include "engine/nodes/TextureCache.h"
#include "engine/render/Renderer.h"

namespace engine {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile,
                               int itemWidth, int itemHeight, char startChar) {
    return createVia<LabelAtlas>([&](LabelAtlas* l) {
        return l->initWithString(text, charMapFile, itemWidth, itemHeight, startChar);
    });
}

LabelAtlas* LabelAtlas::createWithTexture(const std::string& text, Texture2D* texture,
                                          int itemWidth, int itemHeight, char startChar) {
    return createVia<LabelAtlas>([&](LabelAtlas* l) {
        return l->initWithString(text, texture, itemWidth, itemHeight, startChar);
    });
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile,
                                int itemWidth, int itemHeight, char startChar) {
    // A null texture from the cache makes the other overload return false, so a failed load fails
    // the label too.
    return initWithString(text, TextureCache::shared().addImage(charMapFile), itemWidth, itemHeight,
                          startChar);
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* texture, int itemWidth,
                                int itemHeight, char startChar) {
    if (!texture || !Node::init()) return false;
    if (itemWidth <= 0 || itemHeight <= 0 || itemWidth > texture->getPixelsWide() ||
        itemHeight > texture->getPixelsHigh()) {
        ENGINE_LOG_ERROR("LabelAtlas: glyph cell %dx%d does not fit %s (%dx%d)", itemWidth,
                         itemHeight, texture->getPath().c_str(), texture->getPixelsWide(),
                         texture->getPixelsHigh());
        return false;
    }
    _texture = texture;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    // Whole division drops partial cells at the right and bottom edges: an image 100 pixels wide
    // with 16 pixel cells has 6 columns and 4 unused pixels. The check above makes both counts at
    // least 1.
    _columns = texture->getPixelsWide() / itemWidth;
    _rows = texture->getPixelsHigh() / itemHeight;
    _startChar = startChar;
    // Comes after the cell size is stored, because the content size is computed from it. The call
    // is virtual, so a subclass's override runs during init as well.
    setString(text);
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    _text = text;
    // Counts bytes, not characters: a two-byte UTF-8 character takes up two cells. Bytes without a
    // glyph count too, matching the gaps draw() leaves.
    setContentSize(Size(static_cast<float>(_text.size()) * static_cast<float>(_itemWidth),
                        static_cast<float>(_itemHeight)));
}

bool LabelAtlas::glyphRect(char c, Rect& out) const {
    // Compared as unsigned bytes so characters above 127 index past the map, not before it.
    const int index = static_cast<int>(static_cast<unsigned char>(c)) -
                      static_cast<int>(static_cast<unsigned char>(_startChar));
    // With startChar '0', 4 columns and 16 x 24 cells, '6' has index 6, so column 2, row 1 and a
    // rectangle at (32, 24). On false, out is left untouched.
    if (index < 0 || _columns <= 0 || index >= _columns * _rows) return false;
    out = Rect(static_cast<float>(index % _columns * _itemWidth),
               static_cast<float>(index / _columns * _itemHeight), static_cast<float>(_itemWidth),
               static_cast<float>(_itemHeight));
    return true;
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!_texture || _text.empty()) return;
    const float texW = static_cast<float>(_texture->getPixelsWide());
    const float texH = static_cast<float>(_texture->getPixelsHigh());
    const float w = static_cast<float>(_itemWidth), h = static_cast<float>(_itemHeight);
    const Color4B color{_color.r, _color.g, _color.b, _opacity};
    const TextureId id = _texture->getName();
    Vertex quad[4];
    for (size_t i = 0; i < _text.size(); ++i) {
        Rect r;
        // Skipping the quad still leaves a gap, since the position comes from i and not from the
        // number of quads drawn.
        if (!glyphRect(_text[i], r)) continue;
        const float left = static_cast<float>(i) * w, right = left + w;
        const float u0 = r.getMinX() / texW, u1 = r.getMaxX() / texW;
        const float vTop = r.getMinY() / texH, vBottom = r.getMaxY() / texH;
        const Point corners[4] = {transform.apply({left, 0}), transform.apply({right, 0}),
                                  transform.apply({left, h}), transform.apply({right, h})};
        const float us[4] = {u0, u1, u0, u1};
        // The corners run bottom-left, bottom-right, top-left, top-right. Image rows count
        // downwards while the node's y goes up, so the two lower corners take vBottom.
        const float vs[4] = {vBottom, vBottom, vTop, vTop};
        for (int k = 0; k < 4; ++k)
            quad[k] = {corners[k].x, corners[k].y, color, us[k], vs[k]};
        renderer.drawQuad(id, quad, BlendMode::Alpha);
    }
}

}  // namespace engine
