#pragma once

#include <string>

#include "engine/nodes/Texture2D.h"
#include "game/stage/ScrollGameLayer.h"

// One backdrop stage of the descent. The stage sets its own flags as its scenery comes in,
// stays and leaves; the stage sequence reads them and calls stageEndStart() when the next
// stage has been chosen.
class AbstractStageLayer : public ScrollGameLayer {
  public:
    // Coins a stage asks for before the sequence moves on.
    static constexpr int NORMA_COIN_NUM = 200;

    // Coins to collect while this stage is current; NORMA_COIN_NUM by default.
    virtual int getNormaCoinNum();
    // The StageType value of this stage.
    virtual int getCurrentStageType() = 0;

    // The next stage has been chosen: bring the scenery to an end.
    void stageEndStart() { _endStarted = true; }

    // The scenery is in place: coins count and the type is published.
    bool isArrived() const { return _arrived; }
    // After leaving, all scenery is off the screen.
    bool isRemovable() const { return _removable; }
    bool isEndStarted() const { return _endStarted; }
    // The next stage may start moving; coins no longer count here.
    bool isEnded() const { return _ended; }
    // The last scenery is being scrolled off.
    bool isLeaving() const { return _leaving; }

    // Each stage steps itself in its own way; the base does nothing.
    void update(float dt) override;

  protected:
    // The window size (design points).
    static engine::Size winSize();
    // The cached texture of name with linear filters and repeat wrapping on both axes, so a
    // sprite scrolls the picture by moving its texture rectangle.
    static engine::Texture2D* repeatingTexture(const std::string& name);

    bool _arrived = false;
    bool _removable = false;
    bool _endStarted = false;
    bool _ended = false;
    bool _leaving = false;
};
