/*
 * Moves clouds in one of two ways, chosen at launch from the round. Up to round 2 a cloud flies a
 * single curve; later an eased first step ends in a callback that starts an endless loop of move,
 * bud and rest. A bud goes through the same factory call as a spawned cloud. The actions are kept
 * between uses and refilled with new steps, which ties the refilling code to the order in which
 * the sequences are built.
 */
#include "game/enemies/Cloud1.h"

#include <algorithm>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "game/app/CCPScaleUtil.h"
#include "game/enemies/EnemyMoves.h"

namespace {

constexpr engine::Rect PICTURE{0, 46, 44, 44};
constexpr float DRIFT_SHARE = 0.25f;  // of the field's rise
constexpr float DODGE_VELOCITY = 50;  // units per second
constexpr int PASS_ROUNDS = 2;        // one pass across in the first rounds
constexpr float PASS_TIME = 12;       // s
// The first wander step: this far sideways, towards the middle, and up to this far up or down.
constexpr int FIRST_STEP_X = 100, FIRST_STEP_Y = 100;  // units
constexpr float FIRST_STEP_TIME = 3;                   // s
constexpr float FIRST_STEP_RATE = 2;                   // of the ease-out
constexpr int STEP_X = 50, STEP_Y = 50;                // units
constexpr int STEP_TIME_MIN = 1, STEP_TIME_MAX = 3;    // s, the step and the rest after it
constexpr int UP_CHANCES = 3;  // the wander climbs (or stays level) two times in three
constexpr float SQUASH_X = 0.7f, SQUASH_TIME = 0.5f;
constexpr int SLOW_INTERVAL = 3, FAST_INTERVAL = 1;  // s
constexpr float SPAWN_LEFT = 0.2f, SPAWN_RIGHT = 0.8f;

// Towards the middle: dx as given left of the centre, negated right of it.
float towardsMiddle(const engine::Node* node, float dx) {
    // Exactly on the centre counts as left: in a window 320 wide, x 160 gives dx and x 161 gives
    // -dx.
    return node->getPositionX() > engine::Director::getInstance()->getWinSize().width / 2 ? -dx
                                                                                          : dx;
}

engine::Sequence* makeFirstStep(const engine::Point& step) {
    return engine::Sequence::create(
        engine::EaseOut::create(engine::MoveBy::create(FIRST_STEP_TIME, step), FIRST_STEP_RATE),
        engine::CallFuncN::create(
            [](engine::Node* node) { static_cast<Cloud1*>(node)->repeatStart(); }));
}

engine::Action* makeSquash() {
    return engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(SQUASH_TIME, SQUASH_X, 1.0f),
                                 engine::ScaleTo::create(SQUASH_TIME, 1.0f, 1.0f)));
}

// The bud comes after the move, so the new cloud appears at the step's end, where this one then
// rests. repeatStart refills the move at index 0 and the rest at index 2, so the order here must
// match it.
engine::RepeatForever* makeWander(float move, const engine::Point& step, float rest) {
    return engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveBy::create(move, step),
        engine::CallFuncN::create([](engine::Node* node) { static_cast<Cloud1*>(node)->add(); }),
        engine::DelayTime::create(rest)));
}

}  // namespace

Cloud1* Cloud1::create(engine::Texture2D* texture) {
    return engine::createWith<Cloud1>(texture);
}

bool Cloud1::init(engine::Texture2D* texture) {
    return EnemySprite::init(texture, EnemyMoves::picture(PICTURE));
}

float Cloud1::getScrollVelocityY() {
    // Worked out at the first call and shared by every cloud from then on, so it relies on the
    // base velocity staying the same for the whole run.
    static const float velocity = EnemySprite::getScrollVelocityY() * DRIFT_SHARE;
    return velocity;
}

float Cloud1::getDodgeVelocity() {
    return CCPScaleUtil::xWithScale(DODGE_VELOCITY);
}

void Cloud1::action() {
    EnemyFactory* layer = getFactory();
    // The round is read only at launch: a cloud sent out in round 2 finishes its pass even if
    // round 3 begins meanwhile. Without a factory the cloud wanders.
    if (layer && layer->playerCurrentRound() <= PASS_ROUNDS) {
        int half = static_cast<int>(engine::Director::getInstance()->getWinSize().width / 2);
        bool right = EnemyMoves::isRightOfCraft(this);
        // In a window 320 wide half is 160: right of the craft the control x is drawn between -160
        // and 0, otherwise between 0 and 160.
        int controlX = right ? EnemyMoves::randomInt(-half, 0) : EnemyMoves::randomInt(0, half);
        runAction(EnemyMoves::bezierFlight(this, PASS_TIME, static_cast<float>(controlX)));
    } else {
        float dx = towardsMiddle(this, CCPScaleUtil::xWithScale(FIRST_STEP_X));
        float dy = CCPScaleUtil::yWithScale(
            static_cast<float>(EnemyMoves::randomInt(-FIRST_STEP_Y, FIRST_STEP_Y)));
        const engine::Point step(dx, dy);
        runAction(_firstStep.get([&] { return makeFirstStep(step); },
                                 [&](engine::Sequence* kept) {
                                     // The casts are unchecked: index 0 must stay the ease with a
                                     // MoveBy inside, as makeFirstStep builds it. The time is the
                                     // same at each use, only the step differs.
                                     auto* ease =
                                         static_cast<engine::ActionEase*>(kept->getActionAt(0));
                                     static_cast<engine::MoveBy*>(ease->getInnerAction())
                                         ->initWithDuration(FIRST_STEP_TIME, step);
                                 }));
    }
    // Runs beside either movement, narrowing the cloud to 0.7 of its width and back once a second.
    runAction(_squash.get(makeSquash));
}

void Cloud1::prepareMoves() {
    // The steps' moves and waits are set again at each use.
    EnemyMoves::prepareFlight(this);
    // The zero steps and times only fill the places; the shape must be the one the refilling code
    // expects.
    _firstStep.prepare([] { return makeFirstStep(engine::Point()); });
    _squash.prepare(makeSquash);
    _wander.prepare([] { return makeWander(0, engine::Point(), 0); });
}

void Cloud1::repeatStart() {
    // Chosen once for the whole wander: a cloud that starts left of the centre keeps heading right
    // after it has crossed it.
    float dx = towardsMiddle(this, CCPScaleUtil::xWithScale(STEP_X));
    int dy = EnemyMoves::randomInt(-STEP_Y, STEP_Y);
    // Only a downward step can be turned: a dy of -30 becomes 30 on a draw of 1 or 2 and stays -30
    // on a 0.
    if (EnemyMoves::randomInt(0, UP_CHANCES - 1) > 0 && dy < 0) dy = -dy;
    // Move and rest are whole seconds drawn separately, so one turn of the loop, and thus one bud,
    // takes 2 to 6 s.
    int t1 = EnemyMoves::randomInt(STEP_TIME_MIN, STEP_TIME_MAX);
    int t2 = EnemyMoves::randomInt(STEP_TIME_MIN, STEP_TIME_MAX);
    const engine::Point step(dx, CCPScaleUtil::yWithScale(static_cast<float>(dy)));
    const auto move = static_cast<float>(t1), rest = static_cast<float>(t2);
    runAction(_wander.get(
        [&] { return makeWander(move, step, rest); },
        [&](engine::RepeatForever* kept) {
            auto* loop = static_cast<engine::Sequence*>(kept->getInnerAction());
            static_cast<engine::MoveBy*>(loop->getActionAt(0))->initWithDuration(move, step);
            static_cast<engine::DelayTime*>(loop->getActionAt(2))->initWithDuration(rest);
        }));
}

void Cloud1::add() {
    EnemyFactory* layer = getFactory();
    if (!layer) return;
    // Buds of this frame count too: clouds budding in step would pass the limit together.
    auto alive = static_cast<size_t>(layer->getAliveEnemyNum()) + layer->getPendingEnemies().size();
    // With 29 alive and 1 pending the count is 30 and the cloud buds; with 30 and 1 it skips this
    // bud and tries again on the next turn.
    if (alive < MAX_CLOUDS) layer->addEnemyWithPos(getPosition());
}

EnemySprite* Cloud1Layer::allocateEnemy() {
    return newEnemy<Cloud1>();
}

void Cloud1Layer::addEnemy() {
    addEnemyWithPos({EnemyMoves::spawnX(SPAWN_LEFT, SPAWN_RIGHT), EnemyMoves::spawnY()});
}

int Cloud1Layer::getMostEnemiesOut() {
    // Clouds that only pass across never bud.
    const int spawned = EnemyFactory::getMostEnemiesOut();
    // The larger of the two, because the spawn limit grows with the round and can itself pass 31.
    return playerCurrentRound() <= PASS_ROUNDS ? spawned : std::max(spawned, Cloud1::MAX_CLOUDS);
}

int Cloud1Layer::getMaxEnemyNum() {
    return playerCurrentRound();
}

int Cloud1Layer::getAddInterval() {
    return playerCurrentRound() <= PASS_ROUNDS ? SLOW_INTERVAL : FAST_INTERVAL;
}
