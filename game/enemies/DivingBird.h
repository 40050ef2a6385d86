#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/SplineActions.h"
#include "engine/base/Ref.h"
#include "engine/nodes/SpriteFrame.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemySprite.h"

// What eagles and vultures share: they rise slowly with the field, facing the craft, swerve,
// then dive at where the craft is in a straight line that runs until it leaves the window.
// A kind gives its pictures and timings.
class DivingBird : public EnemySprite {
  public:
    using EnemySprite::init;

    // Cuts picture from texture and keeps diveFrame (scaled rectangles) for the dive.
    bool initBird(engine::Texture2D* texture, const engine::Rect& picture,
                  const engine::Rect& diveFrame);
    // The approach (a swerving rise) and then the dive.
    void action() override;
    void prepareMoves() override;
    // Faces the craft while approaching.
    void update(float dt) override;
    // An eighth of the field's rise.
    float getScrollVelocityY() override;

    // Turns towards the craft and dives; the sprite leaves its parent at the end.
    void dive();
    bool isApproaching() const { return _approaching; }
    const engine::Point& getAttackDirection() const { return _attackDirection; }

  protected:
    // Seconds of the swerving rise.
    virtual float getApproachTime() const = 0;
    // The dive's target and the bird's own point, both in the bird's parent's space.
    virtual engine::Point diveTarget() const = 0;
    virtual engine::Point diveOrigin() const = 0;
    // The dive's move over its time: the kind's ease around a MoveTo (a reused bird moves that
    // MoveTo's end to its new target).
    virtual engine::ActionInterval* diveMove(const engine::Point& to) const = 0;
    // The name of the kind's flapping animation.
    virtual const std::string& getFlyAnimation() const = 0;

    // The craft's centre (its position corrected by its anchor and size) in the parent's space.
    engine::Point craftCentre() const;
    engine::Point craftPosition() const;

  private:
    engine::Sequence* makeApproach();
    bool _approaching = true;
    engine::Point _attackDirection;
    engine::RefPtr<engine::SpriteFrame> _attackFrame;
    engine::PointArray _approachPath;  // kept: its points change, its length does not
    Kept<engine::Sequence> _approach;
    Kept<CCRemoveSelfAtLast> _dive;
};

// Sends birds into the two halves of the window by turns, the right half first.
class DivingBirdLayer : public EnemyFactory {
  public:
    void addEnemy() override;

  private:
    bool _leftSide = false;
};
