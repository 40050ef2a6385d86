#pragma once

#include "engine/base/Vector.h"
#include "game/player/LifeGauge.h"
#include "game/player/Markers.h"
#include "game/player/Target.h"

class UfoBeam;

// One horizontal band of the beam used for collisions. It draws nothing; it counts only while
// the beam reaches down to it.
class BeamRect final : public Target,
                       public CollideWithTile,
                       public CoinCollector,
                       public CollideWithItem {
  public:
    static BeamRect* create();
    bool init() override;
    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform) override;

    // True while the beam is extended at least as far as the band's threshold.
    bool isEnableForCollision() const;
    // The gauge whose percentage switches the band on (retained).
    void setUfoBeam(UfoBeam* gauge) { _gauge = gauge; }
    UfoBeam* getUfoBeam() const { return _gauge; }
    // Extension in percent from which the band counts (0: never).
    void setThreshold(float percent) { _threshold = percent; }
    float getThreshold() const { return _threshold; }

  private:
    engine::RefPtr<UfoBeam> _gauge;
    float _threshold = 0;
};

// The beam picture. The visible beam shows it through its gauge; an invisible twin bound to
// that gauge carries the collision bands and the beam's bounding box.
class UfoBeamSprite final : public engine::Sprite {
  public:
    static constexpr int BAND_COUNT = 10;

    static UfoBeamSprite* create();
    bool init() override;

    // Binds the gauge (retained) and builds the bands under it, replacing any built before.
    // Never bind the gauge's own bar sprite: the two would keep each other alive.
    void setUfoBeam(UfoBeam* gauge);
    UfoBeam* getUfoBeam() const { return _gauge; }
    // The bands from the top of the beam down.
    const engine::Vector<BeamRect*>& getBeamRects() const { return _rects; }

    // The middle half of the beam's width, from its top down by the extended part.
    engine::Rect boundingBox() const override;

  private:
    engine::RefPtr<UfoBeam> _gauge;
    engine::Vector<BeamRect*> _rects;
};

// The visible beam: a gauge over the beam picture that fills from the top down. Its value is
// the extension in percent (0 retracted, 100 full length).
class UfoBeam final : public LifeGauge {
  public:
    static constexpr float MAX_EXTENSION = 100.0f;  // percent

    static UfoBeam* create();
    bool init() override;
};
