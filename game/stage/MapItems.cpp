// The extras scattered over each new chunk (bomb items, the heart, super coins) and the item
// side of the map's collision test.
#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/nodes/ParticleSystem.h"
#include "game/app/PlayerStatus.h"
#include "game/effects/CommonEmitter.h"
#include "game/player/FollowLogic.h"
#include "game/player/Markers.h"
#include "game/player/Target.h"
#include "game/stage/Item.h"
#include "game/stage/MapStageLayer.h"
#include "game/util/Random.h"

namespace {

constexpr int SUPERCOIN_CHANCE = 30;         // one chunk in this many gets a super coin
constexpr uint32_t COIN_GID = 1;             // the coin tile
constexpr int SUPERCOIN_Z = 1;               // on its chunk, above the tile layers
constexpr float NARROW_WINDOW = 480;         // points: effects at half size up to this width
constexpr float NARROW_EFFECT_SCALE = 0.5f;  //
constexpr int BOMB_ITEMS_ABOVE_ROUND = 3;    // round r allows r + 3 bomb items per chunk
constexpr int BOMB_ITEMS_MAX = 20;           // and never more than this
constexpr int ATTEMPTS_PER_ITEM = 3;         // random cells tried per bomb item still wanted
constexpr int HEART_CHANCE_LOW_LIFE = 25;    // one chunk in this many with one life left
constexpr int HEART_CHANCE = 50;             // otherwise
constexpr int ITEM_Z = 1;

bool chance(int oneIn) {
    return static_cast<int>(std::floor(Random::unit() * oneIn)) == 0;
}

bool isInWindow(const engine::Rect& box) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    return box.origin.x + box.size.width > 0 && box.origin.x < win.width &&
           box.origin.y + box.size.height > 0 && box.origin.y < win.height;
}

}  // namespace

int MapStageLayer::bombItemLimit(int round) {
    return std::min(round + BOMB_ITEMS_ABOVE_ROUND, BOMB_ITEMS_MAX);
}

int MapStageLayer::bombItemsInView(int round) {
    return CHUNKS_IN_VIEW * bombItemLimit(round);
}

size_t MapStageLayer::mostCoinsOffTiles() const {
    return (CHUNKS_IN_VIEW + 1) * (_mostCoinsInAChunk + 1);
}

void MapStageLayer::warmItems() {
    // The chunks in view and one that just left, whose items are still on their way out.
    const int round = PlayerStatus::getInstance()->currentRound();
    const auto items = static_cast<size_t>(bombItemsInView(round) + bombItemLimit(round));
    _itemBombPool->fill(items);
    // The heart too.
    _itemBatchNode->reserveChildren(items + 1);
    _leavingItems.reserve(items + 1);
}

engine::Point MapStageLayer::randomCell(engine::TMXTiledMap* map) {
    const engine::Size& size = map->getMapSize();
    const double column = std::floor(Random::unit() * size.width);
    const double row = std::floor(Random::unit() * size.height);
    return engine::Point(static_cast<float>(column), static_cast<float>(row));
}

engine::Point MapStageLayer::itemPositionAt(engine::TMXTiledMap* map, engine::TMXLayer* coins,
                                            const engine::Point& cell) {
    engine::Point p =
        coins ? posAt(map, coins, cell)
              : engine::Point(cell.x * map->getTileSize().width,
                              (map->getMapSize().height - cell.y - 1) * map->getTileSize().height);
    p.x += map->getTileSize().width / 2;
    return _itemBatchNode->convertToNodeSpace(map->convertToWorldSpace(p));
}

void MapStageLayer::addItemAndEtcAtRandom(engine::TMXTiledMap* map) {
    if (!map) return;
    engine::TMXLayer* coins = map->layerNamed(LAYERNAME_COIN);
    const engine::Size& tile = map->getTileSize();
    const int columns = static_cast<int>(map->getMapSize().width);
    const bool narrow = engine::Director::getInstance()->getWinSize().width <= NARROW_WINDOW;
    PlayerStatus* status = PlayerStatus::getInstance();

    if (coins && !_supercoinTime && !_supercoinLock && chance(SUPERCOIN_CHANCE)) {
        const engine::Point cell = randomCell(map);
        engine::Sprite* coin = tileAt(map, coins, cell);
        if (!coin) {
            coins->setTileGID(COIN_GID, cell);
            coin = tileAt(map, coins, cell);
        }
        engine::ParticleSystem* sparkle = CommonEmitter::getInstance()->createSupercoinEmitter();
        if (coin && sparkle) {
            coin->setUserObject(sparkle);
            sparkle->setPosition(coin->getPosition() +
                                 engine::Point(tile.width / 2, tile.height / 2));
            if (narrow) sparkle->setScale(NARROW_EFFECT_SCALE);
            map->addChild(sparkle, SUPERCOIN_Z, TAG_SUPERCOIN);
            lockSupercoin();
            unschedule(schedule_selector(MapStageLayer::unlockSupercoin));
            scheduleOnce(schedule_selector(MapStageLayer::unlockSupercoin), SUPERCOIN_LOCK_TIME);
        }
    }

    int remaining = bombItemLimit(status->currentRound());
    for (int k = 0; remaining > 0 && k < ATTEMPTS_PER_ITEM * remaining; ++k) {
        const engine::Point cell = randomCell(map);
        const int tag = static_cast<int>(cell.y) * columns + static_cast<int>(cell.x);
        // The tag is the only guard: a cell of another chunk with the same tag blocks it too.
        if (_itemBatchNode->getChildByTag(tag)) continue;
        // Nor may a bomb item take a super coin's cell: its sparkle would mark nothing.
        engine::Sprite* coin = coins ? tileAt(map, coins, cell) : nullptr;
        if (coin && coin->getUserObject()) continue;
        if (coin) coins->removeTileAt(cell);
        engine::RefPtr<ItemBomb> item = _itemBombPool->take();
        if (!item) break;
        item->initWithItemTexture(_itemBatchNode->getTexture());
        item->setAnchorPoint(engine::Point(0.5f, 0));
        item->setPosition(itemPositionAt(map, coins, cell));
        _itemBatchNode->addChild(item, ITEM_Z, tag);  // it holds the item once the handle goes
        item->setVisible(true);
        item->setOpacity(255);
        item->setTouched(false);
        item->setInFollowList(false);
        --remaining;
    }

    ItemHeart* heart = ItemHeart::_instance;
    const int life = status->currentLife();
    if (heart && life < status->lifeMax() &&
        chance(life <= 1 ? HEART_CHANCE_LOW_LIFE : HEART_CHANCE)) {
        const engine::Point cell = randomCell(map);
        if (heart->getParent()) return;
        const int tag = static_cast<int>(cell.y) * columns + static_cast<int>(cell.x);
        heart->setPosition(itemPositionAt(map, coins, cell));
        heart->setVisible(true);
        heart->setTouched(false);
        heart->setInFollowList(false);
        heart->setTag(tag);
        if (coins) coins->removeTileAt(cell);
        if (engine::Node* taken = _itemBatchNode->getChildByTag(tag)) removeItem(taken);
        _itemBatchNode->addChild(heart, ITEM_Z, tag);
    }
}

void MapStageLayer::setFollowLogic(FollowLogic* logic) {
    _followLogic = logic;
}

void MapStageLayer::removeItem(engine::Node* item) {
    auto* follower = dynamic_cast<Follower*>(item);
    if (follower && follower->isInFollowList()) {
        if (_followLogic) _followLogic->removeFollower(follower);
        // Nobody to take it out of its list: it must not be handed out again.
        if (follower->isInFollowList()) {
            item->removeFromParentAndCleanup(true);
            return;
        }
    }
    auto* bomb = dynamic_cast<ItemBomb*>(item);
    if (!bomb) {
        item->removeFromParentAndCleanup(true);
        return;
    }
    engine::RefPtr<ItemBomb> keep(bomb);  // the pool gets this one
    bomb->removeFromParentAndCleanup(true);
    _itemBombPool->put(std::move(keep));
}

void MapStageLayer::collideWithItems(Target* target, const engine::Rect& box,
                                     MapCollisionDelegate* delegate) {
    // By index: a delegate may hide items but never adds or removes them; stay safe if one does.
    for (size_t i = 0; i < _itemBatchNode->getChildrenCount(); ++i) {
        auto* item = dynamic_cast<Item*>(_itemBatchNode->getChildren().at(i));
        if (!item || !item->isVisible()) continue;
        const ItemType type = item == ItemHeart::_instance ? ITEM_TYPE_HEART : ITEM_TYPE_BOMB;
        engine::Rect itemBox = item->boundingBox();
        itemBox.origin = _itemBatchNode->convertToWorldSpace(itemBox.origin);
        if (isInWindow(itemBox) && itemBox.intersectsRect(box))
            delegate->collideWithItem(type, item, target);
    }
}
