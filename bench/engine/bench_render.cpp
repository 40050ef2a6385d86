#include <benchmark/benchmark.h>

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

// A batch of SPRITE_COUNT sprites cut from one texture, spread over the design space.
struct BatchScene {
    explicit BatchScene(RenderDevice* device) {
        Texture2D::setDevice(device);
        std::vector<uint8_t> rgba(static_cast<size_t>(TEXTURE_SIDE) * TEXTURE_SIDE * 4, 255);
        texture = Texture2D::createWithPixels(TEXTURE_SIDE, TEXTURE_SIDE, rgba.data());
        batch = SpriteBatchNode::createWithTexture(texture, SPRITE_COUNT);
        for (int i = 0; i < SPRITE_COUNT; ++i) {
            float cell = static_cast<float>((i * SPRITE_SIDE) % (TEXTURE_SIDE - SPRITE_SIDE));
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
        for (size_t i = 0; i < sprites.size(); ++i) {
            float x = static_cast<float>((static_cast<int>(i) * 37 + frameIndex) % 640);
            float y = static_cast<float>((static_cast<int>(i) * 53 + frameIndex) % 1024);
            sprites[i]->setPosition(x, y);
        }
        device.beginFrame();
        batch->visit(renderer, AffineTransform::identity());
        renderer.flush();
        device.present();
    }

    RefPtr<Texture2D> texture;
    RefPtr<SpriteBatchNode> batch;
    std::vector<Sprite*> sprites;  // owned by the batch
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

void BM_Batch5000_SdlHeadlessNoRaster(benchmark::State& state) {
    auto device = SdlRenderDevice::createHeadless(640, 1024);
    if (!device) {
        state.SkipWithError("no headless SDL device");
        return;
    }
    device->setRasterizing(false);
    BatchScene scene(device.get());
    Renderer renderer(device.get());
    int frame = 0;
    for (auto _ : state)
        scene.frame(*device, renderer, frame++);
    reportCalls(state, *device);
}
BENCHMARK(BM_Batch5000_SdlHeadlessNoRaster)->Unit(benchmark::kMicrosecond);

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
