// A small world for enemy tests: the design window, a running scene with a craft, an enemy
// layer of the current round and a delegate that records what the factories hand over.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/TextureCache.h"
#include "engine/render/RecordingDevice.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/GameRect.h"
#include "game/app/PlayerStatus.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemyKinds.h"
#include "game/enemies/EnemyLayer.h"
#include "game/player/Player.h"
#include "game/stage/CurrentStageManager.h"
#include "game/stage/StageType.h"

namespace enemytest {

constexpr float FRAME = 1.0f / 60;
constexpr float WIN_W = 640;
constexpr float WIN_H = 1024;

// Remembers every hand-over: "enemy:<tag>" or "bullet:<tag>".
class RecordingEnemyDelegate : public CollisionEnemyDelegate {
  public:
    void collideWithEnemy(EnemySprite* enemy, const engine::Rect& enemyRect, engine::Node* weapon,
                          const engine::Rect& weaponRect) override {
        (void)weapon, (void)weaponRect;
        events.push_back("enemy:" + std::to_string(enemy->getTag()));
        rects.push_back(enemyRect);
    }
    void collideWithBullet(EnemyBullet* bullet, const engine::Rect& bulletRect,
                           engine::Node* weapon, const engine::Rect& weaponRect) override {
        (void)weapon, (void)weaponRect, (void)bulletRect;
        events.push_back("bullet:" + std::to_string(bullet->getTag()));
    }
    std::vector<std::string> events;
    std::vector<engine::Rect> rects;
};

class EnemyWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::seedRandom(4242);
        PlayerStatus::purgeInstance();
        GameRect::purge();
        CCPScaleUtil::reset();
        CurrentStageManager::getInstance()->setStageType(StageType::Space);
        engine::Director::getInstance()->setDesignResolutionSize(WIN_W, WIN_H);
        engine::Director::getInstance()->setRenderDevice(&device);
        engine::Texture2D::setDevice(&device);
        oldRoot = engine::FileUtils::shared().resourceRoot();
        oldSearchPaths = engine::FileUtils::shared().searchPaths();
        engine::FileUtils::shared().setResourceRoot(SAUCER_ASSETS);
        engine::FileUtils::shared().setSearchPaths({"images/hd"});
        auto recording = std::make_unique<engine::RecordingAudioEngine>();
        audio = recording.get();
        engine::AudioEngine::setShared(std::move(recording));
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->mainLoop(0);
        craft = Player::createWithTexture(engine::TextureCache::shared().addImage("player.png"),
                                          engine::Rect(0, 0, 100, 60));
        craft->setPosition(320, 800);
        scene->addChild(craft);
    }
    void TearDown() override {
        layer = nullptr;
        engine::Director::purge();
        engine::AutoreleasePool::shared().drain();
        engine::TextureCache::shared().removeAll();
        engine::AnimationCache::shared().removeAll();
        engine::Texture2D::setDevice(nullptr);
        engine::AudioEngine::setShared(nullptr);
        CurrentStageManager::getInstance()->setStageType(StageType::Space);
        PlayerStatus::purgeInstance();
        GameRect::purge();
        engine::FileUtils::shared().setResourceRoot(oldRoot);
        engine::FileUtils::shared().setSearchPaths(oldSearchPaths);
    }

    // The enemy layer of round, added to the scene.
    EnemyLayer* makeLayer(int round) {
        PlayerStatus::getInstance()->setCurrentRound(round);
        layer = EnemyLayer::create(craft);
        EXPECT_NE(layer, nullptr);
        if (layer) scene->addChild(layer);
        return layer;
    }

    // One frame: the engine (the factories' spawn delays run on engine time), then the enemy
    // layer with play time, as the game scene steps it inside the engine's frame.
    void frame(float dt = FRAME) {
        engine::Director::getInstance()->mainLoop(dt);
        if (layer) layer->update(dt);
    }
    void runFor(float seconds, float dt = FRAME) {
        int n = static_cast<int>(std::ceil(seconds / dt - 1e-4));
        for (int i = 0; i < n; ++i)
            frame(dt);
    }

    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (EnemyFactory* f : layer->getFactories())
            out.push_back(f->getLabel());
        return out;
    }

    // The first factory of the layer with label, or null.
    EnemyFactory* factoryNamed(const std::string& label) const {
        for (EnemyFactory* f : layer->getFactories())
            if (f->getLabel() == label) return f;
        return nullptr;
    }

    // A box of w x h centred on world point (x, y).
    static engine::Rect boxAt(float x, float y, float w, float h) {
        return engine::Rect(x - w / 2, y - h / 2, w, h);
    }

    engine::RecordingDevice device;
    engine::RecordingAudioEngine* audio = nullptr;
    engine::Scene* scene = nullptr;
    Player* craft = nullptr;
    EnemyLayer* layer = nullptr;
    std::string oldRoot;
    std::vector<std::string> oldSearchPaths;
};

// An enemy world for one kind at a time.
class EnemyKindWorld : public EnemyWorld {
  protected:
    // A factory of label bound to the space stage, in an otherwise empty layer of round.
    EnemyFactory* addKind(const std::string& label, int round) {
        makeLayer(0);
        PlayerStatus::getInstance()->setCurrentRound(round);
        EnemyFactory* f = EnemyKinds::createFactory(label);
        EXPECT_NE(f, nullptr);
        f->setRenderer(layer->getRenderer());
        EXPECT_TRUE(f->init(craft));
        f->setStageMask(StageType::Space);
        layer->addChild(f, -1);
        f->release();
        return f;
    }

    // The kind's limits for a few rounds: (round, max alive, add interval).
    void expectLimits(EnemyFactory* f, std::initializer_list<std::array<int, 3>> rows) {
        for (const auto& [round, max, interval] : rows) {
            PlayerStatus::getInstance()->setCurrentRound(round);
            EXPECT_EQ(f->getMaxEnemyNum(), max) << "round " << round;
            EXPECT_EQ(f->getAddInterval(), interval) << "round " << round;
        }
    }

    // Spawns one enemy now and attaches it.
    EnemySprite* spawnOne(EnemyFactory* f) {
        size_t before = f->getEnemies().size() + f->getPendingEnemies().size();
        f->addEnemy();
        frame();
        frame();
        EXPECT_GT(f->getEnemies().size(), before);
        return f->getEnemies().empty() ? nullptr : f->getEnemies().back();
    }

    static engine::Rect textureRect(EnemySprite* e) { return e->getTextureRect(); }
};

}  // namespace enemytest
