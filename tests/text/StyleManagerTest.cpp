/*
 * The tests check how StyleManager maps ids to style records: equal styles share a record, ids are
 * handed out from a counter, and removing or replacing an entry frees a record that no id uses any
 * more. A counting allocator behind the manager makes leaked records visible. The first test fixes
 * what equality of TextStyle means, which the sharing rests on, and the last covers the default
 * manager.
 */
#include <gtest/gtest.h>

#include "support/CountingAllocator.h"
#include "text/layout/StyleManager.h"
#include "text/layout/TextStyle.h"

using namespace Zazi::Text;

namespace {

// All other fields keep their defaults, so results differ only in family and size.
TextStyle Styled(const char16_t* family, float size) {
    TextStyle s;
    s.SetFamily(0, family);
    s.mSize = size;
    return s;
}

class StyleManagerTest : public ::testing::Test {
protected:
    // Must stay above the manager: members are destroyed in reverse order, and the manager still
    // needs its allocator while it goes.
    TestSupport::CountingAllocator mAlloc;
    StyleManager mManager{&mAlloc};
};

}  // namespace

TEST(TextStyle, DefaultsAndEqualityLeaveOutOnlyTheFirstEffectColour) {
    TextStyle a;
    EXPECT_EQ(a.mSize, 12.0f);
    EXPECT_EQ(a.mWrapMode, 4);
    EXPECT_EQ(a.mColor, 0xFFFFFFFFu);
    TextStyle b = a;
    // This is the one colour that equality leaves out; the outline colour below does count.
    b.mBodyColor = 0x12345678;
    EXPECT_TRUE(a == b);
    b.mOutlineColor = 0;
    EXPECT_FALSE(a == b);
    b = a;
    b.mApplicationValues[9] = 1;
    EXPECT_FALSE(a == b);
    b = a;
    b.SetFamily(3, u"x");
    EXPECT_FALSE(a == b);
    a.SetFamily(0, u"Arial");
    b = a;
    b.SetFamily(0, u"ARIAL");  // family names in styles are case-sensitive
    EXPECT_FALSE(a == b);
}

TEST_F(StyleManagerTest, SameStyleTwiceGivesOneIdAndOneRecord) {
    const TextStyle s = Styled(u"arial", 10);
    const int32_t first = mManager.AddStyle(StyleManager::kNewId, s);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(mManager.AddStyle(StyleManager::kNewId, s), first);
    EXPECT_EQ(mManager.GetRecordCount(), 1);
    // Finding an existing style uses up no id, so the counter has moved only once.
    EXPECT_EQ(mManager.GetNextId(), 2);
}

TEST_F(StyleManagerTest, EqualStylesUnderTwoIdsShareOneRecord) {
    const TextStyle s = Styled(u"arial", 10);
    mManager.AddStyle(2, s);
    EXPECT_EQ(mManager.AddStyle(5, s), 5);
    EXPECT_EQ(mManager.FindStyle(2), mManager.FindStyle(5));
    EXPECT_EQ(mManager.GetRecordCount(), 1);
    // The shared record must survive until its last id is gone; id 5 still reads size 10 from it.
    mManager.RemoveStyle(2);
    EXPECT_EQ(mManager.FindStyle(2), nullptr);
    ASSERT_NE(mManager.FindStyle(5), nullptr);
    EXPECT_EQ(mManager.FindStyle(5)->mSize, 10.0f);
}

TEST_F(StyleManagerTest, NewIdSkipsTakenIds) {
    mManager.AddStyle(1, Styled(u"a", 1));
    mManager.AddStyle(2, Styled(u"b", 2));
    // Ids chosen by the caller do not move the counter. It stays at 1, and the next request steps
    // over 1 and 2 to give 3.
    EXPECT_EQ(mManager.GetNextId(), 1);
    EXPECT_EQ(mManager.AddStyle(StyleManager::kNewId, Styled(u"c", 3)), 3);
    EXPECT_EQ(mManager.GetNextId(), 4);
}

TEST_F(StyleManagerTest, RemoveAllKeepsTheCounterUntilReset) {
    mManager.AddStyle(StyleManager::kNewId, Styled(u"a", 1));
    mManager.AddStyle(StyleManager::kNewId, Styled(u"b", 2));
    mManager.RemoveStyle(StyleManager::kAllIds);
    EXPECT_EQ(mManager.FindStyle(1), nullptr);
    EXPECT_EQ(mManager.GetRecordCount(), 0);
    // Ids 1 and 2 are free again but are not handed out anew until Reset.
    EXPECT_EQ(mManager.GetNextId(), 3);
    mManager.Reset();
    EXPECT_EQ(mManager.GetNextId(), 1);
    EXPECT_EQ(mAlloc.GetAllocCount(), mAlloc.GetFreeCount());
}

TEST_F(StyleManagerTest, ReplacingAnEntryReleasesTheOldRecord) {
    mManager.AddStyle(7, Styled(u"a", 1));
    mManager.AddStyle(7, Styled(u"b", 2));
    EXPECT_EQ(mManager.GetRecordCount(), 1);
    // Allocations minus frees is the number of live blocks: the record for "a" has been freed.
    EXPECT_EQ(mAlloc.GetAllocCount() - mAlloc.GetFreeCount(), 1u);
    TextStyle copy;
    ASSERT_EQ(mManager.FindStyle(7, &copy), &copy);
    EXPECT_EQ(copy.mSize, 2.0f);
    // Equal content under the same id takes the new, uncompared colour.
    TextStyle recoloured = copy;
    recoloured.mBodyColor = 0xFF00FF00;
    mManager.AddStyle(7, recoloured);
    EXPECT_EQ(mManager.FindStyle(7)->mBodyColor, 0xFF00FF00u);
    EXPECT_EQ(mAlloc.GetAllocCount() - mAlloc.GetFreeCount(), 1u);
    mManager.RemoveStyle(99);  // unknown ids are ignored
    EXPECT_EQ(mManager.GetRecordCount(), 1);
}

// The default manager is shared by the whole process, so the reset also keeps this style from
// reaching other tests.
TEST(StyleManager, DefaultManagerResets) {
    StyleManager* m = GetDefaultStyleManager();
    m->AddStyle(StyleManager::kNewId, Styled(u"z", 99));
    ResetDefaultStyleManager();
    EXPECT_EQ(m->GetRecordCount(), 0);
    EXPECT_EQ(m->GetNextId(), 1);
}
