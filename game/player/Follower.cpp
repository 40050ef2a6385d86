/*
 * Gives followers a default pull speed, scaled to the screen, and records contact with the craft.
 */
#include "game/player/Follower.h"

#include "game/app/CCPScaleUtil.h"

namespace {

constexpr float FOLLOW_VELOCITY = 568.0f;  // units/s, scaled as an x value

}  // namespace

float Follower::getFollowVelocity() const {
    return CCPScaleUtil::xWithScale(FOLLOW_VELOCITY);
}

void Follower::collideWithPlayer(FollowLogic* logic, Player* player, const engine::Rect& playerRect,
                                 const engine::Rect& followerRect) {
    (void)logic;
    (void)player;
    (void)playerRect;
    (void)followerRect;
    // FollowLogic::update() reads this flag straight after the call and reports the follower to
    // its delegate, so an override that leaves it unset suppresses the report.
    _touched = true;
}

void Follower::collideWithBeam(FollowLogic* logic, UfoBeamSprite* beam,
                               const engine::Rect& beamRect, const engine::Rect& followerRect) {
    (void)logic;
    (void)beam;
    (void)beamRect;
    (void)followerRect;
}
