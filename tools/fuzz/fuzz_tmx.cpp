// Feeds arbitrary bytes to the TMX parser and checks what it accepts.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/io/TmxFormat.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](engine::LogLevel, const char*) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // A folder that does not exist: relative tileset names read nothing.
    const auto map = engine::parseTmxString(text, "/nonexistent-fuzz-dir/", "fuzz.tmx");
    if (!map) return 0;
    if (map->orientation != "orthogonal" || map->width <= 0 || map->height <= 0) std::abort();
    for (const auto& layer : map->layers) {
        // Widened before multiplying, since 70000 x 70000 cells would overflow a 32-bit int. A
        // negative side turns into a huge count, which the size comparison then catches.
        const size_t cells = size_t(layer.width) * size_t(layer.height);
        if (layer.gids.size() != cells || layer.flags.size() != cells) std::abort();
        for (size_t i = 0; i < cells; ++i) {
            const uint32_t gid = layer.gids[i];
            // The parser splits each raw cell in two: the tile id must keep no flag bits, and the
            // flags no id bits.
            if ((gid & engine::TMX_FLAG_MASK) != 0) std::abort();
            if ((layer.flags[i] & engine::TMX_GID_MASK) != 0) std::abort();
            const auto* tileset = map->findTileset(gid);
            // In TMX a gid of 0 marks an empty cell, so no tileset may claim it.
            if (gid == 0 && tileset) std::abort();
            if (tileset) {
                // A tile's index within its set is gid - firstGid: firstGid 5 with gid 3 would
                // give -2.
                if (tileset->firstGid > gid) std::abort();
                const auto rect = tileset->rectForGid(gid);
                if (rect.x < 0 || rect.y < 0 || rect.width < 0 || rect.height < 0) std::abort();
            }
        }
    }
    return 0;
}
