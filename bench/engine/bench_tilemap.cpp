// Loading one map chunk of the game's size (10 x 20 cells of 64 px, two CSV layers) and
// touching every cell's tile sprite, as the map layer does when a chunk arrives.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/TMXTiledMap.h"
#include "engine/nodes/TextureCache.h"
#include "engine/render/RecordingDevice.h"

using namespace engine;

namespace {

constexpr int COLUMNS = 10;
constexpr int ROWS = 20;
constexpr int TILE = 64;            // px
constexpr int TILESET_COLUMNS = 4;  // a 256 x 128 image of eight tiles

// Writes the chunk once per process into the temp folder and returns its path.
const std::string& chunkPath() {
    static const std::string path = [] {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "saucer-bench";
        std::filesystem::create_directories(dir);
        const std::string file = (dir / "chunk.tmx").string();
        std::ofstream out(file, std::ios::trunc);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" "
               "orientation=\"orthogonal\" renderorder=\"right-down\" width=\""
            << COLUMNS << "\" height=\"" << ROWS << "\" tilewidth=\"" << TILE << "\" tileheight=\""
            << TILE << "\" infinite=\"0\">\n"
            << " <tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"" << TILE << "\" tileheight=\""
            << TILE << "\" tilecount=\"8\" columns=\"" << TILESET_COLUMNS
            << "\">\n  <image source=\"tiles.png\" width=\"256\" height=\"128\"/>\n </tileset>\n";
        for (const char* name : {"coin", "asteroid"}) {
            out << " <layer name=\"" << name << "\" width=\"" << COLUMNS << "\" height=\"" << ROWS
                << "\">\n  <data encoding=\"csv\">\n";
            for (int i = 0; i < COLUMNS * ROWS; ++i) {
                // Coins on about half the cells, scenery on a third: like a real chunk.
                const bool coin = std::string(name) == "coin";
                const int gid = coin ? (i % 2 == 0 ? 1 : 0) : (i % 3 == 0 ? 2 + i % 6 : 0);
                out << gid << (i + 1 < COLUMNS * ROWS ? "," : "") << (i % COLUMNS == 9 ? "\n" : "");
            }
            out << "  </data>\n </layer>\n";
        }
        out << "</map>\n";
        return file;
    }();
    return path;
}

// A device and the tileset's texture, so nothing is logged as missing.
struct Setup {
    Setup() {
        Texture2D::setDevice(&device);
        std::vector<uint8_t> rgba(256 * 128 * 4, 255);
        TextureCache::shared().addTexture(
            Texture2D::createWithPixels(256, 128, rgba.data()),
            FileUtils::joinPath(FileUtils::directoryOf(chunkPath()), "tiles.png"));
        AutoreleasePool::shared().drain();
    }
    ~Setup() {
        TextureCache::shared().removeAll();
        AutoreleasePool::shared().drain();
        Texture2D::setDevice(nullptr);
    }
    RecordingDevice device;
};

void BM_LoadChunk(benchmark::State& state) {
    Setup setup;
    for (auto _ : state) {
        TMXTiledMap* map = TMXTiledMap::create(chunkPath());
        benchmark::DoNotOptimize(map);
        AutoreleasePool::shared().drain();
    }
}
BENCHMARK(BM_LoadChunk);

void BM_LoadChunkAndTouchEveryCell(benchmark::State& state) {
    Setup setup;
    size_t tiles = 0;
    for (auto _ : state) {
        TMXTiledMap* map = TMXTiledMap::create(chunkPath());
        tiles = 0;
        for (const char* name : {"coin", "asteroid"}) {
            TMXLayer* layer = map->layerNamed(name);
            for (int x = 0; x < COLUMNS; ++x) {
                for (int y = 0; y < ROWS; ++y)
                    tiles +=
                        layer->tileAt(Point(static_cast<float>(x), static_cast<float>(y))) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(tiles);
        AutoreleasePool::shared().drain();
    }
    state.counters["tile_sprites"] = static_cast<double>(tiles);
}
BENCHMARK(BM_LoadChunkAndTouchEveryCell);

}  // namespace
