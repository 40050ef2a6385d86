// The map collision test as the game runs it every frame: the craft in super-coin time (every
// cell of every chunk) and a beam band (only the cells under it), over two loaded chunks.
#include <benchmark/benchmark.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/render/RecordingDevice.h"
#include "game/player/Markers.h"
#include "game/player/Target.h"
#include "game/stage/MapStageLayer.h"

namespace {

class Craft : public Target,
              public SuperCoinCollector,
              public CoinCollector,
              public CollideWithTile,
              public CollideWithItem {};
class Band : public Target, public CollideWithTile, public CoinCollector, public CollideWithItem {};

// Counts reports and hides nothing, so every pass does the same work.
class Counter : public MapCollisionDelegate {
  public:
    void collideWithCoin(engine::Node*, Target*) override { ++coins; }
    void collideWithItem(ItemType, Item*, Target*) override {}
    long coins = 0;
};

template <typename T>
T* addTarget(engine::Node* parent, const engine::Rect& box) {
    auto* target = new T();
    target->init();
    target->autorelease();
    target->setAnchorPoint(engine::Point(0, 0));
    target->setContentSize(box.size);
    target->setPosition(box.origin);
    parent->addChild(target);
    return target;
}

void runCollision(benchmark::State& state, bool supercoin) {
    engine::RecordingDevice device;
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(640, 1024);
    director->setRenderDevice(&device);
    engine::FileUtils::shared().setResourceRoot(SAUCER_ASSETS);
    engine::FileUtils::shared().setSearchPaths({"images/hd"});
    engine::seedRandom(1);
    {
        auto* scene = engine::Scene::create();
        director->runWithScene(scene);
        MapStageLayer* map = MapStageLayer::create();
        scene->addChild(map);
        map->scrollY(500);  // both chunks in the window
        if (supercoin) map->supercoinTimeOn();
        Target* target = supercoin
                             ? static_cast<Target*>(addTarget<Craft>(scene, {264, 700, 112, 112}))
                             : static_cast<Target*>(addTarget<Band>(scene, {209, 300, 222, 40}));
        Counter counter;
        map->collisionCheck(target, &counter);  // warm: tile sprites made, point pool filled
        for (auto _ : state)
            map->collisionCheck(target, &counter);
        benchmark::DoNotOptimize(counter.coins);
    }
    engine::AutoreleasePool::shared().drain();
    engine::Director::purge();
}

void BM_MapCollisionBand(benchmark::State& state) {
    runCollision(state, false);
}
void BM_MapCollisionSupercoinCraft(benchmark::State& state) {
    runCollision(state, true);
}

}  // namespace

BENCHMARK(BM_MapCollisionBand);
BENCHMARK(BM_MapCollisionSupercoinCraft);
