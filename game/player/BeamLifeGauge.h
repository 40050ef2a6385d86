#pragma once

#include "engine/core/Layer.h"
#include "game/player/LifeGauge.h"

// The beam's energy bar in the heads-up display. The beam upgrade lengthens the bar and slows
// both drain and refill by the same factor; the energy itself always runs 0 to 1000.
class BeamLifeGauge final : public engine::Layer {
  public:
    static constexpr float MAX_ENERGY = 1000.0f;
    static constexpr float REFILL_WAIT = 0.5f;  // s an emptied bar waits after the last drain

    static BeamLifeGauge* create();
    bool init() override;

    // One frame of refilling (the engine's frame time, at most 0.04 s, counts to the wait).
    void increaseLife();
    // One frame of beam use.
    void decreaseLife();

    // The energy bar (the player layer keeps it to know when the beam may run).
    LifeGauge* getLifeGauge() const { return _bar; }
    float getBarScaleX() const { return _barScaleX; }
    float getRefillStep() const { return _refillStep; }
    float getDrainStep() const { return _drainStep; }
    float getRefillWaitTime() const { return _refillWaitTime; }

  private:
    LifeGauge* _bar = nullptr;  // a child of the background
    float _maxEnergy = MAX_ENERGY;
    float _fullEnergy = MAX_ENERGY;
    float _barScaleX = 1;
    float _refillStep = 0;
    float _drainStep = 0;
    float _refillWaitTime = 0;
};
