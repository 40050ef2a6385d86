// The shooting and dodging kinds: hovering shooters and their curving bullets and flashes, the
// robot's fan, budding clouds, the saucer's edges, the homing meteor, the fly-by plane, the
// dodge itself, and that nothing of theirs grows without bound.
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "engine/core/Layer.h"
#include "game/app/Comfort.h"
#include "game/enemies/Ball.h"
#include "game/enemies/Cactus.h"
#include "game/enemies/Cloud1.h"
#include "game/enemies/Crow.h"
#include "game/enemies/Dragon.h"
#include "game/enemies/Eagle.h"
#include "game/enemies/Meteorite1.h"
#include "game/enemies/ParachuteCactus.h"
#include "game/enemies/Plane1.h"
#include "game/enemies/Plane2.h"
#include "game/enemies/Plane3.h"
#include "game/enemies/Raijin1.h"
#include "game/enemies/Raijin2.h"
#include "game/enemies/Robot1.h"
#include "game/enemies/Slime1.h"
#include "game/enemies/Slime2.h"
#include "game/enemies/StarBall.h"
#include "game/enemies/StarShoot.h"
#include "game/enemies/Ufo1.h"
#include "game/enemies/Vulture.h"
#include "tests/game/EnemyTestSupport.h"

namespace {

using enemytest::FRAME;
using enemytest::RecordingEnemyDelegate;
using enemytest::WIN_H;
using enemytest::WIN_W;
using engine::Point;
using engine::Rect;

// Whether a factory and the enemy it makes are of the classes F and E.
template <typename F, typename E>
bool isKind(EnemyFactory* f, EnemySprite* e) {
    return dynamic_cast<F*>(f) != nullptr && dynamic_cast<E*>(e) != nullptr;
}

class ShooterTest : public enemytest::EnemyKindWorld {
  protected:
    // A factory of label in round whose timer is off, and one enemy of it, attached.
    // The first enemy a factory of label in round spawns at once (its timer off), attached.
    EnemySprite* spawnAloneOf(const std::string& label, int round) {
        factory = addKind(label, round);
        factory->purgeTimer();
        spawnOne(factory);
        kept = factory->getEnemies().empty() ? nullptr : factory->getEnemies().front();
        return kept.get();
    }
    // A sprite of w x h at (x, y) in the scene: a threat a dodger can see.
    engine::Sprite* threatAt(float x, float y, float w = 20, float h = 20) {
        engine::Sprite* s = engine::Sprite::create();
        s->setContentSize({w, h});
        s->setPosition(x, y);
        scene->addChild(s);
        return s;
    }
    // The factory's children that are trails.
    static size_t streaks(EnemyFactory* f) {
        return static_cast<size_t>(std::count_if(
            f->getChildren().begin(), f->getChildren().end(),
            [](engine::Node* n) { return dynamic_cast<engine::MotionStreak*>(n) != nullptr; }));
    }

    EnemyFactory* factory = nullptr;
    engine::RefPtr<EnemySprite> kept;
};

TEST_F(ShooterTest, EveryRosterCellFieldsItsOwnKindInRoundsOneTenAndEleven) {
    const std::map<std::string, bool (*)(EnemyFactory*, EnemySprite*)> kinds{
        {"Ufo1Layer", isKind<Ufo1Layer, Ufo1>},
        {"DragonLayer", isKind<DragonLayer, Dragon>},
        {"ParachuteCactusLayer", isKind<ParachuteCactusLayer, ParachuteCactus>},
        {"Cloud1Layer", isKind<Cloud1Layer, Cloud1>},
        {"CrowLayer", isKind<CrowLayer, Crow>},
        {"Meteorite1Layer", isKind<Meteorite1Layer, Meteorite1>},
        {"Plane1Layer", isKind<Plane1Layer, Plane1>},
        {"CactusLayer", isKind<CactusLayer, Cactus>},
        {"VultureLayer", isKind<VultureLayer, Vulture>},
        {"Plane2Layer", isKind<Plane2Layer, Plane2>},
        {"Robot1Layer", isKind<Robot1Layer, Robot1>},
        {"Raijin1Layer", isKind<Raijin1Layer, Raijin1>},
        {"EagleLayer", isKind<EagleLayer, Eagle>},
        {"StarShootLayer", isKind<StarShootLayer, Ball>},
        {"Slime1Layer", isKind<Slime1Layer, Slime1>},
        {"Raijin2Layer", isKind<Raijin2Layer, Raijin2>},
        {"Slime2Layer", isKind<Slime2Layer, Slime2>},
        {"StarBallLayer", isKind<StarBallLayer, Ball>},
        {"Plane3Layer", isKind<Plane3Layer, Plane3>},
    };
    EXPECT_EQ(kinds.size(), EnemyKinds::labels().size());
    for (int round : {1, 10, 11}) {
        SCOPED_TRACE(round);
        makeLayer(round);
        size_t expected = EnemyLayer::rosterFor(round).size();
        ASSERT_EQ(layer->getFactories().size(), round == 11 ? 20u : expected);
        for (EnemyFactory* f : layer->getFactories()) {
            SCOPED_TRACE(f->getLabel());
            ASSERT_EQ(kinds.count(f->getLabel()), 1u);
            engine::RefPtr<EnemySprite> e(f->allocateEnemy());
            EXPECT_TRUE(kinds.at(f->getLabel())(f, e.get()));
            EXPECT_TRUE(f->hasAddTimer());
        }
        layer->removeFromParentAndCleanup(true);
    }
}

TEST_F(ShooterTest, KindsCutTheirPictures) {
    const std::pair<const char*, Rect> rows[] = {
        {"Plane2Layer", {46, 100, 88, 90}},    {"Raijin1Layer", {274, 212, 88, 126}},
        {"Raijin2Layer", {452, 212, 88, 126}}, {"Robot1Layer", {402, 128, 180, 82}},
        {"Cloud1Layer", {0, 46, 44, 44}},      {"Ufo1Layer", {178, 0, 90, 90}},
        {"Meteorite1Layer", {0, 102, 44, 88}}, {"Plane3Layer", {224, 100, 88, 90}}};
    for (const auto& [label, rect] : rows) {
        SCOPED_TRACE(label);
        EnemyFactory* f = addKind(label, 4);
        engine::RefPtr<EnemySprite> e(f->allocateEnemy());
        EXPECT_EQ(textureRect(e.get()), rect);
        layer->removeFromParentAndCleanup(true);
    }
    EnemyFactory* f = addKind("Plane2Layer", 4);
    engine::RefPtr<EnemyBullet> bullet(f->allocateBullet());
    EXPECT_EQ(bullet->getTextureRect(), Rect(754, 0, 10, 66));
    f = addKind("Robot1Layer", 4);
    bullet = f->allocateBullet();
    EXPECT_EQ(bullet->getTextureRect(), Rect(776, 68, 20, 20));
    f = addKind("Raijin1Layer", 4);
    bullet = f->allocateBullet();
    EXPECT_EQ(bullet->getTextureRect(), Rect(630, 212, 122, 122));
}

TEST_F(ShooterTest, HoveringShootersComeFromRoundFourAndStayUntilKilled) {
    for (const char* label : {"Plane2Layer", "Raijin1Layer", "Raijin2Layer"}) {
        for (int round : {1, 2, 3}) {
            SCOPED_TRACE(std::string(label) + " round " + std::to_string(round));
            EnemyFactory* f = addKind(label, round);
            runFor(13);  // two spawn intervals
            EXPECT_TRUE(f->getEnemies().empty());
            EXPECT_TRUE(f->getPendingEnemies().empty());
            layer->removeFromParentAndCleanup(true);
        }
    }
    // Round 12: three plus two for the rounds past ten, and they hover on.
    EnemyFactory* f = addKind("Plane2Layer", 12);
    EXPECT_EQ(f->getEnemyLimit(), 5);
    runFor(26);
    EXPECT_EQ(f->getEnemies().size(), 5u);
    runFor(10);
    EXPECT_EQ(f->getEnemies().size(), 5u);
    for (EnemySprite* plane : f->getEnemies())
        EXPECT_NEAR(plane->getPositionY(), -0.25f * WIN_H + 500, 1e-3);
}

TEST_F(ShooterTest, ThunderGodRisesHalvesItsWayToTheCraftAndFiresWithAFlash) {
    craft->setPosition(600, 800);
    auto* raijin = static_cast<Raijin1*>(spawnAloneOf("Raijin1Layer", 4));
    ASSERT_NE(raijin, nullptr);
    Point start(raijin->getPositionX(), -0.25f * WIN_H);
    // Rise (1 s), half way to the craft's x (1 s), two drum beats (0.5 s), then the shot.
    float t = 2 * FRAME;
    while (factory->getBullets().empty() && t < 4) {
        frame();
        t += FRAME;
    }
    EXPECT_NEAR(t, 2.5f, 4 * FRAME);
    EXPECT_NEAR(raijin->getPositionY(), start.y + 500, 1e-3);
    EXPECT_NEAR(raijin->getPositionX(), start.x + (600 - start.x) / 2, 1e-3);
    ASSERT_EQ(factory->getBullets().size(), 1u);
    EnemyBullet* bullet = factory->getBullets().front();
    Rect plain = bullet->engine::Sprite::boundingBox();
    EXPECT_EQ(bullet->boundingBox(),
              Rect(plain.origin.x + plain.size.width / 4, plain.origin.y + plain.size.height / 4,
                   plain.size.width / 2, plain.size.height / 2));

    auto* layerOf = static_cast<ThunderLayer*>(factory);
    engine::LayerColor* flash = layerOf->getFlashLayer();
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->getParent(), factory);
    EXPECT_EQ(flash->getColor(), (engine::Color3B{255, 255, 255}));
    EXPECT_EQ(flash->getContentSize(), engine::Size(WIN_W, WIN_H));
    EXPECT_GT(flash->getOpacity(), 127);
    runFor(0.3f);  // a quarter of a second, then gone
    EXPECT_EQ(flash->getParent(), nullptr);
    // The next shot, 2.5 s on, shows the same layer again.
    runFor(2.5f);
    EXPECT_EQ(factory->getBullets().size(), 2u);
    EXPECT_EQ(layerOf->getFlashLayer(), flash);

    // The other god flashes pale yellow; with flashes reduced, at a quarter of the opacity.
    layer->removeFromParentAndCleanup(true);
    Comfort::shared().setReduceFlashes(true);
    spawnAloneOf("Raijin2Layer", 4);
    t = 2 * FRAME;
    while (factory->getBullets().empty() && t < 4) {
        frame();
        t += FRAME;
    }
    Comfort::shared().setReduceFlashes(false);
    flash = static_cast<ThunderLayer*>(factory)->getFlashLayer();
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->getColor(), (engine::Color3B{255, 255, 127}));
    EXPECT_LE(flash->getOpacity(), 64);
    EXPECT_GT(flash->getOpacity(), 0);
}

TEST_F(ShooterTest, BulletsBendLeftRightLeftTurnAlongTheirWayAndTheirTrailsGo) {
    EnemySprite* plane = spawnAloneOf("Plane2Layer", 4);
    ASSERT_NE(plane, nullptr);
    plane->stopAllActions();
    plane->setPosition(320, 300);
    craft->setPosition(320, 800);
    size_t trailsBefore = streaks(factory);
    std::vector<engine::RefPtr<EnemyBullet>> bullets;
    for (int i = 0; i < 3; ++i)
        bullets.emplace_back(factory->shot(plane, {320, 300}));
    for (const auto& b : bullets)
        ASSERT_NE(b, nullptr);
    EXPECT_EQ(streaks(factory), trailsBefore + 3);
    runFor(1);
    const bool left[] = {true, false, true};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto* b = static_cast<CurvingBullet*>(bullets[static_cast<size_t>(i)].get());
        EXPECT_EQ(b->isCurveLeft(), left[i]);
        EXPECT_EQ(b->getPositionX() < 320, left[i]);
        EXPECT_GT(b->getPositionY(), 300);
        // Heading up and to its side: the top leans that way.
        EXPECT_EQ(b->getRotation() < 0, left[i]);
        ASSERT_NE(b->getStreak(), nullptr);
        EXPECT_EQ(b->getStreak()->getPosition(), b->getPosition());
    }
    // Over the craft's x 600 units up, three fifths into the flight.
    runFor(2.6f);
    EXPECT_NEAR(bullets[0]->getPositionX(), 320, 5);
    EXPECT_NEAR(bullets[0]->getPositionY(), 900, 5);
    // The flight ends after 6 s; the trails fade for a second, then leave the layer.
    runFor(2.5f);
    EXPECT_TRUE(factory->getBullets().empty());
    runFor(1.1f);
    EXPECT_EQ(streaks(factory), trailsBefore);
    // A bullet hidden (the craft swallowed it) drops its trail at once.
    EnemyBullet* hidden = factory->shot(plane, {320, 300});
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(streaks(factory), trailsBefore + 1);
    hidden->setVisible(false);
    EXPECT_EQ(streaks(factory), trailsBefore);
}

TEST_F(ShooterTest, RobotFansFiveFiresAndComesWithATwinOnlyInRoundSix) {
    EnemyFactory* f = addKind("Robot1Layer", 6);
    runFor(3.05f);
    ASSERT_EQ(f->getEnemies().size(), 2u);
    EnemySprite* first = f->getEnemies()[0];
    EnemySprite* twin = f->getEnemies()[1];
    EXPECT_NE(first->getParent(), nullptr);
    EXPECT_EQ(twin->getPosition(), first->getPosition());
    runFor(1.15f);
    EXPECT_EQ(twin->getParent(), nullptr);
    runFor(0.15f);
    EXPECT_NE(twin->getParent(), nullptr);
    runFor(6);  // the limit of 1 holds off more spawns
    EXPECT_EQ(f->getEnemies().size(), 2u);
    layer->removeFromParentAndCleanup(true);

    craft->setPosition(320, 800);
    auto* robot = static_cast<Robot1*>(spawnAloneOf("Robot1Layer", 5));
    ASSERT_NE(robot, nullptr);
    EXPECT_EQ(factory->getEnemies().size(), 1u);
    // The first move goes to 0.3 of the height in 1.5 s, then it fires.
    runFor(1.45f);
    EXPECT_TRUE(factory->getBullets().empty());
    runFor(0.1f);
    EXPECT_NEAR(robot->getPositionY(), 0.3f * WIN_H, 1e-3);
    ASSERT_EQ(factory->getBullets().size(), 5u);
    EXPECT_EQ(robot->getTextureRect(), robot->getFrontFrame()->getRect());
    Point from = robot->getPosition();
    runFor(0.5f);  // the fires fan out at one speed, a window's size in 8 s
    float reach = std::max(WIN_W, WIN_H);
    const auto& fires = factory->getBullets();
    for (size_t i = 0; i < fires.size(); ++i) {
        SCOPED_TRACE(i);
        Point d = fires[i]->getPosition() - from;
        double angle = std::atan2(d.y, d.x) * 180 / std::numbers::pi;
        EXPECT_NEAR(angle, 30.0 + 30.0 * static_cast<double>(i), 0.1);
        EXPECT_NEAR(d.length(), (fires[0]->getPosition() - from).length(), 1e-2);
        EXPECT_GT(d.length(), reach * 0.5f / 8);
        EXPECT_LT(d.length(), reach * 0.6f / 8 + 1);
    }
    // At 2.5 s it turns its side to the craft and heads for the next point: the craft's x,
    // 200 or more below it, the low end no higher than 350.
    runFor(1);
    EXPECT_EQ(robot->getTextureRect(), robot->getSideFrame()->getRect());
    EXPECT_EQ(robot->isFlipX(), robot->getPositionX() < 320);
    runFor(1);
    EXPECT_NEAR(robot->getPositionX(), 320, 1e-3);
    EXPECT_GE(robot->getPositionY(), 350);
    EXPECT_LE(robot->getPositionY(), 600);
}

TEST_F(ShooterTest, SaucerStepsStraightUpAtTheLeftEdgeThenRightAndStopsOnTheRightEdge) {
    auto* ufo = static_cast<Ufo1*>(spawnAloneOf("Ufo1Layer", 4));
    ASSERT_NE(ufo, nullptr);
    ufo->stopAllActions();
    // The coin decides the side; try until the step would cross the left edge.
    for (int i = 0; i < 64 && !ufo->mustTurnRight(); ++i) {
        ufo->setPosition(10, 500);
        ufo->moving();
    }
    ASSERT_TRUE(ufo->mustTurnRight());
    // A new step starts at the next frame; each takes 2 s.
    frame();
    frame(2.0f);
    EXPECT_FLOAT_EQ(ufo->getPositionX(), 10);
    EXPECT_NEAR(ufo->getPositionY(), 600, 1e-3);
    frame();
    frame(2.0f);
    EXPECT_GE(ufo->getPositionX(), 210 - 1e-3);
    EXPECT_LE(ufo->getPositionX(), 310 + 1e-3);

    for (int i = 0; i < 64 && !ufo->mustTurnLeft(); ++i) {
        ufo->setPosition(WIN_W - 50, 500);
        ufo->moving();
    }
    ASSERT_TRUE(ufo->mustTurnLeft());
    EXPECT_FALSE(ufo->mustTurnRight());
    frame();
    frame(2.0f);
    EXPECT_FLOAT_EQ(ufo->getPositionX(), WIN_W);
    frame();
    frame(2.0f);
    EXPECT_LT(ufo->getPositionX(), WIN_W - 199);
}

TEST_F(ShooterTest, SaucersComeInGroupsByRoundAndSweepInTheFirstRounds) {
    for (auto [round, count] : {std::pair{1, 1}, {2, 2}, {9, 2}, {10, 3}}) {
        SCOPED_TRACE(round);
        EnemyFactory* f = addKind("Ufo1Layer", round);
        f->purgeTimer();
        f->addEnemy();
        ASSERT_EQ(f->getPendingEnemies().size(), static_cast<size_t>(count));
        for (size_t i = 0; i < f->getPendingEnemies().size(); ++i)
            EXPECT_EQ(f->getPendingEnemies()[i]->getZOrder(), 2 - static_cast<int>(i));
        layer->removeFromParentAndCleanup(true);
    }
    craft->setPosition(WIN_W, 800);  // the saucer starts left of the craft: it sweeps right
    EnemySprite* ufo = spawnAloneOf("Ufo1Layer", 3);
    ASSERT_NE(ufo, nullptr);
    EXPECT_TRUE(ufo->isFlipX());
    runFor(12.1f);
    EXPECT_EQ(ufo->getParent(), nullptr);
}

TEST_F(ShooterTest, FlyByPlaneIsUntouchableAndKeptWhileCloseThenLeavesAtTheTop) {
    auto* plane = static_cast<Plane3*>(spawnAloneOf("Plane3Layer", 10));
    ASSERT_NE(plane, nullptr);
    EXPECT_FLOAT_EQ(plane->getScale(), 5);
    EXPECT_EQ(plane->getColor(), (engine::Color3B{166, 166, 166}));
    // Right over the craft while close: nothing happens, and it is not thrown away even above
    // the top or off the side.
    RecordingEnemyDelegate delegate;
    plane->setPosition(craft->getPosition());
    layer->collisionCheck(craft, &delegate);
    EXPECT_TRUE(delegate.events.empty());
    EXPECT_FALSE(plane->isGotoDustbox({-500, 2 * WIN_H}, plane->boundingBox()));
    runFor(0.6f);  // turned round at its own size
    EXPECT_FLOAT_EQ(plane->getScale(), 1);
    EXPECT_FLOAT_EQ(plane->getRotation(), 180);
    EXPECT_EQ(plane->getColor(), (engine::Color3B{255, 255, 255}));
    plane->setPosition(craft->getPosition());
    layer->collisionCheck(craft, &delegate);
    EXPECT_EQ(delegate.events.size(), 1u);
    Rect box = plane->boundingBox();
    EXPECT_FALSE(plane->isGotoDustbox({320, WIN_H}, box));
    EXPECT_TRUE(plane->isGotoDustbox({320, WIN_H + 1}, box));
    EXPECT_TRUE(plane->isGotoDustbox({-box.size.width / 2, 500}, box));
}

TEST_F(ShooterTest, CloudsOfRoundFiveBudEveryFewSecondsUpToThirtyOne) {
    EnemySprite* cloud = spawnAloneOf("Cloud1Layer", 5);
    ASSERT_NE(cloud, nullptr);
    EXPECT_FLOAT_EQ(cloud->getScrollVelocityY(), 37.5f);
    cloud->setPositionX(100);
    // The first step (3 s) heads for the middle, then the first bud after 1 to 3 s.
    float t = 2 * FRAME;
    while (t < 7 && factory->getEnemies().size() + factory->getPendingEnemies().size() == 1) {
        frame();
        t += FRAME;
    }
    EXPECT_GT(cloud->getPositionX(), 100 + 50);
    EXPECT_GE(t, 4 - 2 * FRAME);
    EXPECT_LE(t, 6 + 2 * FRAME);
    layer->removeFromParentAndCleanup(true);

    // With the factory's own spawns from below, buds bud too, until 31 are alive; never more.
    EnemyFactory* f = addKind("Cloud1Layer", 5);
    size_t most = 0;
    for (int i = 0; i < 60 * 60; ++i) {
        frame();
        size_t alive = f->getEnemies().size() + f->getPendingEnemies().size();
        most = std::max(most, alive);
        ASSERT_LE(alive, static_cast<size_t>(Cloud1::MAX_CLOUDS));
    }
    EXPECT_EQ(most, static_cast<size_t>(Cloud1::MAX_CLOUDS));
}

TEST_F(ShooterTest, MeteorHomesUntilItPassesTheCraftThenKeepsItsDriftAndTilt) {
    auto* meteor = static_cast<Meteorite1*>(spawnAloneOf("Meteorite1Layer", 3));
    ASSERT_NE(meteor, nullptr);
    meteor->setPositionX(100);
    craft->setPosition(600, 800);
    runFor(1.5f);
    float drift = meteor->getDriftX();
    EXPECT_GT(drift, 0);
    EXPECT_LT(drift, 150 * FRAME + 1e-4);
    EXPECT_FLOAT_EQ(meteor->getRotation(), 30);
    ASSERT_NE(meteor->getStreak(), nullptr);
    EXPECT_EQ(meteor->getStreak()->getParent(), factory);
    EXPECT_TRUE(meteor->getStreak()->isVisible());
    // The craft now below it, far to the left: it has passed, so it keeps going right.
    craft->setPosition(0, -400);
    float x = meteor->getPositionX();
    runFor(1);
    EXPECT_FLOAT_EQ(meteor->getDriftX(), drift);
    EXPECT_NEAR(meteor->getPositionX(), x + 60 * drift, 1e-2);
    EXPECT_FLOAT_EQ(meteor->getRotation(), 30);
    // Gone after its 10 s rise, and its trail with it.
    engine::RefPtr<engine::MotionStreak> streak(meteor->getStreak());
    runFor(8);
    EXPECT_EQ(meteor->getParent(), nullptr);
    EXPECT_EQ(streak->getParent(), nullptr);
}

TEST_F(ShooterTest, DodgerStepsAwayFromTheLastValidThreatMostlySideways) {
    auto* raijin = static_cast<Raijin2*>(spawnAloneOf("Raijin2Layer", 10));
    ASSERT_NE(raijin, nullptr);
    raijin->stopAllActions();
    raijin->setPosition(320, 400);
    DodgeMan* d = raijin->getDodgeMan();
    ASSERT_EQ(d, static_cast<DodgeMan*>(raijin));
    EXPECT_FLOAT_EQ(d->getDodgeDistance(), 250);
    EXPECT_FLOAT_EQ(d->getDodgeVelocity(), 400);
    const float dt = 0.05f;
    // The speed falls off with the distance from c to the offset taken as a point.
    auto speed = [&](Point c, Point o) { return 400 * dt * (1 - c.distance(o) / 568); };

    // Above and to the right: left and down, the larger part sideways.
    Point c(320, 400), o(30, 60);
    d->getThreats().pushBack(threatAt(c.x + o.x, c.y + o.y));
    float s = speed(c, o);
    float a = std::atan2(o.y, o.x);
    float big = std::max(std::fabs(s * std::cos(a)), std::fabs(s * std::sin(a)));
    float small = std::min(std::fabs(s * std::cos(a)), std::fabs(s * std::sin(a)));
    raijin->update(dt);
    EXPECT_NEAR(raijin->getPositionX(), 320 - big, 1e-3);
    EXPECT_NEAR(raijin->getPositionY(), 400 - small, 1e-3);
    EXPECT_GT(big, small);

    // Three threats: right, left, and a hidden one last. Only the left one counts; the hidden
    // one is dropped.
    d->getThreats().clear();
    raijin->setPosition(320, 400);
    d->getThreats().pushBack(threatAt(400, 400));
    d->getThreats().pushBack(threatAt(240, 400));
    engine::Sprite* hidden = threatAt(320, 500);
    hidden->setVisible(false);
    d->getThreats().pushBack(hidden);
    raijin->update(dt);
    EXPECT_NEAR(raijin->getPositionX(), 320 + std::fabs(speed(c, {-80, 0})), 1e-3);
    EXPECT_NEAR(raijin->getPositionY(), 400, 1e-3);
    EXPECT_EQ(d->getThreats().size(), 2u);
}

TEST_F(ShooterTest, DodgerReturnsHomeAfterAQuarterSecondOntoTheScreen) {
    struct Row {
        Point home, back;
    } rows[] = {{{320, 400}, {320, 400}},
                {{-10, 400}, {0.25f * WIN_W, 400}},
                {{WIN_W + 10, 400}, {0.75f * WIN_W, 400}},
                {{320, 100}, {320, 0.15f * WIN_H}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.home.x << "," << row.home.y);
        auto* robot = static_cast<Robot1*>(spawnAloneOf("Robot1Layer", 10));
        ASSERT_NE(robot, nullptr);
        robot->stopAllActions();
        robot->setPosition(row.home);
        DodgeMan* d = robot->getDodgeMan();
        engine::Sprite* bomb = threatAt(row.home.x + 60, row.home.y);
        d->getThreats().pushBack(bomb);
        robot->update(0.1f);
        EXPECT_TRUE(d->isDodging());
        EXPECT_EQ(d->getHomePosition(), row.home);
        bomb->setVisible(false);
        Point dodged = robot->getPosition();
        robot->update(FRAME);
        EXPECT_TRUE(d->isReturning());
        float t = FRAME;
        while (d->isReturning() && t < 5) {
            robot->update(FRAME);
            t += FRAME;
            if (t < 0.25f) {
                EXPECT_EQ(robot->getPosition(), dodged);
            }
        }
        EXPECT_FALSE(d->isReturning());
        EXPECT_GE(t, 0.75f - 2 * FRAME);
        EXPECT_NEAR(robot->getPositionX(), row.back.x, 1e-3);
        EXPECT_NEAR(robot->getPositionY(), row.back.y, 1e-3);
        layer->removeFromParentAndCleanup(true);
    }
}

TEST_F(ShooterTest, TenMinutesAtTenFramesASecondStayWithinEveryLimit) {
    makeLayer(0);
    PlayerStatus::getInstance()->setCurrentRound(20);
    const char* labels[] = {"Plane2Layer", "Raijin1Layer", "Raijin2Layer",    "Robot1Layer",
                            "Cloud1Layer", "Ufo1Layer",    "Meteorite1Layer", "Plane3Layer"};
    std::vector<EnemyFactory*> factories;
    for (const char* label : labels) {
        EnemyFactory* f = EnemyKinds::createFactory(label);
        f->setRenderer(layer->getRenderer());
        ASSERT_TRUE(f->init(craft));
        f->setStageMask(StageType::Space);
        layer->addChild(f, -1);
        f->release();
        factories.push_back(f);
    }
    const float dt = 0.1f;
    std::vector<size_t> mostBullets(factories.size()), mostChildren(factories.size());
    for (int i = 0; i < 6000; ++i) {
        frame(dt);
        for (size_t k = 0; k < factories.size(); ++k) {
            EnemyFactory* f = factories[k];
            SCOPED_TRACE(labels[k]);
            size_t enemies = f->getEnemies().size() + f->getPendingEnemies().size();
            // Saucers come in threes; clouds bud up to their own cap.
            size_t limit = static_cast<size_t>(f->getEnemyLimit()) + 2;
            if (dynamic_cast<Cloud1Layer*>(f))
                limit = std::max(limit, static_cast<size_t>(Cloud1::MAX_CLOUDS));
            ASSERT_LE(enemies, limit) << "at " << i * dt << " s";
            mostBullets[k] = std::max(mostBullets[k], f->getBullets().size());
            mostChildren[k] = std::max(mostChildren[k], f->getChildren().size());
        }
    }
    for (size_t k = 0; k < factories.size(); ++k) {
        SCOPED_TRACE(labels[k]);
        // At most five shots per shooter per cycle, none living longer than 8 s.
        size_t shooters = static_cast<size_t>(factories[k]->getEnemyLimit());
        EXPECT_LE(mostBullets[k], shooters * 5 * 4);
        // The layer holds trails of live bullets (and of those gone within a second), the
        // flash and the death puff: nothing piles up.
        EXPECT_LE(mostChildren[k], 2 * mostBullets[k] + shooters + 2);
    }
}

}  // namespace
