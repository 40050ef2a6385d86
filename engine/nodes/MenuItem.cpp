/*
 * Keeps a button's callback and its enabled and selected flags, and for sprite items picks the
 * image that fits them. The sprite versions of the state setters call the base first and then
 * refresh visibility, because the choice of image reads the flags. Images are held both in slots
 * and as children, and replaceImage keeps the two in step.
 */
#include "engine/nodes/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create(MenuCallback callback) {
    return createVia<MenuItem>(
        [&](MenuItem* item) { return item->initWithCallback(std::move(callback)); });
}

bool MenuItem::initWithCallback(MenuCallback callback) {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    _callback = std::move(callback);
    _enabled = true;
    _selected = false;
    return true;
}

void MenuItem::activate() {
    if (!_enabled || !_callback) return;
    // The callback may remove this item (or its whole scene): keep it alive until it returns.
    RefPtr<MenuItem> keep(this);
    // Running a copy lets the callback replace this item's callback without destroying the
    // function that is executing.
    MenuCallback callback = _callback;
    callback(this);
}

void MenuItem::selected() {
    _selected = true;
}

void MenuItem::unselected() {
    _selected = false;
}

void MenuItem::setEnabled(bool enabled) {
    _enabled = enabled;
}

// --- MenuItemSprite ------------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       MenuCallback callback) {
    return createVia<MenuItemSprite>([&](MenuItemSprite* item) {
        return item->initWithNormalSprite(normal, selected, disabled, std::move(callback));
    });
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, MenuCallback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          MenuCallback callback) {
    if (!normal || !initWithCallback(std::move(callback))) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* image) {
    // Without this return, setting the same image again would add a node that is already a child.
    if (slot.get() == image) return;
    // One node may fill several slots; it is a child once and leaves with its last slot.
    auto usedElsewhere = [&](Node* node) {
        int uses = 0;
        for (const RefPtr<Node>* s : {&_normalImage, &_selectedImage, &_disabledImage}) {
            // The slot being changed is left out, so the answer is the same before and after the
            // assignment below.
            if (s != &slot && s->get() == node) ++uses;
        }
        return uses > 0;
    };
    if (image && !usedElsewhere(image)) {
        image->setAnchorPoint(Point(0, 0));
        image->setPosition(Point(0, 0));
        addChild(image);
    }
    // This reference keeps the old node alive once its slot lets go, until removeChild is done
    // with it.
    RefPtr<Node> old = slot;
    slot = image;
    // With one node as both normal and selected image, replacing the selected one leaves it a
    // child; replacing the normal one too then removes it.
    if (old && !usedElsewhere(old)) removeChild(old, true);
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(_normalImage, image);
    // A null image leaves the content size, and so the touch area, as it was.
    if (image) setContentSize(image->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(_selectedImage, image);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(_disabledImage, image);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // Disabled wins over selected: a disabled item that is still pressed shows its disabled image,
    // or the normal one if it has none.
    Node* shown = _normalImage;
    if (!_enabled && _disabledImage)
        shown = _disabledImage;
    else if (_enabled && _selected && _selectedImage)
        shown = _selectedImage;
    for (Node* image : {_normalImage.get(), _selectedImage.get(), _disabledImage.get()}) {
        // Comparing nodes rather than slots keeps an image shared by several slots visible when it
        // is the one shown.
        if (image) image->setVisible(image == shown);
    }
}

}  // namespace engine
