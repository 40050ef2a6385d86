/*
 * Builds the beam's energy bar on a stretched background and moves its energy by a fixed step per
 * call. init() reads the upgrade level once and derives the bar's length and both steps from it,
 * so a later change of level does not reach an existing gauge. decreaseLife() and increaseLife()
 * share the bar and the wait time: draining sets the wait to zero and refilling adds to it. Both
 * need a successful init(), since the bar is null until then.
 */
#include "game/player/BeamLifeGauge.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/TextureCache.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/PlayerStatus.h"

namespace {

const char* const BACKGROUND_IMAGE = "beam_gauge_bg.png";
const char* const BAR_IMAGE = "beam_gauge.png";
constexpr float BASE_BAR_SCALE_X = 2.5f;
constexpr float REFILL_PER_FRAME = 4.0f;  // energy per frame at the base bar length
constexpr float DRAIN_PER_FRAME = 2.0f;
constexpr float FACTOR_LEVEL_2 = 1.5f;
constexpr float FACTOR_LEVEL_3 = 2.0f;
constexpr float CENTRE_SLICE_WIDTH = 10.0f;  // pixels
constexpr float BACKGROUND_PADDING = 30.0f;  // wider than the bar
constexpr float BACKGROUND_X = 10.0f;
constexpr float BACKGROUND_TOP_OFFSET = 225.0f;  // below the window's top
constexpr float BAR_X = 15.25f;                  // in the background
constexpr float BAR_Y = 11.25f;
constexpr float MAX_FRAME_TIME = 0.04f;  // s

}  // namespace

BeamLifeGauge* BeamLifeGauge::create() {
    return engine::createWith<BeamLifeGauge>();
}

bool BeamLifeGauge::init() {
    if (!engine::Layer::init()) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();

    const int level = PlayerStatus::getInstance()->property3Level();
    // Any level other than 2 or 3 gives the base length.
    const float factor = level == 3 ? FACTOR_LEVEL_3 : level == 2 ? FACTOR_LEVEL_2 : 1.0f;
    _maxEnergy = _fullEnergy = MAX_ENERGY;
    _barScaleX = BASE_BAR_SCALE_X * factor;
    // Step times bar scale stays constant, so the bar's end moves equally fast at every level. At
    // level 3 the scale is 2.5 x 2 = 5, the refill step 2 and the drain step 1, so draining 1000
    // takes 1000 calls instead of 500.
    _refillStep = (BASE_BAR_SCALE_X / _barScaleX) * REFILL_PER_FRAME;
    _drainStep = (BASE_BAR_SCALE_X / _barScaleX) * DRAIN_PER_FRAME;

    engine::Sprite* barSprite = engine::Sprite::create(BAR_IMAGE);
    engine::Texture2D* bgTexture = engine::TextureCache::shared().addImage(BACKGROUND_IMAGE);
    if (!barSprite || !bgTexture) return false;
    const engine::Size bgSize = bgTexture->getContentSize();
    // Only a narrow column from the middle of the image stretches, so the ends keep their shape at
    // any bar length.
    engine::Scale9Sprite* background = engine::Scale9Sprite::create(
        BACKGROUND_IMAGE, engine::Rect(bgSize.width / 2, 0, CENTRE_SLICE_WIDTH, bgSize.height));
    if (!background) return false;
    background->setContentSize(
        engine::Size(barSprite->getContentSize().width * _barScaleX * (_fullEnergy / _maxEnergy) +
                         CCPScaleUtil::xWithScale(BACKGROUND_PADDING),
                     bgSize.height));
    background->setAnchorPoint(engine::Point(0, 0));
    background->setPosition(CCPScaleUtil::xWithScale(BACKGROUND_X),
                            win.height - CCPScaleUtil::yWithScale(BACKGROUND_TOP_OFFSET));
    addChild(background);

    _bar = LifeGauge::create(barSprite, PROGRESS_DIRECTION_LEFT_TO_RIGHT, _maxEnergy, _fullEnergy);
    if (!_bar) return false;
    _bar->setPosition(CCPScaleUtil::ccpWithScale(BAR_X, BAR_Y));
    _bar->setAnchorPoint(engine::Point(0, 0));
    // With the anchor at the lower left corner the bar grows to the right only.
    _bar->setScaleX(_barScaleX);
    background->addChild(_bar);
    _refillWaitTime = 0;
    return true;
}

void BeamLifeGauge::decreaseLife() {
    // Every drain restarts the wait, so it is measured from the last one.
    _refillWaitTime = 0;
    _bar->addLife(-_drainStep, false);
}

void BeamLifeGauge::increaseLife() {
    // A long frame counts as 0.04 s at most, so the 0.5 s wait takes at least 13 calls (12 x 0.04
    // = 0.48).
    const float t = std::min(engine::Director::getInstance()->getDeltaTime(), MAX_FRAME_TIME);
    _refillWaitTime += t;
    if (_bar->currentLife() < _maxEnergy) {
        // Only a bar at exactly 0 waits; one with energy left refills from the first call.
        if (_bar->currentLife() == 0 && _refillWaitTime < REFILL_WAIT) return;
        _bar->addLife(_refillStep, false);
    }
}
