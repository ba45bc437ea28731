// What a node asks of its services and holds beside its children: per-frame updates and timers
// paused with the node, components with their names and life cycle, and protected children
// with their own list, drawing order and colour.
#include "SceneTestFixtures.h"
#include "palo/scene/Component.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace PaloSceneTests {
namespace {

using palo2d::Color3B;
using palo2d::Component;
using palo2d::Node;
using palo2d::ProtectedNode;

// A component that records what it hears in a shared list.
class ProbeComponent : public Component {
public:
    // The pool holds the first reference, so a component lives past the next clearing of the pool
    // only if a node has taken it. The list is kept as a bare pointer and has to outlive the
    // component, which still writes "remove" when its node lets it go.
    static ProbeComponent* create(const std::string& name, std::vector<std::string>* heard) {
        auto* component = new (std::nothrow) ProbeComponent();
        component->setName(name.c_str());
        component->mHeard = heard;
        component->autorelease();
        return component;
    }
    void update(float) override {
        Write("update");
        // The record is written before the callback runs, so an update whose callback drops the
        // node is still in the list.
        if (mOnUpdate) mOnUpdate();
    }
    void onEnter() override { Write("enter"); }
    void onExit() override { Write("exit"); }
    void onAdd() override { Write("add"); }
    void onRemove() override { Write("remove"); }
    std::function<void()> mOnUpdate;

private:
    // Lines read as the name, a space and the event, such as "physics add". The tests compare them
    // literally, and one counts the lines by their ending. The list is used without a check, so
    // create sets it before handing the component out.
    void Write(const char* what) { mHeard->push_back(std::string(getName().c_str()) + " " + what); }
    std::vector<std::string>* mHeard = nullptr;
};

// A component whose kind keeps the base's update, which does nothing.
class IdleComponent : public Component {
public:
    static IdleComponent* create(const char* name) {
        auto* component = new (std::nothrow) IdleComponent();
        component->setName(name);
        component->autorelease();
        return component;
    }
    // Answering false tells the node that holding this component is no reason to schedule its own
    // update.
    bool updatesEachFrame() const override { return false; }
};

// A node counting its per-frame updates and its timer.
class TickingNode : public Node {
public:
    static TickingNode* create() {
        auto* node = new (std::nothrow) TickingNode();
        node->autorelease();
        return node;
    }
    // Counts the frame, then passes it on to Node::update, which is what updates the components.
    // Without that call a ProbeComponent held by this node would never record "update".
    void update(float delta) override {
        ++mUpdates;
        Node::update(delta);
    }
    void tick(float) { ++mTicks; }
    int mUpdates = 0;
    int mTicks = 0;
};

class NodeServicesTest : public SceneTest {};

TEST_F(NodeServicesTest, UpdatesAndTimersWaitUntilTheNodeEnters) {
    TickingNode* node = TickingNode::create();
    node->scheduleUpdate();
    // An interval of zero asks for the timer on every frame. The cast turns the derived class's
    // member into the general selector type, and unschedule below is given the same selector to
    // find the timer again.
    node->schedule(static_cast<palo2d::SEL_SCHEDULE>(&TickingNode::tick), 0.0f);
    Timers()->update(0.1f);
    EXPECT_EQ(node->mUpdates, 0);
    EXPECT_EQ(node->mTicks, 0);
    node->onEnter();
    Timers()->update(0.1f);
    Timers()->update(0.1f);
    EXPECT_EQ(node->mUpdates, 2);
    // The update must have come exactly once per frame, but for the timer only a lower bound is
    // set: in which of the two frames it first fires is left open.
    EXPECT_GE(node->mTicks, 1);
    node->pause();
    // The count is saved because its exact value is not fixed above; what matters is that it stops
    // growing.
    const int ticks = node->mTicks;
    Timers()->update(0.1f);
    EXPECT_EQ(node->mUpdates, 2);
    EXPECT_EQ(node->mTicks, ticks);
    // The node is resumed before anything is unscheduled, so the silence in the next frame comes
    // from the unscheduling and not from the pause.
    node->resume();
    node->unschedule(static_cast<palo2d::SEL_SCHEDULE>(&TickingNode::tick));
    node->unscheduleUpdate();
    Timers()->update(0.1f);
    EXPECT_EQ(node->mUpdates, 2);
    EXPECT_EQ(node->mTicks, ticks);
    node->onExit();
}

TEST_F(NodeServicesTest, PausingRecursivelyReachesTheSubtree) {
    TickingNode* root = TickingNode::create();
    TickingNode* child = TickingNode::create();
    root->addChild(child);
    root->onEnter();
    // The root has already entered and its child with it, so this update is scheduled on a running
    // node and starts without a further resume.
    child->scheduleUpdate();
    root->pause();
    Timers()->update(0.1f);
    EXPECT_EQ(child->mUpdates, 1) << "pause is not recursive";
    root->pauseRecursively();
    Timers()->update(0.1f);
    EXPECT_EQ(child->mUpdates, 1);
    root->resumeRecursively();
    Timers()->update(0.1f);
    EXPECT_EQ(child->mUpdates, 2);
    root->onExit();
    // Nothing above unscheduled the child's update, so the tree is cleaned up before the test lets
    // go of it.
    root->cleanup();
}

TEST_F(NodeServicesTest, ComponentsAreHeldByNameAndFollowTheirNode) {
    std::vector<std::string> heard;
    TickingNode* node = TickingNode::create();
    ProbeComponent* first = ProbeComponent::create("physics", &heard);
    // The twin shares both the name and the list with the first one. Had the refused twin been
    // kept, its lines would double up in the exact comparisons below.
    ProbeComponent* twin = ProbeComponent::create("physics", &heard);
    EXPECT_TRUE(node->addComponent(first));
    EXPECT_FALSE(node->addComponent(twin));
    EXPECT_EQ(twin->getOwner(), nullptr);
    EXPECT_EQ(first->getOwner(), node);
    EXPECT_EQ(node->getComponent("physics"), first);
    EXPECT_EQ(node->getComponent("sound"), nullptr);
    node->onEnter();
    // The test never calls scheduleUpdate; the frame reaches the component because adding it
    // scheduled the node's update.
    Timers()->update(0.1f);
    node->onExit();
    EXPECT_EQ(heard, (std::vector<std::string>{"physics add", "physics enter", "physics update", "physics exit"}));

    heard.clear();
    node->onEnter();
    EXPECT_TRUE(node->removeComponent(twin)) << "found by name: the stored one goes";
    EXPECT_EQ(first->getOwner(), nullptr);
    // The node is still running when the component is removed, yet the list holds no "physics
    // exit": removal reports only onRemove.
    EXPECT_EQ(heard, (std::vector<std::string>{"physics enter", "physics remove"}));
    const int updates = node->mUpdates;
    Timers()->update(0.1f);
    EXPECT_EQ(node->mUpdates, updates + 1) << "removing the last one leaves the update scheduled";

    node->addComponent(ProbeComponent::create("a", &heard));
    node->addComponent(ProbeComponent::create("b", &heard));
    node->removeAllComponents();
    Timers()->update(0.1f);
    EXPECT_EQ(node->mUpdates, updates + 1) << "removing all unschedules the update";
    EXPECT_FALSE(node->removeComponentByName("a"));
    // A node that never held a component must answer the lookup with false as well, not just one
    // whose components were all removed.
    EXPECT_FALSE(Node::create()->removeComponentByName("a")) << "no container";
    node->onExit();
}

TEST_F(NodeServicesTest, OnlyAComponentThatUpdatesWakesItsNodeEachFrame) {
    std::vector<std::string> heard;
    TickingNode* node = TickingNode::create();
    // The node enters first, so an update scheduled by adding a component would run in the very
    // next frame and could not be hidden by a paused node.
    node->onEnter();
    EXPECT_TRUE(node->addComponent(IdleComponent::create("layout")));
    EXPECT_EQ(node->getComponent("layout")->getOwner(), node) << "held all the same";
    Timers()->update(0.1f);
    EXPECT_EQ(node->mUpdates, 0) << "a component with nothing to do each frame leaves its node asleep";
    node->addComponent(ProbeComponent::create("physics", &heard));
    Timers()->update(0.1f);
    EXPECT_EQ(node->mUpdates, 1);
    // There is no "physics enter" here: a component added to a node that already runs is not told
    // of the entering it missed.
    EXPECT_EQ(heard, (std::vector<std::string>{"physics add", "physics update"}));
    node->onExit();
    node->removeAllComponents();  // before the list they write to goes
}

TEST_F(NodeServicesTest, AComponentReleasingItsNodeDuringTheUpdateIsSafe) {
    std::vector<std::string> heard;
    Node* node = Node::create();
    node->retain();
    // Clearing the pool drops its reference and leaves the retain above as the only one, so the
    // release in letGo really destroys the node. The second clear, below, does the same for the
    // components, which then live only through the node.
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    ProbeComponent* first = ProbeComponent::create("first", &heard);
    ProbeComponent* second = ProbeComponent::create("second", &heard);
    node->addComponent(first);
    node->addComponent(second);
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    // Both components carry the same callback, so the test does not depend on which is updated
    // first. The flag lets the first caller release the node and turns the second call into a
    // plain return; without it the single reference would be dropped twice.
    bool released = false;
    auto letGo = [&] {
        if (released) return;
        released = true;
        node->cleanup();  // the update goes, so nothing is left scheduled for the node
        node->release();
    };
    first->mOnUpdate = letGo;
    second->mOnUpdate = letGo;
    node->onEnter();
    // The update is called directly rather than through the scheduler. From here on the node
    // pointer must not be used, since the node is gone when the call returns.
    node->update(0.1f);
    const auto updates = std::count_if(heard.begin(), heard.end(),
                                       [](const std::string& line) { return line.ends_with(" update"); });
    EXPECT_EQ(updates, 2) << "both components were updated before the node went";
    // "remove" has six letters, so the last six characters of the last line are compared,
    // whichever component was removed last.
    EXPECT_EQ(heard.back().substr(heard.back().size() - 6), "remove") << "and then the node went";
}

TEST_F(NodeServicesTest, ServicesCanBeReplaced) {
    Node* node = Node::create();
    palo2d::ActionManager* other = new palo2d::ActionManager();
    palo2d::Scheduler* timers = new palo2d::Scheduler();
    node->setActionManager(other);
    node->setScheduler(timers);
    EXPECT_EQ(node->getActionManager(), other);
    // One reference is the test's own from new, the other the node's. Handing the node the shared
    // manager again drops the second, and the count falls back to 1.
    EXPECT_EQ(other->getReferenceCount(), 2u);
    node->setActionManager(Actions());
    node->setScheduler(Timers());
    EXPECT_EQ(other->getReferenceCount(), 1u);
    // The node was given the shared services back first, so it no longer points at these two when
    // the test drops its own references.
    other->release();
    timers->release();
}

struct ProtectedOrderCase {
    const char* label;
    std::vector<int> ordinaryZ;   // children "o0", "o1", ...
    std::vector<int> protectedZ;  // children "p0", "p1", ...
    DrawLog expected;
};

TEST_F(NodeServicesTest, ProtectedChildrenDrawBetweenTheOrdinaryOnesAndTheNode) {
    // Z is compared within one list only. In the mixed case o1 at -2 draws first, then the
    // protected p3 at -3 and p1 at -1, the widget itself, p0 at 0 and p2 at 2, and last the
    // ordinary o2 at 0 and o0 at 1. So p3 comes after o1 despite its lower Z.
    const std::vector<ProtectedOrderCase> cases = {
        {"zero Z", {0}, {0}, {"widget", "p0", "o0"}},
        {"negative Z", {-1}, {-1}, {"o0", "p0", "widget"}},
        {"mixed",
         {1, -2, 0},
         {0, -1, 2, -3},
         {"o1", "p3", "p1", "widget", "p0", "p2", "o2", "o0"}},
    };
    for (const ProtectedOrderCase& test : cases) {
        SCOPED_TRACE(test.label);
        // The fixture's list is shared by the cases and has to start empty for each.
        mDrawn.clear();
        RecordingProtectedNode* widget = RecordingProtectedNode::create("widget", &mDrawn);
        for (size_t i = 0; i < test.ordinaryZ.size(); ++i) {
            widget->addChildWithZ(Make("o" + std::to_string(i)), test.ordinaryZ[i]);
        }
        for (size_t i = 0; i < test.protectedZ.size(); ++i) {
            widget->addProtectedChildWithZ(Make("p" + std::to_string(i)), test.protectedZ[i]);
        }
        Visit(widget);
        EXPECT_EQ(mDrawn, test.expected);
    }
}

TEST_F(NodeServicesTest, ProtectedChildrenStayOutOfTheOrdinaryOperations) {
    ProtectedNode* widget = ProtectedNode::create();
    Node* part = Node::create();
    part->setName("part");
    Node* ordinary = Node::create();
    // Both children get tag 5 on purpose: each lookup must find the one in its own list.
    widget->addProtectedChildWithTag(part, 0, 5);
    widget->addChildWithTag(ordinary, 0, 5);
    EXPECT_EQ(widget->getChildByName("part"), nullptr);
    EXPECT_EQ(widget->getChildByTag(5), ordinary);
    EXPECT_EQ(widget->getProtectedChildByTag(5), part);
    EXPECT_EQ(part->getParent(), widget);
    widget->removeAllChildren();
    EXPECT_EQ(widget->getProtectedChildren().size(), 1u);
    widget->removeProtectedChildByTag(5);
    EXPECT_TRUE(widget->getProtectedChildren().empty());
    EXPECT_EQ(part->getParent(), nullptr);
}

TEST_F(NodeServicesTest, ProtectedChildrenAlwaysTakeTheNodesColour) {
    ProtectedNode* widget = ProtectedNode::create();
    Node* part = Node::create();
    Node* ordinary = Node::create();
    widget->addProtectedChild(part);
    widget->addChild(ordinary);
    // Neither cascade is switched on here, so what reaches the part comes from its being
    // protected. Its own opacity is the full 255, which makes the displayed value 128 unchanged.
    widget->setOpacity(128);
    widget->setColor(Color3B(255, 0, 128));
    EXPECT_EQ(part->getDisplayedOpacity(), 128);
    EXPECT_EQ(part->getDisplayedColor(), Color3B(255, 0, 128));
    EXPECT_EQ(ordinary->getDisplayedOpacity(), 255) << "no cascade for ordinary children";
    widget->setCameraMask(2);
    EXPECT_EQ(part->getCameraMask(), 2);
}

TEST_F(NodeServicesTest, ARunningProtectedNodeExitsItsPartsWhenItGoes) {
    std::vector<std::string> heard;
    ProtectedNode* widget = ProtectedNode::create();
    widget->retain();
    Node* part = Node::create();
    Node* ordinary = Node::create();
    part->onExitCallback = [&] { heard.push_back("part exit"); };
    ordinary->onExitCallback = [&] { heard.push_back("ordinary exit"); };
    // The test keeps its own references to both children, because their parents are read after the
    // widget has been destroyed.
    part->retain();
    ordinary->retain();
    widget->addProtectedChild(part);
    widget->addChild(ordinary);
    widget->onEnter();
    EXPECT_TRUE(part->isRunning());
    // This drops the pool's references, so the release that follows is the widget's last one and
    // destroys it while it is still running.
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    widget->release();
    EXPECT_EQ(heard, std::vector<std::string>{"part exit"}) << "ordinary children only lose their parent";
    EXPECT_EQ(part->getParent(), nullptr);
    EXPECT_EQ(ordinary->getParent(), nullptr);
    // The ordinary child was never told to exit and still counts as running, so the test exits and
    // cleans it up by hand before releasing it. This adds a line to the list, which is why the
    // comparison comes earlier.
    ordinary->onExit();
    ordinary->cleanup();
    part->release();
    ordinary->release();
}

} // namespace
} // namespace PaloSceneTests
