// The 3D grid effect and the ripple: drawing through a target, the displacement, removal.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Grid3D.h"
#include "engine/nodes/Ripple3D.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TextureCache.h"
#include "engine/render/RecordingDevice.h"

using namespace engine;

namespace {

// 8 by 6 cells means 9 by 7 vertices, since each axis has one more grid line than cells.
constexpr GridSize GRID{8, 6};
// The middle of the 640 x 1024 design size set in SetUp. A corner is about 604 away, well past
// RADIUS, so the grid has both moving and still vertices.
const Point CENTRE{320, 512};
constexpr float RADIUS = 400;
constexpr int WAVES = 2;
constexpr float AMPLITUDE = 160;

class GridTest : public ::testing::Test {
  protected:
    // The recording device is installed before the texture is made and before the director runs
    // the scene, so uploads and draws land in the same recorder.
    void SetUp() override {
        Texture2D::setDevice(&device);
        Director* d = Director::getInstance();
        d->setDesignResolutionSize(640, 1024);
        d->setRenderDevice(&device);
        scene = Scene::create();
        d->runWithScene(scene);
        std::vector<uint8_t> white(4 * 4 * 4, 255);
        texture = Texture2D::createWithPixels(4, 4, white.data());
        container = Node::create();
        container->addChild(Sprite::createWithTexture(texture));
        container->setPosition(100, 200);
        scene->addChild(container);
    }
    // The device pointer is cleared last, so whatever the purge, the cache and the pool release
    // still finds a device set. It must be cleared before the fixture's own device member is
    // destroyed.
    void TearDown() override {
        Director::purge();
        TextureCache::shared().removeAll();
        AutoreleasePool::shared().drain();
        Texture2D::setDevice(nullptr);
    }
    void frame() { Director::getInstance()->mainLoop(1.0f / 60); }

    RecordingDevice device;
    Scene* scene = nullptr;
    Node* container = nullptr;
    Texture2D* texture = nullptr;
};

TEST_F(GridTest, RippleDrawsThroughATargetAndRemovingTheGridDrawsDirectlyAgain) {
    // The baseline: without a grid the sprite is one draw straight to target 0, the screen.
    frame();
    ASSERT_EQ(device.commands().size(), 1u);
    EXPECT_EQ(device.commands()[0].target, 0u);

    container->runAction(Ripple3D::create(0.5f, GRID, CENTRE, RADIUS, WAVES, AMPLITUDE));
    frame();
    // The node hands out its grid as a base type, so the cast also proves that the ripple
    // installed a Grid3D.
    auto* grid = dynamic_cast<Grid3D*>(container->getGrid());
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->getTarget(), nullptr);
    const TextureId target = grid->getTarget()->getName();
    const RecordingDevice::TextureInfo* info = device.texture(target);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->renderTarget);
    EXPECT_EQ(info->width, 640);
    EXPECT_EQ(info->height, 1024);

    const auto& cmds = device.commands();
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].target, target);  // the sprite, into the target
    EXPECT_EQ(cmds[0].texture, texture->getName());
    EXPECT_EQ(cmds[1].target, 0u);  // the target, through the mesh, onto the screen
    EXPECT_EQ(cmds[1].texture, target);
    // 9 x 7 = 63 shared vertices, and 48 cells of two triangles each = 288 indices.
    EXPECT_EQ(cmds[1].vertices.size(), static_cast<size_t>((GRID.x + 1) * (GRID.y + 1)));
    EXPECT_EQ(cmds[1].indices.size(), static_cast<size_t>(GRID.x * GRID.y * 6));
    EXPECT_EQ(device.currentTarget(), 0u);
    // The target was cleared to transparent before the node drew into it.
    ASSERT_FALSE(device.clears().empty());
    // The last recorded clear is the one checked, as earlier frames may have added their own.
    EXPECT_EQ(device.clears().back().a, 0);

    container->setGrid(nullptr);
    frame();
    ASSERT_EQ(device.commands().size(), 1u);
    EXPECT_EQ(device.commands()[0].target, 0u);
    EXPECT_EQ(device.commands()[0].texture, texture->getName());
    // 40 frames of 1/60 s are about 0.67 s, longer than the 0.5 s ripple, so this covers both its
    // remaining updates and its end. The grid must not come back.
    for (int i = 0; i < 40; ++i)
        frame();  // the ripple running on without its grid is harmless
    EXPECT_EQ(container->getGrid(), nullptr);
}

TEST_F(GridTest, RippleHeightsFollowTheWaveAndFallOffWithDistance) {
    Ripple3D* ripple = Ripple3D::create(1, GRID, CENTRE, RADIUS, WAVES, AMPLITUDE);
    // Halves the wave: 160 x 0.5 = 80 is the greatest height, which is the 0.5f factor in the
    // expected value below.
    ripple->setAmplitudeRate(0.5f);
    ripple->startWithTarget(container);
    const float t = 0.3f;
    // Calls update directly with the progress from 0 to 1, so no frame timing enters the result.
    ripple->update(t);
    auto* grid = dynamic_cast<Grid3D*>(container->getGrid());
    ASSERT_NE(grid, nullptr);
    const float pi = std::numbers::pi_v<float>;
    for (int i = 0; i <= GRID.x; ++i) {
        for (int j = 0; j <= GRID.y; ++j) {
            const Vertex3F o = grid->getOriginalVertex(i, j);
            const float d = Point(o.x, o.y).distance(CENTRE);
            float expected = 0;
            // The falloff is squared: at distance 200 it is 0.5, then 0.25, leaving at most 80 x
            // 0.25 = 20. At the radius and beyond, the height is exactly 0.
            if (d < RADIUS) {
                const float falloff = (RADIUS - d) / RADIUS;
                expected =
                    std::sin(t * pi * WAVES * 2 + d * 0.1f) * AMPLITUDE * 0.5f * falloff * falloff;
            }
            EXPECT_NEAR(grid->getVertex(i, j).z, expected, 1e-3f) << i << "," << j;
            // The ripple displaces z and leaves x where it was.
            EXPECT_FLOAT_EQ(grid->getVertex(i, j).x, o.x);
        }
    }
    // Corners lie beyond the radius; the centre vertex moves.
    EXPECT_EQ(grid->getVertex(0, 0).z, 0);
    // Vertex (4, 3) lies on CENTRE, so d is 0 and the height is sin(1.2 pi) x 80, about -47. A
    // progress at which that sine is 0 would make this check fail.
    EXPECT_NE(grid->getVertex(GRID.x / 2, GRID.y / 2).z, 0);
}

TEST_F(GridTest, LiftedVerticesProjectOutwardFlatOnesStay) {
    Grid3D* grid = Grid3D::create(GRID, {640, 1024});
    ASSERT_NE(grid, nullptr);
    const float zEye = Director::getInstance()->getZEye();
    const Point flat = grid->project({100, 100, 0}, zEye);
    EXPECT_FLOAT_EQ(flat.x, 100);
    EXPECT_FLOAT_EQ(flat.y, 100);
    const Point lifted = grid->project({100, 100, 100}, zEye);
    EXPECT_LT(lifted.x, 100);  // further from the centre (320, 512)
    EXPECT_LT(lifted.y, 100);
    // The offset from the grid's centre is scaled by zEye / (zEye - z): more than 1 for a raised
    // vertex, less than 1 for a sunken one, and exactly 1 at z = 0.
    EXPECT_NEAR((lifted.x - 320) / (100 - 320), zEye / (zEye - 100), 1e-4f);
    const Point sunk = grid->project({100, 100, -100}, zEye);
    EXPECT_GT(sunk.x, 100);
    // At or past the eye the projection stays finite.
    const Point atEye = grid->project({100, 100, zEye * 2}, zEye);
    EXPECT_TRUE(std::isfinite(atEye.x) && std::isfinite(atEye.y));

    // An axis without cells is refused, and so is a mesh of 401 x 401 = 160801 vertices.
    EXPECT_EQ(Grid3D::create({0, 4}, {640, 1024}), nullptr);
    EXPECT_EQ(Grid3D::create({400, 400}, {640, 1024}), nullptr);  // past one draw call
    // A zero radius has to be refused because the falloff divides by it.
    EXPECT_EQ(Ripple3D::create(1, GRID, CENTRE, 0, WAVES, AMPLITUDE), nullptr);
}

}  // namespace
