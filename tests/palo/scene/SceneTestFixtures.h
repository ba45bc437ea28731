#pragma once
// The scene graph's tests run under a real director with the scene graph's own bridge and a
// recording renderer in place of the rendering layer above it. RecordingNode appends its name
// to a shared list when it draws, so a test reads the drawing order of a visit.
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/RenderBridge.h"
#include "palo/runtime/Scheduler.h"
#include "palo/scene/ActionManager.h"
#include "palo/scene/Node.h"
#include "palo/scene/ProtectedNode.h"
#include "palo/scene/SceneGraphServices.h"
#include "support/UiEngineDoubles.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace PaloSceneTests {

using DrawLog = std::vector<std::string>;

// Appends its name to the log on every draw and keeps the flags it was drawn with.
template <typename Base>
class Recording : public Base {
public:
    static Recording* create(const std::string& name, DrawLog* log) {
        auto* node = new (std::nothrow) Recording();
        node->init();
        node->setName(name.c_str());
        node->mLog = log;
        node->autorelease();
        return node;
    }
    void draw(palo2d::Renderer*, const palo2d::Mat4&, uint32_t flags) override {
        mLastFlags = flags;
        if (mLog) mLog->push_back(this->getName().c_str());
        if (mOnDraw) mOnDraw();
    }
    DrawLog* mLog = nullptr;
    uint32_t mLastFlags = 0;
    std::function<void()> mOnDraw;
};
using RecordingNode = Recording<palo2d::Node>;
using RecordingProtectedNode = Recording<palo2d::ProtectedNode>;

class SceneTest : public ::testing::Test {
protected:
    SceneTest() : mRenderer(nullptr) {
        palo2d::SceneGraphServices::install();
        palo2d::RenderBridge::install(&mRenderer);
        palo2d::Director::setMonotonicClock(&TestSupport::ManualClock::Read);
        mDirector = palo2d::Director::getInstance();
    }
    ~SceneTest() override {
        // The nodes go first, then the director that served them.
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        palo2d::Director::purgeDirector();
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        palo2d::Director::setMonotonicClock(nullptr);
        palo2d::SceneGraphBridge::install(nullptr);
        palo2d::RenderBridge::install(nullptr);
    }

    palo2d::ActionManager* Actions() const { return mDirector->getActionManager(); }
    palo2d::Scheduler* Timers() const { return mDirector->getScheduler(); }
    // Visits the tree as the running scene's root would be, with no renderer.
    static void Visit(palo2d::Node* root, uint32_t flags = 0) { root->visit(nullptr, palo2d::Mat4(), flags); }
    RecordingNode* Make(const std::string& name) { return RecordingNode::create(name, &mDrawn); }

    TestSupport::RecordingRenderer mRenderer;
    palo2d::DisplayLinkDirector* mDirector = nullptr;
    DrawLog mDrawn;
};

} // namespace PaloSceneTests
