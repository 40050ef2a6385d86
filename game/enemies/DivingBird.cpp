#include "game/enemies/DivingBird.h"

#include <cmath>
#include <numbers>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/SplineActions.h"
#include "engine/core/Director.h"
#include "game/app/CCPScaleUtil.h"
#include "game/enemies/EnemyMoves.h"

namespace {

constexpr float DRIFT_SHARE = 1.0f / 8;  // of the field's rise
// The approach: a straight rise by twice the spawn depth, then a swerve this far right and up.
constexpr float SWERVE_X = 50;
constexpr float SWERVE_Y = 100;
constexpr float APPROACH_TENSION = 1;
// The dive frame points its head 30 degrees below the horizontal, to the left: turning it by
// these angles points it along the dive.
constexpr float DIVE_TURN = -30;        // degrees, the frame mirrored
constexpr float DIVE_TURN_BACK = -145;  // degrees, for dives that go up and left
constexpr float UPWARD_LEFT = 90;       // degrees: dives steeper than this are not mirrored
// The halves the birds take turns in.
constexpr float RIGHT_HALF_FROM = 0.5f, RIGHT_HALF_TO = 0.9f;
constexpr float LEFT_HALF_FROM = 0.1f, LEFT_HALF_TO = 0.5f;

constexpr size_t APPROACH_POINTS = 3;

}  // namespace

bool DivingBird::initBird(engine::Texture2D* texture, const engine::Rect& picture,
                          const engine::Rect& diveFrame) {
    if (!EnemySprite::init(texture, EnemyMoves::picture(picture))) return false;
    // A reused bird keeps its dive frame: it is cut from the same texture every time.
    if (!_attackFrame || _attackFrame->getTexture() != texture)
        _attackFrame =
            engine::SpriteFrame::createWithTexture(texture, EnemyMoves::picture(diveFrame));
    _approaching = true;
    _attackDirection = engine::Point();
    return true;
}

float DivingBird::getScrollVelocityY() {
    return EnemySprite::getScrollVelocityY() * DRIFT_SHARE;
}

void DivingBird::action() {
    float y0 = getPositionY();
    _approachPath.assign(
        {{0, 0},
         {0, -2 * y0},
         {CCPScaleUtil::xWithScale(SWERVE_X), -2 * y0 - CCPScaleUtil::yWithScale(SWERVE_Y)}});
    runAction(_approach.get([&] { return makeApproach(); },
                            [&](engine::Sequence* kept) {
                                static_cast<engine::CardinalSplineBy*>(kept->getActionAt(0))
                                    ->initWithDuration(getApproachTime(), _approachPath,
                                                       APPROACH_TENSION);
                            }));
    EnemyMoves::runAnimation(this, getFlyAnimation());
}

engine::Sequence* DivingBird::makeApproach() {
    return engine::Sequence::create(
        engine::CardinalSplineBy::create(getApproachTime(), _approachPath, APPROACH_TENSION),
        engine::CallFuncN::create(
            [](engine::Node* node) { static_cast<DivingBird*>(node)->dive(); }));
}

void DivingBird::prepareMoves() {
    // The approach's three points and the dive's end are set again at each use.
    _approachPath.assign(APPROACH_POINTS, engine::Point());
    _approach.prepare([this] { return makeApproach(); });
    _dive.prepare([this] { return EnemyMoves::removedAtEnd(diveMove(engine::Point())); });
    EnemyMoves::prepareAnimation(this, getFlyAnimation());
}

void DivingBird::update(float dt) {
    EnemySprite::update(dt);
    if (_approaching && getPlayer() && getParent()) setFlipX(craftPosition().x >= getPositionX());
}

engine::Point DivingBird::craftPosition() const {
    return EnemyMoves::craftPosition(this);
}

engine::Point DivingBird::craftCentre() const {
    Player* craft = getPlayer();
    if (!craft) return getPosition();
    engine::Size size = craft->getContentSize();
    engine::Point anchor = craft->getAnchorPoint();
    engine::Point offset((0.5f - anchor.x) * size.width, (0.5f - anchor.y) * size.height);
    return craftPosition() + offset;
}

void DivingBird::dive() {
    stopAllActions();
    if (_attackFrame) setDisplayFrame(_attackFrame);
    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Point p = diveTarget(), e = diveOrigin();
    int dx = static_cast<int>(p.x - e.x), dy = static_cast<int>(p.y - e.y);
    // Right on the craft's centre there is no heading: dive straight down.
    if (dx == 0 && dy == 0) dy = -1;
    float sum = static_cast<float>(std::abs(dx) + std::abs(dy));
    _attackDirection = engine::Point(static_cast<float>(dx) / sum, static_cast<float>(dy) / sum);
    // Steps of the heading (not of unit length) until the walk leaves the window's size.
    engine::Point walked;
    while (std::fabs(walked.x) < win.width && std::fabs(walked.y) < win.height)
        walked = walked + _attackDirection;
    const engine::Point to = getPosition() + walked;
    runAction(_dive.get([&] { return EnemyMoves::removedAtEnd(diveMove(to)); },
                        [&](CCRemoveSelfAtLast* kept) {
                            // The kind's ease around a move to the dive's end.
                            auto* ease = static_cast<engine::ActionEase*>(kept->innerAction());
                            auto* move = static_cast<engine::MoveTo*>(ease->getInnerAction());
                            move->initWithDuration(move->getDuration(), to);
                            ease->refreshDuration();
                            kept->initWithAction(ease, true);
                        }));

    float angle = std::atan2(static_cast<float>(dy), static_cast<float>(dx)) * 180 /
                  std::numbers::pi_v<float>;
    setFlipX(true);
    setRotation(DIVE_TURN - angle);
    if (angle > UPWARD_LEFT) {
        setFlipX(false);
        setRotation(DIVE_TURN_BACK - angle);
    }
    _approaching = false;
}

void DivingBirdLayer::addEnemy() {
    float x = _leftSide ? EnemyMoves::spawnX(LEFT_HALF_FROM, LEFT_HALF_TO)
                        : EnemyMoves::spawnX(RIGHT_HALF_FROM, RIGHT_HALF_TO);
    _leftSide = !_leftSide;
    addEnemyWithPos({x, EnemyMoves::spawnY()});
}
