// The on-screen controller, driven through the real touch dispatcher.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "engine/nodes/TextureCache.h"
#include "engine/render/RecordingDevice.h"
#include "game/controls/ControllerLayer.h"
#include "game/controls/VirtualButtons.h"

using engine::Point;
using engine::TouchPhase;
using Event = std::pair<TouchStatus, ButtonKind>;
using Events = std::vector<Event>;

namespace {

// Both rectangles are cut from the same sheet, side by side: the action image starts at x 102,
// where the move image ends.
const engine::Rect MOVE_IMAGE{0, 0, 102, 111};
const engine::Rect ACTION_IMAGE{102, 0, 118, 118};

class Recorder : public ControllerTouchDelegate {
  public:
    void onControllerTouch(TouchStatus status, ButtonKind kind) override {
        events.emplace_back(status, kind);
    }
    // Returns the events since the last call and leaves the list empty, so each check sees only
    // what its own touches caused.
    Events take() { return std::exchange(events, {}); }
    Events events;
};

class ControllerTest : public ::testing::Test {
  protected:
    void SetUp() override { start(640, 1024); }
    // Also called in the middle of a test, before start() builds a window of another size. The
    // shared button centres, director and textures are cleared first, and the pool is drained last
    // to let go of objects still waiting for release.
    void TearDown() override {
        VirtualButtons::shared().clearAll();
        engine::Director::purge();
        engine::TextureCache::shared().removeAll();
        engine::AutoreleasePool::shared().drain();
    }

    // Builds the whole scene for a given window size. The strips depend on that size, so it has to
    // be set before the controller is created.
    void start(float w, float h) {
        engine::Director* director = engine::Director::getInstance();
        director->setDesignResolutionSize(w, h);
        director->setRenderDevice(&device);
        engine::FileUtils::shared().setResourceRoot(SAUCER_ASSETS);
        engine::FileUtils::shared().setSearchPaths({"images/hd"});
        scene = engine::Scene::create();
        director->runWithScene(scene);
        batch = engine::SpriteBatchNode::create("controlls.png", 29);
        // A failed ASSERT returns from the function it stands in, so start() has to return void,
        // and the null pointer is not used further down.
        ASSERT_NE(batch, nullptr);
        controller = ControllerLayer::create(batch, MOVE_IMAGE, true, false, ACTION_IMAGE);
        ASSERT_NE(controller, nullptr);
        controller->setOnTouchDelegate(&recorder);
        controller->setIsTouchable(true);
        // Controller and batch both join the scene: the controller takes the touches, while its
        // pictures are children of the batch.
        scene->addChild(controller);
        scene->addChild(batch);
    }

    // Goes through the dispatcher rather than calling the controller, so that registration and
    // removal of the receiver are tested too.
    static void touch(TouchPhase phase, int id, Point p) {
        engine::Director::getInstance()->getTouchDispatcher()->handleTouch(phase, id, p);
    }
    bool active(ButtonKind kind) const { return controller->isActive(kind); }

    // Members are destroyed in reverse order, so the device, declared first, outlives the scene,
    // batch and controller below it.
    engine::RecordingDevice device;
    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<engine::SpriteBatchNode> batch;
    engine::RefPtr<ControllerLayer> controller;
    Recorder recorder;
};

}  // namespace

TEST_F(ControllerTest, EachStripPressesItsButtonOnceAndReleasesIt) {
    struct Case {
        Point at;
        // Empty when the point lies outside every strip.
        std::optional<ButtonKind> pressed;
    };
    // The strips are x 0 to 175, 175 to 395 and from 481 on, all up to y 512. So 395 is still
    // right's, 450 falls into the gap before the action strip, and y 512 presses where 513 does
    // not.
    const Case cases[] = {
        {{100, 100}, BUTTON_LEFT},   {{175, 100}, BUTTON_LEFT},  // the shared edge is left's
        {{200, 100}, BUTTON_RIGHT},  {{395, 100}, BUTTON_RIGHT},  {{450, 100}, std::nullopt},
        {{600, 100}, BUTTON_ACTION}, {{639, 512}, BUTTON_ACTION}, {{100, 513}, std::nullopt},
        {{600, 900}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "touch at " << c.at.x << ", " << c.at.y);
        touch(TouchPhase::Began, 1, c.at);
        // An empty optional equals no button kind, so for a point outside the strips all three
        // buttons are expected to be up.
        for (ButtonKind k : {BUTTON_LEFT, BUTTON_RIGHT, BUTTON_ACTION})
            EXPECT_EQ(active(k), c.pressed == k);
        touch(TouchPhase::Ended, 1, c.at);
        Events expected;
        if (c.pressed) expected = {{TOUCH_BEGAN, *c.pressed}, {TOUCH_ENDED, *c.pressed}};
        // Comparing the whole list also catches a doubled press or release, which the active flags
        // alone would not show.
        EXPECT_EQ(recorder.take(), expected);
        EXPECT_FALSE(active(BUTTON_LEFT) || active(BUTTON_RIGHT) || active(BUTTON_ACTION));
    }
}

TEST_F(ControllerTest, SlidingBetweenMoveButtonsSwitchesSides) {
    touch(TouchPhase::Began, 1, {100, 100});
    // Still inside the left strip, so the button stays down and only a move is reported.
    touch(TouchPhase::Moved, 1, {120, 140});
    touch(TouchPhase::Moved, 1, {250, 100});
    // Crossing from x 120 to x 250 releases left before it presses right, so the delegate never
    // sees both sides down. The crossing itself sends no TOUCH_MOVED for either button.
    EXPECT_EQ(recorder.take(), (Events{{TOUCH_BEGAN, BUTTON_LEFT},
                                       {TOUCH_MOVED, BUTTON_LEFT},
                                       {TOUCH_ENDED, BUTTON_LEFT},
                                       {TOUCH_BEGAN, BUTTON_RIGHT}}));
    EXPECT_TRUE(active(BUTTON_RIGHT));
    EXPECT_FALSE(active(BUTTON_LEFT));
    // The way back works the same, release first, with the same finger still down.
    touch(TouchPhase::Moved, 1, {50, 100});
    EXPECT_EQ(recorder.take(), (Events{{TOUCH_ENDED, BUTTON_RIGHT}, {TOUCH_BEGAN, BUTTON_LEFT}}));
}

TEST_F(ControllerTest, SlidingOutOfTheStripsReleasesByForce) {
    touch(TouchPhase::Began, 1, {100, 100});
    // The move alone must release the button. Waiting for the finger to lift would keep the player
    // running.
    touch(TouchPhase::Moved, 1, {100, 700});  // above the lower half
    EXPECT_EQ(recorder.take(), (Events{{TOUCH_BEGAN, BUTTON_LEFT}, {TOUCH_ENDED, BUTTON_LEFT}}));
    EXPECT_FALSE(active(BUTTON_LEFT));
    // The button was already released by the move, so lifting the finger must not send a second
    // TOUCH_ENDED.
    touch(TouchPhase::Ended, 1, {100, 700});
    EXPECT_TRUE(recorder.take().empty());

    // Between the move strips and the action strip counts as out too.
    touch(TouchPhase::Began, 2, {600, 100});
    // x 450 lies between the end of the right strip at 395 and the start of the action strip at
    // 481.
    touch(TouchPhase::Moved, 2, {450, 100});
    EXPECT_EQ(recorder.take(),
              (Events{{TOUCH_BEGAN, BUTTON_ACTION}, {TOUCH_ENDED, BUTTON_ACTION}}));
    // Sliding back in presses again.
    touch(TouchPhase::Moved, 2, {600, 200});
    // No new Began is needed: the finger stayed down, and a move onto a strip with no button held
    // counts as a press.
    EXPECT_EQ(recorder.take(), (Events{{TOUCH_BEGAN, BUTTON_ACTION}}));
}

TEST_F(ControllerTest, NoButtonStaysHeldWithoutAFingerOnIt) {
    // Lifted outside every strip with no move in between.
    touch(TouchPhase::Began, 1, {100, 100});
    // The release goes by the finger that pressed, not by where it is lifted; y 900 is in no
    // strip.
    touch(TouchPhase::Ended, 1, {100, 900});
    EXPECT_EQ(recorder.take(), (Events{{TOUCH_BEGAN, BUTTON_LEFT}, {TOUCH_ENDED, BUTTON_LEFT}}));
    EXPECT_FALSE(active(BUTTON_LEFT));

    // Cancelled touches (focus lost) release what they held.
    touch(TouchPhase::Began, 2, {600, 100});
    // For the delegate a cancelled touch looks like a lifted one, an ordinary TOUCH_ENDED, so it
    // needs no special case.
    engine::Director::getInstance()->getTouchDispatcher()->cancelAll();
    EXPECT_EQ(recorder.take(),
              (Events{{TOUCH_BEGAN, BUTTON_ACTION}, {TOUCH_ENDED, BUTTON_ACTION}}));
    EXPECT_FALSE(active(BUTTON_ACTION));
}

// Two fingers. Buttons go by strip, but every held button belongs to the finger that pressed
// it (or last moved onto it) while that finger is on it.
TEST_F(ControllerTest, TwoFingersHoldOnlyWhatTheyAreOn) {
    // One touch event of a script; the id tells the fingers apart.
    struct Step {
        TouchPhase phase;
        int id;
        Point at;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        Events events;
        // These are the expected states after the last step, when some fingers may still be down.
        bool left, right, action;  // held at the end
    };
    using P = TouchPhase;
    // Left and right form one pair that follows a single finger. In the takeover case finger 2
    // lands on the right strip while left is held and is ignored. Its move to x 305 then ends left
    // and begins right, and from there finger 1 can slide off without any event. A resting finger
    // that never moves does not inherit a button when the other one leaves.
    const Case cases[] = {
        {"move and action are independent",
         {{P::Began, 1, {100, 100}},
          {P::Began, 2, {600, 100}},
          {P::Moved, 2, {610, 120}},  // each finger's moves arrive alone
          {P::Moved, 1, {110, 100}},
          {P::Ended, 2, {610, 120}}},
         {{TOUCH_BEGAN, BUTTON_LEFT},
          {TOUCH_BEGAN, BUTTON_ACTION},
          {TOUCH_MOVED, BUTTON_ACTION},
          {TOUCH_MOVED, BUTTON_LEFT},
          {TOUCH_ENDED, BUTTON_ACTION}},
         true,
         false,
         false},
        {"a finger lifted off the strips leaves the other's button held",
         {{P::Began, 1, {250, 100}}, {P::Began, 2, {600, 100}}, {P::Ended, 1, {250, 900}}},
         {{TOUCH_BEGAN, BUTTON_RIGHT}, {TOUCH_BEGAN, BUTTON_ACTION}, {TOUCH_ENDED, BUTTON_RIGHT}},
         false,
         false,
         true},
        {"left's finger slides off while another rests on the right strip",
         {{P::Began, 1, {100, 100}}, {P::Began, 2, {300, 100}}, {P::Moved, 1, {100, 700}}},
         {{TOUCH_BEGAN, BUTTON_LEFT}, {TOUCH_ENDED, BUTTON_LEFT}},
         false,
         false,
         false},
        {"the action's finger slides off while another rests on its strip",
         {{P::Began, 1, {600, 100}}, {P::Began, 2, {620, 200}}, {P::Moved, 1, {600, 700}}},
         {{TOUCH_BEGAN, BUTTON_ACTION}, {TOUCH_ENDED, BUTTON_ACTION}},
         false,
         false,
         false},
        {"the resting finger moves and takes the pair over",
         {{P::Began, 1, {100, 100}},
          {P::Began, 2, {300, 100}},
          {P::Moved, 2, {305, 100}},
          {P::Moved, 1, {100, 700}}},  // no longer the pair's finger: nothing to release
         {{TOUCH_BEGAN, BUTTON_LEFT}, {TOUCH_ENDED, BUTTON_LEFT}, {TOUCH_BEGAN, BUTTON_RIGHT}},
         false,
         true,
         false},
        {"a second finger lifted in the action strip releases it once",
         {{P::Began, 1, {600, 100}},
          {P::Began, 2, {620, 200}},
          {P::Ended, 2, {620, 200}},
          {P::Ended, 1, {600, 100}}},
         {{TOUCH_BEGAN, BUTTON_ACTION}, {TOUCH_ENDED, BUTTON_ACTION}},
         false,
         false,
         false},
        {"a second finger lifted in the other move strip releases the pair once",
         {{P::Began, 1, {100, 100}},
          {P::Began, 2, {300, 100}},  // ignored: a side is already pressed
          {P::Ended, 2, {300, 100}},
          {P::Ended, 1, {100, 100}}},
         {{TOUCH_BEGAN, BUTTON_LEFT}, {TOUCH_ENDED, BUTTON_LEFT}},
         false,
         false,
         false},
    };
    // All cases share one controller and reuse the finger ids 1 and 2, so each must leave nothing
    // held for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Step& step : c.steps)
            touch(step.phase, step.id, step.at);
        // Taken before the cancel at the end of the loop, so that the releases it causes do not
        // mix with the events of the case.
        EXPECT_EQ(recorder.take(), c.events);
        EXPECT_EQ(active(BUTTON_LEFT), c.left);
        EXPECT_EQ(active(BUTTON_RIGHT), c.right);
        EXPECT_EQ(active(BUTTON_ACTION), c.action);
        // The pressed pictures show exactly the held buttons.
        controller->update(0);
        // Pictures follow the buttons only in update(). A step of zero time is enough, as the
        // switch does not depend on elapsed time.
        EXPECT_EQ(controller->moveButton()->pressedSpriteL()->isVisible(), c.left);
        EXPECT_EQ(controller->moveButton()->pressedSpriteR()->isVisible(), c.right);
        EXPECT_EQ(controller->actionButton()->pressedSprite()->isVisible(), c.action);
        // Ends touches the script left down, such as finger 1 on the left button in the first
        // case.
        engine::Director::getInstance()->getTouchDispatcher()->cancelAll();
        // Throws away the TOUCH_ENDED events that the cancel has just produced.
        recorder.take();
    }
}

TEST_F(ControllerTest, BuildsItsImagesInTheBatchAndShowsPressedOnes) {
    MoveButtonNode* move = controller->moveButton();
    ActionButtonNode* action = controller->actionButton();
    // Positions are for the 640 by 1024 window of SetUp.
    EXPECT_EQ(move->spriteL()->getPosition(), Point(100, 75.5f));
    EXPECT_EQ(move->spriteR()->getPosition(), Point(251, 75.5f));
    EXPECT_EQ(action->sprite()->getPosition(), Point(540, 80));
    // Both arrows use the same image; the left one is that image mirrored.
    EXPECT_TRUE(move->spriteL()->isFlipX());
    EXPECT_FALSE(move->spriteR()->isFlipX());
    // The third and fourth numbers are width and height: right runs from 175 to 175 + 220 = 395,
    // and 512 is half the window height.
    EXPECT_EQ(move->touchRectL(), engine::Rect(0, 0, 175, 512));
    EXPECT_EQ(move->touchRectR(), engine::Rect(175, 0, 220, 512));
    // The strip starts at the left edge of the picture, 540 - 118 / 2 = 481, and ends at 699,
    // beyond the window's right edge at 640. The rest of the screen's lower right is thus covered
    // without a gap.
    EXPECT_EQ(action->touchRect(), engine::Rect(481, 0, 218, 512));

    engine::Sprite* pressedL = move->pressedSpriteL();
    // The pressed picture is a second sprite laid exactly over the normal one, with the same
    // image, place and mirroring, only darker.
    EXPECT_EQ(pressedL->getParent(), batch.get());
    EXPECT_EQ(pressedL->getTextureRect(), MOVE_IMAGE);
    EXPECT_EQ(pressedL->getPosition(), move->spriteL()->getPosition());
    EXPECT_TRUE(pressedL->isFlipX());
    EXPECT_EQ(pressedL->getColor(), engine::Color3B(153, 153, 153));
    EXPECT_EQ(action->pressedSprite()->getTextureRect(), ACTION_IMAGE);
    // Three buttons with a normal and a pressed sprite each.
    EXPECT_EQ(batch->getChildrenCount(), 6u);

    // True only when exactly one picture of the pair is visible and it is the right one; both
    // shown or both hidden fails.
    auto shows = [&](engine::Sprite* normal, engine::Sprite* pressed, bool held) {
        return normal->isVisible() == !held && pressed->isVisible() == held;
    };
    touch(TouchPhase::Began, 1, {100, 100});
    touch(TouchPhase::Began, 2, {600, 100});
    // The touch has already been handled here, yet the pictures stay as they were until update()
    // runs.
    EXPECT_TRUE(shows(move->spriteL(), pressedL, false)) << "images change on the frame step";
    controller->update(1.0f / 60);
    EXPECT_TRUE(shows(move->spriteL(), pressedL, true));
    EXPECT_TRUE(shows(move->spriteR(), move->pressedSpriteR(), false));
    EXPECT_TRUE(shows(action->sprite(), action->pressedSprite(), true));
    // Only finger 1 lifts, so the action picture must stay pressed below.
    touch(TouchPhase::Ended, 1, {100, 100});
    controller->update(1.0f / 60);
    EXPECT_TRUE(shows(move->spriteL(), pressedL, false));
    EXPECT_TRUE(shows(action->sprite(), action->pressedSprite(), true));
}

TEST_F(ControllerTest, TouchesAreIgnoredWhileNotTouchableOrOffScreen) {
    engine::TouchDispatcher* dispatcher = engine::Director::getInstance()->getTouchDispatcher();
    controller->setIsTouchable(false);
    // Switching touches off takes the controller out of the dispatcher altogether, so the next two
    // touches never reach it.
    EXPECT_FALSE(dispatcher->hasReceiver(static_cast<engine::TouchesReceiver*>(controller.get())));
    touch(TouchPhase::Began, 1, {100, 100});
    touch(TouchPhase::Ended, 1, {100, 100});
    controller->setIsTouchable(true);
    // Leaving the scene unregisters the controller although it is touchable again. The fixture's
    // RefPtr keeps the object alive for the checks that follow.
    controller->removeFromParent();
    EXPECT_FALSE(dispatcher->hasReceiver(static_cast<engine::TouchesReceiver*>(controller.get())));
    touch(TouchPhase::Began, 2, {600, 100});
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_FALSE(active(BUTTON_LEFT) || active(BUTTON_ACTION));
}

TEST_F(ControllerTest, VirtualButtonCentresPressTheirButtons) {
    // Where strips overlap, a point inside a picture may belong to another button. The published
    // centre must still press its own.
    for (Point win : {Point(640, 1024), Point(400, 1024)}) {  // a narrow one overlaps strips
        SCOPED_TRACE(testing::Message() << "window width " << win.x);
        // SetUp has already built the 640 wide window, so only the other width needs a rebuild.
        if (win.x != 640) {
            TearDown();
            start(win.x, win.y);
        }
        const std::pair<VirtualButton, ButtonKind> buttons[] = {
            {VirtualButton::Left, BUTTON_LEFT},
            {VirtualButton::Right, BUTTON_RIGHT},
            {VirtualButton::Action, BUTTON_ACTION}};
        for (const auto& [button, kind] : buttons) {
            std::optional<Point> centre = VirtualButtons::shared().centre(button);
            // Must stop the test here, since an empty centre is dereferenced right after.
            ASSERT_TRUE(centre);
            EXPECT_GE(centre->x, 0);
            EXPECT_LE(centre->x, win.x);
            touch(TouchPhase::Began, 7, *centre);
            EXPECT_EQ(recorder.take(), (Events{{TOUCH_BEGAN, kind}}));
            // Each button is released before the next is tried, so the same finger id starts fresh
            // every time.
            touch(TouchPhase::Ended, 7, *centre);
            EXPECT_EQ(recorder.take(), (Events{{TOUCH_ENDED, kind}}));
        }
    }
    // On screen with the game's window, the centres are those of the pictures.
    TearDown();
    // The loop ended on the 400 wide window, so the normal one has to be built again.
    start(640, 1024);
    // The same point as the right arrow's picture at this size.
    EXPECT_EQ(VirtualButtons::shared().centre(VirtualButton::Right), Point(251, 75.5f));
    controller->removeFromParent();
    // Once the controller has left the scene its centres are withdrawn, so nobody can aim at
    // buttons that are not on screen.
    EXPECT_FALSE(VirtualButtons::shared().centre(VirtualButton::Left));
    EXPECT_FALSE(VirtualButtons::shared().centre(VirtualButton::Action));
}
