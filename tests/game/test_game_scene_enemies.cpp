// The game scene's answers to enemies: what one reaching the craft costs and what the log
// says of it, the beam catching and pulling one in, thrown bombs and bursts killing them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "game/app/PlayerStatus.h"
#include "game/audio/Sound.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemyLayer.h"
#include "game/enemies/EnemySprite.h"
#include "game/play/PlayLog.h"
#include "tests/game/GameSceneFixture.h"

namespace {

using engine::Point;
using engine::Rect;

// The state log's events while it lives.
struct RecordedEvents {
    RecordedEvents() {
        PlayLog::shared().clearFrame();
        PlayLog::shared().setEnabled(true);
    }
    ~RecordedEvents() {
        PlayLog::shared().setEnabled(false);
        PlayLog::shared().clearFrame();
    }
    const std::vector<std::string>& events() const { return PlayLog::shared().frameEvents(); }
    bool has(const std::string& e) const {
        return std::find(events().begin(), events().end(), e) != events().end();
    }
};

// A crow spawned by the round's crow factory at world point p and attached to the renderer.
EnemySprite* spawnCrow(GameScene* game, Point p) {
    for (EnemyFactory* f : game->getEnemyLayer()->getFactories()) {
        if (f->getLabel() != "CrowLayer") continue;
        EnemySprite* crow = f->addEnemyWithPos(p);
        engine::Director::getInstance()->mainLoop(0);  // attaches it
        crow->stopAllActions();
        return crow;
    }
    return nullptr;
}

TEST_F(GameSceneTest, TwoEnemiesReachingTheCraftInOneFrameCostOneLifePoint) {
    start();
    const int full = PlayerStatus::getInstance()->currentLife();
    Rect box = craftWorldBox();
    RecordedEvents log;
    EnemySprite* a = spawnCrow(game, box.center());
    EnemySprite* b = spawnCrow(game, box.center());
    ASSERT_TRUE(a && b);
    Rect hit(box.center().x - 5, box.center().y - 5, 10, 10);
    game->collideWithEnemy(a, hit, craft(), box);
    game->collideWithEnemy(b, hit, craft(), box);
    EXPECT_EQ(PlayerStatus::getInstance()->currentLife(), full - 1);
    EXPECT_EQ(plays(EFFECT_DAMAGE), 1u);
    // The log says which kind it was, once.
    const std::vector<std::string>& e = log.events();
    EXPECT_EQ(std::count(e.begin(), e.end(), "damage"), 1);
    EXPECT_EQ(std::count(e.begin(), e.end(), "hit:CrowLayer"), 1);
    // Neither was caught: both stay in play.
    EXPECT_TRUE(a->isVisible() && b->isVisible());
}

TEST_F(GameSceneTest, BeamCatchesWithItsMiddleQuarterAndACaughtEnemyHurtsAndVanishes) {
    start();
    const int full = PlayerStatus::getInstance()->currentLife();
    // A band 200 wide: only (x + 75 .. x + 125) catches.
    const Rect bandRect(100, 300, 200, 20);
    EnemySprite* crow = spawnCrow(game, {320, 310});
    ASSERT_NE(crow, nullptr);
    game->collideWithEnemy(crow, Rect(150, 305, 24, 10), band(), bandRect);
    EXPECT_FALSE(crow->isInFollowList());
    game->collideWithEnemy(crow, Rect(150, 305, 25, 10), band(), bandRect);
    EXPECT_TRUE(crow->isInFollowList());
    EXPECT_TRUE(playerLayer()->isSuckedEnemy(crow));

    // Pulled in by the follow logic at twice a coin's speed, it reaches the craft.
    engine::RefPtr<EnemySprite> keep(crow);
    RecordedEvents log;
    runFor(1.0f);
    EXPECT_EQ(PlayerStatus::getInstance()->currentLife(), full - 1);
    EXPECT_TRUE(log.has("pulled:CrowLayer"));
    EXPECT_FALSE(log.has("hit:CrowLayer"));
    EXPECT_FALSE(crow->isVisible());
    EXPECT_FALSE(playerLayer()->isSuckedEnemy(crow));
    EXPECT_FALSE(crow->isInFollowList());
    runFor(0.1f);
    EXPECT_EQ(crow->getParent(), nullptr);
    // A dead enemy is never caught.
    EnemySprite* dead = spawnCrow(game, {320, 310});
    dead->dead();
    game->collideWithEnemy(dead, Rect(190, 305, 20, 10), band(), bandRect);
    EXPECT_FALSE(dead->isInFollowList());
}

TEST_F(GameSceneTest, ThrownBombKillsWhatItMeetsAndBursts) {
    start();
    EnemySprite* crow = spawnCrow(game, {320, 400});
    ASSERT_NE(crow, nullptr);
    PlayerLayer::Bomb* bomb = playerLayer()->setBomb();
    ASSERT_NE(bomb, nullptr);
    bomb->shot();
    const Rect far(0, 0, 10, 10), near(315, 395, 10, 10);
    game->collideWithEnemy(crow, far, bomb, near);  // handed over, but apart: nothing
    EXPECT_FALSE(crow->isDead());
    EXPECT_FALSE(bomb->isFinished());
    game->collideWithEnemy(crow, near, bomb, near);
    EXPECT_TRUE(crow->isDead());
    EXPECT_TRUE(bomb->isFinished());
}

// A bomb's burst finds enemies through the enemy layer: the one it reaches dies, the one far
// off lives, and a burst that goes on growing leaves the dead one alone.
TEST_F(GameSceneTest, ABurstInPlayKillsTheEnemiesItReaches) {
    start();
    EnemySprite* near = spawnCrow(game, {320, 400});
    EnemySprite* far = spawnCrow(game, {60, 150});
    ASSERT_TRUE(near && far);
    engine::RefPtr<EnemySprite> keepNear(near), keepFar(far);  // the dead one is dusted
    PlayerLayer::Bomb* bomb = playerLayer()->setBomb();
    ASSERT_NE(bomb, nullptr);
    bomb->stopAllActions();
    bomb->setPosition(bomb->getParent()->convertToNodeSpace({320, 400}));
    bomb->burst();
    const size_t deadSounds = plays(EFFECT_ENEMY_DEAD);
    runFor(0.3f);
    EXPECT_TRUE(near->isDead());
    EXPECT_FALSE(far->isDead());
    EXPECT_EQ(plays(EFFECT_ENEMY_DEAD), deadSounds + 1);
}

// A caught enemy that dies before it reaches the craft leaves the beam's lists once its factory
// throws it away: the follow logic and the craft no longer hold it, and its factory reuses it.
TEST_F(GameSceneTest, ACaughtEnemyThatDiesLeavesTheBeamAndIsReused) {
    start();
    const Rect bandRect(100, 300, 200, 20);
    EnemySprite* crow = spawnCrow(game, {320, 310});
    ASSERT_NE(crow, nullptr);
    EnemyFactory* factory = crow->getFactory();
    game->collideWithEnemy(crow, Rect(190, 305, 20, 10), band(), bandRect);
    ASSERT_TRUE(crow->isInFollowList());
    ASSERT_TRUE(playerLayer()->isSuckedEnemy(crow));
    const size_t followers = game->getFollowLogic()->getFollowers().size();

    crow->dead();
    runFor(0.3f);  // the death fade, then the throw-away
    EXPECT_EQ(crow->getParent(), nullptr);
    EXPECT_FALSE(crow->isInFollowList());
    EXPECT_FALSE(playerLayer()->isSuckedEnemy(crow));
    EXPECT_EQ(game->getFollowLogic()->getFollowers().size(), followers - 1);
    EXPECT_EQ(factory->allocateEnemy(), crow);
}

}  // namespace
