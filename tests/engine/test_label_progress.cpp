/*
 * Draws label atlases, progress timers and nine-slice sprites onto a recording device and checks
 * the vertices, texture coordinates and indices that come out. Each test builds a node on a plain
 * white texture, sets it up, and passes it to render, which returns the recorded draw commands.
 * The pictures carry no information, so which part of an image shows is judged from u and v alone.
 * The helpers reduce vertices to boxes, areas or sorted coordinate lists, which keeps most checks
 * independent of vertex order. Layout results such as visibleBarRect and the content size are also
 * checked without drawing.
 */
#include <gtest/gtest.h>

#include "tests/engine/RecordingSupport.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TextureCache.h"
#include "engine/render/RecordingDevice.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

// Textures on a recording device; caches emptied and the pool drained after each test.
class LabelProgressTest : public ::testing::Test {
  protected:
    void SetUp() override { Texture2D::setDevice(&device); }
    void TearDown() override {
        // The device is unset after the cache and the pool have let go, so textures freed by those
        // steps still find one.
        TextureCache::shared().removeAll();
        AutoreleasePool::shared().drain();
        Texture2D::setDevice(nullptr);
    }

    Texture2D* texture(int w, int h) { return test_support::whiteTexture(w, h); }

    // Hands back a reference rather than a copy, so the tests finish reading a result before they
    // render again.
    const std::vector<RecordingDevice::DrawCommand>& render(Node* node) {
        return test_support::renderOnto(device, node);
    }

    RecordingDevice device;
};

// The axis-aligned box of vertices [first, first + 4).
Rect quadBox(const std::vector<Vertex>& v, size_t first) {
    // Starting from the first vertex instead of zero keeps the origin out of the box. The caller
    // must have checked that four vertices exist from first on.
    float x0 = v[first].x, x1 = x0, y0 = v[first].y, y1 = y0;
    for (size_t i = first; i < first + 4; ++i) {
        x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Summed area of the indexed triangles of a command.
float triangleArea(const RecordingDevice::DrawCommand& c) {
    float area = 0;
    for (size_t i = 0; i + 2 < c.indices.size(); i += 3) {
        const Vertex &a = c.vertices[c.indices[i]], &b = c.vertices[c.indices[i + 1]],
                     &d = c.vertices[c.indices[i + 2]];
        // Half the absolute cross product of two edges, so winding does not matter. Overlapping
        // triangles count twice, which makes a fan that covers an area twice show up as too large.
        area += std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

void expectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3) << what;
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3) << what;
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3) << what;
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3) << what;
}

}  // namespace

// --- label atlas ----------------------------------------------------------------------------

TEST_F(LabelProgressTest, LabelAtlasCutsGlyphsFromTheDigitStrip) {
    // A digit strip: ". / 0 1 ... 9", twelve 10 x 20 glyphs in one row.
    LabelAtlas* label = LabelAtlas::createWithTexture("0./9", texture(120, 20), 10, 20, '.');
    ASSERT_NE(label, nullptr);
    // Four characters of 10 x 20 in one line.
    EXPECT_EQ(label->getContentSize(), Size(40, 20));
    label->setColor({10, 20, 30});
    label->setOpacity(40);

    const auto& commands = render(label);
    ASSERT_EQ(commands.size(), 1u);  // one call for the whole line
    const auto& v = commands[0].vertices;
    ASSERT_EQ(v.size(), 16u);
    // The left edge in pixels is the distance from the start character times the glyph width: '0'
    // is 2 past '.', giving 20, and '9' is 11 past it, giving 110.
    const float glyphU[4] = {20, 0, 10, 110};  // '0', '.', '/', '9'
    for (size_t g = 0; g < 4; ++g) {
        expectRect(quadBox(v, g * 4), Rect(static_cast<float>(g) * 10, 0, 10, 20), "glyph pos");
        EXPECT_FLOAT_EQ(v[g * 4].u, glyphU[g] / 120) << g;             // bottom-left
        EXPECT_FLOAT_EQ(v[g * 4 + 1].u, (glyphU[g] + 10) / 120) << g;  // bottom-right
        // v grows downwards through the image while y grows upwards on screen, so the bottom
        // vertices carry v = 1.
        EXPECT_FLOAT_EQ(v[g * 4].v, 1.0f);                             // image bottom
        EXPECT_FLOAT_EQ(v[g * 4 + 2].v, 0.0f);                         // image top
    }
    EXPECT_EQ(v[0].color, (Color4B{10, 20, 30, 40}));

    label->setString("12345");
    EXPECT_EQ(label->getString(), "12345");
    // A new string updates the size at once, without a render: 5 x 10 = 50.
    EXPECT_EQ(label->getContentSize(), Size(50, 20));
}

TEST_F(LabelProgressTest, LabelAtlasReadsGridRowsAndSkipsUnmappedCharacters) {
    // Two rows of two 20 x 20 cells starting at 'A': 'D' is the bottom-right cell.
    LabelAtlas* label = LabelAtlas::createWithTexture("D?A", texture(40, 40), 20, 20, 'A');
    ASSERT_NE(label, nullptr);
    Rect r;
    ASSERT_TRUE(label->glyphRect('D', r));
    // 'D' is cell 3, counted row by row: with 2 columns, 3 % 2 = 1 and 3 / 2 = 1, so column 1, row
    // 1.
    EXPECT_EQ(r, Rect(20, 20, 20, 20));
    EXPECT_FALSE(label->glyphRect('?', r));  // before the start
    EXPECT_FALSE(label->glyphRect('E', r));  // past the last cell
    // This byte is negative where char is signed and 233 where it is not. Either way it lies
    // outside the four cells from 'A', and must be refused rather than used as an index.
    EXPECT_FALSE(label->glyphRect(static_cast<char>(0xE9), r));

    const auto& commands = render(label);
    ASSERT_EQ(commands.size(), 1u);
    ASSERT_EQ(commands[0].vertices.size(), 8u);  // the '?' leaves a blank cell
    // The second quad belongs to the third character, so it sits at 2 x 20 = 40: a skipped
    // character still takes up its width.
    expectRect(quadBox(commands[0].vertices, 4), Rect(40, 0, 20, 20), "after the blank");

    // Cells without width, cells wider than the texture (no column fits) and a missing texture all
    // give no label.
    EXPECT_EQ(LabelAtlas::createWithTexture("1", texture(40, 40), 0, 20, 'A'), nullptr);
    EXPECT_EQ(LabelAtlas::createWithTexture("1", texture(40, 40), 50, 20, 'A'), nullptr);
    EXPECT_EQ(LabelAtlas::createWithTexture("1", nullptr, 10, 10, 'A'), nullptr);
}

// --- progress timer -------------------------------------------------------------------------

TEST_F(LabelProgressTest, BarShowsTheRectangleGrowingFromTheMidpoint) {
    struct Case {
        const char* name;
        Point midpoint, rate;
        float percent;
        Rect visible;  // of a 200 x 100 sprite
    };
    // An axis with rate 1 shows its percentage of the size, and one with rate 0 stays full. The
    // midpoint then places the shown part within the leftover: right to left at 35 shows 70 of 200
    // and starts at 1 x 130; from the centre at 50 it shows 100 x 50, starting at 0.5 x 100 and
    // 0.5 x 50.
    const std::vector<Case> cases = {
        {"left to right 0", {0, 0.5f}, {1, 0}, 0, {0, 0, 0, 100}},
        {"left to right 35", {0, 0.5f}, {1, 0}, 35, {0, 0, 70, 100}},
        {"left to right 100", {0, 0.5f}, {1, 0}, 100, {0, 0, 200, 100}},
        {"energy bar 35", {0, 0}, {1, 0}, 35, {0, 0, 70, 100}},
        {"beam top down 0", {0, 1}, {0, 1}, 0, {0, 100, 200, 0}},
        {"beam top down 35", {0, 1}, {0, 1}, 35, {0, 65, 200, 35}},
        {"beam top down 100", {0, 1}, {0, 1}, 100, {0, 0, 200, 100}},
        {"bottom up 35", {0, 0}, {0, 1}, 35, {0, 0, 200, 35}},
        {"right to left 35", {1, 0}, {1, 0}, 35, {130, 0, 70, 100}},
        {"both axes from the centre 50", {0.5f, 0.5f}, {1, 1}, 50, {50, 25, 100, 50}},
        {"clamped above 100", {0, 0}, {1, 0}, 250, {0, 0, 200, 100}},
        {"clamped below 0", {0, 0}, {1, 0}, -5, {0, 0, 0, 100}},
    };
    for (const Case& c : cases) {
        ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(texture(200, 100)));
        ASSERT_NE(bar, nullptr);
        bar->setType(ProgressTimerType::BAR);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        // The stored percentage itself is clamped, not just the rectangle worked out from it: 250
        // and -5 both have to read back within 0 to 100.
        EXPECT_GE(bar->getPercentage(), 0.0f);
        EXPECT_LE(bar->getPercentage(), 100.0f);
        expectRect(bar->visibleBarRect(), c.visible, c.name);
    }
}

TEST_F(LabelProgressTest, BarDrawsOnlyTheVisiblePartOfThePicture) {
    // The beam: it grows from its top edge down, so at 35 % the top 35 % of the image shows.
    Sprite* sprite = Sprite::createWithTexture(texture(100, 200), Rect(0, 0, 50, 200));
    // No type is set in this test, so it also relies on a new timer drawing as a bar.
    ProgressTimer* beam = ProgressTimer::create(sprite);
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->getContentSize(), Size(50, 200));
    beam->setAnchorPoint({0, 0});
    beam->setMidpoint({0, 1});
    beam->setBarChangeRate({0, 1});
    beam->setPercentage(35);
    beam->setColor({255, 0, 0});  // tints run on the timer and reach the sprite
    EXPECT_EQ(sprite->getColor(), (Color3B{255, 0, 0}));

    const auto& commands = render(beam);
    ASSERT_EQ(commands.size(), 1u);
    const auto& v = commands[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    // 35 % of 200 is 70, and the midpoint at the top puts the lower edge at 200 - 70 = 130.
    expectRect(quadBox(v, 0), Rect(0, 130, 50, 70), "beam quad");
    // The cut is made in the texture too: 70 of 200 image rows is 0.35. Shrinking the quad alone
    // would squeeze the whole picture into it.
    EXPECT_FLOAT_EQ(v[0].v, 0.35f);  // bottom edge of the shown part
    EXPECT_FLOAT_EQ(v[2].v, 0.0f);   // image top
    EXPECT_FLOAT_EQ(v[1].u, 0.5f);   // the sprite's own rectangle is half the image
    EXPECT_EQ(v[0].color, (Color4B{255, 0, 0, 255}));

    // Nothing visible means no draw command at all, not a quad without height.
    beam->setPercentage(0);
    EXPECT_TRUE(render(beam).empty());
}

TEST_F(LabelProgressTest, ReversedBarGrowsFromTheOtherSide) {
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(texture(200, 100)));
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    // Reversing mirrors the midpoint along the bar: 25 % of 200 is 50, now placed against the
    // right edge at 150.
    bar->setReverseDirection(true);
    bar->setPercentage(25);
    expectRect(bar->visibleBarRect(), Rect(150, 0, 50, 100), "reversed");
}

TEST_F(LabelProgressTest, RadialSweepsClockwiseFromTwelveOClock) {
    // 60 % is 36 degrees past six o'clock: a thin triangle onto the bottom edge's left half.
    const float TAN36 = std::tan(36.0f * std::numbers::pi_v<float> / 180.0f);
    struct Case {
        float percent;
        bool reverse;
        float area;        // of the 100 x 100 picture
        float minX, maxX;  // x range of the fan
    };
    // A quarter turn covers one quadrant, 2500 of 10000, on the right side, or on the left when
    // reversed. The area alone could not tell those two apart, hence the x range.
    const std::vector<Case> cases = {
        {25, false, 2500, 50, 100},  {25, true, 2500, 0, 50},
        {50, false, 5000, 50, 100},  {60, false, 5000 + 1250 * TAN36, 50 - 50 * TAN36, 100},
        {100, false, 10000, 0, 100},
    };
    for (const Case& c : cases) {
        ProgressTimer* pie = ProgressTimer::create(Sprite::createWithTexture(texture(100, 100)));
        pie->setAnchorPoint({0, 0});
        pie->setType(ProgressTimerType::RADIAL);
        pie->setReverseDirection(c.reverse);
        pie->setPercentage(c.percent);
        const auto& commands = render(pie);
        ASSERT_EQ(commands.size(), 1u) << c.percent;
        // The area comes from the indexed triangles, so the number of fan vertices and how they
        // are shared may change without breaking this.
        EXPECT_NEAR(triangleArea(commands[0]), c.area, 0.5f) << c.percent << " " << c.reverse;
        float x0 = 1e9f, x1 = -1e9f;
        for (const Vertex& v : commands[0].vertices)
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        EXPECT_NEAR(x0, c.minX, 1e-3) << c.percent;
        EXPECT_NEAR(x1, c.maxX, 1e-3) << c.percent;
    }
}

TEST_F(LabelProgressTest, ProgressFromToRunsThePercentageOverItsDuration) {
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(texture(10, 10)));
    ProgressFromTo* action = ProgressFromTo::create(0.5f, 20, 70);
    ASSERT_NE(action, nullptr);
    action->startWithTarget(bar);
    action->step(0);  // starts it
    EXPECT_FLOAT_EQ(bar->getPercentage(), 20);
    // Half of the 0.5 s has passed: 20 + 50 x 0.5 = 45.
    action->step(0.25f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 45);
    EXPECT_FALSE(action->isDone());
    // This brings the time to 0.75 s, past the end. The value must stop at 70; running on
    // unclamped would give 95.
    action->step(0.5f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 70);
    EXPECT_TRUE(action->isDone());

    // The reversed action swaps the two ends, from 70 back to 20, and needs its own target and
    // first step.
    ProgressFromTo* back = action->reverse();
    back->startWithTarget(bar);
    back->step(0);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 70);
    back->step(0.5f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 20);

    // On a node that is not a timer it does nothing (and does not crash).
    Node* plain = Node::create();
    // The step of 0.2 s outlasts the 0.1 s duration, so the action has to finish even though there
    // is no percentage to set.
    ProgressFromTo* stray = ProgressFromTo::create(0.1f, 0, 100);
    stray->startWithTarget(plain);
    stray->step(0);
    stray->step(0.2f);
    EXPECT_TRUE(stray->isDone());
}

// --- nine-slice sprite ----------------------------------------------------------------------

// The distinct sorted values of one coordinate over every vertex.
template <typename F>
std::vector<float> distinct(const std::vector<Vertex>& v, F get) {
    std::vector<float> out;
    for (const Vertex& x : v)
        out.push_back(get(x));
    // Sorting comes first because std::unique merges neighbours only. The tolerance joins values
    // that differ by rounding, and is far below the gaps of 1/6 between the texture coordinates
    // tested here.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end(),
                          [](float a, float b) { return std::fabs(a - b) < 1e-4f; }),
              out.end());
    return out;
}

void expectValues(const std::vector<float>& actual, const std::vector<float>& expected,
                  const char* what) {
    // The size check returns from this helper on a mismatch, so the loop below never reads past
    // the end of actual. The calling test itself carries on.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4) << what << " #" << i;
}

TEST_F(LabelProgressTest, NineSliceKeepsCornersAndStretchesEdgesAndCentre) {
    // A 30 x 30 frame at (10, 10) of a 60 x 60 image, centre rectangle (10, 10, 10, 10).
    Texture2D* tex = texture(60, 60);
    // The centre rectangle is measured from the frame's corner, not the image's: 10 to 20 in the
    // frame is 20 to 30 in the image, which gives the inner u and v values 20/60 and 30/60.
    Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(tex, Rect(10, 10, 30, 30)), Rect(10, 10, 10, 10));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getContentSize(), Size(30, 30));
    panel->setAnchorPoint({0, 0});
    // The corners keep their 10 units, so the middle gets 100 - 20 = 80 across and 60 - 20 = 40
    // up, with grid lines at 10 and 90, and at 10 and 50.
    panel->setPreferredSize(Size(100, 60));
    panel->setColor({1, 2, 3});
    panel->setOpacity(77);

    const auto& commands = render(panel);
    ASSERT_EQ(commands.size(), 1u);
    const auto& v = commands[0].vertices;
    ASSERT_EQ(v.size(), 36u);  // nine quads
    expectValues(distinct(v, [](const Vertex& x) { return x.x; }), {0, 10, 90, 100}, "x");
    expectValues(distinct(v, [](const Vertex& x) { return x.y; }), {0, 10, 50, 60}, "y");
    expectValues(distinct(v, [](const Vertex& x) { return x.u; }),
                 {10.f / 60, 20.f / 60, 30.f / 60, 40.f / 60}, "u");
    expectValues(distinct(v, [](const Vertex& x) { return x.v; }),
                 {10.f / 60, 20.f / 60, 30.f / 60, 40.f / 60}, "v");
    // The first quad is the top-left corner: unscaled, showing the frame's top-left.
    expectRect(quadBox(v, 0), Rect(0, 50, 10, 10), "top-left corner");
    EXPECT_NEAR(v[2].u, 10.f / 60, 1e-5);  // its top-left vertex
    EXPECT_NEAR(v[2].v, 10.f / 60, 1e-5);
    EXPECT_EQ(v[0].color, (Color4B{1, 2, 3, 77}));
}

TEST_F(LabelProgressTest, NineSliceWithAFullWidthBandStretchesOnlyThatBand) {
    // The record panel: only the band 70..80 px below the top stretches.
    Texture2D* tex = texture(50, 100);
    // The centre rectangle spans the full 50 px width, so the left and right columns are empty and
    // must not produce quads.
    Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(tex, Rect(0, 0, 50, 100)), Rect(0, 70, 50, 10));
    ASSERT_NE(panel, nullptr);
    panel->setAnchorPoint({0, 0});
    // Of the 136 units, the rows above and below the band keep 70 and 100 - 80 = 20, which leaves
    // 136 - 90 = 46 for the band.
    panel->setContentSize(Size(50, 136));
    const auto& commands = render(panel);
    ASSERT_EQ(commands.size(), 1u);
    const auto& v = commands[0].vertices;
    ASSERT_EQ(v.size(), 12u);  // three rows, no side columns
    expectRect(quadBox(v, 0), Rect(0, 66, 50, 70), "top keeps 70");
    expectRect(quadBox(v, 4), Rect(0, 20, 50, 46), "band takes the rest");
    expectRect(quadBox(v, 8), Rect(0, 0, 50, 20), "bottom keeps 20");
    // The stretched band still samples image rows 70 to 80 of 100: v is 0.8 at its bottom edge and
    // 0.7 at its top.
    EXPECT_FLOAT_EQ(v[4].v, 0.8f);
    EXPECT_FLOAT_EQ(v[6].v, 0.7f);
}

TEST_F(LabelProgressTest, NineSliceSmallerThanItsCornersShrinksThemEvenly) {
    Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(texture(30, 30), Rect(0, 0, 30, 30)), Rect(10, 10, 10, 10));
    panel->setAnchorPoint({0, 0});
    // Two corners of 10 do not fit in a width of 10, so each shrinks to 5. The height of 40 has
    // room for both and leaves 20 for the middle row, so the axes are scaled separately.
    panel->setContentSize(Size(10, 40));
    const auto& v = render(panel)[0].vertices;
    // Two columns by three rows make six quads of four vertices.
    ASSERT_EQ(v.size(), 24u);  // the centre column has no width left
    expectValues(distinct(v, [](const Vertex& x) { return x.x; }), {0, 5, 10}, "x");
    expectValues(distinct(v, [](const Vertex& x) { return x.y; }), {0, 10, 30, 40}, "y");

    // Insets past the frame are clamped to it; no frame, no sprite.
    Scale9Sprite* clamped = Scale9Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(texture(30, 30), Rect(0, 0, 30, 30)), Rect(20, -5, 40, 10));
    // Each edge is cut to the 30 x 30 frame: x from 20 to 60 ends at 30, leaving a width of 10,
    // and y from -5 to 5 starts at 0, leaving a height of 5.
    EXPECT_EQ(clamped->getCapInsets(), Rect(20, 0, 10, 5));
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrame(nullptr, Rect()), nullptr);
}
