// The enemy kinds: each kind's numbers (limits, intervals, pictures, spawn points) and the
// movement rules that make it what it is.
#include <array>
#include <initializer_list>

#include "engine/actions/IntervalActions.h"
#include "engine/nodes/Animation.h"
#include "game/enemies/Ball.h"
#include "game/enemies/Cactus.h"
#include "game/enemies/Crow.h"
#include "game/enemies/DivingBird.h"
#include "game/enemies/Eagle.h"
#include "game/enemies/EnemyKinds.h"
#include "tests/game/EnemyTestSupport.h"

namespace {

using enemytest::EnemyWorld;
using enemytest::FRAME;
using enemytest::WIN_H;
using enemytest::WIN_W;
using engine::Point;
using engine::Rect;

using EnemyKindTest = enemytest::EnemyKindWorld;

TEST_F(EnemyKindTest, CrowSweepsAwayFromTheCraftsSideAndLeavesAfterTwelveSeconds) {
    EnemyFactory* f = addKind("CrowLayer", 1);
    // Each triple is round, most alive at once and add interval. The limit holds at 5 through
    // round 2, is 13 in round 3 and 19 in round 9, while the interval stays 2.
    expectLimits(f, {{{1, 5, 2}}, {{2, 5, 2}}, {{3, 13, 2}}, {{9, 19, 2}}});
    EXPECT_EQ(f->getMoveType(), 1);
    engine::Animation* fly = engine::AnimationCache::shared().animationByName("crow_fly");
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(fly->getFrames().size(), 2u);
    EXPECT_FLOAT_EQ(fly->getDelayPerUnit(), 0.25f);

    EXPECT_EQ(textureRect(f->allocateEnemy()), Rect(0, 0, 89, 44));
    // Without its timer the factory holds just the crow spawned below. A timed spawn every 2 s
    // would leave newer crows in the list that must be empty at the end.
    f->purgeTimer();
    craft->setPosition(600, 800);  // the crow starts left of the craft: it flies right
    EnemySprite* crow = spawnOne(f);
    ASSERT_NE(crow, nullptr);
    EXPECT_NEAR(crow->getPositionY(), -0.25f * WIN_H, 5);  // one frame into its flight
    // The furthest right it can start, 576, is still left of the craft at 600, so the flight to
    // the right and the flip hold for whatever position is drawn.
    EXPECT_GE(crow->getPositionX(), 64);
    EXPECT_LE(crow->getPositionX(), 576);
    EXPECT_TRUE(crow->isFlipX());
    // The crow is still read after the factory has thrown it away, so the test holds its own
    // reference.
    engine::RefPtr<EnemySprite> keep(crow);
    Point start = crow->getPosition();
    runFor(6);
    EXPECT_GT(crow->getPositionX(), start.x);
    EXPECT_GT(crow->getPositionY(), start.y);
    // Together with the 6 s above this makes 12.2 s, just past the end of the flight.
    runFor(6.2f);
    EXPECT_EQ(crow->getParent(), nullptr);
    EXPECT_TRUE(f->getEnemies().empty());
}

TEST_F(EnemyKindTest, EveryKindHasItsLimitsIntervalsAndMoveType) {
    struct Row {
        const char* label;
        int moveType;
        std::initializer_list<std::array<int, 3>> limits;  // round, max alive, add interval
    };
    // Rounds are mostly picked on both sides of a change: CactusLayer still adds every 4 s in
    // round 3 and every 2 s from round 4. Values need not move one way only: StarBallLayer's
    // interval is 2, 1 and 2 in rounds 7, 8 and 9.
    const Row rows[] = {
        {"CactusLayer", 1, {{1, 5, 4}, {3, 5, 4}, {4, 5, 2}}},
        {"ParachuteCactusLayer", 1, {{1, 6, 2}, {7, 12, 2}}},
        {"Slime1Layer", 0, {{6, 7, 3}, {9, 10, 3}}},
        {"Slime2Layer", 0, {{6, 2, 7}, {9, 2, 7}}},
        {"EagleLayer", 0, {{4, 1, 2}, {7, 1, 2}, {8, 2, 2}}},
        {"VultureLayer", 0, {{2, 1, 1}, {5, 1, 1}, {6, 2, 1}, {8, 2, 1}, {9, 3, 1}}},
        {"DragonLayer", 0, {{1, 1, 5}, {6, 1, 5}}},
        {"Plane1Layer", 0, {{1, 1, 4}, {2, 1, 4}, {3, 3, 4}}},
        {"StarBallLayer", 0, {{7, 50, 2}, {8, 50, 1}, {9, 50, 2}}},
        {"StarShootLayer", 0, {{6, 2, 5}, {10, 2, 5}}},
        {"Ufo1Layer", 1, {{1, 3, 5}, {10, 3, 5}}},
        {"Cloud1Layer", 0, {{1, 1, 3}, {2, 2, 3}, {3, 3, 1}, {5, 5, 1}}},
        {"Meteorite1Layer", 1, {{2, 2, 4}, {3, 2, 2}}},
        {"Plane2Layer", 1, {{4, 1, 5}, {5, 1, 5}, {6, 2, 5}, {8, 2, 5}, {9, 3, 5}}},
        {"Raijin1Layer", 1, {{5, 1, 6}, {6, 2, 6}, {9, 3, 6}}},
        {"Raijin2Layer", 1, {{5, 1, 6}, {8, 2, 6}, {9, 3, 6}}},
        {"Robot1Layer", 1, {{4, 1, 3}, {6, 1, 3}}},
        {"Plane3Layer", 1, {{10, 5, 2}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // One factory, added in round 1, is asked about all the rounds of its row, so its limits
        // have to follow the current round and not the one it was made in.
        EnemyFactory* f = addKind(row.label, 1);
        EXPECT_EQ(f->getMoveType(), row.moveType);
        expectLimits(f, row.limits);
        // The layer goes with its factory, so the next kind does not share one with it.
        layer->removeFromParentAndCleanup(true);
    }
}

TEST_F(EnemyKindTest, KindsSpawnAQuarterWindowBelowWithinTheirShareOfTheWidth) {
    struct Row {
        const char* label;
        float from, to;  // shares of the width
    } rows[] = {{"CactusLayer", 0.1f, 0.9f}, {"Slime1Layer", 0.2f, 0.8f},
                {"DragonLayer", 0.2f, 0.8f}, {"StarBallLayer", 0.1f, 0.9f},
                {"Cloud1Layer", 0.2f, 0.8f}, {"Meteorite1Layer", 0.05f, 0.95f},
                {"Robot1Layer", 0.2f, 0.8f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EnemyFactory* f = addKind(row.label, 1);
        f->purgeTimer();
        for (int i = 0; i < 20; ++i)
            f->addEnemy();
        // No frame has run since the spawns, so the enemies still wait at their spawn points and
        // the height can be compared without allowing for movement.
        for (EnemySprite* e : f->getPendingEnemies()) {
            EXPECT_GE(e->getPositionX(), std::floor(row.from * WIN_W));
            // The extra unit leaves room for rounding: in a window 640 wide, a share of 0.1 to 0.9
            // accepts 64 to 577.
            EXPECT_LE(e->getPositionX(), std::floor(row.to * WIN_W) + 1);
            EXPECT_FLOAT_EQ(e->getPositionY(), -0.25f * WIN_H);
        }
        layer->removeFromParentAndCleanup(true);
    }
}

TEST_F(EnemyKindTest, CactusIsUntouchableWhileLargeAndLeavesHalfAWindowBelow) {
    EnemyFactory* f = addKind("CactusLayer", 1);
    f->purgeTimer();
    EnemySprite* cactus = spawnOne(f);
    ASSERT_NE(cactus, nullptr);
    engine::RefPtr<EnemySprite> keep(cactus);
    EXPECT_FLOAT_EQ(cactus->getScale(), 5);
    frame();
    EXPECT_EQ(cactus->getColor(), (engine::Color3B{166, 166, 166}));
    // An empty box is what makes the cactus untouchable; the loop below checks that the layer
    // respects it.
    EXPECT_EQ(cactus->boundingBox(), Rect());
    // While large it passes the craft without a hand-over.
    enemytest::RecordingEnemyDelegate delegate;
    // The count of 60 frames ends the loop even if the cactus never shrinks.
    for (int i = 0; i < 60 && cactus->getScale() > 1; ++i) {
        layer->collisionCheck(craft, &delegate);
        frame();
    }
    EXPECT_TRUE(delegate.events.empty());
    runFor(0.8f);  // past the 0.75 s hold: back at its own size, white, above the window
    EXPECT_FLOAT_EQ(cactus->getScale(), 1);
    EXPECT_EQ(cactus->getColor(), (engine::Color3B{255, 255, 255}));
    EXPECT_GT(cactus->getPositionY(), WIN_H);
    EXPECT_EQ(cactus->boundingBox().size, engine::Size(44, 50));
    EXPECT_EQ(cactus->getParent(), layer->getRenderer());  // no upper limit
    // It falls at 4 windows in 16 s: it is gone once below -H/2.
    while (cactus->getParent() && cactus->getPositionY() > -0.49f * WIN_H)
        frame();
    // Still attached, so the loop ended because of the height and not because the cactus was
    // removed too early.
    EXPECT_NE(cactus->getParent(), nullptr);
    // At a quarter of a window a second, 0.1 s is 0.025 windows: from about -0.49 to -0.515, just
    // past the limit of -0.5.
    runFor(0.1f);
    EXPECT_EQ(cactus->getParent(), nullptr);
}

TEST_F(EnemyKindTest, EagleRightAboveTheCraftDivesStraightDownMirroredAtSixtyDegrees) {
    EnemyFactory* f = addKind("EagleLayer", 1);
    f->purgeTimer();
    auto* eagle = static_cast<DivingBird*>(spawnOne(f));
    ASSERT_NE(eagle, nullptr);
    EXPECT_TRUE(eagle->isApproaching());
    // Put the eagle's centre exactly above the craft's centre.
    craft->setPosition(320, 200);
    // The dive is aimed between box centres, so the eagle is lined up with the centre of the
    // craft's box; any sideways offset would tilt the direction away from exactly (0, -1).
    Rect craftBox = craft->boundingBox();
    eagle->setPosition(craftBox.center().x, 700);
    // Called directly, so the dive starts from this position and not from wherever the approach
    // would have ended.
    eagle->dive();
    EXPECT_EQ(eagle->getAttackDirection(), Point(0, -1));
    EXPECT_TRUE(eagle->isFlipX());
    EXPECT_FLOAT_EQ(eagle->getRotation(), 60);
    EXPECT_FALSE(eagle->isApproaching());
    engine::RefPtr<EnemySprite> keep(eagle);
    runFor(1.6f);
    // The walk ended a window's height below where it started; then it left the renderer.
    EXPECT_EQ(eagle->getParent(), nullptr);
    // Read after the removal: being thrown away leaves the position where the dive ended.
    EXPECT_NEAR(eagle->getPositionY(), 700 - WIN_H, 1.0f);
}

TEST_F(EnemyKindTest, EaglesTakeTurnsInTheTwoHalvesRightFirst) {
    EnemyFactory* f = addKind("EagleLayer", 1);
    f->purgeTimer();
    // Calling addEnemy directly goes past the limit of 1 that this kind has in round 1, so four
    // eagles can wait together.
    for (int i = 0; i < 4; ++i)
        f->addEnemy();
    const auto& eagles = f->getPendingEnemies();
    ASSERT_EQ(eagles.size(), 4u);
    for (size_t i = 0; i < eagles.size(); ++i) {
        // The list keeps the order of spawning: eagles 0 and 2 belong in the right half, 1 and 3
        // in the left. The exact middle counts as right.
        bool right = i % 2 == 0;
        float x = eagles[i]->getPositionX();
        EXPECT_EQ(x >= 0.5f * WIN_W, right) << i << ": " << x;
    }
}

TEST_F(EnemyKindTest, StarBallBouncesOffTheSidesOnceAFrameWithAtMostAFortiethOfASecond) {
    EnemyFactory* f = addKind("StarBallLayer", 1);
    f->purgeTimer();
    auto* ball = static_cast<Ball*>(spawnOne(f));
    ASSERT_NE(ball, nullptr);
    EXPECT_FLOAT_EQ(ball->radius(), 22);
    Point v = ball->getVelocity();
    EXPECT_LE(v.x, -50);
    EXPECT_LE(v.y, -50);
    // Right edge and below the floor in one frame: only the side bounce happens.
    ball->setPosition(WIN_W - 23, -0.5f * WIN_H);
    ball->setVelocity({300, -100});
    frame(0.1f);  // engine frame time 0.1 s, but the ball moves by at most 0.04 s of it
    // The capped step is 300 * 0.04 = 12, which would take the centre from 23 to 11 units off the
    // edge. With a radius of 22 it is set back to touch the side.
    EXPECT_FLOAT_EQ(ball->getPositionX(), WIN_W - 22);
    EXPECT_EQ(ball->getVelocity(), Point(-300, -100));
    frame(FRAME);
    // The floor bounce left over from the last frame happens now, as the ball is clear of the
    // side.
    EXPECT_EQ(ball->getVelocity(), Point(-300, 100));
    // The cap: a long frame moves it by 0.04 s of its speed (plus the field's drift).
    ball->setPosition(320, 500);
    ball->setVelocity({-100, 0});
    frame(0.2f);
    // 100 * 0.04 is 4, so x becomes 316; the full 0.2 s would have given 300. Only x is checked
    // because the drift acts on y.
    EXPECT_NEAR(ball->getPositionX(), 320 - 100 * 0.04f, 1e-3);
}

TEST_F(EnemyKindTest, PlanesComeInThreesFromRoundThreeTheLastToAppearDrawnLowest) {
    EnemyFactory* f = addKind("Plane1Layer", 3);
    f->purgeTimer();
    // A single call adds the whole group of three, all at one spawn point; their delays alone
    // string them out.
    f->addEnemy();
    const auto& planes = f->getPendingEnemies();
    ASSERT_EQ(planes.size(), 3u);
    EXPECT_EQ(planes[0]->getPosition(), planes[2]->getPosition());
    // Delays 0.5, 0.25 and 0 s: the first listed appears last, at z 1.
    EXPECT_EQ(planes[0]->getZOrder(), 1);
    EXPECT_EQ(planes[2]->getZOrder(), 3);
    frame();
    frame();
    // After two frames the plane without a delay is attached, while the one with 0.5 s still
    // waits.
    EXPECT_EQ(planes[0]->getParent(), nullptr);
    EXPECT_NE(planes[2]->getParent(), nullptr);
    runFor(0.5f);
    EXPECT_NE(planes[0]->getParent(), nullptr);
    EXPECT_TRUE(planes[0]->isFlipY());
}

TEST_F(EnemyKindTest, StarShotsStreamAsManyBallsAsTheRoundAtOneVelocity) {
    // Round 1 covers the smallest stream, a single ball; round 5 shows that one call adds as many
    // as the round.
    for (int round : {1, 5}) {
        SCOPED_TRACE(round);
        EnemyFactory* f = addKind("StarShootLayer", round);
        f->purgeTimer();
        f->addEnemy();
        const auto& balls = f->getPendingEnemies();
        ASSERT_EQ(balls.size(), static_cast<size_t>(round));
        Point v = balls[0]->getVelocity();
        EXPECT_GT(v.y, 0);  // upwards
        float speed = v.length();
        // The speed lies between 125 and 250; the 0.1 on either side absorbs float error in the
        // length.
        EXPECT_GE(speed, 124.9f);
        EXPECT_LE(speed, 250.1f);
        for (EnemySprite* b : balls)
            EXPECT_EQ(b->getVelocity(), v);
        // The first ball listed gets the highest z, 5 in round 5, the reverse of the planes, whose
        // first listed is at z 1.
        EXPECT_EQ(balls[0]->getZOrder(), round);
        layer->removeFromParentAndCleanup(true);
    }
}

}  // namespace
