// Actions: timing, containers, easings, tweens, relative moves, re-use and clones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"

using namespace engine;

namespace {

constexpr float DT = 0.25f;  // s; a quarter keeps the sums exact in float
// For values that pass through divisions, powers or sines. Where an action must land exactly on
// its end value, the tests compare with EXPECT_EQ instead.
constexpr float EPS = 1e-3f;

// Records every progress value it is updated with.
class Probe : public ActionInterval {
  public:
    // The probe is autoreleased, so the test's plain pointer stays good after the manager has
    // dropped the finished action. The pool is drained in TearDown, after the last check.
    static Probe* create(float duration) {
        auto* p = new Probe();
        p->initWithDuration(duration);
        p->autorelease();
        return p;
    }
    // Counting starts and stops separately shows whether a container pairs them: one start for
    // each lap or turn, and one stop when it ends or is cut short.
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        ++starts;
    }
    void stop() override {
        ++stops;
        ActionInterval::stop();
    }
    void update(float t) override { values.push_back(t); }
    // The copy has the same duration but begins with no values and zero counts, so it records its
    // own run alone.
    Probe* clone() const override { return create(_duration); }

    std::vector<float> values;
    int starts = 0;
    int stops = 0;
};

// A node that receives keyed tweens.
class TweenNode : public Node, public ActionTweenDelegate {
  public:
    static TweenNode* create() { return engine::createWith<TweenNode>(); }
    void updateTweenAction(float value, const std::string& key) override {
        received.emplace_back(key, value);
    }
    std::vector<std::pair<std::string, float>> received;
};

class ActionsTest : public ::testing::Test {
  protected:
    // The manager belongs to the test and is stepped by hand, so time moves only by the dt a test
    // passes in and no Director is needed.
    void SetUp() override {
        manager = ActionManager::create();
        node = makeNode();
    }
    void TearDown() override {
        // The order matters: actions are removed while their targets and the manager still exist,
        // then the references go, and the drain comes last to release what the tests made. The
        // Director is purged only if there already is one.
        manager->removeAllActions();
        node = nullptr;
        manager = nullptr;
        AutoreleasePool::shared().drain();
        if (Director::peekInstance()) Director::purge();
    }
    // Setting the manager makes calls on the node itself, such as stopAllActions, reach the
    // actions started through run. The node is autoreleased, so tests that keep one hold it in a
    // RefPtr.
    Node* makeNode() {
        Node* n = Node::create();
        n->setActionManager(manager);
        return n;
    }
    // Returns the action with its own type, so a test can start a Probe or Sequence and keep the
    // typed pointer in one line. Without a target it runs on the fixture's node.
    template <typename A>
    A* run(A* action, Node* target = nullptr) {
        manager->addAction(action, target ? target : node.get(), false);
        return action;
    }
    // The first frame of a fresh action only starts it at progress 0, so n frames move it on by (n
    // - 1) * dt: five frames of 0.25 s finish an action of 1 s.
    void frames(int n, float dt = DT) {
        for (int i = 0; i < n; ++i)
            manager->update(dt);
    }

    RefPtr<ActionManager> manager;
    RefPtr<Node> node;
};

void expectNear(const Point& p, float x, float y) {
    EXPECT_NEAR(p.x, x, EPS);
    EXPECT_NEAR(p.y, y, EPS);
}

// --- interval timing ---------------------------------------------------------------------------

TEST_F(ActionsTest, FirstStepStartsAtZeroAndLaterStepsAddDt) {
    Probe* p = run(Probe::create(1.0f));
    frames(5);
    EXPECT_EQ(p->values, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(p->stops, 1);
}

TEST_F(ActionsTest, ZeroDurationCompletesOnFirstStep) {
    // With no length to divide by, progress goes straight to 1 on the first step, the step that
    // would merely start a longer action.
    run(MoveTo::create(0, {30, 40}));
    frames(1);
    expectNear(node->getPosition(), 30, 40);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0u);
}

// --- sequence --------------------------------------------------------------------------------

TEST_F(ActionsTest, SequenceRunsInOrderAndHandsOnLeftoverTime) {
    run(Sequence::create(MoveBy::create(1, {100, 0}), MoveBy::create(1, {0, 100})));
    frames(1);  // start
    frames(3);
    expectNear(node->getPosition(), 75, 0);
    manager->update(0.5f);  // crosses the boundary by 0.25 s
    // The three frames before brought the first move to 0.75 s, or x = 75. Adding 0.5 s makes 1.25
    // s: the first move ends at 100 and the remaining 0.25 s takes the second a quarter of the
    // way, to y = 25.
    expectNear(node->getPosition(), 100, 25);
    frames(3);
    expectNear(node->getPosition(), 100, 100);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SequenceFiresInstantActionsOnceWhenReached) {
    struct Case {
        const char* name;
        std::vector<float> steps;  // dt of each step after the first
    };
    const Case cases[] = {
        {"small steps", {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f}},
        {"one big step over everything", {5.0f}},
        {"steps past the end keep nothing firing", {1.0f, 1.0f, 1.0f}},
    };
    // The nine small steps add up to 2.25 s against a sequence of 2 s. The single step of 5 s
    // jumps over both delays and must still fire the two later marks in order. In the last case
    // the third step finds nothing running.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        // The log is captured by reference and the text pointer by value, because the parameter is
        // gone by the time the callback fires.
        auto mark = [&log](const char* what) {
            return CallFunc::create([&log, what] { log.push_back(what); });
        };
        run(Sequence::create(mark("first"), DelayTime::create(1), mark("middle"),
                             DelayTime::create(1), mark("last")));
        // This first step takes up no time whatever its dt, but it already fires "first", which
        // lies at time 0.
        manager->update(DT);
        for (float dt : c.steps)
            manager->update(dt);
        EXPECT_EQ(log, (std::vector<std::string>{"first", "middle", "last"}));
        EXPECT_EQ(manager->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionsTest, SequenceOfOnlyInstantActionsFinishesOnFirstStep) {
    int calls = 0;
    // All three children have no length, so the whole sequence lies at time 0 and must be worked
    // through within the starting step.
    run(Sequence::create(CallFunc::create([&] { ++calls; }), Place::create({5, 6}),
                         CallFunc::create([&] { ++calls; })));
    frames(1);
    EXPECT_EQ(calls, 2);
    expectNear(node->getPosition(), 5, 6);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SequenceStartsEachChildWhenReachedAndStopsIt) {
    Probe* a = Probe::create(0.5f);
    Probe* b = Probe::create(0.5f);
    run(Sequence::createWithTwoActions(a, b));
    frames(1);
    EXPECT_EQ(a->starts, 1);
    EXPECT_EQ(b->starts, 0);
    // Two frames bring the sequence to 0.5 s, exactly the boundary. In that one step the first
    // child gets its final 1.0 and its stop, and the second is started at 0 instead of waiting for
    // the next frame.
    frames(2);
    EXPECT_EQ(a->stops, 1);
    EXPECT_EQ(b->starts, 1);
    EXPECT_EQ(a->values.back(), 1.0f);
    EXPECT_EQ(b->values.front(), 0.0f);
}

TEST_F(ActionsTest, SequenceStoppedMidwayStopsItsRunningChild) {
    Probe* a = Probe::create(1);
    auto* seq = run(Sequence::create(a, Probe::create(1)));
    frames(2);
    // Only the sequence is known to the manager, so it has to pass the stop on to the child that
    // is running, here 0.25 s into its 1 s.
    manager->removeAction(seq);
    EXPECT_EQ(a->stops, 1);
}

TEST_F(ActionsTest, NullChildMakesNoContainer) {
    EXPECT_EQ(Sequence::create(DelayTime::create(1), static_cast<FiniteTimeAction*>(nullptr)),
              nullptr);
    EXPECT_EQ(Spawn::createWithTwoActions(nullptr, DelayTime::create(1)), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
    // A spline with a single point has no stretch to travel along and is refused in the same way
    // as a missing child.
    EXPECT_EQ(CardinalSplineTo::create(1, PointArray{Point(0, 0)}, 0), nullptr);
}

// A callback that tears down or restarts the sequence it runs in must leave it consistent.
TEST_F(ActionsTest, CallbackMayStopOrRestartItsOwnSequence) {
    int after = 0;
    // Both callbacks lie at time 0 and would fire in the same step, so the sequence must notice
    // between its children that it has been stopped.
    run(Sequence::create(CallFunc::create([this] { node->stopAllActions(); }),
                         CallFunc::create([&] { ++after; })));
    frames(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0u);

    // Stopped from its own last step and run again, as a pooled coin's flight is.
    int runs = 0;
    RefPtr<Sequence> loop;
    // The callback refers to the sequence it is part of, so the pointer is declared first and
    // filled here. The reference it holds also keeps the sequence alive when stopAllActions takes
    // it from the manager in the middle of its own update.
    loop = Sequence::create(MoveBy::create(0.5f, {10, 0}), CallFunc::create([&] {
                                // The third run returns early and lets the sequence finish
                                // normally. Three flights of 10 make the x of 30 checked below.
                                if (++runs >= 3) return;
                                node->stopAllActions();
                                run(loop.get());
                            }));
    node->setPosition(0, 0);
    run(loop.get());
    frames(20);
    EXPECT_EQ(runs, 3);
    expectNear(node->getPosition(), 30, 0);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0u);
}

// --- repeat ----------------------------------------------------------------------------------

TEST_F(ActionsTest, RepeatRunsExactlyNTimesRestartingTheInnerAction) {
    Probe* p = Probe::create(0.5f);
    run(Repeat::create(p, 3));
    frames(40);
    EXPECT_EQ(p->starts, 3);
    EXPECT_EQ(p->stops, 3);
    // Exactly one final 1.0 for each of the three laps: none is skipped and none is delivered a
    // second time.
    EXPECT_EQ(std::count(p->values.begin(), p->values.end(), 1.0f), 3);

    run(Repeat::create(MoveBy::create(1, {10, 0}), 3));
    frames(1);
    // Covers two whole laps of 1 s and half of the third in one step: 10 + 10 + 5 = 25. The
    // remaining half second then ends it at 30.
    manager->update(2.5f);
    expectNear(node->getPosition(), 25, 0);
    frames(4);
    expectNear(node->getPosition(), 30, 0);
}

TEST_F(ActionsTest, RepeatOfInstantActionFiresNTimes) {
    int calls = 0;
    run(Repeat::create(CallFunc::create([&] { ++calls; }), 4));
    frames(3);
    EXPECT_EQ(calls, 4);

    calls = 0;
    run(Repeat::create(
        Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })), 3));
    frames(1);
    // The three laps need 1.5 s together, so the rest of the 10 s must be dropped without firing a
    // fourth time.
    manager->update(10);  // one step covering every run
    EXPECT_EQ(calls, 3);
}

TEST_F(ActionsTest, RepeatForeverIsNeverDoneAndCarriesLeftoverTime) {
    int laps = 0;
    auto* forever = run(RepeatForever::create(
        Sequence::create(MoveBy::create(1, {10, 0}), CallFunc::create([&] { ++laps; }))));
    frames(1);
    frames(4);
    EXPECT_EQ(laps, 1);
    expectNear(node->getPosition(), 10, 0);
    // Time now stands at 2.5 s: the second lap has ended and the third is half done, so x = 25.
    // Another 10 s brings it to 12.5 s, which is twelve finished laps.
    manager->update(1.5f);
    EXPECT_EQ(laps, 2);
    expectNear(node->getPosition(), 25, 0);
    manager->update(10);  // several laps in one step
    EXPECT_EQ(laps, 12);
    EXPECT_FALSE(forever->isDone());
    EXPECT_EQ(manager->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, RepeatForeverRestartsItsInnerActionEachLap) {
    Probe* p = Probe::create(0.5f);
    run(RepeatForever::create(p));
    frames(1);
    frames(6);
    // The fourth start belongs to the lap that begins in the very step in which the third one
    // ends, which is why starts are one ahead of stops.
    EXPECT_EQ(p->starts, 4);  // laps end at 0.5, 1.0 and 1.5 s
    EXPECT_EQ(p->stops, 3);
}

// --- spawn -----------------------------------------------------------------------------------

TEST_F(ActionsTest, SpawnOfUnequalLengthsEndsAtTheLongest) {
    Probe* shortOne = Probe::create(0.5f);
    auto* spawn = run(Spawn::create(shortOne, MoveBy::create(1, {100, 0})));
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1.0f);
    // At 0.5 s the short child has ended and been stopped, while the move is halfway. During the
    // second half the child must not get its final 1.0 again, as the count further down checks.
    frames(3);
    EXPECT_EQ(shortOne->values.back(), 1.0f);
    EXPECT_EQ(shortOne->stops, 1);
    expectNear(node->getPosition(), 50, 0);
    frames(2);
    EXPECT_EQ(std::count(shortOne->values.begin(), shortOne->values.end(), 1.0f), 1);
    expectNear(node->getPosition(), 100, 0);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SpawnFiresInstantChildOnce) {
    int calls = 0;
    run(Spawn::create(CallFunc::create([&] { ++calls; }), DelayTime::create(1)));
    // The instant child is over at once while the delay keeps the spawn running, so the later
    // frames must not fire it again.
    frames(10);
    EXPECT_EQ(calls, 1);
}

// --- easings ---------------------------------------------------------------------------------

TEST_F(ActionsTest, EasingsHitTheirEndPointsExactlyAndBendInBetween) {
    struct Case {
        const char* name;
        // Builds the easing around a given inner action. The inner one is a Probe, so the values
        // it records are the eased ones.
        std::function<ActionEase*(ActionInterval*)> make;
        float atHalf;  // expected eased value at t = 0.5
    };
    // The elastic curve with a period of 0.3 and a shift of a quarter of it, 0.075. At half time
    // the sine covers 0.425 / 0.3 turns and gives 0.5, so the value is 0.03125 * 0.5 + 1 = 1.0156,
    // slightly past the target.
    const float elasticHalf =
        std::pow(2.0f, -5.0f) * std::sin((0.5f - 0.075f) * 2 * std::numbers::pi_v<float> / 0.3f) +
        1;
    // Not every curve stays between 0 and 1: "back in" first pulls away from the target, 0.25 *
    // (1.35079 - 1.70158) = -0.088 at half time.
    const Case cases[] = {
        {"in 2", [](ActionInterval* a) { return EaseIn::create(a, 2); }, 0.25f},
        {"out 2", [](ActionInterval* a) { return EaseOut::create(a, 2); }, std::sqrt(0.5f)},
        {"in-out 2", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, 0.5f},
        {"elastic out", [](ActionInterval* a) { return EaseElasticOut::create(a); }, elasticHalf},
        {"back in", [](ActionInterval* a) { return EaseBackIn::create(a); },
         0.25f * (2.70158f * 0.5f - 1.70158f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe* p = Probe::create(1);
        run(c.make(p));
        manager->update(DT);
        manager->update(0.5f);
        manager->update(0.5f);
        ASSERT_EQ(p->values.size(), 3u);
        EXPECT_EQ(p->values[0], 0.0f);
        EXPECT_NEAR(p->values[1], c.atHalf, EPS);
        // The end is compared exactly, because an eased value that is merely close to 1 would
        // leave a move short of its destination.
        EXPECT_EQ(p->values[2], 1.0f);
    }
}

TEST_F(ActionsTest, EaseOutMoveLandsOnItsDestination) {
    // With a period of 1.2 the elastic formula alone gives about 0.9995 at the end, which would
    // leave x near 199.9. The exact comparison below therefore needs the last step to pass on a
    // full 1.
    run(EaseElasticOut::create(MoveTo::create(1, {200, 100}), 1.2f));
    frames(1);
    frames(4);
    EXPECT_EQ(node->getPosition(), Point(200, 100));
}

// --- tween -----------------------------------------------------------------------------------

TEST_F(ActionsTest, TweenDeliversFromAtStartAndToAtEnd) {
    RefPtr<TweenNode> t = TweenNode::create();
    t->setActionManager(manager);
    run(ActionTween::create(1, "dark", 0.1f, 127.3f), t);
    frames(1);
    manager->update(0.5f);
    manager->update(0.5f);
    ASSERT_EQ(t->received.size(), 3u);
    EXPECT_EQ(t->received.front(), std::make_pair(std::string("dark"), 0.1f));
    EXPECT_NEAR(t->received[1].second, (0.1f + 127.3f) / 2, EPS);
    // The end value must be the very float passed in. Start plus difference can be off by a
    // rounding error, which this exact comparison would catch.
    EXPECT_EQ(t->received.back(), std::make_pair(std::string("dark"), 127.3f));

    // The hover: an eased tween up, a plain one back, forever.
    t->received.clear();
    // The seven values of one lap are 0, about 8.5 and 12 on the way up, then 12, 6 and 0 on the
    // way down, then the 0 of the next lap. At both joins two values arrive in one frame: the end
    // of one part and the start of the next.
    run(RepeatForever::create(
            Sequence::create(EaseOut::create(ActionTween::create(0.5f, "air", 0, 12), 2),
                             ActionTween::create(0.5f, "air", 12, 0))),
        t);
    frames(1);
    frames(4);  // one lap: up ends at 12, down ends at 0, then the next lap starts at 0
    ASSERT_EQ(t->received.size(), 7u);
    EXPECT_EQ(t->received[2].second, 12.0f);
    EXPECT_EQ(t->received[5].second, 0.0f);
    EXPECT_EQ(t->received[6].second, 0.0f);
    // This tween never ends by itself, so it is removed while the node it reports to is still held
    // here.
    manager->removeAllActionsFromTarget(t);
}

TEST_F(ActionsTest, TweenOnANodeThatIsNoDelegateLogsAndDoesNothing) {
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, const char* m) { lines.emplace_back(m); });
    run(ActionTween::create(1, "speed", 1, 2));
    frames(6);
    // The sink writes into a local vector, so it is taken out before the first ASSERT, which may
    // leave the test early.
    setLogSink({});
    // One line for six frames: the complaint comes once, not on every step.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("speed"), std::string::npos);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0u);
}

// --- re-use and clones -----------------------------------------------------------------------

TEST_F(ActionsTest, KeptActionsReinitialisedRunAgain) {
    // Built once, re-initialised in place for each flight, as pooled objects do.
    RefPtr<DelayTime> delay = DelayTime::create(0.25f);
    RefPtr<MoveTo> move = MoveTo::create(0.5f, {100, 0});
    RefPtr<Sequence> seq = Sequence::create(delay.get(), move.get());
    run(seq.get());
    frames(10);
    expectNear(node->getPosition(), 100, 0);

    // The sequence still holds these same two objects, so it must take their new lengths when it
    // starts again. With the old total of 0.75 s it would already be finished at the check after
    // 1.25 s.
    delay->initWithDuration(1);
    move->initWithDuration(1, {0, 50});
    run(seq.get());
    frames(1);
    frames(5);  // 1.25 s: the longer delay is over, a quarter of the move done
    // The move starts where the first flight ended, at (100, 0), and goes to (0, 50). A quarter of
    // that way is (75, 12.5).
    expectNear(node->getPosition(), 75, 12.5f);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 1u);
    frames(3);
    expectNear(node->getPosition(), 0, 50);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ClonedActionRunsIndependentlyOnAnotherNode) {
    RefPtr<Node> other = makeNode();
    other->setPosition(1000, 0);
    auto* original = Sequence::create(MoveBy::create(1, {10, 0}), ScaleTo::create(1, 2));
    auto* copy = original->clone();
    ASSERT_NE(copy, nullptr);
    run(original);
    frames(1);
    frames(2);
    run(copy, other);
    // This frame is the original's 0.75 s but the copy's very first, so one node is at 7.5 while
    // the other has not moved from 1000.
    frames(1);
    expectNear(node->getPosition(), 7.5f, 0);
    expectNear(other->getPosition(), 1000, 0);
    frames(20);
    expectNear(node->getPosition(), 10, 0);
    expectNear(other->getPosition(), 1010, 0);
    EXPECT_FLOAT_EQ(node->getScale(), 2);
    EXPECT_FLOAT_EQ(other->getScale(), 2);
}

// --- relative moves compose ------------------------------------------------------------------

TEST_F(ActionsTest, RelativeMovesAddUpAndKeepOutsideChanges) {
    struct Case {
        const char* name;
        std::function<ActionInterval*()> make;
    };
    // The four paths differ in between but share the end offset (40, 20), so one check fits them
    // all: 40 + 100 = 140 across and 20 + 1000 = 1020 up.
    const Case cases[] = {
        {"move by",
         [] {
             return MoveBy::create(1, {40, 20});
         }},
        {"jump by",
         [] {
             return JumpBy::create(1, {40, 20}, 30, 2);
         }},
        {"bezier by",
         [] {
             return BezierBy::create(1, {{0, 50}, {40, 70}, {40, 20}});
         }},
        {"spline by",
         [] {
             return CardinalSplineBy::create(1, {{0, 0}, {10, 30}, {40, 20}}, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->setPosition(0, 0);
        run(c.make());
        run(MoveBy::create(1, {100, 0}));
        frames(3);
        // Happens halfway through both actions. An action that set positions worked out from its
        // start would wipe this move out, so they have to add their progress to where the node is
        // now.
        node->setPosition(node->getPosition() + Point(0, 1000));  // someone else moves it
        frames(10);
        expectNear(node->getPosition(), 140, 1020);
        EXPECT_EQ(manager->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionsTest, RotateByComposesAndRotateToGoesTheShortWay) {
    run(RotateBy::create(1, 90));
    run(RotateBy::create(1, 45));
    frames(10);
    EXPECT_NEAR(node->getRotation(), 135, EPS);

    struct Case {
        float from, to, halfway;
    };
    // The halfway angle shows the direction taken: from 0 to 270 the turn is -90, so it passes
    // -45, and from 350 to 10 it goes up through 360. An exact half turn, 720 to 180, goes
    // forwards.
    const Case cases[] = {{0, 90, 45}, {0, 270, -45}, {350, 10, 360}, {-30, 30, 0}, {720, 180, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        node->setRotation(c.from);
        run(RotateTo::create(1, c.to));
        frames(1);
        manager->update(0.5f);
        // Angles are compared apart from whole turns, so 810 counts as 90. The remainder lies
        // between -180 and 180, and near 0 for a match.
        float half = std::remainder(node->getRotation() - c.halfway, 360.0f);
        EXPECT_NEAR(half, 0, EPS);
        frames(3);
        EXPECT_NEAR(std::remainder(node->getRotation() - c.to, 360.0f), 0, EPS);
    }
}

// --- paths -----------------------------------------------------------------------------------

TEST_F(ActionsTest, PathsPassTheirPointsAndEndExactly) {
    node->setPosition(10, 10);
    run(JumpTo::create(1, {50, 10}, 30, 1));
    frames(1);
    manager->update(0.5f);
    expectNear(node->getPosition(), 30, 40);  // top of the hop
    manager->update(0.5f);
    EXPECT_EQ(node->getPosition(), Point(50, 10));

    node->setPosition(0, 0);
    run(BezierTo::create(1, {{0, 100}, {100, 100}, {100, 0}}));
    frames(1);
    manager->update(0.5f);
    // The cubic curve at half time weighs its four points 1, 3, 3 and 1 over 8: x = (300 + 100) /
    // 8 = 50 and y = (300 + 300) / 8 = 75.
    expectNear(node->getPosition(), 50, 75);
    manager->update(0.5f);
    EXPECT_EQ(node->getPosition(), Point(100, 0));

    // Tension 1 walks straight lines; every point is reached at its share of the time.
    PointArray zigzag = {{0, 0}, {200, 100}, {-200, 200}, {200, 300}};
    node->setPosition(0, 0);
    run(CardinalSplineTo::create(3, zigzag, 1));
    frames(1);
    for (const Point& p : {zigzag[1], zigzag[2], zigzag[3]}) {
        // The 3 s are shared evenly by the three stretches between the points, so four frames of
        // 0.25 s walk one stretch.
        frames(4);
        expectNear(node->getPosition(), p.x, p.y);
    }
    node->setPosition(0, 0);
    run(CardinalSplineTo::create(3, zigzag, 1));
    frames(1);
    frames(2);
    expectNear(node->getPosition(), 100, 50);
    manager->removeAllActions();

    // Round curves still pass through the points.
    node->setPosition(5, 5);
    // The points count from the node's place at the start, (5, 5), so the first one reached is
    // (205, 105).
    run(CatmullRomBy::create(3, zigzag));
    frames(1);
    frames(4);
    expectNear(node->getPosition(), 205, 105);
    frames(8);
    expectNear(node->getPosition(), 205, 305);
}

TEST_F(ActionsTest, ReversedPathsComeBackToTheStart) {
    node->setPosition(10, 20);
    auto* spline = CardinalSplineBy::create(1, {{0, 0}, {30, 40}, {60, 0}}, 0);
    auto* bezier = BezierBy::create(1, {{0, 50}, {40, 70}, {40, 20}});
    auto* jump = JumpBy::create(1, {15, 5}, 10, 3);
    // Every path is followed by its reverse and cancels out. What remains is the last move, (3, 4)
    // reversed, so the node ends at (10 - 3, 20 - 4).
    run(Sequence::create(spline, spline->reverse(), bezier, bezier->reverse(), jump,
                         jump->reverse(), MoveBy::create(1, {3, 4})->reverse()));
    frames(40);
    expectNear(node->getPosition(), 7, 16);
}

// --- look ------------------------------------------------------------------------------------

TEST_F(ActionsTest, ScaleTintAndFadeReachTheirTargets) {
    node->setScale(2);
    // The scaling takes two halves of a second while tint and fade run beside it for a full one.
    // At 0.5 s the scale is therefore at its first target and the other two are halfway; then
    // ScaleBy multiplies 3 and 4 by 0.5.
    run(Sequence::create(ScaleTo::create(0.5f, 3, 4), ScaleBy::create(0.5f, 0.5f)));
    node->setColor({100, 100, 100});
    run(TintTo::create(1, 200, 0, 50));
    node->setOpacity(100);
    run(FadeTo::create(1, 200));
    frames(1);
    manager->update(0.5f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 3);
    EXPECT_FLOAT_EQ(node->getScaleY(), 4);
    EXPECT_EQ(node->getColor(), (Color3B{150, 50, 75}));
    EXPECT_EQ(node->getOpacity(), 150);
    manager->update(0.5f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 2);
    EXPECT_EQ(node->getColor(), (Color3B{200, 0, 50}));
    EXPECT_EQ(node->getOpacity(), 200);

    node->setOpacity(100);
    run(FadeIn::create(1));  // always from transparent
    frames(1);
    EXPECT_EQ(node->getOpacity(), 0);
    frames(4);
    EXPECT_EQ(node->getOpacity(), 255);
    run(FadeOut::create(1));
    frames(5);
    EXPECT_EQ(node->getOpacity(), 0);
}

// A flicker of tint-by and its reverse: channels saturate instead of wrapping round.
TEST_F(ActionsTest, TintBySaturatesAndItsReverseTakesItBack) {
    node->setColor({200, 10, 128});
    auto* tint = TintBy::create(0.5f, 255, -255, 100);
    run(Sequence::create(tint, tint->reverse()));
    frames(1);
    // Half of the tint adds 127, -127 and 50, which would give about 327, -117 and 178, so the
    // first two channels are held at 255 and 0.
    manager->update(0.25f);
    EXPECT_EQ(node->getColor(), (Color3B{255, 0, 178}));
    manager->update(0.25f);
    EXPECT_EQ(node->getColor(), (Color3B{255, 0, 228}));
    // The reverse starts from the colour as it shows, (255, 0, 228), and takes off (255, -255,
    // 100). Only the third channel, which never hit a limit, gets back to its first value; the
    // others end at 0 and 255.
    manager->update(0.5f);
    EXPECT_EQ(node->getColor(), (Color3B{0, 255, 128}));
}

TEST_F(ActionsTest, BlinkTogglesAndRestoresVisibilityWhenStopped) {
    // Two blinks in 1 s make slots of half a second, hidden in the first half and shown in the
    // second: hidden at 0, shown at 0.25 and hidden again at 0.5.
    auto* blink = run(Blink::create(1, 2));
    std::vector<bool> seen;
    frames(1);
    for (int i = 0; i < 3; ++i) {
        seen.push_back(node->isVisible());
        frames(1);
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));
    manager->removeAction(blink);
    EXPECT_TRUE(node->isVisible());

    // Restoring means going back to the state before the blink, so a node that was hidden at the
    // start ends hidden.
    node->setVisible(false);
    run(Blink::create(1, 5));
    frames(10);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(Blink::create(1, 0), nullptr);
}

// --- instant actions ---------------------------------------------------------------------------

TEST_F(ActionsTest, InstantActionsApplyOnTheirStep) {
    Node* seenNode = nullptr;
    Ref* seenObject = nullptr;
    RefPtr<Node> object = Node::create();
    const unsigned before = object->referenceCount();
    auto* callO = CallFuncO::create([&](Ref* o) { seenObject = o; }, object);
    // The action holds a reference to the object it will pass on, so the object cannot go away
    // before the callback fires.
    EXPECT_EQ(object->referenceCount(), before + 1);
    run(Sequence::create(Hide::create(), CallFuncN::create([&](Node* n) { seenNode = n; }), callO,
                         Place::create({7, 8})));
    frames(1);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(seenNode, node.get());
    EXPECT_EQ(seenObject, object.get());
    expectNear(node->getPosition(), 7, 8);
    // From hidden, the toggle shows the node, the reverse of Show hides it, and the second toggle
    // shows it again. Leaving out any one of the three would end hidden.
    run(Sequence::create(ToggleVisibility::create(), Show::create()->reverse(),
                         ToggleVisibility::create()));
    frames(1);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(CallFunc::create({}), nullptr);
}

TEST_F(ActionsTest, RemoveSelfDetachesAndWithCleanupStopsTheNodesActions) {
    for (bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup ? "cleanup" : "no cleanup");
        RefPtr<Node> parent = makeNode();
        // Held here as well, because leaving the parent drops the parent's reference and the
        // checks below still need the child.
        RefPtr<Node> child = makeNode();
        parent->addChild(child);
        // Lasts far beyond the test's 0.5 s, so it tells the two cases apart: with cleanup it is
        // gone too, without cleanup it is the one action left.
        run(MoveBy::create(10, {100, 0}), child);
        run(Sequence::create(DelayTime::create(0.5f), RemoveSelf::create(cleanup)), child);
        frames(3);
        EXPECT_EQ(child->getParent(), nullptr);
        EXPECT_EQ(parent->getChildrenCount(), 0u);
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(child), cleanup ? 0u : 1u);
        manager->removeAllActions();
    }
}

TEST_F(ActionsTest, RemovingEveryActionOfANodeLeavesNoneBehindAndOthersAlone) {
    RefPtr<Node> other = makeNode();
    for (int i = 0; i < 4; ++i) {
        Action* a = run(MoveBy::create(10, {1, 0}));
        // Tags alternate 0, 1, 0, 1, so removing tag 1 takes out every second action in the list
        // and must not skip a neighbour.
        a->setTag(i % 2);
    }
    run(MoveBy::create(10, {1, 0}), other);
    manager->removeAllActionsByTag(1, node);
    EXPECT_EQ(manager->getNumberOfRunningActionsByTag(node, 1), 0u);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 2u);
    run(MoveBy::create(10, {1, 0}));
    node->stopAllActions();
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0u);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(other), 1u);
    run(MoveBy::create(10, {1, 0}));
    run(MoveBy::create(10, {1, 0}));
    manager->removeAllActions();
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, TargetedActionRunsOnTheOtherNode) {
    RefPtr<Node> other = makeNode();
    // The sequence belongs to the fixture's node, but the wrapped actions act on the other one.
    // The plain last move shows that the sequence's own target has not been changed by them.
    run(Sequence::create(TargetedAction::create(other, MoveBy::create(0.5f, {10, 0})),
                         TargetedAction::create(other, Hide::create()),
                         MoveBy::create(0.5f, {0, 5})));
    frames(10);
    expectNear(other->getPosition(), 10, 0);
    EXPECT_FALSE(other->isVisible());
    expectNear(node->getPosition(), 0, 5);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionsTest, ReversesOfContainersUndoThem) {
    node->setPosition(0, 0);
    auto* go =
        Sequence::create(MoveBy::create(0.5f, {10, 0}),
                         Spawn::create(RotateBy::create(0.5f, 30), MoveBy::create(1, {0, 10})),
                         EaseIn::create(MoveBy::create(0.5f, {5, 5}), 2));
    // The reverse plays the parts backwards, each one reversed, and so takes back the (15, 15) and
    // 30 degrees of the way there.
    auto* back = go->reverse();
    ASSERT_NE(back, nullptr);
    run(Sequence::create(go, back, Repeat::create(MoveBy::create(0.25f, {1, 0}), 2)->reverse()));
    frames(30);
    // Only the reversed repeat is left over, two laps of -1 each.
    expectNear(node->getPosition(), -2, 0);
    EXPECT_NEAR(node->getRotation(), 0, EPS);
    // A move to a fixed place has no reverse, since it does not know where it will start, and one
    // such child leaves the whole sequence without one.
    EXPECT_EQ(Sequence::create(MoveTo::create(1, {1, 1}))->reverse(), nullptr);
}

}  // namespace
