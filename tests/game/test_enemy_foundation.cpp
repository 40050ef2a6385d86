// What every enemy kind relies on: the round roster, the factories' spawning, limits and
// throw-away rules, the collision pre-selection, death and dodging.
#include <algorithm>
#include <set>

#include "engine/actions/IntervalActions.h"
#include "engine/base/Random.h"
#include "engine/nodes/ParticleSystem.h"
#include "game/enemies/Crow.h"
#include "game/enemies/EnemyKinds.h"
#include "game/enemies/EnemySprite.h"
#include "game/util/Random.h"
#include "tests/game/EnemyTestSupport.h"

namespace {

using enemytest::EnemyWorld;
using enemytest::FRAME;
using enemytest::RecordingEnemyDelegate;
using engine::Point;
using engine::Rect;

// An enemy that stands where it is put.
class StillEnemy : public EnemySprite {
  public:
    static StillEnemy* create(engine::Texture2D* texture) {
        return engine::createVia<StillEnemy>(
            [&](StillEnemy* e) { return e->EnemySprite::init(texture, Rect(0, 0, 40, 40)); });
    }
    void action() override { ++actions; }
    int actions = 0;
};

// A still enemy that dodges.
class StillDodger final : public StillEnemy, public DodgeMan {
  public:
    static StillDodger* create(engine::Texture2D* texture) {
        return engine::createVia<StillDodger>(
            [&](StillDodger* e) { return e->EnemySprite::init(texture, Rect(0, 0, 40, 40)); });
    }
};

// A bullet that flies straight down at 100 units a second.
class FallingBullet final : public EnemyBullet {
  public:
    static FallingBullet* create(engine::Texture2D* texture) {
        return engine::createVia<FallingBullet>(
            [&](FallingBullet* b) { return b->EnemyBullet::init(texture, Rect(0, 0, 10, 10)); });
    }
    void action() override { runAction(engine::MoveBy::create(100, {0, -10000})); }
};

// A factory of still enemies with the limits a test sets; its enemies shoot falling bullets.
class StillLayer final : public EnemyFactory {
  public:
    EnemySprite* allocateEnemy() override {
        if (dodgers) return StillDodger::create(getRenderer()->getTexture());
        return StillEnemy::create(getRenderer()->getTexture());
    }
    EnemyBullet* allocateBullet() override {
        return FallingBullet::create(getRenderer()->getTexture());
    }
    void addEnemy() override { addEnemyWithPos(spawnAt); }
    int getMaxEnemyNum() override { return maxEnemies; }
    int getAddInterval() override { return 1; }
    int getMoveType() override { return moveType; }

    Point spawnAt{320, 400};
    int maxEnemies = 1;
    int moveType = 1;
    bool dodgers = false;
};

class EnemyFoundationTest : public EnemyWorld {
  protected:
    // A still-enemy factory bound to stage, added to an otherwise empty round-0 layer.
    StillLayer* addStillLayer(int stage = StageType::Space) {
        if (!layer) {
            // An empty layer (round 0) that keeps the round the test set.
            int round = PlayerStatus::getInstance()->currentRound();
            makeLayer(0);
            PlayerStatus::getInstance()->setCurrentRound(round);
        }
        auto* f = new StillLayer();
        f->setRenderer(layer->getRenderer());
        EXPECT_TRUE(f->init(craft));
        f->setStageMask(stage);
        f->setLabel("StillLayer");
        layer->addChild(f);
        f->release();
        // Factories stay before the renderer, as the roster builds them.
        layer->reorderChild(layer->getRenderer(), 1);
        return f;
    }
    // A still-enemy factory without a timer, and one enemy it spawned and attached at p.
    EnemySprite* spawnAlone(Point p, bool dodger = false, int moveType = 1) {
        StillLayer* f = addStillLayer();
        f->purgeTimer();
        f->dodgers = dodger;
        f->moveType = moveType;
        EnemySprite* e = f->addEnemyWithPos(p);
        frame();
        frame();
        return e;
    }
};

TEST_F(EnemyFoundationTest, FixedRostersFollowTheTableColumnByColumn) {
    using Roster = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(EnemyLayer::rosterFor(1), (Roster{{"Ufo1Layer", 1},
                                                {"DragonLayer", 2},
                                                {"ParachuteCactusLayer", 4},
                                                {"Cloud1Layer", 8},
                                                {"CrowLayer", 16}}));
    Roster ten = EnemyLayer::rosterFor(10);
    ASSERT_EQ(ten.size(), 17u);
    EXPECT_EQ(ten[4], (std::pair<std::string, int>{"Plane3Layer", 2}));
    EXPECT_EQ(ten[6], (std::pair<std::string, int>{"Plane3Layer", 4}));
    EXPECT_EQ(ten.back(), (std::pair<std::string, int>{"VultureLayer", 16}));
    for (int round : {0, -3})
        EXPECT_TRUE(EnemyLayer::rosterFor(round).empty()) << round;
    for (int round = 1; round <= 10; ++round)
        for (const auto& [label, stage] : EnemyLayer::rosterFor(round))
            EXPECT_TRUE(EnemyKinds::isKnown(label)) << label;
}

TEST_F(EnemyFoundationTest, RoundsAboveTenDrawFourOfSixPerStageFromTheSeededSource) {
    engine::seedRandom(99);
    auto first = EnemyLayer::rosterFor(11);
    engine::seedRandom(99);
    EXPECT_EQ(EnemyLayer::rosterFor(11), first);
    ASSERT_EQ(first.size(), 20u);
    for (int s = 0; s < 5; ++s) {
        std::set<std::string> seen;
        for (int i = 0; i < 4; ++i) {
            const auto& [label, stage] = first[static_cast<size_t>(s * 4 + i)];
            EXPECT_EQ(stage, 1 << s);
            EXPECT_TRUE(seen.insert(label).second) << "twice in one stage: " << label;
        }
    }
    // The first draw of the space stage is floor(u * 6) of the pool in its order.
    engine::seedRandom(99);
    const char* space[] = {"Ufo1Layer",       "StarBallLayer", "StarShootLayer",
                           "Meteorite1Layer", "Slime1Layer",   "Slime2Layer"};
    EXPECT_EQ(first[0].first, space[static_cast<int>(Random::unit() * 6)]);
}

TEST_F(EnemyFoundationTest, LayerBuildsTheRosterThenTheRendererAndForgetsItselfWhenGone) {
    makeLayer(1);
    EXPECT_EQ(EnemyLayer::_instance, layer);
    EXPECT_EQ(labels(),
              (std::vector<std::string>{"Ufo1Layer", "DragonLayer", "ParachuteCactusLayer",
                                        "Cloud1Layer", "CrowLayer"}));
    EXPECT_EQ(layer->getChildren().back(), layer->getRenderer());
    EXPECT_EQ(factoryNamed("CrowLayer")->getStageMask(), StageType::Sky);
    for (EnemyFactory* f : layer->getFactories())
        EXPECT_TRUE(f->hasAddTimer()) << f->getLabel();

    layer->removeFromParentAndCleanup(true);
    layer = nullptr;
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(EnemyLayer::_instance, nullptr);

    makeLayer(0);
    EXPECT_EQ(layer->getChildren().size(), 1u);
    EXPECT_EQ(layer->getChildren().front(), layer->getRenderer());
}

TEST_F(EnemyFoundationTest, FinishedFactoriesLeaveOnePerFrame) {
    makeLayer(3);
    ASSERT_EQ(layer->getFactories().size(), 9u);
    frame();
    // Play moves on from space: both space factories are over and have nothing alive.
    CurrentStageManager::getInstance()->setStageType(StageType::Aurora);
    frame();
    EXPECT_EQ(labels().size(), 8u);
    EXPECT_EQ(labels().front(), "Meteorite1Layer");
    frame();
    EXPECT_EQ(labels().size(), 7u);
    EXPECT_EQ(labels().front(), "DragonLayer");
    frame();
    EXPECT_EQ(labels().size(), 7u);
}

TEST_F(EnemyFoundationTest, RoundsAboveTenAllowOneMoreEnemyPerRound) {
    PlayerStatus::getInstance()->setCurrentRound(12);
    StillLayer* f = addStillLayer();
    f->maxEnemies = 3;
    EXPECT_EQ(f->getEnemyLimit(), 5);
    runFor(12);  // one spawn a second
    EXPECT_EQ(f->getEnemies().size(), 5u);
    PlayerStatus::getInstance()->setCurrentRound(10);
    EXPECT_EQ(f->getEnemyLimit(), 3);
}

TEST_F(EnemyFoundationTest, DelayedSpawnIsListedButNeitherSteppedNorThrownAwayUntilAttached) {
    StillLayer* f = addStillLayer();
    f->purgeTimer();
    auto* e = static_cast<StillEnemy*>(f->addEnemyWithPos({320, 400}, 2.0f));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isWaitingForRenderer());
    frame();
    EXPECT_EQ(f->getEnemies().size(), 1u);
    EXPECT_EQ(e->getParent(), nullptr);
    runFor(1.5f);
    EXPECT_EQ(e->actions, 0);
    EXPECT_EQ(f->getEnemies().size(), 1u);
    runFor(0.6f);
    EXPECT_EQ(e->getParent(), layer->getRenderer());
    EXPECT_FALSE(e->isWaitingForRenderer());
    EXPECT_EQ(e->actions, 1);
    // An enemy that is neither attached nor waiting is thrown away at the next step.
    e->removeFromParentAndCleanup(true);
    frame();
    EXPECT_TRUE(f->getEnemies().empty());
}

TEST_F(EnemyFoundationTest, OnlyTheFirstOfTwoOverlappingEnemiesIsHandedOverPerCall) {
    StillLayer* f = addStillLayer();
    f->purgeTimer();
    f->addEnemyWithPos({300, 800})->setTag(1);
    f->addEnemyWithPos({340, 800})->setTag(2);
    frame();
    frame();
    RecordingEnemyDelegate delegate;
    layer->collisionCheck(craft, &delegate);
    EXPECT_EQ(delegate.events, std::vector<std::string>{"enemy:1"});
    // The pre-selection is only a distance test: a near enemy that misses is handed over too.
    delegate.events.clear();
    f->getEnemies()[0]->setPosition(320 + 90, 800);
    layer->collisionCheck(craft, &delegate);
    EXPECT_EQ(delegate.events, std::vector<std::string>{"enemy:1"});
    // Dead enemies never collide.
    delegate.events.clear();
    f->getEnemies()[0]->dead();
    layer->collisionCheck(craft, &delegate);
    EXPECT_EQ(delegate.events, std::vector<std::string>{"enemy:2"});
}

TEST_F(EnemyFoundationTest, DeathFadesInAnEighthOfASecondThenTheFactoryThrowsTheEnemyAway) {
    EnemySprite* e = spawnAlone({320, 400});
    EnemyFactory* f = e->getFactory();
    EXPECT_EQ(e->damage(1), 0);
    EXPECT_TRUE(e->isDead());
    frame(0.1f);  // starts the fade
    frame(0.1f);
    EXPECT_FALSE(e->isDust());
    engine::RefPtr<EnemySprite> keep(e);
    frame(0.03f);  // the fade ends in this step and the factory throws the dust away
    EXPECT_TRUE(e->isDust());
    EXPECT_TRUE(f->getEnemies().empty());
    EXPECT_EQ(e->getParent(), nullptr);
    // Its private action manager went back with it.
    EXPECT_EQ(e->getActionManager(), engine::Director::getInstance()->getActionManager());
}

TEST_F(EnemyFoundationTest, HeldEnemiesFreezeTheirOwnMovementAndDriftButStillFadeOut) {
    EnemySprite* e = spawnAlone({320, 400}, false, 0);
    e->runAction(engine::MoveBy::create(1, {100, 0}));
    frame(0.1f);  // starts the move
    float y = e->getPositionY();
    frame(0.1f);
    EXPECT_NEAR(e->getPositionY(), y + 15, 1e-3);  // drifts at 150 per second
    EXPECT_GT(e->getPositionX(), 320);
    e->setInFollowList(true);
    Point held = e->getPosition();
    frame(0.1f);
    EXPECT_EQ(e->getPosition(), held);
    engine::RefPtr<EnemySprite> keep(e);
    e->dead();
    frame(0.1f);
    frame(0.13f);
    EXPECT_TRUE(e->isDust());
}

TEST_F(EnemyFoundationTest, BulletsFlyOnPlayTimeFreezeWhenHeldAndDieIntoTheShootersParticles) {
    EnemySprite* shooter = spawnAlone({320, 600});
    EnemyFactory* f = shooter->getFactory();
    // A shooter above the play area (in the score band) fires nothing.
    shooter->setPosition(320, 1020);
    shooter->shot({320, 1000});
    EXPECT_TRUE(f->getBullets().empty());
    shooter->setPosition(320, 600);
    shooter->shot({320, 580});
    ASSERT_EQ(f->getBullets().size(), 1u);
    EnemyBullet* bullet = f->getBullets()[0];
    EXPECT_EQ(bullet->getShooter(), shooter);
    EXPECT_EQ(bullet->getParent(), layer->getRenderer());
    EXPECT_EQ(f->getAliveEnemyNum(), 2);
    frame(0.1f);  // starts the flight
    frame(0.1f);
    EXPECT_NEAR(bullet->getPositionY(), 570, 1e-3);  // its own motion only: no drift
    bullet->setInFollowList(true);
    frame(0.1f);
    EXPECT_NEAR(bullet->getPositionY(), 570, 1e-3);
    bullet->setInFollowList(false);

    // Handed over while alive; after a burst's hit it never collides again (the shooter beside
    // it may), and its death fades on, is reported to the shooter's factory and throws it away.
    auto bulletsHandedOver = [&] {
        RecordingEnemyDelegate delegate;
        layer->collisionCheck(bullet, &delegate);
        return std::count_if(delegate.events.begin(), delegate.events.end(),
                             [](const std::string& e) { return e.rfind("bullet:", 0) == 0; });
    };
    EXPECT_EQ(bulletsHandedOver(), 1);
    engine::RefPtr<EnemyBullet> keep(bullet);
    bullet->collideWithBurst(bullet, bullet->boundingBox(), nullptr, bullet->boundingBox());
    EXPECT_TRUE(bullet->isDead());
    EXPECT_EQ(bulletsHandedOver(), 0);
    frame(0.1f);  // starts the fade
    frame(0.1f);
    EXPECT_FALSE(bullet->isDust());
    frame(0.05f);
    EXPECT_TRUE(bullet->isDust());
    EXPECT_TRUE(f->getBullets().empty());
    EXPECT_EQ(bullet->getParent(), nullptr);
    bool particles = false;
    for (engine::Node* child : f->getChildren())
        particles = particles || dynamic_cast<engine::ParticleSystem*>(child) != nullptr;
    EXPECT_TRUE(particles);
    EXPECT_EQ(bullet->getActionManager(), engine::Director::getInstance()->getActionManager());

    // A bullet leaving the field is thrown away; the shooter stays.
    shooter->shot({320, 20});
    ASSERT_EQ(f->getBullets().size(), 1u);
    f->getBullets()[0]->setPositionX(-100);
    frame();
    EXPECT_TRUE(f->getBullets().empty());
    EXPECT_EQ(f->getEnemies().size(), 1u);
}

TEST_F(EnemyFoundationTest, DodgerMovesAwayFromTheLatestThreatAndBackHome) {
    EnemySprite* e = spawnAlone({320, 400}, true);
    DodgeMan* d = e->getDodgeMan();
    ASSERT_NE(d, nullptr);
    // The box others collide with is grown by the dodge distance.
    EXPECT_FLOAT_EQ(e->boundingBox().size.width, 40 + 200);

    // A bomb exactly to the right: a full step to the left.
    engine::Sprite* bomb = engine::Sprite::create();
    bomb->setContentSize({20, 20});
    bomb->setPosition(400, 400);
    scene->addChild(bomb);
    d->getThreats().pushBack(bomb);
    const float dt = 0.1f;
    // c = (320, 400) and the offset o = (80, 0) taken as a point: |c - o| = sqrt(240^2 + 400^2).
    float s = 100 * dt * (1 - std::hypot(240.0f, 400.0f) / 568);
    e->update(dt);
    EXPECT_NEAR(e->getPositionX(), 320 - std::fabs(s), 1e-3);
    EXPECT_NEAR(e->getPositionY(), 400, 1e-3);
    EXPECT_TRUE(d->isDodging());
    EXPECT_EQ(d->getHomePosition(), Point(320, 400));

    // The threat gone (hidden): it is dropped and the dodger heads home after 0.25 s.
    bomb->setVisible(false);
    e->update(dt);
    EXPECT_TRUE(d->getThreats().empty());
    EXPECT_TRUE(d->isReturning());
    for (int i = 0; i < 60; ++i)
        e->update(FRAME);
    EXPECT_FALSE(d->isReturning());
    EXPECT_NEAR(e->getPositionX(), 320, 1e-3);
}

TEST_F(EnemyFoundationTest, BombsEnterAndLeaveADodgersThreatsWithTheirOverlap) {
    struct Bomb final : engine::Sprite, PlayerBullet {};
    EnemySprite* e = spawnAlone({320, 400}, true);
    auto* bomb = new Bomb();
    bomb->init();
    bomb->autorelease();
    bomb->setContentSize({20, 20});
    scene->addChild(bomb);
    RecordingEnemyDelegate delegate;
    bomb->setPosition(320 + 120, 400);  // inside the 100-unit margin, outside the body
    layer->collisionCheck(bomb, &delegate);
    layer->collisionCheck(bomb, &delegate);
    EXPECT_EQ(e->getDodgeMan()->getThreats().size(), 1u);
    // The hand-over carries the true body, not the enlarged box.
    ASSERT_FALSE(delegate.rects.empty());
    EXPECT_EQ(delegate.rects.back(), Rect(300, 380, 40, 40));
    bomb->setPosition(320 + 200, 400);
    layer->collisionCheck(bomb, &delegate);
    EXPECT_TRUE(e->getDodgeMan()->getThreats().empty());
}

TEST_F(EnemyFoundationTest, EveryEnemyIsDrawnInOneCall) {
    PlayerStatus::getInstance()->setCurrentRound(12);
    StillLayer* a = addStillLayer();
    StillLayer* b = addStillLayer();
    a->maxEnemies = b->maxEnemies = 3;
    b->spawnAt = {200, 300};
    runFor(8);
    EXPECT_EQ(layer->getRenderer()->getCount(), 10);
    engine::Director::getInstance()->mainLoop(0);
    size_t calls = 0;
    for (const auto& call : device.commands())
        calls += call.texture == layer->getRenderer()->getTexture()->getName();
    EXPECT_EQ(calls, 1u);
}

}  // namespace
