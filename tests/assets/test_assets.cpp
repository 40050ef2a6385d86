// Every asset the game names, read through the engine's own loaders: pictures and their atlas
// rectangles, digit strips, repeating backdrops, map chunks, particle files and sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/MixerAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/TmxFormat.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/TMXLayer.h"
#include "engine/nodes/TMXTiledMap.h"
#include "engine/nodes/Texture2D.h"
#include "engine/render/RecordingDevice.h"
#include "tests/assets/MiniJson.h"

namespace {

// The strip test takes the width modulo this count: 240 px passes as twelve cells of 20 px, while
// 250 px leaves a remainder of 10 and fails.
constexpr int DIGIT_GLYPHS = 12;
constexpr int MIN_MAP_HEIGHT = 1024;  // px: a chunk covers at least one screen
// Columns required of a map whose file name lacks "_ipad"; a name that contains it must have
// WIDE_MAP_COLUMNS instead.
constexpr int NARROW_MAP_COLUMNS = 10;
constexpr int WIDE_MAP_COLUMNS = 16;

// A parse failure is recorded with EXPECT because gtest's ASSERT macros need a function that
// returns void. The caller therefore goes on with whatever the parser left in the value.
minijson::Value readJson(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    minijson::Value v;
    std::string s = text.str();
    EXPECT_TRUE(minijson::Parser(s).parse(v)) << path;
    return v;
}

// The engine objects used here are process-wide singletons, so the fixture configures them before
// each test and undoes that afterwards. The tests then take file names from the manifest and pass
// them to the engine, which finds them through the search path.
class AssetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FileUtils::shared().setResourceRoot(SAUCER_ASSETS);
        engine::FileUtils::shared().setSearchPaths({"images/hd"});
        engine::Director::getInstance()->setRenderDevice(&device);
        // The manifest is opened by its full path under SAUCER_ART with a plain stream, so it
        // depends on neither the resource root nor the search paths set above.
        manifest = readJson(std::string(SAUCER_ART) + "/manifest.json");
    }
    // gtest runs this before it destroys the fixture, so the recording device still exists while
    // pooled objects are drained and the director is purged. Resetting the search paths keeps
    // "images/hd" from leaking into later tests in the same process.
    void TearDown() override {
        engine::AutoreleasePool::shared().drain();
        engine::Director::purge();
        engine::FileUtils::shared().setSearchPaths({});
    }
    // A missing key gives an empty list and no failure, and a loop over an empty list would pass
    // without checking anything. That is why the tests compare the counts of images, maps, sounds
    // and music.
    std::vector<std::string> list(const char* key) const {
        std::vector<std::string> names;
        if (const minijson::Value* v = manifest.find(key)) {
            for (const minijson::Value& item : v->array)
                names.push_back(item.string);
        }
        return names;
    }
    // Loads a picture through the engine; its pixels stay on the recording device.
    const engine::RecordingDevice::TextureInfo* load(const std::string& name) {
        std::string path = engine::FileUtils::shared().fullPathForFilename(name);
        if (path.empty()) return nullptr;
        engine::Texture2D* t = engine::Texture2D::createWithImageFile(path);
        // A placeholder counts as a failure here; a plain null check would let a picture that did
        // not load pass as present.
        if (!t || t->isPlaceholder()) return nullptr;
        return device.texture(t->getName());
    }
    engine::RecordingDevice device;
    minijson::Value manifest;
};

// Mean absolute difference of two pixel rows (or columns) of an RGBA image.
double lineDifference(const engine::RecordingDevice::TextureInfo& t, bool rows, int a, int b) {
    // Number of pixels along the compared line: a row is as long as the picture is wide, a column
    // as long as it is high.
    int n = rows ? t.width : t.height;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        // Pixels are stored row by row. In a picture 4 px wide, column 3 at i = 2 is pixel 2 * 4 +
        // 3 = 11, whose four channels start at byte 44.
        int ia = rows ? (a * t.width + i) : (i * t.width + a);
        int ib = rows ? (b * t.width + i) : (i * t.width + b);
        for (int c = 0; c < 4; ++c)
            sum += std::abs(t.rgba[ia * 4 + c] - t.rgba[ib * 4 + c]);
    }
    // The mean is per channel, hence the factor of four: two 2 px rows that differ by 16 in a
    // single channel give 16 / 8 = 2.
    return sum / (n * 4.0);
}

}  // namespace

TEST_F(AssetTest, EveryPictureLoadsAndAtlasRectanglesFitWithoutOverlap) {
    std::vector<std::string> images = list("images");
    ASSERT_GE(images.size(), 78u);
    for (const std::string& name : images)
        EXPECT_NE(load(name), nullptr) << name;

    // Each atlas file maps a picture name to its named rectangles. The picture is loaded again
    // because the rectangles are checked against its real size in pixels.
    for (const char* atlasFile : {"/images/sprites/atlas.json", "/images/screens/atlas.json"}) {
        minijson::Value atlases = readJson(std::string(SAUCER_ART) + atlasFile);
        for (const auto& [image, rects] : atlases.object) {
            const auto* t = load(image);
            ASSERT_NE(t, nullptr) << image;
            struct Box {
                std::string name;
                double x, y, w, h;
            };
            std::vector<Box> boxes;
            for (const auto& [name, r] : rects.object) {
                // A rectangle is either a bare array of x, y, width and height, or an object that
                // holds this array under "rect". The pointer ends up on the array in both forms.
                const minijson::Value* rect = &r;
                bool alias = false;
                if (r.type == minijson::Value::Type::Object) {
                    alias = r.find("alias_of") != nullptr;
                    rect = r.find("rect");
                    if (!rect) continue;
                }
                // Entries without a four-element array are passed over, not reported, so other
                // data may stand beside the rectangles.
                if (rect->type != minijson::Value::Type::Array || rect->array.size() != 4) continue;
                Box b{name, rect->array[0].number, rect->array[1].number, rect->array[2].number,
                      rect->array[3].number};
                EXPECT_GE(b.x, 0) << image << " " << name;
                EXPECT_GE(b.y, 0) << image << " " << name;
                // The far edge may equal the picture's size: x = 90 with w = 10 just fits a width
                // of 100.
                EXPECT_LE(b.x + b.w, t->width) << image << " " << name;
                EXPECT_LE(b.y + b.h, t->height) << image << " " << name;
                // An alias shares its area with another name on purpose, so it is checked against
                // the picture's bounds but kept out of the overlap test.
                if (!alias) boxes.push_back(b);
            }
            for (size_t i = 0; i < boxes.size(); ++i) {
                for (size_t j = i + 1; j < boxes.size(); ++j) {
                    const Box& a = boxes[i];
                    const Box& b = boxes[j];
                    // The strict comparisons let neighbours touch. Boxes covering x 0 to 10 and 10
                    // to 20 do not overlap, because 10 < 10 is false.
                    bool overlap =
                        a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
                    EXPECT_FALSE(overlap) << image << ": " << a.name << " overlaps " << b.name;
                }
            }
        }
    }
}

TEST_F(AssetTest, DigitStripsHoldTwelveEqualGlyphs) {
    for (const char* name : {"number.png", "up_txt_number.png"}) {
        const auto* t = load(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->width % DIGIT_GLYPHS, 0) << name;
    }
}

TEST_F(AssetTest, RepeatingPicturesTileWithoutASeam) {
    const minijson::Value* repeating = manifest.find("repeating");
    ASSERT_NE(repeating, nullptr);
    for (const auto& [name, axes] : repeating->object) {
        const auto* t = load(name);
        ASSERT_NE(t, nullptr) << name;
        // Each letter names one direction, so "xy" has both its rows and its columns checked.
        for (char axis : axes.string) {
            bool rows = axis == 'y';  // repeating vertically: the last row meets the first
            int last = (rows ? t->height : t->width) - 1;
            double seam = lineDifference(*t, rows, last, 0);
            // The step between the first two lines shows how much neighbouring lines of this
            // picture differ anyway, and serves as the yardstick for the seam.
            double inside = lineDifference(*t, rows, 0, 1);
            // With an inside difference of 2, the seam may reach 2 * 3 + 8 = 14. The constant
            // leaves some room for flat pictures, where the inside difference is 0.
            EXPECT_LE(seam, inside * 3 + 8) << name << " along " << axis;
        }
        // Only pictures that repeat solely along y must be 640 px wide; one marked "xy" can be
        // narrower because it also repeats sideways.
        if (axes.string == "y") {
            EXPECT_EQ(t->width, 640) << name << " spans the screen";
        }
    }
}

TEST_F(AssetTest, MapChunksHaveBothLayersTheCoinTileAndOneHeight) {
    std::vector<std::string> maps = list("maps");
    ASSERT_EQ(maps.size(), 20u);
    // Zero means that no map has been measured yet. The first map sets the height and the later
    // ones must match it.
    int height = 0;
    for (const std::string& name : maps) {
        std::string path = engine::FileUtils::shared().fullPathForFilename(name);
        ASSERT_FALSE(path.empty()) << name;
        auto info = engine::parseTmxFile(path);
        ASSERT_NE(info, nullptr) << name;
        bool wide = name.find("_ipad") != std::string::npos;
        EXPECT_EQ(info->width, wide ? WIDE_MAP_COLUMNS : NARROW_MAP_COLUMNS) << name;
        int pixelHeight = info->height * info->tileHeight;
        if (height == 0) height = pixelHeight;
        EXPECT_EQ(pixelHeight, height) << name;
        EXPECT_GE(pixelHeight, MIN_MAP_HEIGHT) << name;
        // This has to stop the test, since the next lines index the first tileset.
        ASSERT_FALSE(info->tilesets.empty());
        // Tile numbers in a TMX map are global and 0 means an empty cell. With a first number of
        // 1, the value 1 in the coin layer is the first tile of this tileset.
        EXPECT_EQ(info->tilesets[0].firstGid, 1u);
        EXPECT_NE(info->tilesets[0].imageSource.find("tiles_coin.png"), std::string::npos);

        engine::TMXTiledMap* map = engine::TMXTiledMap::create(name);
        ASSERT_NE(map, nullptr) << name;
        engine::TMXLayer* coin = map->layerNamed("coin");
        engine::TMXLayer* asteroid = map->layerNamed("asteroid");
        ASSERT_NE(coin, nullptr) << name;
        ASSERT_NE(asteroid, nullptr) << name;
        int coins = 0;
        // The loop bounds come from the file parsed above, while the tiles are read from the map
        // node, so both loaders have to agree on the size.
        for (int y = 0; y < info->height; ++y) {
            for (int x = 0; x < info->width; ++x) {
                uint32_t c = coin->tileGIDAt({static_cast<float>(x), static_cast<float>(y)});
                uint32_t a = asteroid->tileGIDAt({static_cast<float>(x), static_cast<float>(y)});
                EXPECT_TRUE(c == 0 || c == 1) << name << " coin layer holds only coins";
                EXPECT_FALSE(c != 0 && a != 0) << name << " a block covers a coin";
                // The comparison adds 1 for a coin and 0 for an empty cell, and a map without
                // coins fails below.
                coins += c == 1;
            }
        }
        EXPECT_GT(coins, 0) << name;
    }
}

TEST_F(AssetTest, ParticleFilesParseAndSoundsDecode) {
    for (const std::string& name : list("particles")) {
        EXPECT_NE(engine::ParticleSystem::create(name), nullptr) << name;
    }
    // The test environment selects SDL's dummy audio driver, so the mixer opens.
    engine::AudioEngine::setShared(engine::MixerAudioEngine::create());
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    std::vector<std::string> sounds = list("sounds");
    EXPECT_EQ(sounds.size(), 13u);
    for (const std::string& name : sounds)
        EXPECT_TRUE(audio.preloadEffect(name)) << name;
    std::vector<std::string> music = list("music");
    EXPECT_EQ(music.size(), 2u);
    for (const std::string& name : music)
        EXPECT_TRUE(audio.preloadBackgroundMusic(name)) << name;
    // Takes the mixer out of the shared slot so that later tests do not find it there. Do not use
    // the `audio` reference after this line.
    engine::AudioEngine::setShared(nullptr);
}
