/*
 * Checks reference counts and the pools that release objects later. An object starts with one
 * reference, autorelease() passes a reference to the current pool, and clearing the pool releases
 * one for each entry. Destructors write ids to a log in the fixture, so tests can compare what was
 * destroyed and in what order.
 */
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/Ref.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records its destruction in a shared log, by id.
class LoggedRef : public palo2d::Ref {
public:
    LoggedRef(std::vector<int>* log, int id) : mLog(log), mId(id) {}
    ~LoggedRef() override { mLog->push_back(mId); }

private:
    // Borrowed: the log must outlive the object, whose destructor writes to it.
    std::vector<int>* mLog;
    int mId;
};

// Autoreleases a second object from its destructor, as a node releasing its children may.
class ReleasingRef : public palo2d::Ref {
public:
    explicit ReleasingRef(palo2d::Ref* heir) : mHeir(heir) {}
    // Hands over a reference the heir already has, so the heir must still be alive at this point.
    ~ReleasingRef() override { mHeir->autorelease(); }

private:
    palo2d::Ref* mHeir;
};

class RefPoolTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so objects still in a pool can write to
    // mDestroyed as they go. It also keeps pools from carrying over to the next test.
    void TearDown() override { palo2d::PoolManager::destroyInstance(); }

    static void ClearPool() { palo2d::PoolManager::getInstance()->getCurrentPool()->clear(); }

    std::vector<int> mDestroyed;
};

TEST_F(RefPoolTest, AnObjectNobodyRetainedGoesAtTheNextClear) {
    auto* kept = new LoggedRef(&mDestroyed, 1);
    auto* dropped = new LoggedRef(&mDestroyed, 2);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_EQ(kept->autorelease(), kept);
    dropped->autorelease();
    EXPECT_EQ(kept->getReferenceCount(), 1u) << "autorelease hands over a reference, it takes none";
    // Raises the count to 2, so the clear brings it back to 1 while the other object drops from 1
    // to 0.
    kept->retain();
    ClearPool();
    EXPECT_EQ(mDestroyed, std::vector<int>{2});
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(mDestroyed, (std::vector<int>{2, 1}));
}

TEST_F(RefPoolTest, AnObjectAutoreleasedTwiceIsReleasedTwice) {
    auto* object = new LoggedRef(&mDestroyed, 7);
    // With the first reference this makes three. The pool keeps both entries for the object, and
    // the clear takes the count from 3 to 1.
    object->retain();
    object->retain();
    object->autorelease();
    object->autorelease();
    EXPECT_EQ(palo2d::PoolManager::getInstance()->getCurrentPool()->getObjectCount(), 2u);
    ClearPool();
    EXPECT_TRUE(mDestroyed.empty());
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->release();
    EXPECT_EQ(mDestroyed, std::vector<int>{7});
}

TEST_F(RefPoolTest, EntriesAreReleasedInTheOrderTheyWereAdded) {
    for (int id = 1; id <= 4; ++id) (new LoggedRef(&mDestroyed, id))->autorelease();
    ClearPool();
    EXPECT_EQ(mDestroyed, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(RefPoolTest, AnObjectAutoreleasedDuringAClearWaitsForTheNextOne) {
    auto* heir = new LoggedRef(&mDestroyed, 9);
    (new ReleasingRef(heir))->autorelease();
    palo2d::AutoreleasePool* pool = palo2d::PoolManager::getInstance()->getCurrentPool();
    // Destroys the first object, whose destructor adds the heir to the pool being cleared. The new
    // entry must neither disturb the walk nor be released by it.
    ClearPool();
    EXPECT_TRUE(mDestroyed.empty());
    EXPECT_TRUE(pool->contains(heir));
    ClearPool();
    EXPECT_EQ(mDestroyed, std::vector<int>{9});
}

TEST_F(RefPoolTest, DestroyingTheManagerReleasesWhatItsPoolsHoldAndALaterUseStartsAfresh) {
    palo2d::PoolManager* first = palo2d::PoolManager::getInstance();
    EXPECT_EQ(first->getPoolCount(), 1u);
    (new LoggedRef(&mDestroyed, 1))->autorelease();
    {
        // Becomes current on construction and clears itself at the end of the block, so object 2
        // goes before object 1, which sits in the outer pool.
        palo2d::AutoreleasePool inner("inner");
        EXPECT_EQ(first->getCurrentPool(), &inner) << "a new pool becomes the current one";
        (new LoggedRef(&mDestroyed, 2))->autorelease();
    }
    EXPECT_EQ(mDestroyed, std::vector<int>{2}) << "a pool going out of use clears itself";
    EXPECT_EQ(first->getPoolCount(), 1u);

    palo2d::PoolManager::destroyInstance();
    EXPECT_EQ(mDestroyed, (std::vector<int>{2, 1}));

    (new LoggedRef(&mDestroyed, 3))->autorelease();
    // The first pointer is no longer valid. The autorelease above has already created this
    // manager, so its pool holds object 3.
    palo2d::PoolManager* second = palo2d::PoolManager::getInstance();
    EXPECT_EQ(second->getPoolCount(), 1u);
    EXPECT_EQ(second->getCurrentPool()->getName(), "palo2d autorelease pool");
    EXPECT_EQ(second->getCurrentPool()->getObjectCount(), 1u);
}

} // namespace
