#include <gtest/gtest.h>

#include "tests/engine/RecordingSupport.h"

#include <string>
#include <vector>

#include "engine/base/AllocationCounter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/TMXLayer.h"
#include "engine/nodes/TMXTiledMap.h"
#include "engine/nodes/TextureCache.h"
#include "engine/render/RecordingDevice.h"
#include "engine/render/Renderer.h"
#include "test_io_support.h"

using namespace engine;

namespace {

// The fixture maps are 4 x 3 cells of 16 px with one layer "coin" over "terrain.png" (72 x 36,
// margin 1, spacing 2); that image is supplied here as a texture under the name the map uses.
class TileMapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Texture2D::setDevice(&device);
        const std::string path = iotest::dataPath("map_csv.tmx");
        std::vector<uint8_t> rgba(72 * 36 * 4, 255);
        TextureCache::shared().addTexture(
            Texture2D::createWithPixels(72, 36, rgba.data()),
            FileUtils::joinPath(FileUtils::directoryOf(path), "terrain.png"));
    }
    void TearDown() override {
        TextureCache::shared().removeAll();
        AutoreleasePool::shared().drain();
        Texture2D::setDevice(nullptr);
    }
    TMXTiledMap* load(const std::string& name) {
        return TMXTiledMap::create(iotest::dataPath(name));
    }
    const std::vector<RecordingDevice::DrawCommand>& render(Node* node) {
        return test_support::renderOnto(device, node);
    }

    RecordingDevice device;
};

// The fixtures' cells, top row first, flag bits cleared.
const uint32_t EXPECTED_GIDS[3][4] = {{1, 2, 3, 4}, {5, 5, 7, 8}, {1, 3, 0, 2}};

}  // namespace

TEST_F(TileMapTest, EveryEncodingGivesTheSameCellsThroughTheNode) {
    for (const char* file : {"map_csv.tmx", "map_base64.tmx", "map_zlib.tmx", "map_gzip.tmx"}) {
        TMXTiledMap* map = load(file);
        ASSERT_NE(map, nullptr) << file;
        EXPECT_EQ(map->getMapSize(), Size(4, 3)) << file;
        EXPECT_EQ(map->getTileSize(), Size(16, 16)) << file;
        EXPECT_EQ(map->getContentSize(), Size(64, 48)) << file;
        TMXLayer* coin = map->layerNamed("coin");
        ASSERT_NE(coin, nullptr) << file;
        EXPECT_EQ(map->layerNamed("asteroid"), nullptr);
        EXPECT_EQ(coin->getLayerSize(), Size(4, 3));
        EXPECT_EQ(coin->getMapTileSize(), Size(16, 16));
        EXPECT_EQ(coin->getContentSize(), Size(64, 48));
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column) {
                Point cell(static_cast<float>(column), static_cast<float>(row));
                EXPECT_EQ(coin->tileGIDAt(cell), EXPECTED_GIDS[row][column])
                    << file << " " << column << "," << row;
            }
        }
        EXPECT_EQ(coin->tileFlagsAt({1, 1}), TMX_FLIPPED_HORIZONTALLY) << file;
        EXPECT_EQ(coin->tileGIDAt({-1, 0}), 0u);
        EXPECT_EQ(coin->tileGIDAt({0, 3}), 0u);
    }
}

TEST_F(TileMapTest, LayerTakesOpacityVisibilityAndOffsetFromTheFile) {
    TMXTiledMap* map = load("map_csv.tmx");
    ASSERT_NE(map, nullptr);
    TMXLayer* coin = map->layerNamed("coin");
    EXPECT_EQ(coin->getOpacity(), 128);  // opacity 0.5
    EXPECT_TRUE(coin->isVisible());
    EXPECT_EQ(coin->getPosition(), Point(2, 3));  // offset (2, -3), y down in the editor
    EXPECT_EQ(coin->getProperties().at("solid"), "false");
    EXPECT_EQ(map->getProperties().at("stage"), "space");
    EXPECT_EQ(coin->tileAt({0, 0})->getOpacity(), 128);
}

TEST_F(TileMapTest, TileSpritesAreMadeOnFirstAccessAndKept) {
    TMXTiledMap* map = load("map_csv.tmx");
    ASSERT_NE(map, nullptr);
    TMXLayer* coin = map->layerNamed("coin");
    EXPECT_EQ(coin->tileSpriteCount(), 0u);

    Sprite* tile = coin->tileAt({3, 0});  // gid 4: local 3, the top row's last tile
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(coin->tileAt({3, 0}), tile);
    EXPECT_EQ(coin->tileSpriteCount(), 1u);
    EXPECT_EQ(tile->getParent(), coin);
    EXPECT_EQ(coin->getParent(), map);
    EXPECT_EQ(tile->getTextureRect(), Rect(1 + 3 * 18, 1, 16, 16));
    EXPECT_EQ(tile->getPosition(), coin->positionAt({3, 0}));
    EXPECT_EQ(tile->getAnchorPoint(), Point(0, 0));
    EXPECT_TRUE(coin->tileAt({1, 1})->isFlipX());

    EXPECT_EQ(coin->tileAt({2, 2}), nullptr);  // empty
    EXPECT_EQ(coin->tileAt({-1, 0}), nullptr);
    EXPECT_EQ(coin->tileAt({0, 3}), nullptr);  // row == row count

    struct Case {
        Point cell, position;
    };
    for (const Case& c : std::vector<Case>{
             {{0, 0}, {0, 32}}, {{3, 2}, {48, 0}}, {{1, 1}, {16, 16}}, {{2, 0}, {32, 32}}}) {
        EXPECT_EQ(coin->positionAt(c.cell), c.position) << c.cell.x << "," << c.cell.y;
    }
}

TEST_F(TileMapTest, SettingAndRemovingGidsChangesTheTileSprites) {
    TMXTiledMap* map = load("map_csv.tmx");
    TMXLayer* coin = map->layerNamed("coin");
    const size_t children = coin->getChildrenCount();

    coin->setTileGID(1, {2, 2});  // an empty cell gets a sprite at once
    EXPECT_EQ(coin->tileGIDAt({2, 2}), 1u);
    EXPECT_EQ(coin->getChildrenCount(), children + 1);
    Sprite* tile = coin->tileAt({2, 2});
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getTextureRect(), Rect(1, 1, 16, 16));

    coin->setTileGID(6, {2, 2});  // the same sprite shows the new tile
    EXPECT_EQ(coin->tileAt({2, 2}), tile);
    EXPECT_EQ(tile->getTextureRect(), Rect(1 + 18, 1 + 18, 16, 16));

    coin->setTileGID(0, {2, 2});
    EXPECT_EQ(coin->tileGIDAt({2, 2}), 0u);
    EXPECT_EQ(coin->tileAt({2, 2}), nullptr);
    EXPECT_EQ(coin->getChildrenCount(), children);

    Sprite* other = coin->tileAt({0, 0});
    other->removeFromParent();  // taking a tile sprite away empties its cell
    EXPECT_EQ(coin->tileGIDAt({0, 0}), 0u);
    coin->removeTileAt({1, 0});  // never accessed: just emptied
    EXPECT_EQ(coin->tileGIDAt({1, 0}), 0u);

    coin->setTileGID(1, {9, 9});  // outside: ignored
    EXPECT_EQ(coin->tileGIDAt({9, 9}), 0u);
}

TEST_F(TileMapTest, LayerDrawsInOneCallAndTileSpritesReplaceTheirCells) {
    TMXTiledMap* map = load("map_csv.tmx");
    TMXLayer* coin = map->layerNamed("coin");
    const size_t nonEmpty = 11;
    auto& first = render(map);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].vertices.size(), nonEmpty * 4);

    // The flipped cell (1, 1) shows gid 5 (local 4: image (1, 19)) mirrored left-right.
    // Cells are drawn row by row from the top; it is the 6th quad.
    const auto& v = first[0].vertices;
    const size_t q = 5 * 4;
    const Point layer = coin->getPosition();
    EXPECT_FLOAT_EQ(v[q].x, layer.x + 16);
    EXPECT_FLOAT_EQ(v[q].y, layer.y + 16);
    EXPECT_FLOAT_EQ(v[q].u, 17.0f / 72);  // bottom-left shows the tile's right edge
    EXPECT_FLOAT_EQ(v[q + 1].u, 1.0f / 72);
    EXPECT_FLOAT_EQ(v[q].v, 35.0f / 36);
    EXPECT_FLOAT_EQ(v[q + 2].v, 19.0f / 36);
    EXPECT_EQ(v[q].color.a, 128);

    coin->tileAt({0, 0})->setVisible(false);
    coin->tileAt({3, 0})->setColor({255, 0, 0});
    coin->tileAt({1, 0});  // accessed, untouched
    const auto& second = render(map);
    ASSERT_EQ(second.size(), 1u);  // sprites share the layer's texture: still one call
    EXPECT_EQ(second[0].vertices.size(), (nonEmpty - 1) * 4);
    int red = 0;
    for (const Vertex& vertex : second[0].vertices)
        red += vertex.color.g == 0 ? 1 : 0;
    EXPECT_EQ(red, 4);

    coin->setVisible(false);
    EXPECT_TRUE(render(map).empty());
}

TEST_F(TileMapTest, BadMapsGiveNullWithALogLineNamingTheFile) {
    iotest::TempDir dir;
    iotest::LogCapture logs;
    const std::string shortData = dir.file("short.tmx");
    iotest::writeAll(shortData,
                     "<?xml version=\"1.0\"?>\n<map orientation=\"orthogonal\" width=\"2\" "
                     "height=\"2\" tilewidth=\"8\" tileheight=\"8\">\n<layer name=\"coin\" "
                     "width=\"2\" height=\"2\"><data encoding=\"csv\">1,1,1</data></layer>\n"
                     "</map>\n");
    const std::string broken = dir.file("broken.tmx");
    iotest::writeAll(broken, "<map orientation=\"orthogonal\" width=\"2\"");
    for (const std::string& path : {shortData, broken, dir.file("missing.tmx")}) {
        logs.reset();
        EXPECT_EQ(TMXTiledMap::create(path), nullptr) << path;
        const auto errors = logs.lines(LogLevel::Error);
        ASSERT_FALSE(errors.empty()) << path;
        const std::string name = path.substr(path.rfind('/') + 1);
        EXPECT_NE(errors[0].find(name), std::string::npos) << errors[0];
    }
}

// A tile that becomes a spare, taken off or emptied when its map is reset, lets go of what its
// last use hung on it (a super coin's sparkle) at once, not only when it is reused.
TEST_F(TileMapTest, SpareTilesLetGoOfTheirUserObjects) {
    RefPtr<TMXTiledMap> map(load("map_csv.tmx"));
    TMXLayer* coin = map->layerNamed("coin");
    RefPtr<Node> removedMark(Node::create());
    RefPtr<Node> resetMark(Node::create());
    coin->setTileGID(1, {2, 2});  // a cell the file leaves empty: emptied again by the reset
    coin->tileAt({2, 2})->setUserObject(resetMark.get());
    coin->tileAt({0, 0})->setUserObject(removedMark.get());
    AutoreleasePool::shared().drain();
    coin->removeTileAt({0, 0});
    EXPECT_EQ(removedMark->referenceCount(), 1u);
    map->resetTiles();
    EXPECT_EQ(resetMark->referenceCount(), 1u);
}

// A tile taken off while something else still holds it (a coin the beam pulls) is reused only
// once that lets go; spares made ahead serve new cells without making sprites.
TEST_F(TileMapTest, RemovedTilesAreReusedOnceNothingElseHoldsThem) {
    RefPtr<TMXTiledMap> map(load("map_csv.tmx"));  // the pool is drained below
    TMXLayer* coin = map->layerNamed("coin");
    RefPtr<Sprite> held(coin->tileAt({0, 0}));
    held->setScale(3);
    coin->removeTileAt({0, 0});
    AutoreleasePool::shared().drain();

    coin->setTileGID(1, {2, 2});
    Sprite* fresh = coin->tileAt({2, 2});
    EXPECT_NE(fresh, held.get());    // still held: not handed out
    EXPECT_EQ(held->getScale(), 3);  // nor reset under its holder

    Sprite* raw = held.get();
    held = nullptr;  // the holder lets go; the layer's spare list still keeps it
    coin->setTileGID(2, {1, 0});
    Sprite* again = coin->tileAt({1, 0});
    EXPECT_EQ(again, raw);
    EXPECT_EQ(again->getScale(), 1);  // a fresh look
    EXPECT_EQ(again->getTextureRect(), Rect(1 + 18, 1, 16, 16));

    RefPtr<TMXTiledMap> other(load("map_csv.tmx"));
    TMXLayer* layer = other->layerNamed("coin");
    layer->prepareSpares(1);
    layer->reserveChildren(1);
    AutoreleasePool::shared().drain();
    allocation_counter::reset();
    allocation_counter::start();
    layer->setTileGID(1, {2, 2});
    allocation_counter::stop();
    EXPECT_EQ(allocation_counter::count(), 0);
    EXPECT_NE(layer->tileAt({2, 2}), nullptr);
}

// A damaged file may give a layer an absurd offset, or a tileset absurdly tall tiles: working
// out which rows can show must neither overflow nor lose the rows that do show.
TEST_F(TileMapTest, ExtremeOffsetsAndTileHeightsCullOnlyWhatCannotShow) {
    iotest::TempDir dir;
    TextureCache::shared().addTexture(test_support::whiteTexture(16, 16), dir.file("t.png"));
    struct Case {
        const char* name;
        const char* layerAttributes;
        const char* tilesetAttributes;
        const char* secondTileset;
        size_t quads;
    };
    const Case cases[] = {
        {"far above", "offsety=\"-1e29\"", "", "", 0},
        {"far below", "offsety=\"1e29\"", "", "", 0},
        {"tall tiles in an unused set", "", "",
         "<tileset firstgid=\"9\" name=\"tall\" tilewidth=\"16\" tileheight=\"2147483647\" "
         "tilecount=\"1\" columns=\"1\"/>",
         6},
        // No image is that wide: the tile is not in it.
        {"tiles past the end of the int range", "", "margin=\"2147483640\"", "", 0},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("map.tmx");
        iotest::writeAll(path,
                         std::string("<map orientation=\"orthogonal\" width=\"2\" height=\"3\" "
                                     "tilewidth=\"16\" tileheight=\"1\">"
                                     "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" "
                                     "tileheight=\"16\" tilecount=\"1\" columns=\"1\" ") +
                             c.tilesetAttributes +
                             "><image source=\"t.png\" width=\"16\" height=\"16\"/></tileset>" +
                             c.secondTileset + "<layer name=\"l\" " + c.layerAttributes +
                             "><data encoding=\"csv\">1,1,1,1,1,1</data></layer></map>");
        TMXTiledMap::purgeDecodedFiles();
        TMXTiledMap* map = TMXTiledMap::create(path);
        ASSERT_NE(map, nullptr) << c.name;
        device.beginFrame();
        Renderer renderer(&device);
        renderer.setScreenSize({320, 240});
        map->visit(renderer, AffineTransform::identity());
        renderer.flush();
        size_t quads = 0;
        for (const auto& command : device.commands())
            quads += command.vertices.size() / 4;
        EXPECT_EQ(quads, c.quads) << c.name;
    }
}
