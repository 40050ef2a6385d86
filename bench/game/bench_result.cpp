// The result screen over a whole count: the coin pile's physics, the count and the draw (the
// scene's visit and geometry submission) of every frame, for scores from 500 to 5,000. Each
// run reports the mean, the 99th percentile and the worst frame; the floors that bury the
// pile's lower coins are what keep the cost flat as the pile grows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "engine/render/RecordingDevice.h"
#include "engine/storage/Settings.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/PlayerStatus.h"
#include "game/screens/B2Manager.h"
#include "game/screens/ResultScene.h"

namespace {

constexpr float FRAME = 1.0f / 60;
// Frames after the count, while the badge grows and the last coins settle.
constexpr int SETTLE_FRAMES = 120;

void BM_ResultScreenWholeCount(benchmark::State& state) {
    const int score = static_cast<int>(state.range(0));
    namespace fs = std::filesystem;
    fs::path settings =
        fs::temp_directory_path() / ("saucer-bench-result-" + std::to_string(::getpid()) + ".txt");
    engine::setLogLevel(engine::LogLevel::Warn);
    engine::Settings::shared().open(settings.string());
    engine::AudioEngine::setShared(std::make_unique<engine::SilentAudioEngine>());
    CCPScaleUtil::reset();
    engine::FileUtils::shared().setResourceRoot(SAUCER_ASSETS);
    engine::FileUtils::shared().setSearchPaths({"images/hd"});
    engine::RecordingDevice device;
    std::vector<double> frames;
    size_t coins = 0;
    for (auto _ : state) {
        state.PauseTiming();
        srand48(1);
        engine::Settings::shared().clear();
        engine::Director* director = engine::Director::getInstance();
        director->setDesignResolutionSize(640, 1024);
        director->setRenderDevice(&device);
        director->runWithScene(ResultScene::scene(score));
        auto* result = dynamic_cast<ResultScene*>(director->getRunningScene()->getChildren()[0]);
        state.ResumeTiming();
        frames.clear();
        for (int settle = 0; settle < SETTLE_FRAMES;) {
            device.beginFrame();
            auto t0 = std::chrono::steady_clock::now();
            director->mainLoop(FRAME);
            auto t1 = std::chrono::steady_clock::now();
            frames.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            if (result->isDone()) ++settle;
        }
        coins = result->getCoinLayer()->getChildrenCount();
        state.PauseTiming();
        engine::Director::purge();
        engine::AutoreleasePool::shared().drain();
        B2Manager::sharedManager()->gameEnd();
        state.ResumeTiming();
    }
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["coins"] = static_cast<double>(coins);
    state.counters["mean_us"] =
        std::accumulate(frames.begin(), frames.end(), 0.0) / static_cast<double>(frames.size());
    state.counters["p99_us"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    state.counters["worst_us"] = sorted.back();
    engine::AudioEngine::setShared(nullptr);
    engine::Settings::shared().clear();
    std::error_code ignored;
    fs::remove(settings, ignored);
}
BENCHMARK(BM_ResultScreenWholeCount)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(99999)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
