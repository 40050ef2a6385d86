// A full 2,000-particle system stepped and drawn once per iteration (one 60 Hz frame).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/render/RecordingDevice.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

constexpr int PARTICLES = 2000;
constexpr float FRAME = 1.0f / 60;

// The stars shower of the level-clear dialog: gravity mode with every variance in use.
ParticleSystem* makeShower(Texture2D* texture) {
    ParticleSystem* p = ParticleSystem::createWithTotalParticles(PARTICLES);
    p->setTexture(texture);
    p->setBlendAdditive(true);
    p->setDuration(ParticleSystem::DURATION_INFINITY);
    p->setAngle(90);
    p->setAngleVar(360);
    p->setSpeed(160);
    p->setSpeedVar(20);
    p->setRadialAccel(-120);
    p->setTangentialAccel(60);
    p->setTangentialAccelVar(30);
    p->setLife(4);
    p->setLifeVar(1);
    p->setStartSize(16);
    p->setStartSizeVar(8);
    p->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    p->setStartSpinVar(90);
    p->setEndSpinVar(360);
    p->setStartColor({0.5f, 0.5f, 0.5f, 1});
    p->setStartColorVar({0.5f, 0.5f, 0.5f, 1});
    p->setEndColor({0.1f, 0.1f, 0.1f, 0.2f});
    p->setEndColorVar({0.1f, 0.1f, 0.1f, 0.2f});
    // With a life of 4 s give or take 1, the shortest-lived particles last 3 s. 2000 / 3 is about
    // 667 births per second, so 3 s of births already make up the whole 2,000.
    p->setEmissionRate(static_cast<float>(PARTICLES) / 3);  // stays full
    p->setPosVar({320, 512});
    p->setPosition(320, 512);
    return p;
}

void BM_ParticleSystemUpdateAndDraw(benchmark::State& state) {
    // A fixed seed repeats the same random sequence in every run, so the variances give comparable
    // particles.
    engine::seedRandom(1);
    RecordingDevice device;
    device.setKeepCommands(false);
    // Set before the texture is created and cleared only after the inner block has destroyed the
    // renderer, the system and the texture, in that order.
    Texture2D::setDevice(&device);
    {
        std::vector<uint8_t> white(16 * 16 * 4, 255);
        RefPtr<Texture2D> texture = Texture2D::createWithPixels(16, 16, white.data());
        RefPtr<ParticleSystem> system = makeShower(texture);
        // 300 steps are 5 s of simulated time, longer than the 3 s of births that fill the system,
        // so the timed loop starts at full load.
        for (int i = 0; i < 5 * 60; ++i)
            system->update(FRAME);
        Renderer renderer(&device);
        for (auto _ : state) {
            system->update(FRAME);
            device.beginFrame();
            system->visit(renderer, AffineTransform::identity());
            renderer.flush();
            benchmark::DoNotOptimize(device.stats().triangles);
        }
        state.counters["particles"] = system->getParticleCount();
        state.counters["drawCalls"] = device.stats().drawCalls;
        // Drops the pool's references while the device is still set; the two RefPtrs keep their
        // objects until the block ends.
        AutoreleasePool::shared().drain();
    }
    Texture2D::setDevice(nullptr);
}
BENCHMARK(BM_ParticleSystemUpdateAndDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
