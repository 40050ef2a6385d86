#include "game/stage/BackgroundPlanetsLayer.h"

#include "engine/core/Director.h"
#include "game/app/CCPScaleUtil.h"

namespace {

struct PlanetRect {
    float x, y, width, height;
};

// Rectangles of "planets.png" by PlanetType (design units).
constexpr PlanetRect PLANET_RECTS[PLANET_TYPE_COUNT] = {
    {820, 300, 160, 160}, {640, 300, 180, 180}, {440, 300, 200, 200}, {240, 400, 200, 200},
    {0, 0, 400, 400},     {400, 0, 546, 300},   {0, 400, 240, 240},   {946, 0, 300, 300},
};
// Planets sit with their left edge at this share of the window width.
constexpr float PLANET_X_SHARE = 0.75f;
// The first planet is centred at this share of the window height.
constexpr float FIRST_PLANET_Y_SHARE = 0.5f;
// Planets up to this one are spaced by their own height plus a window; later ones by a window.
constexpr int LAST_WIDELY_SPACED = PLANET_TYPE_5;
// A planet whose centre is above this many window heights is recycled.
constexpr float RECYCLE_HEIGHTS = 2.0f;

}  // namespace

BackgroundPlanetsLayer* BackgroundPlanetsLayer::create() {
    return engine::createVia<BackgroundPlanetsLayer>(
        [](BackgroundPlanetsLayer* layer) { return layer->init(); });
}

bool BackgroundPlanetsLayer::init() {
    if (!initWithFile(IMAGE, CAPACITY)) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    for (int i = 0; i < PLANET_TYPE_COUNT; ++i) {
        engine::Sprite* planet = createSprite(static_cast<PlanetType>(i));
        if (!planet) return false;
        float y = win.height * FIRST_PLANET_Y_SHARE;
        if (i > 0) {
            const engine::Rect prev = _planets[i - 1]->boundingBox();
            y = i <= LAST_WIDELY_SPACED ? prev.getMinY() - prev.size.height - win.height
                                        : prev.getMaxY() - win.height;
        }
        planet->setPosition(win.width * PLANET_X_SHARE, y);
        addChild(planet);
        _planets[i] = planet;
    }
    _lowestPlanet = _planets[PLANET_TYPE_COUNT - 1];
    return true;
}

engine::Sprite* BackgroundPlanetsLayer::createSprite(PlanetType type) {
    if (type < 0 || type >= PLANET_TYPE_COUNT) return nullptr;
    const PlanetRect& r = PLANET_RECTS[type];
    // Both sides scale with x so the planets stay round.
    const engine::Rect rect(CCPScaleUtil::xWithScale(r.x), CCPScaleUtil::yWithScale(r.y),
                            CCPScaleUtil::xWithScale(r.width), CCPScaleUtil::xWithScale(r.height));
    engine::Sprite* planet = engine::Sprite::createWithTexture(getTexture(), rect);
    if (planet) planet->setAnchorPoint({0, 0.5f});
    return planet;
}

engine::Rect BackgroundPlanetsLayer::stageBox(const engine::Sprite* planet) const {
    engine::Rect box = planet->boundingBox();
    box.origin.y += getPositionY();
    return box;
}

void BackgroundPlanetsLayer::step(float dt) {
    const float winHeight = engine::Director::getInstance()->getWinSize().height;
    const float rise = SPEED_FACTOR * CCPScaleUtil::yWithScale(BASE_SPEED) * dt;
    for (engine::Sprite* planet : _planets) {
        planet->setPositionY(planet->getPositionY() + rise);
        const engine::Rect box = stageBox(planet);
        if (box.getMaxY() >= 0 && box.getMinY() <= winHeight) {
            _planetOnScreen = planet;
        } else if (_ending) {
            planet->setVisible(false);
        }
        if (!_ending && box.getMidY() > RECYCLE_HEIGHTS * winHeight && planet != _lowestPlanet) {
            const engine::Rect lowest = _lowestPlanet->boundingBox();
            planet->setPositionY(lowest.getMinY() - winHeight - box.size.height * 0.5f);
            _lowestPlanet = planet;
        }
    }
}

bool BackgroundPlanetsLayer::isEndOk() const {
    if (!_planetOnScreen) return false;
    const float winHeight = engine::Director::getInstance()->getWinSize().height;
    const engine::Rect box = stageBox(_planetOnScreen);
    return box.getMaxY() <= 0 || box.getMinY() >= END_OK_HEIGHT_SHARE * winHeight;
}
