#include "game/stage/MapStageLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "game/app/CCPScaleUtil.h"
#include "game/player/Follower.h"
#include "game/player/Markers.h"
#include "game/player/Target.h"
#include "game/stage/Item.h"
#include "game/util/Random.h"

namespace {

constexpr float SCROLL_VELOCITY_Y = 150.0f;  // design units per second
constexpr const char* ITEM_TEXTURE = "item.png";
constexpr size_t ITEM_BATCH_CAPACITY = 29;
constexpr int MAP_VARIANTS = 10;  // chunk files 0..9
// Chunks of one design on the field at once: the two in view may be the same design.
constexpr int CHUNKS_PER_DESIGN = 2;
constexpr float NARROW_WINDOW_WIDTH = 640.0f;  // wider windows get the wide chunks
// Cells a chunk may hold in all its layers (ours: 16 x 20 in two layers), with room for
// bigger designs; a file asking for more is refused before it is decoded.
constexpr int64_t MAX_CHUNK_CELLS = 64 * 64 * 4;
// Super-coin time pulls in coin tiles closer than this share of the window width.
constexpr float ATTRACT_RANGE = 0.8f;
// Room for the cells of a large box (a bomb or burst spans a few cells each way).
constexpr size_t TILE_POS_RESERVE = 64;

engine::Size winSize() {
    return engine::Director::getInstance()->getWinSize();
}

// Whether a world box shows at least partly in the window.
bool isInWindow(const engine::Rect& box) {
    const engine::Size win = winSize();
    return box.origin.x + box.size.width > 0 && box.origin.x < win.width &&
           box.origin.y + box.size.height > 0 && box.origin.y < win.height;
}

}  // namespace

MapStageLayer* MapStageLayer::_instance = nullptr;

bool MapStageLayer::init() {
    if (!ScrollGameLayer::init()) return false;
    _instance = this;
    _pointPool = CCPointPool::create();
    _tilePosList.reserve(TILE_POS_RESERVE);
    _corners = Corners::create();
    _supercoinTime = false;
    _supercoinLock = false;
    _itemBatchNode = engine::SpriteBatchNode::create(ITEM_TEXTURE, ITEM_BATCH_CAPACITY);
    // Any of the batch's items may leave in one frame.
    _leavingItems.reserve(ITEM_BATCH_CAPACITY);
    if (!_itemBatchNode) {
        ENGINE_LOG_ERROR("map layer: no item texture %s", ITEM_TEXTURE);
        return false;
    }
    addChild(_itemBatchNode);
    _itemBombPool = ItemBombPool::create(_itemBatchNode->getTexture());
    ItemHeart::createInstance();
    return true;
}

MapStageLayer::~MapStageLayer() {
    // Bursts reach the layer through _instance: never leave it pointing at a dead layer.
    if (_instance == this) _instance = nullptr;
}

float MapStageLayer::getScrollVelocityY() {
    return CCPScaleUtil::yWithScale(SCROLL_VELOCITY_Y);
}

float MapStageLayer::mapHeight(engine::TMXTiledMap* map) {
    return map->getMapSize().height * map->getTileSize().height;
}

bool MapStageLayer::isScrollFinished(engine::Node* node) {
    if (auto* map = dynamic_cast<engine::TMXTiledMap*>(node))
        return map->getPositionY() > mapHeight(map);
    return node->getPositionY() > winSize().height;
}

void MapStageLayer::scrollFinished(engine::Node* node) {
    auto* map = dynamic_cast<engine::TMXTiledMap*>(node);
    // The item batch node keeps scrolling with the chunks.
    if (!map) return;
    float sum = 0;
    for (engine::TMXTiledMap* m : _maps)
        sum += mapHeight(m);
    float y = map->getPositionY() - sum;
    // The new chunk starts at least one window below the bottom edge.
    const float lowest = -winSize().height;
    if (y > lowest) y = lowest;
    map->setUserObject(nullptr);
    // Kept for the next time its design comes up, as the file has it: the coins taken come
    // back, and a super coin's sparkle goes back to the effects now.
    map->resetTiles();
    while (engine::Node* sparkle = map->getChildByTag(TAG_SUPERCOIN))
        map->removeChild(sparkle, true);
    _idleMaps.pushBack(map);
    removeChild(map, true);
    _maps.eraseObject(map);
    addMapAtRandom(engine::Point(0, y));
}

void MapStageLayer::childScrolled(engine::Node* node) {
    auto* map = dynamic_cast<engine::TMXTiledMap*>(node);
    if (map && map->getPositionY() >= -mapHeight(map)) map->setVisible(true);
}

void MapStageLayer::update(float dt) {
    ScrollGameLayer::update(dt);

    const float top = winSize().height;
    const float batchY = _itemBatchNode->getPositionY();
    for (engine::Node* item : _itemBatchNode->getChildren()) {
        auto* follower = dynamic_cast<Follower*>(item);
        const bool usedUp = follower && follower->isTouched();
        if (item->getPositionY() + batchY > top || usedUp || !item->isVisible())
            _leavingItems.pushBack(item);
    }
    for (engine::Node* item : _leavingItems)
        removeItem(item);
    _leavingItems.clear();
}

void MapStageLayer::onEnter() {
    ScrollGameLayer::onEnter();
    // Entering again (re-added to a scene) keeps the field it has.
    if (!_maps.empty()) return;
    warmItems();
    prepareChunks();
    engine::TMXTiledMap* first = addMapAtRandom(engine::Point(0, 0));
    if (!first) return;
    addMapAtRandom(engine::Point(0, first->getPositionY() - mapHeight(first)));
    first->setVisible(true);
}

void MapStageLayer::onExit() {
    ScrollGameLayer::onExit();
    // A copy: removing items changes the batch node's children.
    engine::Vector<engine::Node*> items = _itemBatchNode->getChildren();
    for (engine::Node* item : items)
        removeItem(item);
}

void MapStageLayer::chunkFileName(int n, char* out, size_t size) {
    const char* format = winSize().width > NARROW_WINDOW_WIDTH ? FORMAT_TMX_IPAD : FORMAT_TMX;
    std::snprintf(out, size, format, n);
}

size_t MapStageLayer::makeCoinSprites(engine::TMXTiledMap* map) {
    // Made while loading, so the collision passes of play allocate nothing when they first
    // touch a cell.
    engine::TMXLayer* coins = map->layerNamed(LAYERNAME_COIN);
    if (!coins) return 0;
    const engine::Size& size = coins->getLayerSize();
    size_t count = 0;
    for (int y = 0; y < static_cast<int>(size.height); ++y) {
        for (int x = 0; x < static_cast<int>(size.width); ++x) {
            engine::Point cell(static_cast<float>(x), static_cast<float>(y));
            if (coins->tileGIDAt(cell) == 0) continue;
            coins->tileAt(cell);
            ++count;
        }
    }
    return count;
}

void MapStageLayer::prepareChunks() {
    // Loading while the scene starts, so a chunk arriving in play allocates nothing.
    char name[32];
    for (int n = 0; n < MAP_VARIANTS; ++n) {
        chunkFileName(n, name, sizeof name);
        for (int k = 0; k < CHUNKS_PER_DESIGN; ++k) {
            engine::TMXTiledMap* map = engine::TMXTiledMap::create(name, MAX_CHUNK_CELLS);
            if (!map) break;
            _mostCoinsInAChunk = std::max(_mostCoinsInAChunk, makeCoinSprites(map));
            // A chunk may gain a supercoin on a cell without a coin, and its sparkle.
            if (engine::TMXLayer* coins = map->layerNamed(LAYERNAME_COIN)) coins->prepareSpares(1);
            map->reserveChildren(map->getChildrenCount() + 1);
            _idleMaps.pushBack(map);
        }
    }
}

engine::TMXTiledMap* MapStageLayer::addMap(const std::string& file, const engine::Point& position) {
    engine::RefPtr<engine::TMXTiledMap> map;
    for (size_t i = 0; i < _idleMaps.size(); ++i) {
        if (_idleMaps[i]->getFileName() != file) continue;
        map = _idleMaps[i];
        _idleMaps.erase(i);
        break;
    }
    if (!map) map = engine::TMXTiledMap::create(file, MAX_CHUNK_CELLS);
    if (!map) {
        ENGINE_LOG_ERROR("map layer: cannot load chunk %s", file.c_str());
        return nullptr;
    }
    addChild(map, 0);
    map->setPosition(position);
    _maps.pushBack(map);
    makeCoinSprites(map);
    addItemAndEtcAtRandom(map);
    map->setVisible(false);
    return map.get();
}

engine::TMXTiledMap* MapStageLayer::addMapAtRandom(const engine::Point& position) {
    if (_noMoreMaps) return nullptr;
    const int n = Random::between(0, MAP_VARIANTS - 1);
    char name[32];
    chunkFileName(n, name, sizeof name);
    return addMap(name, position);
}

engine::Sprite* MapStageLayer::tileAt(engine::TMXTiledMap* map, engine::TMXLayer* layer,
                                      const engine::Point& cell) {
    if (!map || !layer) return nullptr;
    const engine::Size& size = map->getMapSize();
    if (cell.x < 0 || cell.x >= size.width || cell.y < 0 || cell.y >= size.height) return nullptr;
    return layer->tileAt(cell);
}

engine::Point MapStageLayer::posAt(engine::TMXTiledMap* map, engine::TMXLayer* layer,
                                   const engine::Point& cell) {
    if (!map || !layer) return engine::Point(-1, -1);
    return layer->positionAt(cell);
}

void MapStageLayer::lockSupercoin() {
    _supercoinLock = true;
}

void MapStageLayer::unlockSupercoin(float dt) {
    (void)dt;
    _supercoinLock = false;
}

void MapStageLayer::supercoinTimeOn() {
    lockSupercoin();
    unschedule(schedule_selector(MapStageLayer::unlockSupercoin));
    _supercoinTime = true;
}

void MapStageLayer::supercoinTimeOff() {
    _supercoinTime = false;
    unschedule(schedule_selector(MapStageLayer::unlockSupercoin));
    scheduleOnce(schedule_selector(MapStageLayer::unlockSupercoin), SUPERCOIN_LOCK_TIME);
}

void MapStageLayer::collisionCheck(Target* target, MapCollisionDelegate* delegate) {
    if (!target || !delegate) return;
    engine::Node* parent = target->getParent();
    if (!parent) return;

    engine::Rect box = target->boundingBox();
    box.origin = parent->convertToWorldSpace(box.origin);
    if (!isInWindow(box)) return;

    const bool attracting = _supercoinTime && dynamic_cast<SuperCoinCollector*>(target);
    const bool tiles = dynamic_cast<CollideWithTile*>(target) != nullptr;
    const bool collectsCoins = tiles && dynamic_cast<CoinCollector*>(target);
    const float attractRange = ATTRACT_RANGE * winSize().width;

    // Once per call, not once per chunk: a thrown bomb must meet an item only once.
    if (dynamic_cast<CollideWithItem*>(target) && !_itemBatchNode->getChildren().empty())
        collideWithItems(target, box, delegate);

    for (engine::TMXTiledMap* map : _maps) {
        const engine::Point chunk = convertToWorldSpace(map->getPosition());
        const engine::Point local(box.origin.x - chunk.x, box.origin.y - chunk.y);
        engine::TMXLayer* coins = map->layerNamed(LAYERNAME_COIN);

        if (attracting) {
            const int columns = static_cast<int>(map->getMapSize().width);
            const int rows = static_cast<int>(map->getMapSize().height);
            for (int x = 0; x < columns; ++x) {
                for (int y = 0; y < rows; ++y) {
                    engine::Sprite* tile = tileAt(map, coins, engine::Point(x, y));
                    if (!tile) continue;
                    const engine::Point& p = tile->getPosition();
                    if (std::hypot(p.x - local.x, p.y - local.y) < attractRange)
                        delegate->collideWithCoin(tile, target);
                }
            }
        }

        _corners->right = static_cast<int32_t>(std::floor(local.x + box.size.width));
        _corners->left = static_cast<int32_t>(std::floor(local.x));
        _corners->top = static_cast<int32_t>(std::floor(local.y + box.size.height));
        _corners->bottom = static_cast<int32_t>(std::floor(local.y));

        if (tiles) {
            createTilePosAryForCollision(map, _corners, _tilePosList);
            const size_t count = _tilePosList.size();
            for (size_t i = count; i-- > 0;) {
                if (!collectsCoins) break;
                const engine::Point& cell = _tilePosList.at(i)->getPoint();
                // A box within one column or row lists its cells twice: report each coin once.
                bool seen = false;
                for (size_t j = i + 1; j < count && !seen; ++j)
                    seen = _tilePosList.at(j)->getPoint() == cell;
                if (seen) continue;
                engine::Sprite* tile = tileAt(map, coins, cell);
                if (tile && tile->isVisible())
                    executeCollisionForCoin(tile, target, box, _corners, delegate);
            }
            freeTilePos(_tilePosList);
            _tilePosList.clear();
        }
    }
}

void MapStageLayer::createTilePosAryForCollision(engine::TMXTiledMap* map, Corners* corners,
                                                 engine::Vector<CCPointExtCCO*>& list) {
    if (!map || !corners) return;
    const engine::Size& tile = map->getTileSize();
    const int rows = static_cast<int>(map->getMapSize().height);
    const int l = static_cast<int>(std::floor(corners->left / tile.width));
    const int r = static_cast<int>(std::floor(corners->right / tile.width));
    // Rows count from the top of the map.
    const int t = rows - static_cast<int>(std::floor(corners->top / tile.height)) - 1;
    const int b = rows - static_cast<int>(std::floor(corners->bottom / tile.height)) - 1;

    auto add = [&](int column, int row) {
        engine::RefPtr<CCPointExtCCO> entry = _pointPool->take();
        entry->setPoint(static_cast<float>(column), static_cast<float>(row));
        list.pushBack(entry);  // the list holds it once the handle goes
    };
    add(r, b);
    add(r, t);
    add(l, b);
    add(l, t);
    for (int i = 1; i < r - l; ++i)
        add(l + i, t);
    for (int i = 1; i < r - l; ++i)
        add(l + i, b);
    for (int k = 1; k < b - t; ++k) {
        add(l, t + k);
        for (int i = 1; i < r - l; ++i)
            add(l + i, t + k);
    }
    for (int k = 1; k < b - t; ++k)
        add(r, t + k);
}

void MapStageLayer::freeTilePos(engine::Vector<CCPointExtCCO*>& list) {
    // The pool gets references of its own; the list's go when the caller empties it.
    for (CCPointExtCCO* entry : list)
        _pointPool->put(engine::RefPtr<CCPointExtCCO>(entry));
}

void MapStageLayer::executeCollisionForCoin(engine::Node* tile, Target* target,
                                            const engine::Rect& box, Corners* corners,
                                            MapCollisionDelegate* delegate) {
    if (!tile || !corners || !delegate) return;
    engine::Node* layer = tile->getParent();
    if (!layer || !layer->getParent() || !tile->isVisible()) return;
    auto* tiles = dynamic_cast<engine::TMXLayer*>(layer);
    if (!tiles) return;
    const engine::Rect hit(static_cast<float>(corners->left), static_cast<float>(corners->bottom),
                           box.size.width, box.size.height);
    const engine::Size& size = tiles->getMapTileSize();
    const engine::Point centre(tile->getPositionX() + size.width / 2,
                               tile->getPositionY() + size.height / 2);
    if (hit.containsPoint(centre)) delegate->collideWithCoin(tile, target);
}

int MapStageLayer::debugChildCnt(engine::Node* node) {
    if (!node) return 0;
    int count = 0;
    for (engine::Node* child : node->getChildren())
        count += 1 + debugChildCnt(child);
    return count;
}
