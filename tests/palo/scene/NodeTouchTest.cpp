// Touches reach the listeners of real nodes of the running scene camera by camera; a callback
// that destroys a node, its own or another's, takes that node's listener out of the rest of the
// delivery, whose later reads never reach the destroyed node.
#include "SceneTestFixtures.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/runtime/EventListener.h"
#include "palo/runtime/GLView.h"
#include "palo/runtime/Touch.h"
#include "palo/scene/Camera.h"
#include "palo/scene/Scene.h"

#include <gtest/gtest.h>

#include <array>

namespace PaloSceneTests {
namespace {

using palo2d::Camera;
using palo2d::EventListenerTouchOneByOne;
using palo2d::EventTouch;
using palo2d::Node;

class NodeTouchTest : public SceneTest {
protected:
    void SetUp() override {
        ASSERT_NE(mDirector, nullptr);
        palo2d::GLViewImpl* view = palo2d::GLViewImpl::create("test");
        view->setFrameSize(100.0f, 100.0f);
        mDirector->setOpenGLView(view);
        view->setDesignResolutionSize(100.0f, 100.0f, palo2d::ResolutionPolicy::EXACT_FIT);
    }
};

// Three nodes seen by both cameras, "top" heard first in each camera's pass, then "middle",
// then "bottom". One of them, at its first hearing, destroys one of the three.
TEST_F(NodeTouchTest, ANodeDestroyedByACallbackIsHeardNoMoreAndNeverReadAgain) {
    struct Case {
        const char* what;
        int destroyer;
        int destroyed;
        std::array<int, 3> hearings;  // top, middle, bottom
    };
    const Case cases[] = {
        {"the top destroys the middle before its turn", 0, 1, {2, 0, 2}},
        {"the bottom destroys the top before the next camera's pass", 2, 0, {1, 2, 2}},
        {"the middle destroys itself", 1, 1, {2, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        palo2d::Scene* scene = palo2d::Scene::create();
        Camera* uiCamera = Camera::create();
        uiCamera->setCameraFlag(2);
        scene->addChild(uiCamera);
        std::array<Node*, 3> nodes{};
        std::array<int, 3> heard{};
        bool destroyed = false;
        for (int i = 0; i < 3; ++i) {
            nodes[static_cast<size_t>(i)] = Node::create();
            nodes[static_cast<size_t>(i)]->setCameraMask(3);
            scene->addChildWithZ(nodes[static_cast<size_t>(i)], 3 - i);
        }
        for (int i = 0; i < 3; ++i) {
            auto* listener = EventListenerTouchOneByOne::create();
            listener->onTouchBegan = [&, i, scene](palo2d::Touch*, palo2d::Event*) {
                ++heard[static_cast<size_t>(i)];
                if (i == c.destroyer && !destroyed) {
                    // The scene holds the only reference: the node goes at once.
                    destroyed = true;
                    scene->removeChild(nodes[static_cast<size_t>(c.destroyed)]);
                }
                return false;
            };
            mDirector->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                   nodes[static_cast<size_t>(i)]);
        }
        mDirector->runWithScene(scene);
        mDirector->mainLoop();
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        ASSERT_EQ(nodes[static_cast<size_t>(c.destroyed)]->getReferenceCount(), 1u);

        auto* touch = new palo2d::Touch();
        touch->setTouchInfo(0, 10.0f, 10.0f);
        EventTouch event;
        event.setEventCode(EventTouch::EventCode::BEGAN);
        event.addTouch(touch);
        mDirector->getEventDispatcher()->dispatchEvent(&event);
        EXPECT_EQ(heard, c.hearings);

        // The survivors still hear the next touch, the destroyed node's listener is gone.
        heard = {};
        mDirector->getEventDispatcher()->dispatchEvent(&event);
        std::array<int, 3> next = {2, 2, 2};
        next[static_cast<size_t>(c.destroyed)] = 0;
        EXPECT_EQ(heard, next);
        touch->release();
    }
}

} // namespace
} // namespace PaloSceneTests
