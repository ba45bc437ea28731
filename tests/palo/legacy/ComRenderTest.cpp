/*
 * Checks how a ComRender hangs its node under the component's owner and takes it off again, by
 * driving the owner through addComponent, onEnter, onExit and removeComponent and reading parents,
 * child counts and reference counts. The fixture installs the scene graph services, a recording
 * renderer and a manual clock before it fetches the director, and its destructor undoes this.
 * Nodes and components are made autoreleased, so the pool owns them until ClearPool runs; a test
 * that clears the pool midway must first retain what it still uses.
 */
#include "palo/legacy/ComRender.h"
#include "palo/legacy/LegacyUiTypes.h"
#include "palo/loader/ObjectFactory.h"
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/RenderBridge.h"
#include "palo/scene/ActionManager.h"
#include "palo/scene/CompositeActions.h"
#include "palo/scene/Node.h"
#include "palo/scene/SceneGraphServices.h"
#include "support/UiEngineDoubles.h"

#include <gtest/gtest.h>

namespace {

using palo2d::Node;
using palostudio::ComRender;

// Nodes under a real director and scene graph, with a recording renderer in place of the
// rendering.
class ComRenderTest : public ::testing::Test {
protected:
    // The director is fetched last, so that it finds the services, the renderer and the clock
    // already in place.
    ComRenderTest() : mRenderer(nullptr) {
        palo2d::SceneGraphServices::install();
        palo2d::RenderBridge::install(&mRenderer);
        palo2d::Director::setMonotonicClock(&TestSupport::ManualClock::Read);
        mDirector = palo2d::Director::getInstance();
    }
    // The pool is emptied before the purge, while the director still exists for the nodes being
    // destroyed, and again after it for whatever the purge itself autoreleased. The bridges are
    // reset last, so that they no longer point at mRenderer once the fixture is gone.
    ~ComRenderTest() override {
        ClearPool();
        palo2d::Director::purgeDirector();
        ClearPool();
        palo2d::Director::setMonotonicClock(nullptr);
        palo2d::SceneGraphBridge::install(nullptr);
        palo2d::RenderBridge::install(nullptr);
    }

    static void ClearPool() { palo2d::PoolManager::getInstance()->getCurrentPool()->clear(); }
    static Node* Named(const char* name, int localZ) {
        Node* node = Node::create();
        node->setName(name);
        node->setLocalZOrder(localZ);
        return node;
    }
    palo2d::ActionManager* Actions() const { return mDirector->getActionManager(); }

    TestSupport::RecordingRenderer mRenderer;
    palo2d::Director* mDirector = nullptr;
};

TEST_F(ComRenderTest, ANewComponentIsNamedForItsKindAndShowsNothing) {
    ComRender* component = ComRender::create();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->getName(), "PLComRender");
    EXPECT_EQ(component->getNode(), nullptr);
    EXPECT_EQ(component->getOwner(), nullptr);
    EXPECT_TRUE(component->isEnabled());
    // The single reference belongs to the pool, as the next check shows: a caller that wants to
    // keep the component must retain it.
    EXPECT_EQ(component->getReferenceCount(), 1u);
    EXPECT_TRUE(palo2d::PoolManager::getInstance()->getCurrentPool()->contains(component)) << "autoreleased";
    // No scene data reader exists yet: a record is refused, not taken as read.
    EXPECT_FALSE(component->serialize(nullptr));
    EXPECT_EQ(component->getNode(), nullptr);
}

TEST_F(ComRenderTest, TheComponentHoldsOneReferenceOnItsNode) {
    ComRender* component = ComRender::create();
    component->retain();
    Node* first = Node::create();
    Node* second = Node::create();
    first->retain();
    second->retain();
    // Component, first and second now have just the test's own reference, so each count below is 1
    // plus what the component holds.
    ClearPool();

    component->setNode(first);
    EXPECT_EQ(component->getNode(), first);
    EXPECT_EQ(first->getReferenceCount(), 2u);
    component->setNode(second);
    EXPECT_EQ(first->getReferenceCount(), 1u) << "the node it held is let go";
    EXPECT_EQ(second->getReferenceCount(), 2u);

    // Setting the node it holds, when it is the node's only owner, keeps the node alive.
    second->release();
    // The count is 1 here, the component's own reference. A setter that released the old node
    // before retaining the new one would destroy it and then keep a dead pointer.
    component->setNode(second);
    EXPECT_EQ(component->getNode(), second);
    EXPECT_EQ(second->getReferenceCount(), 1u);

    second->retain();
    component->setNode(nullptr);
    EXPECT_EQ(component->getNode(), nullptr);
    EXPECT_EQ(second->getReferenceCount(), 1u);

    component->setNode(first);
    // This is the component's last reference, so it is destroyed here and first drops from 2 to 1.
    component->release();
    EXPECT_EQ(first->getReferenceCount(), 1u) << "a component that goes lets its node go";
    first->release();
    second->release();
}

TEST_F(ComRenderTest, AddingTheComponentShowsAnUnparentedNodeUnderTheOwner) {
    struct Case {
        const char* what;
        bool withNode;
        bool parentedElsewhere;
        bool expectUnderOwner;
    };
    const Case cases[] = {
        {"a free node goes under the owner", true, false, true},
        {"a node with a parent stays with it", true, true, false},
        {"no node, nothing to show", false, false, false},
    };
    for (const Case& c : cases) {
        Node* owner = Node::create();
        Node* elsewhere = Node::create();
        Node* render = Named("badge", 7);
        if (c.parentedElsewhere) elsewhere->addChild(render);
        ComRender* component = ComRender::create();
        if (c.withNode) component->setNode(render);

        // The owner has not entered in these cases: adding the component is enough to show the
        // node.
        EXPECT_TRUE(owner->addComponent(component)) << c.what;
        EXPECT_EQ(component->getOwner(), owner) << c.what;
        EXPECT_EQ(owner->getChildrenCount(), c.expectUnderOwner ? 1 : 0) << c.what;
        if (c.expectUnderOwner) {
            EXPECT_EQ(render->getParent(), owner) << c.what;
            EXPECT_EQ(owner->getChildByName("badge"), render) << c.what;
            EXPECT_EQ(render->getLocalZOrder(), 7) << c.what;
        }
        if (c.parentedElsewhere) EXPECT_EQ(render->getParent(), elsewhere) << c.what;
        ClearPool();
    }
}

TEST_F(ComRenderTest, EnteringAndLeavingShowAndTakeOffTheNode) {
    Node* owner = Node::create();
    Node* render = Named("glow", -3);
    ComRender* component = ComRender::create();
    component->setNode(render);
    owner->addComponent(component);
    // Adding the component has already put the node under the owner; it is taken off so that
    // onEnter has to do the showing.
    owner->removeChild(render, true);
    ASSERT_EQ(render->getParent(), nullptr);

    // An owner that enters twice shows the node once.
    owner->onEnter();
    owner->onEnter();
    ASSERT_EQ(owner->getChildrenCount(), 1);
    EXPECT_EQ(render->getParent(), owner);
    EXPECT_EQ(render->getLocalZOrder(), -3);
    EXPECT_TRUE(render->isRunning()) << "entered with its owner";

    // No frame is advanced in this test, so the five-second delay cannot run out by itself: the
    // count of 0 after onExit comes from the cleanup.
    render->runAction(palo2d::DelayTime::create(5.0f));
    ASSERT_EQ(Actions()->getNumberOfRunningActionsInTarget(render), 1);
    owner->onExit();
    EXPECT_EQ(render->getParent(), nullptr);
    EXPECT_EQ(owner->getChildrenCount(), 0);
    EXPECT_FALSE(render->isRunning());
    EXPECT_EQ(Actions()->getNumberOfRunningActionsInTarget(render), 0) << "taken off with cleanup";
    EXPECT_EQ(component->getNode(), render) << "the component keeps its node";

    owner->onEnter();
    EXPECT_EQ(render->getParent(), owner) << "shown again on the next enter";
    owner->onExit();
}

TEST_F(ComRenderTest, RemovingTheComponentTakesOffItsNode) {
    Node* owner = Node::create();
    Node* render = Named("trail", 0);
    ComRender* component = ComRender::create();
    component->setNode(render);
    // The owner enters before the component is added, the reverse of the test above, so the node
    // has to enter through the adding itself.
    owner->onEnter();
    owner->addComponent(component);
    ASSERT_EQ(render->getParent(), owner);
    EXPECT_TRUE(render->isRunning()) << "added under a running owner, it enters at once";
    render->runAction(palo2d::DelayTime::create(5.0f));

    EXPECT_TRUE(owner->removeComponent(component));
    EXPECT_EQ(render->getParent(), nullptr);
    EXPECT_EQ(owner->getChildrenCount(), 0);
    EXPECT_EQ(Actions()->getNumberOfRunningActionsInTarget(render), 0);
    EXPECT_EQ(component->getOwner(), nullptr);

    // A node moved under another parent meanwhile is not the owner's to take off.
    Node* other = Node::create();
    // The pool still holds the component after its removal, so it can be added again. That shows
    // the free node once more, before it is moved to the other parent by hand.
    owner->addComponent(component);
    owner->removeChild(render, true);
    other->addChild(render);
    owner->removeComponent(component);
    EXPECT_EQ(render->getParent(), other);
    owner->onExit();
}

TEST_F(ComRenderTest, TheStartUpRegistersTheCreationFunctionWithTheObjectFactory) {
    palostudio::registerLegacyUiTypes();
    palostudio::registerLegacyUiTypes();
    for (const char* name : {"ComRender", "PLComRender"}) {
        palo2d::Ref* made = palo2d::ObjectFactory::getInstance()->createObject(name);
        auto* component = dynamic_cast<ComRender*>(made);
        ASSERT_NE(component, nullptr) << name;
        EXPECT_EQ(component->getName(), "PLComRender") << name;
        EXPECT_EQ(component->getNode(), nullptr) << name;
        EXPECT_TRUE(palo2d::PoolManager::getInstance()->getCurrentPool()->contains(component)) << name;
        // The pool keeps the first object alive, so a different address proves a second object and
        // not reused memory.
        EXPECT_NE(palo2d::ObjectFactory::getInstance()->createObject(name), made) << name << ": a new one each time";
    }
}

} // namespace
