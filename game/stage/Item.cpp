/*
 * Cuts bomb items and the heart from their texture, scaling the design rectangles first. Bomb
 * items get the texture from their caller, while the single heart loads its own and sits in a
 * static pointer that createInstance fills and purgeInstance empties.
 */
#include "game/stage/Item.h"

#include "engine/nodes/TextureCache.h"
#include "game/app/CCPScaleUtil.h"

namespace {

constexpr const char* ITEM_IMAGE = "item.png";
const engine::Point ITEM_ANCHOR(0.5f, 0);  // items stand on the bottom centre of their cell

engine::Rect scaled(const engine::Rect& r) {
    return CCPScaleUtil::ccrWithScale(r.origin.x, r.origin.y, r.size.width, r.size.height);
}

}  // namespace

ItemHeart* ItemHeart::_instance = nullptr;

bool ItemBomb::initWithItemTexture(engine::Texture2D* texture) {
    if (!texture) return false;
    return initWithTexture(texture, scaled(IMAGE_RECT));
}

ItemBombPool* ItemBombPool::create(engine::Texture2D* texture) {
    return engine::createWith<ItemBombPool>(texture, scaled(ItemBomb::IMAGE_RECT));
}

void ItemHeart::createInstance() {
    // Purging first means a failed load or init below leaves _instance null.
    purgeInstance();
    engine::Texture2D* texture = engine::TextureCache::shared().addImage(ITEM_IMAGE);
    if (!texture) return;
    auto* heart = new ItemHeart();
    if (!heart->initWithTexture(texture, scaled(IMAGE_RECT))) {
        heart->release();
        return;
    }
    heart->setAnchorPoint(ITEM_ANCHOR);
    _instance = heart;  // the one reference, ours
}

void ItemHeart::purgeInstance() {
    if (!_instance) return;
    ItemHeart* old = _instance;
    _instance = nullptr;
    // Our own reference outlasts the parent's, so release comes last.
    if (old->getParent()) old->removeFromParentAndCleanup(true);
    old->release();
}
