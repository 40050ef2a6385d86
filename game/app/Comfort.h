#pragma once

#include <cstdint>

#include "engine/base/Color.h"
#include "engine/core/Layer.h"
#include "game/util/CustomActions.h"
#include "game/util/Kept.h"

namespace engine {
class Node;
}

// The player's comfort options: fewer flashes and no shaking. Saved in the settings store,
// default off; the command line may switch them on for one run. Every full-window flash asks
// here for its opacity (or is made by flashWindow), and every shake asks whether to run.
class Comfort final {
  public:
    static constexpr const char* KEY_REDUCE_FLASHES = "reduceFlashes";
    static constexpr const char* KEY_NO_SCREEN_SHAKE = "noScreenShake";
    // Share of its opacity a full-window flash keeps when flashes are reduced.
    static constexpr float REDUCED_FLASH_SHARE = 0.25f;

    static Comfort& shared();

    // Reads both options from the settings store.
    void load();
    void setReduceFlashes(bool on) { _reduceFlashes = on; }
    void setNoScreenShake(bool on) { _noScreenShake = on; }
    bool reduceFlashes() const { return _reduceFlashes; }
    bool noScreenShake() const { return _noScreenShake; }

    // The opacity a full-window flash of the given opacity is drawn with.
    uint8_t flashOpacity(uint8_t opacity) const;
    // Whether the scene or the craft may shake.
    bool shakes() const { return !_noScreenShake; }

    // Adds a window-sized flash of colour to parent and fades it out over fade seconds, removing
    // it at the end; its opacity comes from flashOpacity(). The layer and its fade are kept and
    // shown again by the next flash once this one is over, so a flash in play makes nothing.
    void flashWindow(engine::Node* parent, engine::Color3B colour, float fade);
    // Makes the flash's layer and fade now (a scene that may flash calls it as it loads).
    void prepareFlash();

  private:
    bool _reduceFlashes = false;
    bool _noScreenShake = false;
    Kept<engine::LayerColor> _flash;
    Kept<CCRemoveSelfAtLast> _flashFade;
};
