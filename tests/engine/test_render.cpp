/*
 * Tests drawing from the batching renderer down to pixels. Most renderer tests queue quads and
 * triangles, flush, and inspect the calls a recording device received: how they merge, split,
 * clip, and drop what cannot be seen. The headless software device is used where pixels matter,
 * for blending, clipping, render targets and reading back. Several culling and clip tests join the
 * two by drawing one scene in two ways and requiring equal pictures. Coordinates are design points
 * with y up, while images and read-backs store the top row first.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Layer.h"
#include "engine/nodes/ClipNode.h"
#include "engine/render/BlendOver.h"
#include "engine/render/RecordingDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlRenderDevice.h"

using namespace engine;

namespace {

// A w x h axis-aligned quad at (x, y), corners BL, BR, TL, TR.
void makeQuad(Vertex out[4], float x, float y, float w, float h, Color4B color = {}) {
    // v is 1 at the bottom corners and 0 at the top ones, since y grows upwards but texture rows
    // start at the top. Corner colours can be changed afterwards; several tests recolour corners 2
    // and 3 to get a vertical gradient.
    out[0] = {x, y, color, 0, 1};
    out[1] = {x + w, y, color, 1, 1};
    out[2] = {x, y + h, color, 0, 0};
    out[3] = {x + w, y + h, color, 1, 0};
}

// The place and size are fixed because these tests look just at how texture and blend state split
// the runs.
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
        // Two triangles per queued quad however they were merged, so this catches a quad that was
        // lost or sent twice even when the number of calls is right.
        EXPECT_EQ(device.stats().triangles, static_cast<int>(c.draws.size()) * 2) << c.name;
    }
}

TEST(RendererMerging, MergedBatchKeepsEveryQuadInOrder) {
    RecordingDevice device;
    Renderer renderer(&device);
    device.beginFrame();
    for (int i = 0; i < 3; ++i) {
        Vertex quad[4];
        // The quads differ in x (0, 100, 200), which makes their order visible in the merged
        // vertices.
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
    // Vertex 8 is the first corner of the third quad (2 * 4), the one placed at x = 200.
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
    // This many quads fill a batch to its limit, so the one extra quad in the loop must open a
    // second batch.
    const int quadsPerBatch = Renderer::MAX_BATCH_VERTICES / 4;
    for (int i = 0; i < quadsPerBatch + 1; ++i)
        queueQuad(renderer, 1, BlendMode::Alpha);
    renderer.flush();
    ASSERT_EQ(device.commands().size(), 2u);
    EXPECT_EQ(device.commands()[0].vertices.size(), static_cast<size_t>(quadsPerBatch) * 4);
    const auto& second = device.commands()[1];
    ASSERT_EQ(second.vertices.size(), 4u);
    // The second batch counts its vertices from 0 again; indices carried on from the first would
    // point past its four vertices.
    for (uint16_t index : second.indices)
        EXPECT_LT(index, 4);
}

TEST(RendererMerging, TrianglesAreOffsetAndBadIndicesAreDropped) {
    RecordingDevice device;
    Renderer renderer(&device);
    device.beginFrame();
    queueQuad(renderer, 3, BlendMode::Alpha);
    Vertex tri[3] = {{0, 0, {}, 0, 0}, {1, 0, {}, 1, 0}, {0, 1, {}, 0, 1}};
    // Reversed on purpose, so that the order of the indices can be checked as well as their
    // offset.
    const uint16_t indices[3] = {2, 1, 0};
    renderer.drawTriangles(3, tri, 3, indices, 3, BlendMode::Alpha);
    const uint16_t bad[3] = {0, 1, 3};  // 3 is past the vertices
    renderer.drawTriangles(3, tri, 3, bad, 3, BlendMode::Alpha);
    renderer.flush();
    ASSERT_EQ(device.commands().size(), 1u);
    const auto& cmd = device.commands()[0];
    // Six indices of the quad plus three of the good triangle. The quad's four vertices come
    // first, so 2, 1, 0 become 6, 5, 4. The triangle with an index past its vertices adds nothing.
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
    // The queued quad belongs to the screen, so it must be sent before the target changes or it
    // would be drawn into the texture.
    renderer.setRenderTarget(target);
    queueQuad(renderer, 1, BlendMode::Alpha);
    // Switching back sends the second quad as well, which is why the checks below need no flush().
    renderer.setRenderTarget(0);
    ASSERT_EQ(device.commands().size(), 2u);
    EXPECT_EQ(device.commands()[0].target, 0u);
    EXPECT_EQ(device.commands()[1].target, target);
    EXPECT_EQ(device.currentTarget(), 0u);
}

namespace {

// Colour of design point (x, y) (y up) in a design-sized RGBA read-back.
Color4B pixelAt(const std::vector<uint8_t>& rgba, int width, int height, int x, int y) {
    // Rows are stored from the top, so y is turned round. In a 640 x 1024 image the point (125,
    // 220) lies in row 1023 - 220 = 803, and its bytes start at (803 * 640 + 125) * 4. The caller
    // must keep the point inside the image, as nothing is checked here.
    size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) +
                static_cast<size_t>(x)) *
               4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

// Calls the device directly, with no renderer in between, so nothing is merged, culled or clipped
// before it gets there.
void drawQuadOn(RenderDevice& device, TextureId texture, float x, float y, float w, float h,
                Color4B color, BlendMode blend = BlendMode::Alpha) {
    Vertex quad[4];
    makeQuad(quad, x, y, w, h, color);
    // The two triangles are BL, BR, TL and TL, BR, TR, matching the corner order of makeQuad().
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    device.drawTriangles(texture, quad, 4, indices, 6, blend);
}

// Each test gets its own software device with an open frame cleared to opaque black, so a pixel
// that the test did not draw reads as BLACK.
class SdlHeadless : public ::testing::Test {
  protected:
    static constexpr int WIDTH = 640, HEIGHT = 1024;  // a portrait surface, in pixels
    void SetUp() override {
        device = SdlRenderDevice::createHeadless(WIDTH, HEIGHT);
        ASSERT_NE(device, nullptr);
        device->beginFrame();
        device->clear({0, 0, 0, 255});
    }
    std::vector<uint8_t> read() {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        // at() computes its offsets from WIDTH and HEIGHT, so the read-back must really have that
        // size.
        EXPECT_TRUE(device->readPixels(rgba, w, h));
        EXPECT_EQ(w, WIDTH);
        EXPECT_EQ(h, HEIGHT);
        return rgba;
    }
    Color4B at(const std::vector<uint8_t>& rgba, int x, int y) {
        return pixelAt(rgba, WIDTH, HEIGHT, x, y);
    }
    std::unique_ptr<SdlRenderDevice> device;
};

const Color4B RED{255, 0, 0, 255};
const Color4B BLACK{0, 0, 0, 255};

}  // namespace

TEST_F(SdlHeadless, RedQuadLandsWhereDesignPointsSayAndSavesAsPng) {
    // Near the bottom-left in design points (y up) is near the end of the surface's rows.
    drawQuadOn(*device, 0, 100, 200, 50, 40, RED);
    EXPECT_EQ(device->stats().drawCalls, 1);
    auto rgba = read();
    // The quad covers x 100 to 150 and y 200 to 240. The first point is its centre, and the next
    // two lie just inside opposite corners, which catches a quad that is shifted or a little too
    // small.
    EXPECT_EQ(at(rgba, 125, 220), RED);
    EXPECT_EQ(at(rgba, 101, 201), RED);
    EXPECT_EQ(at(rgba, 148, 238), RED);
    EXPECT_EQ(at(rgba, 125, 250), BLACK) << "above the quad";
    EXPECT_EQ(at(rgba, 125, 190), BLACK) << "below the quad";
    // 1024 - 220 = 804 is where the centre would be if the picture were upside down.
    EXPECT_EQ(at(rgba, 125, 1024 - 220), BLACK) << "not mirrored vertically";

    const std::string path = ::testing::TempDir() + "saucer_red_quad.png";
    ASSERT_TRUE(savePng(*device, path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // Converted to a fixed format so that the four bytes of a pixel come as red, green, blue,
    // alpha, whatever layout the PNG was loaded in.
    SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 640);
    EXPECT_EQ(png->h, 1024);
    // Rows are stepped by the pitch, which may be larger than four bytes per pixel times the
    // width. Row 1023 - 220 = 803 is design height 220.
    const auto* row = static_cast<const uint8_t*>(png->pixels) + png->pitch * (1023 - 220);
    EXPECT_EQ((Color4B{row[125 * 4], row[125 * 4 + 1], row[125 * 4 + 2], row[125 * 4 + 3]}), RED);
    SDL_FreeSurface(png);
    std::remove(path.c_str());

    RecordingDevice recording;
    EXPECT_FALSE(savePng(recording, path)) << "a device that cannot read pixels writes nothing";
}

TEST_F(SdlHeadless, TexturedQuadUsesTopDownRowsAndFilter) {
    // 1 x 2 texture: red on top, blue below; nearest filtering keeps the halves sharp.
    const uint8_t pixels[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    TextureId texture = device->createTexture(1, 2, pixels, TextureFilter::Nearest);
    ASSERT_NE(texture, 0u);
    // White leaves the texels' own colours unchanged.
    drawQuadOn(*device, texture, 0, 0, 100, 100, {255, 255, 255, 255});
    auto rgba = read();
    // The quad is 100 high, so y = 75 is in its upper half, where the first row of the texture
    // belongs.
    EXPECT_EQ(at(rgba, 50, 75), RED) << "v = 0 is the image's top";
    EXPECT_EQ(at(rgba, 50, 25), (Color4B{0, 0, 255, 255}));
    device->destroyTexture(texture);
}

TEST_F(SdlHeadless, BlendModesCombineAsNamed) {
    struct Case {
        const char* name;
        BlendMode blend;
        Color4B below, source, expected;
    };
    // Alpha: blue 255 at 128 / 255 over black gives 128. Additive: 100 + 100 = 200. None copies
    // the source, its low alpha included, without weighting by it. Multiply: 200 * 128 / 255 is
    // about 100, and likewise 50 and 25.
    const std::vector<Case> cases = {
        {"alpha", BlendMode::Alpha, {0, 0, 0, 255}, {0, 0, 255, 128}, {0, 0, 128, 255}},
        {"additive", BlendMode::Additive, {100, 0, 0, 255}, {100, 0, 0, 255}, {200, 0, 0, 255}},
        {"none replaces", BlendMode::None, {100, 100, 100, 255}, {0, 255, 0, 10}, {0, 255, 0, 10}},
        {"multiply",
         BlendMode::Multiply,
         {200, 100, 50, 255},
         {128, 128, 128, 255},
         {100, 50, 25, 255}},
    };
    const uint8_t white[4] = {255, 255, 255, 255};
    TextureId texture = device->createTexture(1, 1, white, TextureFilter::Nearest);
    for (const Case& c : cases) {
        // Untextured and textured draws take their modes by different SDL paths.
        for (TextureId id : {TextureId{0}, texture}) {
            // Clearing sets the colour below and also wipes the draw of the previous round.
            device->clear(c.below);
            drawQuadOn(*device, id, 0, 0, 10, 10, c.source, c.blend);
            Color4B got = at(read(), 5, 5);
            SCOPED_TRACE(std::string(c.name) + (id ? " textured" : " untextured"));
            // Up to 2 levels of rounding are allowed, as the two paths need not round alike. Alpha
            // is not compared.
            EXPECT_NEAR(got.r, c.expected.r, 2);
            EXPECT_NEAR(got.g, c.expected.g, 2);
            EXPECT_NEAR(got.b, c.expected.b, 2);
        }
    }
}

TEST_F(SdlHeadless, RenderTargetKeepsYUpAndDrawsBack) {
    TextureId target = device->createRenderTarget(32, 32);
    ASSERT_NE(target, 0u);
    device->setRenderTarget(target);
    device->clear({0, 0, 0, 255});
    drawQuadOn(*device, 0, 0, 16, 32, 16, RED);  // the target's upper half
    device->setRenderTarget(0);
    // The 32 x 32 target is drawn at twice its size, so y = 48 shows its row 24, in the red upper
    // half, and y = 16 shows row 8, left black. None copies the texels without mixing them with
    // the screen.
    drawQuadOn(*device, target, 0, 0, 64, 64, {255, 255, 255, 255}, BlendMode::None);
    auto rgba = read();
    EXPECT_EQ(at(rgba, 32, 48), RED);
    EXPECT_EQ(at(rgba, 32, 16), BLACK);
}

TEST_F(SdlHeadless, RasterizingOffCountsButDrawsNothing) {
    device->setRasterizing(false);
    drawQuadOn(*device, 0, 0, 0, 640, 1024, RED);
    // Counters go on as usual while rasterizing is off; just the pixels are left alone.
    EXPECT_EQ(device->stats().drawCalls, 1);
    EXPECT_EQ(device->stats().triangles, 2);
    // Turning it on again must not bring up the draw that was skipped: the quad would have covered
    // the whole screen in red.
    device->setRasterizing(true);
    EXPECT_EQ(at(read(), 320, 512), BLACK);
}

TEST_F(SdlHeadless, UvRoundingPastTheEdgeStillDraws) {
    const uint8_t white[4] = {255, 255, 255, 255};
    TextureId texture = device->createTexture(1, 1, white, TextureFilter::Nearest);
    Vertex quad[4];
    makeQuad(quad, 0, 0, 10, 10, RED);
    // 1.0000001f is the next float above 1, and v is pushed slightly below 0. Arithmetic on
    // texture coordinates can end up this far out, and the device must still draw the quad instead
    // of refusing it.
    quad[1].u = quad[3].u = 1.0000001f;
    quad[2].v = quad[3].v = -1e-7f;
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    device->drawTriangles(texture, quad, 4, indices, 6, BlendMode::Alpha);
    EXPECT_EQ(at(read(), 5, 5), RED);
}

// A clip keeps a draw inside it, and inside it the pixels are those of the whole draw.
TEST_F(SdlHeadless, ClipKeepsDrawsInsideWithTheirOwnPixels) {
    // The colour changes with height, so a draw squeezed or moved to fit the clip would differ
    // from the whole one, while a flat colour would hide that.
    auto drawGradient = [&] {
        Vertex quad[4];
        makeQuad(quad, 0, 0, WIDTH, HEIGHT, {50, 210, 255, 255});
        quad[2].color = quad[3].color = {100, 220, 255, 255};
        const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
        device->drawTriangles(0, quad, 4, indices, 6, BlendMode::Alpha);
    };
    drawGradient();
    const std::vector<uint8_t> whole = read();
    device->clear(BLACK);
    const Rect clip(16, 96, 320, 304);
    device->setClip(&clip);
    drawGradient();
    // A rectangle without width must let nothing through, not be taken as no clip. The colours are
    // the same as before, so it is the pixels outside the first clip that would give it away.
    const Rect empty(0, 0, 0, 10);
    device->setClip(&empty);
    drawGradient();  // shows nothing
    // A null pointer lifts the clip before the picture is read back.
    device->setClip(nullptr);
    const std::vector<uint8_t> clipped = read();
    // Samples a grid with steps of 5 and 7 instead of comparing each pixel. The clip spans x from
    // 16 up to but not including 336 (16 + 320), and y from 96 up to 400 (96 + 304).
    for (int y = 0; y < HEIGHT; y += 7) {
        for (int x = 0; x < WIDTH; x += 5) {
            const bool inside = x >= 16 && x < 336 && y >= 96 && y < 400;
            ASSERT_EQ(at(clipped, x, y), inside ? at(whole, x, y) : BLACK) << x << "," << y;
        }
    }
}

TEST(SdlWindow, LetterboxedWindowReadsBackAtDesignSize) {
    // The dummy driver lets SDL create a window without a display; it must be chosen before the
    // video subsystem starts.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
    // Half the design width: show-all scales by 0.5 and leaves bars above and below.
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 320, 1024, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        // The device lives in its own block so that it is destroyed before the window it draws to.
        auto device = SdlRenderDevice::createForWindow(window, 640, 1024, false);
        ASSERT_NE(device, nullptr);
        device->beginFrame();
        device->clear({0, 0, 0, 255});
        drawQuadOn(*device, 0, 0, 0, 640, 512, RED);  // the lower half of the design space
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(device->readPixels(rgba, w, h));
        // The read-back has the design size, without the bars and not at the halved scale, so
        // pixelAt() can use design points directly.
        ASSERT_EQ(w, 640);
        ASSERT_EQ(h, 1024);
        EXPECT_EQ(pixelAt(rgba, w, h, 320, 100), RED);
        EXPECT_EQ(pixelAt(rgba, w, h, 320, 900), BLACK);
        device->present();
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(RendererCulling, LeavesOutWhatCannotShowAndKeepsTheRest) {
    // With its defaults a row is an opaque, untextured quad drawn with Alpha, the kind that can
    // hide what lies under it. Each case spells out just what makes a quad different.
    struct Quad {
        float x, y, w, h;
        uint8_t alpha = 255;
        TextureId texture = 0;
        bool opaqueTexture = false;
        BlendMode blend = BlendMode::Alpha;
    };
    struct Case {
        const char* name;
        std::vector<Quad> quads;  // in drawing order
        int expectedTriangles;
    };
    const float W = 640, H = 1024;
    // Two triangles are expected for each quad that must survive. In the third case the
    // full-screen quad is hidden by two halves together, though neither covers it alone, leaving
    // 4. Hiding depends on the order: the same small quad is dropped under a cover but kept when
    // drawn after it.
    const std::vector<Case> cases = {
        {"wholly off each edge", {{-20, 0, 20, 10}, {W, 0, 5, 5}, {0, -9, 9, 9}, {0, H, 9, 9}}, 0},
        {"one pixel on screen is kept", {{-20, 0, 21, 10}}, 2},
        {"under two opaque halves", {{0, 0, W, H}, {0, H / 2, W, H / 2}, {0, 0, W, H / 2}}, 4},
        {"drawn over the cover", {{0, 0, W, H}, {10, 10, 50, 50}}, 4},
        {"a textured quad drawn over the cover", {{0, 0, W, H}, {10, 10, 50, 50, 255, 1}}, 4},
        {"a translucent cover hides nothing", {{10, 10, 50, 50}, {0, 0, W, H, 254}}, 4},
        {"an additive cover hides nothing",
         {{10, 10, 50, 50}, {0, 0, W, H, 255, 0, false, BlendMode::Additive}},
         4},
        {"a texture not known to be opaque hides nothing",
         {{10, 10, 50, 50}, {0, 0, W, H, 255, 2}},
         4},
        {"an opaque texture hides", {{10, 10, 50, 50, 255, 1}, {0, 0, W, H, 255, 2, true}}, 2},
        {"a cover a sliver short hides nothing", {{0, 0, W, H}, {0, 0.5f, W, H}}, 4},
        // The software path copies each half a pixel row short (sizes truncated to 511).
        {"halves whose whole-pixel copies leave a row between them",
         {{0, 0, W, H}, {0, 512.0001f, W, 511.9998f}, {0, 0.0001f, W, 511.9998f}},
         6},
        {"halves that meet inside a cell",
         {{0, 0, W, H}, {0, 500.5f, W, 523.5f}, {0, -0.5f, W, 501}},
         4},
        // Its copy stops a row short of the bottom (500.5 truncated to 500).
        {"a half that stops a row short",
         {{0, 0, W, H}, {0, 500.5f, W, 523.5f}, {0, 0, W, 500.5f}},
         6},
        {"partly covered is kept", {{0, 500, 50, 50}, {0, 0, W, 520}}, 4},
    };
    for (const Case& c : cases) {
        RecordingDevice device;
        Renderer renderer(&device);
        // Setting the size is what turns culling on.
        renderer.setScreenSize({W, H});
        device.beginFrame();
        for (const Quad& q : c.quads) {
            Vertex quad[4];
            makeQuad(quad, q.x, q.y, q.w, q.h, {255, 255, 255, q.alpha});
            renderer.drawQuad(q.texture, quad, q.blend, q.opaqueTexture);
        }
        renderer.flush();
        EXPECT_EQ(device.stats().triangles, c.expectedTriangles) << c.name;
    }
}

// A turned quad past an edge keeps only the triangle that reaches the screen; the picture is
// what the whole quad gave.
TEST(RendererCulling, TurnedQuadsLoseTheTriangleOffTheScreen) {
    struct Case {
        const char* name;
        Point bl, br, tl, tr;
        int expectedTriangles;
    };
    const std::vector<Case> cases = {
        // Its first triangle (BL, BR, TL) lies left of the screen, the second straddles.
        {"half off the left edge", {-60, 100}, {-5, 50}, {-5, 160}, {50, 110}, 1},
        // Its second (TL, BR, TR) lies below it.
        {"half off the bottom edge", {100, 50}, {160, -5}, {60, -5}, {120, -60}, 1},
        {"inside", {100, 100}, {160, 60}, {140, 160}, {200, 120}, 2},
        // Neither triangle reaches the screen though the quad's box does.
        {"across the corner", {-30, 40}, {-2, -20}, {-20, -2}, {40, -30}, 0},
        {"upright, past the edge", {-40, 10}, {40, 10}, {-40, 90}, {40, 90}, 2},
    };
    // The recording device counts what is sent; this one draws, to show that leaving a triangle
    // out does not alter the picture.
    std::unique_ptr<SdlRenderDevice> sdl = SdlRenderDevice::createHeadless(640, 1024);
    ASSERT_NE(sdl, nullptr);
    for (const Case& c : cases) {
        const Color4B color{200, 120, 40, 255};
        Vertex quad[4] = {{c.bl.x, c.bl.y, color, 0, 1},
                          {c.br.x, c.br.y, color, 1, 1},
                          {c.tl.x, c.tl.y, color, 0, 0},
                          {c.tr.x, c.tr.y, color, 1, 0}};
        RecordingDevice device;
        // Without this the device would not work out which triangles lie off the screen, and the
        // check of offscreenTriangles would mean nothing.
        device.setMeasuringGeometry(true);
        Renderer renderer(&device);
        renderer.setScreenSize({640, 1024});
        device.beginFrame();
        renderer.drawQuad(0, quad, BlendMode::Alpha);
        renderer.flush();
        EXPECT_EQ(device.stats().triangles, c.expectedTriangles) << c.name;
        EXPECT_EQ(device.stats().offscreenTriangles, 0) << c.name;

        std::vector<uint8_t> shown[2];
        for (int culling = 0; culling < 2; ++culling) {
            Renderer drawn(sdl.get());
            // An empty size turns culling off, so round 0 draws the whole quad as the reference
            // for round 1.
            drawn.setScreenSize(culling ? Size{640, 1024} : Size{});
            sdl->beginFrame();
            sdl->clear({0, 0, 0, 255});
            drawn.drawQuad(0, quad, BlendMode::Alpha);
            drawn.flush();
            int w = 0, h = 0;
            ASSERT_TRUE(sdl->readPixels(shown[culling], w, h));
        }
        EXPECT_TRUE(shown[0] == shown[1]) << c.name;
    }
}

// Quads and triangles share a run; a cover hides what came before it, whichever kind.
TEST(RendererCulling, CoverHidesQuadsAndTrianglesDrawnBeforeIt) {
    RecordingDevice device;
    Renderer renderer(&device);
    renderer.setScreenSize({640, 1024});
    device.beginFrame();
    const Vertex tri[3] = {{10, 10, {}, 0, 0}, {60, 10, {}, 1, 0}, {10, 60, {}, 0, 1}};
    const uint16_t indices[3] = {0, 1, 2};
    Vertex quad[4];
    makeQuad(quad, 100, 100, 20, 20);
    renderer.drawQuad(3, quad, BlendMode::Alpha);
    renderer.drawTriangles(3, tri, 3, indices, 3, BlendMode::Alpha);  // hidden
    renderer.drawQuad(3, quad, BlendMode::Alpha);                     // hidden
    Vertex cover[4];
    makeQuad(cover, 0, 0, 640, 1024);
    // Opaque white over the whole screen: what was queued before it can no longer show, though it
    // has another texture and some of it is triangles.
    renderer.drawQuad(0, cover, BlendMode::Alpha);
    renderer.drawTriangles(3, tri, 3, indices, 3, BlendMode::Alpha);  // over the cover
    renderer.drawQuad(3, quad, BlendMode::Alpha);                     // over the cover
    renderer.flush();
    // The cover's two triangles, then the triangle and the quad drawn after it.
    EXPECT_EQ(device.stats().triangles, 2 + 1 + 2);
    ASSERT_EQ(device.commands().size(), 2u);
    const auto& over = device.commands()[1];
    ASSERT_EQ(over.indices.size(), 9u);
    // Vertices are numbered from 0 again, with no gap for the hidden shapes. The triangle takes 0
    // to 2, so the quad starts at 3 and its 0, 1, 2, 2, 1, 3 become 3, 4, 5, 5, 4, 6.
    const std::vector<uint16_t> expected = {0, 1, 2, 3, 4, 5, 5, 4, 6};
    EXPECT_EQ(over.indices, expected);
}

TEST(RendererCulling, RenderTargetsAreNeverCulled) {
    RecordingDevice device;
    Renderer renderer(&device);
    renderer.setScreenSize({640, 1024});
    const TextureId target = device.createRenderTarget(64, 64);
    renderer.setRenderTarget(target);
    device.beginFrame();
    Vertex quad[4];
    // This lies outside both the screen and the 64 x 64 target, and is still sent: the screen's
    // size says nothing about what a target may need.
    makeQuad(quad, -100, -100, 50, 50);
    renderer.drawQuad(0, quad, BlendMode::Alpha);
    renderer.flush();
    EXPECT_EQ(device.stats().triangles, 2);
}

// The fill split by texture adds up to the frame's fill, each texture getting its own area
// (clipped to the target), and keeps summing across frames.
TEST(RendererCulling, FillSplitsByTextureAndAddsUp) {
    RecordingDevice device;
    device.setMeasuringGeometry(true);
    device.setSplittingFill(true);
    // The texture's id doubles as its index into fillByTexture(), with 0 standing for untextured
    // draws.
    const TextureId a =
        device.createTexture(4, 4, std::vector<uint8_t>(64, 255).data(), TextureFilter::Linear);
    Renderer renderer(&device);
    renderer.setScreenSize({640, 1024});
    for (int frame = 0; frame < 2; ++frame) {
        device.beginFrame();
        Vertex quad[4];
        makeQuad(quad, 0, 0, 100, 50);
        renderer.drawQuad(a, quad, BlendMode::Alpha);
        makeQuad(quad, -10, 0, 20, 10);  // half off the screen
        renderer.drawQuad(0, quad, BlendMode::Alpha);
        renderer.flush();
        // 100 * 50 = 5000, and half of 20 * 10 = 100 since x starts at -10. The same value in both
        // frames shows that this counter starts again with each frame, unlike the split by texture
        // below.
        EXPECT_DOUBLE_EQ(device.stats().filledPixels, 5000 + 100);
    }
    // The table must reach the texture's id before it is indexed.
    ASSERT_GT(device.fillByTexture().size(), a);
    EXPECT_DOUBLE_EQ(device.fillByTexture()[a], 2 * 5000);
    EXPECT_DOUBLE_EQ(device.fillByTexture()[0], 2 * 100);
}

// What a later opaque rectangle hides of an untextured draw is clipped away: the draw goes out
// whole with a clip of the cells left showing, and only what is inside counts as filled.
TEST(RendererCulling, UntexturedDrawIsClippedToWhatShows) {
    RecordingDevice device;
    device.setMeasuringGeometry(true);
    Renderer renderer(&device);
    renderer.setScreenSize({640, 1024});
    device.beginFrame();
    Vertex quad[4];
    makeQuad(quad, 0, 0, 640, 1024, {10, 20, 30, 255});
    quad[2].color = quad[3].color = {90, 80, 70, 255};  // a gradient
    renderer.drawQuad(0, quad, BlendMode::Alpha);
    makeQuad(quad, 0, 500.3f, 640, 523.7f, {255, 255, 255, 255});
    // The last argument states that the texture is opaque; without it a textured quad would hide
    // nothing.
    renderer.drawQuad(7, quad, BlendMode::Alpha, true);
    renderer.flush();
    ASSERT_EQ(device.commands().size(), 2u);
    const auto& under = device.commands()[0];
    ASSERT_TRUE(under.clipped);
    // The cover's copy starts at row 501, so cells from 512 up are hidden.
    EXPECT_EQ(under.clip, Rect(0, 0, 640, 512));
    // The gradient keeps both triangles at full size. Cutting the geometry instead would spread
    // the colours over a smaller shape.
    EXPECT_EQ(under.indices.size(), 6u);
    EXPECT_FALSE(device.commands()[1].clipped);
    // The 512 rows of the gradient left by the clip plus the 523.7 rows of the cover. The
    // tolerance of 1 allows for the fractional edge being held as a float.
    EXPECT_NEAR(device.stats().filledPixels, 640.0 * 512 + 640.0 * 523.7, 1);
    EXPECT_FALSE(device.isClipping()) << "the clip is lifted after the frame";
}

// Culling and clipping leave the software path's picture exactly as drawing everything does,
// down to the seams its whole-pixel copies leave, and fill less where something is hidden.
TEST(RendererCulling, CullingNeverChangesThePicture) {
    struct Quad {
        float x, y, w, h;
        Color4B bottom, top;
        bool textured = false;  // an opaque picture instead of colours alone
    };
    struct Case {
        const char* name;
        std::vector<Quad> quads;
        // Whether culling is expected to fill clearly less. It is false where the halves leave a
        // row between them, so the quad beneath has to be drawn.
        bool saves;
    };
    const float W = 640, H = 1024;
    const Color4B red{255, 0, 0, 255}, white{255, 255, 255, 255}, sky{50, 210, 255, 255},
        low{100, 220, 255, 255}, deep{0, 51, 130, 255};
    const std::vector<Case> cases = {
        {"a gradient under an opaque top",
         {{0, 0, W, H, sky, low}, {0, 500.3f, W, 523.7f, white, white}},
         true},
        {"stacked gradients meeting inside a cell over a gradient",
         {{0, 0, W, H, sky, low}, {0, 300.33f, W, 512, deep, low}, {0, 812.33f, W, 512, red, deep}},
         true},
        {"halves whose copies leave a row",
         {{0, 0, W, H, red, red},
          {0, 512.0001f, W, 511.9998f, white, white},
          {0, 0.0001f, W, 511.9998f, white, white}},
         false},
        {"halves meeting inside a cell over a gradient",
         {{0, 0, W, H, sky, low},
          {0, 500.5f, W, 523.5f, white, white},
          {0, -0.5f, W, 501, deep, deep}},
         true},
        {"an opaque picture at a fractional place",
         {{0, 0, W, H, sky, low}, {0, 300.7f, W, 723.3f, white, white, true}},
         true},
    };
    std::unique_ptr<SdlRenderDevice> device = SdlRenderDevice::createHeadless(640, 1024);
    ASSERT_NE(device, nullptr);
    device->setMeasuringGeometry(true);
    std::vector<uint8_t> opaque(64 * 64 * 4, 255);
    // The red value is the texel's column times 4, from 0 to 252. A shift by a texel then changes
    // the picture, which a plain colour would not show.
    for (size_t i = 0; i < opaque.size(); i += 4)
        opaque[i] = static_cast<uint8_t>(i / 4 % 64 * 4);  // red ramps, so texels can be told apart
    const TextureId picture = device->createTexture(64, 64, opaque.data(), TextureFilter::Linear);
    for (const Case& c : cases) {
        std::vector<uint8_t> shown[2];
        double filled[2] = {0, 0};
        // Round 0 has no screen size and draws everything; round 1 culls. Both go through the same
        // device, which is cleared in between.
        for (int culling = 0; culling < 2; ++culling) {
            Renderer renderer(device.get());
            renderer.setScreenSize(culling ? Size{W, H} : Size{});
            device->beginFrame();
            device->clear({0, 0, 0, 255});
            for (const Quad& q : c.quads) {
                Vertex quad[4];
                makeQuad(quad, q.x, q.y, q.w, q.h, q.bottom);
                quad[2].color = quad[3].color = q.top;
                renderer.drawQuad(q.textured ? picture : 0, quad, BlendMode::Alpha, q.textured);
            }
            renderer.flush();
            filled[culling] = device->stats().filledPixels;
            int w = 0, h = 0;
            ASSERT_TRUE(device->readPixels(shown[culling], w, h));
        }
        // Compared byte for byte, as a seam of one row in a slightly different place is just the
        // kind of change this has to catch.
        EXPECT_TRUE(shown[0] == shown[1]) << c.name;
        if (c.saves) {
            // The saving must exceed 640 * 16 = 10240 pixels, a strip of 16 rows across the
            // screen, so a rounding difference cannot pass for one.
            EXPECT_LT(filled[1], filled[0] - 640 * 16) << c.name;
        }
    }
}

// A clip node clips what it holds to its rectangle (moved with it), one inside another to what
// both allow; draws around it are not clipped, and the same picture on either side of a clip
// change goes out as two runs.
TEST(RendererClip, ClipNodesNestAndRestore) {
    RecordingDevice device;
    device.setMeasuringGeometry(true);
    Renderer renderer(&device);
    renderer.setScreenSize({640, 1024});
    device.beginFrame();
    {
        // outer is held by a RefPtr and lets go at the end of the block. The nodes made after it
        // are not held here; the drain that follows clears what the pool still keeps. Moved by
        // (10, 20), its rectangle spans y 120 to 420.
        RefPtr<ClipNode> outer(ClipNode::create({0, 100, 640, 300}));
        outer->setPosition(10, 20);
        // Inside outer its rectangle spans y 270 to 770. Cut to outer's 120 to 420 that leaves 270
        // to 420, a height of 150.
        ClipNode* inner = ClipNode::create({0, 250, 640, 500});
        // The alpha of 128 in all three layers matters: an opaque layer could hide those below and
        // change the number of commands.
        LayerColor* inside = LayerColor::create({255, 0, 0, 128}, 640, 1024);
        inner->addChild(inside);
        outer->addChild(LayerColor::create({0, 255, 0, 128}, 640, 1024));
        outer->addChild(inner);
        LayerColor* after = LayerColor::create({0, 0, 255, 128}, 640, 1024);
        outer->visit(renderer, AffineTransform::identity());
        after->visit(renderer, AffineTransform::identity());
        renderer.flush();
    }
    AutoreleasePool::shared().drain();
    ASSERT_EQ(device.commands().size(), 3u);
    EXPECT_TRUE(device.commands()[0].clipped);
    EXPECT_EQ(device.commands()[0].clip, Rect(10, 120, 640, 300));
    EXPECT_TRUE(device.commands()[1].clipped);
    EXPECT_EQ(device.commands()[1].clip, Rect(10, 270, 640, 150));
    EXPECT_FALSE(device.commands()[2].clipped);
    EXPECT_FALSE(device.isClipping());
    // Both clips start at x = 10 and run 640 wide, but the screen ends at 640, so 630 columns are
    // filled in each. The last layer is unclipped and fills the whole screen.
    EXPECT_NEAR(device.stats().filledPixels, 630.0 * 300 + 630.0 * 150 + 640.0 * 1024, 1);
}

// An opaque rectangle under a clip hides only what lies inside the clip, and what lies wholly
// outside the clip is not sent.
TEST(RendererClip, CoverCountsOnlyInsideItsClip) {
    RecordingDevice device;
    Renderer renderer(&device);
    renderer.setScreenSize({640, 1024});
    device.beginFrame();
    Vertex quad[4];
    makeQuad(quad, 0, 0, 640, 1024, {10, 20, 30, 255});
    quad[2].color = quad[3].color = {90, 80, 70, 255};
    renderer.drawQuad(0, quad, BlendMode::Alpha);
    const Rect lower(0, 0, 640, 512);
    renderer.setClip(&lower);
    makeQuad(quad, 0, 0, 640, 1024, {255, 255, 255, 255});
    // The quad is opaque and as large as the screen, but under the clip it shows just below y =
    // 512. Were the clip ignored in reckoning what it hides, the gradient would be dropped and the
    // upper half left empty.
    renderer.drawQuad(7, quad, BlendMode::Alpha, true);
    makeQuad(quad, 0, 600, 640, 100, {255, 255, 255, 255});
    renderer.drawQuad(8, quad, BlendMode::Alpha);  // wholly outside the clip: never sent
    // Lifted before the flush, so the queued draws must each remember the clip that was set when
    // they were queued.
    renderer.setClip(nullptr);
    renderer.flush();
    ASSERT_EQ(device.commands().size(), 2u);
    ASSERT_TRUE(device.commands()[0].clipped) << "the gradient is kept above the cover";
    EXPECT_EQ(device.commands()[0].clip, Rect(0, 512, 640, 512));
    EXPECT_EQ(device.commands()[1].clip, lower);
}

// A picture blended over a colour by blendOver() and drawn opaque under a clip of the colour's
// rectangle gives the pixels the colour and the picture blended on it give, wherever the
// picture lies; the software path's own blend is the one copied.
TEST(RendererClip, BlendedOverPictureDrawsLikeTheBlend) {
    std::unique_ptr<SdlRenderDevice> device = SdlRenderDevice::createHeadless(640, 1024);
    ASSERT_NE(device, nullptr);
    std::vector<uint8_t> rgba(64 * 96 * 4);
    for (size_t i = 0; i < rgba.size() / 4; ++i) {
        // The products wrap at 256 on the way into a byte, which gives neighbouring pixels very
        // different colours.
        rgba[i * 4] = static_cast<uint8_t>(i * 7);
        rgba[i * 4 + 1] = static_cast<uint8_t>(i * 13);
        rgba[i * 4 + 2] = static_cast<uint8_t>(i * 29);
        // 3 has no common factor with 256, so i * 3 runs through all 256 values before it repeats,
        // and the 64 * 96 = 6144 pixels go round 24 times.
        rgba[i * 4 + 3] = static_cast<uint8_t>(i * 3 % 256);  // every alpha, 0 and 255 too
    }
    const Color3B blue{0, 51, 130};
    std::vector<uint8_t> over = rgba;
    // Works in place on a copy and takes a number of pixels, not bytes. The original is still
    // needed for the part above the colour and for the reference picture.
    blendOver(over.data(), over.size() / 4, blue);
    const TextureId picture = device->createTexture(64, 96, rgba.data(), TextureFilter::Linear);
    const TextureId opaque = device->createTexture(64, 96, over.data(), TextureFilter::Linear);
    const Rect flat(0, 0, 640, 512), above(0, 512, 640, 512);
    // The picture is 96 high. At 0 and 100.25 it lies wholly on the colour, at 450.5 and 470.9976
    // it straddles the colour's top edge at 512, and at -30.3 it runs off the bottom of the
    // screen. The fractions test that both ways round to the same pixel rows.
    for (const float y : {0.0f, 100.25f, 450.5f, 470.9976f, -30.3f}) {
        std::vector<uint8_t> shown[2];
        // Round 0 blends the picture as usual and is the reference; round 1 draws it in two
        // clipped parts that meet at 512.
        for (int copy = 0; copy < 2; ++copy) {
            Renderer renderer(device.get());
            renderer.setScreenSize({640, 1024});
            device->beginFrame();
            device->clear({0, 0, 0, 255});
            Vertex quad[4];
            makeQuad(quad, 0, 0, 640, 512, {blue.r, blue.g, blue.b, 255});
            renderer.drawQuad(0, quad, BlendMode::Alpha);
            makeQuad(quad, 100, y, 64, 96, {255, 255, 255, 255});
            if (copy) {
                // Blended above the colour, the opaque copy on it, as the space stage draws.
                renderer.setClip(&above);
                // Above 512 the background is black, not the blue that blendOver() mixed in, so
                // the original picture has to be blended there.
                renderer.drawQuad(picture, quad, BlendMode::Alpha);
                renderer.setClip(&flat);
                // Passed as opaque, so this copy may also hide the colour beneath it; the picture
                // must come out the same even so.
                renderer.drawQuad(opaque, quad, BlendMode::Alpha, true);
                renderer.setClip(nullptr);
            } else {
                renderer.drawQuad(picture, quad, BlendMode::Alpha);
            }
            renderer.flush();
            int w = 0, h = 0;
            ASSERT_TRUE(device->readPixels(shown[copy], w, h));
        }
        // Alpha is left out: the screen's own is never shown.
        for (size_t i = 0; i < shown[0].size(); i += 4) {
            ASSERT_TRUE(shown[0][i] == shown[1][i] && shown[0][i + 1] == shown[1][i + 1] &&
                        shown[0][i + 2] == shown[1][i + 2])
                << "y " << y << ", pixel " << i / 4;
        }
    }
}
