/*
 * Gives a diving bird its pictures, timings and target, and sets how many may be in the air. The
 * bird's methods are hooks that answer for the approach and the dive, while the layer registers
 * the flying animation under the name the bird returns. The limit on birds grows with the player's
 * round.
 */
#include "game/enemies/Vulture.h"

#include "engine/actions/EaseActions.h"
#include "engine/actions/IntervalActions.h"
#include "game/enemies/EnemyMoves.h"

const std::string VultureLayer::ANIMATION_NAME_FLY = "vulture_fly";

namespace {

constexpr engine::Rect PICTURE{0, 232, 88, 44};
constexpr engine::Rect DIVE_FRAME{180, 212, 84, 64};
constexpr engine::Rect FLY_FRAME_2{90, 232, 88, 44};
constexpr float FLY_FRAME_TIME = 0.25f;  // s
constexpr float APPROACH_TIME = 6;       // s
constexpr float DIVE_TIME = 2.5f;        // s
constexpr float DIVE_EASE = 3.125f;
// Vultures at a time: one, two in the middle rounds, three later.
constexpr int PAIR_FROM_ROUND = 6;
constexpr int TRIO_FROM_ROUND = 9;
constexpr int ADD_INTERVAL = 1;  // s

}  // namespace

Vulture* Vulture::create(engine::Texture2D* texture) {
    return engine::createWith<Vulture>(texture);
}

bool Vulture::init(engine::Texture2D* texture) {
    return initBird(texture, PICTURE, DIVE_FRAME);
}

float Vulture::getApproachTime() const {
    return APPROACH_TIME;
}

// The aim is the craft's position when this is called. diveMove then heads for that fixed point,
// so a craft that moves away during the dive is not followed.
engine::Point Vulture::diveTarget() const {
    return craftPosition();
}

engine::Point Vulture::diveOrigin() const {
    return getPosition();
}

engine::ActionInterval* Vulture::diveMove(const engine::Point& to) const {
    // The ease raises elapsed time to the given power, so the dive starts slowly and ends fast:
    // halfway through the 2.5 s it has covered only about 11% of the way.
    return engine::EaseIn::create(engine::MoveTo::create(DIVE_TIME, to), DIVE_EASE);
}

const std::string& Vulture::getFlyAnimation() const {
    return VultureLayer::ANIMATION_NAME_FLY;
}

bool VultureLayer::init(Player* player) {
    if (!EnemyFactory::init(player)) return false;
    EnemyMoves::addAnimation(ANIMATION_NAME_FLY, getRenderer()->getTexture(),
                             {PICTURE, FLY_FRAME_2}, FLY_FRAME_TIME);
    return true;
}

EnemySprite* VultureLayer::allocateEnemy() {
    return newEnemy<Vulture>();
}

int VultureLayer::getMaxEnemyNum() {
    int round = playerCurrentRound();
    // The higher threshold is tested first, as round 9 would pass the lower one too: round 5 gives
    // 1, round 8 gives 2, round 9 gives 3.
    if (round >= TRIO_FROM_ROUND) return 3;
    return round >= PAIR_FROM_ROUND ? 2 : 1;
}

int VultureLayer::getAddInterval() {
    return ADD_INTERVAL;
}
