// A factory reuses the enemies and bullets it threw away: one that lived a life (moved, turned,
// scaled, faded to nothing in its death) comes back exactly as a new one of its kind starts.
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

#include "engine/audio/SilentAudioEngine.h"
#include "engine/base/AllocationCounter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "game/app/GameRect.h"
#include "game/audio/Sound.h"
#include "game/effects/CommonEmitter.h"
#include "game/enemies/Ball.h"
#include "game/enemies/DivingBird.h"
#include "game/enemies/EnemyKinds.h"
#include "game/enemies/HoveringShooter.h"
#include "game/enemies/Meteorite1.h"
#include "game/enemies/Robot1.h"
#include "game/enemies/Ufo1.h"
#include "tests/game/EnemyTestSupport.h"

namespace {

using EnemyReuseTest = enemytest::EnemyKindWorld;

// Every hunter and shooter of the roster spawns from round 4 on.
constexpr int ROUND = 4;
constexpr unsigned SEED = 99;

// What a spawn can see of a sprite before the factory places it.
std::string describe(const Follower* s) {
    std::ostringstream o;
    const engine::Point p = s->getPosition(), a = s->getAnchorPoint(), v = s->getVelocity();
    const engine::Rect r = s->getTextureRect();
    const engine::Color3B c = s->getColor();
    o << "pos " << p.x << "," << p.y << " anchor " << a.x << "," << a.y << " rect " << r.origin.x
      << "," << r.origin.y << "," << r.size.width << "," << r.size.height << " scale "
      << s->getScaleX() << "," << s->getScaleY() << " rot " << s->getRotation() << " skew "
      << s->getSkewX() << "," << s->getSkewY() << " visible " << s->isVisible() << " opacity "
      << int(s->getOpacity()) << " color " << int(c.r) << "," << int(c.g) << "," << int(c.b)
      << " z " << s->getZOrder() << " tag " << s->getTag() << " flip " << s->isFlipX()
      << s->isFlipY() << " blend " << int(s->getBlendFunc()) << " ignoreAnchor "
      << s->isIgnoreAnchorPointForPosition() << " children " << s->getChildrenCount() << " user "
      << (s->getUserObject() != nullptr) << " parent " << (s->getParent() != nullptr)
      << " velocity " << v.x << "," << v.y << " follow " << s->isInFollowList() << s->isTouched();
    return o.str();
}

std::string describe(const EnemySprite* e) {
    std::ostringstream o;
    o << describe(static_cast<const Follower*>(e)) << " dead " << e->isDead() << e->isDust()
      << " life " << e->getLife() << " waiting " << e->isWaitingForRenderer() << " player "
      << (e->getPlayer() != nullptr) << " factory " << (e->getFactory() != nullptr);
    if (const DodgeMan* d = e->getDodgeMan()) {
        o << " dodge " << const_cast<DodgeMan*>(d)->getThreats().size() << d->isDodging()
          << d->isReturning() << " home " << d->getHomePosition().x << "," << d->getHomePosition().y
          << " first " << d->getFirstPosition().x << "," << d->getFirstPosition().y;
    }
    // The kinds' own fields, where they have them.
    if (auto* u = dynamic_cast<const Ufo1*>(e))
        o << " turns " << u->mustTurnLeft() << u->mustTurnRight();
    if (auto* m = dynamic_cast<const Meteorite1*>(e)) o << " drift " << m->getDriftX();
    if (auto* r = dynamic_cast<const Robot1*>(e)) o << " firstMove " << r->isFirstMove();
    if (auto* b = dynamic_cast<const DivingBird*>(e)) {
        o << " approaching " << b->isApproaching() << " attack " << b->getAttackDirection().x << ","
          << b->getAttackDirection().y;
    }
    return o.str();
}

std::string describe(const EnemyBullet* b) {
    std::ostringstream o;
    o << describe(static_cast<const Follower*>(b)) << " dead " << b->isDead() << b->isDust()
      << " player " << (b->getPlayer() != nullptr) << " shooter " << (b->getShooter() != nullptr);
    if (auto* c = dynamic_cast<const CurvingBullet*>(b))
        o << " streak " << (c->getStreak() != nullptr);
    return o.str();
}

// A second factory of label in the same layer: one that has thrown nothing away.
EnemyFactory* freshFactory(EnemyLayer* layer, Player* craft, const std::string& label) {
    EnemyFactory* g = EnemyKinds::createFactory(label);
    g->setRenderer(layer->getRenderer());
    EXPECT_TRUE(g->init(craft));
    g->purgeTimer();
    layer->addChild(g, -1);
    g->release();
    return g;
}

// Changes what a life can change, beyond its moves.
void liveALife(Follower* s) {
    s->setRotation(33);
    s->setScaleX(2);
    s->setScaleY(0.5f);
    s->setSkewX(4);
    s->setFlipX(!s->isFlipX());
    s->setFlipY(!s->isFlipY());
    s->setColor({1, 2, 3});
    s->setTag(7);
    s->setVelocity({5, 6});
}

TEST_F(EnemyReuseTest, EveryKindReusesAThrownAwayEnemyAsANewOneStarts) {
    for (const std::string& label : EnemyKinds::labels()) {
        SCOPED_TRACE(label);
        EnemyFactory* f = addKind(label, ROUND);
        f->purgeTimer();
        ASSERT_NE(spawnOne(f), nullptr);
        runFor(0.5f);
        // A group's later members may still wait for their delay.
        EnemySprite* e = nullptr;
        for (EnemySprite* out : f->getEnemies())
            if (!e && out->getParent()) e = out;
        ASSERT_NE(e, nullptr);
        liveALife(e);
        e->damage(e->getLife());
        runFor(0.5f);  // the death fade, then the throw-away
        ASSERT_EQ(e->getParent(), nullptr);
        ASSERT_GE(f->getSpareCount(), 1u);

        engine::seedRandom(SEED);
        EnemySprite* reused = f->allocateEnemy();
        EXPECT_EQ(reused, e);
        EnemyFactory* g = freshFactory(layer, craft, label);
        engine::seedRandom(SEED);
        EnemySprite* fresh = g->allocateEnemy();
        ASSERT_NE(fresh, nullptr);
        EXPECT_NE(fresh, e);
        ASSERT_NE(reused, nullptr);
        EXPECT_EQ(describe(reused), describe(fresh));
        layer->removeFromParentAndCleanup(true);
    }
}

TEST_F(EnemyReuseTest, ShootingKindsReuseAThrownAwayBulletAsANewOneStarts) {
    for (const char* label : {"Plane2Layer", "Raijin1Layer", "Raijin2Layer", "Robot1Layer"}) {
        SCOPED_TRACE(label);
        EnemyFactory* f = addKind(label, ROUND);
        f->purgeTimer();
        ASSERT_NE(spawnOne(f), nullptr);
        for (int i = 0; i < 600 && f->getBullets().empty(); ++i)
            frame();
        ASSERT_FALSE(f->getBullets().empty());
        EnemyBullet* b = f->getBullets().front();
        runFor(0.25f);
        liveALife(b);
        b->dead();
        runFor(0.5f);
        ASSERT_EQ(b->getParent(), nullptr);
        // Thrown away, it no longer keeps its shooter alive.
        EXPECT_EQ(b->getShooter(), nullptr);

        EnemyBullet* reused = nullptr;
        // Bullets thrown away at once with it may come first; it is among the spares.
        const size_t spares = f->getSpareCount();
        for (size_t i = 0; i < spares && reused != b; ++i)
            reused = f->allocateBullet();
        EXPECT_EQ(reused, b);
        EnemyFactory* g = freshFactory(layer, craft, label);
        EnemyBullet* fresh = g->allocateBullet();
        ASSERT_NE(fresh, nullptr);
        ASSERT_NE(reused, nullptr);
        // The curving side alternates per factory: give both the same.
        if (auto* c = dynamic_cast<CurvingBullet*>(reused))
            c->setCurveLeft(static_cast<CurvingBullet*>(fresh)->isCurveLeft());
        EXPECT_EQ(describe(reused), describe(fresh));
        layer->removeFromParentAndCleanup(true);
        engine::AutoreleasePool::shared().drain();
    }
}

}  // namespace

// Warmed at level start, a factory has a spare for every enemy its kind can have out at once
// (the limit less one, plus a group) and each spare's moves built: spawning to the limit, as the
// timer does, makes no enemy and no spare.
TEST_F(EnemyReuseTest, AWarmedFactorySpawnsToItsLimitFromItsSpares) {
    for (int round : {1, 20}) {
        for (const std::string& label : EnemyKinds::labels()) {
            SCOPED_TRACE(label + " round " + std::to_string(round));
            EnemyFactory* f = addKind(label, round);
            f->purgeTimer();
            f->warm();
            frame();  // the spares leave the autorelease pool as the level's first frame ends
            const int limit = f->getEnemyLimit();
            const size_t made = f->getSpareEnemyCount();
            EXPECT_GE(made, static_cast<size_t>(limit));
            for (int i = 0; i < limit; ++i) {
                f->timerWork();
                runFor(0.25f);
            }
            const size_t out = f->getEnemies().size() + f->getPendingEnemies().size();
            if (round == 20) {
                EXPECT_GT(out, 1u);  // every kind spawns by then
            }
            EXPECT_EQ(f->getSpareEnemyCount() + out, made);
            layer->removeFromParentAndCleanup(true);
        }
    }
}

namespace {

// Long enough for several volleys of every shooter, and for shooters killed while their
// bullets fly to be replaced more than once.
constexpr float FIGHT = 60;       // s
constexpr float KILL_PERIOD = 7;  // s between the kills of every shooter out
constexpr int BULLET_SHARE = 3;
constexpr size_t ENGINE_ROOM = 512;  // one live bullet in this many is shot down with them

// The game's silent sound and its play rectangle, which warmed play has by then.
void quietGame() {
    engine::AudioEngine::setShared(std::make_unique<engine::SilentAudioEngine>());
    Sound::getInstance();
    GameRect::sharedGameRect();
}

// One frame of the world without drawing: the renderer's and the device's buffers are not the
// enemies'.
void stepWithoutDrawing(engine::Node* layer) {
    engine::Director::getInstance()->getScheduler()->update(enemytest::FRAME);
    engine::AutoreleasePool::shared().drain();
    layer->update(enemytest::FRAME);
}

// Kills every live enemy out, and some live bullets.
void killSome(EnemyFactory* f) {
    for (EnemySprite* e : f->getEnemies())
        if (e->getParent() && !e->isDead()) e->damage(e->getLife());
    size_t i = 0;
    for (EnemyBullet* b : f->getBullets())
        if (b->getParent() && !b->isDead() && i++ % BULLET_SHARE == 0) b->dead();
}

}  // namespace

// Warmed at level start, a shooting kind has every bullet, trail, move and action manager its
// rules can need at once, and a spare for every shooter its bullets still hold after it was
// killed: volley after volley, kill after kill and respawn after respawn, its play allocates
// nothing. The frames are stepped without drawing: the renderer's and the device's buffers are
// not the enemies'.
TEST_F(EnemyReuseTest, AWarmedShootingKindFightsWithoutAllocating) {
    struct Case {
        const char* label;
        int round;
    };
    audio = nullptr;
    quietGame();
    engine::Director* director = engine::Director::getInstance();
    auto step = [&] { stepWithoutDrawing(layer); };
    // Round 6 brings the robot's twins and two planes or gods; round 9 three of them.
    for (const Case c :
         {Case{"Robot1Layer", 5}, Case{"Robot1Layer", 6}, Case{"Plane2Layer", 6},
          Case{"Plane2Layer", 9}, Case{"Raijin1Layer", 6}, Case{"Raijin2Layer", 9}}) {
        SCOPED_TRACE(std::string(c.label) + " round " + std::to_string(c.round));
        EnemyFactory* f = addKind(c.label, c.round);
        CommonEmitter::getInstance()->warmPools(0);  // the death puffs; no bombs burst here
        f->warm();
        // The engine's shared lists are given room at level start by the game, not by the
        // enemies: the spawn waits and the trails' fades run on the shared action manager, and
        // the trails and the death puff are stepped by the scheduler.
        director->getActionManager()->reserve(ENGINE_ROOM);
        director->getScheduler()->reserveTimers(ENGINE_ROOM);
        step();  // the level's first frame: the spares leave the autorelease pool
        size_t volleys = 0, kills = 0, mostBullets = 0;
        float sinceKill = 0;
        allocation_counter::reset();
        allocation_counter::start();
        for (float t = 0; t < FIGHT; t += enemytest::FRAME) {
            const size_t before = f->getBullets().size();
            step();
            if (f->getBullets().size() > before) ++volleys;
            mostBullets = std::max(mostBullets, f->getBullets().size());
            if ((sinceKill += enemytest::FRAME) >= KILL_PERIOD) {
                sinceKill = 0;
                if (!f->getEnemies().empty()) ++kills;
                killSome(f);
            }
        }
        allocation_counter::stop();
        EXPECT_EQ(allocation_counter::count(), 0);
        EXPECT_GT(volleys, 5u);
        EXPECT_GT(kills, 4u);
        EXPECT_LE(mostBullets, static_cast<size_t>(f->getMostBulletsOut()));
        layer->removeFromParentAndCleanup(true);
        engine::AutoreleasePool::shared().drain();
    }
}

// A bullet back among the spares at once (shot down, or off the field) leaves its trail
// fading for a second. Fired and gone again twice within that second, it would need a third
// trail: the next shot takes another spare instead, and nothing is made.
TEST_F(EnemyReuseTest, ABulletWhoseTrailsStillFadeWaitsWhileOtherSparesFly) {
    audio = nullptr;
    quietGame();
    engine::Director* director = engine::Director::getInstance();
    auto step = [&] { stepWithoutDrawing(layer); };
    EnemyFactory* f = addKind("Plane2Layer", 9);
    CommonEmitter::getInstance()->warmPools(0);
    f->warm();
    director->getActionManager()->reserve(ENGINE_ROOM);
    director->getScheduler()->reserveTimers(ENGINE_ROOM);
    for (int i = 0; i < 600 && f->getEnemies().empty(); ++i)
        step();
    ASSERT_FALSE(f->getEnemies().empty());
    EnemySprite* shooter = f->getEnemies().at(0);
    ASSERT_GT(f->getSpareBulletCount(), 3u);
    std::vector<const EnemyBullet*> fired;
    fired.reserve(4);
    allocation_counter::reset();
    allocation_counter::start();
    for (int shot = 0; shot < 4; ++shot) {
        EnemyBullet* bullet = f->shot(shooter, shooter->getPosition());
        ASSERT_NE(bullet, nullptr);
        fired.push_back(bullet);
        step();
        ASSERT_NE(static_cast<CurvingBullet*>(bullet)->getStreak(), nullptr);
        bullet->removeFromParentAndCleanup(true);  // its trail fades in the layer
        step();                                    // back among the spares
    }
    allocation_counter::stop();
    EXPECT_EQ(allocation_counter::count(), 0);
    // Two trails each: the first spare twice, then another.
    EXPECT_EQ(fired[0], fired[1]);
    EXPECT_NE(fired[2], fired[0]);
    layer->removeFromParentAndCleanup(true);
    engine::AutoreleasePool::shared().drain();
}
