#pragma once

#include "engine/base/Vector.h"
#include "engine/core/Layer.h"
#include "game/app/PlayerStatus.h"
#include "game/stage/AbstractStageLayer.h"
#include "game/stage/AuroraStageLayer.h"
#include "game/stage/CloudStageLayer.h"
#include "game/stage/GroundStageLayer.h"
#include "game/stage/LaputaStageLayer.h"
#include "game/stage/SkyStageLayer.h"
#include "game/stage/SpaceStageLayer.h"

// The descent from space to the ground through the six backdrop stages. It counts the coins
// collected while a stage is in place, moves on to the next stage at its quota, steps the
// stages (the next one stands still until the previous one has ended) and publishes the
// current stage through CurrentStageManager. Stepped by hand with the play-time step.
class BackgroundLayer final : public engine::Layer {
  public:
    static BackgroundLayer* create() { return engine::createWith<BackgroundLayer>(); }
    bool init() override;

    // One step of the sequence (dt in seconds of play time).
    void update(float dt) override;
    // n coins collected; they count only while the current stage is in place.
    void addScore(int n);
    // Makes the next stage current; nothing after the ground.
    void changeStage();

    AbstractStageLayer* getCurrentStage() const { return _currentStage; }
    AbstractStageLayer* getPreviousStage() const { return _previousStage; }
    // The stage of a StageType value, null for anything else.
    AbstractStageLayer* getStage(int stageType) const;
    GroundStageLayer* getGroundStage() const { return _groundStage; }
    // Whether the current stage is the last one.
    bool isGroundStage() const { return _currentStage == _groundStage.get(); }
    // The ground has landed: the level is over.
    bool isLanded() const { return _groundStage->isLanded(); }
    // Coins counted towards the current stage.
    int getProgress() const { return _progress->value(); }

  private:
    engine::RefPtr<CCScoreInt> _progress;
    AbstractStageLayer* _previousStage = nullptr;
    AbstractStageLayer* _currentStage = nullptr;
    // Kept here so a stage taken off the layer is never left dangling.
    engine::RefPtr<AuroraStageLayer> _auroraStage;
    engine::RefPtr<LaputaStageLayer> _laputaStage;
    engine::RefPtr<SpaceStageLayer> _spaceStage;
    engine::RefPtr<CloudStageLayer> _cloudStage;
    engine::RefPtr<SkyStageLayer> _skyStage;
    engine::RefPtr<GroundStageLayer> _groundStage;
    engine::LayerGradient* _gradient = nullptr;
    engine::Vector<engine::Node*> _removalList;
    int _announcedBackdrop = 0;  // the stage whose arrival went to the play log last
};
