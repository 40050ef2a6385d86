#pragma once

#include "engine/nodes/Texture2D.h"
#include "game/player/Markers.h"
#include "game/player/Target.h"

// The saucer. Its markers let it collect coin tiles, draw them in during super-coin time, touch
// items and meet the ground.
class Player final : public Target,
                     public SuperCoinCollector,
                     public CoinCollector,
                     public CollideWithTile,
                     public CollideWithItem,
                     public CollideWithGround {
  public:
    // The craft cut from rect of texture; null when texture is null.
    static Player* createWithTexture(engine::Texture2D* texture, const engine::Rect& rect);
};
