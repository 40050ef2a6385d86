// The game scene: the play-time step, keeping the craft in the play area, the beam's energy,
// what coin and enemy contacts mean, damage with its blink, muting and the level banner.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Keypad.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/TMXLayer.h"
#include "engine/nodes/TMXTiledMap.h"
#include "engine/nodes/Texture2D.h"
#include "engine/nodes/TextureCache.h"
#include "engine/render/RecordingDevice.h"
#include "engine/storage/Settings.h"
#include "game/app/AppDelegate.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/Comfort.h"
#include "game/app/GameRect.h"
#include "game/app/PlatformTraits.h"
#include "game/app/PlayerStatus.h"
#include "game/audio/Sound.h"
#include "game/controls/ControllerLayer.h"
#include "game/controls/KeyHints.h"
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

namespace {

namespace fs = std::filesystem;
using engine::Point;
using engine::Rect;

constexpr float FRAME = 1.0f / 60;
constexpr float WIN_W = 640;
constexpr float WIN_H = 1024;

class GameSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::seedRandom(1717);
        settingsDir = fs::temp_directory_path() /
                      ("saucer_game_scene_" + std::to_string(::getpid()) + "_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(settingsDir);
        fs::create_directories(settingsDir);
        engine::Settings::shared().clear();
        ASSERT_TRUE(engine::Settings::shared().open((settingsDir / "settings.txt").string()));
        PlayOptions::shared().god = false;
        PlayerStatus::purgeInstance();
        GameRect::purge();
        CCPScaleUtil::reset();
        VirtualButtons::shared().clearAll();

        configureDirector();
        oldRoot = engine::FileUtils::shared().resourceRoot();
        oldSearchPaths = engine::FileUtils::shared().searchPaths();
        engine::FileUtils::shared().setResourceRoot(SAUCER_ASSETS);
        engine::FileUtils::shared().setSearchPaths({"images/hd"});
        auto recording = std::make_unique<engine::RecordingAudioEngine>();
        audio = recording.get();
        engine::AudioEngine::setShared(std::move(recording));
    }

    void TearDown() override {
        game = nullptr;
        engine::Director::purge();
        engine::AutoreleasePool::shared().drain();
        engine::TextureCache::shared().removeAll();
        engine::Texture2D::setDevice(nullptr);
        engine::AudioEngine::setShared(nullptr);
        PlayerStatus::purgeInstance();
        PlayOptions::shared().god = false;
        GameRect::purge();
        VirtualButtons::shared().clearAll();
        engine::Settings::shared().clear();
        engine::FileUtils::shared().setResourceRoot(oldRoot);
        engine::FileUtils::shared().setSearchPaths(oldSearchPaths);
        std::error_code ignored;
        fs::remove_all(settingsDir, ignored);
    }

    void configureDirector() {
        engine::Director* director = engine::Director::getInstance();
        director->setDesignResolutionSize(WIN_W, WIN_H);
        director->setRenderDevice(&device);
    }

    // Runs a fresh game scene; the assembly happens as it is run.
    void start(int life = -1) {
        PlayerStatus::getInstance()->reset();
        if (life >= 0) PlayerStatus::getInstance()->setCurrentLife(life);
        engine::Director::getInstance()->runWithScene(GameScene::scene());
        game = GameScene::_instance;
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->getPlayerLayer(), nullptr);
    }

    static void frames(int n, float dt = FRAME) {
        for (int i = 0; i < n; ++i)
            engine::Director::getInstance()->mainLoop(dt);
    }
    static void runFor(float seconds, float dt = FRAME) {
        frames(static_cast<int>(std::ceil(seconds / dt)), dt);
    }

    // Touches at the on-screen button centres, the way keys and fingers press them.
    static void touch(VirtualButton button, engine::TouchPhase phase, int id) {
        std::optional<Point> centre = VirtualButtons::shared().centre(button);
        ASSERT_TRUE(centre.has_value());
        engine::Director::getInstance()->getTouchDispatcher()->handleTouch(phase, id, *centre);
    }

    PlayerLayer* playerLayer() const { return game->getPlayerLayer(); }
    Player* craft() const { return playerLayer()->getPlayer(); }
    BeamRect* band() const { return (*playerLayer()->getNodesForCollision())[0]; }
    float energy() const { return game->getBeamGauge()->getLifeGauge()->currentLife(); }
    int score() const { return game->getScoreLayer()->currentScore(); }
    Rect craftWorldBox() const {
        Rect box = craft()->boundingBox();
        box.origin = craft()->getParent()->convertToWorldSpace(box.origin);
        return box;
    }

    // Visible coin tiles of the chunks on the field, first chunk first.
    std::vector<engine::Sprite*> coinTiles() const {
        std::vector<engine::Sprite*> tiles;
        MapStageLayer* map = game->getMap();
        for (engine::TMXTiledMap* chunk : map->getMaps()) {
            engine::TMXLayer* layer = chunk->layerNamed(MapStageLayer::LAYERNAME_COIN);
            if (!layer) continue;
            const engine::Size cells = chunk->getMapSize();
            for (int row = 0; row < static_cast<int>(cells.height); ++row)
                for (int col = 0; col < static_cast<int>(cells.width); ++col) {
                    engine::Sprite* tile = map->tileAt(
                        chunk, layer, Point(static_cast<float>(col), static_cast<float>(row)));
                    if (tile && tile->isVisible()) tiles.push_back(tile);
                }
        }
        return tiles;
    }

    // Turns tile into a pulled coin the way a band of an extended beam does.
    GameScene::Coin* pullCoin(engine::Sprite* tile) {
        playerLayer()->getUfoBeamGauge()->setPercentage(50);
        game->collideWithCoin(tile, band());
        playerLayer()->getUfoBeamGauge()->setPercentage(0);
        const engine::Vector<Follower*>& followers = game->getFollowLogic()->getFollowers();
        if (followers.empty()) return nullptr;
        return dynamic_cast<GameScene::Coin*>(followers.back());
    }

    // Puts a follower on top of the craft, so the next follow step reports it.
    void onCraft(engine::Node* node) const {
        Point centre = craftWorldBox().center();
        node->setPosition(node->getParent()->convertToNodeSpace(centre));
    }

    size_t plays(EffectName effect) const {
        const std::string& file = Sound::getInstance()->effectFile(effect);
        size_t n = 0;
        for (const auto& call : audio->calls())
            n += call.op == engine::RecordingAudioEngine::Op::PLAY_EFFECT && call.name == file;
        return n;
    }

    GameScene::AnyRenderer* renderer() const { return game->getHud()->getRenderer(); }

    // White overlays over the scene (a super coin's flash).
    int whiteFlashes() const {
        int n = 0;
        for (engine::Node* child : game->getChildren())
            if (auto* layer = dynamic_cast<engine::LayerColor*>(child))
                n += layer->getColor().r == 255 && layer->getColor().g == 255 &&
                     layer->getColor().b == 255;
        return n;
    }

    // The level banner: the scene's child holding the round's number.
    engine::Node* banner() const {
        for (engine::Node* child : game->getChildren())
            if (child != game->getScoreLayer())
                for (engine::Node* inner : child->getChildren())
                    if (dynamic_cast<ScoreLabel*>(inner)) return child;
        return nullptr;
    }

    fs::path settingsDir;
    std::string oldRoot;
    std::vector<std::string> oldSearchPaths;
    engine::RecordingDevice device;
    engine::RecordingAudioEngine* audio = nullptr;
    GameScene* game = nullptr;
};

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
        frames(1, c.frame);
        EXPECT_NEAR(game->getPlayTime() - before, c.play, 1e-6);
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

TEST_F(GameSceneTest, BeamDrainsEnergyAndAnEmptyGaugeRefillsOnlyOnceTheButtonIsLetGo) {
    start();
    const float full = energy();
    ASSERT_GT(full, 0);
    touch(VirtualButton::Action, engine::TouchPhase::Began, 1);
    runFor(0.5f);
    EXPECT_TRUE(game->getController()->isActive(BUTTON_ACTION));
    EXPECT_GT(playerLayer()->getUfoBeamGauge()->getPercentage(), 0);
    EXPECT_LT(energy(), full);

    // Empty while held: the beam gives out and nothing comes back while the button stays down.
    game->getBeamGauge()->getLifeGauge()->setLife(0, false);
    runFor(3);
    EXPECT_FLOAT_EQ(playerLayer()->getUfoBeamGauge()->getPercentage(), 0);
    EXPECT_FLOAT_EQ(energy(), 0);

    touch(VirtualButton::Action, engine::TouchPhase::Ended, 1);
    EXPECT_FALSE(game->getController()->isActive(BUTTON_ACTION));
    runFor(2);
    EXPECT_GT(energy(), 0);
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

    // 1.2 s have gone since the super coin; the time ends 14 s after it.
    runFor(12.5f, 0.05f);
    EXPECT_TRUE(game->isSupercoinTime());
    runFor(0.5f, 0.05f);
    EXPECT_FALSE(game->isSupercoinTime());
    EXPECT_FALSE(game->getMap()->isSupercoinTime());
    EXPECT_EQ(playerLayer()->getSupercoinEmitter(), nullptr);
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
    start(1);
    game->damageToPlayer();
    PlayerStatus* status = PlayerStatus::getInstance();
    EXPECT_EQ(status->currentLife(), 0);
    EXPECT_TRUE(status->gameOver);
    EXPECT_FALSE(game->isFrameStepRunning());
    EXPECT_FALSE(craft()->isVisible());
    EXPECT_TRUE(playerLayer()->isBeamLocked());
    EXPECT_EQ(plays(EFFECT_GAMEOVER), 1u);

    const double played = game->getPlayTime();
    runFor(2);  // short of the 2.5 s after which the result screen replaces (frees) the scene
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

// --- the level banner ----------------------------------------------------------------------

TEST_F(GameSceneTest, LevelBannerShowsTheRoundFromAnEighthOfASecondForOneAndAHalfSeconds) {
    start();
    // Frame by frame: when it comes and when it goes, to within a couple of frames (a timer
    // starts counting at its first frame).
    int frame = 0;
    while (!banner() && frame < 60) {
        frames(1);
        ++frame;
    }
    const double shownAt = frame * static_cast<double>(FRAME);
    ASSERT_NE(banner(), nullptr);
    EXPECT_NEAR(shownAt, 0.125, 2.0 * FRAME);
    EXPECT_EQ(plays(EFFECT_ENTER), 1u);
    for (engine::Node* child : banner()->getChildren()) {
        if (auto* label = dynamic_cast<ScoreLabel*>(child)) {
            EXPECT_EQ(label->getString(), "1");
        }
    }
    while (banner() && frame < 300) {
        frames(1);
        ++frame;
    }
    EXPECT_EQ(banner(), nullptr);
    EXPECT_NEAR(frame * static_cast<double>(FRAME) - shownAt, 1.5, 4.0 * FRAME);
}

// The score and the banner sit on see-through backings that cover all their digits, so they
// read over coins; the digits keep their places.
TEST_F(GameSceneTest, ScoreAndBannerSitOnBackingsThatCoverThem) {
    start();
    auto backingOf = [](engine::Node* parent) -> engine::Scale9Sprite* {
        for (engine::Node* child : parent->getChildren())
            if (auto* backing = dynamic_cast<engine::Scale9Sprite*>(child)) return backing;
        return nullptr;
    };
    auto covers = [](const Rect& outer, const Rect& inner) {
        return outer.containsPoint(inner.origin) &&
               outer.containsPoint(
                   {inner.origin.x + inner.size.width, inner.origin.y + inner.size.height});
    };
    ScoreLayer* score = game->getScoreLayer();
    engine::Scale9Sprite* scoreBacking = backingOf(game->getHud());
    ASSERT_NE(scoreBacking, nullptr);
    EXPECT_TRUE(covers(scoreBacking->boundingBox(), score->getLabel()->boundingBox()));
    EXPECT_TRUE(covers(scoreBacking->boundingBox(), score->getCoinSprite()->boundingBox()));
    EXPECT_FLOAT_EQ(score->getLabel()->getScale(), 0.6f);

    for (int frame = 0; !banner() && frame < 60; ++frame)
        frames(1);
    ASSERT_NE(banner(), nullptr);
    engine::Scale9Sprite* bannerBacking = backingOf(banner());
    ASSERT_NE(bannerBacking, nullptr);
    for (engine::Node* child : banner()->getChildren()) {
        if (child != bannerBacking && !dynamic_cast<engine::ParticleSystem*>(child)) {
            EXPECT_TRUE(covers(bannerBacking->boundingBox(), child->boundingBox()));
        }
    }
    EXPECT_LT(bannerBacking->getZOrder(), 0);
}

// A keyboard's first game shows "← →" and "Space" beside the buttons; each goes at its
// button's first press, and with both learnt a saved flag keeps them away.
TEST_F(GameSceneTest, KeyHintsShowUntilTheNewcomerHasMovedAndUsedTheBeam) {
    PlatformTraits::shared().hasKeyboard = false;
    EXPECT_FALSE(KeyHints::wanted()) << "no keyboard, no key hints";
    PlatformTraits::shared().hasKeyboard = true;
    EXPECT_TRUE(KeyHints::wanted());
    start();
    KeyHints* hints = game->getHud()->getKeyHints();
    ASSERT_NE(hints, nullptr);
    EXPECT_TRUE(hints->isShowingMove());
    EXPECT_TRUE(hints->isShowingAction());
    touch(VirtualButton::Right, engine::TouchPhase::Began, 1);
    touch(VirtualButton::Right, engine::TouchPhase::Ended, 1);
    EXPECT_FALSE(hints->isShowingMove());
    EXPECT_TRUE(hints->isShowingAction());
    EXPECT_TRUE(KeyHints::wanted()) << "half learnt: the next game shows them again";
    touch(VirtualButton::Action, engine::TouchPhase::Began, 2);
    EXPECT_FALSE(hints->isShowingAction());
    EXPECT_FALSE(KeyHints::wanted());
    engine::Settings::shared().open(engine::Settings::shared().path());  // what a restart reads
    EXPECT_EQ(engine::Settings::shared().getInteger(KeyHints::KEY_SHOW, 1), 0);
    PlatformTraits::shared().hasKeyboard = false;
}

}  // namespace

// Focus lost or minimised mid-game: the game comes back paused behind its dialog, with the
// beam's loop silent, and plays on only when the player closes it.
TEST_F(GameSceneTest, GoingToTheBackgroundComesBackBehindThePauseDialog) {
    start();
    frames(10);
    touch(VirtualButton::Action, engine::TouchPhase::Began, 1);
    frames(6);  // the beam extends, its loop sounds
    const unsigned beam = Sound::getInstance()->playingId(EFFECT_UFO_BEAM);
    ASSERT_TRUE(audio->isEffectPlaying(beam));
    AppDelegate app([] { return static_cast<engine::Scene*>(nullptr); });
    app.applicationDidEnterBackground();
    EXPECT_TRUE(game->isFrozen());
    EXPECT_TRUE(game->getPauseDialog()->isShowing());
    using Op = engine::RecordingAudioEngine::Op;
    EXPECT_GE(audio->countOf(Op::PAUSE_EFFECT) + audio->countOf(Op::PAUSE_ALL_EFFECTS), 1u);
    const double frozenAt = game->getPlayTime();
    app.applicationWillEnterForeground();
    frames(60);
    EXPECT_TRUE(game->isFrozen()) << "back in front, still paused until the player says";
    EXPECT_TRUE(audio->isEffectPaused(beam)) << "the beam's loop sounds behind the dialog";
    EXPECT_EQ(game->getPlayTime(), frozenAt);
    EXPECT_FLOAT_EQ(game->getPauseDialog()->getPositionY(), WIN_H / 2) << "slid in once back";
}

// Behind the pause dialog the buttons (a key still held as the window lost focus, a finger on
// the action button) throw no bomb and move nothing; a release waits for the dialog to close,
// so a beam let go of while paused is off when play goes on.
TEST_F(GameSceneTest, ButtonsBehindThePauseDialogWaitForItToClose) {
    start();
    frames(10);
    PlayerLayer* layer = game->getPlayerLayer();
    touch(VirtualButton::Action, engine::TouchPhase::Began, 1);
    frames(6);
    ASSERT_TRUE(layer->isBeamOn());
    engine::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
    frames(30);
    ASSERT_TRUE(game->isFrozen());
    PlayerLayer::Bomb* bomb = layer->setBomb();
    bomb->rotate();
    const engine::Point craftAt = layer->getPlayer()->getPosition();
    const float beamAt = layer->getUfoBeamGauge()->currentLife();
    touch(VirtualButton::Action, engine::TouchPhase::Ended, 1);
    frames(30);
    EXPECT_EQ(layer->getUfoBeamGauge()->currentLife(), beamAt) << "the beam shrank while paused";
    EXPECT_TRUE(layer->isBeamOn()) << "the release waits for the thaw";
    touch(VirtualButton::Action, engine::TouchPhase::Began, 2);
    touch(VirtualButton::Left, engine::TouchPhase::Began, 3);
    frames(30);
    EXPECT_FALSE(bomb->isFlying()) << "a bomb was thrown behind the dialog";
    EXPECT_EQ(layer->getPlayer()->getPosition(), craftAt);
    touch(VirtualButton::Action, engine::TouchPhase::Ended, 2);
    touch(VirtualButton::Left, engine::TouchPhase::Ended, 3);
    engine::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
    frames(2);
    ASSERT_FALSE(game->isFrozen());
    EXPECT_FALSE(layer->isBeamOn()) << "let go of while paused: off once play goes on";
    EXPECT_FALSE(layer->isMovingLeft());
    EXPECT_FALSE(bomb->isFlying());
}

TEST_F(GameSceneTest, BackKeyOpensThePauseDialogWhichFreezesPlayUntilItCloses) {
    start();
    frames(10);
    engine::KeypadDispatcher* keys = engine::Director::getInstance()->getKeypadDispatcher();
    keys->dispatchBack();
    EXPECT_TRUE(game->isFrozen());
    EXPECT_TRUE(game->getPauseDialog()->isShowing());
    double frozenAt = game->getPlayTime();
    engine::Point craftAt = game->getPlayerLayer()->getPlayer()->getPosition();
    // The back key during the slide-in does nothing; the pause button is off.
    keys->dispatchBack();
    game->pause(nullptr);
    frames(30);
    EXPECT_EQ(game->getPlayTime(), frozenAt);
    EXPECT_EQ(game->getPlayerLayer()->getPlayer()->getPosition(), craftAt);
    EXPECT_TRUE(game->getPauseDialog()->isShowing());
    EXPECT_FLOAT_EQ(game->getPauseDialog()->getPositionY(), WIN_H / 2);
    EXPECT_TRUE(engine::Director::getInstance()->isStill()) << "a window may sleep till input";
    keys->dispatchBack();  // now it closes
    frames(2);
    EXPECT_FALSE(game->isFrozen());
    EXPECT_FALSE(game->getPauseDialog()->isShowing());
    frames(5);
    EXPECT_GT(game->getPlayTime(), frozenAt);
    EXPECT_FALSE(engine::Director::getInstance()->isStill());
}
