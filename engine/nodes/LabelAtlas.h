#pragma once

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/nodes/Texture2D.h"

namespace engine {

// A line of text drawn from a character-map image: a grid of equal glyph cells read left to
// right, top to bottom, starting at one character. All glyphs go out as quads of one texture,
// so the label costs one draw call. Characters outside the map leave a blank cell.
class LabelAtlas : public Node {
  public:
    // text drawn from the image charMapFile (through the texture cache), glyph cells of
    // itemWidth x itemHeight pixels, the first cell showing startChar. Null on bad sizes.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile,
                              int itemWidth, int itemHeight, char startChar);
    // The same on a texture; null when texture is null.
    static LabelAtlas* createWithTexture(const std::string& text, Texture2D* texture, int itemWidth,
                                         int itemHeight, char startChar);

    // For subclasses' own init().
    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                        int itemHeight, char startChar);
    bool initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                        char startChar);

    // Shows text; the content size becomes its length x itemWidth by itemHeight (points).
    virtual void setString(const std::string& text);
    const std::string& getString() const { return _text; }

    Texture2D* getTexture() const { return _texture; }
    // Glyph cell size (pixels = points).
    int getItemWidth() const { return _itemWidth; }
    int getItemHeight() const { return _itemHeight; }
    // The image rectangle (pixels, top-left origin) of character c; false when c has no cell.
    bool glyphRect(char c, Rect& out) const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

    LabelAtlas() = default;

  private:
    RefPtr<Texture2D> _texture;
    std::string _text;
    int _itemWidth = 0, _itemHeight = 0;
    int _columns = 0, _rows = 0;
    char _startChar = 0;
};

}  // namespace engine
