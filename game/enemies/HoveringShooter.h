#pragma once

#include <string>

#include "engine/actions/SplineActions.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/nodes/MotionStreak.h"
#include "game/enemies/EnemyBullet.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemyMoves.h"
#include "game/enemies/EnemySprite.h"

// What the plane and the two thunder gods share: they rise from below the screen, then hover,
// every few seconds halving their sideways distance to the craft and firing curving bullets up
// at it. They stay until they are killed. A kind gives its shot, the animation it plays before
// each shot and the pause after it.
class HoveringShooter : public EnemySprite {
  public:
    using EnemySprite::init;

    // Tag of the hover loop, so that a new loop replaces the old one.
    static constexpr int TAG_HOVER = 99;

    // The rise, then the hover loop.
    void action() override;
    void prepareMoves() override;
    // One step of the hover loop: half way to the craft's x in 1 s, the kind's shot animation,
    // shot(), the pause, and again.
    void moveToNextPos();
    // Fires the kind's volley.
    virtual void shot() = 0;

  protected:
    // The animation played (twice) before each shot; empty for none.
    virtual const std::string& getShotAnimation() const = 0;
    // Seconds from a shot to the next move.
    virtual float getPause() const = 0;

  private:
    engine::Sequence* makeHover(const engine::Point& move);

    Kept<engine::Action> _rise;
    // Two: each round of the loop starts the next from its own last action.
    Kept<engine::Sequence, 2> _hover;
};

// A bullet that bends away to one side, swings back over the craft's x 600 units above where
// it was fired and flies on past it, pointing where it heads and trailing a streak. The
// factory alternates the side of the first bend from bullet to bullet.
class CurvingBullet : public EnemyBullet {
  public:
    using EnemyBullet::init;

    ~CurvingBullet() override;

    // Also back to the first bend's default side and no trail.
    bool init(engine::Texture2D* texture, const engine::Rect& rect) override;
    // The spline flight; the bullet leaves its parent at its end.
    void action() override;
    void prepareMoves() override;
    // False while both kept trails, or both their fades, are still in use.
    bool isReadyToFly() const override;
    // Turns the bullet along its heading and drags the streak with it.
    void update(float dt) override;
    // Any change of visibility ends the streak at once.
    void setVisible(bool visible) override;
    // The streak fades out on its own once the bullet is gone.
    void onExit() override;

    void setCurveLeft(bool left) { _curveLeft = left; }
    bool isCurveLeft() const { return _curveLeft; }
    engine::MotionStreak* getStreak() const { return _streak; }

  protected:
    // Seconds of the flight.
    virtual float getFlightTime() const = 0;
    // The streak's stroke width (scaled units) and colour.
    virtual float getStreakWidth() const = 0;
    virtual engine::Color3B getStreakColor() const = 0;

  private:
    CCRemoveSelfAtLast* makeFlight();
    void dropStreak();
    void fadeStreak();

    bool _curveLeft = false;
    engine::Point _previousPosition;
    engine::RefPtr<engine::MotionStreak> _streak;  // this flight's trail, if any
    EnemyMoves::KeptStreaks _keptStreaks;
    engine::PointArray _points;  // kept: six points every flight
    Kept<CCRemoveSelfAtLast> _flight;
    // Two: a trail may still be fading when the bullet flies again.
    Kept<engine::Action, 2> _streakFade;
};

// The factory of a hovering shooter: move type 1, one shooter to round 5, two to round 8, then
// three, none at all before round 4. Every bullet it hands out bends first to the other side.
class HoveringShooterLayer : public EnemyFactory {
  public:
    using EnemyFactory::init;

    // The common spawn, from round 4 on.
    void addEnemy() override;
    int getMaxEnemyNum() override;
    int getMoveType() override { return 1; }
    // A bullet of the kind whose first bend goes to the other side than the last one's.
    EnemyBullet* allocateBullet() override;
    // The shooters' volleys after their rise, each place refilled when its shooter is killed.
    int getMostBulletsOut() override;
    float getBulletLife() override;

    bool getCurveLeftToggle() const { return _curveLeftToggle; }

    // What a kind's shooter and bullet do at each volley.
    struct VolleyRules {
        int bullets;                   // fired at once
        float pause;                   // s after the volley
        const std::string* animation;  // played twice before it; null for none
        float flight;                  // s, each bullet's flight
    };
    virtual VolleyRules getVolleyRules() const = 0;

  protected:
    // A new, initialised bullet of the kind.
    virtual CurvingBullet* allocateCurvingBullet() = 0;
    // A spare leaves the side of the next bend alone.
    EnemyBullet* newSpareBullet() override { return allocateCurvingBullet(); }

  private:
    bool _curveLeftToggle = false;
};
