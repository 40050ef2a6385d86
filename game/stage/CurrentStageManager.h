#pragma once

#include "game/stage/StageType.h"

// The stage the player is in, published by the stage sequence and read by the enemy factories
// to decide which kinds may appear. A process-wide singleton, never destroyed.
class CurrentStageManager final {
  public:
    // The singleton, made on first use holding StageType::Space.
    static CurrentStageManager* getInstance();

    int getStageType() const { return _stageType; }
    void setStageType(int stageType) { _stageType = stageType; }

  private:
    CurrentStageManager() = default;
    int _stageType = StageType::Space;
};
