#include "game/stage/BackgroundLayer.h"

#include <string>

#include "engine/core/Director.h"
#include "game/play/PlayEvents.h"
#include "game/play/PlayLog.h"
#include "game/stage/CurrentStageManager.h"

namespace {

// The day sky behind every stage.
const engine::Color4B SKY_TOP{50, 210, 255, 255};
const engine::Color4B SKY_BOTTOM{100, 220, 255, 255};
const engine::Point TOP_DOWN{0, -1};
// While the cloud strip shows, the sky is drawn in bands of whole cover cells: its opaque strip
// then hides all but the bands at its seams, and those are left out. Elsewhere nothing opaque
// hides part of the sky, and one quad costs less.
constexpr float SKY_BAND = 64;

}  // namespace

bool BackgroundLayer::init() {
    if (!engine::Layer::init()) return false;
    _progress = CCScoreInt::create(0);
    _spaceStage = SpaceStageLayer::create();
    _auroraStage = AuroraStageLayer::create();
    _laputaStage = LaputaStageLayer::create();
    _cloudStage = CloudStageLayer::create();
    _skyStage = SkyStageLayer::create();
    _groundStage = GroundStageLayer::create();
    if (!_progress || !_spaceStage || !_auroraStage || !_laputaStage || !_cloudStage ||
        !_skyStage || !_groundStage)
        return false;

    _gradient = engine::LayerGradient::create(SKY_TOP, SKY_BOTTOM, TOP_DOWN);
    _gradient->setContentSize(engine::Director::getInstance()->getWinSize());
    _gradient->setPositionY(0);
    addChild(_gradient, 0);
    // Sky before clouds: the clouds are drawn over the sky while both are on screen.
    AbstractStageLayer* order[] = {_spaceStage, _auroraStage, _laputaStage,
                                   _skyStage,   _cloudStage,  _groundStage};
    for (AbstractStageLayer* stage : order) {
        stage->setVisible(stage == _spaceStage.get());
        addChild(stage, 0);
    }
    _removalList.reserve(StageType::COUNT);
    _currentStage = _spaceStage;
    CurrentStageManager::getInstance()->setStageType(StageType::Space);
    return true;
}

AbstractStageLayer* BackgroundLayer::getStage(int stageType) const {
    switch (stageType) {
        case StageType::Space:
            return _spaceStage;
        case StageType::Aurora:
            return _auroraStage;
        case StageType::Laputa:
            return _laputaStage;
        case StageType::Cloud:
            return _cloudStage;
        case StageType::Sky:
            return _skyStage;
        case StageType::Ground:
            return _groundStage;
        default:
            return nullptr;
    }
}

void BackgroundLayer::changeStage() {
    // Play order is the order of the type bits.
    const int nextType = _currentStage->getCurrentStageType() << 1;
    AbstractStageLayer* next = getStage(nextType);
    if (!next) return;
    _previousStage = _currentStage;
    _previousStage->stageEndStart();
    _currentStage = next;
    _currentStage->setVisible(true);
    CurrentStageManager::getInstance()->setStageType(nextType);
}

void BackgroundLayer::addScore(int n) {
    if (!_currentStage->isArrived() || _currentStage->isEnded()) return;
    _progress->setValue(_progress->value() + n);
    const int quota = _currentStage->getNormaCoinNum();
    if (_progress->value() >= quota) {
        changeStage();
        _progress->setValue(_progress->value() - quota);
    }
}

void BackgroundLayer::update(float dt) {
    if (_groundStage->isLanded()) return;
    // The strip runs from the bottom cap up to the top cap.
    const bool stripShows =
        _cloudStage->getParent() == this && _cloudStage->isVisible() &&
        _cloudStage->getTopCapBox().getMinY() > 0 &&
        _cloudStage->getBottomCapBox().getMaxY() < _gradient->getContentSize().height;
    _gradient->setBandHeight(stripShows ? SKY_BAND : 0);

    if (_previousStage) _previousStage->update(dt);
    if (!_previousStage || _previousStage->isEnded()) _currentStage->update(dt);

    CurrentStageManager* manager = CurrentStageManager::getInstance();
    if (_currentStage->isArrived() && !_currentStage->isEnded() &&
        manager->getStageType() != _currentStage->getCurrentStageType())
        manager->setStageType(_currentStage->getCurrentStageType());
    if (_currentStage->isArrived() && _announcedBackdrop != _currentStage->getCurrentStageType()) {
        _announcedBackdrop = _currentStage->getCurrentStageType();
        PlayLog::shared().event(PlayEvent::BACKDROP_PREFIX + std::to_string(_announcedBackdrop));
    }

    // A stage two changes back may still have scenery on screen when coins come fast: it goes
    // on until all of it has left, rather than freezing where it was.
    for (size_t i = 0; i < getChildrenCount(); ++i) {
        auto* stage = dynamic_cast<AbstractStageLayer*>(getChildren().at(i));
        if (!stage || stage == _previousStage || stage == _currentStage) continue;
        if (!stage->isArrived()) continue;
        if (!stage->isRemovable()) stage->update(dt);
        if (stage->isRemovable()) _removalList.pushBack(stage);
    }
    for (engine::Node* stage : _removalList)
        removeChild(stage, true);
    _removalList.clear();
}
