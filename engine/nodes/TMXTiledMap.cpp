#include "engine/nodes/TMXTiledMap.h"

#include <sys/stat.h>

#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/TextureCache.h"

namespace engine {
namespace {

// A decoded map file and the file's state when it was read: a file rewritten since is read again.
struct DecodedFile {
    std::shared_ptr<const TmxMapInfo> info;
    long long size = 0;
    long long modified = 0;  // ns
    int64_t maxCells = 0;    // the limit it was checked against
};

// Decoded map files by full path: the game loads the same few chunks over and over.
std::unordered_map<std::string, DecodedFile>& decodedFiles() {
    static std::unordered_map<std::string, DecodedFile> files;
    return files;
}

// The file's size and modification time; false when it cannot be asked (never cached then).
bool fileState(const std::string& path, long long& size, long long& modified) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    size = static_cast<long long>(st.st_size);
    modified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
}

}  // namespace

void TMXTiledMap::purgeDecodedFiles() {
    decodedFiles().clear();
}

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile, int64_t maxCells) {
    return createVia<TMXTiledMap>(
        [&](TMXTiledMap* m) { return m->initWithTMXFile(tmxFile, maxCells); });
}

bool TMXTiledMap::initWithTMXFile(const std::string& tmxFile, int64_t maxCells) {
    if (!Node::init()) return false;
    _fileName = tmxFile;
    _path = FileUtils::shared().fullPathForFilename(tmxFile);
    if (_path.empty()) {
        ENGINE_LOG_ERROR("TMXTiledMap: map %s not found", tmxFile.c_str());
        return false;
    }
    long long size = 0, modified = 0;
    const bool known = fileState(_path, size, modified);
    auto decoded = decodedFiles().find(_path);
    // Only what was checked against this same limit is reused.
    if (known && decoded != decodedFiles().end() && decoded->second.size == size &&
        decoded->second.modified == modified && decoded->second.maxCells == maxCells) {
        _info = decoded->second.info;
    } else {
        std::unique_ptr<TmxMapInfo> parsed = parseTmxFile(_path, maxCells);
        if (!parsed) return false;  // the parser has logged the file and the problem
        _info = std::move(parsed);
        if (known) decodedFiles()[_path] = DecodedFile{_info, size, modified, maxCells};
    }
    _mapSize = Size(static_cast<float>(_info->width), static_cast<float>(_info->height));
    _tileSize = Size(static_cast<float>(_info->tileWidth), static_cast<float>(_info->tileHeight));
    setContentSize(Size(_mapSize.width * _tileSize.width, _mapSize.height * _tileSize.height));

    std::vector<RefPtr<Texture2D>> textures;
    textures.reserve(_info->tilesets.size());
    for (const TmxTilesetInfo& set : _info->tilesets) {
        if (set.imageSource.empty()) {
            ENGINE_LOG_WARN(
                "TMXTiledMap: tileset %s of %s has no single image; its tiles are "
                "not drawn",
                set.name.c_str(), tmxFile.c_str());
            textures.emplace_back(nullptr);
            continue;
        }
        textures.emplace_back(TextureCache::shared().addImage(set.imageSource));
    }
    for (size_t i = 0; i < _info->layers.size(); ++i) {
        TMXLayer* layer = TMXLayer::create(_info, i, textures);
        if (!layer) {
            ENGINE_LOG_ERROR("TMXTiledMap: layer %zu of %s cannot be built", i, tmxFile.c_str());
            return false;
        }
        addChild(layer, static_cast<int>(i));
    }
    return true;
}

void TMXTiledMap::resetTiles() {
    for (Node* child : _children) {
        if (auto* layer = dynamic_cast<TMXLayer*>(child)) layer->resetTiles();
    }
}

TMXLayer* TMXTiledMap::layerNamed(const std::string& name) const {
    for (Node* child : _children) {
        auto* layer = dynamic_cast<TMXLayer*>(child);
        if (layer && layer->getLayerName() == name) return layer;
    }
    return nullptr;
}

}  // namespace engine
