/*
 * Flies a saucer along a path picked by the current round: a curve, hovering in place, or a climb
 * that turns into an endless zig-zag. The climb and each step end in a callback that starts the
 * next step, so the zig-zag drives itself once begun. Two flags carry the memory of a touched edge
 * from one step to the next. The factory spawns the saucers as a group from a table ordered by
 * round, and the same table gives the group's size.
 */
#include "game/enemies/Ufo1.h"

#include <array>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "game/app/CCPScaleUtil.h"
#include "game/enemies/EnemyMoves.h"

const std::string Ufo1Layer::ANIMATION_NAME_FLY = "ufo1_fly";

namespace {

constexpr engine::Rect PICTURE{178, 0, 90, 90};
constexpr engine::Rect FLY_FRAME_2{268, 0, 90, 90};
constexpr float FLY_FRAME_TIME = 0.25f;  // s
constexpr float PASS_TIME = 12;          // s
constexpr int STILL_ROUND = 2;           // the saucer of round 2 only turns its lights
constexpr int CLIMB_FROM_ROUND = 4;
constexpr float CLIMB_SHARE = 0.5f;            // of the window's height, into view
constexpr float CLIMB_TIME = 2;                // s
constexpr int STEP_MIN = 200, STEP_MAX = 300;  // units sideways
constexpr float STEP_UP = 100;                 // units
constexpr float STEP_TIME = 2;                 // s
constexpr int MAX_ALIVE = 3;
constexpr int ADD_INTERVAL = 5;  // s
constexpr float SPAWN_LEFT = 0.2f, SPAWN_RIGHT = 0.8f;
// The group: from which round each saucer comes, its delay (s) and its z-order.
struct Member {
    int fromRound;
    float delay;
    int z;
};
// Keep the rows sorted by fromRound, because addEnemy stops at the first one not yet due. Round 5
// gives two saucers, round 12 three.
constexpr std::array<Member, 3> GROUP{{{1, 0, 2}, {2, 1, 1}, {10, 2, 0}}};

void stepOn(engine::Node* node) {
    static_cast<Ufo1*>(node)->moving();
}

// The rise is a share of the window, so a window 960 high gives 480 in 2 s. The closing callback
// hands over to the zig-zag; without it the saucer would stop after the climb.
engine::Action* makeClimb() {
    float up = CLIMB_SHARE * engine::Director::getInstance()->getWinSize().height;
    return engine::Sequence::create(
        engine::EaseBackIn::create(engine::MoveBy::create(CLIMB_TIME, {0, up})),
        engine::CallFuncN::create(stepOn));
}

engine::Sequence* makeStep(const engine::Point& delta) {
    return engine::Sequence::create(
        engine::EaseBackIn::create(engine::MoveBy::create(STEP_TIME, delta)),
        engine::CallFuncN::create(stepOn));
}

}  // namespace

Ufo1* Ufo1::create(engine::Texture2D* texture) {
    return engine::createWith<Ufo1>(texture);
}

bool Ufo1::init(engine::Texture2D* texture) {
    _mustTurnLeft = _mustTurnRight = false;
    return EnemySprite::init(texture, EnemyMoves::picture(PICTURE));
}

void Ufo1::action() {
    EnemyMoves::runAnimation(this, Ufo1Layer::ANIMATION_NAME_FLY);
    // With no factory the round counts as 1, so the saucer takes the curve.
    int round = getFactory() ? getFactory()->playerCurrentRound() : 1;
    if (round >= CLIMB_FROM_ROUND) {
        runAction(_climb.get(makeClimb));
    } else if (round != STILL_ROUND) {
        runAction(EnemyMoves::bezierFlight(this, PASS_TIME));
    }
}

void Ufo1::prepareMoves() {
    EnemyMoves::prepareAnimation(this, Ufo1Layer::ANIMATION_NAME_FLY);
    EnemyMoves::prepareFlight(this);
    _climb.prepare(makeClimb);
    // Each step's move is set again when it is taken.
    _steps.prepare([] { return makeStep(engine::Point()); });
}

// Picks a random sideways distance, corrects it for the edges, then refits a kept sequence and
// runs it. The sequence's last action calls this method again.
void Ufo1::moving() {
    float dx =
        CCPScaleUtil::xWithScale(static_cast<float>(EnemyMoves::randomInt(STEP_MIN, STEP_MAX)));
    if (EnemyMoves::coin()) dx = -dx;
    // A flag overrides the coin only when the coin picks the forbidden side, and is cleared then.
    // With _mustTurnLeft set, a pick of 250 becomes -250; a pick of -250 is left as it is and the
    // flag stays for a later step.
    if (dx > 0 && _mustTurnLeft) {
        _mustTurnLeft = false;
        dx = -dx;
    } else if (dx <= 0 && _mustTurnRight) {
        _mustTurnRight = false;
        dx = -dx;
    }
    float right = engine::Director::getInstance()->getWinSize().width;
    float next = getPositionX() + dx;
    if (next < 0) {
        // From x 100 a step of -250 would reach -150, so this step loses its sideways part and the
        // flag sends a later leftward pick to the right.
        dx = 0;  // straight up this time; the saucer is not held at the edge
        _mustTurnRight = true;
        _mustTurnLeft = false;
    } else if (next > right) {
        // From x 500 in a window 640 wide, a step of 250 would reach 750 and is cut to 140, ending
        // exactly on the edge.
        dx = right - getPositionX();
        _mustTurnLeft = true;
        _mustTurnRight = false;
    }
    // Steps carry one tag, so a step still running is stopped here and two never add up their
    // moves.
    stopActionByTag(TAG_MOVE);
    const engine::Point delta(dx, CCPScaleUtil::yWithScale(STEP_UP));
    engine::Action* step =
        _steps.get([&] { return makeStep(delta); },
                   [&](engine::Sequence* kept) {
                       // These casts rely on the shape makeStep builds: action 0 is an ease around
                       // a MoveBy. Change both places together.
                       auto* ease = static_cast<engine::ActionEase*>(kept->getActionAt(0));
                       static_cast<engine::MoveBy*>(ease->getInnerAction())
                           ->initWithDuration(STEP_TIME, delta);
                   });
    step->setTag(TAG_MOVE);
    runAction(step);
}

bool Ufo1Layer::init(Player* player) {
    if (!EnemyFactory::init(player)) return false;
    // Registered under the name that Ufo1 uses in prepareMoves and action.
    EnemyMoves::addAnimation(ANIMATION_NAME_FLY, getRenderer()->getTexture(),
                             {PICTURE, FLY_FRAME_2}, FLY_FRAME_TIME);
    return true;
}

EnemySprite* Ufo1Layer::allocateEnemy() {
    return newEnemy<Ufo1>();
}

void Ufo1Layer::addEnemy() {
    int round = playerCurrentRound();
    for (const Member& m : GROUP) {
        if (round < m.fromRound) break;
        engine::Point at(EnemyMoves::spawnX(SPAWN_LEFT, SPAWN_RIGHT), EnemyMoves::spawnY());
        // The first saucer has the highest z and so is drawn over the later ones. The spawn may
        // return null, hence the test.
        if (EnemySprite* ufo = addEnemyWithPos(at, m.delay)) ufo->setZOrder(m.z);
    }
}

// Counts the rows addEnemy would use: 1 in round 1, 2 in rounds 2 to 9, 3 from round 10.
int Ufo1Layer::getGroupSize() {
    int round = playerCurrentRound(), members = 0;
    for (const Member& m : GROUP)
        members += round >= m.fromRound ? 1 : 0;
    return members;
}

int Ufo1Layer::getMaxEnemyNum() {
    return MAX_ALIVE;
}

int Ufo1Layer::getAddInterval() {
    return ADD_INTERVAL;
}
