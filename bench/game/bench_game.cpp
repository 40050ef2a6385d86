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

#include "bench/game/BenchGame.h"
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
#include "game/play/PlayLog.h"
#include "game/player/BeamLifeGauge.h"
#include "game/player/PlayerLayer.h"
#include "game/player/UfoBeam.h"
#include "game/stage/MapStageLayer.h"

namespace {

constexpr float FRAME = BenchGame::FRAME;
// Frames per run: under a minute of play, well short of the ground stage, so every frame is
// an ordinary one.
constexpr int FRAMES = 3000;
constexpr int WARM_FRAMES = 600;

// A running game scene at round 1 with the beam out, warmed up: coins in flight fill the coin
// pool, the point pool and the lists grow to size.
// The craft cannot be hurt: a lost last life would end the game, and the run with it.
class Play : public BenchGame {
  public:
    Play() : BenchGame(1, 1, [](GameScene*) { PlayOptions::shared().god = true; }) {
        if (!ready) return;
        for (int i = 0; i < WARM_FRAMES; ++i) {
            refill();
            game->update(FRAME);
            frame();
        }
    }
    ~Play() { PlayOptions::shared().god = false; }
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
        const BenchGame::Cost cost = BenchGame::measure([&] { play.game->update(FRAME); });
        allocations += cost.allocations;
        ++frames;
        state.SetIterationTime(cost.seconds);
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
        const BenchGame::Cost cost = BenchGame::measure([&] {
            for (BeamRect* rect : *layer->getNodesForCollision()) {
                if (!rect || !rect->isEnableForCollision()) break;
                game->getMap()->collisionCheck(rect, game);
                ++bands;
            }
        });
        allocations += cost.allocations;
        ++passes;
        state.SetIterationTime(cost.seconds);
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
