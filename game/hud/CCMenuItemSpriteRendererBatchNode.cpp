/*
 * Builds a menu item whose pictures live in a batch node passed in by the caller. Creation stores
 * the batch node and then runs the base initialiser, which fills the three image slots through the
 * overridden setters. Each setter hands its slot to one shared routine that keeps the slots and
 * the batch's children in step. The batch node is held by a plain pointer, so it must outlive any
 * call that changes an image.
 */
#include "game/hud/CCMenuItemSpriteRendererBatchNode.h"

namespace {
constexpr int IMAGE_Z = 0;
}  // namespace

CCMenuItemSpriteRendererBatchNode* CCMenuItemSpriteRendererBatchNode::create(
    engine::Node* normal, engine::Node* selected, engine::Node* disabled,
    engine::SpriteBatchNode* batchNode) {
    return createWithCallback(normal, selected, disabled, {}, batchNode);
}

CCMenuItemSpriteRendererBatchNode* CCMenuItemSpriteRendererBatchNode::createWithCallback(
    engine::Node* normal, engine::Node* selected, engine::Node* disabled,
    engine::MenuCallback callback, engine::SpriteBatchNode* batchNode) {
    return engine::createWith<CCMenuItemSpriteRendererBatchNode>(normal, selected, disabled,
                                                                 std::move(callback), batchNode);
}

bool CCMenuItemSpriteRendererBatchNode::init(engine::Node* normal, engine::Node* selected,
                                             engine::Node* disabled, engine::MenuCallback callback,
                                             engine::SpriteBatchNode* batchNode) {
    // Refused here because placeImage uses the batch node without a test.
    if (!batchNode) return false;
    // Set first: the base's initialiser calls the image setters below.
    _batchNode = batchNode;
    return initWithNormalSprite(normal, selected, disabled, std::move(callback));
}

// Adds the new image, changes the slot, then removes the old image. A null image just empties the
// slot. A node shared by the selected and disabled slots is added once and keeps the tag of the
// slot that took it first.
void CCMenuItemSpriteRendererBatchNode::placeImage(engine::RefPtr<engine::Node>& slot,
                                                   engine::Node* image, int tag) {
    if (slot.get() == image) return;
    // One node may fill two slots; it stays in the batch until its last slot lets go.
    auto usedElsewhere = [&](engine::Node* node) {
        for (const engine::RefPtr<engine::Node>* s :
             {&_normalImage, &_selectedImage, &_disabledImage})
            if (s != &slot && s->get() == node) return true;
        return false;
    };
    if (image) {
        if (!usedElsewhere(image)) _batchNode->addChild(image, IMAGE_Z, tag);
        image->setAnchorPoint(engine::Point(0.5f, 0.5f));
    }
    // This reference keeps the old node alive after the slot drops it, so it can still be compared
    // and removed from the batch.
    engine::RefPtr<engine::Node> old = slot;
    slot = image;
    if (old && !usedElsewhere(old)) _batchNode->removeChild(old, true);
}

void CCMenuItemSpriteRendererBatchNode::setNormalImage(engine::Node* image) {
    if (image == _normalImage.get()) return;
    placeImage(_normalImage, image, TAG_NORMAL);
    // The item takes its size from the normal image alone; clearing that image leaves the last
    // size in force.
    if (image) setContentSize(image->getContentSize());
    updateImagesVisibility();
}

void CCMenuItemSpriteRendererBatchNode::setSelectedImage(engine::Node* image) {
    // Passing the node already used as the normal image leaves this slot as it was.
    if (image == _normalImage.get()) return;
    placeImage(_selectedImage, image, TAG_SELECTED);
    updateImagesVisibility();
}

void CCMenuItemSpriteRendererBatchNode::setDisabledImage(engine::Node* image) {
    if (image == _normalImage.get()) return;
    placeImage(_disabledImage, image, TAG_DISABLED);
    updateImagesVisibility();
}
