/*
 * Checks that a cheat keeps its own copy of its value list, that it switches on and off, and that
 * the container finds cheats by id and destroys those it was given. CountedCheat supplies the
 * evidence through counters for destruction and activation.
 */
#include "data/json/CheatContainer.h"

#include <gtest/gtest.h>

namespace {

using namespace Zazi::GameFoundation;

// Counts its destructions, so the container's ownership shows.
class CountedCheat : public Cheat {
public:
    explicit CountedCheat(int* destroyed) : mDestroyed(destroyed) {}
    ~CountedCheat() override { ++*mDestroyed; }
    // Calls the base first so the cheat still switches on, then counts. The count shows that a
    // call through a Cheat pointer reaches the override.
    void Activate(int32_t value) override {
        Cheat::Activate(value);
        ++mActivations;
    }
    int mActivations = 0;

private:
    int* mDestroyed;
};

TEST(CheatTest, InitKeepsACountedCopyOfTheValues) {
    Cheat cheat;
    EXPECT_EQ(cheat.GetId(), -1);

    int32_t values[] = {3, -4, 5};
    cheat.Init(17, values, 3, 4);
    // Changing the source after Init shows that the values were copied.
    values[0] = 0;
    EXPECT_EQ(cheat.GetId(), 17);
    EXPECT_EQ(cheat.mDefaultValue, 4);
    ASSERT_EQ(cheat.mValueCount, 3);
    ASSERT_NE(cheat.mValues, nullptr);
    // The block reads 3, 3, -4, 5: first the count, then the values. mValues points past the
    // count, so index 0 is the first value, which also happens to be 3.
    EXPECT_EQ(cheat.mValues[-1], 3) << "the count word sits in front of the values";
    EXPECT_EQ(cheat.mValues[0], 3);
    EXPECT_EQ(cheat.mValues[2], 5);

    // Init again replaces the list (the old block is freed, which the sanitizer build checks).
    cheat.Init(18, values, 0, 0);
    // An empty list still has a block with a count word of 0, so mValues is not null.
    ASSERT_NE(cheat.mValues, nullptr);
    EXPECT_EQ(cheat.mValues[-1], 0);
    EXPECT_EQ(cheat.mValueCount, 0);

    cheat.Init(19, nullptr, 5, 0);
    EXPECT_EQ(cheat.mValueCount, 0) << "no values to copy";
    // A negative count is taken as zero.
    cheat.Init(20, values, -2, 0);
    EXPECT_EQ(cheat.mValueCount, 0);
}

TEST(CheatTest, ActivateAndDeactivate) {
    Cheat cheat;
    cheat.Activate(9);
    EXPECT_TRUE(cheat.mActive);
    EXPECT_EQ(cheat.mActiveValue, 9);
    cheat.Deactivate();
    EXPECT_FALSE(cheat.mActive);
    EXPECT_EQ(cheat.mActiveValue, 0);
}

TEST(CheatTest, ContainerFindsTheFirstByIdAndDestroysWhatItOwns) {
    int destroyed = 0;
    {
        CheatContainer container;
        EXPECT_EQ(container.Find(1), nullptr);
        CountedCheat* first = new CountedCheat(&destroyed);
        first->Init(1, nullptr, 0, 0);
        CountedCheat* second = new CountedCheat(&destroyed);
        second->Init(1, nullptr, 0, 0);
        container.Add(first);
        container.Add(second);
        container.Add(nullptr);
        // Enough to need several blocks of the queue.
        for (int i = 0; i < 200; ++i) {
            auto* cheat = new CountedCheat(&destroyed);
            cheat->Init(100 + i, nullptr, 0, 0);
            container.Add(cheat);
        }
        EXPECT_EQ(container.Find(1), first);
        // The loop gives the ids 100 to 299, so this is the last one added.
        EXPECT_EQ(container.Find(299)->GetId(), 299);
        EXPECT_EQ(container.Find(2), nullptr);
        container.Find(150)->Activate(2);
        EXPECT_EQ(static_cast<CountedCheat*>(container.Find(150))->mActivations, 1);
    }
    // Two cheats with id 1 and 200 from the loop. The duplicate is destroyed too, though Find
    // never returns it, and the null entry adds nothing.
    EXPECT_EQ(destroyed, 202);
}

TEST(CheatTest, ContainerIsASingleton) {
    CheatContainer* instance = CheatContainer::GetInstance();
    EXPECT_EQ(CheatContainer::GetInstance(), instance);
    // Removes the instance so that it does not stay behind for later tests.
    CheatContainer::DestroyInstance();
    EXPECT_FALSE(CheatContainer::HasInstance());
}

} // namespace
