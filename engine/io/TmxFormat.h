#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Custom properties of a map, layer, tileset, tile or object: name -> value as written.
using TmxProperties = std::map<std::string, std::string>;

// The flag bits Tiled keeps in the top of a gid.
constexpr uint32_t TMX_FLIPPED_HORIZONTALLY = 0x80000000u;
constexpr uint32_t TMX_FLIPPED_VERTICALLY = 0x40000000u;
constexpr uint32_t TMX_FLIPPED_DIAGONALLY = 0x20000000u;
constexpr uint32_t TMX_ROTATED_HEX_120 = 0x10000000u;  // hex maps only; cleared like the others
constexpr uint32_t TMX_FLAG_MASK = 0xF0000000u;
constexpr uint32_t TMX_GID_MASK = 0x0FFFFFFFu;

// A rectangle in image pixels, origin at the image's top-left, y down.
struct TmxRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TmxRect&) const = default;
};

// A tileset: one image cut into a grid of equal tiles.
struct TmxTilesetInfo {
    uint32_t firstGid = 1;  // gid of local tile 0
    std::string name;
    int tileWidth = 0;        // px
    int tileHeight = 0;       // px
    int spacing = 0;          // px between tiles
    int margin = 0;           // px around the grid
    int tileCount = 0;        // tiles in the set
    int columns = 0;          // tiles per image row
    std::string imageSource;  // resolved against the folder of the file that names it
    int imageWidth = 0;       // px (0 when the file does not say)
    int imageHeight = 0;      // px
    TmxProperties properties;
    std::map<uint32_t, TmxProperties> tileProperties;  // by local tile id

    // Whether gid (flag bits ignored) is one of this set's tiles.
    bool containsGid(uint32_t gid) const;
    // The source rectangle of gid's tile in the image; empty when gid is not in this set.
    TmxRect rectForGid(uint32_t gid) const;
};

// A tile layer: a grid of gids.
struct TmxLayerInfo {
    std::string name;
    int width = 0;         // tiles
    int height = 0;        // tiles
    float opacity = 1.0f;  // 0..1
    bool visible = true;
    float offsetX = 0.0f;  // px, right
    float offsetY = 0.0f;  // px, down (as in the editor)
    TmxProperties properties;
    // Row-major, top row first, flag bits cleared; 0 is an empty cell.
    std::vector<uint32_t> gids;
    // The flag bits of each cell (gid & TMX_FLAG_MASK), parallel to gids.
    std::vector<uint32_t> flags;

    // The gid at (column, row), row 0 at the top; 0 outside the layer.
    uint32_t gidAt(int column, int row) const;
};

// One object of an object group (px, y down from the map's top).
struct TmxObjectInfo {
    int id = 0;
    std::string name;
    std::string type;  // "type", or "class" in newer files
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    uint32_t gid = 0;  // a tile object's gid, flag bits cleared (0: none)
    TmxProperties properties;
};

// An object layer.
struct TmxObjectGroupInfo {
    std::string name;
    TmxProperties properties;
    std::vector<TmxObjectInfo> objects;
};

// A whole orthogonal map.
struct TmxMapInfo {
    std::string orientation;  // always "orthogonal" once parsed
    std::string renderOrder;  // drawing order only; data is always top row first
    int width = 0;            // tiles
    int height = 0;           // tiles
    int tileWidth = 0;        // px
    int tileHeight = 0;       // px
    TmxProperties properties;
    std::vector<TmxTilesetInfo> tilesets;  // in file order (ascending firstGid)
    std::vector<TmxLayerInfo> layers;      // in drawing order; groups are flattened
    std::vector<TmxObjectGroupInfo> objectGroups;

    // The tileset with the largest firstGid <= gid (flag bits ignored), or null (also for 0).
    const TmxTilesetInfo* findTileset(uint32_t gid) const;
    // The first layer named name, or null.
    const TmxLayerInfo* findLayer(std::string_view name) const;
};

// Cells a map may hold in all its layers together unless the caller allows fewer (64 MiB of
// gids), so a small crafted file cannot ask for gigabytes.
inline constexpr int64_t TMX_MAX_CELLS = int64_t(1) << 24;

// Parses the TMX file at path (external tilesets and images resolved next to it). Null, with
// one error log line naming the file and the problem, when it is unreadable, malformed, not
// orthogonal, infinite, its layers hold more than maxCells cells together (checked before
// decoding), or a layer's data does not fill the layer exactly.
std::unique_ptr<TmxMapInfo> parseTmxFile(const std::string& path, int64_t maxCells = TMX_MAX_CELLS);

// Parses TMX text; baseDir is the folder relative names are resolved from; nameForLog names
// it in the error line.
std::unique_ptr<TmxMapInfo> parseTmxString(std::string_view text, const std::string& baseDir,
                                           const std::string& nameForLog,
                                           int64_t maxCells = TMX_MAX_CELLS);

}  // namespace engine
