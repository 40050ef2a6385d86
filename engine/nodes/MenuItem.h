#pragma once

#include <functional>

#include "engine/core/Node.h"

namespace engine {

// What an activated menu item calls, with itself as the sender.
using MenuCallback = std::function<void(Ref* sender)>;

// A button of a menu: a touch area (its content size), a callback, enabled and selected
// (pressed) states. A Menu drives it from touches; activate() may also be called directly.
class MenuItem : public Node {
  public:
    // An item that calls callback when activated (callback may be empty).
    static MenuItem* create(MenuCallback callback = {});
    bool initWithCallback(MenuCallback callback);

    // Calls the callback with this item when enabled.
    virtual void activate();
    // The finger came onto the item.
    virtual void selected();
    // The finger left the item or was lifted.
    virtual void unselected();
    bool isSelected() const { return _selected; }
    // A disabled item ignores touches and activation.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    void setCallback(MenuCallback callback) { _callback = std::move(callback); }
    // The touch area in the item's node space (its content rectangle, edges included).
    Rect rect() const { return Rect(Point(), _contentSize); }

    MenuItem() = default;

  protected:
    MenuCallback _callback;
    bool _enabled = true;
    bool _selected = false;
};

// A menu item showing one of three images by its state: normal, selected (while pressed) and
// disabled. Missing selected or disabled images fall back to the normal one. The images are
// the item's children, at its origin; the normal image's size is the touch area.
class MenuItemSprite : public MenuItem {
  public:
    // normal is required; selected and disabled may be null.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled,
                                  MenuCallback callback = {});
    static MenuItemSprite* create(Node* normal, Node* selected, MenuCallback callback = {});
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, MenuCallback callback);

    // Replace an image (the old one is removed from the item). Subclasses that keep their
    // images elsewhere override these.
    virtual void setNormalImage(Node* image);
    virtual void setSelectedImage(Node* image);
    virtual void setDisabledImage(Node* image);
    Node* getNormalImage() const { return _normalImage; }
    Node* getSelectedImage() const { return _selectedImage; }
    Node* getDisabledImage() const { return _disabledImage; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    MenuItemSprite() = default;

  protected:
    // Shows the image that fits the state and hides the others.
    virtual void updateImagesVisibility();
    // Swaps slot for image as a child (the old image leaves with cleanup).
    void replaceImage(RefPtr<Node>& slot, Node* image);

    RefPtr<Node> _normalImage;
    RefPtr<Node> _selectedImage;
    RefPtr<Node> _disabledImage;
};

}  // namespace engine
