// Map items: bomb items per chunk by round and the tag rule, the heart's chances, the
// super-coin lock and its effect's size, cells giving up their coin tiles, and what the beam,
// a thrown bomb and the craft do with an item.
#include <algorithm>
#include <set>

#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/TMXLayer.h"
#include "engine/nodes/TMXTiledMap.h"
#include "game/hud/LifePointLayer.h"
#include "game/player/Bomb.h"
#include "game/player/FollowLogic.h"
#include "game/player/Player.h"
#include "game/player/PlayerLayer.h"
#include "game/player/UfoBeam.h"
#include "game/stage/MapStageLayer.h"
#include "tests/game/PlayFixture.h"

namespace {

class ItemsTest : public PlayFixture {
  protected:
    MapStageLayer* map() const { return game->getMap(); }
    engine::TMXTiledMap* chunk() const { return map()->getMaps().at(0); }
    engine::SpriteBatchNode* items() const { return map()->getItemBatchNode(); }

    // Empties the item batch node (bomb items back to the pool, the heart detached).
    void clearItems() {
        engine::Vector<engine::Node*> all = items()->getChildren();
        for (engine::Node* n : all)
            n->setVisible(false);
        map()->update(0);
        ASSERT_EQ(items()->getChildrenCount(), 0u);
    }
    int bombItems() const {
        return static_cast<int>(
            std::count_if(items()->getChildren().begin(), items()->getChildren().end(),
                          [](engine::Node* n) { return dynamic_cast<ItemBomb*>(n) != nullptr; }));
    }
    bool heartPlaced() const { return ItemHeart::_instance->getParent() == items(); }
    PlayerLayer* playerLayer() const { return game->getPlayerLayer(); }
    BeamRect* band() const { return (*playerLayer()->getNodesForCollision())[0]; }
    // A fresh bomb item on the field, away from the craft.
    ItemBomb* placeBombItem() {
        ItemBomb* item = map()->getItemBombPool()->getObject();
        item->initWithItemTexture(items()->getTexture());
        item->setPosition(100, 100);
        item->setVisible(true);
        item->setTouched(false);
        items()->addChild(item, 1, 900000);
        item->release();
        return item;
    }
    ItemHeart* placeHeart() {
        ItemHeart* heart = ItemHeart::_instance;
        if (!heart->getParent()) items()->addChild(heart, 1, 900001);
        heart->setVisible(true);
        return heart;
    }
    size_t followers() const { return game->getFollowLogic()->getFollowers().size(); }
    int supercoins(engine::TMXTiledMap* m) const {
        int n = 0;
        for (engine::Node* c : m->getChildren())
            n += c->getTag() == 1 && dynamic_cast<engine::ParticleSystem*>(c) != nullptr;
        return n;
    }
};

TEST_F(ItemsTest, BombItemsPerChunkGrowWithTheRoundUpToTwenty) {
    // The attempts stop at three per item still wanted, counted down as items are placed: with
    // every attempt landing, a limit of n places the first k with 4k >= 3n (3 of 4, 15 of 20).
    struct Case {
        int round, limit, placed;
    };
    for (Case c :
         {Case{1, 4, 3}, Case{2, 5, 4}, Case{16, 19, 15}, Case{17, 20, 15}, Case{40, 20, 15}}) {
        SCOPED_TRACE(c.round);
        EXPECT_EQ(MapStageLayer::bombItemLimit(c.round), c.limit);
        start(c.round);
        int most = 0;
        for (int i = 0; i < 12; ++i) {
            clearItems();
            map()->addItemAndEtcAtRandom(chunk());
            EXPECT_LE(bombItems(), c.limit);
            most = std::max(most, bombItems());
            // No two items share a tag, and every item stands where the coin layer is empty.
            std::set<int> tags;
            engine::TMXLayer* coins = chunk()->layerNamed(MapStageLayer::LAYERNAME_COIN);
            const int columns = static_cast<int>(chunk()->getMapSize().width);
            for (engine::Node* n : items()->getChildren()) {
                EXPECT_TRUE(tags.insert(n->getTag()).second) << n->getTag();
                engine::Point cell(static_cast<float>(n->getTag() % columns),
                                   static_cast<float>(n->getTag() / columns));
                EXPECT_EQ(coins->tileGIDAt(cell), 0u) << "cell " << n->getTag();
            }
        }
        EXPECT_EQ(most, c.placed);
    }
}

TEST_F(ItemsTest, ATagInUseOnAnyChunkBlocksTheCell) {
    start(17);
    clearItems();
    // Every tag the chunk could give is taken by an item of "another chunk".
    const engine::Size cells = chunk()->getMapSize();
    const int count = static_cast<int>(cells.width * cells.height);
    for (int tag = 0; tag < count; ++tag) {
        if (tag % 2) continue;
        ItemBomb* other = map()->getItemBombPool()->getObject();
        other->setPosition(-500, -500);
        items()->addChild(other, 1, tag);
        other->release();
    }
    map()->addItemAndEtcAtRandom(chunk());
    // Only odd tags are left; every new item took one of them.
    int added = 0;
    for (engine::Node* n : items()->getChildren())
        if (n->getPositionX() > -500) {
            ++added;
            EXPECT_EQ(n->getTag() % 2, 1);
        }
    EXPECT_LE(added, 20);
    EXPECT_GT(added, 0);
}

TEST_F(ItemsTest, HeartNeverAtFullLifeAndMoreOftenOnTheLastLife) {
    struct Case {
        int life;
        int lo, hi;  // placements in 2500 chunks
    };
    // 1/25 of 2500 is 100, 1/50 is 50; the seed is fixed, the bounds leave room for chance.
    for (Case c : {Case{3, 0, 0}, Case{1, 70, 130}, Case{2, 30, 75}}) {
        SCOPED_TRACE(c.life);
        start(1, c.life);
        int placed = 0;
        for (int i = 0; i < 2500; ++i) {
            clearItems();
            map()->addItemAndEtcAtRandom(chunk());
            placed += heartPlaced();
        }
        EXPECT_GE(placed, c.lo);
        EXPECT_LE(placed, c.hi);
    }
}

TEST_F(ItemsTest, SuperCoinsWaitFourteenSecondsAfterOneIsPlacedAndAfterSupercoinTime) {
    start();
    auto chunksUntilSupercoin = [&](int most) {
        for (int i = 1; i <= most; ++i) {
            map()->addItemAndEtcAtRandom(chunk());
            if (supercoins(chunk()) > 0) return i;
        }
        return 0;
    };
    for (engine::TMXTiledMap* m : map()->getMaps())
        m->removeChildByTag(1);
    ASSERT_GT(chunksUntilSupercoin(2000), 0);
    EXPECT_TRUE(map()->isSupercoinLocked());
    // The super coin is a coin tile carrying its sparkle.
    engine::ParticleSystem* sparkle = nullptr;
    for (engine::Node* c : chunk()->getChildren())
        if (c->getTag() == 1) sparkle = dynamic_cast<engine::ParticleSystem*>(c);
    ASSERT_NE(sparkle, nullptr);
    EXPECT_FLOAT_EQ(sparkle->getScale(), 1.0f) << "full size on a 640-wide window";
    chunk()->removeChildByTag(1);
    EXPECT_EQ(chunksUntilSupercoin(1000), 0) << "locked";

    runFor(13.5f);
    EXPECT_TRUE(map()->isSupercoinLocked());
    runFor(1.0f);
    EXPECT_FALSE(map()->isSupercoinLocked());

    map()->supercoinTimeOn();
    EXPECT_EQ(chunksUntilSupercoin(1000), 0) << "during super-coin time";
    map()->supercoinTimeOff();
    EXPECT_EQ(chunksUntilSupercoin(1000), 0) << "just after super-coin time";
    runFor(14.5f);
    EXPECT_GT(chunksUntilSupercoin(2000), 0);
}

TEST_F(ItemsTest, SuperCoinEffectIsHalfSizeOnWindowsUpTo480Wide) {
    for (float width : {480.0f, 481.0f}) {
        SCOPED_TRACE(width);
        engine::Director::getInstance()->setDesignResolutionSize(width, 800);
        MapStageLayer* layer = MapStageLayer::create();
        ASSERT_NE(layer, nullptr);
        engine::TMXTiledMap* m = layer->addMap("1_0.tmx", engine::Point(0, 0));
        ASSERT_NE(m, nullptr);
        engine::ParticleSystem* sparkle = nullptr;
        for (int i = 0; i < 3000 && !sparkle; ++i) {
            layer->unlockSupercoin();
            layer->addItemAndEtcAtRandom(m);
            sparkle = dynamic_cast<engine::ParticleSystem*>(m->getChildByTag(1));
        }
        ASSERT_NE(sparkle, nullptr);
        EXPECT_FLOAT_EQ(sparkle->getScale(), width <= 480 ? 0.5f : 1.0f);
        engine::AutoreleasePool::shared().drain();
    }
}

TEST_F(ItemsTest, UsedUpOrHiddenItemsLeaveTheFieldAndBombItemsGoBackToThePool) {
    start(5);
    clearItems();
    map()->addItemAndEtcAtRandom(chunk());
    map()->update(0);  // the chunk reaches above the window: items placed there leave at once
    const int placed = bombItems();
    ASSERT_GT(placed, 1);
    const size_t pooled = map()->getItemBombPool()->size();
    auto* first = dynamic_cast<Item*>(items()->getChildren().at(0));
    first->setTouched(true);
    map()->update(0);
    EXPECT_EQ(bombItems(), placed - 1);
    EXPECT_EQ(map()->getItemBombPool()->size(), pooled + 1);

    // One being pulled when a burst hides it leaves the follow list with the field, so the
    // pool never hands out an item the beam still pulls.
    auto* pulled = dynamic_cast<Item*>(items()->getChildren().at(0));
    ASSERT_TRUE(game->getFollowLogic()->addFollower(pulled));
    pulled->setVisible(false);
    map()->update(0);
    EXPECT_FALSE(pulled->isInFollowList());
    EXPECT_TRUE(game->getFollowLogic()->getFollowers().empty());
    EXPECT_EQ(map()->getItemBombPool()->size(), pooled + 2);
}

TEST_F(ItemsTest, OnlyAnExtendedBeamPullsItemsAndAThrownBombBurstsOnBombItemsAlone) {
    start();
    clearItems();
    ItemBomb* bombItem = placeBombItem();
    ItemHeart* heart = placeHeart();
    struct Case {
        const char* what;
        float extension;
        bool pulled;
    };
    for (Case c : {Case{"retracted beam", 0, false}, Case{"extended beam", 40, true}}) {
        SCOPED_TRACE(c.what);
        playerLayer()->getVisibleBeam()->setPercentage(c.extension);
        game->collideWithItem(ITEM_TYPE_BOMB, bombItem, band());
        game->collideWithItem(ITEM_TYPE_HEART, heart, band());
        EXPECT_EQ(bombItem->isInFollowList(), c.pulled);
        EXPECT_EQ(heart->isInFollowList(), c.pulled);
    }
    // Met again, an item already pulled is not added twice.
    game->collideWithItem(ITEM_TYPE_BOMB, bombItem, band());
    EXPECT_EQ(followers(), 2u);
    game->getFollowLogic()->removeFollower(bombItem);
    game->getFollowLogic()->removeFollower(heart);
    // The craft's own touch collects nothing; neither does a hidden item or no target.
    game->collideWithItem(ITEM_TYPE_BOMB, bombItem, playerLayer()->getPlayer());
    game->collideWithItem(ITEM_TYPE_BOMB, bombItem, nullptr);
    bombItem->setVisible(false);
    game->collideWithItem(ITEM_TYPE_BOMB, bombItem, band());
    bombItem->setVisible(true);
    EXPECT_EQ(followers(), 0u);
    EXPECT_FALSE(bombItem->isTouched());
    // A locked beam pulls nothing.
    playerLayer()->beamLock();
    game->collideWithItem(ITEM_TYPE_BOMB, bombItem, band());
    EXPECT_EQ(followers(), 0u);

    // A thrown bomb passes over the heart, bursts on a bomb item; a circling one does neither.
    PlayerLayer::Bomb* bomb = playerLayer()->setBomb();
    bomb->rotate();
    game->collideWithItem(ITEM_TYPE_BOMB, bombItem, bomb);
    EXPECT_FALSE(bomb->isFinished()) << "circling";
    playerLayer()->shotBomb();
    game->collideWithItem(ITEM_TYPE_HEART, heart, bomb);
    EXPECT_FALSE(bomb->isFinished()) << "over the heart";
    game->collideWithItem(ITEM_TYPE_BOMB, bombItem, bomb);
    EXPECT_TRUE(bomb->isFinished());
}

TEST_F(ItemsTest, ABombItemReachingTheCraftGivesACirclingBombEvenWhileMuted) {
    start();
    clearItems();
    ItemBomb* item = placeBombItem();
    ASSERT_TRUE(game->getFollowLogic()->addFollower(item));
    game->muteWithTime(5);
    const size_t bombs = playerLayer()->getBombs().size();
    game->followLogic_onCollideWithPlayer(game->getFollowLogic(), playerLayer()->getPlayer(), item);
    EXPECT_EQ(plays(EFFECT_BOMB_GET), 1u);
    EXPECT_FALSE(item->isInFollowList());
    EXPECT_EQ(followers(), 0u);
    EXPECT_TRUE(item->isTouched()) << "the map takes it off the field";
    ASSERT_EQ(playerLayer()->getBombs().size(), bombs + 1);
    PlayerLayer::Bomb* bomb = playerLayer()->getBombs().back();
    EXPECT_FALSE(bomb->isFlying());
    runFor(0.5f);
    EXPECT_NEAR(bomb->getAngle(), -180, 3) << "circling";
    map()->update(0);
    EXPECT_EQ(item->getParent(), nullptr);
}

TEST_F(ItemsTest, AHeartGivesALifeUpToTheMostAndQuietsTheCoinsForHalfASecond) {
    struct Case {
        int life, after;
    };
    for (Case c : {Case{1, 2}, Case{2, 3}, Case{3, 3}}) {
        SCOPED_TRACE(c.life);
        start(1, c.life);
        game->getLifeLayer()->setLife(c.life);
        audio->clearCalls();
        ItemHeart* heart = placeHeart();
        ASSERT_TRUE(game->getFollowLogic()->addFollower(heart));
        game->followLogic_onCollideWithPlayer(game->getFollowLogic(), playerLayer()->getPlayer(),
                                              heart);
        EXPECT_EQ(heart->getParent(), nullptr);
        EXPECT_FALSE(heart->isInFollowList());
        EXPECT_EQ(game->getLifeLayer()->currentLife(), c.after);
        EXPECT_EQ(PlayerStatus::getInstance()->currentLife(), c.after);
        EXPECT_EQ(plays(EFFECT_ONEUP), 1u) << "even at full life";
        EXPECT_TRUE(game->isMuted());
        runFor(0.45f);
        EXPECT_TRUE(game->isMuted());
        runFor(0.1f);
        EXPECT_FALSE(game->isMuted());
    }
}

}  // namespace
