#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/io/TmxFormat.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/Texture2D.h"

namespace engine {

// One tile layer of a tiled map. Cells are (column, row) with row 0 at the top, as in the
// file; the layer draws row 0 at the top of its content. Tiles are drawn straight from the gid
// grid as quads of the tileset's texture (one draw call for the layer). A cell's tile sprite
// is made on first access and from then on stands in for the cell's quad, so hiding, moving or
// tinting it shows. Removing a tile sprite from the layer empties its cell.
class TMXLayer : public Node {
  public:
    // The layer at layerIndex of map, drawn with textures (one per tileset, null where a
    // tileset has no image). Null when the index is out of range.
    static TMXLayer* create(std::shared_ptr<const TmxMapInfo> map, size_t layerIndex,
                            std::vector<RefPtr<Texture2D>> textures);
    bool init(std::shared_ptr<const TmxMapInfo> map, size_t layerIndex,
              std::vector<RefPtr<Texture2D>> textures);

    // The gid at cell (flag bits cleared); 0 for an empty cell or one outside the layer.
    uint32_t tileGIDAt(const Point& cell) const;
    // The flip flags of cell (TMX_FLIPPED_*), 0 outside the layer.
    uint32_t tileFlagsAt(const Point& cell) const;
    // The cell's tile sprite (a child, anchored at its bottom-left on the cell), made on first
    // access; null for an empty cell or one outside the layer.
    Sprite* tileAt(const Point& cell);
    // Puts gid (flag bits allowed) in cell: an existing tile sprite shows the new tile, an
    // empty cell gets a new tile sprite, gid 0 removes the tile. Outside the layer: ignored.
    void setTileGID(uint32_t gid, const Point& cell);
    // Empties cell (its tile sprite leaves the layer).
    void removeTileAt(const Point& cell);
    // Puts every cell back as the file has it, so a loaded map can be used again: tile sprites
    // show their file tile again (visible, untinted, unscaled, at the layer's opacity, no user
    // object, no actions); sprites of cells the file leaves empty are kept for later tiles.
    void resetTiles();
    // The cell's bottom-left corner in the layer's node space (points).
    Point positionAt(const Point& cell) const;

    // Size in cells.
    const Size& getLayerSize() const { return _layerSize; }
    // The map's cell size (points).
    const Size& getMapTileSize() const { return _mapTileSize; }
    const std::string& getLayerName() const { return _name; }
    // The layer's custom properties from the file.
    const TmxProperties& getProperties() const { return _info->properties; }
    // The texture of the layer's first tileset in use (null when it has none).
    Texture2D* getTexture() const;
    // The tileset of gid in this map, or null.
    const TmxTilesetInfo* tilesetForGid(uint32_t gid) const;
    // Number of tile sprites made so far.
    size_t tileSpriteCount() const;
    // Cells with a tile that shows: a gid, and no hidden tile sprite over it.
    int countVisibleTiles() const;
    // Whether the cell has a tile that shows, without making its sprite.
    bool isTileShown(const Point& cell) const;

    // The opacity also goes to every tile sprite.
    void setOpacity(uint8_t opacity) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;

    TMXLayer() = default;

    // Makes n spare tile sprites now (at most one per cell in all), for cells that play may
    // fill later (setTileGID on an empty cell).
    void prepareSpares(size_t n);

  private:
    // Index of cell in the grid, or -1 outside.
    int indexOf(const Point& cell) const;
    // Index of the tileset of gid, or -1.
    int tilesetIndex(uint32_t gid) const;
    // Makes the sprite of the tile in grid index i (its gid must be non-zero).
    Sprite* makeTile(int index);
    // The rows [first, last) (row 0 at the top) that can show under transform; all of them
    // when the renderer does not cull.
    void visibleRows(const Renderer& renderer, const AffineTransform& transform, int& first,
                     int& last) const;
    // Points sprite at grid index i's tile, flips and place.
    void setupTile(Sprite* sprite, int index) const;
    // A removed tile sprite is kept for a later makeTile(), which takes it once nobody else
    // holds it.
    void keepSpare(RefPtr<Sprite> sprite);

    std::shared_ptr<const TmxMapInfo> _map;
    const TmxLayerInfo* _info = nullptr;
    std::vector<RefPtr<Texture2D>> _textures;  // by tileset index
    std::string _name;
    Size _layerSize;
    Size _mapTileSize;
    int _columns = 0, _rows = 0;
    float _maxTileHeight = 0;     // points: the tallest tile of the map's tilesets, at least a cell
    std::vector<uint32_t> _gids;  // row-major, top row first
    std::vector<uint32_t> _flags;
    std::vector<RefPtr<Sprite>> _tiles;       // by grid index; empty until the first access
    std::vector<RefPtr<Sprite>> _spareTiles;  // removed tile sprites kept for reuse
};

}  // namespace engine
