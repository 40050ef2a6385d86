// The heads-up display: digit labels, the coin counter, the hearts and the batched pause button.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/TextureCache.h"
#include "engine/render/RecordingDevice.h"
#include "engine/storage/Settings.h"
#include "game/app/CCPScaleUtil.h"
#include "game/audio/Sound.h"
#include "game/hud/CCMenuItemSpriteRendererBatchNode.h"
#include "game/hud/LifePointLayer.h"
#include "game/hud/MuteMark.h"
#include "game/hud/ScoreLabel.h"
#include "game/hud/ScoreLayer.h"

using engine::Point;
using engine::Rect;

namespace {

// These rects are pixel cells cut from the shared texture. Their sizes drive expected values
// further down: the coin's 68 x 66 gives the icon box, the heart's 40 x 38 the row's step and
// height, and the pause cell's 170 x 80 the touch area.
const Rect COIN_RECT(0, 118, 68, 66);
const Rect HEART_RECT(242, 118, 40, 38);
const Rect PAUSE_RECT(70, 120, 170, 80);
// Two frames make the 0.05 s in which the coin pulse grows, so the pulse test can land exactly on
// its top and on its halfway points.
constexpr float FRAME = 0.025f;

// A running 640 x 1024 scene over the real art, with the game's shared batch node on
// "controlls.png" (added by each test after the nodes that draw through it).
class HudTest : public ::testing::Test {
  protected:
    // The old root and search paths are process-wide, so they are saved before being replaced. The
    // art's location has to be set before the batch node is created from it. A failed ASSERT here
    // makes gtest skip the test body, while TearDown still runs.
    void SetUp() override {
        oldRoot = engine::FileUtils::shared().resourceRoot();
        oldPaths = engine::FileUtils::shared().searchPaths();
        engine::FileUtils::shared().setResourceRoot(SAUCER_ASSETS);
        engine::FileUtils::shared().setSearchPaths({"images/hd"});
        CCPScaleUtil::reset();
        engine::Director* d = engine::Director::getInstance();
        d->setDesignResolutionSize(640, 1024);
        d->setRenderDevice(&device);
        scene = engine::Scene::create();
        d->runWithScene(scene);
        batch = engine::SpriteBatchNode::create("controlls.png", 29);
        ASSERT_NE(batch, nullptr);
        frame();
    }
    // The director goes first, then the fixture's own hold on the batch, then whatever waits in
    // the autorelease pool. The texture cache is emptied only after these users are gone, and the
    // saved paths go back last for the next test.
    void TearDown() override {
        engine::Director::purge();
        batch = nullptr;
        engine::AutoreleasePool::shared().drain();
        engine::TextureCache::shared().removeAll();
        engine::FileUtils::shared().setResourceRoot(oldRoot);
        engine::FileUtils::shared().setSearchPaths(oldPaths);
    }
    // Time in these tests is the sum of the steps passed in, never the wall clock, so results
    // don't depend on the machine's speed.
    void frame(float dt = FRAME) { engine::Director::getInstance()->mainLoop(dt); }

    // The director is given this member's address, so it has to outlive TearDown, which it does as
    // part of the fixture. Tests read commands() as the draws of the latest frame, not a running
    // total.
    engine::RecordingDevice device;
    engine::Scene* scene = nullptr;
    engine::RefPtr<engine::SpriteBatchNode> batch;  // outlives the frames before it is added
    std::string oldRoot;
    std::vector<std::string> oldPaths;
};

// Stands in for the game scene: the pause button's target.
class PauseTarget : public engine::Ref {
  public:
    // Keeps the sender of each call, so a test can check both how often the button fired and which
    // item fired it.
    void pause(engine::Ref* sender) { senders.push_back(sender); }
    std::vector<engine::Ref*> senders;
};

// One flag per heart, in the order of getHearts(), which runs from left to right. Comparing whole
// vectors checks the full row in one expectation.
std::vector<bool> visibility(const LifePointLayer* life) {
    std::vector<bool> shown;
    for (engine::Sprite* heart : life->getHearts())
        shown.push_back(heart->isVisible());
    return shown;
}

}  // namespace

TEST_F(HudTest, ScoreLabelReadsGlyphCellsFromTheStrip) {
    struct Case {
        const char* image;
        int glyphWidth, glyphHeight;
    };
    // The two strips differ in glyph size, so a hard-wired width would fail one of them. With
    // 48-wide glyphs "0" starts at x = 96 and "9" at 528; with 28-wide ones at 56 and 308.
    for (const Case& c : {Case{"number.png", 48, 64}, Case{"up_txt_number.png", 28, 32}}) {
        SCOPED_TRACE(c.image);
        ScoreLabel* label = ScoreLabel::create(c.image);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "00000");
        EXPECT_EQ(label->value(), 0);
        EXPECT_EQ(label->getItemWidth(), c.glyphWidth);
        EXPECT_EQ(label->getItemHeight(), c.glyphHeight);
        // The map starts at ".", then "/", so "0" is the third cell and "9" the last.
        Rect zero, nine, dot;
        ASSERT_TRUE(label->glyphRect('0', zero));
        ASSERT_TRUE(label->glyphRect('9', nine));
        ASSERT_TRUE(label->glyphRect('.', dot));
        EXPECT_EQ(zero, Rect(2.0f * c.glyphWidth, 0, c.glyphWidth, c.glyphHeight));
        EXPECT_EQ(nine, Rect(11.0f * c.glyphWidth, 0, c.glyphWidth, c.glyphHeight));
        EXPECT_EQ(dot.origin.x, 0);
        EXPECT_EQ(label->getContentSize(), engine::Size(5.0f * c.glyphWidth, c.glyphHeight));
    }
    // With no image name, create() gives null instead of an empty label.
    EXPECT_EQ(ScoreLabel::create(nullptr), nullptr);
}

TEST_F(HudTest, ScoreLabelFormatsPadsAndClampsAtZero) {
    struct Case {
        const char* name;
        int start;
        const char* startFormat;
        int delta;  // applied with add() unless 0 is meant to be a no-op
        // A std::string, not a const char*, because one case builds its text at run time and a
        // bare pointer into that temporary would dangle.
        std::string text;
        int value;
    };
    // The value is clamped before it is printed: 3 - 5 = -2 becomes 0. The text after a real add
    // always has at least five digits, whatever format set it, so 7 + 5 reads "00012". For the
    // last case the plain int sum 10 + INT_MAX would overflow, so the score stops at INT_MAX -
    // BIAS.
    const Case cases[] = {
        {"add 0 keeps another format's text", 7, "%d", 0, "7", 7},
        {"below zero shows zeros", 3, "%05d", -5, "00000", 0},
        {"negative delta", 12, "%05d", -5, "00007", 7},
        {"add pads even after %d", 7, "%d", 5, "00012", 12},
        {"longer than five digits is not cut", 99999, "%05d", 2, "100001", 100001},
        {"huge delta saturates, never wraps", 10, "%05d", INT_MAX,
         std::to_string(INT_MAX - CCScoreInt::BIAS), INT_MAX - CCScoreInt::BIAS},
    };
    ScoreLabel* label = ScoreLabel::create("number.png");
    ASSERT_NE(label, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets value and text afresh, so one label can serve all the cases without carrying
        // anything over from the one before.
        label->updateWithFormat(c.start, c.startFormat);
        label->add(c.delta);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_EQ(label->value(), c.value);
    }
    label->updateWithFormat(42, "%d");
    EXPECT_EQ(label->getString(), "42");
    // Five digits is a minimum width, not a limit; six digits come out whole.
    label->update(123456);
    EXPECT_EQ(label->getString(), "123456");
    // Back to five zeros, even though "%d" was used on this label earlier.
    label->reset();
    EXPECT_EQ(label->getString(), "00000");
    EXPECT_EQ(label->value(), 0);
}

TEST_F(HudTest, ScoreLayerPlacesIconInBatchAndLabelBesideIt) {
    ScoreLayer* score = ScoreLayer::create(batch, COIN_RECT);
    ASSERT_NE(score, nullptr);
    engine::Sprite* coin = score->getCoinSprite();
    // The icon hangs in the batch, not in the layer, so a scene has to hold both for the icon and
    // the digits to show.
    EXPECT_EQ(coin->getParent(), batch);
    EXPECT_EQ(coin->getTextureRect(), COIN_RECT);
    EXPECT_FLOAT_EQ(coin->getScale(), 0.9f);
    EXPECT_EQ(coin->getPosition(), Point(15, 1024 - 185));
    const Rect icon = coin->boundingBox();  // 61.2 x 59.4 from the anchor at its bottom left
    ScoreLabel* label = score->getLabel();
    EXPECT_EQ(label->getParent(), score);
    EXPECT_EQ(label->getZOrder(), 1);
    EXPECT_FLOAT_EQ(label->getScale(), 0.6f);
    // The label follows the scaled icon, not its raw cell: 68 x 0.9 = 61.2, so x = 15 + 61.2 +
    // 22.5 = 98.7.
    EXPECT_FLOAT_EQ(label->getPositionX(), 15 + icon.size.width + 22.5f);
    EXPECT_FLOAT_EQ(label->getPositionY(), 1024 - 185 + 5);
    EXPECT_EQ(label->getString(), "00000");

    score->updateLabel(41);
    score->add(2);
    EXPECT_EQ(score->currentScore(), 43);
    EXPECT_EQ(label->getString(), "00043");
    // 43 - 50 would be -7; the score stops at 0 and the label agrees with it.
    score->add(-50);
    EXPECT_EQ(score->currentScore(), 0);
    EXPECT_EQ(label->getString(), "00000");
    EXPECT_EQ(ScoreLayer::create(nullptr, COIN_RECT), nullptr);
}

TEST_F(HudTest, CoinPulseRunsOnceAndRapidCoinsRestartIt) {
    ScoreLayer* score = ScoreLayer::create(batch, COIN_RECT);
    scene->addChild(score);
    scene->addChild(batch);
    engine::Sprite* coin = score->getCoinSprite();

    // The pulse grows from the icon's 0.9 to 1.3 in 0.05 s and shrinks to 1.0 in the next 0.05 s.
    // The first frame only starts it, so the third is at the top and the fourth at (1.3 + 1.0) / 2
    // = 1.15.
    score->runCoinAction();
    frame();  // starts the pulse
    frame();
    frame();  // 0.05 s in: at the top
    EXPECT_NEAR(coin->getScale(), 1.3f, 1e-4);
    frame();  // halfway back down
    EXPECT_NEAR(coin->getScale(), 1.15f, 1e-4);

    // A second coin in mid-pulse replaces the running action. Two at once would both write the
    // scale, hence the check for exactly one.
    score->runCoinAction();
    EXPECT_EQ(coin->getNumberOfRunningActions(), 1u);
    // One frame starts the new pulse and the next takes it halfway from 1.15 to 1.3, which is
    // 1.225. The old pulse would have been down at 1.0 by now.
    frame();
    frame();  // growing again from where it was, not still shrinking
    EXPECT_NEAR(coin->getScale(), 1.225f, 1e-4);

    // Ten frames are 0.25 s, well past the 0.075 s the pulse has left. It settles at 1.0, not at
    // the 0.9 the icon was created with.
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_NEAR(coin->getScale(), 1.0f, 1e-4);
    EXPECT_EQ(coin->getNumberOfRunningActions(), 0u);
}

TEST_F(HudTest, LifePointLayerLaysOutHeartsInTheSharedBatch) {
    LifePointLayer* life = LifePointLayer::create(batch, HEART_RECT, 3, Point(100, 200), 5);
    ASSERT_NE(life, nullptr);
    ASSERT_EQ(life->getHearts().size(), 3u);
    // Each step is the heart's width plus the gap, 40 + 5 = 45. The given point is the centre of
    // the first heart, since the anchors are in the middle.
    const float xs[] = {100, 145, 190};
    for (size_t i = 0; i < 3; ++i) {
        engine::Sprite* heart = life->getHearts().at(i);
        EXPECT_EQ(heart->getParent(), batch);
        EXPECT_EQ(heart->getTextureRect(), HEART_RECT);
        EXPECT_EQ(heart->getPosition(), Point(xs[i], 200));
        EXPECT_EQ(heart->getAnchorPoint(), Point(0.5f, 0.5f));
    }
    // Three hearts and two gaps: 3 x 40 + 2 x 5 = 130. The layer itself has no children because
    // the hearts belong to the batch.
    EXPECT_EQ(life->getContentSize(), engine::Size(130, 38));
    EXPECT_EQ(life->getChildrenCount(), 0u);
    EXPECT_EQ(life->getTexture(), batch->getTexture());
    EXPECT_EQ(life->currentLife(), 3);
    EXPECT_EQ(visibility(life), std::vector<bool>({true, true, true}));

    LifePointLayer* none = LifePointLayer::create(batch, HEART_RECT, 0, Point(), 5);
    ASSERT_NE(none, nullptr);
    // With no hearts there is no gap to take off either: the width is 0, not -5.
    EXPECT_EQ(none->getContentSize(), engine::Size(0, 38));
    EXPECT_EQ(LifePointLayer::create(nullptr, HEART_RECT, 3, Point(), 5), nullptr);
}

TEST_F(HudTest, HeartsGoOutFromTheLeft) {
    enum Op { DECREASE, ADD, SET };
    struct Step {
        Op op;
        // Read only by SET; the other two operations ignore it.
        int arg;
        // The life and maximum expected after the step, not before it.
        int life, max;
        std::vector<bool> shown;
    };
    // One row of three hearts, walked through these steps in order.
    const Step steps[] = {
        {ADD, 0, 3, 3, {true, true, true}},  // at max: nothing changes
        {DECREASE, 0, 2, 3, {false, true, true}},
        {DECREASE, 0, 1, 3, {false, false, true}},
        {DECREASE, 0, 0, 3, {false, false, false}},
        {DECREASE, 0, 0, 3, {false, false, false}},  // at 0: nothing changes
        {ADD, 0, 1, 3, {false, false, true}},
        {SET, -2, 0, 3, {false, false, false}},
        {SET, 5, 5, 5, {true, true, true}},  // a life above max raises max
        // Still three lives after max grew: all three hearts stay lit.
        {SET, 3, 3, 5, {true, true, true}},
        {SET, 2, 2, 5, {false, true, true}},
        {ADD, 0, 3, 5, {true, true, true}},
        {ADD, 0, 4, 5, {true, true, true}},
    };
    // One layer goes through all the steps, so each row starts from the state the last one left
    // and the rows can't be reordered. Heart i of the three is lit when i >= 3 - life: a life of 2
    // hides only heart 0, and 3 or more lights them all, whatever the maximum.
    LifePointLayer* life = LifePointLayer::create(batch, HEART_RECT, 3, Point(100, 200), 5);
    ASSERT_NE(life, nullptr);
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const Step& s = steps[i];
        if (s.op == DECREASE) life->decreaseLife();
        if (s.op == ADD) life->addLife();
        if (s.op == SET) life->setLife(s.arg);
        EXPECT_EQ(life->currentLife(), s.life);
        EXPECT_EQ(life->maxLife(), s.max);
        EXPECT_EQ(visibility(life), s.shown);
    }
}

// The game scene's pause button: two images cut from the shared texture, a menu at the same
// point, a tap through the touch dispatcher.
class PauseButtonTest : public HudTest {
  protected:
    // The base set-up comes first because image() cuts its sprites from the batch's texture.
    void SetUp() override {
        HudTest::SetUp();
        target = new PauseTarget();
        normal = image();
        selected = image();
        // Both images use the same cell, so the grey tint is what tells the pressed one apart.
        selected->setColor(engine::Color3B{153, 153, 153});
        item = CCMenuItemSpriteRendererBatchNode::create(normal, selected, target,
                                                         &PauseTarget::pause, batch);
        ASSERT_NE(item, nullptr);
        menu = engine::Menu::create(item);
        // The images are drawn by the batch and the touch area belongs to the menu, so both are
        // put at the same point. Moving just one would part the picture from the place that
        // answers taps.
        menu->setPosition(AT);
        scene->addChild(menu);
    }
    // The target is created with new and owned by the fixture. It is released last, after the
    // scene with the button that calls it has been torn down.
    void TearDown() override {
        HudTest::TearDown();
        target->release();
    }
    // The 0.8 scale shrinks only the drawn picture, to 136 x 64; the item's touch area keeps the
    // cell's full 170 x 80.
    engine::Sprite* image() {
        engine::Sprite* s = engine::Sprite::createWithTexture(batch->getTexture(), PAUSE_RECT);
        s->setScale(0.8f);
        s->setPosition(AT);
        return s;
    }
    // Uses the same touch id each time, so a Began and the Ended after it count as one finger.
    void touch(engine::TouchPhase phase, Point p) {
        engine::Director::getInstance()->getTouchDispatcher()->handleTouch(phase, 1, p);
    }

    const Point AT{640 - 77.5f, 1024 - 211.5f};
    PauseTarget* target = nullptr;
    engine::Sprite* normal = nullptr;
    engine::Sprite* selected = nullptr;
    CCMenuItemSpriteRendererBatchNode* item = nullptr;
    engine::Menu* menu = nullptr;
};

TEST_F(PauseButtonTest, ImagesLiveInTheBatchNode) {
    EXPECT_EQ(normal->getParent(), batch);
    EXPECT_EQ(selected->getParent(), batch);
    EXPECT_EQ(normal->getTag(), CCMenuItemSpriteRendererBatchNode::TAG_NORMAL);
    EXPECT_EQ(selected->getTag(), CCMenuItemSpriteRendererBatchNode::TAG_SELECTED);
    EXPECT_EQ(normal->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(normal->getPosition(), AT);  // left where the caller put it
    EXPECT_EQ(item->getChildrenCount(), 0u);
    EXPECT_EQ(item->getContentSize(), engine::Size(170, 80));
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(selected->isVisible());

    // The current normal image offered as the selected one changes nothing.
    item->setSelectedImage(normal);
    // Taking it would give one sprite two roles and two tags, so the call is ignored and the batch
    // still holds just the two images.
    EXPECT_EQ(item->getSelectedImage(), selected);
    EXPECT_EQ(selected->getParent(), batch);
    EXPECT_EQ(normal->getTag(), CCMenuItemSpriteRendererBatchNode::TAG_NORMAL);
    EXPECT_EQ(batch->getChildrenCount(), 2u);

    // A replaced image leaves the batch; a disabled image shows while disabled.
    engine::RefPtr<engine::Sprite> old(selected);
    engine::Sprite* pressed = image();
    item->setSelectedImage(pressed);
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(pressed->getParent(), batch);
    engine::Sprite* disabled = image();
    item->setDisabledImage(disabled);
    EXPECT_EQ(disabled->getTag(), CCMenuItemSpriteRendererBatchNode::TAG_DISABLED);
    item->setEnabled(false);
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(normal->isVisible());
    // The item is still disabled here; without a disabled image it falls back to showing the
    // normal one.
    item->setDisabledImage(nullptr);
    EXPECT_EQ(disabled->getParent(), nullptr);
    EXPECT_TRUE(normal->isVisible());

    // The batch is left out here, and the normal image in the next call. Either one missing makes
    // create() return null.
    EXPECT_EQ(CCMenuItemSpriteRendererBatchNode::create(normal, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(CCMenuItemSpriteRendererBatchNode::create(nullptr, nullptr, nullptr, batch), nullptr);
}

TEST_F(PauseButtonTest, TapCallsTheTargetAndShowsPressedImage) {
    // The area reaches 85 and 40 from its centre, so (80, 35) is inside it though outside the
    // drawn picture, which reaches only 68 and 32.
    touch(engine::TouchPhase::Began, AT + Point(80, 35));  // inside the 170 x 80 touch area
    EXPECT_TRUE(selected->isVisible());
    EXPECT_FALSE(normal->isVisible());
    // Pressing only swaps the images; the target is called when the finger lifts.
    EXPECT_TRUE(target->senders.empty());
    touch(engine::TouchPhase::Ended, AT + Point(80, 35));
    ASSERT_EQ(target->senders.size(), 1u);
    EXPECT_EQ(target->senders[0], item);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(selected->isVisible());

    // 90 is past the half width of 85, so the count stays at one.
    touch(engine::TouchPhase::Began, AT + Point(90, 0));  // outside
    touch(engine::TouchPhase::Ended, AT + Point(90, 0));
    EXPECT_EQ(target->senders.size(), 1u);

    // A disabled menu ignores even a tap at the button's very centre.
    menu->setEnabled(false);
    touch(engine::TouchPhase::Began, AT);
    touch(engine::TouchPhase::Ended, AT);
    EXPECT_EQ(target->senders.size(), 1u);
}

TEST_F(PauseButtonTest, WholeHudOnTheSharedTextureIsOneDrawCall) {
    ScoreLayer* score = ScoreLayer::create(batch, COIN_RECT);
    LifePointLayer* life = LifePointLayer::create(batch, HEART_RECT, 3, Point(515, 869), 5);
    scene->addChild(score);
    scene->addChild(life);
    scene->addChild(batch);
    // Puts out one of the three hearts, so the vertex count below also shows that hidden sprites
    // are left out of the batch's draw.
    life->setLife(2);
    frame();

    const engine::TextureId shared = batch->getTexture()->getName();
    const engine::TextureId digits = score->getLabel()->getTexture()->getName();
    size_t sharedCalls = 0, digitCalls = 0, sharedVertices = 0;
    for (const auto& command : device.commands()) {
        if (command.texture == shared) {
            ++sharedCalls;
            sharedVertices += command.vertices.size();
        }
        if (command.texture == digits) ++digitCalls;
    }
    // Coin, hearts and button share one texture and one batch node, so they go out together.
    // Drawing any of them outside the batch would add a call.
    EXPECT_EQ(sharedCalls, 1u);
    // Coin, two lit hearts and the unpressed pause image; hidden images draw nothing.
    EXPECT_EQ(sharedVertices, 4u * 4u);
    // The digits come from another texture and need a call of their own, which makes two for the
    // whole display.
    EXPECT_EQ(digitCalls, 1u);
    EXPECT_EQ(device.commands().size(), 2u);
}

// The muted mark is the director's overlay: drawn over whatever scene runs, only while muted.
TEST_F(HudTest, MutedMarkDrawsOverTheSceneOnlyWhileMuted) {
    // A recording engine takes the place of real audio before Sound is used, so the test needs no
    // audio device.
    engine::AudioEngine::setShared(std::make_unique<engine::RecordingAudioEngine>());
    MuteMark* mark = MuteMark::create();
    ASSERT_NE(mark, nullptr);
    engine::Director::getInstance()->setOverlay(mark);
    Sound* sound = Sound::getInstance();
    // Sound and the settings outlive this test, so the mute state is remembered here and put back
    // at the end, and the settings are cleared before and after.
    const bool wasMuted = sound->isMuted();
    engine::Settings::shared().clear();
    frame();
    // The baseline for an unmuted frame; the mark should add exactly one draw to it and take it
    // away again.
    const size_t unmutedDraws = device.commands().size();
    sound->setMuted(true);
    frame();
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(device.commands().size(), unmutedDraws + 1);
    // The mark sits in the top-right corner, inside the window.
    engine::Rect box = mark->boundingBox();
    EXPECT_LE(box.origin.x + box.size.width, 640);
    EXPECT_LE(box.origin.y + box.size.height, 1024);
    // The mark's left edge has to lie right of 512 and its bottom edge above 921.6.
    EXPECT_GT(box.origin.x, 640 * 0.8f);
    EXPECT_GT(box.origin.y, 1024 * 0.9f);
    sound->setMuted(false);
    frame();
    EXPECT_FALSE(mark->isVisible());
    EXPECT_EQ(device.commands().size(), unmutedDraws);
    // Put back while the recording engine is still in place, and before the settings are cleared,
    // so nothing this call may store is left behind.
    sound->setMuted(wasMuted);
    engine::Settings::shared().clear();
    engine::AudioEngine::setShared(nullptr);
}
