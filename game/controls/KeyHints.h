#pragma once

#include "engine/core/Node.h"
#include "game/controls/ControllerTypes.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

class ControllerLayer;

// A newcomer's key hints on a machine with a keyboard: "← →" over the move buttons and "Space"
// over the action button, from the first game on until the player has moved and used the beam;
// each hint goes when its button is first pressed, and once both have been, a saved flag keeps
// them away for good.
class KeyHints final : public engine::Node {
  public:
    // Settings key: 1 (or absent) while the hints are still to be learnt, 0 after.
    static constexpr const char* KEY_SHOW = "showFlagKeyHints";

    // Whether a game starting now shows them (a keyboard, and not yet learnt).
    static bool wanted();
    // The hints beside controller's buttons, cut from texture (the HUD's image).
    static KeyHints* create(engine::Texture2D* texture, ControllerLayer* controller);
    bool init(engine::Texture2D* texture, ControllerLayer* controller);

    // A controller button was pressed: its hint goes; both gone saves the flag.
    void notePress(ButtonKind kind);
    bool isShowingMove() const;
    bool isShowingAction() const;

  private:
    engine::Sprite* _move = nullptr;    // a child
    engine::Sprite* _action = nullptr;  // a child
};
