// The desktop's stand-ins for the app's Java part, as in-game panels: the rankings with their
// days, the review prompt whose "yes" pays once, the other-apps prompt, the shop's alerts,
// and that an open panel keeps its screen's buttons from being pressed.
#include "tests/game/ScreenTestSupport.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Keypad.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TextureCache.h"
#include "engine/render/RecordingDevice.h"
#include "engine/storage/Settings.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/PlayerStatus.h"
#include "game/bridge/ServicePanels.h"
#include "game/hud/ScoreLabel.h"
#include "game/screens/B2Manager.h"
#include "game/screens/ServicePanelLayer.h"
#include "game/screens/ShopScene.h"
#include "game/screens/TitleScene.h"
#include "platform/shared/DesktopServices.h"

namespace {

using engine::Point;
using screen_test::FRAME;

// Panels are cleared before the services go in and again after they are taken out, so nothing left
// waiting by one test reaches the next. The services also go before the base fixture tears down,
// since they were installed on its directory.
class ServicePanelsTest : public screen_test::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        bridge::clearPanels();
        services = platform::DesktopServices::install(dir.string());
        // A pinned day keeps the rankings' text the same on whatever day the test runs. The panel
        // shows it with slashes in place of the dashes.
        services->setToday([] { return std::string("2026-12-24"); });
    }
    void TearDown() override {
        platform::DesktopServices::uninstall();
        bridge::clearPanels();
        ScreenFixture::TearDown();
    }
    // The texts of the digit labels on the open panel, top to bottom.
    static std::vector<std::string> panelNumbers() {
        // Needs an open panel, as nothing here is checked for null. The texts come in the order of
        // the picture's children, without sorting by position, and labels nested deeper are not
        // found.
        std::vector<std::string> out;
        engine::Node* picture = ServicePanelLayer::current()->getPanel()->getChildByTag(0);
        for (engine::Node* child : picture->getChildren())
            if (auto* label = dynamic_cast<ScoreLabel*>(child)) out.push_back(label->getString());
        return out;
    }

    platform::DesktopServices* services = nullptr;
};

TEST_F(ServicePanelsTest, RankingsShowTheLocalRecordsWithTheirDaysAndHoldBackTheTitle) {
    // Both reports are made before the title exists, so the panel has to read stored records. The
    // score comes out padded to five digits, 1234 as 01234, while the level stays a plain 7.
    services->report("reportScore", 1234);
    services->report("reportLevel", 7);
    engine::Director::getInstance()->runWithScene(TitleScene::scene());
    frames(1);
    ASSERT_NE(ServicePanelLayer::current(), nullptr);
    EXPECT_FALSE(ServicePanelLayer::current()->isPanelOpen());
    tapAt(centreOf(itemTagged(screen<TitleScene>(), TitleScene::TAG_RANKINGS)));
    frames(1);
    ServicePanelLayer* panels = ServicePanelLayer::current();
    ASSERT_TRUE(panels->isPanelOpen());
    EXPECT_EQ(panelNumbers(), (std::vector<std::string>{"01234", "2026/12/24", "7", "2026/12/24"}));
    // Under the open panel the title's buttons cannot be pressed.
    tapAt(centreOf(itemTagged(screen<TitleScene>(), TitleScene::TAG_START)));
    // Thirty frames are enough for a scene change, as the tap on the shop button below shows, so a
    // title still there now means the tap on start was held back.
    frames(30);
    EXPECT_NE(screen<TitleScene>(), nullptr);
    EXPECT_TRUE(panels->isPanelOpen());
    tapAt(centreOf(panels->getButton(ServicePanelLayer::TAG_CLOSE)));
    EXPECT_FALSE(panels->isPanelOpen());
    // Closed, the title answers again.
    tapAt(centreOf(itemTagged(screen<TitleScene>(), TitleScene::TAG_SHOP)));
    frames(30);
    EXPECT_NE(screen<ShopScene>(), nullptr);
}

TEST_F(ServicePanelsTest, ReviewYesPaysTheRewardOnceAndNoOrBackPaysNothing) {
    enum class Answer { YES, NO, BACK };
    for (Answer answer : {Answer::YES, Answer::NO, Answer::BACK}) {
        SCOPED_TRACE(static_cast<int>(answer));
        // Each answer starts from empty settings; otherwise the first round's mark that the
        // question was asked would keep the prompt from opening in the second.
        engine::Settings::shared().clear();
        engine::Settings::shared().setInteger(SettingsKeys::BOOT_COUNT, 3);
        engine::Settings::shared().setInteger(SettingsKeys::TOTAL, 500);
        engine::Director::getInstance()->runWithScene(TitleScene::scene());
        frames(1);
        ServicePanelLayer* panels = ServicePanelLayer::current();
        ASSERT_TRUE(panels->isPanelOpen());
        ASSERT_NE(panels->getButton(ServicePanelLayer::TAG_YES), nullptr);
        if (answer == Answer::BACK) {
            back();
        } else {
            int tag =
                answer == Answer::YES ? ServicePanelLayer::TAG_YES : ServicePanelLayer::TAG_NO;
            // The place is worked out while the panel is open and then used for both taps, because
            // the button cannot be relied on once the first tap has closed the panel.
            Point at = centreOf(panels->getButton(tag));
            tapAt(at);
            // A second tap lands on the title (nothing there), not on a second reward.
            if (answer == Answer::YES) tapAt(at);
        }
        frames(5);
        EXPECT_FALSE(panels->isPanelOpen());
        // Starting from 500 shows both mistakes: a reward paid twice would add REVIEW_REWARD two
        // times, and one paid for "no" or back would move the total at all.
        EXPECT_EQ(CoinTotal::read(), answer == Answer::YES ? 500 + bridge::REVIEW_REWARD : 500);
        // Asked once: the next title shows no prompt.
        engine::Director::getInstance()->replaceScene(TitleScene::scene());
        frames(2);
        EXPECT_FALSE(ServicePanelLayer::current()->isPanelOpen());
        // Ends this round's scene so that the next round can start its own with runWithScene.
        endScene();
    }
}

TEST_F(ServicePanelsTest, OtherAppsPromptAtTheSixthStartAndFromItsButton) {
    engine::Settings::shared().setInteger(SettingsKeys::BOOT_COUNT, 6);
    engine::Director::getInstance()->runWithScene(TitleScene::scene());
    frames(1);
    ServicePanelLayer* panels = ServicePanelLayer::current();
    ASSERT_TRUE(panels->isPanelOpen());
    // Having no "yes" button is what tells this prompt from the review prompt, which opens at a
    // boot count of 3 and has one.
    EXPECT_EQ(panels->getButton(ServicePanelLayer::TAG_YES), nullptr);
    tapAt(centreOf(panels->getButton(ServicePanelLayer::TAG_CLOSE)));
    EXPECT_FALSE(panels->isPanelOpen());
    tapAt(centreOf(itemTagged(screen<TitleScene>(), TitleScene::TAG_APPS)));
    frames(1);
    // The same layer pointer serves for both openings: closing a panel leaves the layer in place,
    // ready for the next.
    EXPECT_TRUE(panels->isPanelOpen());
}

TEST_F(ServicePanelsTest, ShopAlertShowsOnTheRebuiltShopAndGoesAway) {
    // Ten coins do not buy a life, so this first tap brings the alert for a refused purchase. With
    // 1000 the second tap goes through and leaves 0, which makes the price 1000.
    engine::Settings::shared().setInteger(SettingsKeys::TOTAL, 10);
    engine::Director::getInstance()->runWithScene(ShopScene::scene());
    frames(1);
    ShopScene* shop = screen<ShopScene>();
    tapAt(centreOf(itemTagged(shop->getRow(ShopScene::TYPE_LIFE), ShopScene::TAG_BUY_LIFE)));
    frames(2);
    // The layer is asked for afresh at each check, not kept in a pointer, so the checks follow
    // whichever layer the shop has at that moment.
    ASSERT_NE(ServicePanelLayer::current()->getAlert(), nullptr);
    // Not modal: the shop's buttons still work while it shows.
    EXPECT_FALSE(ServicePanelLayer::current()->isPanelOpen());
    engine::Settings::shared().setInteger(SettingsKeys::TOTAL, 1000);
    tapAt(centreOf(itemTagged(shop->getRow(ShopScene::TYPE_LIFE), ShopScene::TAG_BUY_LIFE)));
    frames(2);
    EXPECT_EQ(CoinTotal::read(), 0);
    ASSERT_NE(ServicePanelLayer::current()->getAlert(), nullptr);
    // Waits half a second longer than the alert lasts, and rounds the frame count up so that a
    // fraction of a frame cannot end the wait early.
    frames(static_cast<int>(std::ceil((ServicePanelLayer::ALERT_TIME + 0.5f) / FRAME)));
    EXPECT_EQ(ServicePanelLayer::current()->getAlert(), nullptr);
}

}  // namespace
