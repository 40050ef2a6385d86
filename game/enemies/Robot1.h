#pragma once

#include "engine/base/Ref.h"
#include "engine/nodes/SpriteFrame.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemySprite.h"

// The robot: every 2.5 s it turns to the craft, walks in 1.5 s to a point at least 200 below
// it and fires a fan of five fires up over the whole screen. It dodges bombs and comes back.
class Robot1 final : public EnemySprite, public DodgeMan {
  public:
    using EnemySprite::init;

    static Robot1* create(engine::Texture2D* texture);
    bool init(engine::Texture2D* texture) override;
    void action() override;
    void prepareMoves() override;
    // Turns to the craft, moves to the next point and fires there.
    void moveToNextPosAndAction();
    // Shows its side towards the craft, or its front when level with it.
    void flipToPlayesPos();
    // Faces front and fires five fires fanned from 30 to 150 degrees.
    void shot();
    // Its reach grows with its size and the round, its speed with the round.
    float getDodgeDistance() override;
    float getDodgeVelocity() override;

    bool isFirstMove() const { return _firstMove; }
    engine::SpriteFrame* getFrontFrame() const { return _frontFrame; }
    engine::SpriteFrame* getSideFrame() const { return _sideFrame; }

  private:
    engine::RefPtr<engine::SpriteFrame> _frontFrame;
    engine::RefPtr<engine::SpriteFrame> _sideFrame;
    bool _firstMove = true;
    Kept<engine::Action> _cycle;
    // Two: a move still running (held by the beam) when the next begins.
    Kept<engine::Sequence, 2> _moves;
};

// One of the robot's fires: it flies the vector it was fired with, from the robot, in 8 s,
// flickering.
class FireOfRobot final : public EnemyBullet {
  public:
    using EnemyBullet::init;

    static FireOfRobot* create(engine::Texture2D* texture);
    bool init(engine::Texture2D* texture) override;
    void action() override;
    void prepareMoves() override;

  private:
    Kept<engine::Action> _flight;
    Kept<engine::Action> _flicker;
};

// One robot at a time; in round 6 each comes with a twin.
class Robot1Layer final : public EnemyFactory {
  public:
    using EnemyFactory::init;

    EnemySprite* allocateEnemy() override;
    EnemyBullet* allocateBullet() override;
    void addEnemy() override;
    int getAddInterval() override;
    int getMoveType() override { return 1; }
    int getGroupSize() override;
    // Five fires a volley, a volley at the end of each move.
    int getMostBulletsOut() override;
    float getBulletLife() override;
};
