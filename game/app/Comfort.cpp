/*
 * Holds two player switches read from the settings store and applies the flash one to window-sized
 * colour layers. A flash takes a kept layer and a kept fade, sets both up for the new colour,
 * opacity and duration, and runs the fade on the layer under the given parent.
 */
#include "game/app/Comfort.h"

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/storage/Settings.h"
#include "game/util/CustomActions.h"

Comfort& Comfort::shared() {
    static Comfort comfort;
    return comfort;
}

void Comfort::load() {
    const engine::Settings& s = engine::Settings::shared();
    // Any non-zero number counts as on. Loading overwrites both switches, so a setter called
    // earlier loses its effect.
    _reduceFlashes = s.getInteger(KEY_REDUCE_FLASHES, 0) != 0;
    _noScreenShake = s.getInteger(KEY_NO_SCREEN_SHAKE, 0) != 0;
}

uint8_t Comfort::flashOpacity(uint8_t opacity) const {
    if (!_reduceFlashes) return opacity;
    // Rounds to the nearest step: 255 * 0.25 = 63.75 becomes 64. A share of at most 1 keeps the
    // result within a byte.
    return static_cast<uint8_t>(std::lround(opacity * REDUCED_FLASH_SHARE));
}

namespace {

engine::LayerColor* makeFlash(const engine::Color4B& start) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    return engine::LayerColor::create(start, win.width, win.height);
}

}  // namespace

void Comfort::prepareFlash() {
    // The colour and the fade's length are set again by every flash.
    _flash.prepare([] { return makeFlash(engine::Color4B{255, 255, 255, 255}); });
    _flashFade.prepare([] { return CCRemoveSelfAtLast::fadeOut(0); });
}

void Comfort::flashWindow(engine::Node* parent, engine::Color3B colour, float fade) {
    if (!parent) return;
    const engine::Color4B start{colour.r, colour.g, colour.b, flashOpacity(255)};
    // The first function makes a new layer, the second sets a kept one up again; the window size
    // is read anew because it may differ from the last flash.
    engine::LayerColor* flash = _flash.get([&] { return makeFlash(start); },
                                           [&](engine::LayerColor* kept) {
                                               const engine::Size win =
                                                   engine::Director::getInstance()->getWinSize();
                                               kept->initWithColor(start, win.width, win.height);
                                           });
    if (!flash) return;
    parent->addChild(flash);
    // Fades from the opacity it starts with, so a reduced flash stays reduced all the way.
    flash->runAction(_flashFade.get([&] { return CCRemoveSelfAtLast::fadeOut(fade); },
                                    [&](CCRemoveSelfAtLast* kept) {
                                        // The cast is unchecked: it relies on the action that
                                        // fadeOut() wraps being a FadeTo, so change the two
                                        // together.
                                        auto* fadeOut =
                                            static_cast<engine::FadeTo*>(kept->innerAction());
                                        fadeOut->initWithDuration(fade, 0);
                                        kept->initWithAction(fadeOut, true);
                                    }));
}
