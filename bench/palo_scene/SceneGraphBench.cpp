// The scene graph's frame costs: a visit of a tree of about 1,000, 10,000 and 100,000 nodes (the
// argument: n branches under the root, n - 1 leaves under each) when nothing moved, when the root
// moved (every world matrix is recomputed) and when every node turned (every node's own
// transform is rebuilt too), beside a plain loop of the same number of matrix products and one
// that also turns each matrix first; and one update of the action manager with 10,000 running
// actions (10 on each of 1,000 nodes), beside a plain loop stepping the same actions. The
// counter ns_per_node compares sizes.
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Mat4.h"
#include "palo/runtime/RenderBridge.h"
#include "palo/scene/ActionInterval.h"
#include "palo/scene/ActionManager.h"
#include "palo/scene/Node.h"
#include "palo/scene/SceneGraphServices.h"
#include "support/UiEngineDoubles.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <new>
#include <vector>

namespace {

constexpr int kBranches = 100;
constexpr int kNodes = kBranches * kBranches;
// Branches of the three tree sizes: 32 x 32, 100 x 100 and 317 x 317 nodes.
constexpr int kTreeSizes[] = {32, 100, 317};
constexpr int kActionNodes = 1000;
constexpr int kActionsPerNode = 10;

palo2d::DisplayLinkDirector* StartDirector() {
    static TestSupport::RecordingRenderer renderer(nullptr);
    static palo2d::DisplayLinkDirector* director = [] {
        palo2d::SceneGraphServices::install();
        palo2d::RenderBridge::install(&renderer);
        return palo2d::Director::getInstance();
    }();
    return director;
}

// The root, branches children and branches - 1 grandchildren under each, all placed, anchored
// and turned.
palo2d::Node* BuildTree(std::vector<palo2d::Node*>* all, int branches) {
    palo2d::Node* root = palo2d::Node::create();
    root->retain();
    for (int i = 0; i < branches; ++i) {
        palo2d::Node* branch = palo2d::Node::create();
        branch->setPositionXY(static_cast<float>(i), 10.0f);
        branch->setRotation(static_cast<float>(i));
        root->addChild(branch);
        all->push_back(branch);
        for (int j = 0; j < branches - 1; ++j) {
            palo2d::Node* leaf = palo2d::Node::create();
            leaf->setContentSize(palo2d::Size(20.0f, 10.0f));
            leaf->setAnchorPoint(palo2d::Vec2(0.5f, 0.5f));
            leaf->setPositionXY(static_cast<float>(j), static_cast<float>(i));
            leaf->setScale(1.5f);
            branch->addChildWithZ(leaf, j % 3 - 1);
            all->push_back(leaf);
        }
    }
    all->push_back(root);
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    root->visit(nullptr, palo2d::Mat4(), 0);
    return root;
}

enum class Change { NONE, ROOT_MOVES, EVERY_NODE_TURNS };

void VisitTree(benchmark::State& state, Change change) {
    if (!StartDirector()) {
        state.SkipWithError("no director");
        return;
    }
    std::vector<palo2d::Node*> all;
    palo2d::Node* root = BuildTree(&all, static_cast<int>(state.range(0)));
    float angle = 0.0f;
    for (auto _ : state) {
        angle += 1.0f;
        if (change == Change::ROOT_MOVES) root->setPositionXY(angle, 0.0f);
        if (change == Change::EVERY_NODE_TURNS) {
            for (palo2d::Node* node : all) node->setRotation(angle);
        }
        root->visit(nullptr, palo2d::Mat4(), 0);
    }
    state.counters["nodes"] = static_cast<double>(all.size());
    state.counters["ns_per_node"] = benchmark::Counter(static_cast<double>(all.size()),
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    root->release();
}

void TreeSizes(benchmark::internal::Benchmark* benchmark) {
    for (const int branches : kTreeSizes) benchmark->Arg(branches);
    benchmark->Unit(benchmark::kMicrosecond);
}
BENCHMARK_CAPTURE(VisitTree, still, Change::NONE)->Apply(TreeSizes);
BENCHMARK_CAPTURE(VisitTree, root_moves, Change::ROOT_MOVES)->Apply(TreeSizes);
BENCHMARK_CAPTURE(VisitTree, every_node_turns, Change::EVERY_NODE_TURNS)->Apply(TreeSizes);

// The floor of a moving tree: the same number of world-matrix products in a flat loop.
void PlainMatrixProducts(benchmark::State& state) {
    const size_t nodes = static_cast<size_t>(state.range(0) * state.range(0));
    std::vector<palo2d::Mat4> local(nodes);
    std::vector<palo2d::Mat4> world(nodes);
    palo2d::Mat4 parent;
    for (size_t i = 0; i < nodes; ++i) palo2d::Mat4::createTranslation(static_cast<float>(i), 1.0f, 0.0f, &local[i]);
    for (auto _ : state) {
        parent.m[12] += 1.0f;
        for (size_t i = 0; i < nodes; ++i) palo2d::Mat4::multiply(parent, local[i], &world[i]);
        benchmark::DoNotOptimize(world.data());
    }
    state.counters["ns_per_node"] = benchmark::Counter(static_cast<double>(nodes),
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(PlainMatrixProducts)->Apply(TreeSizes);

// The floor of a tree whose every node turns: per node its own angle's sine and cosine, its
// local matrix (the turn about the scaled anchor, moved to its place and scaled) and the world
// product, in a flat loop; the tree visit does this and walks the tree.
void PlainTurnsAndProducts(benchmark::State& state) {
    constexpr float kHalfRadiansPerDegree = 0.5f * 3.14159265358979f / 180.0f;
    constexpr float kScale = 1.5f;
    std::vector<float> angles(kNodes, 0.0f);
    std::vector<palo2d::Mat4> world(kNodes);
    palo2d::Mat4 parent;
    for (auto _ : state) {
        for (float& angle : angles) angle += 1.0f;
        for (int i = 0; i < kNodes; ++i) {
            const float half = -angles[i] * kHalfRadiansPerDegree;
            palo2d::Mat4 local;
            palo2d::Mat4::createRotation(palo2d::Quaternion(0.0f, 0.0f, std::sin(half), std::cos(half)), &local);
            float* m = local.m;
            const float ax = 10.0f * kScale;
            const float ay = 5.0f * kScale;
            m[12] = static_cast<float>(i % kBranches) - m[0] * ax - m[4] * ay;
            m[13] = static_cast<float>(i / kBranches) - m[1] * ax - m[5] * ay;
            for (int k = 0; k < 3; ++k) {
                m[k] *= kScale;
                m[4 + k] *= kScale;
            }
            palo2d::Mat4::multiply(parent, local, &world[static_cast<size_t>(i)]);
        }
        benchmark::DoNotOptimize(world.data());
    }
}
BENCHMARK(PlainTurnsAndProducts)->Unit(benchmark::kMicrosecond);

// A long interval action doing a little arithmetic on its progress.
class LongAction : public palo2d::ActionInterval {
public:
    static LongAction* create() {
        auto* action = new (std::nothrow) LongAction();
        action->initWithDuration(1.0e9f);
        action->autorelease();
        return action;
    }
    void update(float t) override { mSum += t; }
    float mSum = 0.0f;
};

void StepActions(benchmark::State& state) {
    palo2d::DisplayLinkDirector* director = StartDirector();
    if (!director) {
        state.SkipWithError("no director");
        return;
    }
    palo2d::ActionManager* manager = director->getActionManager();
    std::vector<palo2d::Node*> nodes;
    for (int i = 0; i < kActionNodes; ++i) {
        palo2d::Node* node = palo2d::Node::create();
        node->retain();
        node->onEnter();
        for (int j = 0; j < kActionsPerNode; ++j) node->runAction(LongAction::create());
        nodes.push_back(node);
    }
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    for (auto _ : state) manager->update(1.0f / 60.0f);
    state.counters["actions"] = kActionNodes * kActionsPerNode;
    for (palo2d::Node* node : nodes) {
        node->onExit();
        node->cleanup();
        node->release();
    }
}
BENCHMARK(StepActions)->Unit(benchmark::kMicrosecond);

// The same 10,000 actions stepped from a flat list, without the manager's entries.
void PlainActionSteps(benchmark::State& state) {
    if (!StartDirector()) {
        state.SkipWithError("no director");
        return;
    }
    palo2d::Node* node = palo2d::Node::create();
    node->retain();
    std::vector<LongAction*> actions;
    for (int i = 0; i < kActionNodes * kActionsPerNode; ++i) {
        LongAction* action = LongAction::create();
        action->retain();
        action->startWithTarget(node);
        actions.push_back(action);
    }
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    for (auto _ : state) {
        for (LongAction* action : actions) {
            action->step(1.0f / 60.0f);
            benchmark::DoNotOptimize(action->isDone());
        }
    }
    for (LongAction* action : actions) action->release();
    node->release();
}
BENCHMARK(PlainActionSteps)->Unit(benchmark::kMicrosecond);

} // namespace
