/*
 * Drives a walking shooter through a nested pair of actions. An endless cycle calls
 * moveToNextPosAndAction, which picks a target and runs a second sequence: turn to the craft,
 * walk, then fire. Each fire is handed its flight vector as its position, and its own action turns
 * that into a start at the shooter and a timed move. Both kinds of object keep their actions for
 * reuse and put new values into them at each run, so the update code relies on the structure the
 * make functions build.
 */
#include "game/enemies/Robot1.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "game/app/CCPScaleUtil.h"
#include "game/enemies/EnemyCommon.h"
#include "game/enemies/EnemyMoves.h"
#include "game/util/Random.h"

namespace {

constexpr engine::Rect FRONT_PICTURE{402, 128, 180, 82};
constexpr engine::Rect SIDE_PICTURE{586, 102, 176, 108};
constexpr engine::Rect FIRE_PICTURE{776, 68, 20, 20};
constexpr float CYCLE = 2.5f;         // s from one move to the next
constexpr float MOVE_TIME = 1.5f;     // s
constexpr float FIRST_HEIGHT = 0.3f;  // of the window's height, the first move's target
constexpr float BELOW_CRAFT = 200;    // units, the least it keeps below the craft
constexpr float LOWEST_TOP = 350;     // units, the lower end of its range never lies above this
constexpr float FAN_FROM = 30, FAN_STEP = 30;  // degrees
constexpr int FAN_FIRES = 5;
constexpr float FIRE_TIME = 8;    // s
constexpr float FLICKER = 0.25f;  // s each way
constexpr int16_t FLICKER_TINT = 255;
constexpr float DODGE_VELOCITY = 400;  // units per second at round 10
constexpr int ADD_INTERVAL = 3;        // s
constexpr int TWIN_ROUND = 6;
constexpr float TWIN_DELAY = 1.25f;  // s
constexpr float SPAWN_LEFT = 0.2f, SPAWN_RIGHT = 0.8f;

engine::Action* makeCycle() {
    // The call comes first, so the robot sets off at once. The call itself takes no time and the
    // 2.5 s run alongside the move: 1.5 s of walking, the volley, then 1 s of rest.
    return engine::RepeatForever::create(
        engine::Sequence::create(engine::CallFuncN::create([](engine::Node* node) {
                                     static_cast<Robot1*>(node)->moveToNextPosAndAction();
                                 }),
                                 engine::DelayTime::create(CYCLE)));
}

engine::Sequence* makeMove(const engine::Point& target) {
    // The order matters twice over: the volley has to follow the walk, and moveToNextPosAndAction
    // finds the walk at index 1 when it sets a new target.
    return engine::Sequence::create(
        engine::CallFuncN::create(
            [](engine::Node* node) { static_cast<Robot1*>(node)->flipToPlayesPos(); }),
        engine::MoveTo::create(MOVE_TIME, target),
        engine::CallFuncN::create([](engine::Node* node) { static_cast<Robot1*>(node)->shot(); }));
}

engine::Action* makeFire(const engine::Point& flight) {
    // FireOfRobot::action unwraps this same pairing, a remover around a MoveBy, with static casts,
    // so the two must change together.
    return EnemyMoves::removedAtEnd(engine::MoveBy::create(FIRE_TIME, flight));
}

engine::Action* makeFlicker() {
    auto* up = engine::TintBy::create(FLICKER, FLICKER_TINT, FLICKER_TINT, FLICKER_TINT);
    return engine::RepeatForever::create(engine::Sequence::create(up, up->reverse()));
}

}  // namespace

Robot1* Robot1::create(engine::Texture2D* texture) {
    return engine::createWith<Robot1>(texture);
}

bool Robot1::init(engine::Texture2D* texture) {
    if (!EnemySprite::init(texture, EnemyMoves::picture(FRONT_PICTURE))) return false;
    // A reused robot keeps its frames: they are cut from the same texture every time.
    if (!_frontFrame || _frontFrame->getTexture() != texture) {
        _frontFrame =
            engine::SpriteFrame::createWithTexture(texture, EnemyMoves::picture(FRONT_PICTURE));
        _sideFrame =
            engine::SpriteFrame::createWithTexture(texture, EnemyMoves::picture(SIDE_PICTURE));
    }
    // A reused robot still has false here from its last run, and would skip the opening move to
    // the fixed height.
    _firstMove = true;
    // flipToPlayesPos and shot set these frames without checking them, so a robot lacking either
    // one fails to initialise.
    return _frontFrame && _sideFrame;
}

void Robot1::action() {
    runAction(_cycle.get(makeCycle));
}

void Robot1::prepareMoves() {
    _cycle.prepare(makeCycle);
    // Each move's target is set again when it starts.
    _moves.prepare([] { return makeMove(engine::Point()); });
}

void Robot1::moveToNextPosAndAction() {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Point target;
    if (_firstMove) {
        _firstMove = false;
        // The first target ignores the craft: a random whole x across the window, at 0.3 of its
        // height, so 288 in a window 960 high.
        target = {std::trunc(static_cast<float>(Random::unit()) * win.width),
                  FIRST_HEIGHT * win.height};
    } else {
        engine::Point craft = EnemyMoves::craftPosition(this);
        auto high = static_cast<int>(craft.y - CCPScaleUtil::yWithScale(BELOW_CRAFT));
        // Taking the smaller value keeps low from passing high. At a scale of 1, a craft at y 800
        // gives the range 350 to 600; a craft at y 500 gives high 300, so low drops to 300 too and
        // one height is left.
        int low = std::min(static_cast<int>(CCPScaleUtil::yWithScale(LOWEST_TOP)), high);
        target = {craft.x, static_cast<float>(EnemyMoves::randomInt(low, high))};
    }
    runAction(_moves.get(
        [&] { return makeMove(target); },
        [&](engine::Sequence* kept) {
            // The kept sequence still holds the previous target, so its walk is initialised again
            // with the new one before it runs.
            static_cast<engine::MoveTo*>(kept->getActionAt(1))->initWithDuration(MOVE_TIME, target);
        }));
}

void Robot1::flipToPlayesPos() {
    float craftX = EnemyMoves::craftPosition(this).x;
    // The side picture is mirrored when the craft is to the right and used as it is when the craft
    // is to the left; the front shows only when both x values are exactly equal.
    if (getPositionX() < craftX) {
        setDisplayFrame(_sideFrame);
        setFlipX(true);
    } else if (getPositionX() > craftX) {
        setDisplayFrame(_sideFrame);
        setFlipX(false);
    } else {
        setDisplayFrame(_frontFrame);
        setFlipX(false);
    }
}

void Robot1::shot() {
    setDisplayFrame(_frontFrame);
    setFlipX(false);
    engine::Size win = engine::Director::getInstance()->getWinSize();
    // The longer window side becomes the length of each flight vector. In a 640 by 960 window that
    // is 960 units, which a fire covers in 8 s at 120 units per second.
    float reach = std::max(win.width, win.height);
    for (int i = 0; i < FAN_FIRES; ++i) {
        // Steps through 30, 60, 90, 120 and 150 degrees, so the third fire goes straight up and
        // the others lie evenly on both sides of it.
        float angle =
            (FAN_FROM + FAN_STEP * static_cast<float>(i)) * std::numbers::pi_v<float> / 180;
        // The base class's shot is named in full because Robot1::shot hides it. The vector passed
        // here is what FireOfRobot::action later reads back as its position.
        EnemySprite::shot({reach * std::cos(angle), reach * std::sin(angle)});
    }
}

float Robot1::getDodgeDistance() {
    engine::Size size = getContentSize();
    // The reach is the longer side of the robot's current content size, scaled down in early
    // rounds and never larger than that side.
    return std::max(size.width, size.height) * std::min(1.0f, EnemyMoves::roundTenths());
}

float Robot1::getDodgeVelocity() {
    return CCPScaleUtil::xWithScale(DODGE_VELOCITY) * EnemyMoves::roundTenths();
}

FireOfRobot* FireOfRobot::create(engine::Texture2D* texture) {
    return engine::createWith<FireOfRobot>(texture);
}

bool FireOfRobot::init(engine::Texture2D* texture) {
    return EnemyBullet::init(texture, EnemyMoves::picture(FIRE_PICTURE));
}

void FireOfRobot::action() {
    // It was placed at its flight vector; it starts from the robot.
    engine::Point flight = getPosition();
    // The position must be read before this line, as moving the fire to its shooter overwrites the
    // flight vector. With no shooter the fire starts from where it was placed.
    if (getShooter()) setPosition(getShooter()->getPosition());
    runAction(_flight.get([&] { return makeFire(flight); },
                          [&](engine::Action* kept) {
                              auto* fire = static_cast<CCRemoveSelfAtLast*>(kept);
                              auto* move = static_cast<engine::MoveBy*>(fire->innerAction());
                              move->initWithDuration(FIRE_TIME, flight);
                              fire->initWithAction(move, true);
                          }));
    runAction(_flicker.get(makeFlicker));
}

void FireOfRobot::prepareMoves() {
    // The flight vector is set again at every shot.
    _flight.prepare([] { return makeFire(engine::Point()); });
    _flicker.prepare(makeFlicker);
}

EnemySprite* Robot1Layer::allocateEnemy() {
    return newEnemy<Robot1>();
}

EnemyBullet* Robot1Layer::allocateBullet() {
    return newBullet<FireOfRobot>();
}

void Robot1Layer::addEnemy() {
    engine::Point at(EnemyMoves::spawnX(SPAWN_LEFT, SPAWN_RIGHT), EnemyMoves::spawnY());
    addEnemyWithPos(at);
    // The twin starts at the same point 1.25 s later, half of the 2.5 s cycle, so the pair move
    // and fire in turn. getGroupSize tests the same round and has to report the same number.
    if (playerCurrentRound() == TWIN_ROUND) addEnemyWithPos(at, TWIN_DELAY);
}

int Robot1Layer::getGroupSize() {
    return playerCurrentRound() == TWIN_ROUND ? 2 : 1;
}

int Robot1Layer::getMostBulletsOut() {
    // A new robot fires at the end of its first move, which is shorter than a cycle.
    return getMostEnemiesOut() * mostVolleys(getBulletLife(), std::min(CYCLE, MOVE_TIME)) *
           FAN_FIRES;
}

float Robot1Layer::getBulletLife() {
    // The fade counts as part of the life, since a fire that has been hit is still in use while it
    // fades.
    return FIRE_TIME + EnemyCommon::DEATH_FADE_TIME;
}

int Robot1Layer::getAddInterval() {
    return ADD_INTERVAL;
}
