// The game scene's frame step in steady play: two chunks on the field, the beam fully out and
// pulling coins. Reports the time per frame step and the heap allocations per frame step, and
// separately the allocations of the beam's collision passes, which must be none once the coin
// and point pools are warm.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioEngine.h"
#include "engine/base/AllocationCounter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/io/FileUtils.h"
#include "engine/render/RecordingDevice.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/GameRect.h"
#include "game/app/PlayerStatus.h"
#include "game/controls/VirtualButtons.h"
#include "game/hud/ScoreLayer.h"
#include "game/play/GameScene.h"
#include "game/player/BeamLifeGauge.h"
#include "game/player/PlayerLayer.h"
#include "game/player/UfoBeam.h"
#include "game/stage/MapStageLayer.h"

namespace {

constexpr float FRAME = 1.0f / 60;
// Frames per run: under a minute of play, well short of the ground stage, so every frame is
// an ordinary one.
constexpr int FRAMES = 3000;
constexpr int WARM_FRAMES = 600;

// A running game scene with the action button held until the beam is fully out.
class Play {
  public:
    Play() {
        engine::seedRandom(1);
        engine::AudioEngine::setShared(std::make_unique<engine::SilentAudioEngine>());
        PlayerStatus::purgeInstance();
        GameRect::purge();
        CCPScaleUtil::reset();
        engine::Director* director = engine::Director::getInstance();
        director->setDesignResolutionSize(640, 1024);
        director->setRenderDevice(&_device);
        engine::FileUtils::shared().setResourceRoot(SAUCER_ASSETS);
        engine::FileUtils::shared().setSearchPaths({"images/hd"});
        PlayerStatus::getInstance()->reset();
        director->runWithScene(GameScene::scene());
        game = GameScene::_instance;
        if (!game || !game->getPlayerLayer()) return;
        std::optional<engine::Point> action =
            VirtualButtons::shared().centre(VirtualButton::Action);
        if (!action) return;
        director->getTouchDispatcher()->handleTouch(engine::TouchPhase::Began, 1, *action);
        for (int i = 0; i < 600 && extension() < UfoBeam::MAX_EXTENSION; ++i)
            frame();
        // The scene steps itself from here on only when we say so.
        game->unscheduleUpdate();
        ready = extension() >= UfoBeam::MAX_EXTENSION;
        // Warm: coins in flight fill the coin pool, the point pool and the lists grow to size.
        for (int i = 0; i < WARM_FRAMES; ++i) {
            refill();
            game->update(FRAME);
            frame();
        }
    }
    ~Play() {
        engine::Director::purge();
        engine::AutoreleasePool::shared().drain();
        engine::AudioEngine::setShared(nullptr);
        PlayerStatus::purgeInstance();
        GameRect::purge();
        VirtualButtons::shared().clearAll();
    }

    float extension() const { return game->getPlayerLayer()->getVisibleBeam()->getPercentage(); }
    // The beam would run dry in seconds; topping it up keeps it out for the whole run.
    void refill() {
        LifeGauge* energy = game->getBeamGauge()->getLifeGauge();
        energy->setLife(energy->getMaxLife(), false);
    }
    // The engine's frame around the step: actions, timers, drawing, the autorelease drain.
    static void frame() { engine::Director::getInstance()->mainLoop(FRAME); }

    GameScene* game = nullptr;
    bool ready = false;

  private:
    engine::RecordingDevice _device;
};

void BM_GameSceneFrameStep(benchmark::State& state) {
    Play play;
    if (!play.ready) {
        state.SkipWithError("the game scene did not start or the beam did not come out");
        return;
    }
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        play.refill();
        allocation_counter::reset();
        allocation_counter::start();
        const auto begin = std::chrono::steady_clock::now();
        play.game->update(FRAME);
        const auto end = std::chrono::steady_clock::now();
        allocation_counter::stop();
        allocations += allocation_counter::count();
        ++frames;
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        Play::frame();
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
    state.counters["beam_percent"] = play.extension();
    state.counters["coins"] = play.game->getScoreLayer()->currentScore();
}

// Only the beam's passes against the map, as the frame step runs them, after a real frame.
void BM_GameSceneBeamCollisionPasses(benchmark::State& state) {
    Play play;
    if (!play.ready) {
        state.SkipWithError("the game scene did not start or the beam did not come out");
        return;
    }
    GameScene* game = play.game;
    PlayerLayer* layer = game->getPlayerLayer();
    long allocations = 0;
    long passes = 0;
    long bands = 0;
    for (auto _ : state) {
        play.refill();
        game->update(FRAME);
        Play::frame();
        allocation_counter::reset();
        allocation_counter::start();
        const auto begin = std::chrono::steady_clock::now();
        for (BeamRect* rect : *layer->getNodesForCollision()) {
            if (!rect || !rect->isEnableForCollision()) break;
            game->getMap()->collisionCheck(rect, game);
            ++bands;
        }
        const auto end = std::chrono::steady_clock::now();
        allocation_counter::stop();
        allocations += allocation_counter::count();
        ++passes;
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(passes));
    state.counters["bands"] =
        benchmark::Counter(static_cast<double>(bands) / static_cast<double>(passes));
}

}  // namespace

BENCHMARK(BM_GameSceneFrameStep)
    ->UseManualTime()
    ->Iterations(FRAMES)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameSceneBeamCollisionPasses)
    ->UseManualTime()
    ->Iterations(FRAMES)
    ->Unit(benchmark::kMicrosecond);
