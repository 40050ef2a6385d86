#pragma once

#include "engine/base/Geometry.h"
#include "engine/core/Node.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/SpriteBatchNode.h"

namespace engine {
class Menu;
}

class BeamLifeGauge;
class ControllerLayer;
class ControllerTouchDelegate;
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

  private:
    // Children, drawn in this order; the renderer last, after the nodes that draw through it.
    ScoreLayer* _scoreLayer = nullptr;
    BeamLifeGauge* _beamGauge = nullptr;
    engine::Menu* _pauseMenu = nullptr;
    ControllerLayer* _controller = nullptr;
    LifePointLayer* _lifeLayer = nullptr;
    AnyRenderer* _renderer = nullptr;
};
