// The batched sprite path against a raw baseline: the same 5,000 quads written straight into
// one vertex array and submitted to the same device. The engine's path should stay within 3x of
// the baseline measured in the same run (BM_Batch5000_EngineOverRaw reports the ratio).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "engine/nodes/Texture2D.h"
#include "engine/render/RecordingDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderDevice.h"

using namespace engine;

namespace {

constexpr int SPRITE_COUNT = 5000;
constexpr int SPRITE_SIDE = 16;  // pixels
constexpr int TEXTURE_SIDE = 256;

// Where each sprite of the scene is in a frame: both paths move them alike.
Point spritePosition(int i, int frameIndex) {
    return {static_cast<float>((i * 37 + frameIndex) % 640),
            static_cast<float>((i * 53 + frameIndex) % 1024)};
}

// A batch of SPRITE_COUNT sprites cut from one texture, spread over the design space.
struct BatchScene {
    explicit BatchScene(RenderDevice* device) {
        Texture2D::setDevice(device);
        std::vector<uint8_t> rgba(static_cast<size_t>(TEXTURE_SIDE) * TEXTURE_SIDE * 4, 255);
        texture = Texture2D::createWithPixels(TEXTURE_SIDE, TEXTURE_SIDE, rgba.data());
        batch = SpriteBatchNode::createWithTexture(texture, SPRITE_COUNT);
        for (int i = 0; i < SPRITE_COUNT; ++i) {
            const float cell = static_cast<float>((i * SPRITE_SIDE) % (TEXTURE_SIDE - SPRITE_SIDE));
            Sprite* sprite =
                Sprite::createWithTexture(texture, Rect(cell, cell, SPRITE_SIDE, SPRITE_SIDE));
            sprite->setRotation(static_cast<float>(i % 360));
            batch->addChild(sprite);
            sprites.push_back(sprite);
        }
        AutoreleasePool::shared().drain();
    }
    ~BatchScene() {
        batch.reset();
        texture.reset();
        sprites.clear();
        AutoreleasePool::shared().drain();
        Texture2D::setDevice(nullptr);
    }

    // One frame: every sprite moves (so transforms are recomputed), then a full visit.
    void frame(RenderDevice& device, Renderer& renderer, int frameIndex) {
        for (size_t i = 0; i < sprites.size(); ++i)
            sprites[i]->setPosition(spritePosition(static_cast<int>(i), frameIndex));
        device.beginFrame();
        batch->visit(renderer, AffineTransform::identity());
        renderer.flush();
        device.present();
    }

    RefPtr<Texture2D> texture;
    RefPtr<SpriteBatchNode> batch;
    std::vector<Sprite*> sprites;  // owned by the batch
};

// The baseline: what a hand-written loop does for the same quads. Angles and texture corners
// never change, so their sines, cosines and UVs are worked out once; every frame writes the
// moved corners of every quad into one vertex array and submits it in one call.
struct RawQuads {
    RawQuads() {
        for (int i = 0; i < SPRITE_COUNT; ++i) {
            const float angle = -static_cast<float>(i % 360) * std::numbers::pi_v<float> / 180;
            const float cell = static_cast<float>((i * SPRITE_SIDE) % (TEXTURE_SIDE - SPRITE_SIDE));
            const float u0 = cell / TEXTURE_SIDE, u1 = (cell + SPRITE_SIDE) / TEXTURE_SIDE;
            quads.push_back({std::cos(angle), std::sin(angle), u0, u1, u1, u0});
        }
        indices.resize(static_cast<size_t>(SPRITE_COUNT) * 6);
        for (int i = 0; i < SPRITE_COUNT; ++i)
            writeQuadIndices(&indices[static_cast<size_t>(i) * 6], static_cast<uint16_t>(i * 4));
        vertices.resize(static_cast<size_t>(SPRITE_COUNT) * 4);
    }

    void frame(RenderDevice& device, TextureId texture, int frameIndex) {
        constexpr float HALF = SPRITE_SIDE * 0.5f;
        const float xs[4] = {-HALF, HALF, -HALF, HALF}, ys[4] = {-HALF, -HALF, HALF, HALF};
        const Color4B white{255, 255, 255, 255};
        device.beginFrame();
        for (int i = 0; i < SPRITE_COUNT; ++i) {
            const Quad& q = quads[static_cast<size_t>(i)];
            const Point at = spritePosition(i, frameIndex);
            const float us[4] = {q.u0, q.u1, q.u0, q.u1},
                        vs[4] = {q.vBottom, q.vBottom, q.vTop, q.vTop};
            Vertex* v = &vertices[static_cast<size_t>(i) * 4];
            for (int k = 0; k < 4; ++k) {
                v[k] = {at.x + q.c * xs[k] - q.s * ys[k], at.y + q.s * xs[k] + q.c * ys[k], white,
                        us[k], vs[k]};
            }
        }
        device.drawTriangles(texture, vertices.data(), static_cast<int>(vertices.size()),
                             indices.data(), static_cast<int>(indices.size()), BlendMode::Alpha);
        device.present();
    }

    struct Quad {
        float c, s;           // cosine and sine of the turn
        float u0, u1;         // texture columns
        float vBottom, vTop;  // texture rows
    };
    std::vector<Quad> quads;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
};

void reportCalls(benchmark::State& state, const RenderDevice& device) {
    state.counters["draw_calls"] = device.stats().drawCalls;
    state.counters["sprites/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * SPRITE_COUNT, benchmark::Counter::kIsRate);
}

void BM_Batch5000_RecordingDevice(benchmark::State& state) {
    RecordingDevice device;
    device.setKeepCommands(false);  // measure the engine, not the copy a test would inspect
    BatchScene scene(&device);
    Renderer renderer(&device);
    int frame = 0;
    for (auto _ : state)
        scene.frame(device, renderer, frame++);
    reportCalls(state, device);
}
BENCHMARK(BM_Batch5000_RecordingDevice)->Unit(benchmark::kMicrosecond);

void BM_Raw5000_RecordingDevice(benchmark::State& state) {
    RecordingDevice device;
    device.setKeepCommands(false);
    BatchScene scene(&device);  // for the texture, so both paths submit the same one
    RawQuads raw;
    int frame = 0;
    for (auto _ : state)
        raw.frame(device, scene.texture->getName(), frame++);
    reportCalls(state, device);
}
BENCHMARK(BM_Raw5000_RecordingDevice)->Unit(benchmark::kMicrosecond);

// Both paths in one run, frames interleaved so a busy machine slows both alike: the engine's
// time per frame over the baseline's.
void BM_Batch5000_EngineOverRaw(benchmark::State& state) {
    RecordingDevice device;
    device.setKeepCommands(false);
    BatchScene scene(&device);
    Renderer renderer(&device);
    RawQuads raw;
    using Clock = std::chrono::steady_clock;
    Clock::duration engineTime{}, rawTime{};
    int frame = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        scene.frame(device, renderer, frame);
        const auto t1 = Clock::now();
        raw.frame(device, scene.texture->getName(), frame);
        const auto t2 = Clock::now();
        engineTime += t1 - t0;
        rawTime += t2 - t1;
        ++frame;
    }
    const double engineUs = std::chrono::duration<double, std::micro>(engineTime).count() / frame;
    const double rawUs = std::chrono::duration<double, std::micro>(rawTime).count() / frame;
    state.counters["engine_us"] = engineUs;
    state.counters["raw_us"] = rawUs;
    state.counters["ratio"] = rawUs > 0 ? engineUs / rawUs : 0;
}
BENCHMARK(BM_Batch5000_EngineOverRaw)->Unit(benchmark::kMicrosecond);

// Runs frame(device, scene) on a headless SDL device that does not rasterise.
template <typename Frame>
void runSdlNoRaster(benchmark::State& state, Frame frame) {
    auto device = SdlRenderDevice::createHeadless(640, 1024);
    if (!device) {
        state.SkipWithError("no headless SDL device");
        return;
    }
    device->setRasterizing(false);
    BatchScene scene(device.get());
    frame(state, *device, scene);
    reportCalls(state, *device);
}

void BM_Batch5000_SdlHeadlessNoRaster(benchmark::State& state) {
    runSdlNoRaster(state, [](benchmark::State& s, RenderDevice& device, BatchScene& scene) {
        Renderer renderer(&device);
        int frame = 0;
        for (auto _ : s)
            scene.frame(device, renderer, frame++);
    });
}
BENCHMARK(BM_Batch5000_SdlHeadlessNoRaster)->Unit(benchmark::kMicrosecond);

void BM_Raw5000_SdlHeadlessNoRaster(benchmark::State& state) {
    runSdlNoRaster(state, [](benchmark::State& s, RenderDevice& device, BatchScene& scene) {
        RawQuads raw;
        int frame = 0;
        for (auto _ : s)
            raw.frame(device, scene.texture->getName(), frame++);
    });
}
BENCHMARK(BM_Raw5000_SdlHeadlessNoRaster)->Unit(benchmark::kMicrosecond);

// For reference: what a screenshot frame of the same scene costs in the software rasteriser.
void BM_Batch5000_SdlHeadlessRaster(benchmark::State& state) {
    auto device = SdlRenderDevice::createHeadless(640, 1024);
    if (!device) {
        state.SkipWithError("no headless SDL device");
        return;
    }
    BatchScene scene(device.get());
    Renderer renderer(device.get());
    int frame = 0;
    for (auto _ : state)
        scene.frame(*device, renderer, frame++);
    reportCalls(state, *device);
}
BENCHMARK(BM_Batch5000_SdlHeadlessRaster)->Unit(benchmark::kMillisecond);

}  // namespace
