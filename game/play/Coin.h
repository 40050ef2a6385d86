#pragma once

#include <functional>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/nodes/Texture2D.h"
#include "game/player/Follower.h"
#include "game/util/TexturePool.h"

// A coin born from a coin tile: pulled by the beam, or flown straight into the craft during
// super-coin time with a move sequence that is built once and re-aimed for every flight.
class GameSceneCoin final : public Follower {
  public:
    // A coin cut from rect (image pixels) of texture; null when texture is null.
    static GameSceneCoin* createWithTexture(engine::Texture2D* texture, const engine::Rect& rect);

    // Keeps sequence (retained) and moveTo, the move inside it (not retained separately).
    void setMoveAction(engine::Sequence* sequence, engine::MoveTo* moveTo);
    // The kept sequence; null until one is set.
    engine::Sequence* getMoveSequence() const { return _moveSequence; }
    engine::MoveTo* getMoveTo() const { return _moveTo; }
    // Re-aims the kept move: duration s to point (parent space). Nothing without a sequence.
    void initMoveAction(float duration, const engine::Point& point);

    // Back to a fresh coin's state (the kept sequence stays, it is reused).
    void resetForReuse();

  private:
    engine::RefPtr<engine::Sequence> _moveSequence;
    engine::MoveTo* _moveTo = nullptr;
};

// Coins on one texture rectangle, handed back last in, first out. Every coin it hands out,
// new or reused, starts untouched, out of the follow list and without a user object.
class GameSceneCoinPool final : public TexturePool<GameSceneCoin> {
  public:
    // Coins cut from rect (image pixels) of texture (retained). An autoreleased pool.
    static GameSceneCoinPool* create(engine::Texture2D* texture, const engine::Rect& rect);
    // Keeps texture and rect; a pool without a texture is made all the same (logged) and hands
    // out nothing.
    bool init(engine::Texture2D* texture, const engine::Rect& rect);

    // A coin the caller owns (one reference), reset; null when the pool has no texture.
    engine::Ref* get() override;

    // Every coin made from now on gets a kept super-coin flight of seconds that calls landed
    // at its end; set it before filling the pool, so that flights in play make nothing.
    void setFlight(float seconds, std::function<void(engine::Node*)> landed);
    // Gives coin the kept flight if it has none yet (nothing without setFlight()).
    void prepareFlight(GameSceneCoin* coin) const;

  protected:
    bool initObject(GameSceneCoin* coin) override;

  private:
    float _flightTime = 0;
    std::function<void(engine::Node*)> _landed;
};
