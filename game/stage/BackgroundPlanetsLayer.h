#pragma once

#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"

// Which picture of "planets.png" a planet shows.
enum PlanetType : int {
    PLANET_TYPE_0 = 0,
    PLANET_TYPE_1,
    PLANET_TYPE_2,
    PLANET_TYPE_3,
    PLANET_TYPE_4,
    PLANET_TYPE_5,
    PLANET_TYPE_6,
    PLANET_TYPE_7,
    PLANET_TYPE_COUNT
};

// The planets drifting up through the space stage, slightly slower than the stars. They are
// recycled below the lowest one until the stage asks them to end; then planets that leave the
// window stay hidden.
class BackgroundPlanetsLayer final : public engine::SpriteBatchNode {
  public:
    static constexpr const char* IMAGE = "planets.png";
    static constexpr size_t CAPACITY = PLANET_TYPE_COUNT;
    // Share of the stage's speed the planets rise at.
    static constexpr float SPEED_FACTOR = 0.9f;
    // The stage's speed the share is taken of (units per second, scaled).
    static constexpr float BASE_SPEED = 100.0f;
    // A planet may be cut off by the stage's end only above this share of the window height.
    static constexpr float END_OK_HEIGHT_SHARE = 0.6f;

    static BackgroundPlanetsLayer* create();
    bool init();

    // A planet of the given picture (autoreleased), anchor (0, 0.5); null for a bad type.
    engine::Sprite* createSprite(PlanetType type);

    // One step of dt seconds.
    void step(float dt);
    // Whether the stage may end now without cutting a planet off in the middle of the window.
    bool isEndOk() const;
    void setEnding(bool ending) { _ending = ending; }
    bool isEnding() const { return _ending; }

    // The planet last seen overlapping the window (null before any).
    engine::Sprite* getPlanetOnScreen() const { return _planetOnScreen; }
    // The lowest planet, under which the next recycled one goes.
    engine::Sprite* getLowestPlanet() const { return _lowestPlanet; }
    // Planets in creation order.
    engine::Sprite* getPlanet(int index) const { return _planets[index]; }

  private:
    // The planet's box in the stage's space (the layer itself moves while the stage leaves).
    engine::Rect stageBox(const engine::Sprite* planet) const;

    engine::Sprite* _planets[PLANET_TYPE_COUNT] = {};
    engine::Sprite* _lowestPlanet = nullptr;
    engine::Sprite* _planetOnScreen = nullptr;
    bool _ending = false;
};
