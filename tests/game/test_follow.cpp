// The beam's pull: followers move straight at the craft, touches are reported after every move
// of the frame, and coins come from a last-in, first-out pool that hands them out fresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Texture2D.h"
#include "engine/render/RecordingDevice.h"
#include "game/play/Coin.h"
#include "game/player/FollowLogic.h"

namespace {

const engine::Rect COIN_RECT(250, 156, 64, 64);

// Records every report; optionally takes touched followers out as the game scene does.
class RecordingDelegate : public FollowLogicDelegate {
  public:
    void followLogic_onCollideWithPlayer(FollowLogic* logic, Player* player,
                                         Follower* follower) override {
        EXPECT_EQ(player, logic->getPlayer());
        if (removeOnTouch) {
            logic->removeFollower(follower);
            follower->removeFromParent();
        }
        // Still alive here even when nothing else holds it any more.
        events.push_back("player:" + std::to_string(follower->getTag()));
    }
    void followLogic_onCollideWithBeam(FollowLogic* logic, UfoBeamSprite* beam,
                                       Follower* follower) override {
        EXPECT_EQ(beam, logic->getUfoBeamSprite());
        events.push_back("beam:" + std::to_string(follower->getTag()));
    }
    bool removeOnTouch = false;
    std::vector<std::string> events;
};

class FollowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::getInstance()->setDesignResolutionSize(640, 1024);
        engine::Director::getInstance()->setRenderDevice(&device);
        engine::Texture2D::setDevice(&device);
        engine::FileUtils::shared().setResourceRoot(SAUCER_ASSETS);
        engine::FileUtils::shared().setSearchPaths({"images/hd"});
        std::vector<uint8_t> pixels(400 * 300 * 4, 255);
        texture = engine::Texture2D::createWithPixels(400, 300, pixels.data());
        ASSERT_TRUE(texture);

        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->mainLoop(0);
        // The craft sits in a layer that is not at the origin, like the player layer.
        craftLayer = engine::Node::create();
        craftLayer->setPosition(0, 100);
        scene->addChild(craftLayer);
        craft = Player::createWithTexture(texture, engine::Rect(0, 0, 2, 2));
        craft->setPosition(320, 700);  // world centre (320, 800)
        craftLayer->addChild(craft);
        renderer = engine::Node::create();
        scene->addChild(renderer);

        logic = FollowLogic::create();
        logic->setPlayer(craft);
        UfoBeamSprite* beam = UfoBeamSprite::create();
        ASSERT_TRUE(beam);
        logic->setUfoBeamSprite(beam);
        logic->setDelegate(&delegate);
        scene->addChild(logic);
    }
    void TearDown() override {
        engine::Director::purge();
        engine::AutoreleasePool::shared().drain();
    }
    // A follower of size x size whose centre is at (x, y) in world space, in the list.
    Follower* addFollower(int tag, float x, float y, float size = 2) {
        auto* f = GameSceneCoin::createWithTexture(texture, engine::Rect(0, 0, size, size));
        f->setTag(tag);
        f->setPosition(x, y);
        renderer->addChild(f);
        EXPECT_TRUE(logic->addFollower(f));
        return f;
    }

    engine::RecordingDevice device;
    engine::RefPtr<engine::Texture2D> texture;
    engine::Scene* scene = nullptr;
    engine::Node* craftLayer = nullptr;
    engine::Node* renderer = nullptr;
    Player* craft = nullptr;
    FollowLogic* logic = nullptr;
    RecordingDelegate delegate;
};

TEST_F(FollowTest, PullsStraightAtTheCraftsWorldCentreAtFollowSpeed) {
    // 568 units a second for 0.1 s is 56.8 along the line to the craft's centre (320, 800).
    struct Case {
        float x, y;      // world centre before the step
        float toX, toY;  // and after it, worked by hand
    } cases[] = {
        {620, 1200, 585.92f, 1154.56f},    // 300, 400 away (500): 3/5 and 4/5 of the step
        {-180, 800, -123.2f, 800},         // straight left of the craft
        {320, 550, 320, 606.8f},           // straight below
        {200, 850, 252.4308f, 828.1538f},  // 120, 50 away (130): 12/13 and 5/13 of the step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Follower* f = addFollower(1, c.x, c.y);
        logic->update(0.1f);
        EXPECT_NEAR(f->getPositionX(), c.toX, 1e-3);
        EXPECT_NEAR(f->getPositionY(), c.toY, 1e-3);
        logic->removeFollower(f);
        f->removeFromParent();
    }
    // Nothing came close: one beam report per frame and no touch.
    EXPECT_EQ(delegate.events, std::vector<std::string>(4, "beam:1"));
}

TEST_F(FollowTest, CoinFiveHundredSixtyEightAwayArrivesInAboutOneSecond) {
    delegate.removeOnTouch = true;
    addFollower(7, 320, 800 - 568);
    int frames = 0;
    while (delegate.events.empty() || delegate.events.back() != "player:7") {
        ASSERT_LT(frames, 120) << "never arrived";
        logic->update(1.0f / 60);
        ++frames;
    }
    // 2-unit boxes meet once the centres are 2 apart; the touch is seen on the next frame.
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 62);
    EXPECT_TRUE(logic->getFollowers().empty());
}

TEST_F(FollowTest, EveryTouchOfAFrameIsReportedAfterAllMovesInListOrder) {
    delegate.removeOnTouch = true;  // leaves each reported coin held by nothing but the report
    addFollower(3, 330, 805, 64);   // touching
    addFollower(1, 320, 400, 64);   // far away
    addFollower(2, 300, 790, 64);   // touching
    logic->update(1.0f / 60);
    const std::vector<std::string> expected = {"beam:3", "beam:1", "beam:2", "player:3",
                                               "player:2"};
    EXPECT_EQ(delegate.events, expected);
    ASSERT_EQ(logic->getFollowers().size(), 1u);
    EXPECT_EQ(logic->getFollowers()[0]->getTag(), 1);
}

TEST_F(FollowTest, ATouchedFollowerIsReportedUntilTakenOutOfTheList) {
    Follower* kept = addFollower(4, 320, 800, 64);
    logic->update(0.01f);
    logic->update(0.01f);
    EXPECT_EQ(std::count(delegate.events.begin(), delegate.events.end(), "player:4"), 2);

    delegate.events.clear();
    delegate.removeOnTouch = true;
    engine::RefPtr<Follower> hold(kept);
    logic->update(0.01f);
    EXPECT_FALSE(kept->isInFollowList());
    EXPECT_FALSE(logic->getFollowers().contains(kept));
    const engine::Point at = kept->getPosition();
    renderer->addChild(kept);  // back on screen but no longer pulled
    logic->update(0.5f);
    EXPECT_EQ(kept->getPosition(), at);
    EXPECT_EQ(std::count(delegate.events.begin(), delegate.events.end(), "player:4"), 1);
}

TEST_F(FollowTest, FollowersWithoutParentAreSkippedAndTheFlagFollowsTheList) {
    Follower* orphan = addFollower(5, 320, 800, 64);
    engine::RefPtr<Follower> hold(orphan);
    orphan->removeFromParent();
    logic->update(0.1f);
    EXPECT_TRUE(delegate.events.empty());
    EXPECT_EQ(orphan->getPosition(), engine::Point(320, 800));
    EXPECT_FALSE(orphan->isTouched());

    // Adding twice keeps one entry; the flag follows the list.
    EXPECT_FALSE(logic->addFollower(orphan));
    EXPECT_EQ(logic->getFollowers().size(), 1u);
    Follower* other = addFollower(6, 0, 0);
    logic->removeAllFollowers();
    EXPECT_TRUE(logic->getFollowers().empty());
    EXPECT_FALSE(orphan->isInFollowList());
    EXPECT_FALSE(other->isInFollowList());
    EXPECT_FALSE(logic->removeFollower(other));
}

TEST_F(FollowTest, PoolHandsCoinsBackLastInFirstOutAndFresh) {
    engine::RefPtr<GameSceneCoinPool> pool = GameSceneCoinPool::create(texture, COIN_RECT);
    auto* a = pool->getObject();
    auto* b = pool->getObject();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(pool->size(), 0u);
    EXPECT_EQ(a->getTexture(), texture.get());
    EXPECT_EQ(a->getTextureRect(), COIN_RECT);
    EXPECT_FALSE(a->isTouched() || a->isInFollowList() || a->getMoveSequence());

    // Used up as a super coin: touched, pulled, carrying a sparkle, shrunk and hidden.
    auto* move = engine::MoveTo::create(0.25f, engine::Point());
    auto* flight = engine::Sequence::create(move, engine::DelayTime::create(0));
    b->setMoveAction(flight, move);
    b->setTouched(true);
    b->setInFollowList(true);
    b->setUserObject(engine::Node::create());
    b->setScale(0.8f);
    b->setVisible(false);

    pool->free(a);
    pool->free(b);
    EXPECT_EQ(pool->size(), 2u);
    EXPECT_EQ(pool->getObject(), b);
    EXPECT_FALSE(b->isTouched() || b->isInFollowList());
    EXPECT_EQ(b->getUserObject(), nullptr);
    EXPECT_TRUE(b->isVisible());
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
    EXPECT_EQ(b->getMoveSequence(), flight);  // built once, reused for every flight
    EXPECT_EQ(pool->getObject(), a);
    auto* c = pool->getObject();
    EXPECT_TRUE(c && c != a && c != b);
    for (auto* coin : {a, b, c})
        coin->release();

    GameSceneCoinPool* noTexture = GameSceneCoinPool::create(nullptr, COIN_RECT);
    ASSERT_NE(noTexture, nullptr);
    EXPECT_EQ(noTexture->get(), nullptr);
}

TEST_F(FollowTest, KeptMoveSequenceIsReaimedForEveryFlight) {
    auto* coin = GameSceneCoin::createWithTexture(texture, COIN_RECT);
    renderer->addChild(coin);
    int landed = 0;
    auto* move = engine::MoveTo::create(0.25f, engine::Point());
    coin->setMoveAction(
        engine::Sequence::create(move, engine::CallFuncN::create([&](engine::Node*) { ++landed; })),
        move);
    const engine::Point targets[] = {{100, 200}, {-40, 600}};
    for (const engine::Point& target : targets) {
        coin->setPosition(320, 0);
        coin->initMoveAction(0.25f, target);
        coin->runAction(coin->getMoveSequence());
        for (int i = 0; i < 20; ++i)
            engine::Director::getInstance()->mainLoop(1.0f / 60);
        EXPECT_NEAR(coin->getPositionX(), target.x, 1e-3);
        EXPECT_NEAR(coin->getPositionY(), target.y, 1e-3);
    }
    EXPECT_EQ(landed, 2);
}

}  // namespace
