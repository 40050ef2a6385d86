#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/RecordingDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlRenderDevice.h"

using namespace engine;

namespace {

// A w x h axis-aligned quad at (x, y), corners BL, BR, TL, TR.
void makeQuad(Vertex out[4], float x, float y, float w, float h, Color4B color = {}) {
    out[0] = {x, y, color, 0, 1};
    out[1] = {x + w, y, color, 1, 1};
    out[2] = {x, y + h, color, 0, 0};
    out[3] = {x + w, y + h, color, 1, 0};
}

void queueQuad(Renderer& renderer, TextureId texture, BlendMode blend) {
    Vertex quad[4];
    makeQuad(quad, 0, 0, 10, 10);
    renderer.drawQuad(texture, quad, blend);
}

}  // namespace

TEST(RendererMerging, DrawCallsFollowTextureAndBlendRuns) {
    struct Case {
        const char* name;
        std::vector<std::pair<TextureId, BlendMode>> draws;
        int expectedCalls;
    };
    const BlendMode A = BlendMode::Alpha, ADD = BlendMode::Additive;
    const std::vector<Case> cases = {
        {"one run", {{1, A}, {1, A}, {1, A}}, 1},
        {"texture change", {{1, A}, {2, A}}, 2},
        {"blend change", {{1, A}, {1, ADD}}, 2},
        {"back to the first state is a new run", {{1, A}, {2, A}, {1, A}}, 3},
        {"untextured runs merge too", {{0, A}, {0, A}}, 1},
        {"nothing queued", {}, 0},
    };
    for (const Case& c : cases) {
        RecordingDevice device;
        Renderer renderer(&device);
        device.beginFrame();
        for (auto [texture, blend] : c.draws)
            queueQuad(renderer, texture, blend);
        renderer.flush();
        renderer.flush();  // a second flush must not repeat the batch
        EXPECT_EQ(device.stats().drawCalls, c.expectedCalls) << c.name;
        EXPECT_EQ(device.stats().triangles, static_cast<int>(c.draws.size()) * 2) << c.name;
    }
}

TEST(RendererMerging, MergedBatchKeepsEveryQuadInOrder) {
    RecordingDevice device;
    Renderer renderer(&device);
    device.beginFrame();
    for (int i = 0; i < 3; ++i) {
        Vertex quad[4];
        makeQuad(quad, static_cast<float>(i * 100), 0, 10, 20);
        renderer.drawQuad(7, quad, BlendMode::Additive);
    }
    renderer.flush();
    ASSERT_EQ(device.commands().size(), 1u);
    const auto& cmd = device.commands()[0];
    EXPECT_EQ(cmd.texture, 7u);
    EXPECT_EQ(cmd.blend, BlendMode::Additive);
    ASSERT_EQ(cmd.vertices.size(), 12u);
    ASSERT_EQ(cmd.indices.size(), 18u);
    EXPECT_FLOAT_EQ(cmd.vertices[8].x, 200);
    // Each quad's two triangles refer to its own four corners.
    for (size_t q = 0; q < 3; ++q) {
        for (size_t k = 0; k < 6; ++k) {
            uint16_t index = cmd.indices[q * 6 + k];
            EXPECT_GE(index, q * 4);
            EXPECT_LT(index, q * 4 + 4);
        }
    }
}

TEST(RendererMerging, SplitsBeforeSixteenBitIndicesOverflow) {
    RecordingDevice device;
    Renderer renderer(&device);
    device.beginFrame();
    const int quadsPerBatch = Renderer::MAX_BATCH_VERTICES / 4;
    for (int i = 0; i < quadsPerBatch + 1; ++i)
        queueQuad(renderer, 1, BlendMode::Alpha);
    renderer.flush();
    ASSERT_EQ(device.commands().size(), 2u);
    EXPECT_EQ(device.commands()[0].vertices.size(), static_cast<size_t>(quadsPerBatch) * 4);
    const auto& second = device.commands()[1];
    ASSERT_EQ(second.vertices.size(), 4u);
    for (uint16_t index : second.indices)
        EXPECT_LT(index, 4);
}

TEST(RendererMerging, TrianglesAreOffsetAndBadIndicesAreDropped) {
    RecordingDevice device;
    Renderer renderer(&device);
    device.beginFrame();
    queueQuad(renderer, 3, BlendMode::Alpha);
    Vertex tri[3] = {{0, 0, {}, 0, 0}, {1, 0, {}, 1, 0}, {0, 1, {}, 0, 1}};
    const uint16_t indices[3] = {2, 1, 0};
    renderer.drawTriangles(3, tri, 3, indices, 3, BlendMode::Alpha);
    const uint16_t bad[3] = {0, 1, 3};  // 3 is past the vertices
    renderer.drawTriangles(3, tri, 3, bad, 3, BlendMode::Alpha);
    renderer.flush();
    ASSERT_EQ(device.commands().size(), 1u);
    const auto& cmd = device.commands()[0];
    ASSERT_EQ(cmd.indices.size(), 9u);
    EXPECT_EQ(cmd.indices[6], 6);
    EXPECT_EQ(cmd.indices[7], 5);
    EXPECT_EQ(cmd.indices[8], 4);
}

TEST(RendererMerging, RenderTargetSwitchFlushesFirst) {
    RecordingDevice device;
    Renderer renderer(&device);
    TextureId target = device.createRenderTarget(64, 64);
    device.beginFrame();
    queueQuad(renderer, 1, BlendMode::Alpha);
    renderer.setRenderTarget(target);
    queueQuad(renderer, 1, BlendMode::Alpha);
    renderer.setRenderTarget(0);
    ASSERT_EQ(device.commands().size(), 2u);
    EXPECT_EQ(device.commands()[0].target, 0u);
    EXPECT_EQ(device.commands()[1].target, target);
    EXPECT_EQ(device.currentTarget(), 0u);
}
