// One frame of a busy action manager: 2,000 running actions on 500 nodes.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Node.h"

using namespace engine;

namespace {

constexpr int NODE_COUNT = 500;
constexpr float FRAME = 1.0f / 60;  // s
constexpr float LONG = 1e6f;        // s; long enough that nothing finishes while measured

// Four actions per node: a move, a spin, a sequence and a repeat-forever loop.
void startActions(ActionManager* manager, Node* node, int i) {
    const float f = static_cast<float>(i % 7);
    manager->addAction(MoveBy::create(LONG, {1000, 500 + f}), node, false);
    manager->addAction(RotateBy::create(LONG, 360 + f), node, false);
    manager->addAction(Sequence::create(DelayTime::create(0.5f + f * 0.1f),
                                        ScaleTo::create(LONG, 2), FadeTo::create(1, 0)),
                       node, false);
    manager->addAction(RepeatForever::create(Sequence::create(
                           MoveBy::create(0.25f, {0, 10}), MoveBy::create(0.25f, {0, -10}),
                           TintTo::create(0.1f, 255, 0, 0), TintTo::create(0.1f, 255, 255, 255))),
                       node, false);
}

void BM_ActionManagerFrame2000(benchmark::State& state) {
    RefPtr<ActionManager> manager = ActionManager::create();
    std::vector<RefPtr<Node>> nodes;
    nodes.reserve(NODE_COUNT);
    for (int i = 0; i < NODE_COUNT; ++i) {
        nodes.emplace_back(Node::create());
        startActions(manager, nodes.back(), i);
    }
    AutoreleasePool::shared().drain();
    for (auto _ : state)
        manager->update(FRAME);
    state.counters["actions"] = static_cast<double>(manager->getNumberOfRunningActions());
    manager->removeAllActions();
}
BENCHMARK(BM_ActionManagerFrame2000)->Unit(benchmark::kMicrosecond);

}  // namespace
