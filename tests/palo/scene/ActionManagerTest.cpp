// The interval time model of actions, and the action manager under changes made from inside a
// step: actions removing themselves or all actions of their node, starting new actions, adding
// and removing other nodes' actions, and letting go of the last outside reference to a node.
#include "SceneTestFixtures.h"
#include "palo/scene/Action.h"
#include "palo/scene/ActionInstant.h"
#include "palo/scene/ActionInterval.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

namespace PaloSceneTests {
namespace {

using palo2d::Action;
using palo2d::Node;

// An interval action that records the progress it is given and runs a hook in each update.
class ProbeAction : public palo2d::ActionInterval {
public:
    // The action comes back autoreleased, so a test that clears the pool must first have given it
    // to the manager or retained it. The seen vector is borrowed and must outlive the last update.
    static ProbeAction* create(float duration, std::vector<float>* seen = nullptr) {
        auto* action = new (std::nothrow) ProbeAction();
        action->initWithDuration(duration);
        action->mSeen = seen;
        action->autorelease();
        return action;
    }
    void update(float t) override {
        // Progress is recorded before the hook runs, so a step counts as seen even when the hook
        // removes the action. The hook is a member of the action, so the action has to stay alive
        // until the hook returns.
        if (mSeen) mSeen->push_back(t);
        if (mHook) mHook();
    }
    void stop() override {
        // Counts the call before passing it on, since the base class still has to clear the
        // target.
        ++mStops;
        ActionInterval::stop();
    }
    bool isDone() const override {
        ++mDoneAsked;
        return ActionInterval::isDone();
    }
    std::vector<float>* mSeen = nullptr;
    std::function<void()> mHook;
    int mStops = 0;
    // Mutable because isDone is const yet has to count its calls; the count shows whether the
    // manager asked a removed action.
    mutable int mDoneAsked = 0;
};

// An instant action running a function once.
class ProbeInstant : public palo2d::ActionInstant {
public:
    static ProbeInstant* create(std::function<void()> function) {
        auto* action = new (std::nothrow) ProbeInstant();
        action->mFunction = std::move(function);
        action->autorelease();
        return action;
    }
    // There is no check for an empty function: calling one throws std::bad_function_call, so
    // create must be given something callable.
    void update(float) override { mFunction(); }
    std::function<void()> mFunction;
};

// Overrides nothing, so what the tests read from it are the answers of Action itself.
class BareAction : public Action {
public:
    BareAction() = default;
};

class ActionTimeTest : public SceneTest {};

TEST_F(ActionTimeTest, IntervalProgressDropsTheFirstDeltaAndClamps) {
    struct Case {
        const char* label;
        float duration;
        std::vector<float> deltas;
        std::vector<float> expected;
        bool doneAtEnd;
    };
    const std::vector<Case> cases = {
        {"two seconds by halves", 2.0f, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {0, 0.25f, 0.5f, 0.75f, 1}, true},
        {"one step short", 2.0f, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0.25f, 0.5f, 0.75f}, false},
        {"zero duration", 0.0f, {5.0f, 1e-3f}, {0, 1}, true},
        {"a negative delta never goes below 0", 1.0f, {0.1f, 0.25f, -1.0f}, {0, 0.25f, 0}, false},
        {"overshoot clamps to 1", 1.0f, {0.0f, 3.0f}, {0, 1}, true},
    };
    Node* node = Node::create();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        std::vector<float> seen;
        ProbeAction* action = ProbeAction::create(test.duration, &seen);
        // A duration of 0 is raised to MIN_DURATION, so progress is never divided by zero; in that
        // case the second step of 0.001 is already enough to reach 1.
        EXPECT_GE(action->getDuration(), palo2d::ActionInterval::MIN_DURATION);
        action->startWithTarget(node);
        for (float dt : test.deltas) action->step(dt);
        // The sizes must match before the loop below indexes expected by the positions in seen.
        ASSERT_EQ(seen.size(), test.expected.size());
        for (size_t i = 0; i < seen.size(); ++i) EXPECT_FLOAT_EQ(seen[i], test.expected[i]) << "step " << i;
        EXPECT_EQ(action->isDone(), test.doneAtEnd);
        // A start replays from 0.
        seen.clear();
        action->startWithTarget(node);
        action->step(10.0f);
        EXPECT_EQ(seen, std::vector<float>{0.0f});
    }
}

TEST_F(ActionTimeTest, BaseAnswersAndTargets) {
    // Lives on the stack, so it must not be given to a manager or pool, whose release could try to
    // delete it.
    BareAction bare;
    EXPECT_EQ(bare.clone(), nullptr);
    EXPECT_EQ(bare.reverse(), nullptr);
    EXPECT_TRUE(bare.isDone());
    bare.setTag(7);
    EXPECT_EQ(bare.getDescription(), "<Action | Tag = 7");
    Node* node = Node::create();
    bare.startWithTarget(node);
    bare.stop();
    // Stopping clears the target but keeps the original target, so the two answers differ from
    // here on.
    EXPECT_EQ(bare.getTarget(), nullptr);
    EXPECT_EQ(bare.getOriginalTarget(), node);

    int runs = 0;
    ProbeInstant* instant = ProbeInstant::create([&] { ++runs; });
    // An instant action reports done from the outset, so whoever runs it must step first and ask
    // afterwards; asking first would skip its function.
    EXPECT_TRUE(instant->isDone()) << "before it ever ran";
    instant->step(0.0f);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(instant->getDuration(), 0.0f);
}

class ActionManagerTest : public SceneTest {
protected:
    // A node held by the test alone (the pool's reference is dropped).
    Node* Held() {
        Node* node = Node::create();
        // The retain has to come before the pool is cleared, or the node would be freed here.
        // Clearing drops the pool's hold on everything else in it too, so call this before
        // creating actions that nothing else holds yet.
        node->retain();
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        mHeld.push_back(node);
        return node;
    }
    ~ActionManagerTest() override {
        // A node and the manager hold each other while the node has actions: cleaning up
        // breaks the ring, as the running scene's clean-up does.
        for (Node* node : mHeld) {
            // The cleanup comes before the release, while the test's own reference still keeps the
            // node alive.
            node->cleanup();
            node->release();
        }
    }
    std::vector<Node*> mHeld;
};

TEST_F(ActionManagerTest, ActionsRunUntilDoneAndAreStoppedOnce) {
    palo2d::ActionManager* manager = Actions();
    Node* node = Node::create();
    std::vector<float> seen;
    ProbeAction* action = ProbeAction::create(1.0f, &seen);
    manager->addAction(action, node, false);
    EXPECT_EQ(action->getTarget(), node) << "started at once";
    // The first update only starts the clock, so a duration of 1 takes three updates of 0.5:
    // progress 0, 0.5 and 1. After two of them the action still counts as running.
    manager->update(0.5f);
    manager->update(0.5f);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1);
    manager->update(0.5f);
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(action->mStops, 1);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
    manager->update(0.5f);
    EXPECT_EQ(seen.size(), 3u);

    // Null actions and null nodes are ignored, and none of these calls may create an entry for the
    // node.
    manager->addAction(nullptr, node, false);
    manager->addAction(action, nullptr, false);
    manager->removeAction(nullptr);
    manager->removeAllActionsFromTarget(nullptr);
    // The manager has let go of the action, but the pool has not been cleared, so the pointer is
    // still valid to pass.
    manager->removeAction(action) /* already gone */;
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
}

TEST_F(ActionManagerTest, AnActionRemovingAllOfItsNodesActionsOutlivesItsStep) {
    palo2d::ActionManager* manager = Actions();
    Node* node = Held();
    ProbeAction* remover = ProbeAction::create(1.0f);
    ProbeAction* other = ProbeAction::create(1.0f);
    std::vector<float> otherSeen;
    other->mSeen = &otherSeen;
    // Runs inside the action's own step. Removing the node's actions drops the manager's stored
    // reference to this one, so the manager must hold the stepping action until its step has
    // returned.
    remover->mHook = [manager, node, remover] {
        manager->removeAllActionsFromTarget(node);
        // Its fields are still read after the removal: freed, this reads freed memory.
        remover->setFlags(remover->getFlags() + 1);
    };
    manager->addAction(remover, node, false);
    manager->addAction(other, node, false);
    // Without this the pool would keep the actions alive and hide a manager that frees one in the
    // middle of its step.
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();  // only the manager holds them
    manager->update(0.1f);
    EXPECT_TRUE(otherSeen.empty()) << "removed before its turn";
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
    EXPECT_EQ(node->getReferenceCount(), 1u) << "the entry went at the end of the node's turn";
}

TEST_F(ActionManagerTest, AnActionRemovingItselfLetsTheNextStepInTheSamePass) {
    palo2d::ActionManager* manager = Actions();
    Node* node = Held();
    ProbeAction* self = ProbeAction::create(1.0f);
    std::vector<float> nextSeen;
    ProbeAction* next = ProbeAction::create(1.0f, &nextSeen);
    // The removal shifts next from place 1 to place 0 while place 0 is being stepped. A loop that
    // simply went on to place 1 would skip it, so the pass has to allow for the removed place.
    self->mHook = [manager, self] { manager->removeAction(self); };
    manager->addAction(self, node, false);
    manager->addAction(next, node, false);
    manager->update(0.1f);
    EXPECT_EQ(nextSeen.size(), 1u) << "moved into the freed place and still stepped";
    EXPECT_EQ(self->mDoneAsked, 0) << "a removed action is not asked whether it is done";
    // Taking an action out by removeAction does not call its stop; in these tests stop is called
    // when an action finishes.
    EXPECT_EQ(self->mStops, 0);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1);
}

TEST_F(ActionManagerTest, ActionsStartedInsideAStepRunInTheSamePass) {
    palo2d::ActionManager* manager = Actions();
    Node* node = Held();
    Node* fresh = Held();
    Node* later = Held();
    std::vector<float> ownSeen, freshSeen, laterSeen;
    ProbeAction* laterAction = ProbeAction::create(1.0f, &laterSeen);
    manager->addAction(ProbeInstant::create([&] {
                           // The node has never entered, yet this action runs: the entry was
                           // created unpaused by the direct addAction, and a further add does not
                           // change the state of an existing entry.
                           node->runAction(ProbeAction::create(1.0f, &ownSeen));
                           manager->addAction(ProbeAction::create(1.0f, &freshSeen), fresh, false);
                           manager->removeAllActionsFromTarget(later);
                       }),
                       node, false);
    // Added after the instant's node, so this entry's turn comes later in the pass and the removal
    // reaches it first.
    manager->addAction(laterAction, later, false);
    manager->update(0.1f);
    EXPECT_EQ(ownSeen, std::vector<float>{0.0f}) << "the node's own new action, progress 0";
    EXPECT_EQ(freshSeen, std::vector<float>{0.0f}) << "a new entry at the end of the table";
    EXPECT_TRUE(laterSeen.empty()) << "a later node's actions removed before its turn";
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(later), 0);
    EXPECT_EQ(later->getReferenceCount(), 1u);
    manager->update(0.1f);
    // Both nodes' actions go on normally in the next pass; the second update is the first whose
    // delta counts.
    EXPECT_EQ(ownSeen.size(), 2u);
}

TEST_F(ActionManagerTest, ANodeHeldOnlyByTheManagerGoesWithItsActions) {
    palo2d::ActionManager* manager = Actions();
    Node* parent = Held();
    // The parent has to be running before the child is added, so that the child runs too and its
    // actions are not added paused.
    parent->onEnter();
    Node* child = Node::create();
    parent->addChild(child);
    ProbeAction* kept = ProbeAction::create(5.0f);
    kept->retain();  // someone still holds the action after its node goes
    ProbeAction* detacher = ProbeAction::create(5.0f);
    bool destroyed = false;
    // Serves as a witness for the child's destruction, since the child itself cannot be asked once
    // it is freed. The child and the test each hold a reference after the pool is cleared, so a
    // count of 1 means the child released its own.
    child->setUserObject(Node::create());
    // The false keeps the child's actions in the manager, whose reference is then the last one to
    // the child. With a cleanup the actions would be removed at once and this case would not
    // arise.
    detacher->mHook = [&] { child->removeFromParentAndCleanup(false); };
    child->runAction(detacher);
    child->runAction(kept);
    palo2d::Ref* userObject = child->getUserObject();
    userObject->retain();
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(child->getReferenceCount(), 2u) << "the parent's and the manager's";
    manager->update(0.1f);
    destroyed = userObject->getReferenceCount() == 1;
    EXPECT_TRUE(destroyed) << "the node went at the end of its turn and released its user object";
    EXPECT_EQ(kept->mStops, 0) << "released without stop";
    EXPECT_EQ(kept->getTarget(), nullptr) << "no pointer to the freed node is left behind";
    EXPECT_EQ(kept->getOriginalTarget(), nullptr);
    // The action has no original target any more, so the manager must cope with having no node to
    // look up.
    manager->removeAction(kept);  // finds nothing
    userObject->release();
    kept->release();
    parent->onExit();
}

TEST_F(ActionManagerTest, PausedEntriesWaitForResume) {
    palo2d::ActionManager* manager = Actions();
    Node* node = Held();
    std::vector<float> seen;
    ProbeAction* action = ProbeAction::create(1.0f, &seen);
    manager->pauseTarget(node);  // no entry yet: forgotten
    manager->addAction(action, node, true);
    EXPECT_EQ(action->getTarget(), node) << "started while paused";
    // The paused argument counts only when the entry is made; passing false here leaves the
    // existing entry paused.
    manager->addAction(ProbeAction::create(1.0f), node, false);
    manager->update(0.1f);
    EXPECT_TRUE(seen.empty()) << "a later add does not resume the entry";
    EXPECT_TRUE(manager->isTargetPaused(node));
    manager->resumeTarget(node);
    manager->update(0.1f);
    EXPECT_EQ(seen.size(), 1u);

    Node* other = Held();
    manager->pauseTarget(other);
    manager->addAction(ProbeAction::create(1.0f, &seen), other, false);
    manager->update(0.1f);
    // Both probes write to the same vector: one value from the first resume, then one from each
    // node in this pass, 1 + 2 = 3.
    EXPECT_EQ(seen.size(), 3u) << "pausing a node without actions has no lasting effect";
}

TEST_F(ActionManagerTest, TagLookupAnswersTheFirstAdded) {
    Node* node = Node::create();
    ProbeAction* first = ProbeAction::create(1.0f);
    ProbeAction* second = ProbeAction::create(1.0f);
    first->setTag(3);
    second->setTag(3);
    node->runAction(first);
    node->runAction(second);
    EXPECT_EQ(node->getActionByTag(3), first);
    EXPECT_EQ(node->getActionByTag(4), nullptr);
    node->stopAction(first);
    // Once the first holder of the tag is stopped, the lookup falls through to the next one with
    // the same tag.
    EXPECT_EQ(node->getActionByTag(3), second);
    node->stopAllActions();
    EXPECT_EQ(node->getActionByTag(3), nullptr);
}

TEST_F(ActionManagerTest, NodesRunActionsPausedUntilTheyEnterAndThroughTheScheduler) {
    Node* node = Node::create();
    std::vector<float> seen;
    node->runAction(ProbeAction::create(1.0f, &seen));
    // Goes through the scheduler, not the manager directly, so this also checks that the manager
    // is registered for updates.
    Timers()->update(0.1f);
    EXPECT_TRUE(seen.empty()) << "the node is not running";
    node->onEnter();
    Timers()->update(0.1f);
    Timers()->update(0.25f);
    // The update made before entering left no trace: the first one after it still reports 0, and
    // 0.25 of 1 second gives 0.25.
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.25f}));
    node->onExit();
    Timers()->update(0.25f);
    EXPECT_EQ(seen.size(), 2u) << "paused with its node";
    node->onEnter();
    Timers()->update(0.25f);
    EXPECT_EQ(seen.size(), 3u);
    node->cleanup();
    Timers()->update(0.25f);
    EXPECT_EQ(seen.size(), 3u) << "cleanup stops the node's actions";
    node->onExit();
}

} // namespace
} // namespace PaloSceneTests
