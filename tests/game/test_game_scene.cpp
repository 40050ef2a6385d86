// The game scene: the play-time step, keeping the craft in the play area, the beam's energy
// and what coin contacts mean.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/TMXLayer.h"
#include "engine/nodes/TMXTiledMap.h"
#include "engine/nodes/Texture2D.h"
#include "engine/storage/Settings.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/Comfort.h"
#include "game/app/GameRect.h"
#include "game/app/PlayerStatus.h"
#include "game/audio/Sound.h"
#include "game/controls/ControllerLayer.h"
#include "game/controls/VirtualButtons.h"
#include "game/effects/CommonEmitter.h"
#include "game/hud/LifePointLayer.h"
#include "game/hud/ScoreLabel.h"
#include "game/hud/ScoreLayer.h"
#include "game/play/GameScene.h"
#include "game/play/PlayLog.h"
#include "game/player/BeamLifeGauge.h"
#include "game/player/FollowLogic.h"
#include "game/player/Player.h"
#include "game/player/PlayerLayer.h"
#include "game/player/UfoBeam.h"
#include "game/stage/BackgroundLayer.h"
#include "game/stage/MapStageLayer.h"
#include "tests/game/GameSceneFixture.h"

namespace {

using engine::Point;
using engine::Rect;

// --- assembly and the frame step -----------------------------------------------------------

TEST_F(GameSceneTest, AssemblyWiresTheLayersAndStartsTheFrameStep) {
    start();
    EXPECT_TRUE(game->isFrameStepRunning());
    EXPECT_FALSE(PlayerStatus::getInstance()->gameOver);
    EXPECT_EQ(game->getFollowLogic()->getPlayer(), craft());
    EXPECT_EQ(game->getFollowLogic()->getDelegate(), game);
    EXPECT_EQ(playerLayer()->getEnergyGauge(), game->getBeamGauge()->getLifeGauge());
    EXPECT_EQ(game->getLifeLayer()->currentLife(), PlayerStatus::getInstance()->lifeMax());
    EXPECT_EQ(game->getMap()->getMaps().size(), 2u);
    EXPECT_EQ(audio->musicName(), Sound::getInstance()->musicFile(SOUND_BGM3));
    // Every button is on screen for keys and pads.
    for (auto b : {VirtualButton::Left, VirtualButton::Right, VirtualButton::Action})
        EXPECT_TRUE(VirtualButtons::shared().centre(b).has_value());
}

TEST_F(GameSceneTest, FrameTimeIsClampedThenStretchedIntoPlayTime) {
    start();
    struct Case {
        float frame;
        double play;
    };
    for (Case c : {Case{0.1f, 0.044}, Case{0.04f, 0.044}, Case{0.02f, 0.022},
                   Case{FRAME, FRAME * 1.1}, Case{0.0f, 0.0}}) {
        SCOPED_TRACE(c.frame);
        double before = game->getPlayTime();
        const double loggedBefore = PlayLog::shared().playTime();  // the state log's "t"
        frames(1, c.frame);
        EXPECT_NEAR(game->getPlayTime() - before, c.play, 1e-6);
        EXPECT_NEAR(PlayLog::shared().playTime() - loggedBefore, c.play, 1e-6);
    }
}

TEST_F(GameSceneTest, CraftHeldRightOrLeftStopsExactlyAtThePlayAreaEdge) {
    start();
    const Rect area = GameRect::sharedGameRect()->rect();
    EXPECT_FLOAT_EQ(area.size.width, WIN_W);
    EXPECT_FLOAT_EQ(area.size.height, WIN_H * 0.9f);

    touch(VirtualButton::Right, engine::TouchPhase::Began, 1);
    runFor(3);
    EXPECT_TRUE(playerLayer()->isMovingRight());
    Rect box = craftWorldBox();
    EXPECT_NEAR(box.origin.x + box.size.width, area.size.width, 1e-3);
    touch(VirtualButton::Right, engine::TouchPhase::Ended, 1);

    touch(VirtualButton::Left, engine::TouchPhase::Began, 2);
    runFor(3);
    box = craftWorldBox();
    EXPECT_NEAR(box.origin.x, area.origin.x, 1e-3);
    touch(VirtualButton::Left, engine::TouchPhase::Ended, 2);
}

TEST_F(GameSceneTest, CraftPushedPastAnyEdgeIsSetBackInsideThePlayArea) {
    start();
    const Rect area = GameRect::sharedGameRect()->rect();
    const float top = WIN_H * 0.9f;
    enum Edge { LEFT, RIGHT, BOTTOM, TOP };
    struct Case {
        const char* side;
        Point at;
        Edge edge;
    };
    for (Case c : {Case{"left", {-300, 400}, LEFT}, Case{"right", {WIN_W + 300, 400}, RIGHT},
                   Case{"bottom", {320, -300}, BOTTOM}, Case{"top", {320, WIN_H + 300}, TOP}}) {
        SCOPED_TRACE(c.side);
        craft()->setPosition(craft()->getParent()->convertToNodeSpace(c.at));
        // The frame step alone: the hover tween would move y again within the same frame.
        game->update(FRAME);
        const Rect box = craftWorldBox();
        const float edges[] = {box.origin.x, box.origin.x + box.size.width, box.origin.y,
                               box.origin.y + box.size.height};
        const float limits[] = {area.origin.x, area.size.width, area.origin.y, top};
        EXPECT_NEAR(edges[c.edge], limits[c.edge], 1e-3);
        EXPECT_GE(edges[LEFT], limits[LEFT] - 1e-3f);
        EXPECT_LE(edges[RIGHT], limits[RIGHT] + 1e-3f);
        EXPECT_GE(edges[BOTTOM], limits[BOTTOM] - 1e-3f);
        EXPECT_LE(edges[TOP], limits[TOP] + 1e-3f);
    }
}

// The frame step's energy rule, by beam upgrade: while the beam is out it drains 2 a frame at
// level 1 (a refill gives 4), two thirds and half of that at levels 2 and 3 (their bar is 1.5
// and 2 times as long); emptied, nothing comes back while the button is held, and once it is
// let go the gauge waits 0.5 s before it refills.
TEST_F(GameSceneTest, BeamEnergyDrainsRefillsAndWaitsByUpgradeLevel) {
    struct Case {
        int level;
        float drain, refill;  // energy per frame
    };
    const Case cases[] = {{1, 2.0f, 4.0f}, {2, 4.0f / 3, 8.0f / 3}, {3, 1.0f, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        if (&c != cases) {  // a fresh director for the next game
            game = nullptr;
            engine::Director::purge();
            engine::AutoreleasePool::shared().drain();
            configureDirector();
        }
        engine::Settings::shared().setInteger("property3", c.level);
        PlayerStatus::purgeInstance();
        start();
        LifeGauge* bar = game->getBeamGauge()->getLifeGauge();
        EXPECT_FLOAT_EQ(energy(), 1000);
        touch(VirtualButton::Action, engine::TouchPhase::Began, 1);
        runFor(0.5f);
        ASSERT_GT(playerLayer()->getUfoBeamGauge()->getPercentage(), 0);
        float before = energy();
        frames(10);
        EXPECT_NEAR(before - energy(), 10 * c.drain, 1e-3f);

        // Emptied while held: the beam gives out and nothing comes back.
        bar->setLife(c.drain * 0.5f, false);
        frames(1);
        EXPECT_FLOAT_EQ(energy(), 0);
        runFor(3);
        EXPECT_FLOAT_EQ(playerLayer()->getUfoBeamGauge()->getPercentage(), 0);
        EXPECT_FLOAT_EQ(energy(), 0);

        touch(VirtualButton::Action, engine::TouchPhase::Ended, 1);
        frames(29);  // 29/60 s: still waiting
        EXPECT_FLOAT_EQ(energy(), 0);
        frames(1);  // 0.5 s
        EXPECT_NEAR(energy(), c.refill, 1e-3f);
        before = energy();
        frames(5);
        EXPECT_NEAR(energy() - before, 5 * c.refill, 1e-3f);
    }
}

// --- coins ---------------------------------------------------------------------------------

TEST_F(GameSceneTest, CoinTileBecomesACoinOnlyForAnExtendedBeamOrTheCraftInSupercoinTime) {
    start();
    std::vector<engine::Sprite*> tiles = coinTiles();
    ASSERT_GE(tiles.size(), 5u);
    struct Case {
        const char* what;
        bool useBand;
        float extension;
        bool locked;
        bool taken;
    };
    // The lock is for good, so it comes last.
    const Case cases[] = {
        {"craft outside super-coin time", false, 50, false, false},
        {"band of a retracted beam", true, 0, false, false},
        {"band of an extended beam", true, 50, false, true},
        {"band of a locked beam", true, 50, true, false},
    };
    size_t next = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Sprite* tile = tiles[next++];
        if (c.locked) playerLayer()->beamLock();
        playerLayer()->getUfoBeamGauge()->setPercentage(c.extension);
        const size_t children = game->getChildren().size();
        const size_t followers = game->getFollowLogic()->getFollowers().size();
        Target* target = c.useBand ? static_cast<Target*>(band()) : craft();
        game->collideWithCoin(tile, target);
        EXPECT_EQ(tile->isVisible(), !c.taken);
        EXPECT_EQ(game->getFollowLogic()->getFollowers().size(), followers + (c.taken ? 1 : 0));
        EXPECT_EQ(game->getChildren().size(), children);
        if (c.taken) {
            auto* coin =
                dynamic_cast<GameScene::Coin*>(game->getFollowLogic()->getFollowers().back());
            ASSERT_NE(coin, nullptr);
            EXPECT_TRUE(coin->isInFollowList());
            EXPECT_TRUE(coin->isVisible());
            EXPECT_FLOAT_EQ(coin->getScale(), 0.8f);
            Point tileAt = tile->getParent()->convertToWorldSpace(tile->getPosition());
            Point coinAt = coin->getParent()->convertToWorldSpace(coin->getPosition());
            EXPECT_NEAR(coinAt.x, tileAt.x, 1e-3);
            EXPECT_NEAR(coinAt.y, tileAt.y, 1e-3);
        }
    }
    // A tile already taken is not taken twice.
    playerLayer()->getUfoBeamGauge()->setPercentage(50);
    const size_t followers = game->getFollowLogic()->getFollowers().size();
    game->collideWithCoin(tiles[2], band());
    EXPECT_EQ(game->getFollowLogic()->getFollowers().size(), followers);
}

TEST_F(GameSceneTest, PulledCoinIsCountedWhenItReachesTheCraftAndGoesBackToThePool) {
    start();
    std::vector<engine::Sprite*> tiles = coinTiles();
    ASSERT_FALSE(tiles.empty());
    GameScene::Coin* coin = pullCoin(tiles[0]);
    ASSERT_NE(coin, nullptr);
    engine::RefPtr<GameScene::Coin> held(coin);
    const size_t pooled = game->getCoinPool()->size();

    // Pulled at 568 units a second, it crosses 568 units in about one second of play time
    // (a little less: it counts as soon as the two boxes meet).
    Point start = craftWorldBox().center() + Point(0, -568);
    coin->setPosition(coin->getParent()->convertToNodeSpace(start));
    const double startedAt = game->getPlayTime();
    int steps = 0;
    while (score() == 0 && steps < 600) {
        frames(1);
        ++steps;
    }
    ASSERT_EQ(score(), 1);
    const double took = game->getPlayTime() - startedAt;
    EXPECT_GT(took, 0.8);
    EXPECT_LE(took, 1.0);
    EXPECT_EQ(PlayerStatus::getInstance()->currentScore(), 1);
    EXPECT_EQ(game->getBackground()->getProgress(), 1);
    EXPECT_EQ(plays(EFFECT_COIN), 1u);
    EXPECT_FALSE(coin->isInFollowList());
    EXPECT_EQ(coin->getParent(), nullptr);
    EXPECT_TRUE(game->getFollowLogic()->getFollowers().empty());
    EXPECT_EQ(game->getCoinPool()->size(), pooled + 1);
}

TEST_F(GameSceneTest, TwoCoinsReachingTheCraftInOneFrameAreBothCountedInListOrder) {
    start();
    std::vector<engine::Sprite*> tiles = coinTiles();
    ASSERT_GE(tiles.size(), 2u);
    engine::RefPtr<GameScene::Coin> first(pullCoin(tiles[0]));
    engine::RefPtr<GameScene::Coin> second(pullCoin(tiles[1]));
    ASSERT_TRUE(first && second);
    ASSERT_NE(first.get(), second.get());
    onCraft(first);
    onCraft(second);
    frames(1);
    EXPECT_EQ(score(), 2);
    // One chime sounds for both: two started together would only add up towards clipping.
    EXPECT_EQ(plays(EFFECT_COIN), 1u);
    EXPECT_TRUE(game->getFollowLogic()->getFollowers().empty());
    // The pool hands back last in first: the second coin was counted last.
    engine::RefPtr<GameScene::Coin> a(game->getCoinPool()->getObject());
    engine::RefPtr<GameScene::Coin> b(game->getCoinPool()->getObject());
    a->release();
    b->release();
    EXPECT_EQ(a.get(), second.get());
    EXPECT_EQ(b.get(), first.get());
}

TEST_F(GameSceneTest, WhileMutedCoinsCountSilentlyAndAFreshMuteRestartsTheWait) {
    start();
    std::vector<engine::Sprite*> tiles = coinTiles();
    ASSERT_GE(tiles.size(), 2u);
    game->muteWithTime(0.5f);
    EXPECT_TRUE(game->isMuted());
    runFor(0.3f);
    game->muteWithTime(0.5f);  // the first unmute is called off
    runFor(0.3f);
    EXPECT_TRUE(game->isMuted());

    onCraft(pullCoin(tiles[0]));
    frames(1);
    EXPECT_EQ(score(), 1);
    EXPECT_EQ(plays(EFFECT_COIN), 0u);

    runFor(0.3f);
    EXPECT_FALSE(game->isMuted());
    onCraft(pullCoin(tiles[1]));
    frames(1);
    EXPECT_EQ(score(), 2);
    EXPECT_EQ(plays(EFFECT_COIN), 1u);
}

// The flash option: the super coin's full-window flash starts at a quarter of its opacity and
// fades from there (off, the one place flashes ask answers with the full opacity).
TEST_F(GameSceneTest, ReducedFlashesDrawTheSuperCoinFlashAtAQuarter) {
    EXPECT_EQ(Comfort::shared().flashOpacity(255), 255);
    Comfort::shared().setReduceFlashes(true);
    EXPECT_EQ(Comfort::shared().flashOpacity(255), 64);
    start();
    std::vector<engine::Sprite*> tiles = coinTiles();
    ASSERT_FALSE(tiles.empty());
    engine::ParticleSystem* sparkle = CommonEmitter::getInstance()->createSupercoinEmitter();
    tiles[0]->getParent()->addChild(sparkle);
    tiles[0]->setUserObject(sparkle);
    GameScene::Coin* coin = pullCoin(tiles[0]);
    ASSERT_NE(coin, nullptr);
    onCraft(coin);
    auto flashOpacity = [this] {
        int opacity = -1;
        for (engine::Node* child : game->getChildren())
            if (auto* layer = dynamic_cast<engine::LayerColor*>(child))
                if (layer->getColor() == engine::Color3B::white()) opacity = layer->getOpacity();
        return opacity;
    };
    frames(1);
    EXPECT_EQ(flashOpacity(), 64);
    runFor(0.25f);  // half the fade
    EXPECT_NEAR(flashOpacity(), 32, 3);
    Comfort::shared().setReduceFlashes(false);
}

TEST_F(GameSceneTest, SuperCoinFlashesMutesAndStartsFourteenSecondsOfSupercoinTime) {
    start();
    std::vector<engine::Sprite*> tiles = coinTiles();
    ASSERT_GE(tiles.size(), 3u);
    // Only the three tiles used here stay on the field, so the craft's pull in super-coin time
    // finds nothing else to count.
    for (size_t i = 3; i < tiles.size(); ++i)
        tiles[i]->setVisible(false);
    engine::ParticleSystem* sparkle = CommonEmitter::getInstance()->createSupercoinEmitter();
    ASSERT_NE(sparkle, nullptr);
    tiles[0]->getParent()->addChild(sparkle);
    tiles[0]->setUserObject(sparkle);

    GameScene::Coin* coin = pullCoin(tiles[0]);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->getUserObject(), sparkle);
    EXPECT_EQ(tiles[0]->getUserObject(), nullptr);
    EXPECT_FALSE(sparkle->isVisible());

    onCraft(coin);
    frames(1);
    EXPECT_EQ(score(), 1);
    EXPECT_EQ(coin->getUserObject(), nullptr);
    EXPECT_TRUE(game->isSupercoinTime());
    EXPECT_TRUE(game->getMap()->isSupercoinTime());
    EXPECT_EQ(playerLayer()->getSupercoinEmitter(), sparkle);
    EXPECT_TRUE(sparkle->isVisible());
    EXPECT_FLOAT_EQ(sparkle->getScale(), 1.5f);
    EXPECT_TRUE(game->isMuted());
    EXPECT_EQ(plays(EFFECT_FLASH), 1u);
    EXPECT_EQ(plays(EFFECT_COIN), 0u);  // the flash mutes its own coin
    EXPECT_EQ(whiteFlashes(), 1);
    runFor(0.6f);
    EXPECT_FALSE(game->isMuted());
    EXPECT_EQ(whiteFlashes(), 0);

    // The craft's own touch now takes coins, which fly into it in 0.25 s and count on arrival;
    // the pool hands the same coin out again and its move is re-aimed, not rebuilt.
    engine::Sequence* firstMove = nullptr;
    for (size_t i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        game->collideWithCoin(tiles[i], craft());
        EXPECT_FALSE(tiles[i]->isVisible());
        EXPECT_TRUE(game->getFollowLogic()->getFollowers().empty());
        auto* flying = dynamic_cast<GameScene::Coin*>(renderer()->getChildren().back());
        ASSERT_NE(flying, nullptr);
        EXPECT_EQ(flying, coin);
        EXPECT_FLOAT_EQ(flying->getScale(), 0.85f);
        ASSERT_NE(flying->getMoveSequence(), nullptr);
        if (!firstMove) firstMove = flying->getMoveSequence();
        EXPECT_EQ(flying->getMoveSequence(), firstMove);
        const Point to = craft()->getPosition() + playerLayer()->getPosition();
        const float from = (flying->getPosition() - to).length();
        runFor(0.2f);
        EXPECT_EQ(score(), static_cast<int>(i));
        EXPECT_LT((flying->getPosition() - to).length(), from * 0.3f);
        runFor(0.1f);
        EXPECT_EQ(score(), static_cast<int>(i) + 1);
        EXPECT_EQ(flying->getParent(), nullptr);
    }

    // A second super coin, 1.2 s after the first, does not restart the time: it still ends
    // 14 s after the first.
    tiles[0]->setVisible(true);
    engine::ParticleSystem* second = CommonEmitter::getInstance()->createSupercoinEmitter();
    ASSERT_NE(second, nullptr);
    tiles[0]->getParent()->addChild(second);
    tiles[0]->setUserObject(second);
    GameScene::Coin* again = pullCoin(tiles[0]);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getUserObject(), second);
    onCraft(again);
    frames(1);
    EXPECT_EQ(score(), 4);
    EXPECT_EQ(plays(EFFECT_FLASH), 2u);
    runFor(12.5f, 0.05f);
    EXPECT_TRUE(game->isSupercoinTime());
    runFor(0.5f, 0.05f);
    EXPECT_FALSE(game->isSupercoinTime());
    EXPECT_FALSE(game->getMap()->isSupercoinTime());
    EXPECT_EQ(playerLayer()->getSupercoinEmitter(), nullptr);
}

}  // namespace
