/*
 * Makes a sprite from one rectangle of the shared HUD image, pins it by its top-right corner, and
 * asks for the mute state just before each draw, so no other code has to report a change.
 */
#include "game/hud/MuteMark.h"

#include "engine/core/Director.h"
#include "engine/nodes/TextureCache.h"
#include "game/app/CCPScaleUtil.h"
#include "game/audio/Sound.h"
#include "game/hud/GameHud.h"

namespace {

constexpr const char* IMAGE = "controlls.png";
constexpr float MARK_SCALE = 0.75f;
constexpr float MARK_INSET = 8;  // from the top and right edges

}  // namespace

MuteMark* MuteMark::create() {
    return engine::createWith<MuteMark>();
}

bool MuteMark::init() {
    engine::Texture2D* texture = engine::TextureCache::shared().addImage(IMAGE);
    if (!texture || !initWithTexture(texture, GameHud::MUTE_MARK_RECT)) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setScale(MARK_SCALE);
    // With this anchor the position is the mark's own corner, so scaling leaves the inset
    // unchanged.
    setAnchorPoint({1, 1});
    setPosition(win.width - CCPScaleUtil::xWithScale(MARK_INSET),
                win.height - CCPScaleUtil::yWithScale(MARK_INSET));
    return true;
}

void MuteMark::visit(engine::Renderer& renderer, const engine::AffineTransform& parent) {
    // Must come before the base visit, so that the same frame already shows the change.
    setVisible(Sound::getInstance()->isMuted());
    engine::Sprite::visit(renderer, parent);
}
