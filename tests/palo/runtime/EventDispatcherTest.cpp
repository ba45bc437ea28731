// Custom events reach the listeners of their name in ascending priority, and a listener removed
// during a dispatch is not called after its removal; the order is kept per name and rebuilt only
// after a change, and what a dispatch removed is released at its end. A listener hears while it
// is registered, enabled and not paused.
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/EventDispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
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

TEST_F(CustomEventTest, NamesOfEveryLengthReachOnlyTheirOwnListeners) {
    // Around the hash's eight-character steps, and names that differ in their last character.
    const std::vector<std::string> names = {"",         "a",         "abcdefg",          "abcdefgh",
                                            "abcdefgi", "abcdefgh1", "abcdefghabcdefgh", "director_after_update",
                                            "director_after_updatf"};
    for (const std::string& name : names) Listen(name.c_str(), 1, "[" + name + "]");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        mSeen.clear();
        // A copy, so that nothing depends on the listener's own storage of the name.
        const std::string sent = std::string(name.data(), name.size());
        mDispatcher->dispatchCustomEvent(sent.c_str());
        EXPECT_EQ(mSeen, (std::vector<std::string>{"[" + name + "]:" + name}));
    }
}

// The director sends the same event objects every frame, and each keeps the dispatcher's lookup
// of its name: it must follow every change of the listeners and never carry over to another
// dispatcher.
TEST_F(CustomEventTest, AnEventSentAgainReachesTheListenersOfNow) {
    EventCustom event("after_update");
    mDispatcher->dispatchEvent(&event);
    EXPECT_TRUE(mSeen.empty());
    EventListenerCustom* first = Listen("after_update", 1, "first");
    mDispatcher->dispatchEvent(&event);
    EXPECT_EQ(mSeen, (std::vector<std::string>{"first:after_update"})) << "a listener added after a send without one";
    mDispatcher->removeEventListener(first);
    mSeen.clear();
    mDispatcher->dispatchEvent(&event);
    EXPECT_TRUE(mSeen.empty()) << "the record of the name is gone with its last listener";
    Listen("after_update", 2, "second");
    mDispatcher->dispatchEvent(&event);
    EXPECT_EQ(mSeen, (std::vector<std::string>{"second:after_update"})) << "a new record for the name";
    mSeen.clear();
    mDispatcher->removeEventListenersForListenerID("after_update");
    mDispatcher->dispatchEvent(&event);
    EXPECT_TRUE(mSeen.empty());
    Listen("after_update", 3, "third");
    mDispatcher->removeAllEventListeners();
    mDispatcher->dispatchEvent(&event);
    EXPECT_TRUE(mSeen.empty()) << "after every listener went";

    // Another dispatcher made where the first one was.
    Listen("after_update", 4, "old dispatcher");
    mDispatcher->dispatchEvent(&event);
    mSeen.clear();
    mDispatcher.reset();
    mDispatcher = std::make_unique<EventDispatcher>();
    mDispatcher->setEnabled(true);
    mDispatcher->dispatchEvent(&event);
    EXPECT_TRUE(mSeen.empty()) << "nothing of the old dispatcher's lookup is used";
    EventDispatcher other;
    other.setEnabled(true);
    EventListenerCustom* elsewhere =
        EventListenerCustom::create("after_update", [this](EventCustom*) { mSeen.push_back("other dispatcher"); });
    other.addEventListenerWithFixedPriority(elsewhere, 1);
    Listen("after_update", 5, "this dispatcher");
    for (int round = 0; round < 2; ++round) {
        other.dispatchEvent(&event);
        mDispatcher->dispatchEvent(&event);
    }
    EXPECT_EQ(mSeen, (std::vector<std::string>{"other dispatcher", "this dispatcher:after_update", "other dispatcher",
                                               "this dispatcher:after_update"}));
}

TEST_F(CustomEventTest, AnOrderIsRebuiltAfterEveryChangeAndOnlyForItsName) {
    Listen("loaded", 5, "five");
    Listen("saved", 2, "saved two");
    mDispatcher->dispatchCustomEvent("loaded");
    mDispatcher->dispatchCustomEvent("saved");
    Listen("loaded", -3, "minus three");
    Listen("saved", 1, "saved one");
    mSeen.clear();
    mDispatcher->dispatchCustomEvent("loaded");
    EXPECT_EQ(mSeen, (std::vector<std::string>{"minus three:loaded", "five:loaded"})) << "added after a clean dispatch";
    mDispatcher->dispatchCustomEvent("saved");
    EXPECT_EQ(mSeen, (std::vector<std::string>{"minus three:loaded", "five:loaded", "saved one:saved",
                                               "saved two:saved"}));

    // Every listener of the name goes, and its record with them; new ones are ordered afresh.
    mDispatcher->removeEventListenersForListenerID("loaded");
    mSeen.clear();
    mDispatcher->dispatchCustomEvent("loaded");
    EXPECT_TRUE(mSeen.empty());
    Listen("loaded", 9, "nine");
    Listen("loaded", -9, "minus nine");
    mDispatcher->dispatchCustomEvent("loaded");
    EXPECT_EQ(mSeen, (std::vector<std::string>{"minus nine:loaded", "nine:loaded"}));
}

// How a callback takes listeners away during a dispatch of "loaded": those of "loaded" or of
// another name, one or all.
struct RemovalCase {
    const char* label;
    bool otherName;  // the removed listener listens to "saved"
    std::function<void(EventDispatcher*, EventListenerCustom*)> remove;
};

TEST_F(CustomEventTest, ListenersRemovedDuringADispatchAreNotCalledAndAreReleased) {
    const std::vector<RemovalCase> cases = {
        {"one of the same name", false, [](EventDispatcher* d, EventListenerCustom* l) { d->removeEventListener(l); }},
        {"one of another name", true, [](EventDispatcher* d, EventListenerCustom* l) { d->removeEventListener(l); }},
        {"all of the same name", false,
         [](EventDispatcher* d, EventListenerCustom*) { d->removeEventListenersForListenerID("loaded"); }},
        {"all of another name", true,
         [](EventDispatcher* d, EventListenerCustom*) { d->removeEventListenersForListenerID("saved"); }},
        {"all", false, [](EventDispatcher* d, EventListenerCustom*) { d->removeAllEventListeners(); }},
    };
    for (const RemovalCase& test : cases) {
        SCOPED_TRACE(test.label);
        mDispatcher = std::make_unique<EventDispatcher>();
        mDispatcher->setEnabled(true);
        mSeen.clear();
        EventListenerCustom* removed = Listen(test.otherName ? "saved" : "loaded", 5, "removed");
        bool removing = true;
        EventListenerCustom* remover = EventListenerCustom::create("loaded", [&](EventCustom* event) {
            mSeen.push_back("remover");
            if (!removing) return;
            removing = false;
            test.remove(mDispatcher.get(), removed);
            // The delivery ends here and never reaches the removed listener: its release must
            // not depend on being passed over.
            event->stopPropagation();
        });
        mDispatcher->addEventListenerWithFixedPriority(remover, 1);
        removed->retain();
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        ASSERT_EQ(removed->getReferenceCount(), 2u) << "ours and the dispatcher's";

        mDispatcher->dispatchCustomEvent("loaded");
        mDispatcher->dispatchCustomEvent("saved");
        EXPECT_EQ(mSeen, (std::vector<std::string>{"remover"}));
        EXPECT_FALSE(removed->isRegistered());
        EXPECT_EQ(removed->getReferenceCount(), 1u) << "the dispatcher let go";

        // The name's record still works for listeners added afterwards.
        Listen(test.otherName ? "saved" : "loaded", 7, "later");
        mSeen.clear();
        mDispatcher->dispatchCustomEvent(test.otherName ? "saved" : "loaded");
        EXPECT_NE(std::find(mSeen.begin(), mSeen.end(), std::string("later:") + (test.otherName ? "saved" : "loaded")),
                  mSeen.end());
        removed->release();
    }
}

// A removal finds the listener in its own name's lists among many of several names (a scene's
// labels each file two): which listener goes, what the others hear and in what order, and what
// each holds, whatever the order of the removals, inside or outside a dispatch, twice, and after
// being registered again.
struct ManyRemovalCase {
    const char* label;
    std::vector<int> removed;  // indices into the "loaded" listeners, in order of removal
    bool duringDispatch;
    bool twice;
    bool readded;  // the removed ones registered again afterwards, at their priorities
};

TEST_F(CustomEventTest, RemovalsAmongManyListenersOfSeveralNamesTakeExactlyTheirListener) {
    const std::vector<ManyRemovalCase> cases = {
        {"first to last", {0, 1, 2, 3, 4, 5, 6, 7}, false, false, false},
        {"last to first", {7, 6, 5, 4, 3, 2, 1, 0}, false, false, false},
        {"scattered", {5, 0, 7, 2}, false, false, false},
        {"scattered, twice", {3, 6, 1}, false, true, false},
        {"scattered, registered again", {6, 2, 4}, false, false, true},
        {"during a dispatch", {6, 1, 3}, true, false, false},
        {"during a dispatch, twice", {2, 7, 0}, true, true, false},
        {"during a dispatch, registered again", {4, 0, 5}, true, false, true},
    };
    constexpr int kCount = 8;
    // Priorities not in the order of registration, so that a list kept out of order shows.
    const int priorities[kCount] = {4, -2, 7, 1, -5, 3, 6, 2};
    auto expectedOrder = [&](const std::vector<bool>& present) {
        std::vector<std::pair<int, int>> byPriority;
        for (int i = 0; i < kCount; ++i)
            if (present[static_cast<size_t>(i)]) byPriority.emplace_back(priorities[i], i);
        std::sort(byPriority.begin(), byPriority.end());
        std::vector<std::string> marks;
        for (const auto& entry : byPriority) marks.push_back("l" + std::to_string(entry.second) + ":loaded");
        return marks;
    };
    for (const ManyRemovalCase& test : cases) {
        SCOPED_TRACE(test.label);
        mDispatcher = std::make_unique<EventDispatcher>();
        mDispatcher->setEnabled(true);
        std::vector<EventListenerCustom*> loaded;
        std::vector<EventListenerCustom*> saved;
        for (int i = 0; i < kCount; ++i) {
            saved.push_back(Listen("saved", priorities[i], "s" + std::to_string(i)));
            loaded.push_back(Listen("loaded", priorities[i], "l" + std::to_string(i)));
        }
        for (EventListenerCustom* listener : loaded) listener->retain();
        for (EventListenerCustom* listener : saved) listener->retain();
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();

        auto removeAll = [&] {
            for (int index : test.removed) {
                mDispatcher->removeEventListener(loaded[static_cast<size_t>(index)]);
                if (test.twice) mDispatcher->removeEventListener(loaded[static_cast<size_t>(index)]);
            }
        };
        std::vector<bool> present(kCount, true);
        for (int index : test.removed) present[static_cast<size_t>(index)] = false;
        mSeen.clear();
        // Heard by the remover at every later dispatch too.
        bool removing = true;
        if (test.duringDispatch) {
            // Removed by the first listener to hear "loaded", before the others hear it.
            EventListenerCustom* remover = EventListenerCustom::create("loaded", [&](EventCustom*) {
                if (!removing) return;
                removing = false;
                removeAll();
            });
            mDispatcher->addEventListenerWithFixedPriority(remover, -9);
            mDispatcher->dispatchCustomEvent("loaded");
            EXPECT_EQ(mSeen, expectedOrder(present)) << "the removed are not called after their removal";
        } else {
            removeAll();
        }
        for (int i = 0; i < kCount; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(loaded[static_cast<size_t>(i)]->isRegistered(), present[static_cast<size_t>(i)]);
            EXPECT_EQ(loaded[static_cast<size_t>(i)]->getReferenceCount(), present[static_cast<size_t>(i)] ? 2u : 1u);
            EXPECT_TRUE(saved[static_cast<size_t>(i)]->isRegistered()) << "another name's listener stays";
            EXPECT_EQ(saved[static_cast<size_t>(i)]->getReferenceCount(), 2u);
        }
        mSeen.clear();
        mDispatcher->dispatchCustomEvent("loaded");
        EXPECT_EQ(mSeen, expectedOrder(present));
        mSeen.clear();
        mDispatcher->dispatchCustomEvent("saved");
        EXPECT_EQ(mSeen.size(), static_cast<size_t>(kCount)) << "every listener of the other name hears";

        if (test.readded) {
            for (int index : test.removed) {
                mDispatcher->addEventListenerWithFixedPriority(loaded[static_cast<size_t>(index)], priorities[index]);
                present[static_cast<size_t>(index)] = true;
            }
            mSeen.clear();
            mDispatcher->dispatchCustomEvent("loaded");
            EXPECT_EQ(mSeen, expectedOrder(present)) << "registered again, each at its priority";
            EXPECT_EQ(loaded[static_cast<size_t>(test.removed.front())]->getReferenceCount(), 2u);
        }
        mDispatcher.reset();
        for (EventListenerCustom* listener : loaded) {
            EXPECT_EQ(listener->getReferenceCount(), 1u) << "the dispatcher let go of every one";
            listener->release();
        }
        for (EventListenerCustom* listener : saved) listener->release();
    }
}

// A label hands its listeners back when it goes, without holding them: when every listener was
// removed before (a director's end), the one handed in is gone already, and must only be looked
// for, never read.
TEST_F(CustomEventTest, AListenerTheDispatcherLetGoOfMayBeHandedInAgain) {
    Listen("loaded", 2, "kept");
    Listen("saved", 1, "other name");
    EventListenerCustom* gone = Listen("dropped", 1, "gone");
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    mDispatcher->removeEventListenersForListenerID("dropped");  // the last reference: freed here
    mDispatcher->removeEventListener(gone);
    mDispatcher->dispatchCustomEvent("loaded");
    mDispatcher->dispatchCustomEvent("saved");
    mDispatcher->dispatchCustomEvent("dropped");
    EXPECT_EQ(mSeen, (std::vector<std::string>{"kept:loaded", "other name:saved"}));
}

// One change to a listener of "loaded" between two dispatches of it.
struct ListeningStep {
    const char* label;
    std::function<void(EventDispatcher*, EventListenerCustom*)> change;
    bool hears;
};

TEST_F(CustomEventTest, AListenerHearsWhileRegisteredEnabledAndNotPausedWhateverTheOrderOfTheChanges) {
    EventListenerCustom* listener = Listen("loaded", 3, "listener");
    listener->retain();
    const std::vector<ListeningStep> steps = {
        {"registered", [](EventDispatcher*, EventListenerCustom*) {}, true},
        {"disabled", [](EventDispatcher*, EventListenerCustom* l) { l->setEnabled(false); }, false},
        {"disabled and paused", [](EventDispatcher*, EventListenerCustom* l) { l->setPaused(true); }, false},
        {"paused", [](EventDispatcher*, EventListenerCustom* l) { l->setEnabled(true); }, false},
        {"resumed", [](EventDispatcher*, EventListenerCustom* l) { l->setPaused(false); }, true},
        {"disabled again", [](EventDispatcher*, EventListenerCustom* l) { l->setEnabled(false); }, false},
        {"enabled again", [](EventDispatcher*, EventListenerCustom* l) { l->setEnabled(true); }, true},
        {"removed", [](EventDispatcher* d, EventListenerCustom* l) { d->removeEventListener(l); }, false},
        {"registered again", [](EventDispatcher* d, EventListenerCustom* l) { d->addEventListenerWithFixedPriority(l, 3); },
         true},
    };
    for (const ListeningStep& step : steps) {
        SCOPED_TRACE(step.label);
        step.change(mDispatcher.get(), listener);
        mSeen.clear();
        mDispatcher->dispatchCustomEvent("loaded");
        EXPECT_EQ(mSeen.size(), step.hears ? 1u : 0u);
    }
    listener->release();
}

} // namespace
