#include "engine/nodes/TMXTiledMap.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/TextureCache.h"

namespace engine {

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile, int64_t maxCells) {
    return createVia<TMXTiledMap>(
        [&](TMXTiledMap* m) { return m->initWithTMXFile(tmxFile, maxCells); });
}

bool TMXTiledMap::initWithTMXFile(const std::string& tmxFile, int64_t maxCells) {
    if (!Node::init()) return false;
    _path = FileUtils::shared().fullPathForFilename(tmxFile);
    if (_path.empty()) {
        ENGINE_LOG_ERROR("TMXTiledMap: map %s not found", tmxFile.c_str());
        return false;
    }
    std::unique_ptr<TmxMapInfo> parsed = parseTmxFile(_path, maxCells);
    if (!parsed) return false;  // the parser has logged the file and the problem
    _info = std::move(parsed);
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

TMXLayer* TMXTiledMap::layerNamed(const std::string& name) const {
    for (Node* child : _children) {
        auto* layer = dynamic_cast<TMXLayer*>(child);
        if (layer && layer->getLayerName() == name) return layer;
    }
    return nullptr;
}

}  // namespace engine
