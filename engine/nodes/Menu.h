#pragma once

#include "engine/base/Vector.h"
#include "engine/core/Layer.h"
#include "engine/nodes/MenuItem.h"

namespace engine {

// A layer of menu items that takes single touches before other receivers. A touch that begins
// on an enabled, visible item is claimed (and hidden from the rest); that item shows selected
// while the finger is on it and is activated when the finger is lifted on it. The menu sits at
// the window's centre by default and ignores its anchor, so items are placed around the centre.
class Menu : public Layer {
  public:
    // Touch priority of every menu: asked before the game's own receivers.
    static constexpr int TOUCH_PRIORITY = -128;
    // Gap between items when aligning without a padding (points).
    static constexpr float DEFAULT_PADDING = 5.0f;

    // A menu of the given items (null items are skipped).
    template <typename... Items>
    static Menu* create(Items*... items) {
        Vector<MenuItem*> list;
        (addIfSet(list, items), ...);
        return createWithArray(list);
    }
    static Menu* createWithArray(const Vector<MenuItem*>& items);
    bool initWithArray(const Vector<MenuItem*>& items);

    // A disabled menu claims no touches (and releases what it holds without activating).
    void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }

    // Stacks the items top to bottom, centred on the menu's origin, padding points apart.
    void alignItemsVertically() { alignItemsVerticallyWithPadding(DEFAULT_PADDING); }
    void alignItemsVerticallyWithPadding(float padding);
    // Lines the items up left to right, centred on the menu's origin, padding points apart.
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(DEFAULT_PADDING); }
    void alignItemsHorizontallyWithPadding(float padding);

    // The enabled, visible item under a world point (topmost first), or null.
    MenuItem* itemForTouch(Point world) const;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;
    void removeChild(Node* child, bool cleanup = true) override;

    Menu() = default;

  private:
    static void addIfSet(Vector<MenuItem*>& list, MenuItem* item) {
        if (item) list.pushBack(item);
    }
    // Lets go of the tracked touch, unselecting its item.
    void releaseTracking();
    // Whether the menu and every ancestor are visible.
    bool isShown() const;

    bool _enabled = true;
    MenuItem* _trackedItem = nullptr;  // a child, so owned through the children
    int _trackedTouch = -1;
};

}  // namespace engine
