// Events reach fixed-priority listeners below 0, then the scene's listeners (the node drawn on
// top first, camera by camera for touches), then those above 0; one-by-one touch listeners claim
// touches on "began" and may swallow them; changes made during a delivery wait for its end.
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/GLView.h"
#include "palo/runtime/Touch.h"
#include "support/UiEngineDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using palo2d::Event;
using palo2d::EventListenerTouchAllAtOnce;
using palo2d::EventListenerTouchOneByOne;
using palo2d::EventTouch;
using palo2d::Touch;
using TestSupport::FakeNode;

// Runs the real dispatcher over a scene of fake nodes seen by two cameras. The callbacks write to
// mSeen in the order they are called, so a test compares one list to check who heard, in which
// order and through which camera. A camera sees a node when its flag is in the node's mask: 1
// stands for the default camera, 2 for the UI camera, 3 for both.
class TouchDeliveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        mDirector = palo2d::Director::getInstance();
        ASSERT_NE(mDirector, nullptr);
        palo2d::GLViewImpl* view = palo2d::GLViewImpl::create("test");
        // Frame and design resolution are the same size, so the view's scaling leaves touch
        // positions as they are.
        view->setFrameSize(100.0f, 100.0f);
        mDirector->setOpenGLView(view);
        view->setDesignResolutionSize(100.0f, 100.0f, palo2d::ResolutionPolicy::EXACT_FIT);
        mDispatcher = mDirector->getEventDispatcher();
        // The cameras are in place before the scene runs. Their order matters: for touches the
        // last one is asked first, so the UI camera's pass comes before the default camera's.
        mScene.mCameras = {&mDefaultCamera, &mUiCamera};
        mUiCamera.mCameraFlag = 2;
        mDirector->runWithScene(mScene.AsScene());
        mDirector->mainLoop();
    }
    void TearDown() override {
        // Send creates the touches with new, and this gives back that one reference.
        for (Touch* touch : mTouches) touch->release();
    }

    // A one-by-one listener on the node (or at the fixed priority when there is none) that
    // claims every touch and logs what it hears, with the camera the hit tests would read.
    EventListenerTouchOneByOne* Claim(const std::string& mark, FakeNode* node, int priority = 0, bool swallow = false) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        // The camera is read inside the callback because it is set only while its pass runs. A
        // fixed-priority listener is called outside the passes, finds none, and its entry has no
        // "by" part.
        listener->onTouchBegan = [this, mark](Touch* touch, Event*) {
            FakeNode* camera = mEngine.mSceneGraph.VisitingCamera();
            mSeen.push_back(mark + " began " + std::to_string(touch->getId()) + (camera ? " by " + camera->mName : ""));
            // Returning true claims the touch. Without the claim the moved and ended callbacks
            // below would stay silent for it.
            return true;
        };
        listener->onTouchMoved = [this, mark](Touch* touch, Event*) {
            mSeen.push_back(mark + " moved " + std::to_string(touch->getId()));
        };
        listener->onTouchEnded = [this, mark](Touch* touch, Event*) {
            mSeen.push_back(mark + " ended " + std::to_string(touch->getId()));
        };
        // With a node the priority argument is ignored. Without one it must not be 0, which the
        // dispatcher refuses, so such callers pass their own number.
        if (node) {
            mDispatcher->addEventListenerWithSceneGraphPriority(listener, node->AsNode());
        } else {
            mDispatcher->addEventListenerWithFixedPriority(listener, priority);
        }
        return listener;
    }
    void Send(EventTouch::EventCode code, std::vector<int> slots) {
        EventTouch event;
        event.setEventCode(code);
        for (int slot : slots) {
            // A slot is both the index in mTouches and the touch's id, so gaps are filled on the
            // way: asking for slot 2 first creates 0, 1 and 2. Later calls reuse the same Touch
            // object, as a finger keeps its touch from began to ended. The vector holds pointers,
            // so a Send from inside a callback may grow it without moving the touches of the outer
            // event.
            while (mTouches.size() <= static_cast<size_t>(slot)) {
                auto* touch = new Touch();
                touch->setTouchInfo(static_cast<int>(mTouches.size()), 10.0f, 10.0f);
                mTouches.push_back(touch);
            }
            event.addTouch(mTouches[static_cast<size_t>(slot)]);
        }
        mDispatcher->dispatchEvent(&event);
    }

    // A child of the scene that lives as long as the fixture.
    FakeNode* Child(const std::string& name, int localZ) {
        // Each node has its own allocation, so the pointers handed out stay valid when the vector
        // grows.
        mNodes.push_back(std::make_unique<FakeNode>(name));
        mNodes.back()->mLocalZ = localZ;
        return mScene.AddChild(mNodes.back().get());
    }

    // The nodes outlive the engine, whose purge still calls on the scene.
    FakeNode mScene{"scene"};
    FakeNode mDefaultCamera{"default camera"};
    FakeNode mUiCamera{"ui camera"};
    std::vector<std::unique_ptr<FakeNode>> mNodes;
    // Members are destroyed in reverse order, so this line has to stay below the scene, the
    // cameras and mNodes.
    TestSupport::UiEngineScope mEngine;
    palo2d::DisplayLinkDirector* mDirector = nullptr;
    palo2d::EventDispatcher* mDispatcher = nullptr;
    std::vector<Touch*> mTouches;
    std::vector<std::string> mSeen;
};

// The listeners are added in a mixed order, so the log cannot come out right by arrival. Children
// with a Z of 0 or more are drawn over their parent and hear before it; "behind" at -1 is drawn
// under the scene and hears after it. None of them swallows, so the touch gets through to the
// last.
TEST_F(TouchDeliveryTest, FixedBelowZeroThenTheTopmostNodeThenFixedAboveZero) {
    FakeNode* behind = Child("behind", -1);
    FakeNode* front = Child("front", 2);
    FakeNode* middle = Child("middle", 1);
    Claim("plus one", nullptr, 1);
    Claim("behind", behind);
    Claim("scene", &mScene);
    Claim("middle", middle);
    Claim("front", front);
    Claim("minus one", nullptr, -1);
    Send(EventTouch::EventCode::BEGAN, {0});
    EXPECT_EQ(mSeen, (std::vector<std::string>{"minus one began 0", "front began 0 by default camera",
                                               "middle began 0 by default camera", "scene began 0 by default camera",
                                               "behind began 0 by default camera", "plus one began 0"}));
    // A global Z puts a node ahead of the local order.
    mSeen.clear();
    // The field is written directly, so the dispatcher has to be told that its order is out of
    // date. Entry 0 is still "minus one", hence the look at entry 1.
    behind->mGlobalZ = 5.0f;
    mDispatcher->markNodeForSort(behind->AsNode());
    Send(EventTouch::EventCode::MOVED, {0});
    EXPECT_EQ(mSeen.at(1), "behind moved 0");
}

TEST_F(TouchDeliveryTest, ASwallowedTouchStopsAtItsListenerAcrossCamerasAndClaimsLastUntilTheEnd) {
    // Behind the board, yet first: drawn by the UI camera, which comes last and so hears first.
    FakeNode* panel = Child("panel", -1);
    FakeNode* board = Child("board", 0);
    panel->mCameraMask = 2;
    board->mCameraMask = 1;
    Claim("board", board);
    Claim("after", nullptr, 1);
    EventListenerTouchOneByOne* panelListener = Claim("panel", panel, 0, true);
    std::vector<int> allAtOnce;
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&allAtOnce](const kelvstl::vector<Touch*>& touches, Event*) {
        for (Touch* touch : touches) allAtOnce.push_back(touch->getId());
    };
    mDispatcher->addEventListenerWithFixedPriority(all, 2);

    // The panel claims and swallows touch 0 in the UI camera's pass, which ends its way: the board
    // in the next pass, the fixed listener at 1 and the all-at-once listener at 2 get nothing.
    Send(EventTouch::EventCode::BEGAN, {0});
    EXPECT_EQ(mSeen, (std::vector<std::string>{"panel began 0 by ui camera"}));
    EXPECT_TRUE(allAtOnce.empty()) << "a swallowed touch reaches no all-at-once listener";
    EXPECT_EQ(mEngine.mSceneGraph.VisitingCamera(), nullptr) << "no camera visits after the delivery";

    // Moves go to the claimers only; the panel still swallows its touch.
    mSeen.clear();
    // With swallowing off, touch 1 goes on to the board and the fixed listener, while touch 0
    // keeps the panel as its one claimer. The touches of an event are delivered one after the
    // other, so "panel moved 0" comes before everything about touch 1. The end of touch 0 drops
    // its claim, and the move sent after it is heard by nobody.
    panelListener->setSwallowTouches(false);
    Send(EventTouch::EventCode::BEGAN, {1});
    Send(EventTouch::EventCode::MOVED, {0, 1});
    Send(EventTouch::EventCode::ENDED, {0});
    Send(EventTouch::EventCode::MOVED, {0});
    EXPECT_EQ(mSeen, (std::vector<std::string>{"panel began 1 by ui camera", "board began 1 by default camera",
                                               "after began 1", "panel moved 0", "panel moved 1", "board moved 1",
                                               "after moved 1", "panel ended 0"}));
    EXPECT_EQ(allAtOnce, (std::vector<int>{1}));
    EXPECT_EQ(panelListener->getClaimedTouches().size(), 1u) << "touch 0 ended";

    // A camera that is not visible delivers nothing.
    mSeen.clear();
    mUiCamera.mVisible = false;
    Send(EventTouch::EventCode::BEGAN, {2});
    EXPECT_EQ(mSeen, (std::vector<std::string>{"board began 2 by default camera", "after began 2"}));
}

// Each listener is held against its own node's camera mask, also when a listener before it does
// not hear; a mask changed during one camera's pass holds from the next camera's pass on.
TEST_F(TouchDeliveryTest, EachListenerMeetsItsOwnNodesCameraMaskFromCameraToCamera) {
    FakeNode* top = Child("top", 2);
    FakeNode* paused = Child("paused", 1);
    FakeNode* bottom = Child("bottom", 0);
    top->mCameraMask = 1;
    paused->mCameraMask = 1;
    bottom->mCameraMask = 2;
    Claim("top", top);
    Claim("paused", paused);
    EventListenerTouchOneByOne* bottomListener = Claim("bottom", bottom);
    // The paused listener stands between the other two in drawing order. In the UI camera's pass
    // the bottom one must still be matched by its own mask 2, not by the mask 1 of a listener that
    // was passed over.
    mDispatcher->pauseEventListenersForTarget(paused->AsNode());
    Send(EventTouch::EventCode::BEGAN, {0});
    EXPECT_EQ(mSeen, (std::vector<std::string>{"bottom began 0 by ui camera", "top began 0 by default camera"}));

    mSeen.clear();
    // This runs in the UI camera's pass, after top was already passed over with mask 1. Mask 2
    // then keeps top out of the default camera's pass as well, so it misses touch 1 altogether.
    bottomListener->onTouchBegan = [this, top](Touch* touch, Event*) {
        mSeen.push_back("bottom began " + std::to_string(touch->getId()));
        top->mCameraMask = 2;
        return false;
    };
    Send(EventTouch::EventCode::BEGAN, {1});
    EXPECT_EQ(mSeen, (std::vector<std::string>{"bottom began 1"})) << "the top node left the default camera";
}

TEST_F(TouchDeliveryTest, OnlyTheTouchesNotSwallowedReachTheAllAtOnceListeners) {
    auto* picky = EventListenerTouchOneByOne::create();
    picky->setSwallowTouches(true);
    // Swallowing takes away only what the listener claimed: of touches 0, 1 and 2 it claims 0, and
    // the other two arrive together in a single call.
    picky->onTouchBegan = [](Touch* touch, Event*) { return touch->getId() == 0; };
    mDispatcher->addEventListenerWithFixedPriority(picky, -1);
    std::vector<std::vector<int>> allAtOnce;
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&allAtOnce](const kelvstl::vector<Touch*>& touches, Event*) {
        // One inner list per call, so a call without touches would also show, as an empty entry.
        allAtOnce.emplace_back();
        for (Touch* touch : touches) allAtOnce.back().push_back(touch->getId());
    };
    mDispatcher->addEventListenerWithFixedPriority(all, 1);
    Send(EventTouch::EventCode::BEGAN, {0, 1, 2});
    EXPECT_EQ(allAtOnce, (std::vector<std::vector<int>>{{1, 2}}));
    // Every touch swallowed: the all-at-once listeners are not called at all.
    Send(EventTouch::EventCode::BEGAN, {0});
    EXPECT_EQ(allAtOnce.size(), 1u);
}

TEST_F(TouchDeliveryTest, ANodeSeenByTwoCamerasHearsOncePerCameraAndASelfRemovedClaimIsNotKept) {
    FakeNode* node = Child("node", 0);
    // Mask 3 holds both flags, 1 and 2, so the node is offered the same touch in each camera's
    // pass.
    node->mCameraMask = 3;
    Claim("node", node);
    Send(EventTouch::EventCode::BEGAN, {0});
    EXPECT_EQ(mSeen, (std::vector<std::string>{"node began 0 by ui camera", "node began 0 by default camera"}));

    auto* leaving = EventListenerTouchOneByOne::create();
    // The listener removes itself and then still returns true; the claim must not be recorded on a
    // listener that has left.
    leaving->onTouchBegan = [this, &leaving](Touch*, Event*) {
        mDispatcher->removeEventListener(leaving);
        return true;
    };
    // The test's own reference keeps the listener alive past its removal, so its claims can still
    // be read after the delivery.
    leaving->retain();
    mDispatcher->addEventListenerWithFixedPriority(leaving, -1);
    Send(EventTouch::EventCode::BEGAN, {1});
    EXPECT_TRUE(leaving->getClaimedTouches().empty());
    leaving->release();
}

TEST_F(TouchDeliveryTest, ListenersAddedOrRemovedInACallbackTakeEffectAfterTheDelivery) {
    // Captured by reference and filled in further down, before the first Send, so the callback
    // sees the real listener.
    EventListenerTouchOneByOne* second = nullptr;
    auto* first = EventListenerTouchOneByOne::create();
    first->onTouchBegan = [&](Touch*, Event*) {
        mSeen.push_back("first");
        mDispatcher->removeEventListener(second);
        Claim("added", nullptr, -5);
        return false;
    };
    mDispatcher->addEventListenerWithFixedPriority(first, -1);
    second = Claim("second", nullptr, 1);
    Send(EventTouch::EventCode::BEGAN, {0});
    // The removed listener is silent at once, although its turn was still to come. The added one,
    // at -5, would sort ahead of "first" but has to wait for the next delivery. That delivery adds
    // another of its kind, which is not heard in it either.
    EXPECT_EQ(mSeen, (std::vector<std::string>{"first"}));
    EXPECT_FALSE(second->isRegistered());
    mSeen.clear();
    Send(EventTouch::EventCode::BEGAN, {1});
    EXPECT_EQ(mSeen, (std::vector<std::string>{"added began 1", "first"}));
}

TEST_F(TouchDeliveryTest, ANestedDispatchDeliversAtOnceButAdditionsWaitForTheOutermostEnd) {
    mDispatcher->addCustomEventListener("outer", [this](palo2d::EventCustom*) {
        mSeen.push_back("outer");
        mDispatcher->addCustomEventListener("inner", [this](palo2d::EventCustom*) { mSeen.push_back("added inner"); });
        // The nested dispatch runs to its end before "outer done" is logged, yet it reaches only
        // the "inner" listener that was registered before "outer" was sent. The one added just
        // above joins when the outer dispatch is over, not when the nested one is.
        mDispatcher->dispatchCustomEvent("inner");
        mSeen.push_back("outer done");
    });
    mDispatcher->addCustomEventListener("inner", [this](palo2d::EventCustom*) { mSeen.push_back("inner"); });
    mDispatcher->dispatchCustomEvent("outer");
    EXPECT_EQ(mSeen, (std::vector<std::string>{"outer", "inner", "outer done"}));
    mSeen.clear();
    mDispatcher->dispatchCustomEvent("inner");
    EXPECT_EQ(mSeen, (std::vector<std::string>{"inner", "added inner"}));
}

TEST_F(TouchDeliveryTest, ATouchSentFromACallbackLeavesTheOuterDeliveryItsListenersAndCameras) {
    FakeNode* top = Child("top", 2);
    FakeNode* middle = Child("middle", 1);
    FakeNode* bottom = Child("bottom", 0);
    bool sentInner = false;
    // Each node is seen by both cameras and its listener claims nothing, so a touch passes every
    // listener once per camera. An empty function stands for nothing more to do.
    auto hear = [this](FakeNode* node, std::function<void()> then) {
        node->mCameraMask = 3;
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this, node, then](Touch* touch, Event*) {
            mSeen.push_back(node->mName + " " + std::to_string(touch->getId()));
            if (then) then();
            return false;
        };
        mDispatcher->addEventListenerWithSceneGraphPriority(listener, node->AsNode());
    };
    hear(top, [&] {
        if (sentInner) return;
        // Set before the inner Send, because touch 1 comes back to this same callback and would
        // otherwise send again without end.
        sentInner = true;
        // The inner touch sees one camera and no middle listener; the outer one keeps both.
        mScene.mCameras = {&mDefaultCamera};
        mDispatcher->pauseEventListenersForTarget(middle->AsNode());
        Send(EventTouch::EventCode::BEGAN, {1});
    });
    hear(middle, nullptr);
    hear(bottom, nullptr);
    // Touch 0 reaches top in the UI camera's pass, and touch 1 is delivered whole from there: top
    // and bottom, one camera. The outer delivery then goes on with the listeners and cameras it
    // started with: middle and bottom for the UI camera, then the three of them again for the
    // default camera, although middle is paused by now.
    Send(EventTouch::EventCode::BEGAN, {0});
    EXPECT_EQ(mSeen, (std::vector<std::string>{"top 0", "top 1", "bottom 1", "middle 0", "bottom 0", "top 0",
                                               "middle 0", "bottom 0"}));
}

TEST_F(TouchDeliveryTest, AStoppedEventEndsTheDeliveryAndADisabledDispatcherDeliversNothing) {
    FakeNode* node = Child("node", 0);
    auto* stopper = EventListenerTouchOneByOne::create();
    stopper->onTouchBegan = [this](Touch*, Event* event) {
        mSeen.push_back("stopper");
        event->stopPropagation();
        return false;
    };
    mDispatcher->addEventListenerWithSceneGraphPriority(stopper, node->AsNode());
    Claim("before", nullptr, -1);
    Claim("after", nullptr, 1);
    Send(EventTouch::EventCode::BEGAN, {0});
    // Stopping holds for the rest of the delivery, so the fixed listener above 0 is not reached
    // even though nothing swallowed the touch.
    EXPECT_EQ(mSeen, (std::vector<std::string>{"before began 0", "stopper"}));

    mSeen.clear();
    mDispatcher->setEnabled(false);
    Send(EventTouch::EventCode::BEGAN, {1});
    mDispatcher->dispatchCustomEvent("custom");
    EXPECT_TRUE(mSeen.empty());
    // Delivery has to be on again here, or the silence of touch 2 below would say nothing about
    // the removal.
    mDispatcher->setEnabled(true);

    // Everything goes but the internal ids, which the renderer's own listeners use.
    mDispatcher->addCustomEventListener("event_renderer_recreated", [this](palo2d::EventCustom*) {
        mSeen.push_back("recreated");
    });
    mDispatcher->removeAllEventListeners();
    Send(EventTouch::EventCode::BEGAN, {2});
    mDispatcher->dispatchCustomEvent("event_renderer_recreated");
    EXPECT_EQ(mSeen, (std::vector<std::string>{"recreated"}));
}

TEST_F(TouchDeliveryTest, PriorityZeroAndListenersWithoutCallbacksAreRefused) {
    // Each refusal is tested with one thing wrong: this listener has its callback and fails on the
    // priority, the next has a good priority and fails on the callback.
    auto* zero = EventListenerTouchOneByOne::create();
    zero->onTouchBegan = [](Touch*, Event*) { return true; };
    mDispatcher->addEventListenerWithFixedPriority(zero, 0);
    EXPECT_FALSE(zero->isRegistered()) << "0 is the scene graph's mark; there is no node to order it by";
    auto* empty = EventListenerTouchOneByOne::create();
    mDispatcher->addEventListenerWithFixedPriority(empty, 1);
    EXPECT_FALSE(empty->isRegistered()) << "a one-by-one listener needs its began callback";
    // A missing node is refused too. The first refusal left the listener unregistered, so it can
    // be offered again.
    mDispatcher->addEventListenerWithSceneGraphPriority(zero, nullptr);
    EXPECT_FALSE(zero->isRegistered());
}

} // namespace
