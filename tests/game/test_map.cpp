// The tile-map play field: chunk loading and recycling, tile lookups, the super-coin lock and
// the map collision test.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/AllocationCounter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/TextureCache.h"
#include "engine/render/RecordingDevice.h"
#include "game/app/PlayerStatus.h"
#include "game/player/Follower.h"
#include "game/player/Markers.h"
#include "game/player/Target.h"
#include "game/stage/MapStageLayer.h"

namespace {

using engine::Point;
using engine::Rect;
using engine::Size;

// Narrow-chunk geometry: 10 by 20 cells of 64, so a chunk is 20 * 64 = 1280 high. That is more
// than the 1024 window, so two stacked chunks are enough to fill it at any scroll position.
constexpr float TILE = 64;
constexpr int ROWS = 20;
constexpr int COLUMNS = 10;
constexpr float CHUNK_HEIGHT = ROWS * TILE;

// Targets with the capabilities of the craft, a beam band and the bouncing ball.
class Craft : public Target,
              public SuperCoinCollector,
              public CoinCollector,
              public CollideWithTile,
              public CollideWithItem {};
// Lacks SuperCoinCollector, so super-coin time must not pull distant coins to it.
class Band : public Target, public CollideWithTile, public CoinCollector, public CollideWithItem {};
// Has no CoinCollector either, so a coin under it must go unreported.
class Ball : public Target, public CollideWithTile {};

// Records coin reports without allocating (fixed room), like the game scene it hides nothing.
class CoinRecorder : public MapCollisionDelegate {
  public:
    void collideWithCoin(engine::Node* tile, Target* target) override {
        (void)target;
        // Only the first MAX tiles are stored, while count goes on past MAX, so totals stay right
        // even when a long run fills the array.
        if (count < MAX) tiles[count] = tile;
        ++count;
    }
    void collideWithItem(ItemType, Item*, Target*) override { ++items; }
    // Matches tiles by address. The second bound is needed because count can exceed the 512 stored
    // entries.
    int countOf(engine::Node* tile) const {
        int n = 0;
        for (int i = 0; i < count && i < MAX; ++i)
            n += tiles[i] == tile;
        return n;
    }
    static constexpr int MAX = 512;
    engine::Node* tiles[MAX] = {};
    int count = 0;
    int items = 0;
};

// Shared set-up for the map tests. A test takes its layer either from enterLayer(), in a running
// scene with random chunks, or from layerWithOneCoin(), off-stage with known contents.
// makeTarget() supplies the thing that collides.
class MapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        director()->setDesignResolutionSize(640, 1024);
        director()->setRenderDevice(&device);
        // FileUtils is shared by the whole test process, so its root and search paths are saved
        // here and put back in TearDown.
        oldRoot = engine::FileUtils::shared().resourceRoot();
        oldPaths = engine::FileUtils::shared().searchPaths();
        engine::FileUtils::shared().setResourceRoot(SAUCER_ASSETS);
        engine::FileUtils::shared().setSearchPaths({"images/hd"});
        // Chunks and items are picked at random; a fixed seed makes each test see the same picks
        // on every run.
        engine::seedRandom(7);
    }
    void TearDown() override {
        // The fixture's own references go first, so that the drain and the purge can really free
        // the nodes. The second drain takes whatever the purge and the emptied texture cache left
        // in the pool.
        layer.reset();
        holder.reset();
        engine::AutoreleasePool::shared().drain();
        engine::Director::purge();
        engine::TextureCache::shared().removeAll();
        engine::AutoreleasePool::shared().drain();
        engine::FileUtils::shared().setResourceRoot(oldRoot);
        engine::FileUtils::shared().setSearchPaths(oldPaths);
    }
    static engine::Director* director() { return engine::Director::getInstance(); }

    // A layer in a running scene: it has loaded its first two chunks.
    MapStageLayer* enterLayer() {
        // No frame is run here: entering the running scene is what loads the chunks, and tests
        // read getMaps() straight after this returns.
        auto* scene = engine::Scene::create();
        director()->runWithScene(scene);
        layer = MapStageLayer::create();
        scene->addChild(layer);
        return layer;
    }
    // A layer off-stage with one chunk whose only coin is at cell; returns the coin's tile.
    engine::Sprite* layerWithOneCoin(const Point& cell, const Point& chunkAt = Point(0, 0)) {
        // This layer never enters a scene, so it loads no chunks of its own and the map added here
        // is the only one.
        layer = MapStageLayer::create();
        engine::TMXTiledMap* map = layer->addMap("1_0.tmx", chunkAt);
        engine::TMXLayer* coins = map->layerNamed(MapStageLayer::LAYERNAME_COIN);
        // Wipes the coins of the map's own design, so that report counts depend on the one cell
        // set below and not on the map file.
        for (int x = 0; x < COLUMNS; ++x)
            for (int y = 0; y < ROWS; ++y)
                coins->removeTileAt(Point(x, y));
        coins->setTileGID(1, cell);
        // The same sprite is later handed to the collision delegate, which lets
        // CoinRecorder::countOf compare by address.
        return layer->tileAt(map, coins, cell);
    }
    // A target of kind T with box (x, y, w, h) in world space.
    template <typename T>
    T* makeTarget(const Rect& box) {
        // Each call replaces the holder, and with it the owner of the previous target. A test that
        // uses two targets at once must keep its own reference to the first holder.
        holder = engine::Node::create();
        auto* target = new T();
        target->init();
        target->autorelease();
        // With the anchor at the bottom-left corner the position is the box's origin, so the box
        // covers exactly the rectangle passed in.
        target->setAnchorPoint(Point(0, 0));
        target->setContentSize(box.size);
        target->setPosition(box.origin);
        holder->addChild(target);
        return target;
    }

    // Must outlive the director that SetUp gives it to; it does, since TearDown purges the
    // director before the fixture's members are destroyed.
    engine::RecordingDevice device;
    std::string oldRoot;
    std::vector<std::string> oldPaths;
    engine::RefPtr<MapStageLayer> layer;
    engine::RefPtr<engine::Node> holder;
};

bool endsWith(const std::string& s, const std::string& tail) {
    // The size check comes first because the subtraction is unsigned and would wrap for a tail
    // longer than s.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST_F(MapTest, WindowWidthPicksNarrowOrWideChunks) {
    struct Case {
        float width;
        bool wide;
        float columns;
    };
    // 640 is the widest window that still gets narrow chunks, and 641 already gets the 16-column
    // ones.
    for (const Case c : {Case{640, false, 10}, Case{641, true, 16}}) {
        // The width has to be set before the layer enters, since the chunks are picked at that
        // moment.
        director()->setDesignResolutionSize(c.width, 1024);
        MapStageLayer* l = enterLayer();
        ASSERT_EQ(l->getMaps().size(), 2u) << c.width;
        for (engine::TMXTiledMap* map : l->getMaps()) {
            const std::string& path = map->getFilePath();
            EXPECT_EQ(endsWith(path, "_ipad.tmx"), c.wide) << path;
            EXPECT_EQ(map->getMapSize().width, c.columns) << path;
        }
        // Ends this case's scene, so that the next width starts with a new one.
        engine::Director::purge();
        layer.reset();
    }
}

TEST_F(MapTest, EnteringLoadsTwoStackedChunksShowingOnlyTheFirst) {
    MapStageLayer* l = enterLayer();
    ASSERT_EQ(l->getMaps().size(), 2u);
    engine::TMXTiledMap* first = l->getMaps().at(0);
    engine::TMXTiledMap* second = l->getMaps().at(1);
    EXPECT_EQ(first->getPosition(), Point(0, 0));
    EXPECT_EQ(second->getPosition(), Point(0, -CHUNK_HEIGHT));
    EXPECT_TRUE(first->isVisible());
    // The second chunk's top already lies on the bottom edge (-1280 + 1280 = 0), yet it starts
    // hidden: chunks are shown by scrolling, not by being added.
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(l->getChildren().at(0), l->getItemBatchNode());
    EXPECT_EQ(MapStageLayer::_instance, l);
    // In units per second: at 60 frames a second the field moves 150 / 60 = 2.5 a frame.
    EXPECT_EQ(l->getScrollVelocityY(), 150.0f);
}

TEST_F(MapTest, ChunkBelowTheWindowStaysHiddenUntilItsTopReachesTheBottomEdge) {
    layer = MapStageLayer::create();
    // Starts at -1300 with its top at -20. The steps of 10, 9.5 and 0.5 are exact in a float, so
    // the last one lands on 0 precisely.
    engine::TMXTiledMap* low = layer->addMap("1_1.tmx", Point(0, -CHUNK_HEIGHT - 20));
    ASSERT_NE(low, nullptr);
    layer->scrollY(10);  // top at -10
    EXPECT_FALSE(low->isVisible());
    layer->scrollY(9.5f);  // top at -0.5
    EXPECT_FALSE(low->isVisible());
    layer->scrollY(0.5f);  // top on the bottom edge
    EXPECT_TRUE(low->isVisible());
}

TEST_F(MapTest, FinishedChunkIsReplacedBelowTheLowest) {
    MapStageLayer* l = enterLayer();
    // Holds the chunk so that its parent can still be asked for after the layer has dropped it.
    engine::RefPtr<engine::TMXTiledMap> first = l->getMaps().at(0);
    engine::TMXTiledMap* second = l->getMaps().at(1);
    l->scrollY(CHUNK_HEIGHT);  // exactly its height: not yet finished
    EXPECT_EQ(l->getMaps().at(0), first.get());
    // At 1281 the chunk is past its height of 1280 and leaves; the comparison is strict, as the
    // step before showed.
    l->scrollY(1);
    ASSERT_EQ(l->getMaps().size(), 2u);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(l->getMaps().at(0), second);
    // The second chunk is now at -1280 + 1281 = 1, so the new one belongs at 1 - 1280 = -1279. Its
    // top is already at 1, inside the window, but a new chunk comes in hidden.
    engine::TMXTiledMap* fresh = l->getMaps().at(1);
    // Directly below the second chunk, without a gap.
    EXPECT_FLOAT_EQ(fresh->getPositionY() + CHUNK_HEIGHT, second->getPositionY());
    EXPECT_FALSE(fresh->isVisible());
    EXPECT_EQ(fresh->getParent(), l);
}

TEST_F(MapTest, ReplacementStartsAtLeastOneWindowBelowTheBottomEdge) {
    layer = MapStageLayer::create();
    engine::TMXTiledMap* only = layer->addMap("1_0.tmx", Point(0, CHUNK_HEIGHT - 5));
    layer->scrollY(10);  // y = height + 5; height - sum would be +5, above the clamp
    // The chunk left; its replacement may be the same design, and then the same map again.
    ASSERT_EQ(layer->getMaps().size(), 1u);
    // Passes if the old map has left and also if it was picked again and moved below; it fails
    // only if the map is still in the layer above the bottom edge.
    EXPECT_FALSE(only->getParent() == layer.get() && only->getPositionY() > 0);
    // Stacking under the departed chunk would give 1285 - 1280 = 5, leaving the chunk's bottom
    // inside the window; the clamp puts it at minus the window height instead.
    EXPECT_FLOAT_EQ(layer->getMaps().at(0)->getPositionY(), -1024);
}

TEST_F(MapTest, WithNoMoreMapsChunksLeaveWithoutReplacement) {
    MapStageLayer* l = enterLayer();
    l->setNoMoreMaps(true);
    // With the flag set, even a direct request for a chunk is refused with null.
    EXPECT_EQ(l->addMapAtRandom(Point(0, -5000)), nullptr);
    l->update(1.0f / 60);
    l->scrollY(CHUNK_HEIGHT + 1);
    EXPECT_EQ(l->getMaps().size(), 1u);
    // The first scroll took the second chunk from -1280 to at least 1, so another 1280 brings it
    // to at least 1281, past its height.
    l->scrollY(CHUNK_HEIGHT);
    EXPECT_TRUE(l->getMaps().empty());
    ASSERT_EQ(l->getChildrenCount(), 1u);
    EXPECT_EQ(l->getChildren().at(0), l->getItemBatchNode());
}

TEST_F(MapTest, ItemsLeaveWhenAboveTheWindowUsedUpOrHidden) {
    MapStageLayer* l = enterLayer();
    engine::SpriteBatchNode* items = l->getItemBatchNode();
    auto add = [&](float y, bool visible) {
        engine::Sprite* s = engine::Sprite::createWithTexture(items->getTexture());
        // Anchored at the bottom centre, so the y passed in is the sprite's lower edge, the one
        // that decides whether it has left the window.
        s->setAnchorPoint(Point(0.5f, 0));
        s->setPosition(100, y);
        s->setVisible(visible);
        items->addChild(s, 1);
        // The reference keeps the sprite alive after its removal, so the test can check that its
        // parent is gone.
        return engine::RefPtr<engine::Sprite>(s);
    };
    const float step = 150.0f / 60;
    // One frame moves an item by 2.5: this one goes from 1021.51 to 1024.01 and is out, while the
    // next goes from 1021.49 to 1023.99 and stays.
    auto leaving = add(1024 - step + 0.01f, true);  // bottom passes the top edge this frame
    auto staying = add(1024 - step - 0.01f, true);
    auto hidden = add(500, false);
    auto* follower = new Follower();
    follower->initWithTexture(items->getTexture());
    follower->autorelease();
    engine::RefPtr<Follower> usedUp = follower;
    // A touched follower counts as used up and is removed even though it is visible and inside the
    // window.
    follower->setTouched(true);
    items->addChild(follower, 1);
    l->update(1.0f / 60);
    EXPECT_EQ(leaving->getParent(), nullptr);
    EXPECT_EQ(hidden->getParent(), nullptr);
    EXPECT_EQ(usedUp->getParent(), nullptr);
    EXPECT_EQ(staying->getParent(), items);
    // Leaving the scene clears the field of items.
    l->removeFromParent();
    EXPECT_EQ(staying->getParent(), nullptr);
}

TEST_F(MapTest, TileLookupsCheckMapLayerAndBounds) {
    layer = MapStageLayer::create();
    engine::TMXTiledMap* map = layer->addMap("1_0.tmx", Point(0, 0));
    engine::TMXLayer* coins = map->layerNamed(MapStageLayer::LAYERNAME_COIN);
    ASSERT_NE(coins, nullptr);
    coins->setTileGID(1, Point(2, 3));
    EXPECT_NE(layer->tileAt(map, coins, Point(2, 3)), nullptr);
    // One cell past each of the four sides.
    for (Point outside : {Point(-1, 0), Point(0, ROWS), Point(COLUMNS, 0), Point(0, -1)})
        EXPECT_EQ(layer->tileAt(map, coins, outside), nullptr) << outside.x << "," << outside.y;
    EXPECT_EQ(layer->tileAt(nullptr, coins, Point(2, 3)), nullptr);
    EXPECT_EQ(layer->tileAt(map, nullptr, Point(2, 3)), nullptr);
    // TMX rows count down from the top while positions count up from the bottom: row 3 of 20 has
    // its lower edge at (20 - 3 - 1) * 64 = 1024. A missing map or layer gives (-1, -1).
    EXPECT_EQ(layer->posAt(map, coins, Point(2, 3)), Point(2 * TILE, (ROWS - 3 - 1) * TILE));
    EXPECT_EQ(layer->posAt(nullptr, coins, Point(2, 3)), Point(-1, -1));
    EXPECT_EQ(layer->posAt(map, nullptr, Point(2, 3)), Point(-1, -1));
}

TEST_F(MapTest, SupercoinLockOpensFourteenSecondsAfterSupercoinTime) {
    MapStageLayer* l = enterLayer();
    auto run = [&](float seconds) {
        // Adding 0.1f repeatedly may take one step more than expected, so the waits below keep 0.1
        // or more away from the 14 second mark on either side.
        for (float t = 0; t < seconds; t += 0.1f)
            director()->mainLoop(0.1f);
    };
    l->supercoinTimeOn();
    EXPECT_TRUE(l->isSupercoinTime());
    EXPECT_TRUE(l->isSupercoinLocked());
    // Ends the super-coin time at once but leaves the lock on; the unlock is only scheduled here.
    l->supercoinTimeOff();
    EXPECT_FALSE(l->isSupercoinTime());
    run(13.8f);
    EXPECT_TRUE(l->isSupercoinLocked());
    // A new super-coin time cancels the pending unlock.
    l->supercoinTimeOn();
    // 13.8 + 1.0 = 14.8 seconds after the first switch-off: an unlock still pending from then
    // would have opened the lock by now.
    run(1.0f);
    EXPECT_TRUE(l->isSupercoinLocked());
    l->supercoinTimeOff();
    run(14.2f);
    EXPECT_FALSE(l->isSupercoinLocked());
    // Locking and unlocking directly take effect at once, without the delay.
    l->lockSupercoin();
    EXPECT_TRUE(l->isSupercoinLocked());
    l->unlockSupercoin();
    EXPECT_FALSE(l->isSupercoinLocked());
}

TEST_F(MapTest, CellWalkCoversTheBoxRectangleCornersFirst) {
    layer = MapStageLayer::create();
    engine::TMXTiledMap* map = layer->addMap("1_0.tmx", Point(0, 0));
    engine::RefPtr<Corners> corners = Corners::create();
    engine::Vector<CCPointExtCCO*> list;
    auto walk = [&](int left, int right, int bottom, int top) {
        corners->left = left;
        corners->right = right;
        corners->bottom = bottom;
        corners->top = top;
        // Clearing the list does not hand its entries back to the point pool; only freeTilePos
        // does, which the count at the end of this test relies on.
        list.clear();
        layer->createTilePosAryForCollision(map, corners, list);
        std::vector<Point> cells;
        for (CCPointExtCCO* e : list)
            cells.push_back(e->getPoint());
        return cells;
    };
    // Four columns (1..4) by three rows (bottom-up pixel rows 2..4, TMX rows 17..15).
    std::vector<Point> cells = walk(70, 70 + 3 * 64, 130, 130 + 2 * 64);
    // 70 / 64 falls in column 1 and 262 / 64 in column 4; 130 and 258 fall in pixel rows 2 and 4,
    // which are TMX rows 19 - 2 = 17 and 19 - 4 = 15. That makes 4 * 3 = 12 cells.
    ASSERT_EQ(cells.size(), 12u);
    // The corners come right before left and, within a side, bottom before top. The order of the
    // remaining cells is left open, so they are compared as a set; with the size of 12 checked
    // above, an equal set also rules out duplicates.
    const std::vector<Point> corners4 = {Point(4, 17), Point(4, 15), Point(1, 17), Point(1, 15)};
    EXPECT_EQ(std::vector<Point>(cells.begin(), cells.begin() + 4), corners4);
    std::set<std::pair<float, float>> unique;
    for (Point p : cells)
        unique.insert({p.x, p.y});
    std::set<std::pair<float, float>> expected;
    for (int x = 1; x <= 4; ++x)
        for (int y = 15; y <= 17; ++y)
            expected.insert({float(x), float(y)});
    EXPECT_EQ(unique, expected);

    // Inside one cell the corners repeat it; cells off the map stay listed.
    EXPECT_EQ(walk(10, 20, 10, 20), std::vector<Point>(4, Point(0, ROWS - 1)));
    // Negative pixels must round down: -70 / 64 is column -2 and -60 / 64 is column -1. Cutting
    // off the fraction would give -1 and 0 and wrongly touch the map's first column.
    EXPECT_EQ(walk(-70, -60, 10, 20),
              (std::vector<Point>{Point(-1, ROWS - 1), Point(-1, ROWS - 1), Point(-2, ROWS - 1),
                                  Point(-2, ROWS - 1)}));

    // Every entry goes back to the pool.
    const size_t pooled = layer->getPointPool()->size();
    walk(70, 70 + 3 * 64, 130, 130 + 2 * 64);
    layer->freeTilePos(list);
    list.clear();
    // The earlier walks returned nothing, so the pool grows by just the 12 entries of this walk.
    EXPECT_EQ(layer->getPointPool()->size(), pooled + 12);
}

TEST_F(MapTest, CoinIsReportedOncePerCallWhenTheBoxCoversItsCellCentre) {
    // The coin cell (3, 10) spans x 192..256, y 576..640; its centre is (224, 608).
    engine::Sprite* coin = layerWithOneCoin(Point(3, 10));
    ASSERT_NE(coin, nullptr);
    struct Case {
        Rect box;
        int reports;
        const char* what;
    };
    // Only the cell's centre (224, 608) counts, edges included: the box at (174, 558) ends exactly
    // there and still collects. Small boxes list the same cell for all four corners, and long ones
    // list many cells, but the coin may be reported only once.
    const Case cases[] = {
        {Rect(200, 590, 50, 50), 1, "covers the centre"},
        {Rect(220, 600, 10, 10), 1, "inside the cell, around the centre"},
        {Rect(220, 450, 10, 300), 1, "one column, many rows"},
        {Rect(100, 600, 300, 10), 1, "one row, many columns"},
        {Rect(174, 558, 50, 50), 1, "centre on the box's corner"},
        {Rect(192, 576, 20, 20), 0, "part of the cell, not the centre"},
        {Rect(230, 610, 40, 40), 0, "just past the centre"},
    };
    for (const Case& c : cases) {
        Band* band = makeTarget<Band>(c.box);
        CoinRecorder recorder;
        layer->collisionCheck(band, &recorder);
        EXPECT_EQ(recorder.countOf(coin), c.reports) << c.what;
        // An equal total besides the coin's own count shows that no other tile was reported.
        EXPECT_EQ(recorder.count, c.reports) << c.what;
    }
    // Hidden coins (already collected) are not touched again.
    coin->setVisible(false);
    CoinRecorder recorder;
    layer->collisionCheck(makeTarget<Band>(Rect(200, 590, 50, 50)), &recorder);
    EXPECT_EQ(recorder.count, 0);
}

TEST_F(MapTest, CoinTestFollowsTheChunkAndTheTargetsParent) {
    engine::Sprite* coin = layerWithOneCoin(Point(3, 10), Point(0, -300));
    layer->setPosition(0, 100);  // the chunk is 200 below the world origin
    Band* band = makeTarget<Band>(Rect(0, 0, 50, 50));
    // The coin's centre is at (224, 608 - 300 + 100) = (224, 408) in the world. With its holder at
    // (200, 390) the band spans 200..250 by 390..440 and covers it, which works only if both sides
    // are converted to world space.
    holder->setPosition(200, 590 - 200);
    CoinRecorder recorder;
    layer->collisionCheck(band, &recorder);
    EXPECT_EQ(recorder.countOf(coin), 1);
}

TEST_F(MapTest, TargetsThatCollectNothingOrCannotBeTestedYieldNoReports) {
    engine::Sprite* coin = layerWithOneCoin(Point(3, 10));
    ASSERT_NE(coin, nullptr);
    CoinRecorder recorder;
    // The ball meets tiles but collects no coins.
    layer->collisionCheck(makeTarget<Ball>(Rect(200, 590, 50, 50)), &recorder);
    // No parent.
    auto* loose = new Band();
    loose->init();
    loose->autorelease();
    loose->setContentSize(Size(50, 50));
    // The position matches the other targets over the coin, so the lack of a parent alone accounts
    // for the missing report.
    loose->setPosition(200, 590);
    layer->collisionCheck(loose, &recorder);
    // No delegate.
    layer->collisionCheck(makeTarget<Band>(Rect(200, 590, 50, 50)), nullptr);
    // The call without a delegate cannot show up in the recorder; for it, returning normally is
    // the whole test.
    EXPECT_EQ(recorder.count, 0);
}

TEST_F(MapTest, SupercoinTimeAttractsCoinsWithinRangeOfACraftInTheWindow) {
    // Coin at the chunk's bottom-left cell: its tile sits at (0, 0).
    engine::Sprite* coin = layerWithOneCoin(Point(0, ROWS - 1));
    ASSERT_NE(coin, nullptr);
    // The reach is 0.8 of the window width, 512 here. The 0.79 cases stand at 505.6, just within
    // it.
    const float range = 0.8f * 640;
    auto reports = [&](const Rect& box, bool hidden = false) {
        coin->setVisible(!hidden);
        CoinRecorder recorder;
        layer->collisionCheck(makeTarget<Craft>(box), &recorder);
        return recorder.count;
    };
    EXPECT_EQ(reports(Rect(0.79f * 640, 0, 10, 10)), 0);  // super-coin time is off
    layer->supercoinTimeOn();
    EXPECT_EQ(reports(Rect(0.79f * 640, 0, 10, 10)), 1);
    EXPECT_EQ(reports(Rect(0.79f * 640, 0, 10, 10), true), 1);  // hidden ones too
    // A craft at exactly the range is out of reach.
    EXPECT_EQ(reports(Rect(range, 0, 10, 10)), 0);
    // Not tested at all outside the window: above it, or touching its left edge from outside.
    EXPECT_EQ(reports(Rect(10, 1024, 10, 10)), 0);
    // The coin is only about 14 away, so distance does not exclude it: the box's right edge at -10
    // + 10 = 0 merely touches the window. At -9.5 the edge is at 0.5 and the craft counts as
    // inside.
    EXPECT_EQ(reports(Rect(-10, 10, 10, 10)), 0);
    EXPECT_EQ(reports(Rect(-9.5f, 10, 10, 10)), 1);
    // A band is no super-coin collector.
    CoinRecorder recorder;
    // Well within 512 of the coin, but the box does not cover the cell's centre at (32, 32), so a
    // report could come only from attraction.
    layer->collisionCheck(makeTarget<Band>(Rect(100, 10, 10, 10)), &recorder);
    EXPECT_EQ(recorder.count, 0);
}

TEST_F(MapTest, WarmCollisionTestAllocatesNothing) {
    MapStageLayer* l = enterLayer();
    // The first chunk now spans 500..1780 and the second -780..500.
    l->scrollY(500);  // both chunks in the window
    l->supercoinTimeOn();
    Craft* craft = makeTarget<Craft>(Rect(250, 700, 112, 112));
    // Keeps the craft's holder alive, as making the band replaces the fixture's reference.
    engine::RefPtr<engine::Node> craftHolder = holder;
    Band* band = makeTarget<Band>(Rect(220, 100, 222, 300));
    CoinRecorder recorder;
    auto pass = [&]() {
        l->collisionCheck(craft, &recorder);
        l->collisionCheck(band, &recorder);
    };
    pass();  // makes the tile sprites and fills the point pool
    const size_t pooled = l->getPointPool()->size();
    recorder.count = 0;
    allocation_counter::reset();
    allocation_counter::start();
    for (int i = 0; i < 100; ++i)
        pass();
    allocation_counter::stop();
    EXPECT_EQ(allocation_counter::count(), 0);
    // Guards against an empty success: the counted passes must really have met coins.
    EXPECT_GT(recorder.count, 0);
    // Each pass has to return every entry it took; entries not returned would drain the pool and
    // in the end force new ones to be made.
    EXPECT_EQ(l->getPointPool()->size(), pooled);
}

// At the round with the most bomb items, chunk after chunk comes in with its items and leaves
// with them, and none of it makes anything: the items were made as the layer entered.
TEST_F(MapTest, ChunksOfTheBusiestRoundBringTheirItemsWithoutAllocating) {
    // Set before the layer enters, because the items for the round are made at that point.
    PlayerStatus::getInstance()->setCurrentRound(20);
    MapStageLayer* l = enterLayer();
    // Room for every coin of the chunks in view and of the one that just left.
    size_t mostCoins = 0;
    for (engine::TMXTiledMap* chunk : l->getMaps()) {
        engine::TMXLayer* coins = chunk->layerNamed(MapStageLayer::LAYERNAME_COIN);
        size_t n = 0;
        for (int x = 0; x < COLUMNS; ++x)
            for (int y = 0; y < ROWS; ++y)
                n += coins->tileGIDAt(Point(x, y)) != 0;
        mostCoins = std::max(mostCoins, n);
    }
    // Three chunks' worth: two in view and the one that just left, each taken at the larger coin
    // count of the two loaded.
    EXPECT_GE(l->mostCoinsOffTiles(), 3 * mostCoins);

    size_t mostItems = 0;
    allocation_counter::reset();
    allocation_counter::start();
    for (int chunk = 0; chunk < 12; ++chunk) {
        for (int step = 0; step < 8; ++step) {
            // Eight steps of 1280 / 8 + 1 = 161 make 1288, a little more than a chunk, so each
            // outer turn carries a chunk out and brings a new one in within the counted stretch.
            l->scrollY(CHUNK_HEIGHT / 8 + 1);
            l->update(1.0f / 60);
            engine::AutoreleasePool::shared().drain();  // as every frame ends
            mostItems = std::max(mostItems, l->getItemBatchNode()->getChildrenCount());
        }
    }
    allocation_counter::stop();
    EXPECT_EQ(allocation_counter::count(), 0);
    // Round 20 allows twenty bomb items a chunk; the random cells leave a few out.
    EXPECT_GT(mostItems, 20u);
    // PlayerStatus is a shared instance, and round 20 would otherwise carry over into later tests.
    PlayerStatus::getInstance()->reset();
}

TEST_F(MapTest, DebugChildCountCountsEveryDescendant) {
    auto root = engine::RefPtr<engine::Node>(engine::Node::create());
    engine::Node* a = engine::Node::create();
    a->addChild(engine::Node::create());
    a->addChild(engine::Node::create());
    root->addChild(a);
    root->addChild(engine::Node::create());
    // The root itself is not counted: a, its two children and the second child of the root make 4.
    EXPECT_EQ(MapStageLayer::debugChildCnt(root), 4);
    EXPECT_EQ(MapStageLayer::debugChildCnt(nullptr), 0);
}
