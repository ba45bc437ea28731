// Custom events reach the listeners of their name in ascending priority, and a listener removed
// during a dispatch is not called after its removal.
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/EventDispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using palo2d::EventCustom;
using palo2d::EventDispatcher;
using palo2d::EventListenerCustom;

class CustomEventTest : public ::testing::Test {
protected:
    // A dispatcher starts disabled; the director enables the one it owns.
    void SetUp() override { mDispatcher->setEnabled(true); }
    void TearDown() override {
        mDispatcher.reset();
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    EventListenerCustom* Listen(const char* eventName, int priority, const std::string& mark) {
        EventListenerCustom* listener = EventListenerCustom::create(eventName, [this, mark](EventCustom* event) {
            mSeen.push_back(mark + ":" + event->getEventName().c_str());
        });
        mDispatcher->addEventListenerWithFixedPriority(listener, priority);
        return listener;
    }

    std::unique_ptr<EventDispatcher> mDispatcher = std::make_unique<EventDispatcher>();
    std::vector<std::string> mSeen;
};

TEST_F(CustomEventTest, ListenersOfTheNameAreCalledInAscendingPriority) {
    Listen("loaded", 5, "five");
    Listen("loaded", -1, "minus one");
    Listen("saved", -5, "other name");
    Listen("loaded", 5, "five again");
    int data = 0;
    void* carried = nullptr;
    EventListenerCustom* reader =
        EventListenerCustom::create("loaded", [&carried](EventCustom* event) { carried = event->getUserData(); });
    mDispatcher->addEventListenerWithFixedPriority(reader, 9);
    mDispatcher->dispatchCustomEvent("loaded", &data);
    EXPECT_EQ(mSeen, (std::vector<std::string>{"minus one:loaded", "five:loaded", "five again:loaded"}));
    EXPECT_EQ(carried, &data);
}

TEST_F(CustomEventTest, RegistrationRetainsAndRemovalReleases) {
    EventListenerCustom* listener = Listen("loaded", 1, "one");
    EXPECT_TRUE(listener->isRegistered());
    EXPECT_EQ(listener->getReferenceCount(), 2u) << "the pool's and the dispatcher's";
    mDispatcher->addEventListenerWithFixedPriority(listener, 3);
    mDispatcher->dispatchCustomEvent("loaded");
    EXPECT_EQ(mSeen.size(), 1u) << "registered once";
    listener->retain();
    mDispatcher->removeEventListener(listener);
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(listener->getReferenceCount(), 2u);
    mDispatcher->removeEventListener(listener);
    mDispatcher->removeEventListener(nullptr);
    mDispatcher->dispatchCustomEvent("loaded");
    EXPECT_EQ(mSeen.size(), 1u);
    listener->release();

    EventListenerCustom* empty = EventListenerCustom::create("loaded", nullptr);
    mDispatcher->addEventListenerWithFixedPriority(empty, 0);
    EXPECT_FALSE(empty->isRegistered()) << "a listener without a callback is not available";
}

TEST_F(CustomEventTest, ChangesDuringADispatchTakeEffectAtOnceForRemovalsAndNextTimeForAdditions) {
    EventListenerCustom* second = nullptr;
    EventListenerCustom* first = EventListenerCustom::create("loaded", [&](EventCustom*) {
        mSeen.push_back("first");
        mDispatcher->removeEventListener(second);
        Listen("loaded", 2, "added");
    });
    mDispatcher->addEventListenerWithFixedPriority(first, -1);
    second = Listen("loaded", 1, "second");
    mDispatcher->dispatchCustomEvent("loaded");
    EXPECT_EQ(mSeen, (std::vector<std::string>{"first"}));
    mDispatcher->removeEventListener(first);
    mDispatcher->dispatchCustomEvent("loaded");
    EXPECT_EQ(mSeen, (std::vector<std::string>{"first", "added:loaded"}));
}

} // namespace
