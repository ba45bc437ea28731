// The extension-data component carries a node's action tag and custom property from the
// scene-file readers to the timeline action, which finds it by its component name: a node keeps
// one, the newest, and the tag read back is the tag set.
#include "palo/loader/ActionTimelineData.h"
#include "palo/loader/ComExtensionData.h"
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/RenderBridge.h"
#include "palo/scene/Node.h"
#include "palo/scene/SceneGraphServices.h"
#include "palo/widgets/LayoutComponent.h"
#include "support/UiEngineDoubles.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

using palo2d::Node;
using palostudio::ComExtensionData;

class ComExtensionDataTest : public ::testing::Test {
protected:
    ComExtensionDataTest() : mRenderer(nullptr) {
        palo2d::SceneGraphServices::install();
        palo2d::RenderBridge::install(&mRenderer);
        palo2d::Director::setMonotonicClock(&TestSupport::ManualClock::Read);
        palo2d::Director::getInstance();
    }
    ~ComExtensionDataTest() override {
        ClearExtensionPool();
        palo2d::Director::purgeDirector();
        ClearExtensionPool();
        palo2d::Director::setMonotonicClock(nullptr);
        palo2d::SceneGraphBridge::install(nullptr);
        palo2d::RenderBridge::install(nullptr);
    }
    static void ClearExtensionPool() { palo2d::PoolManager::getInstance()->getCurrentPool()->clear(); }

    // How the timeline action reads a node's tag: by component name, accepted only as this class.
    static const ComExtensionData* ExtensionOf(const Node* node) {
        return dynamic_cast<const ComExtensionData*>(node->getComponent(ComExtensionData::COMPONENT_NAME));
    }

    TestSupport::RecordingRenderer mRenderer;
};

TEST_F(ComExtensionDataTest, AFreshComponentHasTagZeroAndNoCustomProperty) {
    ComExtensionData* component = ComExtensionData::create();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->getName(), "ComExtensionData");
    EXPECT_EQ(component->getActionTag(), 0);
    EXPECT_EQ(component->getCustomProperty(), "");
    EXPECT_TRUE(palo2d::PoolManager::getInstance()->getCurrentPool()->contains(component)) << "autoreleased";
}

TEST_F(ComExtensionDataTest, TheTagAndTheCustomPropertyReadBackAsSet) {
    ComExtensionData* component = ComExtensionData::create();
    for (const int tag : {7, -3, 0, INT_MAX, INT_MIN}) {
        component->setActionTag(tag);
        EXPECT_EQ(component->getActionTag(), tag);
    }
    component->setCustomProperty("{\"speed\": 2}");
    kelvstl::string copy = component->getCustomProperty();
    copy += " changed";
    EXPECT_EQ(component->getCustomProperty(), "{\"speed\": 2}") << "the getter hands out a copy";
    // Each component has a record of its own.
    ComExtensionData* other = ComExtensionData::create();
    other->setActionTag(11);
    component->setActionTag(12);
    EXPECT_EQ(other->getActionTag(), 11);
}

TEST_F(ComExtensionDataTest, ANodeKeepsOnlyTheNewerComponentAndTheTimelineFindsItsTag) {
    Node* node = Node::create();
    ComExtensionData* older = ComExtensionData::create();
    older->setActionTag(5);
    ASSERT_TRUE(node->addComponent(older));
    ComExtensionData* newer = ComExtensionData::create();
    newer->setActionTag(9);
    newer->setCustomProperty("second");
    // The readers' order: a node with a component of that name loses it first.
    EXPECT_FALSE(node->addComponent(newer)) << "the name is taken until the older one goes";
    if (node->getComponent(ComExtensionData::COMPONENT_NAME)) node->removeComponentByName(ComExtensionData::COMPONENT_NAME);
    ASSERT_TRUE(node->addComponent(newer));
    const ComExtensionData* found = ExtensionOf(node);
    ASSERT_EQ(found, newer);
    EXPECT_EQ(found->getActionTag(), 9);
    EXPECT_EQ(found->getCustomProperty(), "second");
    EXPECT_EQ(older->getOwner(), nullptr);

    // Entering and leaving the scene changes nothing the timeline reads.
    node->onEnter();
    node->onExit();
    EXPECT_EQ(ExtensionOf(node), newer);
    EXPECT_EQ(newer->getActionTag(), 9);
}

// A component that, as after a failed allocation, gets no timeline record.
class ExtensionWithoutRecord : public ComExtensionData {
public:
    static bool Initialise(ExtensionWithoutRecord& component) { return component.initWithTimelineData(nullptr); }
    ExtensionWithoutRecord() = default;
};

TEST_F(ComExtensionDataTest, WithoutItsRecordTheComponentFailsToInitialise) {
    auto* component = new ExtensionWithoutRecord();
    EXPECT_FALSE(ExtensionWithoutRecord::Initialise(*component)) << "create then returns null";
    component->setActionTag(4);
    EXPECT_EQ(component->getActionTag(), 0);
    component->release();
}

TEST_F(ComExtensionDataTest, TheRecordHoldsItsTag) {
    auto* data = palostudio::timeline::ActionTimelineData::create(21);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getActionTag(), 21);
    data->setActionTag(-1);
    EXPECT_EQ(data->getActionTag(), -1);
    EXPECT_TRUE(palo2d::PoolManager::getInstance()->getCurrentPool()->contains(data));
}

// A node counting its per-frame updates.
class UpdateCountingNode : public Node {
public:
    static UpdateCountingNode* create() {
        auto* node = new UpdateCountingNode();
        node->init();
        node->autorelease();
        return node;
    }
    void update(float delta) override {
        ++mUpdates;
        Node::update(delta);
    }
    int mUpdates = 0;
};

// The readers give every node of a scene file these components; none of them has anything to do
// each frame, so a scene's nodes are not woken every frame for them.
TEST_F(ComExtensionDataTest, TheComponentsTheReadersAttachLeaveTheNodeAsleep) {
    struct Case {
        std::string mKind;
        std::function<palo2d::Component*()> mMake;
    };
    const std::vector<Case> cases = {
        {"extension data", [] { return ComExtensionData::create(); }},
        {"layout", [] { return palo2d::ui::LayoutComponent::create(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mKind);
        UpdateCountingNode* node = UpdateCountingNode::create();
        node->onEnter();
        ASSERT_TRUE(node->addComponent(c.mMake()));
        palo2d::Director::getInstance()->getScheduler()->update(0.1f);
        EXPECT_EQ(node->mUpdates, 0);
        node->scheduleUpdate();
        palo2d::Director::getInstance()->getScheduler()->update(0.1f);
        EXPECT_EQ(node->mUpdates, 1) << "the node's own update still runs when it asks for it";
        node->onExit();
        node->cleanup();
    }
}

} // namespace
