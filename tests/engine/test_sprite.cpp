/*
 * Draws sprites, batch nodes and animated sprites on a recording device and checks what comes out:
 * draw commands, vertices, texture pixels and draw call counts. Most tests build textures from
 * plain pixel data, hand a node to the fixture's render helper and compare the recorded quads with
 * positions and texture coordinates worked out by hand. Others load pictures through the shared
 * texture cache and read the uploaded pixels back from the device. The texture device, caches,
 * autorelease pool and log sink are global state, so the fixture sets the device before a test and
 * clears these again afterwards. File settings and decode threads are not covered by that, and the
 * test that changes them puts them back itself.
 */
#include <gtest/gtest.h>

#include "tests/engine/RecordingSupport.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/nodes/TextureCache.h"
#include "engine/render/RecordingDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "test_io_support.h"

using namespace engine;

namespace {

// Textures on a recording device; caches emptied and the pool drained after each test.
class SpriteTest : public ::testing::Test {
  protected:
    // Textures reach their device through a static pointer, so it has to be set before a test
    // creates its first texture.
    void SetUp() override { Texture2D::setDevice(&device); }
    // The order matters. The caches let go of their objects first, then the pool drains, so
    // textures released here still have a device to give their ids back to. The pointer is cleared
    // last, before the device member is destroyed. The log sink is reset because a test may have
    // installed a lambda that refers to its own locals, which are gone by now.
    void TearDown() override {
        SpriteFrameCache::shared().removeSpriteFrames();
        AnimationCache::shared().removeAll();
        TextureCache::shared().removeAll();
        AutoreleasePool::shared().drain();
        Texture2D::setDevice(nullptr);
        setLogSink({});
    }

    // A w x h texture of one colour.
    Texture2D* solidTexture(int w, int h, Color4B c = {}) {
        // Four bytes per pixel, row after row without padding: a 2 x 2 texture takes 16 bytes.
        std::vector<uint8_t> rgba;
        for (int i = 0; i < w * h; ++i)
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        return Texture2D::createWithPixels(w, h, rgba.data());
    }

    // Returns a reference, not a copy. A caller that draws on the same device again while it still
    // needs the result has to copy the list first, as the batch comparison below does.
    const std::vector<RecordingDevice::DrawCommand>& render(Node* node) {
        return test_support::renderOnto(device, node);
    }

    RecordingDevice device;
};

// The expected position and texture coordinate of one quad vertex. Positions have y pointing up,
// while v grows downwards through the image, so an unflipped bottom corner has the larger v.
struct Corner {
    float x, y, u, v;
};

}  // namespace

// Each case places the same 64 x 32 cut at (100, 200) and changes one or two properties. With a
// centred anchor the left edge is at 100 - 32 = 68 and the bottom at 200 - 16 = 184. At scale 2 x
// 0.5 they become 100 - 64 = 36 and 200 - 8 = 192.
TEST_F(SpriteTest, QuadFollowsAnchorRotationScaleAndFlips) {
    // Rect (32, 16, 64, 32) of a 256 x 128 image: u 0.125..0.375, v (top) 0.125..0.375 (bottom).
    struct Case {
        const char* name;
        Point anchor;
        float rotation;
        float scaleX, scaleY;
        bool flipX, flipY;
        // The corners are named in the sprite's own space, not the screen's. Turned 90 degrees
        // clockwise, the bottom-left offset (-32, -16) becomes (-16, 32), so that corner lands at
        // (84, 232), the upper left on screen. A flip leaves the positions alone and swaps the
        // texture coordinates.
        Corner bl, br, tl, tr;
    };
    const std::vector<Case> cases = {
        {"centre anchor",
         {0.5f, 0.5f},
         0,
         1,
         1,
         false,
         false,
         {68, 184, 0.125f, 0.375f},
         {132, 184, 0.375f, 0.375f},
         {68, 216, 0.125f, 0.125f},
         {132, 216, 0.375f, 0.125f}},
        {"bottom-left anchor",
         {0, 0},
         0,
         1,
         1,
         false,
         false,
         {100, 200, 0.125f, 0.375f},
         {164, 200, 0.375f, 0.375f},
         {100, 232, 0.125f, 0.125f},
         {164, 232, 0.375f, 0.125f}},
        // Clockwise: the right edge ends up pointing down.
        {"rotated 90 clockwise",
         {0.5f, 0.5f},
         90,
         1,
         1,
         false,
         false,
         {84, 232, 0.125f, 0.375f},
         {84, 168, 0.375f, 0.375f},
         {116, 232, 0.125f, 0.125f},
         {116, 168, 0.375f, 0.125f}},
        {"scaled 2 x 0.5",
         {0.5f, 0.5f},
         0,
         2,
         0.5f,
         false,
         false,
         {36, 192, 0.125f, 0.375f},
         {164, 192, 0.375f, 0.375f},
         {36, 208, 0.125f, 0.125f},
         {164, 208, 0.375f, 0.125f}},
        {"flip x",
         {0.5f, 0.5f},
         0,
         1,
         1,
         true,
         false,
         {68, 184, 0.375f, 0.375f},
         {132, 184, 0.125f, 0.375f},
         {68, 216, 0.375f, 0.125f},
         {132, 216, 0.125f, 0.125f}},
        {"flip y",
         {0.5f, 0.5f},
         0,
         1,
         1,
         false,
         true,
         {68, 184, 0.125f, 0.125f},
         {132, 184, 0.375f, 0.125f},
         {68, 216, 0.125f, 0.375f},
         {132, 216, 0.375f, 0.375f}},
        {"flip both, rotated 180",
         {0.5f, 0.5f},
         180,
         1,
         1,
         true,
         true,
         {132, 216, 0.375f, 0.125f},
         {68, 216, 0.125f, 0.125f},
         {132, 184, 0.375f, 0.375f},
         {68, 184, 0.125f, 0.375f}},
    };
    // One texture serves the whole table, so the texture name is the same in each case and the
    // cases differ in their geometry alone.
    Texture2D* texture = solidTexture(256, 128);
    for (const Case& c : cases) {
        Sprite* sprite = Sprite::createWithTexture(texture, Rect(32, 16, 64, 32));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), Size(64, 32));
        sprite->setAnchorPoint(c.anchor);
        sprite->setPosition(100, 200);
        sprite->setRotation(c.rotation);
        sprite->setScaleX(c.scaleX);
        sprite->setScaleY(c.scaleY);
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        const auto& commands = render(sprite);
        // The assertion stops the test before commands[0] is read from an empty list.
        ASSERT_EQ(commands.size(), 1u) << c.name;
        EXPECT_EQ(commands[0].texture, texture->getName());
        const auto& v = commands[0].vertices;
        ASSERT_EQ(v.size(), 4u);
        // This is the vertex order of a quad: bottom left, bottom right, top left, top right. The
        // other tests rely on it when they read index 0 as the bottom left and index 3 as the top
        // right.
        const Corner expected[4] = {c.bl, c.br, c.tl, c.tr};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(std::string(c.name) + " corner " + std::to_string(i));
            // Positions pass through the sine and cosine of the rotation, so they get a tolerance.
            // Texture coordinates do not depend on the transform and are compared as nearly exact
            // floats.
            EXPECT_NEAR(v[i].x, expected[i].x, 1e-3);
            EXPECT_NEAR(v[i].y, expected[i].y, 1e-3);
            EXPECT_FLOAT_EQ(v[i].u, expected[i].u);
            EXPECT_FLOAT_EQ(v[i].v, expected[i].v);
        }
    }
}

// The opacity ends up in the alpha of the vertex colour and the colour channels stay as set: {255,
// 128, 0} at opacity 128 gives {255, 128, 0, 128}, not channels multiplied by the alpha.
TEST_F(SpriteTest, ColourOpacityAndBlendReachTheVertices) {
    Sprite* sprite = Sprite::createWithTexture(solidTexture(8, 8));
    sprite->setColor({255, 128, 0});
    sprite->setOpacity(128);
    sprite->setBlendFunc(BlendMode::Additive);
    const auto& commands = render(sprite);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].blend, BlendMode::Additive);
    for (const Vertex& v : commands[0].vertices)
        EXPECT_EQ(v.color, (Color4B{255, 128, 0, 128}));

    sprite->setOpacity(0);
    EXPECT_TRUE(render(sprite).empty()) << "a fully transparent sprite costs nothing";
    EXPECT_TRUE(render(Sprite::create()).empty()) << "an empty sprite draws nothing";
}

TEST_F(SpriteTest, RepeatingRectangleBecomesWrappedTiles) {
    // The backdrop case: rows -300 .. 724 of a 512-high repeating image, drawn 1024 high.
    Texture2D* texture = solidTexture(640, 512);
    // Repeating has to be on for a rectangle that leaves the image to be cut into tiles.
    texture->setRepeat(true, true);
    Sprite* sprite = Sprite::createWithTexture(texture, Rect(0, -300, 640, 1024));
    sprite->setAnchorPoint(Point(0, 0));
    const auto& commands = render(sprite);
    ASSERT_EQ(commands.size(), 1u) << "the tiles merge into one call";
    const auto& v = commands[0].vertices;
    // Three quads of four vertices. The rectangle covers rows -300 to 724 and is cut where it
    // crosses rows 0 and 512, which gives tiles 300, 512 and 212 rows high.
    ASSERT_EQ(v.size(), 12u);
    // Top tile: image rows -300..0 wrap to 212..512, at the top of the sprite.
    struct Tile {
        float bottom, top, vBottom, vTop;
    };
    // Listed from the top of the sprite down. The first tile is 300 high, so it spans y 1024 - 300
    // = 724 to 1024. The last one shows rows 512 to 724, which wrap to 0 to 212, so its bottom
    // edge has v = 212 / 512.
    const Tile tiles[3] = {{724, 1024, 1, 212 / 512.f}, {212, 724, 1, 0}, {0, 212, 212 / 512.f, 0}};
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(t);
        // Skips four vertices per tile, so q[0] is the tile's bottom left, q[1] its bottom right
        // and q[2] its top left.
        const Vertex* q = &v[static_cast<size_t>(t) * 4];
        EXPECT_FLOAT_EQ(q[0].y, tiles[t].bottom);
        EXPECT_FLOAT_EQ(q[2].y, tiles[t].top);
        EXPECT_FLOAT_EQ(q[0].v, tiles[t].vBottom);
        EXPECT_FLOAT_EQ(q[2].v, tiles[t].vTop);
        EXPECT_FLOAT_EQ(q[0].u, 0);
        EXPECT_FLOAT_EQ(q[1].u, 1);
    }
}

TEST_F(SpriteTest, TiledQuadsSampleLikeAWrappingTexture) {
    // Every point of the sprite must read the texel a wrapping sampler would read there.
    struct Case {
        const char* name;
        Rect rect;
        bool repeatX, repeatY, flipX, flipY;
        // Pieces across times pieces down. The 700 x 600 rectangle at (-30, 500) spans x -30 to
        // 670, cut at 0 and 640, and y 500 to 1100, cut at 512 and 1024: 3 x 3 = 9. Edges that
        // fall exactly on a multiple of the image size add no empty piece, so 640 to 1920 gives 2.
        size_t quads;
    };
    const std::vector<Case> cases = {
        {"inside the image", {10, 20, 50, 40}, true, true, false, false, 1},
        {"wider than the image", {-100, 0, 1500, 512}, true, false, false, false, 4},
        {"past both ends of both axes", {-30, 500, 700, 600}, true, true, false, false, 9},
        {"exact multiples", {640, 1024, 1280, 512}, true, true, false, false, 2},
        {"flipped both ways", {-30, 500, 700, 600}, true, true, true, true, 9},
        {"no repeat keeps one quad", {0, 0, 640, 512}, false, false, true, false, 1},
    };
    const float texW = 640, texH = 512;
    Texture2D* texture = solidTexture(640, 512);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        texture->setRepeat(c.repeatX, c.repeatY);
        Sprite* sprite = Sprite::createWithTexture(texture, c.rect);
        sprite->setAnchorPoint(Point(0, 0));
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        const auto& commands = render(sprite);
        ASSERT_EQ(commands.size(), 1u);
        const auto& v = commands[0].vertices;
        ASSERT_EQ(v.size(), c.quads * 4);
        double area = 0;
        for (size_t q = 0; q < c.quads; ++q) {
            const Vertex* quad = &v[q * 4];
            float left = quad[0].x, right = quad[1].x, bottom = quad[0].y, top = quad[2].y;
            // Summed over the quads and compared with the rectangle's area at the end. The samples
            // below show that each quad reads the right texels where it stands, but could not tell
            // that a quad is missing or drawn twice.
            area += (right - left) * (top - bottom);
            // Coordinates within 0 to 1 mean that the quads themselves do the wrapping and need no
            // repeat mode from the sampler.
            for (const Vertex& corner : std::vector<Vertex>(quad, quad + 4)) {
                EXPECT_GE(corner.u, 0);
                EXPECT_LE(corner.u, 1);
                EXPECT_GE(corner.v, 0);
                EXPECT_LE(corner.v, 1);
            }
            // Sample the middle of the quad and a point near each corner.
            for (float fx : {0.01f, 0.5f, 0.99f}) {
                // The fractions stop short of 0 and 1 on purpose. On the seam between two tiles a
                // quad may read u = 1 where the wrapped position below comes out as 0, although
                // both name the same edge.
                for (float fy : {0.01f, 0.5f, 0.99f}) {
                    float x = left + (right - left) * fx, y = bottom + (top - bottom) * fy;
                    // Interpolates between the quad's corners as a rasteriser would. This works
                    // per axis because the sprite is not rotated, so u depends on x alone and v on
                    // y alone.
                    float u = quad[0].u + (quad[1].u - quad[0].u) * fx;
                    float vv = quad[0].v + (quad[2].v - quad[0].v) * fy;
                    // Maps a sprite position back to an unwrapped image position. Rows count
                    // downwards, so the unflipped vertical case is the one that subtracts from the
                    // height.
                    float imageX = c.rect.origin.x + (c.flipX ? c.rect.size.width - x : x);
                    float imageY = c.rect.origin.y + (c.flipY ? y : c.rect.size.height - y);
                    // std::fmod keeps the sign of its first argument, so one call is not enough
                    // for positions left of or above the image. For -30 and a width of 640 the
                    // inner call gives -30, adding 640 gives 610, and the outer call brings values
                    // that were already positive back below 640.
                    float wantU = std::fmod(std::fmod(imageX, texW) + texW, texW);
                    float wantV = std::fmod(std::fmod(imageY, texH) + texH, texH);
                    EXPECT_NEAR(u * texW, wantU, 0.05) << "at x " << x;
                    EXPECT_NEAR(vv * texH, wantV, 0.05) << "at y " << y;
                }
            }
        }
        EXPECT_NEAR(area, c.rect.size.width * c.rect.size.height, 1) << "no gaps, no overlaps";
    }
}

TEST_F(SpriteTest, TrimmedFrameSitsInItsUntrimmedBox) {
    Texture2D* texture = solidTexture(128, 128);
    // A 20 x 10 picture trimmed out of a 40 x 30 one, its centre 3 right and 2 up of the middle.
    SpriteFrame* frame =
        SpriteFrame::createWithTexture(texture, Rect(0, 0, 20, 10), Point(3, 2), Size(40, 30));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    // The content size is the untrimmed 40 x 30, so anchor and layout behave as if the transparent
    // border were still there. Only the 20 x 10 picture gets a quad, as the vertices below show.
    EXPECT_EQ(sprite->getContentSize(), Size(40, 30));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    sprite->setAnchorPoint(Point(0, 0));
    const auto& v = render(sprite)[0].vertices;
    EXPECT_FLOAT_EQ(v[0].x, 13);  // (40 - 20) / 2 + 3
    EXPECT_FLOAT_EQ(v[0].y, 12);  // (30 - 10) / 2 + 2
    EXPECT_FLOAT_EQ(v[3].x, 33);
    EXPECT_FLOAT_EQ(v[3].y, 22);

    // The frame handed back is compared part by part, so the test does not depend on whether it is
    // the same object.
    SpriteFrame* copy = sprite->displayFrame();
    EXPECT_EQ(copy->getRect(), frame->getRect());
    EXPECT_EQ(copy->getOffset(), frame->getOffset());
    EXPECT_EQ(copy->getOriginalSize(), frame->getOriginalSize());

    SpriteFrameCache::shared().addSpriteFrame(frame, "trimmed");
    Sprite* byName = Sprite::createWithSpriteFrameName("trimmed");
    ASSERT_NE(byName, nullptr);
    EXPECT_TRUE(byName->isFrameDisplayed(frame));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no such frame"), nullptr);
}

TEST_F(SpriteTest, BatchNodeDrawsAThousandSpritesInOneCall) {
    // The capacity of 29 is far below the 1000 sprites added, so the batch has to cope with more
    // than it was created for.
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(solidTexture(64, 64), 29);
    for (int i = 0; i < 1000; ++i) {
        Sprite* sprite = Sprite::createWithTexture(batch->getTexture(), Rect(0, 0, 16, 16));
        // Lays the sprites out in rows of 40, 16 apart.
        sprite->setPosition(static_cast<float>(i % 40) * 16, static_cast<float>(i / 40) * 16);
        // Nested children and negative z keep the run too.
        if (i % 100 == 0) sprite->addChild(Sprite::createWithTexture(batch->getTexture()), -1);
        // Mixing three z values makes the drawing order differ from the order of adding. The run
        // must still hold, since the sprites share one texture and one blend mode.
        batch->addChild(sprite, i % 3);
    }
    render(batch);
    EXPECT_EQ(device.stats().drawCalls, 1);
    // Two triangles per quad. Every hundredth sprite has a child, which adds 10 to the 1000: 1010
    // x 2 = 2020.
    EXPECT_EQ(device.stats().triangles, (1000 + 10) * 2) << "past the capacity nothing is dropped";

    // A glow in the middle only splits the run around itself.
    Sprite* glow = Sprite::createWithTexture(batch->getTexture());
    glow->setBlendFunc(BlendMode::Additive);
    // At z 1 the glow has z 0 sprites drawn before it and z 2 sprites after it. That makes three
    // calls: the run before, the glow with its own blend mode, and the run after.
    batch->addChild(glow, 1);
    render(batch);
    EXPECT_EQ(device.stats().drawCalls, 3);
}

// The batch draws its plain sprites in a loop of its own: the quads must be those each sprite
// draws alone, whether its transform was worked out already or it just moved, and after its
// rectangle changes.
TEST_F(SpriteTest, BatchedSpritesDrawAsTheyWouldAlone) {
    // One combination of sprite properties. The rows of the table cover anchors off the centre,
    // skew, uneven scale, flips, a trimmed rectangle and an ignored anchor.
    struct Look {
        Point anchor;
        float rotation, scaleX, scaleY, skewX;
        bool flipX, flipY, trimmed, ignoreAnchor;
        uint8_t opacity;
    };
    const std::vector<Look> looks = {
        {{0.5f, 0.5f}, 0, 1, 1, 0, false, false, false, false, 255},
        {{0, 0}, 33, 1, 1, 0, true, false, false, false, 200},
        {{1, 0.25f}, -120, 2, 0.5f, 0, false, true, false, false, 255},
        {{0.5f, 0.5f}, 90, 1, 1, 20, true, true, false, false, 255},
        {{0.5f, 0.5f}, 45, 1.5f, 1.5f, 0, false, false, true, false, 255},
        {{0.5f, 0.5f}, 10, 1, 1, 0, false, false, false, true, 255},
        {{0.5f, 0.5f}, 0, 1, 1, 0, false, false, false, false, 0},  // not drawn either way
    };
    Texture2D* texture = solidTexture(128, 64);
    for (const bool turnedBatch : {false, true}) {
        SCOPED_TRACE(turnedBatch ? "turned, scaled batch" : "moved batch");
        SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture);
        batch->setPosition(30, 40);
        if (turnedBatch) {
            batch->setRotation(30);
            batch->setScale(1.5f);
        }
        std::vector<Sprite*> sprites;
        for (size_t i = 0; i < looks.size(); ++i) {
            const Look& look = looks[i];
            Sprite* sprite = Sprite::createWithTexture(texture, Rect(8, 4, 24, 16));
            // The second argument is the untrimmed size, so the 20 x 10 picture belongs to a 30 x
            // 18 box.
            if (look.trimmed) sprite->setTextureRect(Rect(8, 4, 20, 10), Size(30, 18));
            sprite->setAnchorPoint(look.anchor);
            sprite->setPosition(static_cast<float>(i) * 40, 100);
            sprite->setRotation(look.rotation);
            sprite->setScaleX(look.scaleX);
            sprite->setScaleY(look.scaleY);
            sprite->setSkewX(look.skewX);
            sprite->setFlipX(look.flipX);
            sprite->setFlipY(look.flipY);
            sprite->setIgnoreAnchorPointForPosition(look.ignoreAnchor);
            sprite->setOpacity(look.opacity);
            batch->addChild(sprite);
            sprites.push_back(sprite);
        }
        // Draws the batch first and the lone sprites second. In that order the batch meets freshly
        // changed sprites before another drawing pass has worked out their transforms. A failed
        // ASSERT in here leaves the lambda, not the test, so later stages still run.
        const auto expectSameAsAlone = [&](const char* when) {
            SCOPED_TRACE(when);
            // A copy, because the device starts new frames further down while the batch's vertices
            // are still needed.
            const auto batched = render(batch);
            ASSERT_EQ(batched.size(), 1u);
            const std::vector<Vertex> got = batched[0].vertices;
            std::vector<Vertex> alone;
            // Each lone sprite is visited with the transform its parent batch would pass down, so
            // both ways should give the same world positions.
            const AffineTransform world = batch->nodeToParentTransform();
            for (Sprite* sprite : sprites) {
                // Each sprite gets a frame and a renderer of its own, so nothing is merged with
                // its neighbour. The vertices are collected in the order of adding, which matches
                // the batch because the sprites share one z value.
                device.beginFrame();
                Renderer renderer(&device);
                sprite->visit(renderer, world);
                renderer.flush();
                for (const auto& command : device.commands())
                    alone.insert(alone.end(), command.vertices.begin(), command.vertices.end());
            }
            // The last look has opacity 0 and yields no quad, hence one less than the table.
            // Checking this count as well keeps two equally empty results from passing.
            ASSERT_EQ(got.size(), (looks.size() - 1) * 4);
            ASSERT_EQ(got.size(), alone.size());
            for (size_t k = 0; k < got.size(); ++k) {
                SCOPED_TRACE("vertex " + std::to_string(k));
                EXPECT_FLOAT_EQ(got[k].x, alone[k].x);
                EXPECT_FLOAT_EQ(got[k].y, alone[k].y);
                EXPECT_FLOAT_EQ(got[k].u, alone[k].u);
                EXPECT_FLOAT_EQ(got[k].v, alone[k].v);
                EXPECT_EQ(got[k].color, alone[k].color);
            }
        };
        expectSameAsAlone("first frame");
        // Drawn again with nothing changed, so the batch takes the path for transforms it already
        // knows.
        expectSameAsAlone("transforms known");
        for (Sprite* sprite : sprites)
            sprite->setPosition(sprite->getPosition() + Point(3, -7));
        expectSameAsAlone("every sprite moved");
        // Changes the texture rectangle and the transform together, so neither the old texture
        // coordinates nor the old positions may survive in the batch.
        for (Sprite* sprite : sprites) {
            sprite->setTextureRect(Rect(40, 20, 12, 30));
            sprite->setRotation(sprite->getRotation() + 15);
        }
        expectSameAsAlone("new rectangles and turns");
    }
}

TEST_F(SpriteTest, MissingImageGivesLoggedMagentaPlaceholder) {
    std::vector<std::string> errors;
    // Keeps the error messages in a local vector by reference. Other levels are ignored so that
    // the counts below are counts of errors.
    setLogSink([&](LogLevel level, const char* message) {
        if (level == LogLevel::Error) errors.emplace_back(message);
    });
    Texture2D* texture = TextureCache::shared().addImage("no_such_picture.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->isPlaceholder());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no_such_picture.png"), std::string::npos);
    const auto* info = device.texture(texture->getName());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->width, TextureCache::PLACEHOLDER_SIZE);
    EXPECT_EQ(info->height, TextureCache::PLACEHOLDER_SIZE);
    // Walks the pixels four bytes at a time. ASSERT stops at the first wrong pixel instead of
    // reporting thousands.
    for (size_t i = 0; i < info->rgba.size(); i += 4) {
        ASSERT_EQ((Color4B{info->rgba[i], info->rgba[i + 1], info->rgba[i + 2], info->rgba[i + 3]}),
                  (Color4B{255, 0, 255, 255}));
    }
    // Asked again, it is the same texture and no second error.
    EXPECT_EQ(TextureCache::shared().addImage("no_such_picture.png"), texture);
    EXPECT_EQ(errors.size(), 1u);
    Sprite* sprite = Sprite::create("no_such_picture.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(64, 64));
    // A rectangle cut for the real, larger picture still shows the whole magenta square.
    Sprite* frame = Sprite::createWithTexture(texture, Rect(114, 0, 112, 112));
    const auto& commands = render(frame);
    ASSERT_EQ(commands.size(), 1u);
    for (const Vertex& v : commands[0].vertices) {
        // The cut starts at x 114, which on a placeholder 64 wide would give u = 114 / 64, well
        // past 1. The corners must span the full 0 to 1 range instead.
        EXPECT_TRUE(v.u == 0 || v.u == 1) << v.u;
        EXPECT_TRUE(v.v == 0 || v.v == 1) << v.v;
    }

    // A file that exists but is no image is reported as unreadable, and is a placeholder too.
    const std::string junk = (std::filesystem::temp_directory_path() / "saucer_junk.png").string();
    FILE* f = std::fopen(junk.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a png", f);
    std::fclose(f);
    // Clears the messages from the missing picture, so that what is found afterwards belongs to
    // the unreadable file.
    errors.clear();
    EXPECT_TRUE(TextureCache::shared().addImage(junk)->isPlaceholder());
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find(junk), std::string::npos);
    std::filesystem::remove(junk);
}

TEST_F(SpriteTest, ImageFileLoadsAsRgbaAndFollowsTheDevice) {
    // 2 x 2: red, green / blue, half-transparent white.
    const std::vector<uint8_t> pixels = {255, 0, 0,   255, 0,   255, 0,   255,
                                         0,   0, 255, 255, 255, 255, 255, 128};
    const std::string path = (std::filesystem::temp_directory_path() / "saucer_2x2.png").string();
    ASSERT_TRUE(writePng(path, pixels, 2, 2));
    Texture2D* texture = TextureCache::shared().addImage(path);
    EXPECT_FALSE(texture->isPlaceholder());
    EXPECT_EQ(TextureCache::shared().addImage(path), texture) << "cached by name";
    ASSERT_EQ(texture->getPixelsWide(), 2);
    const auto* info = device.texture(texture->getName());
    ASSERT_NE(info, nullptr);
    // The bytes on the device equal those written to the file. The white pixel with alpha 128
    // keeps its 255s, so colours are not multiplied by alpha on loading.
    EXPECT_EQ(info->rgba, pixels);

    texture->setAliasTexParameters();
    EXPECT_EQ(device.texture(texture->getName())->filter, TextureFilter::Nearest);

    // A new device gets every live texture; the old one gets its ids back.
    RecordingDevice other;
    // Taken before the switch. Moving to another device must delete exactly the live textures from
    // this one, so the count falls by Texture2D::liveCount().
    const size_t before = device.liveTextureCount();
    Texture2D::setDevice(&other);
    EXPECT_EQ(device.liveTextureCount(), before - Texture2D::liveCount());
    ASSERT_NE(other.texture(texture->getName()), nullptr);
    EXPECT_EQ(other.texture(texture->getName())->rgba, pixels) << "reloaded from its file";
    // The filter was set on the old device, so the texture has to remember it and apply it again
    // on the new one.
    EXPECT_EQ(other.texture(texture->getName())->filter, TextureFilter::Nearest);
    TextureCache::shared().reloadAll();
    EXPECT_EQ(other.liveTextureCount(), Texture2D::liveCount()) << "a reload leaks nothing";
    // Switches back before the local device goes out of scope, and shows that the move empties the
    // device left behind.
    Texture2D::setDevice(&device);
    EXPECT_EQ(other.liveTextureCount(), 0u);
    std::filesystem::remove(path);
}

TEST_F(SpriteTest, AnimateStepsFramesAndRestores) {
    Texture2D* texture = solidTexture(64, 16);
    Vector<SpriteFrame*> frames;
    for (int i = 0; i < 4; ++i) {
        frames.pushBack(SpriteFrame::createWithTexture(texture, Rect(i * 16.f, 0, 16, 16)));
    }
    // Four frames of 0.1 s played twice last 4 x 0.1 x 2 = 0.8 s, the duration checked below.
    Animation* animation = Animation::createWithSpriteFrames(frames, 0.1f, 2);
    animation->setRestoreOriginalFrame(true);
    AnimationCache::shared().addAnimation(animation, "walk");
    ASSERT_EQ(AnimationCache::shared().animationByName("walk"), animation);

    // Starts with the whole 64 x 16 strip, which matches none of the 16 x 16 frames, so the
    // restore at the end can be told apart from a frame left showing.
    Sprite* sprite = Sprite::createWithTexture(texture, Rect(0, 0, 64, 16));
    Animate* animate = Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.8f);
    animate->startWithTarget(sprite);
    // (step dt, frame shown after it): the first step starts at 0; the second loop wraps.
    const std::vector<std::pair<float, int>> steps = {{0.0f, 0}, {0.1f, 1}, {0.15f, 2}, {0.1f, 3},
                                                      {0.1f, 0}, {0.2f, 2}, {0.15f, 3}, {0.5f, 3}};
    // The elapsed times are 0, 0.1, 0.25, 0.35, 0.45, 0.65, 0.8 and 1.3 s. At 0.65 s six whole
    // frames have passed, and 6 mod 4 is frame 2. At 0.8 s and beyond the last frame stays instead
    // of wrapping to 0.
    for (auto [dt, frame] : steps) {
        animate->step(dt);
        EXPECT_TRUE(sprite->isFrameDisplayed(frames[static_cast<size_t>(frame)]))
            << "after " << animate->getElapsed() << " s expected frame " << frame;
    }
    EXPECT_TRUE(animate->isDone());
    // The original rectangle comes back on stop, not when the last step finishes.
    animate->stop();
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 64, 16)) << "original frame restored";

    Animate* backwards = animate->reverse();
    backwards->startWithTarget(sprite);
    backwards->step(0);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[3]));
}

TEST_F(SpriteTest, TexturesFollowTheDeviceTheyAreDrawnOnAndOutliveIt) {
    // The references keep both objects alive past the inner block, and so past the device they
    // were drawn on.
    RefPtr<Texture2D> texture = solidTexture(4, 4);
    RefPtr<Sprite> sprite = Sprite::createWithTexture(texture);
    {
        RecordingDevice screen;
        Renderer renderer(&screen);
        screen.beginFrame();
        // The test never passes this device to Texture2D::setDevice. Drawing through a renderer on
        // it is enough to move the textures over, as the checks below show.
        sprite->visit(renderer, AffineTransform::identity());
        renderer.flush();
        ASSERT_EQ(screen.commands().size(), 1u);
        EXPECT_NE(screen.texture(screen.commands()[0].texture), nullptr)
            << "drawn with an id of the device it was drawn on";
        EXPECT_EQ(Texture2D::device(), &screen);
    }
    // The device is gone; the texture forgets it instead of calling it.
    EXPECT_EQ(Texture2D::device(), nullptr);
    EXPECT_EQ(texture->getName(), 0u);
    // Drops the last references and drains the pool while no device is set, so the texture's
    // destruction without a device happens inside this test.
    sprite = nullptr;
    texture = nullptr;
    AutoreleasePool::shared().drain();
}

// With worker threads, and without (a browser page has none: the caller decodes as it pumps).
TEST_F(SpriteTest, PicturesDecodedAheadMatchOnesLoadedAtOnce) {
    FileUtils& files = FileUtils::shared();
    // File settings are shared by the whole process and TearDown does not touch them, so the old
    // values are kept here and restored at the end.
    const std::string oldRoot = files.resourceRoot();
    const std::vector<std::string> oldPaths = files.searchPaths();
    files.setResourceRoot(SAUCER_ASSETS);
    files.setSearchPaths({"images/hd"});
    // The missing and the damaged picture are expected to log errors, which would only clutter the
    // output.
    setLogSink([](LogLevel, const char*) {});
    // A damaged picture fails in a decoding thread, which must leave nothing behind either.
    iotest::TempDir dir;
    const std::string broken = dir.file("broken.png");
    iotest::writeAll(broken, "not a picture");
    const std::vector<std::string> names = {"number.png",    "bg_top.png", "no_such_picture.png",
                                            "drop_coin.png", "splash.png", broken};
    TextureCache& cache = TextureCache::shared();
    for (unsigned threads : {~0u, 0u}) {
        SCOPED_TRACE(threads ? "worker threads" : "no threads");
        cache.setDecodeThreads(threads);
        cache.preloadAsync(names);
        // The caller may run frames meanwhile; waiting takes the rest.
        cache.pumpPreloads();
        // Passing true waits for outstanding pictures. The result tells whether the batch is
        // finished.
        EXPECT_TRUE(cache.pumpPreloads(true));
        std::vector<std::vector<uint8_t>> preloaded;
        for (const std::string& name : names) {
            Texture2D* t = cache.textureForKey(name);
            ASSERT_NE(t, nullptr) << name;
            EXPECT_EQ(t->isPlaceholder(), name == "no_such_picture.png" || name == broken) << name;
            // Copies the pixels, because the cache is emptied before the pictures are loaded a
            // second time for comparison.
            preloaded.push_back(device.texture(t->getName())->rgba);
        }
        cache.removeAll();
        for (size_t i = 0; i < names.size(); ++i) {
            Texture2D* t = cache.addImage(names[i]);
            EXPECT_EQ(device.texture(t->getName())->rgba, preloaded[i]) << names[i];
        }
        // A batch dropped half-way leaves nothing behind and nothing running.
        cache.removeAll();
        cache.preloadAsync(names);
        cache.cancelPreloads();
        // After a cancel there is nothing left to wait for, so a plain pump reports completion at
        // once.
        EXPECT_TRUE(cache.pumpPreloads());
    }
    // Without threads each pump decodes one picture, so frames keep coming while they load.
    cache.removeAll();
    cache.preloadAsync(names);
    // Starts at 1 because the loop condition pumps before the body runs. After the first pump the
    // cache must hold 1 picture, after the second 2. With six names the sixth pump returns true
    // and leaves the loop with pumps at 6. Pictures that fail count too, since their placeholders
    // are cached.
    size_t pumps = 1;
    for (; !cache.pumpPreloads(); ++pumps)
        EXPECT_EQ(cache.size(), pumps);
    EXPECT_EQ(pumps, names.size());
    cache.removeAll();
    // Puts back the decode threads and the file settings, so that later tests in the same process
    // do not see the values used here.
    cache.setDecodeThreads(~0u);
    files.setResourceRoot(oldRoot);
    files.setSearchPaths(oldPaths);
}
