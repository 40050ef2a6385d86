// Motion streaks: laying points, fading, fast mode and tinting.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/TextureCache.h"
#include "engine/render/RecordingDevice.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

constexpr float FADE = 1.0f;
constexpr float DT = 0.25f;

class StreakTest : public ::testing::Test {
  protected:
    void SetUp() override { Texture2D::setDevice(&device); }
    void TearDown() override {
        TextureCache::shared().removeAll();
        AutoreleasePool::shared().drain();
        Texture2D::setDevice(nullptr);
    }

    MotionStreak* makeStreak(float minSeg = 5, Color3B color = {255, 255, 0}) {
        std::vector<uint8_t> white(8 * 8 * 4, 255);
        Texture2D* texture = Texture2D::createWithPixels(8, 8, white.data());
        return MotionStreak::create(FADE, minSeg, 10, color, texture);
    }

    // The streak's strip as drawn under a parent at parentX; empty when nothing is drawn.
    std::vector<Vertex> draw(MotionStreak* streak, float parentX = 0) {
        device.beginFrame();
        Renderer renderer(&device);
        streak->visit(renderer, AffineTransform::translation(parentX, 0));
        renderer.flush();
        if (device.commands().empty()) return {};
        EXPECT_EQ(device.commands().size(), 1u);
        return device.commands()[0].vertices;
    }

    RecordingDevice device;
};

TEST_F(StreakTest, TrailFadesAlongItsLengthAndVanishesAfterTheFadeTime) {
    MotionStreak* s = makeStreak();
    for (int i = 0; i < 3; ++i) {
        s->setPosition(100.0f + 20.0f * static_cast<float>(i), 50);
        s->update(DT);
    }
    ASSERT_EQ(s->getPointCount(), 3u);
    std::vector<Vertex> strip = draw(s, 7);
    ASSERT_EQ(strip.size(), 6u);  // two edges per point
    // Oldest (tail) first, more transparent; the stroke straddles the path; the parent's
    // transform places it.
    EXPECT_LT(strip[0].color.a, strip[2].color.a);
    EXPECT_LT(strip[2].color.a, strip[4].color.a);
    EXPECT_EQ(strip[4].color.a, 255);
    EXPECT_FLOAT_EQ(strip[0].x, 107);
    EXPECT_FLOAT_EQ(strip[0].y - strip[1].y, 10);
    EXPECT_FLOAT_EQ(strip[0].v, 0);
    EXPECT_FLOAT_EQ(strip[4].v, 1);

    // Held still: the points age out one by one, then nothing is drawn.
    s->update(DT);
    s->update(DT);
    EXPECT_EQ(draw(s).size(), 4u);
    s->update(DT);
    s->update(DT);  // the last point laid is now FADE old
    EXPECT_TRUE(draw(s).empty());
    for (int i = 0; i < 8; ++i)
        s->update(DT);
    EXPECT_TRUE(draw(s).empty());
}

TEST_F(StreakTest, PointsAreLaidOnlyAfterMovingMinSeg) {
    const struct {
        float minSeg;
        float step;  // moved along x each frame
        size_t pointsAfterFourFrames;
    } cases[] = {
        {5, 6, 4},  // every frame
        {5, 5, 4},  // exactly minSeg counts
        {5, 2, 2},  // at 0, then at 6 (after 0, 2, 4 fell short)
        {5, 0, 1},  // never moves: the first point only
        {0, 0.5f, 4},
    };
    for (const auto& c : cases) {
        MotionStreak* s = makeStreak(c.minSeg);
        s->setFastMode(true);
        for (int i = 0; i < 4; ++i) {
            s->setPosition(c.step * static_cast<float>(i), 0);
            s->update(0.01f);
        }
        EXPECT_EQ(s->getPointCount(), c.pointsAfterFourFrames)
            << "minSeg " << c.minSeg << " step " << c.step;
    }
}

TEST_F(StreakTest, NothingIsLaidBeforeThePositionIsSetAndResetStartsOver) {
    MotionStreak* s = makeStreak();
    s->update(DT);
    s->update(DT);
    EXPECT_EQ(s->getPointCount(), 0u);
    s->setStartingPositionInitialized(true);
    s->update(DT);
    EXPECT_EQ(s->getPointCount(), 1u);
    s->setPosition(50, 0);
    s->update(DT);
    EXPECT_EQ(s->getPointCount(), 2u);
    s->reset();
    EXPECT_EQ(s->getPointCount(), 0u);
    EXPECT_TRUE(draw(s).empty());
}

TEST_F(StreakTest, NormalModeFollowsTheNodeBetweenPointsFastModeDoesNot) {
    for (bool fast : {false, true}) {
        MotionStreak* s = makeStreak(50);
        s->setFastMode(fast);
        s->setPosition(0, 0);
        s->update(DT);
        s->setPosition(60, 0);
        s->update(DT);
        s->setPosition(80, 0);  // short of minSeg: no point laid
        s->update(DT);
        ASSERT_EQ(s->getPointCount(), 2u);
        std::vector<Vertex> strip = draw(s);
        ASSERT_EQ(strip.size(), fast ? 4u : 6u) << "fast " << fast;
        EXPECT_FLOAT_EQ(strip.back().x, fast ? 60 : 80);
    }
}

TEST_F(StreakTest, TintChangesTheWholeTrail) {
    MotionStreak* s = makeStreak(1, {255, 255, 255});
    s->setPosition(0, 0);
    s->update(DT);
    s->setPosition(0, 30);
    s->update(DT);
    s->tintWithColor({255, 255, 0});
    for (const Vertex& v : draw(s)) {
        EXPECT_EQ(v.color.r, 255);
        EXPECT_EQ(v.color.b, 0);
    }
    EXPECT_EQ(MotionStreak::create(0, 1, 10, Color3B{}, static_cast<Texture2D*>(nullptr)), nullptr);
}

}  // namespace
