#include "engine/nodes/TMXLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

constexpr float OPACITY_MAX = 255.0f;
// Turn of a diagonally flipped tile sprite (degrees, clockwise).
constexpr float DIAGONAL_TURN = 90.0f;

// The texture coordinates shown at the corners BL, BR, TL, TR of a tile with the file's flip
// flags. The file flips diagonally first, then horizontally, then vertically, so each corner
// shows the source point reached by undoing them in the opposite order.
void flippedUVs(float u0, float u1, float vTop, float vBottom, uint32_t flags, float us[4],
                float vs[4]) {
    const float cornersX[4] = {-1, 1, -1, 1}, cornersY[4] = {-1, -1, 1, 1};
    for (int k = 0; k < 4; ++k) {
        float x = cornersX[k], y = cornersY[k];
        if (flags & TMX_FLIPPED_VERTICALLY) y = -y;
        if (flags & TMX_FLIPPED_HORIZONTALLY) x = -x;
        if (flags & TMX_FLIPPED_DIAGONALLY) {
            const float t = x;
            x = -y;
            y = -t;
        }
        us[k] = u0 + (x + 1) * 0.5f * (u1 - u0);
        vs[k] = vTop + (1 - y) * 0.5f * (vBottom - vTop);
    }
}

}  // namespace

TMXLayer* TMXLayer::create(std::shared_ptr<const TmxMapInfo> map, size_t layerIndex,
                           std::vector<RefPtr<Texture2D>> textures) {
    return createWith<TMXLayer>(std::move(map), layerIndex, std::move(textures));
}

bool TMXLayer::init(std::shared_ptr<const TmxMapInfo> map, size_t layerIndex,
                    std::vector<RefPtr<Texture2D>> textures) {
    if (!map || layerIndex >= map->layers.size() || !Node::init()) return false;
    _map = std::move(map);
    _info = &_map->layers[layerIndex];
    _textures = std::move(textures);
    _textures.resize(_map->tilesets.size());
    _name = _info->name;
    _columns = _info->width;
    _rows = _info->height;
    if (_columns < 0 || _rows < 0 ||
        _info->gids.size() != static_cast<size_t>(_columns) * static_cast<size_t>(_rows)) {
        ENGINE_LOG_ERROR("TMXLayer: layer %s has %zu cells for %dx%d", _name.c_str(),
                         _info->gids.size(), _columns, _rows);
        return false;
    }
    _gids = _info->gids;
    _flags = _info->flags;
    _flags.resize(_gids.size(), 0);
    _layerSize = Size(static_cast<float>(_columns), static_cast<float>(_rows));
    _mapTileSize = Size(static_cast<float>(_map->tileWidth), static_cast<float>(_map->tileHeight));
    _maxTileHeight = _mapTileSize.height;
    for (const TmxTilesetInfo& set : _map->tilesets)
        _maxTileHeight = std::max(_maxTileHeight, static_cast<float>(set.tileHeight));
    setContentSize(
        Size(_layerSize.width * _mapTileSize.width, _layerSize.height * _mapTileSize.height));
    // The editor's offset runs down; ours runs up.
    setPosition(Point(_info->offsetX, -_info->offsetY));
    setVisible(_info->visible);
    Node::setOpacity(
        static_cast<uint8_t>(std::lround(std::clamp(_info->opacity, 0.0f, 1.0f) * OPACITY_MAX)));
    return true;
}

int TMXLayer::indexOf(const Point& cell) const {
    const float cx = std::floor(cell.x), cy = std::floor(cell.y);
    if (!(cx >= 0 && cy >= 0 && cx < static_cast<float>(_columns) &&
          cy < static_cast<float>(_rows)))
        return -1;
    return static_cast<int>(cy) * _columns + static_cast<int>(cx);
}

int TMXLayer::tilesetIndex(uint32_t gid) const {
    const TmxTilesetInfo* set = _map->findTileset(gid);
    return set ? static_cast<int>(set - _map->tilesets.data()) : -1;
}

const TmxTilesetInfo* TMXLayer::tilesetForGid(uint32_t gid) const {
    return _map->findTileset(gid);
}

Texture2D* TMXLayer::getTexture() const {
    for (uint32_t gid : _gids) {
        if (gid == 0) continue;
        const int set = tilesetIndex(gid);
        if (set >= 0) return _textures[static_cast<size_t>(set)];
    }
    for (const RefPtr<Texture2D>& texture : _textures) {
        if (texture) return texture;
    }
    return nullptr;
}

uint32_t TMXLayer::tileGIDAt(const Point& cell) const {
    const int i = indexOf(cell);
    return i < 0 ? 0 : _gids[static_cast<size_t>(i)];
}

uint32_t TMXLayer::tileFlagsAt(const Point& cell) const {
    const int i = indexOf(cell);
    return i < 0 ? 0 : _flags[static_cast<size_t>(i)];
}

Point TMXLayer::positionAt(const Point& cell) const {
    const float column = std::floor(cell.x), row = std::floor(cell.y);
    return Point(column * _mapTileSize.width,
                 (static_cast<float>(_rows) - row - 1) * _mapTileSize.height);
}

size_t TMXLayer::tileSpriteCount() const {
    size_t n = 0;
    for (const RefPtr<Sprite>& tile : _tiles)
        n += tile ? 1 : 0;
    return n;
}

void TMXLayer::setupTile(Sprite* sprite, int index) const {
    const auto i = static_cast<size_t>(index);
    const uint32_t gid = _gids[i], flags = _flags[i];
    const int set = tilesetIndex(gid);
    Texture2D* texture = set >= 0 ? _textures[static_cast<size_t>(set)].get() : nullptr;
    const TmxRect r = set >= 0 ? _map->tilesets[static_cast<size_t>(set)].rectForGid(gid)
                               : TmxRect{0, 0, _map->tileWidth, _map->tileHeight};
    const Rect rect(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
                    static_cast<float>(r.height));
    // A tileset without an image leaves the sprite blank but keeps the cell's size.
    sprite->setTexture(texture);
    sprite->setTextureRect(rect);

    const Point cellOrigin = positionAt(
        Point(static_cast<float>(index % _columns), static_cast<float>(index / _columns)));
    const bool h = flags & TMX_FLIPPED_HORIZONTALLY, v = flags & TMX_FLIPPED_VERTICALLY;
    if (flags & TMX_FLIPPED_DIAGONALLY) {
        // A transpose is a quarter turn of a mirrored tile, turned about its centre.
        sprite->setFlipX(!h);
        sprite->setFlipY(v);
        sprite->setRotation(h != v ? DIAGONAL_TURN : -DIAGONAL_TURN);
        sprite->setAnchorPoint(Point(0.5f, 0.5f));
        sprite->setPosition(cellOrigin + Point(rect.size.width * 0.5f, rect.size.height * 0.5f));
    } else {
        sprite->setFlipX(h);
        sprite->setFlipY(v);
        sprite->setRotation(0);
        sprite->setAnchorPoint(Point(0, 0));
        sprite->setPosition(cellOrigin);
    }
}

Sprite* TMXLayer::makeTile(int index) {
    if (_tiles.empty()) {
        _tiles.resize(_gids.size());
        // A layer never holds more sprites than cells: the spares never outgrow this.
        _spareTiles.reserve(_gids.size());
    }
    // A spare is free once nothing else holds it (a coin the beam was still pulling when it
    // was taken off).
    RefPtr<Sprite> spare;
    for (size_t i = _spareTiles.size(); i-- > 0;) {
        if (_spareTiles[i]->referenceCount() != 1) continue;
        spare = std::move(_spareTiles[i]);
        _spareTiles[i] = std::move(_spareTiles.back());
        _spareTiles.pop_back();
        // A fresh look, as Sprite::create() would give.
        spare->stopAllActions();
        spare->setVisible(true);
        spare->setScale(1);
        spare->setColor(Color3B());
        spare->setUserObject(nullptr);
        spare->setTag(NODE_TAG_INVALID);
        break;
    }
    Sprite* sprite = spare ? spare.get() : Sprite::create();
    if (!sprite) return nullptr;
    setupTile(sprite, index);
    sprite->setOpacity(_opacity);
    _tiles[static_cast<size_t>(index)] = sprite;
    Node::addChild(sprite, 0, index);
    return sprite;
}

Sprite* TMXLayer::tileAt(const Point& cell) {
    const int i = indexOf(cell);
    if (i < 0 || _gids[static_cast<size_t>(i)] == 0) return nullptr;
    if (!_tiles.empty() && _tiles[static_cast<size_t>(i)]) return _tiles[static_cast<size_t>(i)];
    return makeTile(i);
}

void TMXLayer::setTileGID(uint32_t gid, const Point& cell) {
    const int i = indexOf(cell);
    if (i < 0) {
        ENGINE_LOG_WARN("TMXLayer: %s has no cell (%g, %g)", _name.c_str(), cell.x, cell.y);
        return;
    }
    if ((gid & TMX_GID_MASK) == 0) {
        removeTileAt(cell);
        return;
    }
    const auto index = static_cast<size_t>(i);
    const bool wasEmpty = _gids[index] == 0;
    _gids[index] = gid & TMX_GID_MASK;
    _flags[index] = gid & TMX_FLAG_MASK;
    Sprite* existing = _tiles.empty() ? nullptr : _tiles[index].get();
    if (existing)
        setupTile(existing, i);
    else if (wasEmpty)
        makeTile(i);
}

void TMXLayer::removeTileAt(const Point& cell) {
    const int i = indexOf(cell);
    if (i < 0) return;
    const auto index = static_cast<size_t>(i);
    if (!_tiles.empty() && _tiles[index]) {
        removeChild(_tiles[index], true);  // also empties the cell
        return;
    }
    _gids[index] = 0;
    _flags[index] = 0;
}

void TMXLayer::removeChild(Node* child, bool cleanup) {
    if (child && child->getParent() == this && !_tiles.empty()) {
        // Tile sprites carry their grid index as tag; look further if someone re-tagged one.
        size_t index = _tiles.size();
        const int tag = child->getTag();
        if (tag >= 0 && static_cast<size_t>(tag) < _tiles.size() &&
            _tiles[static_cast<size_t>(tag)].get() == child) {
            index = static_cast<size_t>(tag);
        } else {
            for (size_t i = 0; i < _tiles.size(); ++i) {
                if (_tiles[i].get() == child) index = i;
            }
        }
        if (index < _tiles.size()) {
            _gids[index] = 0;
            _flags[index] = 0;
            RefPtr<Sprite> keep = std::move(_tiles[index]);
            Node::removeChild(child, cleanup);
            keepSpare(std::move(keep));
            return;
        }
    }
    Node::removeChild(child, cleanup);
}

void TMXLayer::prepareSpares(size_t n) {
    if (_tiles.empty()) {
        _tiles.resize(_gids.size());
        _spareTiles.reserve(_gids.size());
    }
    for (size_t i = 0; i < n && _spareTiles.size() < _spareTiles.capacity(); ++i) {
        RefPtr<Sprite> sprite(Sprite::create());
        if (!sprite) return;
        _spareTiles.push_back(std::move(sprite));
    }
}

void TMXLayer::keepSpare(RefPtr<Sprite> sprite) {
    // Kept even while something else still holds it: it is reused once that lets go. Never
    // more than the room for one per cell.
    if (!sprite || _spareTiles.size() >= _spareTiles.capacity()) return;
    // What its last use hung on it (a super coin's sparkle) goes now, not when it is reused.
    sprite->setUserObject(nullptr);
    _spareTiles.push_back(std::move(sprite));
}

void TMXLayer::resetTiles() {
    std::copy(_info->gids.begin(), _info->gids.end(), _gids.begin());
    std::fill(_flags.begin(), _flags.end(), 0);
    std::copy(_info->flags.begin(), _info->flags.end(), _flags.begin());
    for (size_t i = 0; i < _tiles.size(); ++i) {
        if (!_tiles[i]) continue;
        if (_gids[i] == 0) {
            RefPtr<Sprite> keep = std::move(_tiles[i]);
            Node::removeChild(keep.get(), true);
            keepSpare(std::move(keep));
            continue;
        }
        Sprite* tile = _tiles[i];
        tile->stopAllActions();
        setupTile(tile, static_cast<int>(i));
        tile->setVisible(true);
        tile->setScale(1);
        tile->setColor(Color3B());
        tile->setOpacity(_opacity);
        tile->setUserObject(nullptr);
        tile->setTag(static_cast<int>(i));
    }
}

void TMXLayer::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    for (const RefPtr<Sprite>& tile : _tiles) {
        if (tile) tile->setOpacity(opacity);
    }
}

void TMXLayer::visibleRows(const Renderer& renderer, const AffineTransform& transform, int& first,
                           int& last) const {
    first = 0;
    last = _rows;
    const float det = transform.a * transform.d - transform.b * transform.c;
    if (!renderer.isCulling() || det == 0 || _mapTileSize.height <= 0) return;
    // The screen's corners in the layer's space give the band of local y that can show.
    const AffineTransform toLocal = transform.inverted();
    const Size& screen = renderer.screenSize();
    const Point corners[4] = {toLocal.apply({0, 0}), toLocal.apply({screen.width, 0}),
                              toLocal.apply({0, screen.height}),
                              toLocal.apply({screen.width, screen.height})};
    float low = corners[0].y, high = corners[0].y;
    for (const Point& p : corners) {
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    // A row shows when its bottom lies below the band's top and its tallest tile reaches
    // above the band's bottom; one row more each way covers rounding.
    // Kept in floats until clamped: a far offset or a very tall tile from the file gives row
    // counts no int holds.
    const float cell = _mapTileSize.height;
    const float lowestFromBottom = std::floor((low - _maxTileHeight) / cell) - 1;
    const float highestFromBottom = std::ceil(high / cell) + 1;
    if (!std::isfinite(lowestFromBottom) || !std::isfinite(highestFromBottom)) return;
    const float rows = static_cast<float>(_rows);
    // Rows count from the top: row = rows - 1 - (rows from the bottom).
    first = static_cast<int>(std::clamp(rows - 1 - highestFromBottom, 0.0f, rows));
    last = static_cast<int>(std::clamp(rows - lowestFromBottom, 0.0f, rows));
}

void TMXLayer::draw(Renderer& renderer, const AffineTransform& transform) {
    if (_opacity == 0) return;
    const Color4B color{_color.r, _color.g, _color.b, _opacity};
    const bool hasSprites = !_tiles.empty();
    Vertex quad[4];
    int firstRow = 0, lastRow = _rows;
    visibleRows(renderer, transform, firstRow, lastRow);
    for (int row = firstRow; row < lastRow; ++row) {
        const float bottom = static_cast<float>(_rows - row - 1) * _mapTileSize.height;
        for (int column = 0; column < _columns; ++column) {
            const auto index = static_cast<size_t>(row * _columns + column);
            const uint32_t gid = _gids[index];
            // A cell with a tile sprite is drawn by that sprite, as a child.
            if (gid == 0 || (hasSprites && _tiles[index])) continue;
            const int set = tilesetIndex(gid);
            if (set < 0) continue;
            const Texture2D* texture = _textures[static_cast<size_t>(set)];
            if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0)
                continue;
            const TmxRect r = _map->tilesets[static_cast<size_t>(set)].rectForGid(gid);
            if (r.width <= 0 || r.height <= 0) continue;
            const float texW = static_cast<float>(texture->getPixelsWide());
            const float texH = static_cast<float>(texture->getPixelsHigh());
            float us[4], vs[4];
            flippedUVs(static_cast<float>(r.x) / texW, static_cast<float>(r.x + r.width) / texW,
                       static_cast<float>(r.y) / texH, static_cast<float>(r.y + r.height) / texH,
                       _flags[index], us, vs);
            // Tiles larger than the cell stand on its bottom-left corner.
            const float left = static_cast<float>(column) * _mapTileSize.width;
            const float right = left + static_cast<float>(r.width);
            const float top = bottom + static_cast<float>(r.height);
            const Point corners[4] = {transform.apply({left, bottom}),
                                      transform.apply({right, bottom}),
                                      transform.apply({left, top}), transform.apply({right, top})};
            for (int k = 0; k < 4; ++k)
                quad[k] = {corners[k].x, corners[k].y, color, us[k], vs[k]};
            renderer.drawQuad(texture->getName(), quad, BlendMode::Alpha);
        }
    }
}

bool TMXLayer::isTileShown(const Point& cell) const {
    int i = indexOf(cell);
    if (i < 0 || _gids[static_cast<size_t>(i)] == 0) return false;
    size_t index = static_cast<size_t>(i);
    const Sprite* tile = index < _tiles.size() ? _tiles[index].get() : nullptr;
    return !tile || tile->isVisible();
}

int TMXLayer::countVisibleTiles() const {
    int n = 0;
    for (size_t i = 0; i < _gids.size(); ++i) {
        if (_gids[i] == 0) continue;
        const Sprite* tile = i < _tiles.size() ? _tiles[i].get() : nullptr;
        n += (!tile || tile->isVisible()) ? 1 : 0;
    }
    return n;
}

}  // namespace engine
