#pragma once

#include "engine/nodes/ClipNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "game/stage/AbstractStageLayer.h"
#include "game/stage/BackgroundPlanetsLayer.h"

// The first stage: stars tiled endlessly over a dark gradient, with planets drifting by. It is
// in place from the start; asked to end, it waits until no planet would be cut off in the
// middle of the window, lets the last tile rise and hands over.
class SpaceStageLayer final : public AbstractStageLayer {
  public:
    static constexpr const char* IMAGE = "bg_space.png";
    static constexpr size_t TILE_COUNT = 3;
    // Height of one star tile (design units, scaled).
    static constexpr float TILE_HEIGHT = 1136.0f;
    // Rising speed (units per second, scaled).
    static constexpr float SCROLL_VELOCITY_Y = 100.0f;

    static SpaceStageLayer* create() { return engine::createWith<SpaceStageLayer>(); }
    bool init() override;

    float getScrollVelocityY() override;
    int getCurrentStageType() override;
    void update(float dt) override;
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) override;

    BackgroundPlanetsLayer* getPlanetsLayer() const { return _planets; }
    engine::Sprite* getLowestTile() const { return _lowestTile; }
    engine::Sprite* getTile(size_t index) const { return _tiles[index]; }
    // The clip the blended stars draw under, and the one their opaque copies draw under (null
    // without them).
    engine::ClipNode* getStarsClip() const { return _starsClip; }
    engine::ClipNode* getCoverClip() const { return _coverClip; }

  private:
    void moveTiles(float dy, bool recycle);
    // While the flat lower half is in place, its stars come from the opaque copies and the
    // blended stars keep to the rows above it; otherwise the blended stars show everywhere.
    void placeClips(bool onWholePixels);
    size_t indexOf(const engine::Sprite* tile) const;

    engine::SpriteBatchNode* _batch = nullptr;
    engine::Sprite* _tiles[TILE_COUNT] = {};
    engine::ClipNode* _starsClip = nullptr;
    // The same tiles, in the same places, showing the stars already over the lower half's blue:
    // one opaque copy there instead of the blue and the stars blended on it.
    engine::SpriteBatchNode* _coverBatch = nullptr;
    engine::Sprite* _coverTiles[TILE_COUNT] = {};
    engine::ClipNode* _coverClip = nullptr;
    engine::Sprite* _lowestTile = nullptr;
    BackgroundPlanetsLayer* _planets = nullptr;
};
