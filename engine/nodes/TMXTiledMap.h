#pragma once

#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/io/TmxFormat.h"
#include "engine/nodes/TMXLayer.h"

namespace engine {

// A map made in the Tiled editor (orthogonal TMX): one TMXLayer child per tile layer, in the
// file's order (z = its index). The node's origin is the map's bottom-left corner; its content
// size is the map size times the tile size.
class TMXTiledMap : public Node {
  public:
    // Loads tmxFile (found through FileUtils). Null, with a log line naming the file, when it
    // is missing, malformed, holds more than maxCells cells in all its layers, or a layer's
    // data does not fill the layer.
    static TMXTiledMap* create(const std::string& tmxFile, int64_t maxCells = TMX_MAX_CELLS);
    bool initWithTMXFile(const std::string& tmxFile, int64_t maxCells = TMX_MAX_CELLS);

    // The first tile layer named name, or null.
    TMXLayer* layerNamed(const std::string& name) const;
    // Size in tiles.
    const Size& getMapSize() const { return _mapSize; }
    // Cell size (points).
    const Size& getTileSize() const { return _tileSize; }
    // The map's custom properties.
    const TmxProperties& getProperties() const { return _info->properties; }
    // Everything read from the file (object groups, tilesets, ...).
    const TmxMapInfo& getMapInfo() const { return *_info; }
    // The file it was loaded from, as found.
    const std::string& getFilePath() const { return _path; }
    // The name it was created with.
    const std::string& getFileName() const { return _fileName; }
    // Puts every tile layer's cells back as the file has them (TMXLayer::resetTiles), so a map
    // that has been played over can be shown again instead of loading a new one.
    void resetTiles();
    // Forgets the decoded files: later maps read their files again. Each file is otherwise
    // decoded once per process and its maps share what was read.
    static void purgeDecodedFiles();

    TMXTiledMap() = default;

  private:
    std::shared_ptr<const TmxMapInfo> _info;
    std::string _path;
    std::string _fileName;
    Size _mapSize;
    Size _tileSize;
};

}  // namespace engine
