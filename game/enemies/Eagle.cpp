/*
 * Fills in the eagle's part of the diving-bird flight: its pictures, a 5 s approach, the craft's
 * centre as target and a 1.5 s dive. The layer's init registers the fly animation that
 * getFlyAnimation() names, so it has to run before an eagle flies. The layer also sets how many
 * eagles may be out and how often one is due.
 */
#include "game/enemies/Eagle.h"

#include "engine/actions/EaseActions.h"
#include "engine/actions/IntervalActions.h"
#include "game/enemies/EnemyMoves.h"

const std::string EagleLayer::ANIMATION_NAME_FLY = "eagle_fly";

namespace {

constexpr engine::Rect PICTURE{0, 298, 90, 80};
// The three frames lie side by side, 90 wide: picture at x 0, second fly frame at 90, this one at
// 180.
constexpr engine::Rect DIVE_FRAME{180, 298, 90, 80};
constexpr engine::Rect FLY_FRAME_2{90, 298, 90, 80};
constexpr float FLY_FRAME_TIME = 0.25f;  // s
constexpr float APPROACH_TIME = 5;       // s
constexpr float DIVE_TIME = 1.5f;        // s
constexpr int PAIR_FROM_ROUND = 8;       // two eagles at a time from this round
constexpr int ADD_INTERVAL = 2;          // s

}  // namespace

Eagle* Eagle::create(engine::Texture2D* texture) {
    return engine::createWith<Eagle>(texture);
}

bool Eagle::init(engine::Texture2D* texture) {
    return initBird(texture, PICTURE, DIVE_FRAME);
}

float Eagle::getApproachTime() const {
    return APPROACH_TIME;
}

engine::Point Eagle::diveTarget() const {
    return craftCentre();
}

// The middle of the plain box, whatever the anchor point: a 90 x 80 box at (100, 200) gives (145,
// 240).
engine::Point Eagle::diveOrigin() const {
    engine::Rect box = plainBoundingBox();
    return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
}

engine::ActionInterval* Eagle::diveMove(const engine::Point& to) const {
    // Back-in: it draws back a little before it strikes.
    return engine::EaseBackIn::create(engine::MoveTo::create(DIVE_TIME, to));
}

const std::string& Eagle::getFlyAnimation() const {
    return EagleLayer::ANIMATION_NAME_FLY;
}

bool EagleLayer::init(Player* player) {
    if (!EnemyFactory::init(player)) return false;
    EnemyMoves::addAnimation(ANIMATION_NAME_FLY, getRenderer()->getTexture(),
                             {PICTURE, FLY_FRAME_2}, FLY_FRAME_TIME);
    return true;
}

EnemySprite* EagleLayer::allocateEnemy() {
    return newEnemy<Eagle>();
}

// The base limit only: getEnemyLimit() adds one per round past 10. Round 7 gives 1, round 8 gives
// 2, round 12 gives 2 + 2 = 4.
int EagleLayer::getMaxEnemyNum() {
    return playerCurrentRound() >= PAIR_FROM_ROUND ? 2 : 1;
}

int EagleLayer::getAddInterval() {
    return ADD_INTERVAL;
}
