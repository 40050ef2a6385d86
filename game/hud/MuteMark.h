#pragma once

#include "engine/nodes/Sprite.h"

// The small mark in the top-right corner while the sound is muted (M on the desktop). Set as
// the director's overlay, so it shows over every screen; it follows Sound's mute each time it
// is drawn.
class MuteMark final : public engine::Sprite {
  public:
    // Null when the HUD's image is missing.
    static MuteMark* create();
    bool init() override;
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parent) override;
};
