// Which listeners may be registered, what a clone carries, the keyboard listener's routing and
// the touch record's points.
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/Event.h"
#include "palo/runtime/EventListener.h"
#include "palo/runtime/Touch.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using palo2d::EventListener;

// No test here releases the listeners it gets from create() or clone(). Clearing the current pool
// after each test drops what was autoreleased, so nothing carries over into the next one.
class EventListenerTest : public ::testing::Test {
protected:
    void TearDown() override { palo2d::PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(EventListenerTest, AListenerIsAvailableOnlyWithTheCallbacksItsKindNeeds) {
    struct Case {
        const char* name;
        std::function<EventListener*()> make;
        bool available;
    };
    // The touch kinds differ in what they need. One by one is refused without onTouchBegan even
    // when the other three callbacks are set, while all at once is accepted with
    // onTouchesCancelled alone.
    const Case cases[] = {
        {"custom without a callback", [] { return palo2d::EventListenerCustom::create("name", nullptr); }, false},
        {"custom with one", [] { return palo2d::EventListenerCustom::create("name", [](palo2d::EventCustom*) {}); },
         true},
        {"one by one with all but began",
         [] {
             auto* listener = palo2d::EventListenerTouchOneByOne::create();
             listener->onTouchMoved = [](palo2d::Touch*, palo2d::Event*) {};
             listener->onTouchEnded = [](palo2d::Touch*, palo2d::Event*) {};
             listener->onTouchCancelled = [](palo2d::Touch*, palo2d::Event*) {};
             return listener;
         },
         false},
        {"all at once with only cancelled",
         [] {
             auto* listener = palo2d::EventListenerTouchAllAtOnce::create();
             listener->onTouchesCancelled = [](const kelvstl::vector<palo2d::Touch*>&, palo2d::Event*) {};
             return listener;
         },
         true},
        {"all at once with none", [] { return palo2d::EventListenerTouchAllAtOnce::create(); }, false},
        {"keyboard with none", [] { return palo2d::EventListenerKeyboard::create(); }, false},
        {"acceleration without a callback", [] { return palo2d::EventListenerAcceleration::create(nullptr); }, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EventListener* listener = test.make();
        // A listener that lacks its callback is still created. The refusal shows in
        // checkAvailable(), not as a null pointer.
        ASSERT_NE(listener, nullptr);
        EXPECT_EQ(listener->checkAvailable(), test.available);
        EXPECT_FALSE(listener->isRegistered());
        EXPECT_TRUE(listener->isPaused());
        EXPECT_TRUE(listener->isEnabled());
    }
}

TEST_F(EventListenerTest, ACloneCarriesTheCallbacksClaimsAndSwallowFlag) {
    auto* listener = palo2d::EventListenerTouchOneByOne::create();
    int began = 0;
    // The lambda counts through a reference and returns true, since the count is at least 1 after
    // the increment. A copied callback therefore raises the same counter.
    listener->onTouchBegan = [&began](palo2d::Touch*, palo2d::Event*) { return ++began > 0; };
    listener->setSwallowTouches(true);
    EventListener* clone = listener->clone();
    ASSERT_NE(clone, nullptr);
    auto* copy = static_cast<palo2d::EventListenerTouchOneByOne*>(clone);
    EXPECT_TRUE(copy->isSwallowTouches());
    EXPECT_EQ(copy->getListenerID(), palo2d::EventListenerTouchOneByOne::LISTENER_ID);
    ASSERT_TRUE(copy->onTouchBegan);
    // Null arguments are fine because the lambda ignores both. The counter going from 0 to 1 shows
    // that the clone holds a working copy of the callback.
    copy->onTouchBegan(nullptr, nullptr);
    EXPECT_EQ(began, 1);
}

TEST_F(EventListenerTest, AKeyboardListenerWithOnlyReleaseIgnoresPresses) {
    auto* listener = palo2d::EventListenerKeyboard::create();
    std::vector<bool> heard;
    listener->onKeyReleased = [&heard](palo2d::EventKeyboard::KeyCode, palo2d::Event*) { heard.push_back(false); };
    ASSERT_TRUE(listener->checkAvailable());
    palo2d::EventKeyboard press(palo2d::EventKeyboard::KeyCode::KEY_NONE, true);
    palo2d::EventKeyboard release(palo2d::EventKeyboard::KeyCode::KEY_NONE, false);
    // The listener's own entry function is called directly, without a dispatcher. The press has no
    // callback to go to and must be skipped quietly, so the single false in the list comes from
    // the release.
    listener->getOnEvent()(&press);
    listener->getOnEvent()(&release);
    EXPECT_EQ(heard, (std::vector<bool>{false}));
}

TEST_F(EventListenerTest, ATouchKeepsItsStartAndMovesItsPreviousPoint) {
    // This touch is made with new, so the test owns its reference and gives it up with release()
    // at the end.
    palo2d::Touch* touch = new palo2d::Touch();
    touch->setTouchInfo(3, 10.0f, 20.0f);
    EXPECT_EQ(touch->getId(), 3);
    EXPECT_TRUE(touch->getStartLocationInView().equals(palo2d::Vec2(10.0f, 20.0f)));
    EXPECT_TRUE(touch->getPreviousLocationInView().equals(palo2d::Vec2(10.0f, 20.0f)));
    // The first call set both start and previous to (10, 20). This one makes (15, 25) current with
    // a force of 0.5. The next makes (30, 40) current, shifts (15, 25) to previous, leaves the
    // start alone and, having no force argument, puts the force back to 0.
    touch->setTouchInfo(3, 15.0f, 25.0f, 0.5f, 1.0f);
    touch->setTouchInfo(3, 30.0f, 40.0f);
    EXPECT_TRUE(touch->getStartLocationInView().equals(palo2d::Vec2(10.0f, 20.0f)));
    EXPECT_TRUE(touch->getPreviousLocationInView().equals(palo2d::Vec2(15.0f, 25.0f)));
    EXPECT_TRUE(touch->getLocationInView().equals(palo2d::Vec2(30.0f, 40.0f)));
    EXPECT_EQ(touch->getCurrentForce(), 0.0f);
    touch->release();
}

} // namespace
