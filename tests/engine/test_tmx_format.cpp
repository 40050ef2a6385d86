/*
 * Checks the TMX parser through its two entry points: parseTmxFile on fixture files, and
 * parseTmxString on map text with a base directory, a name for the log and an optional cell limit.
 * Good input must give a map whose layers, tilesets and object groups hold the expected values;
 * bad input must give null and log an error naming the input. The helpers build such text in
 * steps: gids become bytes, the bytes optionally go through zlib, the result becomes base64, and
 * mapWith wraps it in a 2 x 2 map. Tests share only constants and these helpers, so their order
 * does not matter.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "engine/io/Codec.h"
#include "engine/io/TmxFormat.h"
#include "test_io_support.h"

namespace {

using engine::LogLevel;
using engine::parseTmxFile;
using engine::parseTmxString;
using engine::TmxRect;

// The fixture maps: one design, one file per data encoding.
const char* const ENCODINGS[] = {"csv", "xml", "base64", "zlib", "gzip"};
// Cells run row by row from the top, four to a row, so column c of row r is at index r * 4 + c.
const std::vector<uint32_t> EXPECTED_GIDS = {1, 2, 3, 4, 5, 5, 7, 8, 1, 3, 0, 2};
// The top four bits of each raw cell, kept in place rather than shifted down. Index 5, for
// example, stands for a raw value of 0x80000005: gid 5 above, flag 0x80000000 here.
const std::vector<uint32_t> EXPECTED_FLAGS = {0, 0, 0, 0,           0, 0x80000000u,
                                              0, 0, 0, 0xF0000000u, 0, 0x60000000u};

TEST(TmxFormatTest, EveryEncodingGivesTheSameMap) {
    for (const char* encoding : ENCODINGS) {
        // Adds the encoding to each failure message below, which would otherwise not tell which
        // pass of the loop failed.
        SCOPED_TRACE(encoding);
        const std::string path = iotest::dataPath(std::string("map_") + encoding + ".tmx");
        const auto map = parseTmxFile(path);
        ASSERT_TRUE(map);
        EXPECT_EQ(map->orientation, "orthogonal");
        EXPECT_EQ(map->width, 4);
        EXPECT_EQ(map->height, 3);
        EXPECT_EQ(map->tileWidth, 16);
        EXPECT_EQ(map->tileHeight, 16);
        // at() throws on a missing key, so a lost property fails the test instead of comparing
        // against an empty value.
        EXPECT_EQ(map->properties.at("stage"), "space");

        ASSERT_EQ(map->layers.size(), 1u);
        const auto& layer = map->layers[0];
        EXPECT_EQ(layer.name, "coin");
        EXPECT_EQ(layer.gids, EXPECTED_GIDS);
        EXPECT_EQ(layer.flags, EXPECTED_FLAGS);
        // gidAt takes the column first: (1, 1) is index 5 and (3, 2) is index 11. Cells outside
        // the layer read as 0, the same as an empty cell.
        EXPECT_EQ(layer.gidAt(1, 1), 5u);
        EXPECT_EQ(layer.gidAt(3, 2), 2u);
        EXPECT_EQ(layer.gidAt(-1, 0), 0u);
        EXPECT_EQ(layer.gidAt(0, 3), 0u);
        EXPECT_FLOAT_EQ(layer.opacity, 0.5f);
        EXPECT_FLOAT_EQ(layer.offsetX, 2.0f);
        // The sign stays as in the file, with y pointing down; turning it into the engine's upward
        // y is left to the tile map node.
        EXPECT_FLOAT_EQ(layer.offsetY, -3.0f);
        EXPECT_TRUE(layer.visible);
        EXPECT_EQ(layer.properties.at("solid"), "false");
        // Compares addresses: findLayer points into map->layers and makes no copy, so its result
        // must not outlive the map.
        EXPECT_EQ(map->findLayer("coin"), &layer);
        EXPECT_EQ(map->findLayer("asteroid"), nullptr);

        ASSERT_EQ(map->tilesets.size(), 2u);
        const auto& terrain = map->tilesets[0];
        EXPECT_EQ(terrain.name, "terrain");
        // Image paths come back already joined to the map's directory, subdirectories included, so
        // callers can open them as they are.
        EXPECT_EQ(terrain.imageSource, iotest::dataPath("terrain.png"));
        EXPECT_EQ(terrain.imageWidth, 72);
        EXPECT_EQ(map->tilesets[1].imageSource, iotest::dataPath("images/extra.png"));

        ASSERT_EQ(map->objectGroups.size(), 1u);
        ASSERT_EQ(map->objectGroups[0].objects.size(), 1u);
        const auto& object = map->objectGroups[0].objects[0];
        EXPECT_EQ(map->objectGroups[0].name, "spawns");
        EXPECT_EQ(object.name, "start");
        EXPECT_EQ(object.type, "spawn");
        EXPECT_FLOAT_EQ(object.y, 24.5f);
        EXPECT_FLOAT_EQ(object.width, 16.0f);
        EXPECT_EQ(object.properties.at("kind"), "crow");
    }
}

TEST(TmxFormatTest, TilesetRectanglesAndLookup) {
    const auto map = parseTmxFile(iotest::dataPath("map_csv.tmx"));
    ASSERT_TRUE(map);
    const auto& terrain = map->tilesets[0];  // margin 1, spacing 2, 4 columns
    const auto& extra = map->tilesets[1];    // firstgid 9, no margin or spacing, 2 columns
    struct Case {
        uint32_t gid;
        const engine::TmxTilesetInfo* tileset;
        TmxRect rect;
    };
    // A rectangle follows from the local id, gid minus firstgid. Gid 8 in terrain is local 7:
    // column 7 % 4 = 3, row 7 / 4 = 1, so x = 1 + 3 * (16 + 2) = 55 and y = 1 + 18 = 19. Gid 13
    // shows that findTileset goes by firstgid alone: it still returns extra, and only the empty
    // rectangle tells that the tile does not exist.
    const Case cases[] = {
        {0, nullptr, {}},
        {1, &terrain, {1, 1, 16, 16}},
        {4, &terrain, {55, 1, 16, 16}},
        {5, &terrain, {1, 19, 16, 16}},
        {8, &terrain, {55, 19, 16, 16}},
        {0x80000005u, &terrain, {1, 19, 16, 16}},  // flag bits do not matter
        {9, &extra, {0, 0, 16, 16}},
        {12, &extra, {16, 16, 16, 16}},
        {13, &extra, {}},  // past the set's last tile
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map->findTileset(c.gid), c.tileset) << c.gid;
        if (c.tileset) {
            EXPECT_EQ(c.tileset->rectForGid(c.gid), c.rect) << c.gid;
        }
    }
    EXPECT_EQ(terrain.rectForGid(9), TmxRect{});
    // A gid below firstgid must be refused before any subtraction is relied on: unsigned 8 - 9
    // wraps to a huge number instead of going negative.
    EXPECT_FALSE(extra.containsGid(8));

    // Columns and tile count left out: the image size gives them.
    const auto derived = parseTmxString(
        R"(<map orientation="orthogonal" width="1" height="1" tilewidth="16" tileheight="16">
           <tileset firstgid="1" tilewidth="16" tileheight="16" margin="1" spacing="2">
             <image source="t.png" width="72" height="36"/></tileset>
           <layer width="1" height="1"><data encoding="csv">6</data></layer></map>)",
        "", "derived");
    ASSERT_TRUE(derived);
    // Two margins, four tiles and three gaps fill the width exactly: 2 * 1 + 4 * 16 + 3 * 2 = 72.
    // The height holds two rows the same way, 2 + 32 + 2 = 36, hence eight tiles.
    EXPECT_EQ(derived->tilesets[0].columns, 4);
    EXPECT_EQ(derived->tilesets[0].tileCount, 8);
    EXPECT_EQ(derived->tilesets[0].rectForGid(6), (TmxRect{19, 19, 16, 16}));

    // A tile whose far edge no int reaches lies in no image.
    engine::TmxTilesetInfo far = terrain;
    // The first tile starts at the margin, so its far edge would be INT32_MAX + 6. The next margin
    // puts that edge exactly on INT32_MAX, which is still allowed.
    far.margin = INT32_MAX - 10;
    EXPECT_EQ(far.rectForGid(1), TmxRect{});
    far.margin = INT32_MAX - 16;
    EXPECT_EQ(far.rectForGid(1), (TmxRect{INT32_MAX - 16, INT32_MAX - 16, 16, 16}));
}

TEST(TmxFormatTest, ExternalTilesetResolvesNextToItsOwnFile) {
    const auto map = parseTmxFile(iotest::dataPath("map_external.tmx"));
    ASSERT_TRUE(map);
    ASSERT_EQ(map->tilesets.size(), 1u);
    const auto& tileset = map->tilesets[0];
    // The set's firstgid belongs to the map that uses it, while name, columns and tile properties
    // come from the external file.
    EXPECT_EQ(tileset.firstGid, 1u);
    EXPECT_EQ(tileset.name, "terrain");
    EXPECT_EQ(tileset.columns, 4);
    EXPECT_EQ(tileset.imageSource, iotest::dataPath("images/terrain.png"));
    EXPECT_EQ(tileset.tileProperties.at(3).at("coin"), "true");
    EXPECT_EQ(tileset.rectForGid(8), (TmxRect{55, 19, 16, 16}));
    EXPECT_EQ(map->layers[0].gids, (std::vector<uint32_t>{1, 8, 5, 0}));
}

TEST(TmxFormatTest, GroupsPassTheirStateToTheirLayers) {
    const auto map = parseTmxString(
        R"(<map orientation="orthogonal" width="1" height="1" tilewidth="8" tileheight="8">
           <group name="g" opacity="0.5" offsetx="10" visible="0">
             <layer name="inner" opacity="0.5" offsetx="1" offsety="2">
               <data encoding="csv">4294967295</data></layer>
             <objectgroup name="objects"/>
           </group></map>)",
        "", "group");
    ASSERT_TRUE(map);
    ASSERT_EQ(map->layers.size(), 1u);
    const auto& layer = map->layers[0];
    // Opacities multiply (0.5 * 0.5) and offsets add (10 + 1, and 0 + 2 as the group gives no
    // offsety). The layer says nothing about visibility, so the hidden group hides it.
    EXPECT_FLOAT_EQ(layer.opacity, 0.25f);
    EXPECT_FLOAT_EQ(layer.offsetX, 11.0f);
    EXPECT_FLOAT_EQ(layer.offsetY, 2.0f);
    EXPECT_FALSE(layer.visible);
    // The cell is 0xFFFFFFFF, the largest value accepted: the low 28 bits are the gid and the top
    // four the flags. The map has no tileset at all, so the parser does not check gids against the
    // sets.
    EXPECT_EQ(layer.gids[0], 0x0FFFFFFFu);
    EXPECT_EQ(layer.flags[0], 0xF0000000u);
    // An object group nested in a group still lands in the map's own flat list.
    EXPECT_EQ(map->objectGroups.size(), 1u);
}

// The caller must pass the orientation in mapAttributes, and data goes in unchecked, so a case can
// leave it empty or malformed.
std::string mapWith(const std::string& mapAttributes, const std::string& data,
                    const std::string& tileset = "") {
    return R"(<map width="2" height="2" tilewidth="16" tileheight="16" )" + mapAttributes + ">" +
           tileset + R"(<layer name="ground" width="2" height="2">)" + data + "</layer></map>";
}

// Gids as a layer's data bytes (little-endian).
std::vector<uint8_t> bytesOf(const std::vector<uint32_t>& gids) {
    std::vector<uint8_t> bytes;
    for (uint32_t gid : gids) {
        // Shifting gives the same bytes on any host: 0x80000005 becomes 05 00 00 80.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(gid >> shift));
    }
    return bytes;
}

std::string base64Of(const std::vector<uint32_t>& gids) {
    const std::vector<uint8_t> bytes = bytesOf(gids);
    return engine::base64Encode(bytes.data(), bytes.size());
}

// The same, zlib-compressed.
std::string zlibBase64Of(const std::vector<uint32_t>& gids) {
    const std::vector<uint8_t> bytes = bytesOf(gids);
    // size goes in as the buffer's capacity and comes back as the length written. The encoding
    // below must use it, since packed.size() would add the unused tail.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> packed(size);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_EQ(compress2(packed.data(), &size, bytes.data(), bytes.size(), Z_BEST_COMPRESSION),
              Z_OK);
    return engine::base64Encode(packed.data(), size);
}

TEST(TmxFormatTest, BadMapsAreRejectedWithOneErrorLine) {
    const std::string ortho = R"(orientation="orthogonal")";
    const std::string goodCsv = R"(<data encoding="csv">1,2,3,4</data>)";
    // Each case aims at one fault in an otherwise valid 2 x 2 map, which needs four cells or 16
    // bytes. Some sit right at a limit: 4294967296 is one more than 32 bits hold, and eight
    // unpadded base64 characters give six bytes, not a whole number of gids. The huge map asks for
    // 10,000,000,000 cells, more than a 32-bit product can hold.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"csv too short", mapWith(ortho, R"(<data encoding="csv">1,2,3</data>)")},
        {"csv too long", mapWith(ortho, R"(<data encoding="csv">1,2,3,4,5</data>)")},
        {"csv empty cell", mapWith(ortho, R"(<data encoding="csv">1,,3,4</data>)")},
        {"csv negative", mapWith(ortho, R"(<data encoding="csv">1,-2,3,4</data>)")},
        {"csv beyond 32 bits", mapWith(ortho, R"(<data encoding="csv">1,4294967296,3,4</data>)")},
        {"csv not a number", mapWith(ortho, R"(<data encoding="csv">1,2,x,4</data>)")},
        {"xml too short", mapWith(ortho, R"(<data><tile gid="1"/></data>)")},
        {"base64 too short",
         mapWith(ortho, "<data encoding=\"base64\">" + base64Of({1, 2, 3}) + "</data>")},
        {"base64 too long",
         mapWith(ortho, "<data encoding=\"base64\">" + base64Of({1, 2, 3, 4, 5}) + "</data>")},
        {"base64 odd bytes", mapWith(ortho, R"(<data encoding="base64">AQAAAAIA</data>)")},
        {"base64 invalid", mapWith(ortho, R"(<data encoding="base64">@@@@</data>)")},
        {"zlib not zlib", mapWith(ortho, "<data encoding=\"base64\" compression=\"zlib\">" +
                                             base64Of({1, 2, 3, 4}) + "</data>")},
        {"zstd", mapWith(ortho, "<data encoding=\"base64\" compression=\"zstd\">" +
                                    base64Of({1, 2, 3, 4}) + "</data>")},
        {"unknown encoding", mapWith(ortho, R"(<data encoding="hex">01</data>)")},
        {"no data", mapWith(ortho, "")},
        {"isometric", mapWith(R"(orientation="isometric")", goodCsv)},
        {"infinite", mapWith(ortho + R"( infinite="1")", goodCsv)},
        {"chunks", mapWith(ortho, R"(<data encoding="csv"><chunk x="0" y="0"/></data>)")},
        {"bad size", R"(<map orientation="orthogonal" width="2" height="2" tilewidth="zero"
                       tileheight="16"/>)"},
        {"huge", R"(<map orientation="orthogonal" width="100000" height="100000" tilewidth="1"
                   tileheight="1"/>)"},
        {"missing tsx", mapWith(ortho, goodCsv, R"(<tileset firstgid="1" source="nope.tsx"/>)")},
        {"no firstgid", mapWith(ortho, goodCsv, R"(<tileset tilewidth="16" tileheight="16"/>)")},
        {"not a map", "<tileset/>"},
        {"not xml", "map"},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so that the count of one below covers this parse alone.
        iotest::LogCapture log;
        EXPECT_EQ(parseTmxString(c.text, iotest::dataPath(""), "bad.tmx"), nullptr) << c.what;
        const auto errors = log.lines(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_NE(errors[0].find("bad.tmx"), std::string::npos) << errors[0];
    }
    // The good data in the same frame parses, so the cases above fail for their own reason.
    EXPECT_TRUE(parseTmxString(mapWith(ortho, goodCsv), "", "good.tmx"));
    EXPECT_TRUE(parseTmxString(
        mapWith(ortho, "<data encoding=\"base64\">" + base64Of({1, 2, 3, 4}) + "</data>"), "",
        "good.tmx"));
}

// Many layers, each of a size a single layer may have, must not add up past the map's limit:
// the check comes before any layer is inflated.
TEST(TmxFormatTest, LayersTogetherStayWithinTheCellLimit) {
    // The layer text below spells out 64, and the checks expect "l3" as the last layer, so
    // changing either constant means changing those too.
    constexpr int SIDE = 64;
    constexpr int LAYERS = 4;
    // Equal cells compress to very little: four layers stand for 65536 bytes of gids, yet the
    // whole text stays below 2000 characters.
    const std::vector<uint32_t> zeros(SIDE * SIDE, 0);
    std::string layers;
    for (int i = 0; i < LAYERS; ++i) {
        layers += "<layer name=\"l" + std::to_string(i) + "\" width=\"64\" height=\"64\">" +
                  "<data encoding=\"base64\" compression=\"zlib\">" + zlibBase64Of(zeros) +
                  "</data></layer>";
    }
    const std::string text = R"(<map orientation="orthogonal" width="64" height="64" )"
                             R"(tilewidth="16" tileheight="16">)" +
                             layers + "</map>";
    EXPECT_LT(text.size(), 2000u);  // a small file asking for a lot
    iotest::LogCapture log;
    // Each layer has 4096 cells. The first three reach 12288 and the fourth would make 16384, one
    // over this limit of 16383, so the error names l3. The second parse allows exactly 16384 and
    // passes: the limit is inclusive.
    EXPECT_EQ(parseTmxString(text, "", "hostile.tmx", SIDE * SIDE * LAYERS - 1), nullptr);
    const auto errors = log.lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("hostile.tmx"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("layer \"l3\": too large"), std::string::npos) << errors[0];
    const auto map = parseTmxString(text, "", "fits.tmx", SIDE * SIDE * LAYERS);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->layers.size(), static_cast<size_t>(LAYERS));
}

TEST(TmxFormatTest, TruncatedFilesAreRejected) {
    iotest::LogCapture log;
    for (const char* encoding : {"csv", "zlib"}) {
        const std::string path = iotest::dataPath(std::string("map_") + encoding + ".tmx");
        const std::string text = iotest::readAll(path);
        const std::size_t end = text.rfind("</map>");
        ASSERT_NE(end, std::string::npos);
        // Stopping before the closing map tag leaves the root element open at every cut; cut 0 is
        // empty input. The view has no terminator at the cut, so the parser must go by its length.
        for (std::size_t cut = 0; cut < end; cut += 5) {
            EXPECT_EQ(parseTmxString(std::string_view(text).substr(0, cut), iotest::dataPath(""),
                                     "cut.tmx"),
                      nullptr)
                << encoding << " cut at " << cut;
        }
    }
    EXPECT_EQ(parseTmxFile(iotest::dataPath("missing.tmx")), nullptr);
    // The capture spans the whole test and already holds errors from the cuts, so only the newest
    // line is looked at.
    EXPECT_NE(log.lines(LogLevel::Error).back().find("missing.tmx"), std::string::npos);
}

}  // namespace
