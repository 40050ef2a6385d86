/*
 * Hit-tests touches against a layer's item children and follows one finger from press to release.
 * A touch that begins on an item stores that item and the touch id; moves, lifts and cancels then
 * act on that id alone. releaseTracking clears both when the finger lifts, the menu is disabled or
 * leaves the scene, or the tracked item is removed. Layout is separate: the align methods place
 * children around the menu's origin from their scaled sizes.
 */
#include "engine/nodes/Menu.h"

#include <utility>

#include "engine/core/Director.h"

namespace engine {

Menu* Menu::createWithArray(const Vector<MenuItem*>& items) {
    return createVia<Menu>([&](Menu* m) { return m->initWithArray(items); });
}

bool Menu::initWithArray(const Vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(TOUCH_PRIORITY);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    const Size win = Director::getInstance()->getWinSize();
    setPosition(Point(win.width * 0.5f, win.height * 0.5f));
    int z = 0;
    // Rising z puts later items on top, the order that itemForTouch's backward scan relies on.
    for (MenuItem* item : items)
        addChild(item, z++);
    _enabled = true;
    return true;
}

void Menu::setEnabled(bool enabled) {
    _enabled = enabled;
    if (!enabled) releaseTracking();
}

namespace {

// Where an item's position goes so its centre lands on centre (whatever its anchor).
Point positionForCentre(const Node* item, Point centre) {
    // For a scaled width of 100, anchor 0 gives centre.x - 50 and anchor 0.5 gives centre.x
    // itself.
    const Size& s = item->getContentSize();
    const Point a = item->getAnchorPoint();
    return Point(centre.x + (a.x - 0.5f) * s.width * item->getScaleX(),
                 centre.y + (a.y - 0.5f) * s.height * item->getScaleY());
}

}  // namespace

void Menu::alignItemsVerticallyWithPadding(float padding) {
    float total = 0;
    for (Node* child : _children)
        total += child->getContentSize().height * child->getScaleY();
    if (!_children.empty()) total += padding * static_cast<float>(_children.size() - 1);
    // y is the upper edge of the next item. Two items 20 high with padding 10 total 50, so y
    // starts at 25 and the centres land at 15 and -15.
    float y = total * 0.5f;
    for (Node* child : _children) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(positionForCentre(child, Point(0, y - h * 0.5f)));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    float total = 0;
    for (Node* child : _children)
        total += child->getContentSize().width * child->getScaleX();
    if (!_children.empty()) total += padding * static_cast<float>(_children.size() - 1);
    float x = -total * 0.5f;
    for (Node* child : _children) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(positionForCentre(child, Point(x + w * 0.5f, 0)));
        x += w + padding;
    }
}

bool Menu::isShown() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

MenuItem* Menu::itemForTouch(Point world) const {
    // The last child drawn is on top.
    for (size_t i = _children.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItem*>(_children[i]);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->rect().containsPoint(item->convertToNodeSpace(world))) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // One item is tracked at a time, so a second finger is refused until the first is let go.
    if (!_enabled || _trackedItem || !isShown()) return false;
    MenuItem* item = itemForTouch(touch->getLocation());
    if (!item) return false;
    _trackedItem = item;
    _trackedTouch = touch->getId();
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!_trackedItem || touch->getId() != _trackedTouch) return;
    // The test is for the topmost hit, so sliding onto an item that overlaps the tracked one
    // unselects it, and sliding back selects it again.
    const bool over = itemForTouch(touch->getLocation()) == _trackedItem;
    if (over && !_trackedItem->isSelected())
        _trackedItem->selected();
    else if (!over && _trackedItem->isSelected())
        _trackedItem->unselected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (!_trackedItem || touch->getId() != _trackedTouch) return;
    // Tracking is cleared before activate(), so a callback that disables the menu or removes the
    // item finds nothing tracked. This reference keeps the item alive across both calls.
    RefPtr<MenuItem> item(_trackedItem);
    const bool over = _enabled && itemForTouch(touch->getLocation()) == item.get();
    releaseTracking();
    if (over) item->activate();
}

void Menu::onTouchCancelled(Touch* touch) {
    if (touch->getId() == _trackedTouch) releaseTracking();
}

void Menu::onExit() {
    releaseTracking();
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    if (child == _trackedItem) releaseTracking();
    Layer::removeChild(child, cleanup);
}

void Menu::releaseTracking() {
    // The pointer is emptied before unselected() runs, so a nested call finds nothing to release.
    MenuItem* item = std::exchange(_trackedItem, nullptr);
    _trackedTouch = -1;
    if (item && item->isSelected()) item->unselected();
}

}  // namespace engine
