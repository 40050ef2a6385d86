#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Vector.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "engine/nodes/TMXLayer.h"
#include "engine/nodes/TMXTiledMap.h"
#include "game/player/FollowLogic.h"
#include "game/stage/Item.h"
#include "game/stage/MapCollision.h"
#include "game/stage/ScrollGameLayer.h"

class Target;

// The play field: an endless stack of tile-map chunks rising past the craft. Chunks that have
// left the top are replaced by a fresh random chunk below the lowest one until noMoreMaps is
// set. Items ride on one batch node that scrolls with the chunks. The game scene steps this
// layer by hand (update) and asks it to test its craft, beam and bombs against coins and items.
class MapStageLayer : public ScrollGameLayer {
  public:
    // The layer made last (bursts reach the collision test through it); null once destroyed.
    static MapStageLayer* _instance;

    // Chunk files for windows up to 640 points wide, and for wider ones; %d is 0..9.
    static constexpr const char* FORMAT_TMX = "1_%d.tmx";
    static constexpr const char* FORMAT_TMX_IPAD = "1_%d_ipad.tmx";
    inline static const std::string LAYERNAME_COIN = "coin";
    inline static const std::string LAYERNAME_ASTEROID = "asteroid";

    // A super coin's sparkle on its chunk.
    static constexpr int TAG_SUPERCOIN = 1;
    // Seconds without a new super coin after one is placed or super-coin time ends.
    static constexpr float SUPERCOIN_LOCK_TIME = 14.0f;

    static MapStageLayer* create() { return engine::createWith<MapStageLayer>(); }
    bool init() override;
    ~MapStageLayer() override;

    // 150 design units per second, scaled.
    float getScrollVelocityY() override;
    bool isScrollFinished(engine::Node* node) override;
    void scrollFinished(engine::Node* node) override;
    // Shows a chunk once its top edge has risen to the bottom of the window.
    void childScrolled(engine::Node* node) override;
    // One play step: scroll, then drop the items that have left or are used up.
    void update(float dt) override;
    // Loads the first two chunks.
    void onEnter() override;
    // Takes every item off the field.
    void onExit() override;

    // Adds the chunk in file at position (its bottom-left), hidden until it scrolls into the
    // window. Null when the file cannot be loaded.
    engine::TMXTiledMap* addMap(const std::string& file, const engine::Point& position);
    // A random one of the ten chunks at position; null while noMoreMaps is set.
    engine::TMXTiledMap* addMapAtRandom(const engine::Point& position);

    // The tile sprite at cell (column, row; row 0 at the top), or null for a missing map or
    // layer, a cell outside the map, or an empty cell.
    engine::Sprite* tileAt(engine::TMXTiledMap* map, engine::TMXLayer* layer,
                           const engine::Point& cell);
    // The cell's bottom-left corner in the map's pixels; (-1, -1) for a missing map or layer.
    engine::Point posAt(engine::TMXTiledMap* map, engine::TMXLayer* layer,
                        const engine::Point& cell);

    // Scatters bomb items (more each round), now and then the heart (never at full life) and a
    // super coin over a new chunk. A chosen cell loses its coin tile.
    void addItemAndEtcAtRandom(engine::TMXTiledMap* map);
    // The map shows parts of two chunks at once.
    static constexpr int CHUNKS_IN_VIEW = 2;
    // Bomb items a chunk may get in round: round + 3, at most 20.
    static int bombItemLimit(int round);
    // The most bomb items the two chunks in view can hold at round: the most bombs (and so
    // bursts) a chain can set off at once.
    static int bombItemsInView(int round);
    // The most coins that can be off their tiles at once (pulled, or flying in during
    // super-coin time): every coin of the chunks in view and of the one that just left, each
    // chunk with a super coin's cell more. Known once the chunks are loaded (on entering).
    size_t mostCoinsOffTiles() const;
    ItemBombPool* getItemBombPool() const { return _itemBombPool; }
    // The follow logic pulling the items (retained): an item leaving the field leaves its
    // list too, so a pooled bomb item is never pulled while it waits for its next use.
    void setFollowLogic(FollowLogic* logic);

    // Super coins: at most one at a time, none during super-coin time, and a pause after each.
    void lockSupercoin();
    void unlockSupercoin(float dt = 0);
    void supercoinTimeOn();
    void supercoinTimeOff();
    bool isSupercoinTime() const { return _supercoinTime; }
    bool isSupercoinLocked() const { return _supercoinLock; }

    // From the ground stage on: chunks that leave are not replaced.
    void setNoMoreMaps(bool noMoreMaps) { _noMoreMaps = noMoreMaps; }
    bool isNoMoreMaps() const { return _noMoreMaps; }

    // Reports to delegate every coin tile target covers (or attracts) and every item it touches.
    void collisionCheck(Target* target, MapCollisionDelegate* delegate);
    // Appends to list one pooled tile coordinate per cell the corners touch.
    void createTilePosAryForCollision(engine::TMXTiledMap* map, Corners* corners,
                                      engine::Vector<CCPointExtCCO*>& list);
    // Hands every entry of list back to the point pool; the caller then empties the list.
    void freeTilePos(engine::Vector<CCPointExtCCO*>& list);
    // Reports tile when the hit box (corners' left/bottom, box's size) holds the tile's centre.
    void executeCollisionForCoin(engine::Node* tile, Target* target, const engine::Rect& box,
                                 Corners* corners, MapCollisionDelegate* delegate);

    // The chunks on the field, in the order they were added.
    const engine::Vector<engine::TMXTiledMap*>& getMaps() const { return _maps; }
    // Every bomb item and the heart are its children.
    engine::SpriteBatchNode* getItemBatchNode() const { return _itemBatchNode; }
    CCPointPool* getPointPool() const { return _pointPool; }

    // Number of nodes below node, at any depth (debugging aid).
    static int debugChildCnt(engine::Node* node);

    // A chunk's height in pixels.
    static float mapHeight(engine::TMXTiledMap* map);

  private:
    // Takes item off the field; bomb items go back to their pool.
    void removeItem(engine::Node* item);
    // Writes the file name of chunk design n (0..9) for this window into out.
    static void chunkFileName(int n, char* out, size_t size);
    // Loads every chunk design ahead of play into the idle chunks.
    void prepareChunks();
    // Gives every coin cell of map its tile sprite; returns how many coin cells it has.
    static size_t makeCoinSprites(engine::TMXTiledMap* map);
    // Makes the bomb items and the item batch's room for the most items the chunks can hold
    // at the current round, so that a new chunk's items make nothing.
    void warmItems();
    // Reports every visible item in the window that box (world) touches.
    void collideWithItems(Target* target, const engine::Rect& box, MapCollisionDelegate* delegate);
    // A random cell (column, row) of map.
    static engine::Point randomCell(engine::TMXTiledMap* map);
    // The bottom centre of cell, in the item batch node's space.
    engine::Point itemPositionAt(engine::TMXTiledMap* map, engine::TMXLayer* coins,
                                 const engine::Point& cell);

    engine::RefPtr<ItemBombPool> _itemBombPool;
    engine::RefPtr<FollowLogic> _followLogic;

    engine::RefPtr<CCPointPool> _pointPool;
    engine::Vector<CCPointExtCCO*> _tilePosList;
    engine::RefPtr<Corners> _corners;
    bool _noMoreMaps = false;
    size_t _mostCoinsInAChunk = 0;  // of the loaded designs
    bool _supercoinTime = false;
    bool _supercoinLock = false;
    engine::SpriteBatchNode* _itemBatchNode = nullptr;  // a child of this layer
    engine::Vector<engine::Node*> _leavingItems;        // only within update()
    engine::Vector<engine::TMXTiledMap*> _maps;
    // Chunks that have left the field (or not yet entered it), shown again instead of loading.
    engine::Vector<engine::TMXTiledMap*> _idleMaps;
};
