#pragma once

#include <functional>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {
class Node;
class Action;
}  // namespace engine

class ScalableActionManager;
class Follower;

// What enemies and bullets share beyond their common base.
namespace EnemyCommon {

// Whether a sprite at worldPosition is horizontally outside (-width/2, W + width/2].
bool isOutsideSides(const engine::Point& worldPosition, const engine::Rect& box);
// Whether a sprite at worldPosition has left the field: above the top edge by more than
// box's height, or horizontally outside (-width/2, W + width/2].
bool isOutsideField(const engine::Point& worldPosition, const engine::Rect& box);
// The common throw-away rule: outside the field, invisible, dust, or detached and not waiting
// for its spawn delay.
bool isGotoDustbox(const engine::Node* sprite, const engine::Point& worldPosition,
                   const engine::Rect& box, bool dust, bool waitingForRenderer);

// Stops node's actions on its private manager and detaches the manager (back to none); the
// caller hands it back to its pool. Null when node runs on no private manager.
engine::RefPtr<ScalableActionManager> detachActionManager(engine::Node* node);

// The common death fade's length (s).
inline constexpr float DEATH_FADE_TIME = 0.125f;
// The common death: fade out over DEATH_FADE_TIME, then report(node).
engine::Action* deathFade(std::function<void(engine::Node*)> report);

// Puts a sprite back as a new one stands before its init cuts the picture: placement, look,
// tags, children and the beam's marks. Every enemy and bullet init passes through it, new or
// reused, so a reused one cannot start differently from a new one.
void resetSprite(Follower* sprite);

}  // namespace EnemyCommon
