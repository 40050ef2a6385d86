// The game scene's answers to contacts: coin tiles becoming coins and counted, super coins,
// muting, and what an enemy reaching the craft costs.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/SilentAudioEngine.h"
#include "engine/base/AllocationCounter.h"
#include "engine/nodes/ParticleSystem.h"
#include "game/app/Comfort.h"
#include "game/effects/CommonEmitter.h"
#include "game/hud/LifePointLayer.h"
#include "game/stage/BackgroundLayer.h"
#include "tests/game/GameSceneFixture.h"

using engine::Point;
using engine::Rect;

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
        playerLayer()->getVisibleBeam()->setPercentage(c.extension);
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
    playerLayer()->getVisibleBeam()->setPercentage(50);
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

namespace {

// Makes tile a super coin: its sparkle sits on it until the coin is taken.
engine::ParticleSystem* makeSuperCoin(engine::Sprite* tile) {
    engine::ParticleSystem* sparkle = CommonEmitter::getInstance()->createSupercoinEmitter();
    if (!sparkle) return nullptr;
    tile->getParent()->addChild(sparkle);
    tile->setUserObject(sparkle);
    return sparkle;
}

}  // namespace

// The flash option: the super coin's full-window flash starts at a quarter of its opacity and
// fades from there (off, the one place flashes ask answers with the full opacity).
TEST_F(GameSceneTest, ReducedFlashesDrawTheSuperCoinFlashAtAQuarter) {
    EXPECT_EQ(Comfort::shared().flashOpacity(255), 255);
    Comfort::shared().setReduceFlashes(true);
    EXPECT_EQ(Comfort::shared().flashOpacity(255), 64);
    start();
    std::vector<engine::Sprite*> tiles = coinTiles();
    ASSERT_FALSE(tiles.empty());
    ASSERT_NE(makeSuperCoin(tiles[0]), nullptr);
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
    engine::ParticleSystem* sparkle = makeSuperCoin(tiles[0]);
    ASSERT_NE(sparkle, nullptr);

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
    engine::ParticleSystem* second = makeSuperCoin(tiles[0]);
    ASSERT_NE(second, nullptr);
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

// Super-coin time made nothing in play once warm: the flash is kept from the last super coin,
// and every coin of the field flies in at once from the pool, each with its own kept flight.
TEST_F(GameSceneTest, SuperCoinTimeTakingTheWholeFieldMakesNothingOnceWarm) {
    start();
    const int first = score();
    std::vector<engine::Sprite*> tiles = coinTiles();
    ASSERT_GE(tiles.size(), 40u);
    EXPECT_GE(game->getCoinPool()->size(), tiles.size());
    auto superCoin = [&](engine::Sprite* tile) {
        tile->setVisible(true);
        ASSERT_NE(makeSuperCoin(tile), nullptr);
        GameScene::Coin* coin = pullCoin(tile);
        ASSERT_NE(coin, nullptr);
        onCraft(coin);
        frames(1);
    };
    superCoin(tiles[0]);
    runFor(0.6f);
    ASSERT_EQ(whiteFlashes(), 0);
    // What the test's own device and speakers record is not the game's frame.
    device.setKeepCommands(false);
    engine::AudioEngine::setShared(std::make_unique<engine::SilentAudioEngine>());
    audio = nullptr;

    allocation_counter::reset();
    allocation_counter::start();
    superCoin(tiles[1]);
    for (size_t i = 2; i < tiles.size(); ++i)
        game->collideWithCoin(tiles[i], craft());
    runFor(0.6f);
    allocation_counter::stop();
    EXPECT_EQ(allocation_counter::count(), 0);
    EXPECT_EQ(whiteFlashes(), 0);
    // Every coin of the field has landed and counted.
    EXPECT_EQ(score(), first + static_cast<int>(tiles.size()));
    for (engine::Node* child : renderer()->getChildren())
        EXPECT_EQ(dynamic_cast<GameScene::Coin*>(child), nullptr);
}

// --- enemies and damage --------------------------------------------------------------------

TEST_F(GameSceneTest, OnlyWhatReachesTheCentralQuarterOfTheCraftHitsIt) {
    start();
    // Craft box (100, 200, 80, 40): its central rectangle is (120, 210, 40, 20).
    const Rect craftBox(100, 200, 80, 40);
    struct Case {
        const char* what;
        Rect enemy;
        bool hit;
    };
    const Case cases[] = {
        {"over the outer corner only", {100, 200, 19, 9}, false},
        {"touching the centre's lower-left corner", {110, 200, 10, 10}, true},
        {"left of the centre", {100, 215, 19.9f, 5}, false},
        {"right of the centre", {160.1f, 215, 20, 5}, false},
        {"touching the centre's right edge", {160, 215, 20, 5}, true},
        {"below the centre", {130, 200, 5, 9.9f}, false},
        {"above the centre", {130, 230.1f, 5, 10}, false},
        {"touching the centre's top edge", {130, 230, 5, 10}, true},
        {"inside the centre", {135, 215, 2, 2}, true},
        {"covering the whole craft", {0, 0, 500, 500}, true},
        {"far away", {400, 400, 10, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(game->isIntersectsWithEnemy(craft(), c.enemy, craftBox), c.hit);
    }
}

TEST_F(GameSceneTest, HitsDuringTheBlinkCostNothingAndTheBlinkEnds) {
    start();
    PlayerStatus* status = PlayerStatus::getInstance();
    const int full = status->currentLife();
    ASSERT_GE(full, 3);
    game->damageToPlayer();
    game->damageToPlayer();  // the same frame: the craft is blinking already
    EXPECT_EQ(status->currentLife(), full - 1);
    EXPECT_EQ(game->getLifeLayer()->currentLife(), full - 1);
    EXPECT_TRUE(playerLayer()->isDamaged());
    EXPECT_EQ(plays(EFFECT_DAMAGE), 1u);

    runFor(3.3f);
    game->damageToPlayer();
    EXPECT_EQ(status->currentLife(), full - 1);
    runFor(0.4f);
    EXPECT_FALSE(playerLayer()->isDamaged());
    game->muteWithTime(0.5f);
    game->damageToPlayer();
    EXPECT_EQ(status->currentLife(), full - 2);
    EXPECT_EQ(plays(EFFECT_DAMAGE), 1u);  // muted
    EXPECT_FALSE(status->gameOver);
}

TEST_F(GameSceneTest, LastLifeLostEndsTheGameAndStopsTheFrameStep) {
    start(1, 1);  // one life left
    game->damageToPlayer();
    PlayerStatus* status = PlayerStatus::getInstance();
    EXPECT_EQ(status->currentLife(), 0);
    EXPECT_TRUE(status->gameOver);
    EXPECT_FALSE(game->isFrameStepRunning());
    EXPECT_FALSE(craft()->isVisible());
    EXPECT_TRUE(playerLayer()->isBeamLocked());
    EXPECT_EQ(plays(EFFECT_GAMEOVER), 1u);

    const double played = game->getPlayTime();
    runFor(2);  // the result screen takes over (and the scene goes) 2.5 s after game over
    EXPECT_DOUBLE_EQ(game->getPlayTime(), played);
    EXPECT_FALSE(game->isFrameStepRunning());
    // Nothing more to lose, and game over runs once.
    game->damageToPlayer();
    game->gameOver();
    EXPECT_EQ(status->currentLife(), 0);
    EXPECT_EQ(plays(EFFECT_GAMEOVER), 1u);
}

TEST_F(GameSceneTest, NoDamageInGodModeOrInTheGroundStage) {
    struct Case {
        const char* what;
        bool god;
        bool ground;
    };
    for (Case c : {Case{"god mode", true, false}, Case{"ground stage", false, true}}) {
        SCOPED_TRACE(c.what);
        PlayOptions::shared().god = c.god;
        start();
        if (c.ground) {
            for (int i = 0; i < 5; ++i)
                game->getBackground()->changeStage();
            ASSERT_TRUE(game->getBackground()->isGroundStage());
        }
        const int life = PlayerStatus::getInstance()->currentLife();
        game->damageToPlayer();
        EXPECT_EQ(PlayerStatus::getInstance()->currentLife(), life);
        EXPECT_FALSE(playerLayer()->isDamaged());
        EXPECT_EQ(plays(EFFECT_DAMAGE), 0u);
        engine::Director::purge();
        engine::AutoreleasePool::shared().drain();
        PlayOptions::shared().god = false;
        configureDirector();
    }
}
