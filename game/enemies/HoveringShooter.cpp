/*
 * Drives an enemy that rises into view, moves sideways towards the craft and fires, together with
 * its curving bullets and the layer that limits both. The rise ends in moveToNextPos(), which runs
 * a sequence of move, shot animation, shot and pause whose last step calls moveToNextPos() again.
 * A bullet fixes its whole path when action() runs and draws a trail that lives in the factory's
 * layer, so the trail can fade after the bullet has left. Moves and trails are prepared ahead and
 * set again for each use.
 */
#include "game/enemies/HoveringShooter.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/SplineActions.h"
#include "engine/nodes/Animation.h"
#include "game/app/CCPScaleUtil.h"
#include "game/enemies/EnemyCommon.h"
#include "game/enemies/EnemyMoves.h"

namespace {

constexpr float RISE = 500;              // units, up into view
constexpr float RISE_TIME = 1;           // s
constexpr float RISE_PERIOD = 1.2f;      // of the elastic ease
constexpr float MOVE_TIME = 1;           // s, each half-way move
constexpr float MOVE_SHARE = 0.5f;       // of the sideways distance to the craft
constexpr unsigned SHOT_ANIMATIONS = 2;  // the shot animation plays twice before a shot

constexpr int FIRST_ROUND = 4;  // no hovering shooter before this round
constexpr int ONE_TO_ROUND = 5, TWO_TO_ROUND = 8;
constexpr float SPAWN_LEFT = 0.2f, SPAWN_RIGHT = 0.8f;

// The bullet's path, relative to where it was fired (x to the side of the first bend, y up);
// the last two points are relative to the craft's x.
constexpr float BEND_OUT_X = 100, BEND_OUT_Y = 200;
constexpr float BEND_BACK_X = 50, BEND_BACK_Y = 400;
constexpr float OVER_CRAFT_Y = 600;
constexpr float PAST_X = 200, PAST_Y = 800;
constexpr float FAR_X = 400, FAR_Y = 1000;
constexpr float PATH_TENSION = 0;
// Has to match the number of points CurvingBullet::action() assigns, so that a flight fits the
// room made by prepareMoves().
constexpr size_t FLIGHT_POINTS = 6;
constexpr float RAD_TO_DEG = 57.29578f;
constexpr float STREAK_FADE = 1;     // s
constexpr float STREAK_MIN_SEG = 1;  // units
constexpr const char* STREAK_TEXTURE = "streak.png";

engine::Action* makeRise() {
    auto* rise = engine::EaseElasticOut::create(
        engine::MoveBy::create(RISE_TIME, CCPScaleUtil::ccpWithScale(0, RISE)), RISE_PERIOD);
    return engine::Sequence::create(rise, engine::CallFuncN::create([](engine::Node* node) {
                                        static_cast<HoveringShooter*>(node)->moveToNextPos();
                                    }));
}

engine::Action* makeStreakFade(float fade) {
    return engine::Sequence::create(engine::DelayTime::create(fade),
                                    engine::RemoveSelf::create(true));
}

}  // namespace

// --- HoveringShooter -----------------------------------------------------------------------

void HoveringShooter::action() {
    runAction(_rise.get(makeRise));
}

void HoveringShooter::prepareMoves() {
    _rise.prepare(makeRise);
    // Each hover's move is set again when it starts.
    _hover.prepare([this] { return makeHover(engine::Point()); });
}

engine::Sequence* HoveringShooter::makeHover(const engine::Point& move) {
    // The move must stay the first step: moveToNextPos() reaches it by index 0 to set it again.
    std::vector<engine::FiniteTimeAction*> steps{engine::MoveBy::create(MOVE_TIME, move)};
    const std::string& name = getShotAnimation();
    // Looked up only while the sequence is built, so the animation must be registered before
    // prepareMoves() runs. With an empty or unknown name the step is left out and the shot follows
    // the move at once.
    if (engine::Animation* animation =
            name.empty() ? nullptr : engine::AnimationCache::shared().animationByName(name)) {
        steps.push_back(
            engine::Repeat::create(engine::Animate::create(animation), SHOT_ANIMATIONS));
    }
    steps.push_back(engine::CallFuncN::create(
        [](engine::Node* node) { static_cast<HoveringShooter*>(node)->shot(); }));
    steps.push_back(engine::DelayTime::create(getPause()));
    steps.push_back(engine::CallFuncN::create(
        [](engine::Node* node) { static_cast<HoveringShooter*>(node)->moveToNextPos(); }));
    return engine::Sequence::createWithArray(steps);
}

void HoveringShooter::moveToNextPos() {
    // With the craft at x = 300 and the shooter at 100 the move is 100, and the next one 50 if the
    // craft stays. Without a craft, craftPosition() gives the shooter's own place, so it stays and
    // fires from there.
    const engine::Point move((EnemyMoves::craftPosition(this).x - getPositionX()) * MOVE_SHARE, 0);
    // After the rise there is no hover to stop. Later the call comes from the running hover's own
    // last step, and that hover has to go before the next one takes the tag.
    stopActionByTag(TAG_HOVER);
    // The kind's animation and pause never change: only the move is set again.
    engine::Action* loop = _hover.get(
        [&] { return makeHover(move); },
        [&](engine::Sequence* kept) {
            // MOVE_TIME is the same as before, so the sequence's total length still holds.
            static_cast<engine::MoveBy*>(kept->getActionAt(0))->initWithDuration(MOVE_TIME, move);
        });
    loop->setTag(TAG_HOVER);
    runAction(loop);
}

// --- CurvingBullet -------------------------------------------------------------------------

CurvingBullet::~CurvingBullet() = default;

bool CurvingBullet::init(engine::Texture2D* texture, const engine::Rect& rect) {
    if (!EnemyBullet::init(texture, rect)) return false;
    _curveLeft = false;
    _previousPosition = engine::Point();
    _streak = nullptr;
    return true;
}

void CurvingBullet::action() {
    engine::Point p0 = getPosition();
    float t = EnemyMoves::craftPosition(this, getPlayer()).x;
    float s = _curveLeft ? -1.0f : 1.0f;
    float s2 = p0.x > t ? -1.0f : 1.0f;
    auto at = [](float x, float dx, float y, float dy) {
        return engine::Point(x + CCPScaleUtil::xWithScale(dx), y + CCPScaleUtil::yWithScale(dy));
    };
    // The craft's x was read once, so the path does not follow it later. At scale 1, a start at
    // (200, 100) with t = 100 and _curveLeft false gives (200, 100), (300, 300), (250, 500), (100,
    // 700), (-100, 900) and (-300, 1100). The list must be filled before the flight is built or
    // set, as both read it.
    _points.assign({p0, at(p0.x, BEND_OUT_X * s, p0.y, BEND_OUT_Y),
                    at(p0.x, BEND_BACK_X * s, p0.y, BEND_BACK_Y), at(t, 0, p0.y, OVER_CRAFT_Y),
                    at(t, PAST_X * s2, p0.y, PAST_Y), at(t, FAR_X * s2, p0.y, FAR_Y)});
    runAction(_flight.get([&] { return makeFlight(); },
                          [&](CCRemoveSelfAtLast* kept) {
                              // The cast relies on makeFlight() wrapping a CardinalSplineTo. The
                              // spline gets its new points first, then the wrapper is initialised
                              // around it again.
                              auto* spline =
                                  static_cast<engine::CardinalSplineTo*>(kept->innerAction());
                              spline->initWithDuration(getFlightTime(), _points, PATH_TENSION);
                              kept->initWithAction(spline, true);
                          }));

    _previousPosition = p0;
    _streak = nullptr;
    EnemyFactory* layer = getShooter() ? getShooter()->getFactory() : nullptr;
    if (!layer) return;
    _streak =
        EnemyMoves::keptStreak(_keptStreaks, STREAK_FADE, CCPScaleUtil::xWithScale(STREAK_MIN_SEG),
                               getStreakWidth(), getStreakColor(), STREAK_TEXTURE);
    if (!_streak) return;
    _streak->setFastMode(true);
    // The trail takes the bullet's coordinates unchanged, so the bullet's parent and the layer
    // must share one coordinate space.
    _streak->setPosition(p0);
    layer->addChild(_streak);
}

void CurvingBullet::prepareMoves() {
    // Every flight sets its six points again, in the room kept here.
    _points.assign(FLIGHT_POINTS, engine::Point());
    _flight.prepare([this] { return makeFlight(); });
    EnemyMoves::prepareStreaks(_keptStreaks, STREAK_FADE, CCPScaleUtil::xWithScale(STREAK_MIN_SEG),
                               getStreakWidth(), getStreakColor(), STREAK_TEXTURE);
    _streakFade.prepare([] { return makeStreakFade(STREAK_FADE); });
}

// True only if the next shot can take both its trail and that trail's fade from the kept ones.
bool CurvingBullet::isReadyToFly() const {
    return _keptStreaks.streaks.hasFree() && _streakFade.hasFree();
}

CCRemoveSelfAtLast* CurvingBullet::makeFlight() {
    return EnemyMoves::removedAtEnd(
        engine::CardinalSplineTo::create(getFlightTime(), _points, PATH_TENSION));
}

void CurvingBullet::update(float dt) {
    EnemyBullet::update(dt);
    engine::Point p = getPosition();
    // This is the angle from the vertical: going from (100, 100) to (110, 110) makes both
    // differences -10 and gives 45 degrees. A level move divides by 0 and gives 90 degrees to one
    // side. No move at all gives 0/0, a NaN, and the old rotation stays.
    float heading = std::atan((_previousPosition.x - p.x) / (_previousPosition.y - p.y));
    if (!std::isnan(heading)) setRotation(heading * RAD_TO_DEG);
    _previousPosition = p;
    if (_streak && isVisible()) _streak->setPosition(p);
}

void CurvingBullet::setVisible(bool visible) {
    // Each call ends the trail at once, whether it shows or hides the bullet, and no new one is
    // laid until action() runs again.
    dropStreak();
    EnemyBullet::setVisible(visible);
}

void CurvingBullet::onExit() {
    EnemyBullet::onExit();
    fadeStreak();
}

void CurvingBullet::dropStreak() {
    if (!_streak) return;
    _streak->reset();
    _streak->removeFromParentAndCleanup(true);
    _streak = nullptr;
}

void CurvingBullet::fadeStreak() {
    // A trail left in its layer would stay there for good: one per bullet ever fired.
    if (!_streak || !_streak->getParent()) return;
    // Waiting for the trail's own fade time lets its last points vanish before it is removed. The
    // action runs on the trail, because the bullet is leaving the scene.
    const float fade = _streak->getFade();
    _streak->runAction(
        _streakFade.get([&] { return makeStreakFade(fade); },
                        [&](engine::Action* kept) {
                            auto* wait = static_cast<engine::Sequence*>(kept)->getActionAt(0);
                            static_cast<engine::DelayTime*>(wait)->initWithDuration(fade);
                        }));
}

// --- HoveringShooterLayer ------------------------------------------------------------------

void HoveringShooterLayer::addEnemy() {
    if (playerCurrentRound() < FIRST_ROUND) return;
    addEnemyWithPos({EnemyMoves::spawnX(SPAWN_LEFT, SPAWN_RIGHT), EnemyMoves::spawnY()});
}

// Rounds up to 5 allow one shooter, rounds 6 to 8 two, and later ones three.
int HoveringShooterLayer::getMaxEnemyNum() {
    int round = playerCurrentRound();
    if (round <= ONE_TO_ROUND) return 1;
    return round <= TWO_TO_ROUND ? 2 : 3;
}

int HoveringShooterLayer::getMostBulletsOut() {
    const VolleyRules rules = getVolleyRules();
    const engine::Animation* animation =
        rules.animation ? engine::AnimationCache::shared().animationByName(*rules.animation)
                        : nullptr;
    const float shotAnimation =
        animation ? SHOT_ANIMATIONS * animation->getDuration() * animation->getLoops() : 0;
    // A new shooter fires after its rise and first move, each later volley a move and a pause
    // after the last.
    const float first = RISE_TIME + MOVE_TIME + shotAnimation;
    // The shorter gap between volleys gives the higher count. Both gaps contain the animation
    // time; without it they are 2 s against 1 s plus the pause, so the cycle is the shorter one
    // only for a pause under 1 s.
    const float cycle = MOVE_TIME + shotAnimation + rules.pause;
    return getMostEnemiesOut() * mostVolleys(getBulletLife(), std::min(first, cycle)) *
           rules.bullets;
}

// The death fade is added to the full flight so that a bullet hit late still counts while it
// fades.
float HoveringShooterLayer::getBulletLife() {
    return getVolleyRules().flight + EnemyCommon::DEATH_FADE_TIME;
}

EnemyBullet* HoveringShooterLayer::allocateBullet() {
    // Flipped before the allocation, so a failed one uses up a turn too. The toggle belongs to the
    // layer, so successive bullets alternate sides whichever shooter fires them.
    _curveLeftToggle = !_curveLeftToggle;
    CurvingBullet* bullet = allocateCurvingBullet();
    if (bullet) bullet->setCurveLeft(_curveLeftToggle);
    return bullet;
}
