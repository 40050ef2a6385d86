#pragma once

#include <string>

#include "engine/actions/ActionTween.h"
#include "engine/actions/Actions.h"
#include "engine/base/Geometry.h"
#include "engine/nodes/Texture2D.h"
#include "game/player/Markers.h"
#include "game/player/Target.h"
#include "game/util/TexturePool.h"

class Player;
class PlayerLayer;

// A bomb of the craft's: it circles the craft once every 2 s until thrown, flies 0.7 s along
// its angle and bursts at the end of its flight or on the first thing it hits.
class PlayerLayerBomb final : public Target,
                              public engine::ActionTweenDelegate,
                              public CollideWithItem,
                              public PlayerBullet {
  public:
    static const std::string TWEEN_KEY_ROTATE;  // "rotate": the angle on the circle, degrees
    static constexpr int TAG_ROTATE = 99;
    // The angle a bomb starts circling at (straight down), degrees.
    static constexpr float START_ANGLE = -90;

    // A bomb cut from rect (image pixels) of texture; null without a texture.
    static PlayerLayerBomb* createWithTexture(engine::Texture2D* texture, const engine::Rect& rect);

    // Ready for a new use by layer around craft: shown, unscaled, at the craft, not flying.
    void prepare(PlayerLayer* layer, Player* craft);
    // Starts circling the craft, 0.75 craft widths out; nothing when it already circles.
    void rotate();
    // Throws it along its angle to 0.35 window heights from where the craft is now.
    void shot();
    // Explodes where it is: particles, a Burst on the craft's batch, and the bomb is done.
    void burst();
    // Makes the orbit and the throw now (a pooled bomb, made at level start), so that its first
    // use makes nothing.
    void keepActions();
    // "rotate" places it on its circle at value degrees.
    void updateTweenAction(float value, const std::string& key) override;

    float getAngle() const { return _angle; }
    bool isFinished() const { return _finished; }
    bool isFlying() const { return _flying; }
    Player* getCraft() const { return _craft; }
    // Where the throw ends (valid once thrown).
    const engine::Point& getDestination() const { return _destination; }

  private:
    void makeOrbit();
    void makeThrow(const engine::Point& destination);

    PlayerLayer* _layer = nullptr;  // owns the bomb's batch; not retained
    Player* _craft = nullptr;       // not retained
    float _angle = START_ANGLE;
    bool _finished = false;
    bool _flying = false;
    engine::Point _destination;
    // Kept for the next orbit and throw, so a warm game makes no actions; reused only once
    // the action manager has let them go.
    engine::RefPtr<engine::RepeatForever> _orbit;
    engine::RefPtr<engine::MoveTo> _throwMove;
    engine::RefPtr<engine::EaseOut> _throwEase;
    engine::RefPtr<engine::Sequence> _throw;
};

// Bombs on "player.png", handed back last in, first out.
class PlayerLayerBombPool final : public TexturePool<PlayerLayerBomb> {
  public:
    static PlayerLayerBombPool* create(engine::Texture2D* texture);

  protected:
    bool initObject(PlayerLayerBomb* bomb) override {
        if (!TexturePool<PlayerLayerBomb>::initObject(bomb)) return false;
        bomb->keepActions();
        return true;
    }
};
