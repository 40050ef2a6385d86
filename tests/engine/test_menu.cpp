#include <gtest/gtest.h>

#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/RecordingDevice.h"

using namespace engine;

namespace {

// A multi-touch receiver that records which touches reach it past the menus.
class TouchLog : public Layer {
  public:
    static TouchLog* create() { return engine::createWith<TouchLog>(); }
    void onTouchesBegan(const TouchSet& touches) override { began += touches.size(); }
    size_t began = 0;
};

// A running scene holding a menu of two 100 x 50 buttons; touches go through the director.
class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Texture2D::setDevice(&device);
        Director* d = Director::getInstance();
        d->setDesignResolutionSize(640, 1024);
        scene = Scene::create();
        d->runWithScene(scene);
        std::vector<uint8_t> rgba(100 * 50 * 4, 255);
        texture = Texture2D::createWithPixels(100, 50, rgba.data());
        first = button(0);
        second = button(1);
        menu = Menu::create(first, second);
        scene->addChild(menu);
        log = TouchLog::create();
        log->setTouchEnabled(true);
        scene->addChild(log);
        d->mainLoop(1.0f / 60);
    }
    void TearDown() override {
        Director::purge();
        AutoreleasePool::shared().drain();
        Texture2D::setDevice(nullptr);
    }

    MenuItemSprite* button(int tag) {
        auto* item = MenuItemSprite::create(
            Sprite::createWithTexture(texture), Sprite::createWithTexture(texture),
            Sprite::createWithTexture(texture), [this](Ref* sender) { pressed.push_back(sender); });
        item->setTag(tag);
        return item;
    }
    void touch(TouchPhase phase, Point p, int id = 1) {
        Director::getInstance()->getTouchDispatcher()->handleTouch(phase, id, p);
    }
    void tap(Point p) {
        touch(TouchPhase::Began, p);
        touch(TouchPhase::Ended, p);
    }
    // The world point at offset from an item's bottom-left.
    Point on(MenuItem* item, Point offset = {50, 25}) { return item->convertToWorldSpace(offset); }

    RecordingDevice device;
    Scene* scene = nullptr;
    Texture2D* texture = nullptr;
    MenuItemSprite* first = nullptr;
    MenuItemSprite* second = nullptr;
    Menu* menu = nullptr;
    TouchLog* log = nullptr;
    std::vector<Ref*> pressed;
};

}  // namespace

TEST_F(MenuTest, SitsAtTheWindowCentreAndAlignsItemsAroundIt) {
    EXPECT_EQ(menu->getPosition(), Point(320, 512));
    EXPECT_EQ(menu->getChildrenCount(), 2u);

    menu->alignItemsVerticallyWithPadding(10);  // 50 + 10 + 50 high, centred on the origin
    EXPECT_EQ(first->getPosition(), Point(0, 30));
    EXPECT_EQ(second->getPosition(), Point(0, -30));
    EXPECT_EQ(on(first, {0, 0}), Point(270, 517));

    menu->alignItemsHorizontallyWithPadding(22);  // 100 + 22 + 100 wide
    EXPECT_EQ(first->getPosition(), Point(-61, 0));
    EXPECT_EQ(second->getPosition(), Point(61, 0));

    second->setScale(0.5f);  // laid out by its drawn size
    menu->alignItemsVertically();
    EXPECT_EQ(first->getPosition(), Point(0, (50 + 5 + 25) * 0.5f - 25));
    EXPECT_EQ(second->getPosition(), Point(0, -(50 + 5 + 25) * 0.5f + 12.5f));

    Vector<MenuItem*> items;
    items.pushBack(button(7));
    Menu* fromArray = Menu::createWithArray(items);
    ASSERT_NE(fromArray, nullptr);
    EXPECT_EQ(fromArray->getChildrenCount(), 1u);
    EXPECT_EQ(fromArray->getTouchPriority(), Menu::TOUCH_PRIORITY);
}

TEST_F(MenuTest, ReleaseOnTheItemActivatesItAndTheTouchIsSwallowed) {
    menu->alignItemsHorizontallyWithPadding(10);
    touch(TouchPhase::Began, on(second));
    EXPECT_TRUE(second->isSelected());
    EXPECT_TRUE(second->getSelectedImage()->isVisible());
    EXPECT_FALSE(second->getNormalImage()->isVisible());
    EXPECT_TRUE(pressed.empty());  // nothing until the finger is lifted
    touch(TouchPhase::Ended, on(second));
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0], second);
    EXPECT_FALSE(second->isSelected());
    EXPECT_TRUE(second->getNormalImage()->isVisible());
    EXPECT_EQ(log->began, 0u);  // claimed touches do not reach the game's receivers

    tap(Point(5, 5));  // on no item: not claimed, so it goes on
    EXPECT_EQ(log->began, 1u);
    EXPECT_EQ(pressed.size(), 1u);

    tap(on(first, {100, 50}));  // the item's far corner counts as on it
    ASSERT_EQ(pressed.size(), 2u);
    EXPECT_EQ(pressed[1], first);
}

TEST_F(MenuTest, MovingOffUnselectsAndReleasingOutsideDoesNothing) {
    menu->alignItemsHorizontallyWithPadding(10);
    const Point outside = on(first, {-30, 25});
    touch(TouchPhase::Began, on(first));
    touch(TouchPhase::Moved, outside);
    EXPECT_FALSE(first->isSelected());
    touch(TouchPhase::Moved, on(first, {10, 10}));
    EXPECT_TRUE(first->isSelected());
    touch(TouchPhase::Moved, outside);
    touch(TouchPhase::Ended, outside);
    EXPECT_TRUE(pressed.empty());
    EXPECT_FALSE(first->isSelected());

    // Sliding onto the other button neither selects nor activates it.
    touch(TouchPhase::Began, on(first));
    touch(TouchPhase::Moved, on(second));
    touch(TouchPhase::Ended, on(second));
    EXPECT_TRUE(pressed.empty());
    EXPECT_FALSE(second->isSelected());

    // A cancelled touch never activates.
    touch(TouchPhase::Began, on(first));
    touch(TouchPhase::Cancelled, on(first));
    EXPECT_TRUE(pressed.empty());
    EXPECT_FALSE(first->isSelected());
}

TEST_F(MenuTest, DisabledItemsMenusAndHiddenMenusTakeNoTouches) {
    menu->alignItemsHorizontallyWithPadding(10);
    second->setEnabled(false);
    EXPECT_TRUE(second->getDisabledImage()->isVisible());
    EXPECT_FALSE(second->getNormalImage()->isVisible());
    tap(on(second));
    EXPECT_TRUE(pressed.empty());
    EXPECT_EQ(log->began, 1u);  // not claimed
    second->setEnabled(true);

    menu->setEnabled(false);
    tap(on(first));
    EXPECT_TRUE(pressed.empty());
    menu->setEnabled(true);

    scene->setVisible(false);  // a hidden dialog's buttons do not answer
    tap(on(first));
    EXPECT_TRUE(pressed.empty());
    scene->setVisible(true);

    // Disabling the menu from its own callback blocks a second press.
    first->setCallback([this](Ref* sender) {
        pressed.push_back(sender);
        menu->setEnabled(false);
    });
    tap(on(first));
    tap(on(first));
    EXPECT_EQ(pressed.size(), 1u);

    // Disabled while the finger is down: lifting it activates nothing.
    menu->setEnabled(true);
    first->setCallback([this](Ref* sender) { pressed.push_back(sender); });
    touch(TouchPhase::Began, on(first));
    menu->setEnabled(false);
    EXPECT_FALSE(first->isSelected());
    touch(TouchPhase::Ended, on(first));
    EXPECT_EQ(pressed.size(), 1u);
}

TEST_F(MenuTest, CallbacksMayRemoveTheMenuAndItemsMayGoMidTouch) {
    menu->alignItemsHorizontallyWithPadding(10);
    // An item removed while pressed is let go of; the release then hits nothing.
    touch(TouchPhase::Began, on(second));
    const Point where = on(second);
    second->removeFromParent();
    touch(TouchPhase::Ended, where);
    EXPECT_TRUE(pressed.empty());

    // A dialog closing itself from its button.
    first->setCallback([this](Ref* sender) {
        pressed.push_back(sender);
        menu->removeFromParent();
    });
    tap(on(first));
    EXPECT_EQ(pressed.size(), 1u);
    AutoreleasePool::shared().drain();
    tap(Point(320, 512));  // the menu is gone: the touch goes on to the game
    EXPECT_EQ(log->began, 1u);
}

TEST_F(MenuTest, SpriteItemFallsBackToTheNormalImageAndSharesOneNode) {
    Sprite* normal = Sprite::createWithTexture(texture);
    MenuItemSprite* item = MenuItemSprite::create(normal, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(100, 50));
    item->selected();
    EXPECT_TRUE(normal->isVisible());  // no selected image: the normal one stays
    item->setEnabled(false);
    EXPECT_TRUE(normal->isVisible());
    item->activate();  // disabled: no call, no crash without a callback

    item->setSelectedImage(normal);  // the same node in two slots is one child
    EXPECT_EQ(item->getChildrenCount(), 1u);
    item->setSelectedImage(nullptr);
    EXPECT_EQ(item->getChildrenCount(), 1u);
    EXPECT_EQ(normal->getParent(), item);
    EXPECT_EQ(MenuItemSprite::create(nullptr, nullptr), nullptr);
}
