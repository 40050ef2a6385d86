/*
 * Turns the XML text of a TMX tile map into a TmxMapInfo, and answers gid and layer lookups on the
 * result. parseTmxFile reads the file and hands its text to parseTmxString, which runs one
 * TmxParser per map and logs the single error the parser kept. The parser goes top down: map
 * header, then tilesets (inline or from external files), then layers, object groups and nested
 * groups in file order. The header has to come first because layers default to the map's size. A
 * running cell count, shared by the layers of a map, limits memory before any tile data is
 * decoded. Failure at any depth drops the whole map, so callers get a complete map or null.
 */
#include "engine/io/TmxFormat.h"
#include "engine/io/Text.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>
#include <type_traits>

#include "engine/base/Log.h"
#include "engine/io/Codec.h"
#include "engine/io/FileUtils.h"

namespace engine {
namespace {

// Groups nest at most this deep.
constexpr int MAX_GROUP_DEPTH = 64;
// External tileset files larger than this are refused (bytes).
constexpr std::size_t MAX_TSX_BYTES = 16u * 1024u * 1024u;

// Reads the trimmed text as one T, and fails if anything is left over: "12" passes, while "12px",
// "1.5" for an integer and "" do not. from_chars reports values outside T's range and takes no '-'
// for unsigned types. For integers, out may already hold the leading number when this returns
// false ("12px" leaves 12), so use it only on true.
template <typename T>
bool parseWhole(std::string_view text, T& out) {
    text = trim(text);
    if (text.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        double value = 0;
        if (!parseDecimal(text, value)) return false;
        out = static_cast<T>(value);
        return true;
    } else {
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && end == text.data() + text.size();
    }
}

// Joins the node's own text and CDATA pieces, since a comment or CDATA section in the middle
// splits the text into several children. Text inside child elements is not included.
std::string textOf(pugi::xml_node node) {
    std::string text;
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += child.value();
        }
    }
    return text;
}

// Holds state for one map: the first error and the cells used so far. Use a new parser for each
// map, or the cell budget and error of the last one carry over.
class TmxParser {
  public:
    explicit TmxParser(int64_t maxCells) : _maxCells(maxCells) {}
    // Empty until a step fails; parseTmxString logs it when parseMap returns false.
    std::string error;

    bool parseMap(pugi::xml_node root, const std::string& baseDir, TmxMapInfo& map) {
        if (std::strcmp(root.name(), "map") != 0) {
            return fail("root element is <" + std::string(root.name()) + ">, not <map>");
        }
        map.orientation = root.attribute("orientation").as_string("orthogonal");
        if (map.orientation != "orthogonal") {
            return fail("orientation \"" + map.orientation + "\" is not supported");
        }
        map.renderOrder = root.attribute("renderorder").as_string("right-down");
        int infinite = 0;
        if (!readInt(root, "infinite", 0, infinite)) return false;
        if (infinite != 0) return fail("infinite maps are not supported");
        // A missing size reads as 0 and is then refused by the positive checks below, so these
        // attributes are in effect required.
        if (!readInt(root, "width", 0, map.width) || !readInt(root, "height", 0, map.height) ||
            !readInt(root, "tilewidth", 0, map.tileWidth) ||
            !readInt(root, "tileheight", 0, map.tileHeight)) {
            return false;
        }
        if (map.width <= 0 || map.height <= 0) return fail("map size must be positive");
        if (map.tileWidth <= 0 || map.tileHeight <= 0) return fail("tile size must be positive");
        // Multiplied as 64 bits: 100000 x 100000 is 10^10, which would overflow int.
        if (int64_t(map.width) * map.height > _maxCells) return fail("map is too large");
        if (!readProperties(root, map.properties)) return false;
        for (pugi::xml_node node : root.children("tileset")) {
            // The entry is added first and filled in place. A failure leaves it half filled, which
            // does no harm because parseTmxString discards the map.
            map.tilesets.emplace_back();
            if (!parseTileset(node, baseDir, map.tilesets.back())) return false;
        }
        return parseLayers(root, map, LayerState{}, 0);
    }

  private:
    // What enclosing groups pass down to their layers.
    struct LayerState {
        // The defaults are neutral (times 1, and true, plus 0), so layers outside any group keep
        // exactly their own values.
        float opacity = 1.0f;
        bool visible = true;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
    };

    // Keeps only the first message, which comes from the step that found the problem. Returning
    // false lets callers write "return fail(...)", and outer steps just pass the false on.
    bool fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }

    // A missing attribute gives def, but one that is present must be a whole integer: width="" is
    // an error, not the default.
    bool readInt(pugi::xml_node node, const char* name, int def, int& out) {
        const pugi::xml_attribute attr = node.attribute(name);
        if (!attr) {
            out = def;
            return true;
        }
        if (parseWhole(attr.value(), out)) return true;
        return fail("<" + std::string(node.name()) + "> " + name + "=\"" + attr.value() +
                    "\" is not an integer");
    }

    // Same rule as readInt for a missing attribute.
    bool readFloat(pugi::xml_node node, const char* name, float def, float& out) {
        const pugi::xml_attribute attr = node.attribute(name);
        if (!attr) {
            out = def;
            return true;
        }
        double value = 0.0;
        std::string_view text = trim(attr.value());
        // parseDecimal refuses a leading '+', so it is dropped here.
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        // Read as double and bounded before the cast, since a value beyond the float range must
        // not be cast. The bound also leaves room for adding up offsets: 64 nested groups and a
        // layer at 1e30 each give about 6.5e31, far below the float maximum of about 3.4e38.
        if (parseWhole(text, value) && std::abs(value) < 1e30) {
            out = static_cast<float>(value);
            return true;
        }
        return fail("<" + std::string(node.name()) + "> " + name + "=\"" + attr.value() +
                    "\" is not a number");
    }

    // Raw gids need all 32 bits because flags sit above the tile number: 2147483649 (0x80000001)
    // is valid here but would not fit an int. The message quotes at most 32 characters, as csv
    // data without commas arrives as one huge token.
    bool readGid(std::string_view text, uint32_t& out) {
        if (parseWhole(text, out)) return true;
        return fail("gid \"" + std::string(trim(text).substr(0, 32)) +
                    "\" is not an unsigned 32-bit number");
    }

    // Without a <properties> child the loop runs over nothing and out is left as it was. An
    // attribute value="" counts as present, so element text is used only when the attribute is
    // missing altogether.
    bool readProperties(pugi::xml_node node, TmxProperties& out) {
        for (pugi::xml_node property : node.child("properties").children("property")) {
            const pugi::xml_attribute value = property.attribute("value");
            // Multi-line strings keep their value as element text.
            out[property.attribute("name").value()] = value ? value.value() : textOf(property);
        }
        return true;
    }

    // firstgid is taken from the map's own element even when the rest of the tileset lives in
    // another file, since only the map knows which gid range it gave the tileset.
    bool parseTileset(pugi::xml_node node, const std::string& baseDir, TmxTilesetInfo& info) {
        // Read as 64 bits so that negative or too large numbers reach the range check instead of
        // failing to fit or wrapping.
        int64_t firstGid = 0;
        if (!node.attribute("firstgid") ||
            !parseWhole(node.attribute("firstgid").value(), firstGid) || firstGid < 1 ||
            firstGid > TMX_GID_MASK) {
            return fail("tileset without a valid firstgid");
        }
        info.firstGid = static_cast<uint32_t>(firstGid);
        const pugi::xml_attribute source = node.attribute("source");
        if (!source) return parseTilesetBody(node, baseDir, info);

        const std::string path = FileUtils::joinPath(baseDir, source.value());
        const std::optional<std::string> text = FileUtils::readFile(path, MAX_TSX_BYTES);
        if (!text) return fail("cannot read tileset " + path);
        pugi::xml_document doc;
        const pugi::xml_parse_result result = doc.load_buffer(text->data(), text->size());
        if (!result) {
            return fail("tileset " + path + ": XML error at byte " + std::to_string(result.offset) +
                        ": " + result.description());
        }
        pugi::xml_node root = doc.document_element();
        if (std::strcmp(root.name(), "tileset") != 0) {
            return fail("tileset " + path + ": root element is not <tileset>");
        }
        // Image paths in an external tileset are relative to that tileset's file, not to the map,
        // hence the new directory.
        if (!parseTilesetBody(root, FileUtils::directoryOf(path), info)) {
            // Every failing path in parseTilesetBody has gone through fail(), so error is set and
            // only needs the file's path in front.
            error = "tileset " + path + ": " + error;
            return false;
        }
        return true;
    }

    // Fills everything but firstGid from a <tileset> element, inline or the root of an external
    // file. dir is the folder that image paths start from.
    bool parseTilesetBody(pugi::xml_node node, const std::string& dir, TmxTilesetInfo& info) {
        info.name = node.attribute("name").value();
        if (!readInt(node, "tilewidth", 0, info.tileWidth) ||
            !readInt(node, "tileheight", 0, info.tileHeight) ||
            !readInt(node, "spacing", 0, info.spacing) ||
            !readInt(node, "margin", 0, info.margin) ||
            !readInt(node, "tilecount", 0, info.tileCount) ||
            !readInt(node, "columns", 0, info.columns)) {
            return false;
        }
        const std::string label = "tileset \"" + info.name + "\"";
        // Also keeps stepX and stepY below at least 1, as they are used as divisors.
        if (info.tileWidth <= 0 || info.tileHeight <= 0) {
            return fail(label + ": tile size must be positive");
        }
        if (info.spacing < 0 || info.margin < 0 || info.tileCount < 0 || info.columns < 0) {
            return fail(label + ": negative spacing, margin, tile count or columns");
        }
        const pugi::xml_node image = node.child("image");
        if (image) {
            const std::string source = image.attribute("source").value();
            if (!source.empty()) info.imageSource = FileUtils::joinPath(dir, source);
            if (!readInt(image, "width", 0, info.imageWidth) ||
                !readInt(image, "height", 0, info.imageHeight)) {
                return false;
            }
            if (info.imageWidth < 0 || info.imageHeight < 0) {
                return fail(label + ": negative image size");
            }
        }
        // Older files leave out columns and tile count; the image size gives them.
        const int64_t stepX = int64_t(info.tileWidth) + info.spacing;
        // 64-bit sums, as tile size plus spacing can pass the int range.
        const int64_t stepY = int64_t(info.tileHeight) + info.spacing;
        // The last tile has no gap after it, so one spacing is added back before dividing. With
        // 32-pixel tiles, spacing 2, margin 1 and an image 136 wide: (136 - 2 + 2) / 34 = 4
        // columns. A margin wider than the image would go negative, hence the floor at 0.
        if (info.columns == 0 && info.imageWidth > 0) {
            info.columns = static_cast<int>(std::max<int64_t>(
                0, (int64_t(info.imageWidth) - 2 * int64_t(info.margin) + info.spacing) / stepX));
        }
        // Needs the columns worked out above, so this must stay after them. If there is no image
        // size either, the count stays 0, which containsGid takes as no upper limit.
        if (info.tileCount == 0 && info.columns > 0 && info.imageHeight > 0) {
            const int64_t rows = std::max<int64_t>(
                0, (int64_t(info.imageHeight) - 2 * int64_t(info.margin) + info.spacing) / stepY);
            info.tileCount = static_cast<int>(std::min<int64_t>(rows * info.columns, INT32_MAX));
        }
        if (!readProperties(node, info.properties)) return false;
        for (pugi::xml_node tile : node.children("tile")) {
            uint32_t id = 0;
            if (!parseWhole(tile.attribute("id").value(), id)) {
                return fail(label + ": <tile> without a valid id");
            }
            // The check avoids creating empty entries in tileProperties for tiles that carry other
            // data only.
            if (tile.child("properties")) readProperties(tile, info.tileProperties[id]);
        }
        return true;
    }

    // Walks the children in file order and recurses into groups, so nested layers end up in one
    // flat list with the groups' state already applied. The map itself is depth 0: 64 nested
    // groups pass and the 65th fails, which bounds the recursion on the stack.
    bool parseLayers(pugi::xml_node parent, TmxMapInfo& map, const LayerState& state, int depth) {
        if (depth > MAX_GROUP_DEPTH) return fail("groups nest too deeply");
        for (pugi::xml_node node : parent.children()) {
            const std::string_view name = node.name();
            if (name == "layer") {
                map.layers.emplace_back();
                if (!parseLayer(node, map, state, map.layers.back())) return false;
            } else if (name == "objectgroup") {
                map.objectGroups.emplace_back();
                if (!parseObjectGroup(node, map.objectGroups.back())) return false;
            } else if (name == "group") {
                LayerState inner;
                if (!readLayerState(node, state, inner)) return false;
                if (!parseLayers(node, map, inner, depth + 1)) return false;
            }
            // Image layers and editor settings draw nothing the game uses.
        }
        return true;
    }

    // Combines a node's own attributes with what encloses it: opacities multiply (0.5 in a group
    // of 0.5 gives 0.25), offsets add, and a hidden group hides everything in it. Only the node's
    // own opacity is clamped; a product of values in 0..1 stays there.
    bool readLayerState(pugi::xml_node node, const LayerState& outer, LayerState& out) {
        float opacity = 1.0f;
        int visible = 1;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
        if (!readFloat(node, "opacity", 1.0f, opacity) || !readInt(node, "visible", 1, visible) ||
            !readFloat(node, "offsetx", 0.0f, offsetX) ||
            !readFloat(node, "offsety", 0.0f, offsetY)) {
            return false;
        }
        out.opacity = outer.opacity * std::clamp(opacity, 0.0f, 1.0f);
        out.visible = outer.visible && visible != 0;
        out.offsetX = outer.offsetX + offsetX;
        out.offsetY = outer.offsetY + offsetY;
        return true;
    }

    // Fills layer from node. The map's width and height must already be read, as they are the
    // defaults for the layer's size.
    bool parseLayer(pugi::xml_node node, const TmxMapInfo& map, const LayerState& outer,
                    TmxLayerInfo& layer) {
        layer.name = node.attribute("name").value();
        const std::string label = "layer \"" + layer.name + "\"";
        if (!readInt(node, "width", map.width, layer.width) ||
            !readInt(node, "height", map.height, layer.height)) {
            return false;
        }
        if (layer.width <= 0 || layer.height <= 0) return fail(label + ": size must be positive");
        const int64_t cells = int64_t(layer.width) * layer.height;
        // Checked before decoding: many layers of a size each allowed must not add up to
        // gigabytes either.
        if (cells > _maxCells - _cells) {
            return fail(label + ": too large (the layers hold more than " +
                        std::to_string(_maxCells) + " cells together)");
        }
        // Never passes _maxCells, so the subtraction in the check above cannot go negative. With a
        // limit of 1000 and 600 cells used, a 30x20 layer (600) is refused because only 400 are
        // left.
        _cells += cells;
        LayerState state;
        if (!readLayerState(node, outer, state)) return false;
        layer.opacity = state.opacity;
        layer.visible = state.visible;
        layer.offsetX = state.offsetX;
        layer.offsetY = state.offsetY;
        if (!readProperties(node, layer.properties)) return false;

        const pugi::xml_node data = node.child("data");
        if (!data) return fail(label + ": no <data>");
        if (data.child("chunk")) return fail(label + ": chunked (infinite) data is not supported");
        std::vector<uint32_t> raw;
        if (!decodeData(data, static_cast<std::size_t>(cells), label, raw)) return false;
        // decodeData may return fewer tiles than the layer needs, or one too many; this is where
        // both become errors. With too many, the reported number is where decoding stopped, not
        // the full count in the file.
        if (raw.size() != static_cast<std::size_t>(cells)) {
            return fail(label + ": data holds " + std::to_string(raw.size()) + " tiles, " +
                        std::to_string(layer.width) + "x" + std::to_string(layer.height) +
                        " expected");
        }
        // gids and flags are parallel, one entry per cell, row by row from the first row; gidAt
        // relies on that order.
        layer.gids.resize(raw.size());
        layer.flags.resize(raw.size());
        for (std::size_t i = 0; i < raw.size(); ++i) {
            layer.gids[i] = raw[i] & TMX_GID_MASK;
            layer.flags[i] = raw[i] & TMX_FLAG_MASK;
        }
        return true;
    }

    // Fills out with the raw gids (flags still set). Stops as soon as there are more than
    // cells of them: the caller reports the mismatch.
    bool decodeData(pugi::xml_node data, std::size_t cells, const std::string& label,
                    std::vector<uint32_t>& out) {
        const std::string encoding = data.attribute("encoding").value();
        const std::string compression = data.attribute("compression").value();
        if (encoding.empty()) {
            if (!compression.empty()) return fail(label + ": compression without an encoding");
            // The oldest form, one <tile> element per cell. A tile without a gid attribute is an
            // empty cell, 0.
            for (pugi::xml_node tile : data.children("tile")) {
                uint32_t gid = 0;
                const pugi::xml_attribute attr = tile.attribute("gid");
                if (attr && !readGid(attr.value(), gid)) return false;
                out.push_back(gid);
                if (out.size() > cells) return true;
            }
            return true;
        }
        if (encoding == "csv") {
            if (!compression.empty()) return fail(label + ": csv data cannot be compressed");
            const std::string text = textOf(data);
            std::string_view rest(text);
            // Each gid takes at least a digit and a comma, so size / 2 + 1 is the most there can
            // be: "1,2,3" is 5 characters and gives 3. Capping at cells keeps oversized text from
            // reserving more than the layer needs.
            out.reserve(std::min(cells, text.size() / 2 + 1));
            while (true) {
                const std::size_t comma = rest.find(',');
                const std::string_view token = rest.substr(0, comma);
                const bool last = comma == std::string_view::npos;
                // A trailing comma after the last gid is harmless.
                if (!(last && trim(token).empty() && !out.empty())) {
                    uint32_t gid = 0;
                    if (!readGid(token, gid)) return false;
                    out.push_back(gid);
                    if (out.size() > cells) return true;
                }
                if (last) break;
                rest.remove_prefix(comma + 1);
            }
            return true;
        }
        if (encoding != "base64") return fail(label + ": unknown encoding \"" + encoding + "\"");
        std::optional<std::vector<uint8_t>> decoded = base64Decode(textOf(data));
        if (!decoded) return fail(label + ": invalid base64 data");
        std::vector<uint8_t> bytes;
        // Each gid is stored as 4 bytes. This is also the output limit given to inflateData, so a
        // small compressed block cannot expand past the layer's size.
        const std::size_t expectedBytes = cells * 4;
        if (compression.empty()) {
            bytes = std::move(*decoded);
        } else if (compression == "zlib" || compression == "gzip") {
            const InflateStatus status =
                inflateData(decoded->data(), decoded->size(), expectedBytes, bytes);
            if (status == InflateStatus::INFLATE_TOO_LARGE) {
                return fail(label + ": " + compression + " data is larger than " +
                            std::to_string(cells) + " tiles");
            }
            if (status != InflateStatus::INFLATE_OK) {
                return fail(label + ": damaged " + compression + " data");
            }
        } else {
            return fail(label + ": unsupported compression \"" + compression + "\"");
        }
        // A length that is not a multiple of 4 means a cut-off gid; dividing would silently drop
        // the extra bytes.
        if (bytes.size() % 4 != 0) {
            return fail(label + ": data is " + std::to_string(bytes.size()) +
                        " bytes, not whole gids");
        }
        if (bytes.size() > expectedBytes) {
            out.resize(cells + 1);  // just enough for the caller's mismatch report
            return true;
        }
        out.resize(bytes.size() / 4);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const uint8_t* p = bytes.data() + i * 4;
            // The bytes are little-endian and are put together by shifting, so the result does not
            // depend on the machine's byte order: 01 02 00 00 gives 1 + 2 * 256 = 513.
            out[i] = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                     (uint32_t(p[3]) << 24);
        }
        return true;
    }

    // Objects are kept in file order, and one bad number in any of them fails the whole map.
    bool parseObjectGroup(pugi::xml_node node, TmxObjectGroupInfo& group) {
        group.name = node.attribute("name").value();
        if (!readProperties(node, group.properties)) return false;
        for (pugi::xml_node objectNode : node.children("object")) {
            TmxObjectInfo object;
            object.name = objectNode.attribute("name").value();
            object.type = objectNode.attribute("type").value();
            // The kind of an object may be written under either attribute name; "type" wins when
            // both are filled.
            if (object.type.empty()) object.type = objectNode.attribute("class").value();
            if (!readInt(objectNode, "id", 0, object.id) ||
                !readFloat(objectNode, "x", 0.0f, object.x) ||
                !readFloat(objectNode, "y", 0.0f, object.y) ||
                !readFloat(objectNode, "width", 0.0f, object.width) ||
                !readFloat(objectNode, "height", 0.0f, object.height)) {
                return false;
            }
            const pugi::xml_attribute gid = objectNode.attribute("gid");
            if (gid) {
                if (!readGid(gid.value(), object.gid)) return false;
                // Removes the flag bits, leaving the plain tile number.
                object.gid &= TMX_GID_MASK;
            }
            if (!readProperties(objectNode, object.properties)) return false;
            group.objects.push_back(std::move(object));
        }
        return true;
    }

    // Limits the map's own area and, separately, the sum of all its layers' cells.
    int64_t _maxCells;
    int64_t _cells = 0;  // in the layers so far
};

}  // namespace

// Accepts gids with flags still set. The test against firstGid comes before the subtraction, which
// is unsigned and would wrap. With firstGid 1 and 16 tiles, gids 1 to 16 are inside; an unknown
// tile count (0) accepts everything from firstGid up.
bool TmxTilesetInfo::containsGid(uint32_t gid) const {
    const uint32_t g = gid & TMX_GID_MASK;
    if (g == 0 || g < firstGid) return false;
    return tileCount <= 0 || g - firstGid < static_cast<uint32_t>(tileCount);
}

// The tile's pixel rectangle in the tileset image, or an empty one when the gid is outside the
// tileset or the columns are unknown. With firstGid 1, 4 columns, 32-pixel tiles, spacing 2 and
// margin 1, gid 6 is local tile 5: column 1, row 1, so x = y = 1 + 34 = 35.
TmxRect TmxTilesetInfo::rectForGid(uint32_t gid) const {
    if (!containsGid(gid) || columns <= 0) return {};
    const int64_t local = (gid & TMX_GID_MASK) - firstGid;
    const int64_t column = local % columns;
    const int64_t row = local / columns;
    const int64_t x = margin + column * (int64_t(tileWidth) + spacing);
    const int64_t y = margin + row * (int64_t(tileHeight) + spacing);
    // Images are int-sized: a tile whose far edge passes that is in none.
    if (x + tileWidth > INT32_MAX || y + tileHeight > INT32_MAX) return {};
    return {static_cast<int>(x), static_cast<int>(y), tileWidth, tileHeight};
}

// Gives 0, the same as an empty cell, outside the layer. The column is checked on its own because
// column == width would otherwise read the first cell of the next row. In a layer 10 wide, column
// 3 of row 2 is index 23.
uint32_t TmxLayerInfo::gidAt(int column, int row) const {
    if (column < 0 || row < 0 || column >= width || row >= height) return 0;
    const std::size_t index = std::size_t(row) * std::size_t(width) + std::size_t(column);
    // width, height and gids are separate fields, so the index is checked against the actual data
    // as well.
    return index < gids.size() ? gids[index] : 0;
}

// Picks the tileset with the highest firstGid not above the gid, whatever order they are stored
// in: with tilesets starting at 1 and 17, gid 20 belongs to the second. On equal firstGid the
// later one wins. The tile count is not looked at, so a gid past the tileset's last tile still
// finds it; containsGid tells the difference. The pointer goes into tilesets and is valid only
// while that vector is unchanged.
const TmxTilesetInfo* TmxMapInfo::findTileset(uint32_t gid) const {
    const uint32_t g = gid & TMX_GID_MASK;
    if (g == 0) return nullptr;
    const TmxTilesetInfo* best = nullptr;
    for (const TmxTilesetInfo& tileset : tilesets) {
        if (tileset.firstGid <= g && (!best || tileset.firstGid >= best->firstGid)) {
            best = &tileset;
        }
    }
    return best;
}

// The first layer in file order with exactly this name, or null. The pointer is into layers, so
// changing that vector can invalidate it.
const TmxLayerInfo* TmxMapInfo::findLayer(std::string_view name) const {
    for (const TmxLayerInfo& layer : layers) {
        if (layer.name == name) return &layer;
    }
    return nullptr;
}

// baseDir is where relative tileset and image paths start; nameForLog only labels the error line.
// The map copies its strings out of the XML document, so it outlives doc.
std::unique_ptr<TmxMapInfo> parseTmxString(std::string_view text, const std::string& baseDir,
                                           const std::string& nameForLog, int64_t maxCells) {
    // Allocation failures and other standard exceptions end as a log line and null too, so callers
    // have one kind of failure to handle.
    try {
        pugi::xml_document doc;
        const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
        if (!result) {
            ENGINE_LOG_ERROR("TMX %s: XML error at byte %lld: %s", nameForLog.c_str(),
                             static_cast<long long>(result.offset), result.description());
            return nullptr;
        }
        auto map = std::make_unique<TmxMapInfo>();
        TmxParser parser(maxCells);
        if (!parser.parseMap(doc.document_element(), baseDir, *map)) {
            ENGINE_LOG_ERROR("TMX %s: %s", nameForLog.c_str(), parser.error.c_str());
            return nullptr;
        }
        return map;
    } catch (const std::exception& e) {
        ENGINE_LOG_ERROR("TMX %s: %s", nameForLog.c_str(), e.what());
        return nullptr;
    }
}

// Paths inside the map are resolved from the folder the map file is in.
std::unique_ptr<TmxMapInfo> parseTmxFile(const std::string& path, int64_t maxCells) {
    const std::optional<std::string> text = FileUtils::readFile(path);
    if (!text) {
        ENGINE_LOG_ERROR("TMX %s: cannot read the file", path.c_str());
        return nullptr;
    }
    return parseTmxString(*text, FileUtils::directoryOf(path), path, maxCells);
}

}  // namespace engine
