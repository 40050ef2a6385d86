#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/nodes/Texture2D.h"
#include "engine/render/RecordingDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/render/TextureCoverage.h"

using namespace engine;

namespace {

constexpr int SCREEN_W = 640, SCREEN_H = 1024;
const Size SCREEN{static_cast<float>(SCREEN_W), static_cast<float>(SCREEN_H)};

// w x h RGBA pixels, all clear but the texels listed.
std::vector<uint8_t> clearPixels(int w, int h, const std::vector<std::pair<int, int>>& shown = {}) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    for (auto [x, y] : shown) {
        uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 4];
        p[0] = p[1] = p[2] = p[3] = 255;
    }
    return rgba;
}

// A backdrop like the stars: scattered dots of varied colour and alpha on clear texels, with
// a wholly clear band, dots on the very edges (where the picture repeats) and a solid block.
std::vector<uint8_t> starPixels(int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    unsigned seed = 7;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xffffu; };
    auto put = [&](int x, int y) {
        uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 4];
        p[0] = static_cast<uint8_t>(next());
        p[1] = static_cast<uint8_t>(next());
        p[2] = 255;
        p[3] = static_cast<uint8_t>(1 + next() % 255);
    };
    for (int i = 0; i < w * h / 400; ++i) {
        const int x = static_cast<int>(next()) % w, y = static_cast<int>(next()) % h;
        if (y > h / 3 && y < h / 2) continue;  // the clear band
        put(x, y);
    }
    for (int x = 0; x < w; x += 37)
        put(x, 0), put(x, h - 1);
    for (int y = 40; y < 80; ++y) {
        for (int x = 200; x < 260; ++x)
            put(x, y);
    }
    return rgba;
}

// An upright quad, corners BL, BR, TL, TR, showing texture coordinates u0..u1, v0..v1 (v0 at
// the top).
void makeQuad(Vertex out[4], float x, float y, float w, float h, float u0, float u1, float v0,
              float v1, Color4B color = {255, 255, 255, 255}) {
    out[0] = {x, y, color, u0, v1};
    out[1] = {x + w, y, color, u1, v1};
    out[2] = {x, y + h, color, u0, v0};
    out[3] = {x + w, y + h, color, u1, v0};
}

}  // namespace

TEST(TextureCoverage, CellsHoldWhatLiesInOrNearThem) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> shown;       // visible texels (x, y)
        std::set<std::pair<int, int>> expectedCells;  // (column, row)
    };
    const std::vector<Case> cases = {
        {"nothing shows", {}, {}},
        {"one texel inside a cell", {{24, 40}}, {{1, 2}}},
        {"near a corner reaches the neighbours", {{15, 16}}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {"on the texture's edge", {{63, 0}}, {{3, 0}}},
        {"two cells apart", {{8, 8}, {56, 56}}, {{0, 0}, {3, 3}}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> rgba = clearPixels(64, 64, c.shown);
        TextureCoverage coverage(64, 64, rgba.data(), 16);
        ASSERT_EQ(coverage.columns(), 4) << c.name;
        ASSERT_EQ(coverage.rows(), 4) << c.name;
        std::set<std::pair<int, int>> held;
        for (int r = 0; r < 4; ++r) {
            for (int col = 0; col < 4; ++col) {
                if (coverage.holds(col, r)) held.insert({col, r});
            }
        }
        EXPECT_EQ(held, c.expectedCells) << c.name;
        EXPECT_EQ(coverage.heldIn(0, 0, 3, 3), c.expectedCells.size()) << c.name;
        EXPECT_DOUBLE_EQ(coverage.heldShare(), static_cast<double>(held.size()) / 16) << c.name;
        EXPECT_FALSE(coverage.holdsAll()) << c.name;
    }
    std::vector<uint8_t> solid(64 * 64 * 4, 255);
    EXPECT_TRUE(TextureCoverage(64, 64, solid.data(), 16).holdsAll());
    // A texture whose side is not a whole number of cells keeps its last, narrower cells.
    const std::vector<uint8_t> odd = clearPixels(40, 20, {{39, 19}});
    TextureCoverage partial(40, 20, odd.data(), 16);
    EXPECT_EQ(partial.columns(), 3);
    EXPECT_EQ(partial.rows(), 2);
    EXPECT_TRUE(partial.holds(2, 1));
    EXPECT_EQ(partial.heldIn(0, 0, 2, 1), 1u);
}

TEST(CoverageCut, PiecesCoverTheHeldCellsAlongTheQuadsOwnMapping) {
    // Two visible texels in a clear 256 x 256 picture, drawn texel for pixel between pixels.
    const std::vector<uint8_t> rgba = clearPixels(256, 256, {{140, 20}, {200, 240}});
    TextureCoverage coverage(256, 256, rgba.data(), 16);
    Vertex quad[4];
    const float left = 100.25f, top = 556.5f;
    makeQuad(quad, left, top - 256, 256, 256, 0, 1, 0, 1);
    std::vector<Vertex> pieces;
    CutScratch scratch;
    ASSERT_TRUE(cutByCoverage(coverage, quad, SCREEN, scratch, pieces));
    ASSERT_EQ(pieces.size() % 4, 0u);
    double area = 0;
    for (size_t i = 0; i < pieces.size(); i += 4) {
        const Vertex* p = &pieces[i];
        area += (p[1].x - p[0].x) * (p[2].y - p[0].y);
        for (int k = 0; k < 4; ++k) {
            // Every corner lies on the whole quad's own line from position to texel.
            EXPECT_NEAR(p[k].u, (p[k].x - left) / 256, 1e-6);
            EXPECT_NEAR(p[k].v, (top - p[k].y) / 256, 1e-6);
            EXPECT_EQ(p[k].color, quad[0].color);
        }
    }
    // Cell (8, 1) for the first texel; (12, 14) and (12, 15) for the second, which lies
    // within two texels of their edge.
    EXPECT_NEAR(area, 3 * 16 * 16, 1e-3);
    EXPECT_EQ(pieces.size(), 8u) << "the two cells one above the other make one piece";
}

// Cuts are kept and taken again while the pieces' cells stay the same: whatever a draw
// follows, its pieces are bit for bit those a fresh cut gives.
TEST(CoverageCut, KeptCutsGiveWhatAFreshCutGives) {
    constexpr int TEX_W = 640, TEX_H = 1136;
    const std::vector<uint8_t> stars = starPixels(TEX_W, TEX_H);
    // The same picture with its right half moved down: same size, other cells.
    std::vector<uint8_t> shifted(stars.size(), 0);
    for (int y = 0; y < TEX_H; ++y) {
        for (int x = 0; x < TEX_W; ++x) {
            const int from = x < TEX_W / 2 ? y : (y + 300) % TEX_H;
            std::copy_n(&stars[(static_cast<size_t>(from) * TEX_W + x) * 4], 4,
                        &shifted[(static_cast<size_t>(y) * TEX_W + x) * 4]);
        }
    }
    const TextureCoverage a(TEX_W, TEX_H, stars.data(), 8);
    const TextureCoverage b(TEX_W, TEX_H, shifted.data(), 8);
    struct Draw {
        const TextureCoverage* coverage;
        float x, y;  // bottom-left, design points
        float v0;    // the top row's texture coordinate
        uint8_t alpha;
    };
    // Scrolling by whole pixels, by parts of one, back to where it was, the other map at the
    // same place, a part of the picture, and moves that bring cells on and off the screen.
    const std::vector<Draw> draws = {
        {&a, 0, -50, 0, 255},   {&a, 0, -49, 0, 255},     {&a, 0, -48.5f, 0, 200},
        {&a, 0, -50, 0, 255},   {&b, 0, -50, 0, 255},     {&a, 0, -50, 0, 255},
        {&b, 0, -49, 0, 255},   {&a, 3, -50, 0, 255},     {&a, 3.25f, -50, 0, 255},
        {&a, 0, -40, 0, 255},   {&a, 0, -32, 0, 255},     {&a, 0, 1.3f, 0, 255},
        {&a, 0, 2.3f, 0, 255},  {&a, 0, 100, 0.25f, 255}, {&a, 0, 101, 0.25f, 255},
        {&a, -20, -50, 0, 255}, {&a, 0, -50, 0, 255},
    };
    CutScratch kept;
    std::vector<Vertex> fromKept, fromFresh;
    for (size_t i = 0; i < draws.size(); ++i) {
        const Draw& d = draws[i];
        Vertex quad[4];
        const float h = (1 - d.v0) * TEX_H;
        makeQuad(quad, d.x, d.y, TEX_W, h, 0, 1, d.v0, 1, {255, 255, 255, d.alpha});
        fromKept.clear();
        fromFresh.clear();
        CutScratch fresh;
        const bool cutKept = cutByCoverage(*d.coverage, quad, SCREEN, kept, fromKept);
        const bool cutFresh = cutByCoverage(*d.coverage, quad, SCREEN, fresh, fromFresh);
        EXPECT_EQ(cutKept, cutFresh) << "draw " << i;
        ASSERT_EQ(fromKept.size(), fromFresh.size()) << "draw " << i;
        EXPECT_EQ(std::memcmp(fromKept.data(), fromFresh.data(), fromKept.size() * sizeof(Vertex)),
                  0)
            << "draw " << i;
    }
}

TEST(CoverageCut, DrawsWholeWhatItCannotOrNeedNotCut) {
    const std::vector<uint8_t> sparse = clearPixels(256, 256, {{10, 10}});
    std::vector<uint8_t> dense(256 * 256 * 4, 128);
    TextureCoverage sparseCoverage(256, 256, sparse.data(), 16);
    TextureCoverage denseCoverage(256, 256, dense.data(), 16);
    struct Case {
        const char* name;
        const TextureCoverage* coverage;
        BlendMode blend;
        Size screen;  // empty: drawing into a target
        float size;
        bool turned, twoColors, expectCut;
    };
    const BlendMode A = BlendMode::Alpha;
    const std::vector<Case> cases = {
        {"sparse and upright", &sparseCoverage, A, SCREEN, 256, false, false, true},
        {"additive", &sparseCoverage, BlendMode::Additive, SCREEN, 256, false, false, true},
        {"every cell holds something", &denseCoverage, A, SCREEN, 256, false, false, false},
        {"turned", &sparseCoverage, A, SCREEN, 256, true, false, false},
        {"corners of two colours", &sparseCoverage, A, SCREEN, 256, false, true, false},
        {"multiply darkens even clear texels' spots", &sparseCoverage, BlendMode::Multiply, SCREEN,
         256, false, false, false},
        {"no blending copies clear texels too", &sparseCoverage, BlendMode::None, SCREEN, 256,
         false, false, false},
        {"small", &sparseCoverage, A, SCREEN, 64, false, false, false},
        {"into a render target", &sparseCoverage, A, Size(), 256, false, false, false},
    };
    for (const Case& c : cases) {
        RecordingDevice device;
        device.setCoverage(5, c.coverage);
        Renderer renderer(&device);
        renderer.setScreenSize(c.screen);
        Vertex quad[4];
        makeQuad(quad, 10, 10, c.size, c.size, 0, 1, 0, 1);
        if (c.turned) quad[2].x += 5, quad[3].x += 5;
        if (c.twoColors) quad[3].color = {255, 0, 0, 255};
        device.beginFrame();
        renderer.drawQuad(5, quad, c.blend);
        renderer.flush();
        ASSERT_EQ(device.commands().size(), 1u) << c.name;
        const auto& cmd = device.commands()[0];
        if (c.expectCut) {
            // One cell of 256 holds the texel: one small piece.
            ASSERT_EQ(cmd.vertices.size(), 4u) << c.name;
            EXPECT_FLOAT_EQ(cmd.vertices[1].x - cmd.vertices[0].x, 16) << c.name;
        } else {
            ASSERT_EQ(cmd.vertices.size(), 4u) << c.name;
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(cmd.vertices[k].x, quad[k].x) << c.name;
                EXPECT_EQ(cmd.vertices[k].y, quad[k].y) << c.name;
                EXPECT_EQ(cmd.vertices[k].u, quad[k].u) << c.name;
            }
        }
    }
    // A quad all of whose visible cells are clear draws nothing at all.
    RecordingDevice device;
    device.setCoverage(5, &sparseCoverage);
    Renderer renderer(&device);
    renderer.setScreenSize(SCREEN);
    Vertex quad[4];
    makeQuad(quad, 0, 0, 256, 128, 0, 1, 0.5f, 1);  // the bottom half: clear
    device.beginFrame();
    renderer.drawQuad(5, quad, BlendMode::Alpha);
    renderer.flush();
    EXPECT_TRUE(device.commands().empty());
}

// The software rasteriser rounds every quad's edges on its own; cut pieces must still give
// each pixel the texel the whole quad gave it. Drawn over a gradient so that a missing or
// extra row shows, and compared byte for byte.
TEST(CoverageCut, SoftwareRasteriserDrawsThePiecesExactlyAsTheWhole) {
    constexpr int TEX_W = 640, TEX_H = 1136;
    const std::vector<uint8_t> stars = starPixels(TEX_W, TEX_H);
    TextureCoverage coverage(TEX_W, TEX_H, stars.data(), 16);
    ASSERT_LT(coverage.heldShare(), 0.9);
    struct Case {
        const char* name;
        float x, y, w, h;    // design points, y up
        float v0, v1, u1;    // texture rows shown (top, bottom) and the right edge's u
        bool expectSmaller;  // whether some area must be left out
    };
    const float fullV = 1;
    const std::vector<Case> cases = {
        // Top above the screen and bottom on it: its rows cannot be cut exactly, its columns can.
        {"bottom on the screen, top above it", 0, 1.833374f, 640, 1136, 0, fullV, 1, false},
        // Its last row is drawn in full: the rows run on to it while short of the next centre.
        {"top above the screen, bottom on it just short of a pixel", 0, 1.3f, 640, 1136, 0, fullV,
         1, true},
        {"part of the picture, top above the screen", 0, 300.25f, 640, 800, 100.5f / TEX_H,
         900.5f / TEX_H, 1, true},
        {"top on screen, bottom below it", 0, -211.452087f, 640, 1136, 0, fullV, 1, true},
        {"bottom below the screen, top above it", 0, -60.25f, 640, 1136, 0, fullV, 1, true},
        {"whole pixels", 0, -50, 640, 1136, 0, fullV, 1, true},
        {"a piece from the middle of the picture", 0, 95.245483f, 640, 928.754517f, 0,
         928.754517f / TEX_H, 1, true},
        {"rows starting between texels", 0, 10.3f, 640, 700.2f, 3.7f / TEX_H,
         (3.7f + 700.2f) / TEX_H, 1, true},
        {"stretched by a row: left whole", 0, 10.3f, 640, 700.6f, 3.7f / TEX_H,
         (3.7f + 700.6f) / TEX_H, 1, false},
        {"narrower than the picture", 0, 200.7f, 320, 600, 0.1f, 0.1f + 600.0f / TEX_H, 0.5f, true},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> pictures[2];
        double filled[2] = {0, 0};
        for (int cut = 0; cut < 2; ++cut) {
            std::unique_ptr<SdlRenderDevice> device =
                SdlRenderDevice::createHeadless(SCREEN_W, SCREEN_H);
            ASSERT_NE(device, nullptr);
            const TextureId texture =
                device->createTexture(TEX_W, TEX_H, stars.data(), TextureFilter::Linear);
            ASSERT_NE(texture, 0u);
            if (cut) device->setCoverage(texture, &coverage);
            Renderer renderer(device.get());
            renderer.setScreenSize(SCREEN);
            // Cut twice: the second frame takes the kept cut.
            for (int frame = 0; frame < 1 + cut; ++frame) {
                device->beginFrame();
                device->clear({0, 0, 0, 255});
                device->setMeasuringGeometry(false);
                // A gradient underneath: every row and column differs.
                Vertex under[4];
                makeQuad(under, 0, 0, SCREEN.width, SCREEN.height, 0, 1, 0, 1);
                under[0].color = {10, 200, 30, 255};
                under[1].color = {200, 10, 90, 255};
                under[2].color = {40, 60, 250, 255};
                under[3].color = {250, 250, 0, 255};
                renderer.drawQuad(0, under, BlendMode::Alpha);
                renderer.flush();
                device->setMeasuringGeometry(true);
                Vertex quad[4];
                makeQuad(quad, c.x, c.y, c.w, c.h, 0, c.u1, c.v0, c.v1, {255, 255, 255, 200});
                renderer.drawQuad(texture, quad, BlendMode::Alpha);
                renderer.flush();
            }
            filled[cut] = device->stats().filledPixels;
            int w = 0, h = 0;
            ASSERT_TRUE(device->readPixels(pictures[cut], w, h));
            device->destroyTexture(texture);
        }
        size_t differing = 0;
        for (size_t i = 0; i < pictures[0].size(); ++i)
            differing += pictures[0][i] != pictures[1][i];
        EXPECT_EQ(differing, 0u) << c.name;
        if (c.expectSmaller) {
            EXPECT_LT(filled[1], filled[0] * 0.9) << c.name;
        }
        EXPECT_LE(filled[1], filled[0]) << c.name;
    }
}

TEST(CoverageCut, TexturesTellTheirDeviceWhatTheyLeaveClear) {
    RecordingDevice device;
    Texture2D::setDevice(&device);
    {
        const std::vector<uint8_t> sparse = clearPixels(64, 64, {{1, 1}});
        std::vector<uint8_t> opaque(64 * 64 * 4, 255);
        RefPtr<Texture2D> clear = Texture2D::createWithPixels(64, 64, sparse.data());
        RefPtr<Texture2D> solid = Texture2D::createWithPixels(64, 64, opaque.data());
        AutoreleasePool::shared().drain();
        ASSERT_TRUE(clear.get() && solid.get());
        const TextureId id = clear->getName();
        ASSERT_NE(id, 0u);
        EXPECT_EQ(device.coverage(id), clear->coverage());
        ASSERT_NE(clear->coverage(), nullptr);
        EXPECT_TRUE(clear->coverage()->holds(0, 0));
        EXPECT_FALSE(clear->coverage()->holds(3, 3));
        EXPECT_EQ(device.coverage(solid->getName()), nullptr) << "opaque: nothing to leave out";
        clear = nullptr;
        EXPECT_EQ(device.coverage(id), nullptr) << "a gone texture's id forgets its map";
    }
    Texture2D::setDevice(nullptr);
}
