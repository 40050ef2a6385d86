// Scheduler, timers, freezing, transforms, draw order, touches and scene changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AllocationCounter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Transition.h"
#include "engine/render/RecordingDevice.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director* d = Director::getInstance();
        d->setDesignResolutionSize(640, 1024);
        scene = Scene::create();
        d->runWithScene(scene);
    }
    void TearDown() override { Director::purge(); }
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->mainLoop(dt);
    }
    Scene* scene = nullptr;
};

// Counts selector calls and remembers the dt each got.
class Counter : public Node {
  public:
    static Counter* create() { return engine::createWith<Counter>(); }
    void tick(float dt) {
        calls.push_back(dt);
        if (stopAfter > 0 && static_cast<int>(calls.size()) >= stopAfter) {
            unschedule(schedule_selector(Counter::tick));
        }
    }
    std::vector<float> calls;
    int stopAfter = 0;
};

// An action that counts its steps; never finishes.
class StepCounter : public ActionInterval {
  public:
    static StepCounter* create() {
        auto* a = new StepCounter();
        a->initWithDuration(100);
        a->autorelease();
        return a;
    }
    void update(float) override { ++steps; }
    StepCounter* clone() const override { return create(); }
    int steps = 0;
};

}  // namespace

TEST(TimerTest, FirstUpdateStartsAndOverflowIsDropped) {
    Counter* c = new Counter();
    Timer* t = Timer::create(c, schedule_selector(Counter::tick), 1.0f);
    t->update(5.0f);  // only starts it
    EXPECT_TRUE(c->calls.empty());
    t->update(0.6f);
    EXPECT_TRUE(c->calls.empty());
    t->update(0.6f);  // 1.2 s: fires with the whole elapsed time, restarts at zero
    ASSERT_EQ(c->calls.size(), 1u);
    EXPECT_FLOAT_EQ(c->calls[0], 1.2f);
    t->update(0.9f);  // the 0.2 s overflow was dropped: 0.9 < 1
    EXPECT_EQ(c->calls.size(), 1u);
    t->update(0.1f);
    EXPECT_EQ(c->calls.size(), 2u);
    AutoreleasePool::shared().drain();
    c->release();
}

TEST(TimerTest, LimitedRepeatsAndDelay) {
    Counter* c = new Counter();
    Timer* t = Timer::create(c, schedule_selector(Counter::tick), 0.5f, 1, 2.0f);
    t->update(0);
    t->update(1.9f);
    EXPECT_TRUE(c->calls.empty());
    t->update(0.1f);  // the delay ends: first firing
    t->update(0.5f);  // one repeat
    t->update(0.5f);  // done: no more
    EXPECT_EQ(c->calls.size(), 2u);
    EXPECT_TRUE(t->isDone());
    AutoreleasePool::shared().drain();
    c->release();
}

TEST_F(CoreTest, ScheduleOnceIntervalsAndUnscheduleInsideCallback) {
    Counter* once = Counter::create();
    Counter* every = Counter::create();
    Counter* self = Counter::create();
    scene->addChild(once);
    scene->addChild(every);
    scene->addChild(self);
    once->scheduleOnce(schedule_selector(Counter::tick), 0.25f);
    every->schedule(schedule_selector(Counter::tick), 0.1f);
    self->stopAfter = 2;
    self->schedule(schedule_selector(Counter::tick), 0);
    frames(60, 0.05f);  // 3 s
    EXPECT_EQ(once->calls.size(), 1u);
    EXPECT_FALSE(once->isScheduled(schedule_selector(Counter::tick)));
    // The first frame starts the timer; then a firing every other frame of 0.05 s.
    EXPECT_NEAR(static_cast<double>(every->calls.size()), 29.0, 1.0);
    EXPECT_EQ(self->calls.size(), 2u);
    EXPECT_FALSE(self->isScheduled(schedule_selector(Counter::tick)));
}

// Scheduling a selector that is still pending leaves its time running: the game relies on it
// (a second super coin does not lengthen super-coin time).
TEST_F(CoreTest, SchedulingAPendingSelectorAgainDoesNotRearmIt) {
    Counter* pending = Counter::create();
    scene->addChild(pending);
    pending->scheduleOnce(schedule_selector(Counter::tick), 0.25f);
    frames(4, 0.05f);  // the timer starts, then 0.15 s
    pending->scheduleOnce(schedule_selector(Counter::tick), 0.25f);
    frames(3, 0.05f);  // 0.3 s after the first call
    EXPECT_EQ(pending->calls.size(), 1u);
    frames(10, 0.05f);
    EXPECT_EQ(pending->calls.size(), 1u);
}

TEST_F(CoreTest, FreezeStopsWhatRunsNowNotWhatStartsLater) {
    Node* n = Node::create();
    scene->addChild(n);
    StepCounter* before = StepCounter::create();
    n->runAction(before);
    Counter* c = Counter::create();
    scene->addChild(c);
    c->schedule(schedule_selector(Counter::tick), 0);
    frames(3);
    int stepsBefore = before->steps;
    size_t callsBefore = c->calls.size();
    n->pauseSchedulerAndActions();
    c->pauseSchedulerAndActions();
    StepCounter* after = StepCounter::create();
    n->runAction(after);  // started on a frozen node: runs all the same
    frames(5);
    EXPECT_EQ(before->steps, stepsBefore);
    EXPECT_EQ(c->calls.size(), callsBefore);
    EXPECT_EQ(after->steps, 5);
    n->resumeSchedulerAndActions();
    c->resumeSchedulerAndActions();
    frames(1);
    EXPECT_EQ(before->steps, stepsBefore + 1);
    EXPECT_EQ(c->calls.size(), callsBefore + 1);
}

TEST_F(CoreTest, DirectorPauseStopsUpdatesAndActions) {
    Node* n = Node::create();
    scene->addChild(n);
    StepCounter* a = StepCounter::create();
    n->runAction(a);
    frames(2);
    Director::getInstance()->pause();
    frames(3);
    EXPECT_EQ(a->steps, 2);
    Director::getInstance()->resume();
    frames(1);
    EXPECT_EQ(a->steps, 3);
}

// A frame is still when nothing would run in it: the runner then sleeps until an event.
TEST_F(CoreTest, StillWhenNothingUnpausedIsScheduledOrActing) {
    Director* d = Director::getInstance();
    frames(1);
    EXPECT_TRUE(d->isStill()) << "an empty scene";
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(StepCounter::create());
    EXPECT_FALSE(d->isStill());
    Counter* c = Counter::create();
    scene->addChild(c);
    c->scheduleOnce(schedule_selector(Counter::tick), 0.05f);
    n->pauseSchedulerAndActions();
    EXPECT_FALSE(d->isStill()) << "a callback is still to come";
    frames(5);
    EXPECT_EQ(c->calls.size(), 1u);
    EXPECT_TRUE(d->isStill()) << "frozen action, callback done";
    d->pause();
    n->resumeSchedulerAndActions();
    EXPECT_TRUE(d->isStill()) << "the director paused steps nothing";
    d->resume();
    EXPECT_FALSE(d->isStill());
    n->stopAllActions();
    EXPECT_TRUE(d->isStill());
    d->replaceScene(Scene::create());
    EXPECT_FALSE(d->isStill()) << "a scene on its way";
}

TEST(NodeTransformTest, AnchorRotationScaleAndConversions) {
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    Node* n = Node::create();
    n->setContentSize({40, 20});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(10, 10);
    parent->addChild(n);
    // Centred on (10, 10): the box spans 20 x 10 around it.
    Rect box = n->boundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, -10);
    EXPECT_FLOAT_EQ(box.origin.y, 0);
    EXPECT_FLOAT_EQ(box.size.width, 40);
    // Node space -> world: the bottom-left corner of the content.
    Point w = n->convertToWorldSpace({0, 0});
    EXPECT_FLOAT_EQ(w.x, 90);
    EXPECT_FLOAT_EQ(w.y, 200);
    Point back = n->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
    // 90 degrees clockwise: the right end of the content points down.
    n->setRotation(90);
    Point right = n->convertToWorldSpace({40, 10});
    EXPECT_NEAR(right.x, 110, 1e-3);
    EXPECT_NEAR(right.y, 190, 1e-3);
    box = n->boundingBox();
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 40, 1e-3);
    // Scale about the anchor; a negative scale mirrors.
    n->setRotation(0);
    n->setScaleX(-2);
    Point mirrored = n->convertToWorldSpace({40, 10});
    EXPECT_NEAR(mirrored.x, 100 + 10 - 40, 1e-3);

    // A node that ignores its anchor for position (a layer) sits with its origin at its
    // position, yet still turns and scales about its anchor.
    Node* layer = Node::create();
    layer->setContentSize({200, 100});
    layer->setAnchorPoint({0.5f, 0.5f});
    layer->setIgnoreAnchorPointForPosition(true);
    layer->setPosition(10, 0);
    EXPECT_FLOAT_EQ(layer->convertToWorldSpace({0, 0}).x, 10);
    layer->setScale(0.5f);
    Point centre = layer->convertToWorldSpace({100, 50});
    EXPECT_NEAR(centre.x, 110, 1e-3);
    EXPECT_NEAR(centre.y, 50, 1e-3);
    EXPECT_NEAR(layer->convertToWorldSpace({0, 0}).x, 60, 1e-3);
    layer->setScale(1);
    layer->setRotation(180);
    EXPECT_NEAR(layer->convertToWorldSpace({0, 0}).x, 210, 1e-3);
    EXPECT_NEAR(layer->convertToWorldSpace({0, 0}).y, 100, 1e-3);
    AutoreleasePool::shared().drain();
    Director::purge();
}

TEST(GeometryTest, EdgesTouchAndContain) {
    Rect a(0, 0, 10, 10);
    EXPECT_TRUE(a.intersectsRect(Rect(10, 10, 5, 5)));  // corner touch
    EXPECT_FALSE(a.intersectsRect(Rect(10.01f, 0, 5, 5)));
    EXPECT_TRUE(a.containsPoint({10, 10}));
    EXPECT_TRUE(a.containsPoint({0, 0}));
    EXPECT_FALSE(a.containsPoint({10.01f, 5}));
}

namespace {

std::vector<std::string> g_drawn;

class Named : public Node {
  public:
    static Named* create(std::string name) {
        auto* n = new Named();
        n->name = std::move(name);
        n->autorelease();
        return n;
    }
    void draw(Renderer&, const AffineTransform&) override { g_drawn.push_back(name); }
    std::string name;
};

}  // namespace

TEST_F(CoreTest, DrawOrderByZThenInsertion) {
    Named* root = Named::create("root");
    root->addChild(Named::create("a"), 1);
    root->addChild(Named::create("neg"), -1);
    root->addChild(Named::create("b"), 1);
    root->addChild(Named::create("zero"), 0);
    Named* late = Named::create("late");
    root->addChild(late, 5);
    root->reorderChild(late, 1);  // moves after its new z peers
    g_drawn.clear();
    RecordingDevice device;
    Renderer r(&device);
    root->visit(r, AffineTransform::identity());
    std::vector<std::string> expected{"neg", "root", "zero", "a", "b", "late"};
    EXPECT_EQ(g_drawn, expected);
    Named* hidden = Named::create("hidden");
    hidden->setVisible(false);
    hidden->addChild(Named::create("child of hidden"));
    root->addChild(hidden, 9);
    g_drawn.clear();
    root->visit(r, AffineTransform::identity());
    EXPECT_EQ(g_drawn, expected);
}

namespace {

struct Claimer : TouchReceiver {
    explicit Claimer(bool claim) : claim(claim) {}
    bool onTouchBegan(Touch* t) override {
        log.push_back("began " + std::to_string(t->getId()));
        return claim;
    }
    void onTouchMoved(Touch* t) override { log.push_back("moved " + std::to_string(t->getId())); }
    void onTouchEnded(Touch* t) override { log.push_back("ended " + std::to_string(t->getId())); }
    bool claim;
    std::vector<std::string> log;
};

struct Multi : TouchesReceiver {
    void onTouchesBegan(const TouchSet& s) override { record("began", s); }
    void onTouchesMoved(const TouchSet& s) override { record("moved", s); }
    void onTouchesEnded(const TouchSet& s) override { record("ended", s); }
    void record(const std::string& what, const TouchSet& s) {
        std::string line = what;
        for (Touch* t : s)
            line += " " + std::to_string(t->getId());
        log.push_back(line);
    }
    std::vector<std::string> log;
};

}  // namespace

TEST(TouchDispatchTest, ClaimsPrioritiesAndSets) {
    TouchDispatcher d;
    Claimer low(true), high(false);
    Multi multiA, multiB;
    d.addTargetedReceiver(&low, 10, true);
    d.addTargetedReceiver(&high, -5, true);  // asked first, declines
    d.addStandardReceiver(&multiB, 2);
    d.addStandardReceiver(&multiA, 1);
    d.handleTouches(TouchPhase::Began, {{1, {5, 5}}});
    d.handleTouch(TouchPhase::Moved, 1, {6, 6});
    d.handleTouch(TouchPhase::Ended, 1, {6, 6});
    EXPECT_EQ(high.log, (std::vector<std::string>{"began 1"}));
    EXPECT_EQ(low.log, (std::vector<std::string>{"began 1", "moved 1", "ended 1"}));
    EXPECT_TRUE(multiA.log.empty());  // swallowed by the claimer

    // Nobody claims: the multi-touch receivers get the touches as sets, by priority.
    low.claim = false;
    low.log.clear();
    d.handleTouches(TouchPhase::Began, {{2, {1, 1}}, {3, {2, 2}}});
    d.handleTouches(TouchPhase::Moved, {{3, {3, 3}}});
    d.handleTouches(TouchPhase::Ended, {{2, {1, 1}}, {3, {3, 3}}});
    EXPECT_EQ(multiA.log, (std::vector<std::string>{"began 2 3", "moved 3", "ended 2 3"}));
    EXPECT_EQ(multiB.log, multiA.log);
    EXPECT_EQ(low.log, (std::vector<std::string>{"began 2", "began 3"}));
    EXPECT_EQ(d.activeTouchCount(), 0u);

    // A move for a touch that never began is ignored; removal inside dispatch is safe.
    d.handleTouch(TouchPhase::Moved, 9, {0, 0});
    d.removeReceiver(&multiA);
    d.handleTouch(TouchPhase::Began, 4, {0, 0});
    EXPECT_EQ(multiA.log.size(), 3u);
    EXPECT_EQ(multiB.log.back(), "began 4");
}

namespace {

class FinishedLayer : public Layer {
  public:
    static FinishedLayer* create() { return engine::createWith<FinishedLayer>(); }
    void onEnterTransitionDidFinish() override {
        Layer::onEnterTransitionDidFinish();
        ++finished;
    }
    int finished = 0;
};

}  // namespace

TEST_F(CoreTest, ReplaceSceneCallsTransitionFinishedAtOnceOrAfterFade) {
    Director* d = Director::getInstance();
    Scene* plain = Scene::create();
    RefPtr<Scene> keepPlain(plain);  // the director lets go of it when it is replaced
    FinishedLayer* l1 = FinishedLayer::create();
    plain->addChild(l1);
    d->replaceScene(plain);
    frames(1);
    EXPECT_EQ(d->getRunningScene(), plain);
    EXPECT_EQ(l1->finished, 1);

    Scene* faded = Scene::create();
    FinishedLayer* l2 = FinishedLayer::create();
    faded->addChild(l2);
    d->replaceScene(TransitionFade::create(0.25f, faded));
    frames(1);
    EXPECT_TRUE(d->isInTransition());
    EXPECT_EQ(l2->finished, 0);
    frames(20);  // 0.33 s
    EXPECT_EQ(d->getRunningScene(), faded);
    EXPECT_EQ(l2->finished, 1);
    EXPECT_FALSE(plain->isRunning());
}

TEST_F(CoreTest, AutoreleasedObjectsLiveUntilTheFrameEnds) {
    Node* n = Node::create();
    n->retain();
    EXPECT_EQ(n->referenceCount(), 2u);
    frames(1);
    EXPECT_EQ(n->referenceCount(), 1u);
    n->release();
}

// The pool swaps two buffers at each drain; a frame that hands over more objects than any
// frame before must not grow either of them in play.
TEST_F(CoreTest, AutoreleasePoolTakesAFrameOfObjectsWithoutAllocating) {
    AutoreleasePool pool;
    std::vector<Node*> nodes;
    for (int i = 0; i < 8; ++i)
        nodes.push_back(new Node());
    allocation_counter::reset();
    allocation_counter::start();
    for (size_t handed = 1; handed <= nodes.size(); ++handed) {
        for (size_t i = 0; i < handed; ++i) {
            nodes[i]->retain();
            pool.addObject(nodes[i]);
        }
        pool.drain();
    }
    allocation_counter::stop();
    EXPECT_EQ(allocation_counter::count(), 0);
    for (Node* n : nodes) {
        EXPECT_EQ(n->referenceCount(), 1u);
        n->release();
    }
}

TEST_F(CoreTest, BackKeyReachesEnabledLayersOnly) {
    struct BackLayer : Layer {
        void keyBackClicked() override { ++backs; }
        int backs = 0;
    };
    auto* on = new BackLayer();
    auto* off = new BackLayer();
    on->init();
    off->init();
    on->setKeypadEnabled(true);
    scene->addChild(on);
    scene->addChild(off);
    Director::getInstance()->getKeypadDispatcher()->dispatchBack();
    EXPECT_EQ(on->backs, 1);
    EXPECT_EQ(off->backs, 0);
    on->removeFromParent();
    Director::getInstance()->getKeypadDispatcher()->dispatchBack();
    EXPECT_EQ(on->backs, 1);
    on->release();
    off->release();
}

TEST_F(CoreTest, GradientCornersCarryTheirOwnAlpha) {
    // A gradient that starts clear must still reach its opaque end colour.
    LayerGradient* g = LayerGradient::create({0, 0, 0, 0}, {255, 255, 255, 255});
    g->setContentSize({100, 100});
    RecordingDevice device;
    Renderer r(&device);
    g->visit(r, AffineTransform::identity());
    r.flush();
    ASSERT_EQ(device.commands().size(), 1u);
    const auto& v = device.commands()[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    for (const Vertex& corner : v) {
        uint8_t expected = corner.y > 50 ? 255 : 0;  // start at the bottom, end at the top
        EXPECT_EQ(corner.color.a, expected) << corner.x << "," << corner.y;
    }
}

TEST_F(CoreTest, BandedGradientKeepsItsColoursAndLosesOnlyHiddenBands) {
    // Top-down from 0 to 240 red over 240 points in bands of 64: the last band is the rest (48).
    LayerGradient* g = LayerGradient::create({0, 0, 0, 255}, {240, 0, 0, 255}, {0, -1});
    g->setContentSize({320, 240});
    g->setBandHeight(64);
    RecordingDevice device;
    Renderer r(&device);
    r.setScreenSize({320, 240});
    device.beginFrame();
    g->visit(r, AffineTransform::identity());
    // An opaque block over the two lowest bands (0-128) and part of the third.
    Vertex cover[4];
    const Color4B white{255, 255, 255, 255};
    cover[0] = {0, 0, white, 0, 0};
    cover[1] = {320, 0, white, 0, 0};
    cover[2] = {0, 150, white, 0, 0};
    cover[3] = {320, 150, white, 0, 0};
    r.drawQuad(0, cover, BlendMode::Alpha);
    r.flush();
    // Bands 128-192 and 192-240 stay, then the cover.
    EXPECT_EQ(device.stats().triangles, 6);
    std::vector<std::pair<float, uint8_t>> seen;  // (y, red) of every drawn corner but the cover's
    for (const auto& command : device.commands()) {
        for (uint16_t index : command.indices) {
            const Vertex& v = command.vertices[index];
            if (v.color.g == 0) seen.emplace_back(v.y, v.color.r);
        }
    }
    ASSERT_FALSE(seen.empty());
    float lowest = 1e9f;
    for (const auto& [y, red] : seen) {
        lowest = std::min(lowest, y);
        // Red grows towards the bottom: y 240 is 0, y 0 would be 240.
        EXPECT_EQ(red, static_cast<uint8_t>(240 - y)) << "at y " << y;
    }
    EXPECT_EQ(lowest, 128);
}
