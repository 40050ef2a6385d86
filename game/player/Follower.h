#pragma once

#include "engine/base/Geometry.h"
#include "game/player/Target.h"

class FollowLogic;
class Player;
class UfoBeamSprite;

// A target the tractor beam can pull towards the craft: coins, items, enemies and their bullets.
class Follower : public Target {
  public:
    // Pull speed in units per second; enemies pull faster.
    virtual float getFollowVelocity() const;
    // The follower's box met the craft's (both in world space). Marks it touched.
    virtual void collideWithPlayer(FollowLogic* logic, Player* player,
                                   const engine::Rect& playerRect,
                                   const engine::Rect& followerRect);
    // Hook for a beam contact; followers ignore it.
    virtual void collideWithBeam(FollowLogic* logic, UfoBeamSprite* beam,
                                 const engine::Rect& beamRect, const engine::Rect& followerRect);

    // True while the follow logic's list holds it (kept by whoever adds or removes it).
    bool isInFollowList() const { return _inFollowList; }
    void setInFollowList(bool inList) { _inFollowList = inList; }
    // Set once it has reached the craft; items use it to mean "used up".
    bool isTouched() const { return _touched; }
    void setTouched(bool touched) { _touched = touched; }

  protected:
    bool _inFollowList = false;
    bool _touched = false;
};
