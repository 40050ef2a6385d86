// The enemy kinds: each kind's numbers (limits, intervals, pictures, spawn points) and the
// movement rules that make it what it is.
#include "engine/actions/IntervalActions.h"
#include "engine/nodes/Animation.h"
#include "game/enemies/Crow.h"
#include "game/enemies/EnemyKinds.h"
#include "tests/game/EnemyTestSupport.h"

namespace {

using enemytest::EnemyWorld;
using enemytest::FRAME;
using enemytest::WIN_H;
using enemytest::WIN_W;
using engine::Point;
using engine::Rect;

class EnemyKindTest : public EnemyWorld {
  protected:
    // A factory of label bound to the space stage, in an otherwise empty layer of round.
    EnemyFactory* addKind(const std::string& label, int round) {
        makeLayer(0);
        PlayerStatus::getInstance()->setCurrentRound(round);
        EnemyFactory* f = EnemyKinds::createFactory(label);
        EXPECT_NE(f, nullptr);
        f->setRenderer(layer->getRenderer());
        EXPECT_TRUE(f->init(craft));
        f->setStageMask(StageType::Space);
        layer->addChild(f, -1);
        f->release();
        return f;
    }

    // The kind's limits for a few rounds: (round, max alive, add interval).
    void expectLimits(EnemyFactory* f, std::initializer_list<std::array<int, 3>> rows) {
        for (const auto& [round, max, interval] : rows) {
            PlayerStatus::getInstance()->setCurrentRound(round);
            EXPECT_EQ(f->getMaxEnemyNum(), max) << "round " << round;
            EXPECT_EQ(f->getAddInterval(), interval) << "round " << round;
        }
    }

    // Spawns one enemy now and attaches it.
    EnemySprite* spawnOne(EnemyFactory* f) {
        size_t before = f->getEnemies().size() + f->getPendingEnemies().size();
        f->addEnemy();
        frame();
        frame();
        EXPECT_GT(f->getEnemies().size(), before);
        return f->getEnemies().empty() ? nullptr : f->getEnemies().back();
    }

    static Rect textureRect(EnemySprite* e) { return e->getTextureRect(); }
};

TEST_F(EnemyKindTest, CrowSweepsAwayFromTheCraftsSideAndLeavesAfterTwelveSeconds) {
    EnemyFactory* f = addKind("CrowLayer", 1);
    expectLimits(f, {{{1, 5, 2}}, {{2, 5, 2}}, {{3, 13, 2}}, {{9, 19, 2}}});
    EXPECT_EQ(f->getMoveType(), 1);
    engine::Animation* fly = engine::AnimationCache::shared().animationByName("crow_fly");
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(fly->getFrames().size(), 2u);
    EXPECT_FLOAT_EQ(fly->getDelayPerUnit(), 0.25f);

    EXPECT_EQ(textureRect(f->allocateEnemy()), Rect(0, 0, 89, 44));
    f->purgeTimer();
    craft->setPosition(600, 800);  // the crow starts left of the craft: it flies right
    EnemySprite* crow = spawnOne(f);
    ASSERT_NE(crow, nullptr);
    EXPECT_FLOAT_EQ(crow->getPositionY(), -0.25f * WIN_H);
    EXPECT_GE(crow->getPositionX(), 64);
    EXPECT_LE(crow->getPositionX(), 576);
    EXPECT_TRUE(crow->isFlipX());
    engine::RefPtr<EnemySprite> keep(crow);
    Point start = crow->getPosition();
    runFor(6);
    EXPECT_GT(crow->getPositionX(), start.x);
    EXPECT_GT(crow->getPositionY(), start.y);
    runFor(6.2f);
    EXPECT_EQ(crow->getParent(), nullptr);
    EXPECT_TRUE(f->getEnemies().empty());
}

}  // namespace
