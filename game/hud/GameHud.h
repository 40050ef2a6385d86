#pragma once

#include "engine/base/Geometry.h"
#include "engine/core/Node.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "game/controls/ControllerTypes.h"

namespace engine {
class Menu;
class Scale9Sprite;
class Texture2D;
}  // namespace engine

class BeamLifeGauge;
class ControllerLayer;
class ControllerTouchDelegate;
class KeyHints;
class LifePointLayer;
class ScoreLayer;

// The heads-up display of a game: the coin counter, the beam's energy gauge, the pause button,
// the on-screen controller and the life hearts. They all draw through one batch node on
// "controlls.png" (the renderer), which the game scene's coins borrow too. The game scene
// pushes the numbers in; nothing here reads the run's status.
class GameHud final : public engine::Node {
  public:
    // The batch node shared by the HUD, the controller, the pause button and the coins.
    class AnyRenderer final : public engine::SpriteBatchNode {
      public:
        static AnyRenderer* create();
    };

    // Pictures on the renderer's texture (image pixels, origin top-left).
    static constexpr engine::Rect COIN_ICON_RECT{0, 118, 68, 66};
    static constexpr engine::Rect PAUSE_RECT{70, 120, 170, 80};
    static constexpr engine::Rect MOVE_BUTTON_RECT{0, 0, 102, 111};
    static constexpr engine::Rect ACTION_BUTTON_RECT{102, 0, 118, 118};
    static constexpr engine::Rect HEART_RECT{242, 118, 40, 38};
    // The coins the beam pulls and the super coin's flight.
    static constexpr engine::Rect FLYING_COIN_RECT{250, 156, 64, 64};
    // The word "LEVEL" of the level banner.
    static constexpr engine::Rect LEVEL_WORD_RECT{310, 0, 92, 32};
    // The see-through backing of the score and the banner (a nine-slice), its stretchable
    // centre, and the muted mark.
    static constexpr engine::Rect BACKING_RECT{316, 120, 64, 48};
    static constexpr engine::Rect BACKING_CENTRE{20, 20, 24, 8};
    static constexpr engine::Rect MUTE_MARK_RECT{390, 120, 48, 48};
    // The key hints beside the move and action buttons.
    static constexpr engine::Rect HINT_MOVE_RECT{316, 176, 120, 38};
    static constexpr engine::Rect HINT_ACTION_RECT{316, 214, 120, 38};

    // A backing on texture that covers box (points) with a margin all round, drawn behind what
    // it backs so digits read over coins and every stage.
    static engine::Scale9Sprite* createBacking(engine::Texture2D* texture, const engine::Rect& box);

    // A HUD showing score and life of lifeMax; onPause runs when the pause button is pressed
    // and touchDelegate hears the controller. Null when the renderer's image is missing.
    static GameHud* create(int score, int life, int lifeMax, engine::MenuCallback onPause,
                           ControllerTouchDelegate* touchDelegate);
    bool init(int score, int life, int lifeMax, engine::MenuCallback onPause,
              ControllerTouchDelegate* touchDelegate);

    AnyRenderer* getRenderer() const { return _renderer; }
    ScoreLayer* getScoreLayer() const { return _scoreLayer; }
    BeamLifeGauge* getBeamGauge() const { return _beamGauge; }
    engine::Menu* getPauseMenu() const { return _pauseMenu; }
    ControllerLayer* getController() const { return _controller; }
    LifePointLayer* getLifeLayer() const { return _lifeLayer; }
    // The newcomer's key hints; null when not shown this game.
    KeyHints* getKeyHints() const { return _keyHints; }
    // A controller button was pressed (the key hints learn from it).
    void noteControllerPress(ButtonKind kind);

  private:
    // Children, drawn in this order; the renderer last, after the nodes that draw through it.
    ScoreLayer* _scoreLayer = nullptr;
    BeamLifeGauge* _beamGauge = nullptr;
    engine::Menu* _pauseMenu = nullptr;
    ControllerLayer* _controller = nullptr;
    KeyHints* _keyHints = nullptr;
    LifePointLayer* _lifeLayer = nullptr;
    AnyRenderer* _renderer = nullptr;
};
