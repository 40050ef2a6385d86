// Bombs and bursts: circling, the throw from the craft, the burst at the end of the flight,
// chains through bomb items one link a frame, the throw sound and the screen shake.
#include <cmath>
#include <numbers>

#include "engine/base/AllocationCounter.h"
#include "engine/nodes/ParticleBatchNode.h"
#include "engine/nodes/TextureCache.h"
#include "game/app/Comfort.h"
#include "game/enemies/Crow.h"
#include "game/player/Bomb.h"
#include "game/player/Burst.h"
#include "game/player/Player.h"
#include "game/player/PlayerLayer.h"
#include "game/stage/MapStageLayer.h"
#include "game/util/CustomActions.h"
#include "tests/game/PlayFixture.h"

namespace {

using engine::Point;

// The map's own items would join the chains: they are taken off the field, and no chunk comes.
void keepOnlyBombs(GameScene* game) {
    for (engine::Node* n : game->getMap()->getItemBatchNode()->getChildren())
        n->setVisible(false);
    game->getMap()->update(0);
    game->getMap()->setNoMoreMaps(true);
}

class BombsTest : public PlayFixture {
  protected:
    void SetUp() override {
        PlayFixture::SetUp();
        start();
        keepOnlyBombs(game);
    }
    PlayerLayer* layer() const { return game->getPlayerLayer(); }
    Player* craft() const { return layer()->getPlayer(); }
    engine::SpriteBatchNode* items() const { return game->getMap()->getItemBatchNode(); }
    Point world(engine::Node* n) const {
        return n->getParent()->convertToWorldSpace(n->getPosition());
    }
    PlayerLayer::Bomb* circlingBomb() {
        PlayerLayer::Bomb* bomb = layer()->setBomb();
        bomb->rotate();
        return bomb;
    }
    int bursts() const {
        int n = 0;
        for (engine::Node* c : layer()->getRenderer()->getChildren())
            n += dynamic_cast<Burst*>(c) != nullptr;
        return n;
    }
    // A bomb item at a world point, kept off the map's random placement.
    ItemBomb* itemAt(const Point& at) {
        ItemBomb* item = game->getMap()->getItemBombPool()->getObject();
        item->initWithItemTexture(items()->getTexture());
        item->setAnchorPoint(Point(0.5f, 0.5f));
        item->setPosition(items()->convertToNodeSpace(at));
        item->setVisible(true);
        item->setTouched(false);
        items()->addChild(item, 1, 100000 + static_cast<int>(items()->getChildrenCount()));
        item->release();
        return item;
    }
    static float shakeX() {
        auto* shake =
            dynamic_cast<CCShake*>(GameScene::_instance->getActionByTag(GameScene::TAG_SHAKE));
        return shake ? shake->strengthX : 0;
    }
    static float shakeY() {
        auto* shake =
            dynamic_cast<CCShake*>(GameScene::_instance->getActionByTag(GameScene::TAG_SHAKE));
        return shake ? shake->strengthY : 0;
    }
};

TEST_F(BombsTest, BombsCircleClockwiseOnceEveryTwoSecondsFollowingTheCraft) {
    PlayerLayer::Bomb* bomb = circlingBomb();
    const float r = 0.75f * craft()->getContentSize().width;
    EXPECT_NEAR(bomb->getPosition().y, craft()->getPosition().y - r, 1e-3) << "starts below";
    runFor(0.5f);
    // A quarter turn clockwise from straight down is straight left.
    EXPECT_NEAR(bomb->getAngle(), -180, 3);
    const Point offset = bomb->getPosition() - craft()->getPosition();
    EXPECT_NEAR(std::hypot(offset.x, offset.y), r, 1e-2);
    EXPECT_LT(offset.x, -0.99f * r);
    // A second rotate() keeps the circling as it is.
    const float angle = bomb->getAngle();
    bomb->rotate();
    EXPECT_FLOAT_EQ(bomb->getAngle(), angle);
}

TEST_F(BombsTest, OnePressThrowsEveryCirclingBombWithOneThrowSound) {
    // A press with nothing circling throws nothing and is silent.
    touch(VirtualButton::Action, engine::TouchPhase::Began, 1);
    touch(VirtualButton::Action, engine::TouchPhase::Ended, 1);
    EXPECT_EQ(plays(EFFECT_SHOT_BOMB), 0u);

    PlayerLayer::Bomb* first = circlingBomb();
    runFor(0.5f);
    PlayerLayer::Bomb* second = circlingBomb();
    runFor(0.25f);
    ASSERT_GT(std::fabs(first->getAngle() - second->getAngle()), 30.0f);
    touch(VirtualButton::Action, engine::TouchPhase::Began, 1);
    EXPECT_TRUE(first->isFlying());
    EXPECT_TRUE(second->isFlying());
    EXPECT_EQ(plays(EFFECT_SHOT_BOMB), 1u);
    // Each along its own angle: two different destinations.
    EXPECT_GT(first->getDestination().distance(second->getDestination()), 100.0f);
    // A second press throws nothing more.
    touch(VirtualButton::Action, engine::TouchPhase::Ended, 1);
    touch(VirtualButton::Action, engine::TouchPhase::Began, 1);
    EXPECT_EQ(plays(EFFECT_SHOT_BOMB), 1u);
    touch(VirtualButton::Action, engine::TouchPhase::Ended, 1);
}

TEST_F(BombsTest, AThrowAimsFromTheCraftAndBurstsAtItsDestinationAfterSevenTenths) {
    PlayerLayer::Bomb* bomb = circlingBomb();
    runFor(0.4f);
    // The craft has moved since the bomb's last step: the throw starts from the craft.
    craft()->setPosition(craft()->getPosition() + Point(60, 0));
    const float angle = bomb->getAngle();
    const Point from = craft()->getPosition();
    const Point bombAt = bomb->getPosition();
    layer()->shotBomb();
    const double a = angle * std::numbers::pi / 180;
    const float reach = 0.35f * 1024;
    const Point expected(from.x + static_cast<float>(reach * std::cos(a)),
                         from.y + static_cast<float>(reach * std::sin(a)));
    EXPECT_NEAR(bomb->getDestination().x, expected.x, 1e-2);
    EXPECT_NEAR(bomb->getDestination().y, expected.y, 1e-2);
    EXPECT_GT(
        bomb->getDestination().distance(Point(bombAt.x + static_cast<float>(reach * std::cos(a)),
                                              bombAt.y + static_cast<float>(reach * std::sin(a)))),
        10.0f);

    runFor(0.65f);
    EXPECT_FALSE(bomb->isFinished());
    EXPECT_EQ(bursts(), 0);
    bomb->retain();  // the player layer recycles it once it has burst
    runFor(0.1f);
    EXPECT_TRUE(bomb->isFinished());
    EXPECT_FALSE(bomb->isVisible());
    EXPECT_NEAR(bomb->getPosition().x, expected.x, 1e-2);
    EXPECT_NEAR(bomb->getPosition().y, expected.y, 1e-2);
    EXPECT_EQ(bursts(), 1);
    EXPECT_EQ(bomb->getParent(), nullptr) << "recycled";
    bomb->release();
    // The burst grows for half a second, then goes back to its pool for the next one.
    const size_t pooled = layer()->getBurstPool()->size();
    runFor(0.6f);
    EXPECT_EQ(bursts(), 0);
    EXPECT_EQ(layer()->getBurstPool()->size(), pooled + 1);
    PlayerLayer::Bomb* again = layer()->setBomb();
    again->burst();
    EXPECT_EQ(bursts(), 1);
    EXPECT_EQ(layer()->getBurstPool()->size(), pooled);
}

TEST_F(BombsTest, ABurstSetsOffTheItemsItTouchesAndTheirBurstsChainOnInLaterFrames) {
    const Point p(60, 960);
    // Three items under the burst, then a line outwards, each item within a full-grown burst's
    // reach (half of 6 x 44 x 0.9, plus half an item) of the one before.
    ItemBomb* under[] = {itemAt(p), itemAt(p + Point(8, 0)), itemAt(p + Point(0, 8))};
    std::vector<ItemBomb*> line;
    for (int i = 1; i <= 6; ++i)
        line.push_back(itemAt(p + Point(85, -85) * static_cast<float>(i)));
    // The field stands still (no frame step), so only the bursts' growth reaches further.
    game->unscheduleUpdate();
    for (ItemBomb* i : under)
        i->retain();
    for (ItemBomb* i : line)
        i->retain();

    PlayerLayer::Bomb* bomb = layer()->setBomb();
    bomb->setPosition(layer()->getRenderer()->convertToNodeSpace(p));
    bomb->burst();
    EXPECT_EQ(bursts(), 1);
    frames(2);  // the burst's first collision pass (a timer's first tick only starts it)
    for (ItemBomb* i : under) {
        EXPECT_TRUE(i->isTouched());
        EXPECT_FALSE(i->isVisible());
    }
    EXPECT_EQ(bursts(), 4) << "three new bursts in one frame";
    for (ItemBomb* i : line)
        EXPECT_FALSE(i->isTouched());

    // Each link takes a frame of its own: item i cannot go before frame i + 1.
    int frame = 2;
    std::vector<int> setOff(line.size(), 0);
    while (frame < 200 && !line.back()->isTouched()) {
        frames(1);
        ++frame;
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i]->isTouched() && !setOff[i]) setOff[i] = frame;
    }
    for (size_t i = 0; i < line.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(setOff[i], 0);
        if (i > 0) {
            EXPECT_GT(setOff[i], setOff[i - 1]);
        }
    }
    for (ItemBomb* i : under)
        i->release();
    for (ItemBomb* i : line)
        i->release();
}

TEST_F(BombsTest, BurstsAQuarterSecondApartShakeTheScreenHarderUpToALimit) {
    game->bombAndShake();
    EXPECT_FLOAT_EQ(shakeX(), 2.5f);
    frames(3);
    game->bombAndShake();
    EXPECT_FLOAT_EQ(shakeX(), 3.125f);
    EXPECT_FLOAT_EQ(shakeY(), 3.125f);
    frames(3);
    game->bombAndShake();
    EXPECT_FLOAT_EQ(shakeX(), 3.90625f);
    EXPECT_FLOAT_EQ(shakeY(), 3.90625f);
    for (int i = 0; i < 5; ++i) {
        frames(3);
        game->bombAndShake();
    }
    EXPECT_FLOAT_EQ(shakeX(), 6.25f);
    EXPECT_FLOAT_EQ(shakeY(), 6.25f);
    // A quiet quarter second later the next burst starts from the bottom again.
    runFor(0.3f);
    EXPECT_FLOAT_EQ(game->getPositionX(), 0);
    EXPECT_FLOAT_EQ(game->getPositionY(), 0);
    game->bombAndShake();
    EXPECT_FLOAT_EQ(shakeX(), 2.5f);
}

// The no-screen-shake option: bursts still sound, but the scene stays where it is.
TEST_F(BombsTest, WithoutScreenShakeBurstsLeaveTheSceneStill) {
    Comfort::shared().setNoScreenShake(true);
    const size_t before = plays(EFFECT_BOMB);
    for (int i = 0; i < 4; ++i) {
        game->bombAndShake();
        frames(3);
        EXPECT_EQ(game->getActionByTag(GameScene::TAG_SHAKE), nullptr);
        EXPECT_EQ(game->getPosition(), Point(0, 0));
    }
    Comfort::shared().setNoScreenShake(false);
    EXPECT_EQ(plays(EFFECT_BOMB), before + 4);
    game->bombAndShake();  // the option off: it shakes again
    EXPECT_FLOAT_EQ(shakeX(), 2.5f);
}

TEST_F(BombsTest, ManyBurstsInOneFramePlayTheBombSoundOnce) {
    const size_t before = plays(EFFECT_BOMB);
    for (int i = 0; i < 4; ++i) {
        PlayerLayer::Bomb* bomb = layer()->setBomb();
        bomb->setPosition(Point(100.0f + 100.0f * static_cast<float>(i), 300));
        bomb->burst();
        bomb->burst();  // a second touch in the same frame changes nothing
    }
    EXPECT_EQ(bursts(), 4);
    frames(1);
    EXPECT_EQ(plays(EFFECT_BOMB), before + 1);
    frames(2);
    EXPECT_EQ(plays(EFFECT_BOMB), before + 1);
}

TEST_F(BombsTest, ABurstHitsAVisibleLivingEnemyItTouchesOnce) {
    Crow* crow = Crow::create(engine::TextureCache::shared().addImage("enemy.png"));
    ASSERT_NE(crow, nullptr);
    const engine::Rect burst(100, 100, 200, 200);
    struct Case {
        const char* what;
        engine::Rect enemy;
        bool visible, hit;
    };
    for (Case c : {Case{"apart", {320, 100, 40, 40}, true, false},
                   Case{"hidden", {150, 150, 40, 40}, false, false},
                   Case{"touching", {300, 150, 40, 40}, true, true}}) {
        SCOPED_TRACE(c.what);
        crow->setVisible(c.visible);
        layer()->Burst_Collision_Delegate_collideWithEnemy(crow, c.enemy, nullptr, burst);
        EXPECT_EQ(crow->isDead(), c.hit);
    }
    // Every later frame of the same burst finds it dead and leaves it alone.
    layer()->Burst_Collision_Delegate_collideWithEnemy(crow, {150, 150, 40, 40}, nullptr, burst);
    EXPECT_TRUE(crow->isDead());
}

}  // namespace

// The busiest round's bursts all at once, each ring at its fullest, are drawn in the room the
// particle batch was given at level start. (Only the drawing is counted: forty bombs bursting
// in one frame is more than play brings, and their timers are not the batch's.)
class BurstRoomTest : public PlayFixture {
  protected:
    static constexpr int WARM_FRAMES = 360;  // past the level's banner
};

TEST_F(BurstRoomTest, EveryRingARoundCanShowAtOnceIsDrawnWithoutAllocating) {
    start(20);
    device.setKeepCommands(false);  // the device's own record is not the game's frame
    keepOnlyBombs(game);            // else the map's items chain on past the round's bound
    frames(WARM_FRAMES);
    const int bursts = MapStageLayer::bombItemsInView(20);
    ASSERT_GT(bursts * 160, 2000) << "more rings than the batch's usual room";
    PlayerLayer* layer = game->getPlayerLayer();
    for (int i = 0; i < bursts; ++i) {
        PlayerLayer::Bomb* bomb = layer->setBomb();
        ASSERT_NE(bomb, nullptr);
        bomb->setPosition(Point(40.0f + 14.0f * static_cast<float>(i),
                                200.0f + 10.0f * static_cast<float>(i % 7)));
        bomb->burst();
    }
    auto* rings = dynamic_cast<engine::ParticleBatchNode*>(
        layer->getChildByTag(PlayerLayer::TAG_PARTICLE_BATCH));
    ASSERT_NE(rings, nullptr);
    EXPECT_EQ(rings->getChildrenCount(), static_cast<size_t>(bursts));
    allocation_counter::reset();
    allocation_counter::start();
    engine::Director::getInstance()->redraw();
    allocation_counter::stop();
    EXPECT_EQ(allocation_counter::count(), 0);
}
