#pragma once

#include <initializer_list>
#include <string>

#include "engine/actions/SplineActions.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/Texture2D.h"
#include "game/util/CustomActions.h"
#include "game/util/Kept.h"

namespace engine {
class Node;
class Action;
class FiniteTimeAction;
}  // namespace engine

class EnemySprite;
class Player;

// Pictures, spawn points and movements several enemy kinds share. Rectangles are picture
// rectangles of "enemy.png" in design units; they are scaled here.
namespace EnemyMoves {

// The slimes' picture: the first of their four frames.
inline constexpr engine::Rect SLIME_PICTURE{764, 90, 64, 64};

// A picture rectangle of the enemy texture, scaled.
engine::Rect picture(const engine::Rect& rect);
// Registers name in the animation cache: the frames cut from texture, delay s per frame.
void addAnimation(const std::string& name, engine::Texture2D* texture,
                  std::initializer_list<engine::Rect> frames, float delay);
// Registers the slimes' four-frame wobble under name.
void addSlimeAnimation(const std::string& name, engine::Texture2D* texture);
// Plays a registered animation on sprite in an endless loop (nothing if it is missing); the
// loop is kept on the sprite from life to life.
void runAnimation(EnemySprite* sprite, const std::string& name);

// The prepare...() calls build a spare's kept moves ahead, at a loading moment, so that its
// first life builds none; every use sets their values again.
void prepareAnimation(EnemySprite* sprite, const std::string& name);
void prepareFlight(EnemySprite* sprite);
void preparePath(EnemySprite* sprite, const engine::PointArray& path);

// A spawn x between the shares a and b of the window's width:
// floor(a*W' + u*(b*W' - a*W' + 1)) with W' the width truncated to an integer.
float spawnX(float a, float b);
// The spawn height of most kinds: a quarter of a window below the bottom edge.
float spawnY();
// True or false with equal chance.
bool coin();
// An integer in [a, b]: a + u*(b - a + 1) truncated toward zero.
int randomInt(int a, int b);

// A tenth of the current round: what the dodgers' reach and speed grow by.
float roundTenths();

// The craft's position in sprite's parent's space (sprite's own position while either is
// detached or there is no craft).
engine::Point craftPosition(const engine::Node* sprite, const Player* craft);
engine::Point craftPosition(const EnemySprite* sprite);
// Whether sprite is right of the craft (both in world space).
bool isRightOfCraft(const EnemySprite* sprite);

// The bezier flight of crows, slimes and planes (kept on the sprite from life to life): across the
// screen away from the side the craft is on (the sprite mirrored when it flies right), rising
// by 1.5 or 0.5 of the window's height, over duration s; the sprite removes itself at the end. Both
// control points lie controlX to the side of the start, 0.75 of the window's height up.
engine::Action* bezierFlight(EnemySprite* sprite, float duration, float controlX = 0);

// The two zig-zag paths of dragons and planes (16 points, scaled): A starts to the right, B is
// its mirror image. Each factory builds its own pair at initialisation.
struct ZigzagPaths {
    engine::PointArray pathA;
    engine::PointArray pathB;
    static ZigzagPaths make();
    // B for a start in the left half of the window (it swings right, into the field), else A.
    const engine::PointArray& forStartX(float x) const;
};
// sprite follows path (relative, tension 0) over duration s; removed at the end.
engine::Action* followPath(EnemySprite* sprite, const engine::PointArray& path, float duration);

// Wraps action so that its target leaves its parent (with clean-up) when it ends.
CCRemoveSelfAtLast* removedAtEnd(engine::FiniteTimeAction* action);

// Trails an owner keeps: two, so that one may still fade out in its layer while the next is
// laid; and their texture, looked up once by file name.
struct KeptStreaks {
    Kept<engine::MotionStreak, 2> streaks;
    engine::RefPtr<engine::Texture2D> texture;
};
// Both trails of kept, made ahead with the values keptStreak() is given, and their texture.
void prepareStreaks(KeptStreaks& kept, float fade, float minSeg, float stroke,
                    const engine::Color3B& color, const char* textureFile);
// A trail from kept that no layer holds, laid afresh (no points, not started, as a new one), or
// a new one. Null when it cannot be made.
engine::MotionStreak* keptStreak(KeptStreaks& kept, float fade, float minSeg, float stroke,
                                 const engine::Color3B& color, const char* textureFile);

}  // namespace EnemyMoves
