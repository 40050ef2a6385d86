#pragma once

#include "engine/nodes/MenuItem.h"
#include "engine/nodes/SpriteBatchNode.h"

// A sprite menu item whose images are children of a shared batch node instead of its own, so
// they cost no draw call of their own. The images do not follow the item: the caller places
// them and the item's menu at the same point.
class CCMenuItemSpriteRendererBatchNode : public engine::MenuItemSprite {
  public:
    // Tags of the images in the batch node.
    static constexpr int TAG_NORMAL = 1;
    static constexpr int TAG_SELECTED = 2;
    static constexpr int TAG_DISABLED = 3;

    // A button calling (target->*selector)(this) when activated. normal and batchNode are
    // required; selected and disabled may be null.
    template <typename T>
    static CCMenuItemSpriteRendererBatchNode* create(engine::Node* normal, engine::Node* selected,
                                                     engine::Node* disabled, T* target,
                                                     void (T::*selector)(engine::Ref*),
                                                     engine::SpriteBatchNode* batchNode) {
        return createWithCallback(normal, selected, disabled, bind(target, selector), batchNode);
    }
    // The same without a disabled image.
    template <typename T>
    static CCMenuItemSpriteRendererBatchNode* create(engine::Node* normal, engine::Node* selected,
                                                     T* target, void (T::*selector)(engine::Ref*),
                                                     engine::SpriteBatchNode* batchNode) {
        return createWithCallback(normal, selected, nullptr, bind(target, selector), batchNode);
    }
    // A button with no callback.
    static CCMenuItemSpriteRendererBatchNode* create(engine::Node* normal, engine::Node* selected,
                                                     engine::Node* disabled,
                                                     engine::SpriteBatchNode* batchNode);
    // The general form: callback may be empty.
    static CCMenuItemSpriteRendererBatchNode* createWithCallback(
        engine::Node* normal, engine::Node* selected, engine::Node* disabled,
        engine::MenuCallback callback, engine::SpriteBatchNode* batchNode);
    bool init(engine::Node* normal, engine::Node* selected, engine::Node* disabled,
              engine::MenuCallback callback, engine::SpriteBatchNode* batchNode);

    // Each puts the image into the batch node (z 0, its tag, centred anchor) and takes the one
    // it replaces out with cleanup; passing the current normal image changes nothing.
    void setNormalImage(engine::Node* image) override;
    void setSelectedImage(engine::Node* image) override;
    void setDisabledImage(engine::Node* image) override;

    engine::SpriteBatchNode* getBatchNode() const { return _batchNode; }

  private:
    template <typename T>
    static engine::MenuCallback bind(T* target, void (T::*selector)(engine::Ref*)) {
        if (!target || !selector) return {};
        return [target, selector](engine::Ref* sender) { (target->*selector)(sender); };
    }
    void placeImage(engine::RefPtr<engine::Node>& slot, engine::Node* image, int tag);

    engine::SpriteBatchNode* _batchNode = nullptr;  // not owned: the scene holds it
};
