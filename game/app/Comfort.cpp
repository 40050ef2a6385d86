#include "game/app/Comfort.h"

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/storage/Settings.h"
#include "game/util/CustomActions.h"

Comfort& Comfort::shared() {
    static Comfort comfort;
    return comfort;
}

void Comfort::load() {
    const engine::Settings& s = engine::Settings::shared();
    _reduceFlashes = s.getInteger(KEY_REDUCE_FLASHES, 0) != 0;
    _noScreenShake = s.getInteger(KEY_NO_SCREEN_SHAKE, 0) != 0;
}

uint8_t Comfort::flashOpacity(uint8_t opacity) const {
    if (!_reduceFlashes) return opacity;
    return static_cast<uint8_t>(std::lround(opacity * REDUCED_FLASH_SHARE));
}

void Comfort::flashWindow(engine::Node* parent, engine::Color3B colour, float fade) const {
    if (!parent) return;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::LayerColor* flash = engine::LayerColor::create(
        {colour.r, colour.g, colour.b, flashOpacity(255)}, win.width, win.height);
    if (!flash) return;
    parent->addChild(flash);
    // Fades from the opacity it starts with, so a reduced flash stays reduced all the way.
    flash->runAction(CCRemoveSelfAtLast::create(engine::FadeTo::create(fade, 0), true));
}
