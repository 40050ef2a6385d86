// The worst frame enemies can make: the round-20 roster with every factory topped up to its
// limit each frame, the beam fully out, the craft unhurt (so play goes on). Reports the frame
// step's mean and 99th-percentile time, the draw calls of the whole frame and how many of them
// draw enemies, and the heap allocations per frame: of the whole step and of the collision
// passes against the enemies alone (which must be none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

#include "bench/game/BenchGame.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioEngine.h"
#include "engine/base/AllocationCounter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/TextureCache.h"
#include "engine/render/RecordingDevice.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/GameRect.h"
#include "game/app/PlayerStatus.h"
#include "game/controls/VirtualButtons.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemyLayer.h"
#include "game/play/GameScene.h"
#include "game/play/PlayLog.h"
#include "game/player/BeamLifeGauge.h"
#include "game/player/PlayerLayer.h"
#include "game/player/UfoBeam.h"
#include "game/stage/BackgroundLayer.h"
#include "game/stage/CurrentStageManager.h"

namespace {

constexpr float FRAME = BenchGame::FRAME;
constexpr int FRAMES = 1200;
constexpr int ROUND = 20;
constexpr int WARM_FRAMES = 240;
constexpr int SEED = 3;

// Builds on the base constructor, which assembles the scene and brings the beam out, then plays
// 240 more frames (4 s) so that the factories fill up before anything is measured.
class Swarm : public BenchGame {
  public:
    Swarm()
        : BenchGame(ROUND, SEED, [](GameScene* game) {
              // Set in the callback, not in the constructor body, because the base constructor
              // plays up to 600 frames right after it and the craft must already be unhurt in
              // those.
              PlayOptions::shared().god = true;
              enterBusiestStage(game);
          }) {
        // When the base gave up early, game may be null, so no step may run; the benchmarks check
        // ready as well.
        if (!ready) return;
        for (int i = 0; i < WARM_FRAMES; ++i)
            step();
    }
    // The option is shared by the whole process, so it is switched off again for whatever runs
    // next.
    ~Swarm() { PlayOptions::shared().god = false; }

    // The stage that fields the most factories of the roster.
    static void enterBusiestStage(GameScene* game) {
        int best = 1, most = 0;
        // Stages are single bits, 1, 2, 4, 8 and 16, and a factory's mask may hold several. With
        // masks 3 and 6, stage 1 counts one factory, stage 2 counts two and stage 4 one, so best
        // is 2. The strict comparison below keeps the lowest stage on a tie.
        for (int stage = 1; stage <= 16; stage <<= 1) {
            int n = 0;
            for (EnemyFactory* f : game->getEnemyLayer()->getFactories())
                n += (f->getStageMask() & stage) != 0;
            if (n > most) most = n, best = stage;
        }
        // Moves forward only, and ends once the current stage type has reached best.
        while (CurrentStageManager::getInstance()->getStageType() < best)
            game->getBackground()->changeStage();
    }

    // Every factory back at its limit, whatever its stage (outside the measured step).
    void topUp() {
        for (EnemyFactory* f : game->getEnemyLayer()->getFactories()) {
            // Clamped before the cast, since a negative limit would turn into a huge size_t.
            size_t limit = static_cast<size_t>(std::max(0, f->getEnemyLimit()));
            // Pending enemies count towards the limit too. The cap of four calls keeps the loop
            // finite if addEnemy adds nothing; if each call adds one, an empty factory with a
            // limit of 10 fills over three frames: 4, 4 and 2.
            for (int tries = 0; tries < 4; ++tries) {
                if (f->getEnemies().size() + f->getPendingEnemies().size() >= limit) break;
                f->addEnemy();
            }
        }
    }

    // Hides the static frame() of the base, which the base constructor still uses. The count
    // relies on the device keeping its commands, so setKeepCommands(false) would break it.
    void frame() {
        BenchGame::frame();
        drawCalls = device.commands().size();
    }
    // The scene's own update is unscheduled by the base, so update() is called here by hand and
    // frame() then runs the engine's part and draws the result.
    void step() {
        topUp();
        refill();
        game->update(FRAME);
        frame();
    }

    size_t drawCalls = 0;
};

// Sorts its own copy, so the caller's samples keep their order. The index is rounded down: for
// 1,200 samples and p = 0.99, 0.99 * 1199 = 1187.01 gives index 1187, and p = 1.0 gives the
// largest sample.
double percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(samples.size() - 1));
    return samples[i];
}

void BM_EnemySwarmFrameStep(benchmark::State& state) {
    Swarm swarm;
    if (!swarm.ready) {
        state.SkipWithError("the game scene did not start or the beam did not come out");
        return;
    }
    std::vector<double> times;
    times.reserve(FRAMES);
    long allocations = 0, frames = 0, enemies = 0, bullets = 0;
    size_t drawCalls = 0, maxDrawCalls = 0, enemyCalls = 0, trailCalls = 0;
    // The trails behind bullets and meteors are drawn by the factories, one call each.
    const auto streak = engine::TextureCache::shared().addImage("streak.png")->getName();
    const auto meteor = engine::TextureCache::shared().addImage("meteorite.png")->getName();
    EnemyLayer* layer = swarm.game->getEnemyLayer();
    for (auto _ : state) {
        // The parts of step() are spelled out here so that only update() falls inside the
        // measurement, without the topping up or the drawing.
        swarm.topUp();
        swarm.refill();
        const BenchGame::Cost cost = BenchGame::measure([&] { swarm.game->update(FRAME); });
        allocations += cost.allocations;
        const double seconds = cost.seconds;
        times.push_back(seconds);
        state.SetIterationTime(seconds);
        enemies += layer->getEnemyCount();
        for (EnemyFactory* f : layer->getFactories())
            bullets += static_cast<long>(f->getBullets().size());
        swarm.frame();
        drawCalls += swarm.drawCalls;
        maxDrawCalls = std::max(maxDrawCalls, swarm.drawCalls);
        size_t calls = 0, trails = 0;
        // Must follow swarm.frame(), which records the commands; each one is assigned to enemies
        // or trails by the texture it draws with.
        for (const auto& c : swarm.device.commands()) {
            calls += c.texture == layer->getRenderer()->getTexture()->getName();
            trails += c.texture == streak || c.texture == meteor;
        }
        // Enemy calls keep the worst frame, while trail calls are summed and later divided by the
        // frame count.
        enemyCalls = std::max(enemyCalls, calls);
        trailCalls += trails;
        ++frames;
    }
    const double n = static_cast<double>(frames);
    state.counters["mean_us"] =
        1e6 * std::accumulate(times.begin(), times.end(), 0.0) / static_cast<double>(times.size());
    state.counters["p99_us"] = 1e6 * percentile(times, 0.99);
    state.counters["max_us"] = 1e6 * percentile(times, 1.0);
    state.counters["enemies"] = static_cast<double>(enemies) / n;
    state.counters["draw_calls"] = static_cast<double>(drawCalls) / n;
    state.counters["max_draw_calls"] = static_cast<double>(maxDrawCalls);
    state.counters["enemy_draw_calls"] = static_cast<double>(enemyCalls);
    state.counters["trail_draw_calls"] = static_cast<double>(trailCalls) / n;
    state.counters["bullets"] = static_cast<double>(bullets) / n;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["factories"] = static_cast<double>(layer->getFactories().size());
}

// Only the passes against the enemies, as the frame step runs them: the craft, then each band.
void BM_EnemyCollisionPasses(benchmark::State& state) {
    Swarm swarm;
    if (!swarm.ready) {
        state.SkipWithError("the game scene did not start or the beam did not come out");
        return;
    }
    GameScene* game = swarm.game;
    PlayerLayer* player = game->getPlayerLayer();
    EnemyLayer* layer = game->getEnemyLayer();
    long allocations = 0, passes = 0;
    for (auto _ : state) {
        // A whole unmeasured step first, so the passes below meet enemies at fresh positions.
        swarm.step();
        const BenchGame::Cost cost = BenchGame::measure([&] {
            layer->collisionCheck(player->getPlayer(), game);
            for (BeamRect* rect : *player->getNodesForCollision()) {
                // Stops at the first missing or disabled band, so the bands after it are not
                // checked at all.
                if (!rect || !rect->isEnableForCollision()) break;
                layer->collisionCheck(rect, game);
            }
        });
        allocations += cost.allocations;
        ++passes;
        state.SetIterationTime(cost.seconds);
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(passes);
    // The count after the last iteration, not a mean over the frames.
    state.counters["enemies"] = layer->getEnemyCount();
}

}  // namespace

// Manual time makes the library report the seconds given to SetIterationTime instead of the whole
// loop body. The fixed count of 1,200 iterations, 20 s of play, leaves about 12 samples above the
// 99th percentile.
BENCHMARK(BM_EnemySwarmFrameStep)
    ->UseManualTime()
    ->Iterations(FRAMES)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnemyCollisionPasses)
    ->UseManualTime()
    ->Iterations(FRAMES)
    ->Unit(benchmark::kMicrosecond);
