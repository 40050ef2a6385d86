/*
 * Steps the scrolling background and its stages by hand, with no frames of a running game, and
 * checks where the scenery stands. Coins given to the background fill the current stage's quota; a
 * full quota publishes the next stage, tells the old one to end and holds the new one still until
 * it has. A stage then passes through arrived, ended and removable in that order, and most tests
 * step until one of these holds. The director, the texture cache and the stage manager are shared
 * by all tests, so the fixture sets up and restores what it touches.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/Texture2D.h"
#include "engine/nodes/TextureCache.h"
#include "engine/render/RecordingDevice.h"
#include "engine/render/Renderer.h"
#include "game/app/CCPScaleUtil.h"
#include "game/stage/BackgroundLayer.h"
#include "game/stage/CurrentStageManager.h"
#include "game/stage/StageType.h"

namespace {

// The game scene's play-time step at 60 frames a second.
constexpr float D = 1.0f / 60 * 1.1f;
// The window in points. Many expected values derive from H, such as the 614.4 a planet must clear
// or the ground's start at -1792.
constexpr float W = 640, H = 1024;
// Upper bound on steps for anything a stage does by itself (about 15 minutes of play).
constexpr int MAX_STEPS = 60 * 60 * 15;

// Gives the stages real pictures, a window of known size and a device that records drawing instead
// of showing it, then puts the shared engine state back.
class StageTest : public ::testing::Test {
  protected:
    // Assets and window come before any layer is made, because a stage reads picture sizes and the
    // window's height as it is created.
    void SetUp() override {
        oldRoot = engine::FileUtils::shared().resourceRoot();
        oldPaths = engine::FileUtils::shared().searchPaths();
        engine::FileUtils::shared().setResourceRoot(SAUCER_ASSETS);
        engine::FileUtils::shared().setSearchPaths({"images/hd"});
        CCPScaleUtil::reset();
        setWindow(W, H);
        engine::Director::getInstance()->setRenderDevice(&device);
        engine::Texture2D::setDevice(&device);
    }
    // The order matters: the director goes first, then the pool lets go of the layers the test
    // made, then the cached textures are dropped while their device is still set. The device
    // belongs to the fixture and must not stay registered after it.
    void TearDown() override {
        engine::Director::purge();
        engine::AutoreleasePool::shared().drain();
        engine::TextureCache::shared().removeAll();
        engine::Texture2D::setDevice(nullptr);
        engine::FileUtils::shared().setResourceRoot(oldRoot);
        engine::FileUtils::shared().setSearchPaths(oldPaths);
    }
    // Layers made earlier keep the positions they worked out from the old size, so a test calls
    // this before it creates the layer it wants to measure.
    static void setWindow(float w, float h) {
        engine::Director::getInstance()->setDesignResolutionSize(w, h);
    }
    // Steps until done() holds; the number of steps taken, or -1 when it never did.
    static int stepUntil(const std::function<void()>& step, const std::function<bool()>& done,
                         int maxSteps = MAX_STEPS) {
        for (int i = 0; i < maxSteps; ++i) {
            // The condition is tested before the step, so the result is 0 when it already holds;
            // callers that expect real movement ask for at least 1.
            if (done()) return i;
            step();
        }
        // One more test after the last step, so a condition met by exactly that step still counts
        // and gives maxSteps.
        return done() ? maxSteps : -1;
    }
    // Drives one layer directly with the play-time step, without the director or its scheduler.
    static int stepUntil(engine::Node* layer, const std::function<bool()>& done,
                         int maxSteps = MAX_STEPS) {
        return stepUntil([layer] { layer->update(D); }, done, maxSteps);
    }
    // Steps the sequence until its current stage is in place.
    static void arrive(BackgroundLayer* bg) {
        // A fatal assertion inside a helper returns from the helper alone, so a caller has to look
        // at HasFatalFailure() itself before it goes on.
        ASSERT_GE(stepUntil(bg, [bg] { return bg->getCurrentStage()->isArrived(); }), 0)
            << "stage " << bg->getCurrentStage()->getCurrentStageType() << " never arrived";
    }

    // Has to outlive the teardown, where the director and the textures are still let go with this
    // device in place.
    engine::RecordingDevice device;
    std::string oldRoot;
    std::vector<std::string> oldPaths;
};

// Records what the two phases of a scroll see.
class ProbeScrollLayer final : public ScrollGameLayer {
  public:
    static ProbeScrollLayer* create() { return engine::createWith<ProbeScrollLayer>(); }
    // The two speeds differ so that mixed-up axes would show: half a second moves a child 15
    // across and 50 up.
    float getScrollVelocityX() override { return 30; }
    float getScrollVelocityY() override { return 100; }
    bool isScrollFinished(engine::Node* node) override {
        asked.push_back(node);
        return node->getTag() == FINISHED;
    }
    // Notes how many children had been asked about at the moment this one moved, which gives the
    // order of the two calls without a clock.
    void childScrolled(engine::Node* node) override {
        moved.push_back(node);
        askedBeforeMove.push_back(asked.size());
        yWhenMoved.push_back(node->getPositionY());
    }
    void scrollFinished(engine::Node* node) override {
        // Adds up the heights of all children at the hand-over; a child that had not moved yet
        // would make the sum too small.
        float sum = 0;
        for (engine::Node* child : getChildren())
            sum += child->getPositionY();
        sumAtFinish.push_back(sum);
        handed.push_back(node);
        // Removing during the second phase must not disturb anything.
        removeChild(node, true);
    }
    // An arbitrary tag that marks the child this probe reports as finished.
    static constexpr int FINISHED = 7;
    std::vector<engine::Node*> asked, handed, moved;
    std::vector<size_t> askedBeforeMove;
    std::vector<float> sumAtFinish, yWhenMoved;
};

}  // namespace

TEST_F(StageTest, ScrollMovesEveryChildBeforeHandingOverFinishedOnes) {
    ProbeScrollLayer* layer = ProbeScrollLayer::create();
    // With no children, a scroll must neither ask about nor hand over anything.
    layer->scrollY(5);
    EXPECT_TRUE(layer->asked.empty());
    EXPECT_TRUE(layer->handed.empty());

    engine::Node* kept[2] = {engine::Node::create(), engine::Node::create()};
    engine::Node* finished = engine::Node::create();
    finished->setTag(ProbeScrollLayer::FINISHED);
    layer->addChild(kept[0]);
    layer->addChild(finished);
    layer->addChild(kept[1]);

    layer->scrollY(0);
    EXPECT_EQ(layer->asked.size(), 3u) << "a zero step still asks every child";
    ASSERT_EQ(layer->handed.size(), 1u);
    EXPECT_EQ(layer->sumAtFinish[0], 0);
    // The hand-over took this node off the layer, so it comes back as the last child, and the
    // order expected below has it behind both kept nodes.
    layer->addChild(finished);
    layer->asked.clear();
    layer->handed.clear();
    layer->moved.clear();
    layer->askedBeforeMove.clear();
    layer->yWhenMoved.clear();
    layer->sumAtFinish.clear();

    layer->scrollY(10);
    EXPECT_EQ(layer->asked, (std::vector<engine::Node*>{kept[0], kept[1], finished}));
    // Each child is shown to childScrolled() once moved, before it is asked about.
    EXPECT_EQ(layer->moved, layer->asked);
    // The first child moved before any question, the second after one, the third after two: each
    // is moved and then asked in turn, while the hand-over waits for the end.
    EXPECT_EQ(layer->askedBeforeMove, (std::vector<size_t>{0, 1, 2}));
    EXPECT_EQ(layer->yWhenMoved, (std::vector<float>{10, 10, 10}));
    ASSERT_EQ(layer->handed, std::vector<engine::Node*>{finished});
    EXPECT_FLOAT_EQ(layer->sumAtFinish[0], 30) << "all three had moved before the hand-over";
    EXPECT_EQ(finished->getParent(), nullptr);
    EXPECT_FLOAT_EQ(kept[0]->getPositionY(), 10);

    // A step is scrollX(vx dt) then scrollY(vy dt).
    layer->update(0.5f);
    // 30 a second for half a second is 15 across. The height was already 10, and 100 a second adds
    // 50 to make 60.
    EXPECT_FLOAT_EQ(kept[1]->getPositionX(), 15);
    EXPECT_FLOAT_EQ(kept[1]->getPositionY(), 60);
}

TEST_F(StageTest, StageTypesAreBitsInPlayOrder) {
    // Listed in play order, so the index gives both the bit and the order: Space is 1 and comes
    // first, Ground is 32 and comes sixth.
    const int types[] = {StageType::Space, StageType::Aurora, StageType::Laputa,
                         StageType::Cloud, StageType::Sky,    StageType::Ground};
    for (int i = 0; i < StageType::COUNT; ++i) {
        EXPECT_EQ(types[i], 1 << i);
        EXPECT_EQ(StageType::orderOf(types[i]), i + 1);
    }
    // Only a single stage's bit has an order. Two bits together, or none, give 0, which is why the
    // real orders start at 1.
    EXPECT_EQ(StageType::orderOf(StageType::Space | StageType::Sky), 0);
    EXPECT_EQ(StageType::orderOf(0), 0);
    EXPECT_EQ(CurrentStageManager::getInstance(), CurrentStageManager::getInstance());
}

TEST_F(StageTest, SequencePublishesEachStageAndCarriesExcessCoins) {
    // Set to the last stage first, so that reading Space below proves that creating the background
    // publishes it.
    CurrentStageManager::getInstance()->setStageType(StageType::Ground);
    BackgroundLayer* bg = BackgroundLayer::create();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(CurrentStageManager::getInstance()->getStageType(), StageType::Space);
    // Back to front: sky, space, the stages in order, sky before clouds.
    ASSERT_EQ(bg->getChildrenCount(), 7u);
    EXPECT_NE(dynamic_cast<engine::LayerGradient*>(bg->getChildren().at(0)), nullptr);
    // Here the drawing order departs from the play order: Cloud is played before Sky but has to be
    // drawn over it.
    EXPECT_EQ(bg->getChildren().at(4), bg->getStage(StageType::Sky));
    EXPECT_EQ(bg->getChildren().at(5), bg->getStage(StageType::Cloud));
    // Shifting the bit left walks the stages in play order; the ones after Space stay hidden until
    // their turn.
    for (int type = StageType::Aurora; type <= StageType::Ground; type <<= 1)
        EXPECT_FALSE(bg->getStage(type)->isVisible());

    // Space counts from the first coin.
    bg->addScore(199);
    EXPECT_EQ(bg->getProgress(), 199);
    bg->addScore(1);
    // The quota is 200: 199 and 1 fill it exactly, so Aurora starts with 0.
    EXPECT_EQ(bg->getProgress(), 0) << "exactly the quota leaves nothing over";

    struct Change {
        int before;  // coins already counted in the stage
        int add;
        int left;  // carried into the next stage
    };
    // One row for each of Aurora, Laputa, Cloud and Sky. In Laputa 198 and 5 make 203, so 3 are
    // carried into Cloud; there 250 leaves 50 for Sky, where 100 and 100 fill the quota with
    // nothing over.
    const Change changes[] = {{0, 200, 0}, {198, 5, 3}, {0, 250, 50}, {100, 100, 0}};
    int type = StageType::Aurora;
    AbstractStageLayer* previous = bg->getStage(StageType::Space);
    for (const Change& c : changes) {
        SCOPED_TRACE("stage " + std::to_string(type));
        AbstractStageLayer* stage = bg->getCurrentStage();
        ASSERT_EQ(stage, bg->getStage(type));
        EXPECT_TRUE(stage->isVisible());
        EXPECT_TRUE(previous->isEndStarted());
        EXPECT_EQ(bg->getPreviousStage(), previous);
        EXPECT_EQ(CurrentStageManager::getInstance()->getStageType(), type)
            << "published at the change, before the stage has moved";
        const int carried = bg->getProgress();
        // These five must vanish: were they kept, a stage could fill its quota before it is even
        // in place.
        bg->addScore(5);
        EXPECT_EQ(bg->getProgress(), carried) << "coins do not count while a stage enters";
        arrive(bg);
        if (HasFatalFailure()) return;
        // Corrects for what was carried over so that the row starts from its own figure. Cloud
        // begins with 3 and wants 0, so this adds -3.
        bg->addScore(c.before - carried);
        EXPECT_EQ(bg->getProgress(), c.before);
        bg->addScore(c.add);
        EXPECT_EQ(bg->getProgress(), c.left);
        // After Sky the shift reaches Ground, which ends the table with the loop's type in step
        // with the background.
        previous = stage;
        type <<= 1;
    }
    ASSERT_TRUE(bg->isGroundStage());
    EXPECT_EQ(CurrentStageManager::getInstance()->getStageType(), StageType::Ground);
    EXPECT_EQ(bg->getGroundStage()->getNormaCoinNum(), GroundStageLayer::NORMA_COIN_NUM);

    // Coins never leave the ground, nor does changeStage.
    bg->addScore(GroundStageLayer::NORMA_COIN_NUM);
    bg->changeStage();
    EXPECT_TRUE(bg->isGroundStage());
    // The refused change must not touch the previous stage either, which would otherwise have
    // become the ground itself.
    EXPECT_EQ(bg->getPreviousStage(), bg->getStage(StageType::Sky));
    ASSERT_GE(stepUntil(bg, [bg] { return bg->isLanded(); }), 0);
    bg->addScore(GroundStageLayer::NORMA_COIN_NUM);
    EXPECT_TRUE(bg->isGroundStage());
    EXPECT_EQ(CurrentStageManager::getInstance()->getStageType(), StageType::Ground);
}

TEST_F(StageTest, NextStageStandsStillUntilThePreviousHasEnded) {
    BackgroundLayer* bg = BackgroundLayer::create();
    bg->addScore(AbstractStageLayer::NORMA_COIN_NUM);
    auto* space = static_cast<SpaceStageLayer*>(bg->getStage(StageType::Space));
    auto* aurora = static_cast<AuroraStageLayer*>(bg->getStage(StageType::Aurora));
    // The gradient node stands for the whole aurora here: if it does not move, the stage is being
    // held back.
    const float start = aurora->getGradientNode()->getPositionY();
    int steps = 0;
    while (!space->isEnded() && steps < MAX_STEPS) {
        // Checked before the update, so the step in which space ends is left out; in that one the
        // aurora may move.
        ASSERT_EQ(aurora->getGradientNode()->getPositionY(), start) << "step " << steps;
        bg->update(D);
        ++steps;
    }
    ASSERT_TRUE(space->isEnded());
    // Space needs time to leave, so the loop has really seen the aurora wait.
    EXPECT_GT(steps, 1);
    EXPECT_EQ(CurrentStageManager::getInstance()->getStageType(), StageType::Aurora);
    // Read after the previous stage's step: the aurora moves in the very step space ends.
    EXPECT_NEAR(aurora->getGradientNode()->getPositionY() - start, 100 * D, 1e-3f);
    for (int i = 0; i < 120; ++i) {
        bg->update(D);
        // What is left of space (its backing gradient) and the aurora's top leave no gap.
        const float spaceBottom = space->getChildren().at(0)->getPositionY();
        const float auroraTop = aurora->getGradientNode()->boundingBox().getMaxY();
        ASSERT_GE(auroraTop, spaceBottom);
        // The overlap may be one step of movement at most: 100 points a second for D seconds is
        // about 1.83 points.
        ASSERT_LE(auroraTop - spaceBottom, 100 * D + 1e-3f);
    }
}

TEST_F(StageTest, SpaceWaitsForThePlanetToClearSixTenthsOfTheWindow) {
    SpaceStageLayer* space = SpaceStageLayer::create();
    EXPECT_TRUE(space->isArrived()) << "space is in place from the start";
    BackgroundPlanetsLayer* planets = space->getPlanetsLayer();
    // Leaving is decided by a planet on screen, and before the first update none has been noted.
    EXPECT_FALSE(planets->isEndOk()) << "no planet seen yet";
    space->update(D);
    // The first planet sits in the middle of the window when the end is asked for.
    engine::Sprite* planet = planets->getPlanetOnScreen();
    ASSERT_EQ(planet, planets->getPlanet(0));
    // Six tenths of the window is 614.4. The planet's lower edge is still under that line, so the
    // end asked for next has to wait.
    ASSERT_LT(planet->boundingBox().getMinY(), 0.6f * H);
    space->stageEndStart();
    const int steps = stepUntil(space, [planets] { return planets->isEnding(); });
    ASSERT_GT(steps, 1);
    EXPECT_GE(planet->boundingBox().getMinY(), 0.6f * H);
    // The ending must also be prompt: the edge may pass the line by two steps at most, about 3.7
    // points at 100 a second.
    EXPECT_LT(planet->boundingBox().getMinY(), 0.6f * H + 2 * D * 100);
    EXPECT_FALSE(space->isEnded());

    // Then the last tile rises until the stars no longer reach the window's bottom.
    ASSERT_GE(stepUntil(space, [space] { return space->isEnded(); }), 0);
    EXPECT_TRUE(space->isLeaving());
    // Ended means that the lowest tile has lifted off the window's bottom, which makes room for
    // the next stage. Removable comes later, when the same tile has risen past the top.
    EXPECT_GT(space->getLowestTile()->boundingBox().getMinY(), 0);
    EXPECT_FALSE(space->isRemovable());
    // No planet is recycled into view any more.
    for (int i = 0; i < PLANET_TYPE_COUNT; ++i) {
        engine::Sprite* p = planets->getPlanet(i);
        // Skips the planet that was in view; the others lying wholly below the window must be
        // hidden, or they would rise into the stage that follows.
        if (p != planet && p->boundingBox().getMaxY() < 0) {
            EXPECT_FALSE(p->isVisible());
        }
    }
    ASSERT_GE(stepUntil(space, [space] { return space->isRemovable(); }), 0);
    EXPECT_GE(space->getLowestTile()->boundingBox().getMinY(), H);
}

TEST_F(StageTest, SpaceTilesCoverTheWindowWhileInPlace) {
    SpaceStageLayer* space = SpaceStageLayer::create();
    std::vector<engine::Rect> boxes(SpaceStageLayer::TILE_COUNT);
    // Steps through 3600 frames, a minute of play, so that the tiles are moved round and not just
    // seen in their first places.
    for (int i = 0; i < 60 * 60; ++i) {
        space->update(D);
        for (size_t t = 0; t < boxes.size(); ++t)
            boxes[t] = space->getTile(t)->boundingBox();
        // Tiles trade places as they are reused, so their index says nothing about their height;
        // sorting puts neighbours side by side for the seam check.
        std::sort(boxes.begin(), boxes.end(), [](const engine::Rect& a, const engine::Rect& b) {
            return a.getMinY() < b.getMinY();
        });
        ASSERT_LE(boxes.front().getMinY(), 0) << "step " << i;
        ASSERT_GE(boxes.back().getMaxY(), H) << "step " << i;
        // The stage's own idea of the lowest tile has to agree with the boxes, since the end of
        // the stage is judged by that tile.
        ASSERT_EQ(space->getLowestTile()->boundingBox().getMinY(), boxes.front().getMinY());
        // Edge to edge: no band without stars between two tiles.
        for (size_t t = 1; t < boxes.size(); ++t)
            ASSERT_NEAR(boxes[t].getMinY(), boxes[t - 1].getMaxY(), 1e-3f)
                << "step " << i << ", seam " << t;
    }
}

// Every row of the window is drawn under one of the two clips: the opaque copies keep to the
// flat lower half while it is in place, the blended stars to the rest.
TEST_F(StageTest, SpaceClipsShareOutEachRowOnce) {
    SpaceStageLayer* space = SpaceStageLayer::create();
    ASSERT_NE(space->getCoverClip(), nullptr);
    int covered = 0;
    engine::Renderer renderer(&device);
    auto check = [&](int step) {
        // The clips are placed as the layer is drawn.
        space->visit(renderer, engine::AffineTransform::identity());
        // Sends out what the visit queued, so that no drawing is carried over to the next check.
        renderer.flush();
        engine::ClipNode* clips[2] = {space->getStarsClip(), space->getCoverClip()};
        for (int row = 0; row < static_cast<int>(H); ++row) {
            // Tests the middle of a row, so a clip edge on a whole pixel never falls on the tested
            // point.
            const float y = static_cast<float>(row) + 0.5f;
            int holding = 0;
            for (engine::ClipNode* clip : clips) {
                const engine::Rect r = clip->getClipRect();
                // A clip owns its lower edge but not its upper one, so two clips that meet at a
                // height do not both claim the row there.
                if (!clip->isVisible() || y < r.getMinY() || y >= r.getMaxY()) continue;
                ++holding;
                if (clip != space->getCoverClip()) continue;
                ++covered;
                // The opaque copies may cover rows below 512 only, and only until the space stage
                // starts to leave.
                ASSERT_LT(y, H / 2) << "step " << step;
                ASSERT_FALSE(space->isLeaving()) << "step " << step;
            }
            // Two clips on a row would draw the stars there twice, and none would leave the row
            // bare.
            ASSERT_EQ(holding, 1) << "step " << step << ", row " << row;
        }
    };
    for (int i = 0; i < 60 * 30; ++i) {
        space->update(D);
        if (i % 7 == 0) check(i);
    }
    // Shaken off whole pixels, the blended stars show everywhere again.
    space->visit(renderer, engine::AffineTransform::translation(0.5f, -2.25f));
    renderer.flush();
    EXPECT_FALSE(space->getCoverClip()->isVisible());
    EXPECT_LE(space->getStarsClip()->getClipRect().getMinY(), 0);
    space->stageEndStart();
    // Keeps checking while the stage departs, when the cover must give the lower half back to the
    // blended stars.
    for (int i = 0; i < MAX_STEPS && !space->isRemovable(); ++i) {
        space->update(D);
        if (i % 7 == 0) check(i);
    }
    // Proves that the cover was in use at some point; otherwise the blended stars alone could
    // satisfy the row check throughout.
    EXPECT_GT(covered, 0);
    EXPECT_TRUE(space->isRemovable());
}

TEST_F(StageTest, AuroraRisesIntoPlaceScrollsAndLeavesOnAWholePicture) {
    AuroraStageLayer* aurora = AuroraStageLayer::create();
    engine::Sprite* first = aurora->getSprite(0);
    const float t = aurora->getTextureHeight();
    ASSERT_GT(t, 0);
    EXPECT_TRUE(aurora->getSprite(1)->isFlipX());
    ASSERT_GE(stepUntil(aurora, [aurora] { return aurora->isArrived(); }), 1);
    // Arrival has to land on the edge exactly, not up to a step beyond it, because from here on
    // the sprite stays where it is.
    EXPECT_FLOAT_EQ(first->boundingBox().getMaxY(), H) << "pinned at the window's top";
    EXPECT_NEAR(aurora->getGradientNode()->boundingBox().getMaxY(), H, 0.01f);
    EXPECT_EQ(first->getNumberOfRunningActions(), 1u);

    // In place the picture moves, the sprites do not.
    const float rectY = first->getTextureRect().origin.y;
    aurora->update(D);
    EXPECT_FLOAT_EQ(first->boundingBox().getMaxY(), H);
    // The same speed now goes into the texture rectangle: about 1.83 points a step.
    EXPECT_NEAR(first->getTextureRect().origin.y - rectY, 100 * D, 1e-3f);

    aurora->stageEndStart();
    ASSERT_GE(stepUntil(aurora, [aurora] { return aurora->isEnded(); }), 0);
    EXPECT_TRUE(aurora->isLeaving());
    const engine::Rect rect = first->getTextureRect();
    // The row of the repeating picture that lies at the sprite's lower edge; it grows past the
    // picture's height as the rectangle scrolls.
    const float bottomRow = rect.origin.y + rect.size.height;
    // std::remainder gives the signed distance to the nearest multiple, so a row just short of a
    // whole picture reads as a tiny negative number. With fmod it would read as almost a full
    // height and fail.
    EXPECT_NEAR(std::remainder(bottomRow, t), 0, 1e-3f) << "a whole picture at the bottom edge";
    // Both sprites must show the same rows, or the picture would split between them as they leave.
    EXPECT_EQ(aurora->getSprite(1)->getTextureRect().origin.y, rect.origin.y);

    const float bottom = first->boundingBox().getMinY();
    aurora->update(D);
    // The movement goes back from the picture to the sprite, at the same speed, so the change is
    // not seen as a jump.
    EXPECT_NEAR(first->boundingBox().getMinY() - bottom, 100 * D, 1e-3f);
    EXPECT_EQ(first->getTextureRect().origin.y, rect.origin.y) << "the picture stops scrolling";
    ASSERT_GE(stepUntil(aurora, [aurora] { return aurora->isRemovable(); }), 1);
    EXPECT_GE(first->boundingBox().getMinY(), H);
    EXPECT_GE(aurora->getGradientNode()->getPositionY(), H);
}

TEST_F(StageTest, IslandPiecesHangInAChainAndStayGoneAfterTheEnd) {
    LaputaStageLayer* island = LaputaStageLayer::create();
    // Each piece's top meets the bottom of the piece before it, so the chain runs downward from
    // piece 0.
    for (int i = 1; i < LaputaStageLayer::PIECE_COUNT; ++i)
        EXPECT_FLOAT_EQ(island->getPiece(i)->boundingBox().getMaxY(),
                        island->getPiece(i - 1)->boundingBox().getMinY());
    // The chain's top lies on the window's lower edge, so the island starts entirely out of view.
    EXPECT_FLOAT_EQ(island->getPiece(0)->boundingBox().getMaxY(), 0);
    EXPECT_EQ(island->getChildren().at(0)->getPositionY(), 0) << "the pieces move, not the batch";

    ASSERT_GE(stepUntil(island, [island] { return island->isArrived(); }), 1);
    EXPECT_GT(island->getPiece(0)->boundingBox().getMaxY(), H / 2);
    EXPECT_EQ(island->getChildren().at(0)->getPositionY(), 0);

    // The first piece to leave the top goes under the lowest one.
    engine::Sprite* top = island->getPiece(0);
    // While the island rises, a piece's top can return to 0 or lower only by being moved to the
    // end of the chain.
    ASSERT_GE(stepUntil(island, [top] { return top->boundingBox().getMaxY() <= 0; }), 1);
    EXPECT_FLOAT_EQ(top->boundingBox().getMaxY(), island->getPiece(4)->boundingBox().getMinY());

    island->stageEndStart();
    // Once the end has started, a piece that leaves the top is hidden and counted off instead of
    // going round again.
    ASSERT_GE(stepUntil(island, [island] { return island->getPiecesLeft() < 5; }), 1);
    int hidden = 0;
    for (int i = 0; i < LaputaStageLayer::PIECE_COUNT; ++i)
        hidden += island->getPiece(i)->isVisible() ? 0 : 1;
    EXPECT_EQ(hidden, 1);
    ASSERT_GE(stepUntil(island, [island] { return island->isEnded(); }), 1);
    // The stage counts as ended with some pieces still in view, so the next one can begin before
    // the island is gone.
    EXPECT_LE(island->getPiecesLeft(), LaputaStageLayer::PIECES_LEFT_AT_END);
    EXPECT_FALSE(island->isRemovable());
    ASSERT_GE(stepUntil(island, [island] { return island->isRemovable(); }), 1);
    EXPECT_EQ(island->getPiecesLeft(), 0);
    // Hidden pieces are included: none may have been put back under the chain after the end.
    for (int i = 0; i < LaputaStageLayer::PIECE_COUNT; ++i)
        EXPECT_GT(island->getPiece(i)->boundingBox().getMinY(), H);
}

TEST_F(StageTest, CloudsStopUnderTheirTopCapThenExitWithTheBottomCap) {
    CloudStageLayer* clouds = CloudStageLayer::create();
    const float cap = clouds->getTopCapBox().size.height;
    engine::Sprite* strip = clouds->getStrip();
    // The strip starts half a cap below the window's edge. With a cap 100 high its top would be at
    // -50, which leaves 50 points for a cap lying across that edge.
    EXPECT_FLOAT_EQ(strip->boundingBox().getMaxY(), -cap / 2);
    EXPECT_FLOAT_EQ(clouds->getBottomCapBox().getMaxY(), strip->boundingBox().getMinY() + cap / 2);

    ASSERT_GE(stepUntil(clouds, [clouds] { return clouds->isArrived(); }), 1);
    EXPECT_GT(clouds->getTopCapBox().getMinY(), H / 2);
    // Arrival comes with the cap halfway up; the strip goes on rising until the cap has left the
    // window.
    ASSERT_GE(stepUntil(clouds, [clouds] { return clouds->getTopCapBox().getMinY() >= H; }), 1);
    // Standing: the strip covers the window and only its picture moves.
    const float stripY = strip->getPositionY();
    const float rectY = strip->getTextureRect().origin.y;
    clouds->update(D);
    EXPECT_EQ(strip->getPositionY(), stripY);
    // The movement has passed to the picture: the strip holds its place while its texture
    // rectangle scrolls.
    EXPECT_NE(strip->getTextureRect().origin.y, rectY);
    EXPECT_LE(strip->boundingBox().getMinY(), 0);
    EXPECT_GE(strip->boundingBox().getMaxY(), H);

    clouds->stageEndStart();
    // The way out has two parts: first the exit begins, and only after the bottom cap has passed
    // the middle of the window is the stage ended.
    ASSERT_GE(stepUntil(clouds, [clouds] { return clouds->isExiting(); }), 0);
    EXPECT_FALSE(clouds->isEnded());
    ASSERT_GE(stepUntil(clouds, [clouds] { return clouds->isEnded(); }), 1);
    EXPECT_GT(clouds->getBottomCapBox().getMaxY(), H / 2);
    // The request to end is cleared once it has been met, so this flag does not tell whether the
    // stage has ended.
    EXPECT_FALSE(clouds->isEndStarted());
    ASSERT_GE(stepUntil(clouds, [clouds] { return clouds->isRemovable(); }), 1);
    EXPECT_GE(clouds->getBottomCapBox().getMinY(), H);
}

TEST_F(StageTest, SkyEndsAtOnceAndKeepsScrolling) {
    SkyStageLayer* sky = SkyStageLayer::create();
    const int steps = stepUntil(sky, [sky] { return sky->isArrived(); });
    // The sky rises 50 points a second, about 0.92 a step, and has arrived after half the window.
    // That makes 512 points in some 559 steps, give or take one.
    EXPECT_NEAR(static_cast<float>(steps) * 50 * D, H / 2, 50 * D);
    sky->stageEndStart();
    sky->update(D);
    // There is no scenery to wait for, so a single step is enough.
    EXPECT_TRUE(sky->isEnded());
    const float rectY = sky->getSprite()->getTextureRect().origin.y;
    for (int i = 0; i < 600; ++i)
        sky->update(D);
    EXPECT_NE(sky->getSprite()->getTextureRect().origin.y, rectY);
    // The sky stays as the backdrop for the ground, so it must never report that it is leaving or
    // may be removed.
    EXPECT_FALSE(sky->isLeaving());
    EXPECT_FALSE(sky->isRemovable());
    EXPECT_EQ(sky->getSprite()->getPositionY(), 0);
}

TEST_F(StageTest, GroundRisesWithParallaxAndLandsExactlyOnTheBottom) {
    GroundStageLayer* ground = GroundStageLayer::create();
    // 1.75 window heights below the bottom edge: -1792 for a window of 1024.
    EXPECT_FLOAT_EQ(ground->getBaseY(), -1.75f * H);
    EXPECT_FLOAT_EQ(ground->getTree()->getPositionY(), -1.75f * H);

    // Everything together while the sun is down, then the far layers slower.
    ground->scrollY(10);
    // The sun keeps its 636 points above the sea, so both took the step of 10 in full.
    EXPECT_FLOAT_EQ(ground->getSun()->getPositionY() - ground->getSea()->getPositionY(),
                    1336 - 700);
    ASSERT_GE(stepUntil(ground, [ground] { return ground->getSun()->boundingBox().getMaxY() > 0; }),
              1);
    const float sun = ground->getSun()->getPositionY(), sea = ground->getSea()->getPositionY();
    const float m1 = ground->getMountain01()->getPositionY();
    const float m2 = ground->getMountain02()->getPositionY();
    const float tree = ground->getTree()->getPositionY();
    // A step of 100 shows the share of each layer directly in points: 35 for the sun, 45 for the
    // sea, 70 and 75 for the mountains, and all 100 for the tree in front.
    ground->scrollY(100);
    EXPECT_FLOAT_EQ(ground->getSun()->getPositionY() - sun, 35);
    EXPECT_FLOAT_EQ(ground->getSea()->getPositionY() - sea, 45);
    EXPECT_FLOAT_EQ(ground->getMountain02()->getPositionY() - m2, 70);
    EXPECT_FLOAT_EQ(ground->getMountain01()->getPositionY() - m1, 75);
    EXPECT_FLOAT_EQ(ground->getTree()->getPositionY() - tree, 100);
    EXPECT_FALSE(ground->isArrived());

    ASSERT_GE(stepUntil(ground, [ground] { return ground->isLanded(); }), 1);
    EXPECT_TRUE(ground->isArrived());
    EXPECT_FALSE(ground->isEnded());
    // Steps do not divide the distance evenly, so the last one has to be cut short; an overshoot
    // would leave a gap under the ground.
    EXPECT_FLOAT_EQ(ground->getTree()->boundingBox().getMinY(), 0);
    std::vector<float> ys;
    for (engine::Node* child : ground->getChildren())
        ys.push_back(child->getPositionY());
    ground->update(D);
    // Scrolling directly must be refused too, not only the update, or a landed ground could still
    // be pushed up.
    ground->scrollY(50);
    for (size_t i = 0; i < ys.size(); ++i)
        EXPECT_EQ(ground->getChildren().at(i)->getPositionY(), ys[i]);
}

TEST_F(StageTest, ShortWindowsStartTheGroundLower) {
    // The start is 1.75 heights down, and a window of 960 begins 64 lower still: -1680 less 64 is
    // -1744. The taller 1136 gets no such addition and starts at -1988.
    const struct {
        float height, base;
    } cases[] = {{1024, -1.75f * 1024}, {1136, -1.75f * 1136}, {960, -1.75f * 960 - 64}};
    for (const auto& c : cases) {
        // The window must change before the ground is created, as the base is worked out then.
        setWindow(W, c.height);
        GroundStageLayer* ground = GroundStageLayer::create();
        EXPECT_FLOAT_EQ(ground->getBaseY(), c.base) << c.height;
    }
}

TEST_F(StageTest, FullDescentRemovesEveryStageThatLeftAndFreezesAfterLanding) {
    BackgroundLayer* bg = BackgroundLayer::create();
    // Coins come as fast as they can: each stage is left the moment it is in place, so a
    // stage can be two changes back while its scenery is still on screen.
    while (!bg->isGroundStage()) {
        arrive(bg);
        // Without this the loop would never end: a stage that fails to arrive takes no coins, so
        // the ground is never reached.
        if (HasFatalFailure()) return;
        bg->addScore(AbstractStageLayer::NORMA_COIN_NUM);
    }
    ASSERT_GE(stepUntil(bg, [bg] { return bg->isLanded(); }), 1);
    // Stages left behind went on until their scenery had left, and were taken off.
    for (int type : {StageType::Space, StageType::Aurora, StageType::Laputa, StageType::Cloud}) {
        // Taking a stage off the background does not destroy it; getStage() still returns it, so
        // its state can be read here.
        EXPECT_TRUE(bg->getStage(type)->isRemovable()) << type;
        EXPECT_EQ(bg->getStage(type)->getParent(), nullptr) << type;
    }
    // The sky is the one earlier stage that stays, since the ground does not cover the window
    // behind it.
    EXPECT_EQ(bg->getStage(StageType::Sky)->getParent(), bg);

    // Once landed nothing moves, the sky behind included.
    auto* sky = static_cast<SkyStageLayer*>(bg->getStage(StageType::Sky));
    const float rectY = sky->getSprite()->getTextureRect().origin.y;
    const float tree = bg->getGroundStage()->getTree()->getPositionY();
    for (int i = 0; i < 10; ++i)
        bg->update(D);
    // The sky scrolls on by itself for as long as it is updated, so an unchanged picture means the
    // background has stopped stepping it.
    EXPECT_EQ(sky->getSprite()->getTextureRect().origin.y, rectY);
    EXPECT_EQ(bg->getGroundStage()->getTree()->getPositionY(), tree);
}
