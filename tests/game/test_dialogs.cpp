// The three in-game dialogs: show and dismiss with their guards, the back-key rules, a second
// press on a one-use dialog, null delegates and the restart dialog's level digits.
#include <string>
#include <vector>

#include "engine/core/Keypad.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ParticleSystem.h"
#include "game/dialogs/ClearLayer.h"
#include "game/dialogs/PauseMenuLayer.h"
#include "game/dialogs/RestartLayer.h"
#include "game/hud/ScoreLabel.h"
#include "tests/game/PlayFixture.h"

namespace {

using engine::Point;

// Writes down every notification, as "show", "dismiss" or "click:TAG".
struct Recorder : ClearLayerDelegate, RestartLayerDelegate, PauseMenuLayerDelegate {
    // One list serves all three dialogs, and an entry does not say which of them spoke. A test
    // that uses several has to clear it in between.
    std::vector<std::string> calls;
    void onClearLayerClickMenu(ClearLayer*, ClearMenuTag tag) override {
        // The tag is written as its number, so the enum's values appear in the expected texts.
        calls.push_back("click:" + std::to_string(tag));
    }
    void onClearLayerShow(ClearLayer*) override { calls.push_back("show"); }
    void onClearLayerDismiss(ClearLayer*) override { calls.push_back("dismiss"); }
    void onRestartLayerClickMenu(RestartLayer*, RestartMenuTag tag) override {
        calls.push_back("click:" + std::to_string(tag));
    }
    void onRestartLayerShow(RestartLayer*) override { calls.push_back("show"); }
    void onRestartLayerDismiss(RestartLayer*) override { calls.push_back("dismiss"); }
    void onPauseMenuLayerClickMenu(PauseMenuLayer*, PauserMenuTag tag) override {
        calls.push_back("click:" + std::to_string(tag));
    }
    void onPauseMenuLayerShow(PauseMenuLayer* layer) override {
        calls.push_back("show");
        // The game scene freezes everything here, the dialog included.
        if (freezeOnShow) layer->pauseSchedulerAndActions();
    }
    void onPauseMenuLayerDismiss(PauseMenuLayer*) override { calls.push_back("dismiss"); }
    // Off unless a test asks for it, so the other tests run the show without interference from the
    // delegate.
    bool freezeOnShow = false;
};

class DialogsTest : public PlayFixture {
  protected:
    void SetUp() override {
        // The base fixture comes first, as the scene is run on the director it works with.
        PlayFixture::SetUp();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
    }
    // Returns the dialog with its own type, so a create call can be wrapped and used in one
    // expression, as with RestartLayer below.
    template <typename T>
    T* add(T* dialog) {
        EXPECT_NE(dialog, nullptr);
        scene->addChild(dialog);
        return dialog;
    }
    static void back() { engine::Director::getInstance()->getKeypadDispatcher()->dispatchBack(); }
    // Half the content size is the middle in the node's own space: (50, 20) for a button of 100 by
    // 40. Converting it to world space gives a point to tap, wherever the dialog stands.
    static Point centreOf(engine::Node* node) {
        return node->convertToWorldSpace(
            Point(node->getContentSize().width / 2, node->getContentSize().height / 2));
    }
    PauseMenuLayer* pauseDialog() {
        PauseMenuLayer* p = add(PauseMenuLayer::createWithFile(
            "pause_bg.png", "btn_retry2.png", "btn_title2.png", "btn_cancel2.png"));
        // The middle of the 640 by 1024 screen.
        p->setPosition(320, 512);
        return p;
    }

    engine::Scene* scene = nullptr;
    Recorder rec;
};

TEST_F(DialogsTest, ShowTellsTheDelegateFirstAndOpensMenuAndBackKeyOnlyWhenItEnds) {
    ClearLayer* clear = add(ClearLayer::create());
    clear->setDelegate(&rec);
    EXPECT_FALSE(clear->isShowing());
    EXPECT_FALSE(clear->getStars()->isVisible());
    clear->show();
    // The delegate has been told before show() returns, without a frame having run.
    EXPECT_EQ(rec.calls, std::vector<std::string>{"show"});
    EXPECT_TRUE(clear->isShowing());
    // Showing and ready are two states: the first holds from the call on, the second only once the
    // show has ended. Menu and back key wait for the second.
    EXPECT_FALSE(clear->isReady());
    EXPECT_FALSE(clear->getMenu()->isTouchEnabled());
    EXPECT_FALSE(clear->isKeypadEnabled());
    EXPECT_TRUE(clear->getStars()->isVisible());
    // Dismissing before the show has ended does nothing.
    clear->dismiss();
    // Enough frames for the show to end. The dialog being up afterwards proves that the early
    // dismiss was dropped, not put off.
    frames(3);
    EXPECT_TRUE(clear->isShowing());
    EXPECT_TRUE(clear->isReady());
    EXPECT_TRUE(clear->isVisible());
    EXPECT_TRUE(clear->getMenu()->isTouchEnabled());
    EXPECT_TRUE(clear->isKeypadEnabled());
    clear->dismiss();
    frames(3);
    EXPECT_FALSE(clear->isShowing());
    EXPECT_FALSE(clear->isVisible());
    // A single "dismiss" although dismiss() was called twice: the early call told the delegate
    // nothing.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"show", "dismiss"}));
}

TEST_F(DialogsTest, ASecondPressOnAOneUseDialogIsIgnored) {
    ClearLayer* clear = add(ClearLayer::create());
    RestartLayer* restart = add(RestartLayer::create());
    clear->setDelegate(&rec);
    restart->setDelegate(&rec);
    struct Case {
        GameDialog* dialog;
        int first, second;
    };
    // The second tag is another button of the same dialog, to prove that the first press closes
    // off the whole menu and not just its own button.
    for (Case c : {Case{clear, CLEAR_MENU_NO, CLEAR_MENU_YES},
                   Case{restart, RESTART_MENU_CONTINUE, RESTART_MENU_NEW_GAME}}) {
        rec.calls.clear();
        // The base pointer serves for the buttons and menu, while show() is called on the concrete
        // dialog.
        if (c.dialog == clear)
            clear->show();
        else
            restart->show();
        // A press during the show animation does nothing.
        tapAt(centreOf(c.dialog->buttonWithTag(c.first)));
        // Only the "show" is there; the early tap left no trace and did not use up the one press
        // either.
        EXPECT_EQ(rec.calls.size(), 1u);
        frames(3);
        tapAt(centreOf(c.dialog->buttonWithTag(c.first)));
        tapAt(centreOf(c.dialog->buttonWithTag(c.first)));
        tapAt(centreOf(c.dialog->buttonWithTag(c.second)));
        EXPECT_EQ(rec.calls,
                  (std::vector<std::string>{"show", "click:" + std::to_string(c.first)}));
        // The dialog disables its own menu at the first press, which is what stops the two later
        // taps.
        EXPECT_FALSE(c.dialog->getMenu()->isEnabled());
    }
}

TEST_F(DialogsTest, BackKeyClosesThePauseDialogOnlyAfterItsShowAndIsIgnoredByTheOthers) {
    PauseMenuLayer* pause = pauseDialog();
    pause->setDelegate(&rec);
    // The delegate pauses the dialog's own actions from inside show(), so the show animation must
    // be started or resumed after that call to run at all.
    rec.freezeOnShow = true;
    EXPECT_FALSE(pause->isVisible()) << "made hidden";
    // The show runs even though the delegate froze the dialog as it began.
    pause->show(engine::MoveTo::create(0.25f, Point(320, 400)));
    // Sent before the show has run a single frame, so it must have no effect, not even later.
    back();
    frames(5);
    EXPECT_TRUE(pause->isShowing()) << "the back key waits for the show to end";
    EXPECT_FALSE(pause->isReady());
    // 0.3 s outlasts the move of 0.25 s, so the dialog has arrived at y 400 and become ready.
    runFor(0.3f);
    EXPECT_TRUE(pause->isReady());
    EXPECT_FLOAT_EQ(pause->getPositionY(), 400);
    back();
    frames(3);
    EXPECT_FALSE(pause->isShowing());
    EXPECT_FALSE(pause->isVisible());
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"show", "dismiss"}));

    // Shown again, it still hears its buttons: any tag, and every press.
    rec.calls.clear();
    // Without an action this time; the delegate still freezes the dialog, and it must become ready
    // all the same.
    pause->show();
    frames(3);
    tapAt(centreOf(pause->buttonWithTag(PAUSER_MENU_CANCEL)));
    tapAt(centreOf(pause->buttonWithTag(PAUSER_MENU_RETRY)));
    // Cancel is tag 2 and retry is tag 0. Both presses arrive because the pause dialog, unlike the
    // one-use ones, leaves its menu enabled.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"show", "click:2", "click:0"}));

    ClearLayer* clear = add(ClearLayer::create());
    RestartLayer* restart = add(RestartLayer::create());
    clear->show();
    restart->show();
    frames(3);
    // Both dialogs are past their show here, so they ignore the key by rule and not because they
    // are not ready yet.
    back();
    frames(3);
    EXPECT_TRUE(clear->isShowing());
    EXPECT_TRUE(restart->isShowing());
}

TEST_F(DialogsTest, WithoutADelegateDialogsShowHideAndOnlyDisableTheirMenus) {
    PauseMenuLayer* pause = pauseDialog();
    ClearLayer* clear = add(ClearLayer::create());
    pause->show();
    clear->show();
    frames(3);
    tapAt(centreOf(clear->buttonWithTag(CLEAR_MENU_YES)));
    // The one-use guard belongs to the dialog and works without a delegate.
    EXPECT_FALSE(clear->getMenu()->isEnabled());
    tapAt(centreOf(pause->buttonWithTag(PAUSER_MENU_CANCEL)));
    // Without a delegate the tap on cancel closes nothing, so the dialog is dismissed by hand. Its
    // target y of 1536 lies above the 1024 high screen.
    pause->dismiss(engine::MoveTo::create(0.25f, Point(320, 1536)));
    runFor(0.3f);
    EXPECT_FALSE(pause->isShowing());
    EXPECT_FALSE(pause->isVisible());
}

TEST_F(DialogsTest, AOneDigitLevelStandsHalfAGlyphRightOfATwoDigitOne) {
    // The level is read while the dialog is created, so it must be stored before each create; the
    // first label keeps its 7 when 12 is saved.
    engine::Settings::shared().setInteger(SettingsKeys::LEVEL, 7);
    RestartLayer* one = add(RestartLayer::create());
    engine::Settings::shared().setInteger(SettingsKeys::LEVEL, 12);
    RestartLayer* two = add(RestartLayer::create());
    // The digit texture is taken as twelve glyphs wide, so one glyph is a twelfth of its width.
    const float glyph =
        static_cast<float>(one->getLevelLabel()->getTexture()->getPixelsWide() / 12);
    // With a width of zero the comparison below would no longer tell the two positions apart.
    ASSERT_GT(glyph, 0);
    // With a glyph 20 wide, for example, the 7 would stand 10 to the right of where the 12 stands.
    EXPECT_FLOAT_EQ(one->getLevelLabel()->getPositionX() - two->getLevelLabel()->getPositionX(),
                    glyph / 2);
    // 320 and 512 are the middle of the screen, so the label of a two-digit level stands at
    // 305.25, and both labels at height 442.5.
    EXPECT_FLOAT_EQ(two->getLevelLabel()->getPositionX(), 320 - 14.75f);
    EXPECT_FLOAT_EQ(one->getLevelLabel()->getPositionY(), 512 - 69.5f);
    EXPECT_EQ(one->getLevelLabel()->getString(), "7");
    EXPECT_EQ(two->getLevelLabel()->getString(), "12");
    // Without a saved level the dialog shows 1.
    engine::Settings::shared().clear();
    EXPECT_EQ(add(RestartLayer::create())->getLevelLabel()->getString(), "1");
}

}  // namespace
