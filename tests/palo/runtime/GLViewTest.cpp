// The GL view maps the design resolution onto the frame under each resolution policy, tells the
// director its window size, and turns platform touches into touch events on fifteen slots.
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/GLView.h"
#include "palo/runtime/Touch.h"
#include "support/UiEngineDoubles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using palo2d::ResolutionPolicy;

// Each test starts with a 640 by 960 view already handed to the director, so a test that sets only
// a design resolution works against that frame.
class GLViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        mDirector = palo2d::Director::getInstance();
        ASSERT_NE(mDirector, nullptr);
        mView = palo2d::GLViewImpl::create("test");
        mView->setFrameSize(640.0f, 960.0f);
        mDirector->setOpenGLView(mView);
    }

    // A value member, so it is built before SetUp asks for the director and destroyed only after
    // the test body has run.
    TestSupport::UiEngineScope mEngine;
    palo2d::DisplayLinkDirector* mDirector = nullptr;
    palo2d::GLViewImpl* mView = nullptr;
};

// One view runs through all the rows in turn, so each row also shows that nothing of the previous
// policy lingers.
TEST_F(GLViewTest, EachPolicyGivesItsScaleViewportAndVisibleArea) {
    struct Case {
        palo2d::Size frame;
        palo2d::Size askedDesign;
        ResolutionPolicy policy;
        float scaleX, scaleY;
        palo2d::Rect viewport;
        palo2d::Size design;  // as the policy leaves it: the director's window size
        // Both visible values are in design points: the part of the design that the frame shows,
        // and where that part starts.
        palo2d::Size visible;
        palo2d::Vec2 visibleOffset;
    };
    // A 640 by 960 frame over a 320 by 320 design has ratios 2 and 3. EXACT_FIT keeps both.
    // NO_BORDER takes 3, so the viewport is 960 wide and overhangs by 160 on each side, which
    // hides 160 / 3 design points there. SHOW_ALL takes 2 and centres 640 by 640 with bars of 160.
    // FIXED_HEIGHT keeps 3 and widens the design to 640 / 3 rounded up, 214, whose 642 pixels
    // start at -1.
    const Case cases[] = {
        {{640, 960}, {320, 320}, ResolutionPolicy::EXACT_FIT, 2.0f, 3.0f, {0, 0, 640, 960}, {320, 320}, {320, 320}, {0, 0}},
        {{640, 960}, {320, 320}, ResolutionPolicy::NO_BORDER, 3.0f, 3.0f, {-160, 0, 960, 960}, {320, 320},
         {640.0f / 3, 320}, {160.0f / 3, 0}},
        {{640, 960}, {320, 320}, ResolutionPolicy::SHOW_ALL, 2.0f, 2.0f, {0, 160, 640, 640}, {320, 320}, {320, 320}, {0, 0}},
        {{640, 960}, {320, 320}, ResolutionPolicy::FIXED_HEIGHT, 3.0f, 3.0f, {-1, 0, 642, 960}, {214, 320}, {214, 320},
         {0, 0}},
        {{640, 960}, {320, 320}, ResolutionPolicy::FIXED_WIDTH, 2.0f, 2.0f, {0, 0, 640, 960}, {320, 480}, {320, 480},
         {0, 0}},
        // A landscape frame under a portrait design.
        {{1024, 768}, {640, 960}, ResolutionPolicy::SHOW_ALL, 0.8f, 0.8f, {256, 0, 512, 768}, {640, 960}, {640, 960},
         {0, 0}},
        {{1024, 768}, {640, 960}, ResolutionPolicy::NO_BORDER, 1.6f, 1.6f, {0, -384, 1024, 1536}, {640, 960}, {640, 480},
         {0, 240}},
        {{1024, 768}, {640, 960}, ResolutionPolicy::FIXED_HEIGHT, 0.8f, 0.8f, {0, 0, 1024, 768}, {1280, 960},
         {1280, 960}, {0, 0}},
        // The host's set-up: design and frame alike, so view points are the display's pixels.
        {{640, 1136}, {640, 1136}, ResolutionPolicy::NO_BORDER, 1.0f, 1.0f, {0, 0, 640, 1136}, {640, 1136},
         {640, 1136}, {0, 0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.policy));
        // The frame goes first, so that the design call works out scale and viewport against this
        // row's frame.
        mView->setFrameSize(test.frame.width, test.frame.height);
        mView->setDesignResolutionSize(test.askedDesign.width, test.askedDesign.height, test.policy);
        EXPECT_FLOAT_EQ(mView->getScaleX(), test.scaleX);
        EXPECT_FLOAT_EQ(mView->getScaleY(), test.scaleY);
        EXPECT_TRUE(mView->getViewPortRect().equals(test.viewport))
            << mView->getViewPortRect().origin.x << " " << mView->getViewPortRect().origin.y << " "
            << mView->getViewPortRect().size.width << " " << mView->getViewPortRect().size.height;
        EXPECT_TRUE(mView->getDesignResolutionSize().equals(test.design));
        // The test sets no window size itself; the director can only have it by way of the view.
        EXPECT_TRUE(mDirector->getWinSize().equals(test.design)) << "the director's window follows the design";
        EXPECT_FLOAT_EQ(mDirector->getVisibleSize().width, test.visible.width);
        EXPECT_FLOAT_EQ(mDirector->getVisibleSize().height, test.visible.height);
        EXPECT_FLOAT_EQ(mDirector->getVisibleOffset().x, test.visibleOffset.x);
        EXPECT_FLOAT_EQ(mDirector->getVisibleOffset().y, test.visibleOffset.y);
    }
    // A zero size is ignored: the last policy stays.
    mView->setDesignResolutionSize(0.0f, 100.0f, ResolutionPolicy::EXACT_FIT);
    // This relies on the last row of the table being NO_BORDER; a row added after it with another
    // policy changes the expected value.
    EXPECT_EQ(mView->getResolutionPolicy(), ResolutionPolicy::NO_BORDER);
}

TEST_F(GLViewTest, TouchesTakeTheLowestFreeSlotInDesignPointsAndASixteenthIsDropped) {
    mView->setDesignResolutionSize(320.0f, 320.0f, ResolutionPolicy::SHOW_ALL);
    // One inner list per callback, so the outer size counts events and each inner list holds the
    // slots of one event.
    std::vector<std::vector<int>> began;
    std::vector<palo2d::Vec2> points;
    auto* listener = palo2d::EventListenerTouchAllAtOnce::create();
    // The lambda holds references to locals of this test, so it must not run once the test body
    // has returned.
    listener->onTouchesBegan = [&](const kelvstl::vector<palo2d::Touch*>& touches, palo2d::Event*) {
        began.emplace_back();
        for (palo2d::Touch* touch : touches) {
            began.back().push_back(touch->getId());
            points.push_back(touch->getLocationInView());
        }
    };
    mDirector->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    std::vector<intptr_t> ids;
    std::vector<float> xs;
    std::vector<float> ys;
    // All sixteen fingers share one point, so only their order in the arrays can decide the slots.
    for (int i = 0; i < 16; ++i) {
        ids.push_back(1000 + i);
        xs.push_back(100.0f);
        ys.push_back(260.0f);
    }
    mView->handleTouchesBegin(16, ids.data(), xs.data(), ys.data());
    ASSERT_EQ(began.size(), 1u);
    ASSERT_EQ(began[0].size(), 15u) << "the sixteenth finger has no slot";
    for (int slot = 0; slot < 15; ++slot) EXPECT_EQ(began[0][static_cast<size_t>(slot)], slot);
    // The frame point less the viewport's origin, over the scale.
    EXPECT_FLOAT_EQ(points[0].x, 50.0f);
    // With scale 2 and the viewport at (0, 160), the point (100, 260) becomes (100 - 0) / 2 = 50
    // and (260 - 160) / 2 = 50.
    EXPECT_FLOAT_EQ(points[0].y, 50.0f);

    // A known finger beginning again is ignored; an ended one frees its slot for the next.
    const intptr_t third = 1002;
    // Finger 1002 came third and held slot 2, which is now the only free one.
    mView->handleTouchesEnd(1, &third, xs.data(), ys.data());
    const intptr_t again[] = {1000, 2000};
    // 1000 still holds slot 0 and is skipped, so the event carries just 2000, in slot 2.
    mView->handleTouchesBegin(2, again, xs.data(), ys.data());
    ASSERT_EQ(began.size(), 2u);
    EXPECT_EQ(began[1], (std::vector<int>{2}));

    // Every slot is let go again: the slots belong to the process.
    ids[2] = 2000;
    // Slot 2 now belongs to 2000, hence the changed id. The count is 15 because the sixteenth
    // finger never got a slot.
    mView->handleTouchesCancel(15, ids.data(), xs.data(), ys.data());
    began.clear();
    // 1002 ended earlier, so it counts as a new finger, and getting slot 0 shows that the cancel
    // released it.
    mView->handleTouchesBegin(1, &third, xs.data(), ys.data());
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(began[0], (std::vector<int>{0}));
    // Without this end, slot 0 would stay taken for whichever test runs next in the process.
    mView->handleTouchesEnd(1, &third, xs.data(), ys.data());
}

} // namespace
