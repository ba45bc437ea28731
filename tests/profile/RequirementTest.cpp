// Unlock requirements: how they are read from content and compared, and the player's verdict.
#include "PlayerRecordFixture.h"
#include "data/json/JsonDomNode.h"
#include "profile/player/Requirement.h"
#include "profile/player/StatsManager.h"

#include <string>

namespace PlayerRecordTesting {
namespace {

using Zazi::RivoriApp::Requirement;
using Zazi::RivoriApp::RequirementData;

// Feeds small JSON objects to Requirement and RequirementData and checks the numbers they are read
// into, the comparison on its own and the verdict of AreRequirementsMet. Object stores each text
// in a container named Content and hands back its root, so a test reads that root before it asks
// for the next one. The verdict tests then change the player's unlocks or a goal's state and ask
// again with the same requirement list.
class RequirementTest : public PlayerRecordFixture {
protected:
    Zazi::Json::JsonDomObject* Object(const std::u16string& text) {
        AddContainer(u"Content", text.c_str());
        return Store()->GetRoot(u"Content");
    }
};

TEST_F(RequirementTest, ReadsKindValueAndComparisonFromTheFirstKeyPresent) {
    struct Case {
        const char16_t* mJson;
        int32_t mKind;
        int32_t mValue;
        int32_t mComparison;
    };
    // Type words match as a whole and in any letter case: "UNLOCK" gives 4, but "levels" gives -1
    // with its value still read. Level keys set their own operator, so minLevel 10 with "lessThan"
    // stays at 0, and minLevel wins when maxLevel is also there. The longer key names win over the
    // short ones, so requirementValue 5 beats value 6. An unknown comparison word such as
    // "atLeastish" falls back to 0.
    const Case cases[] = {
        {u"{}", 1, -1, 0},
        {u"{\"minLevel\": 10, \"comparison\": \"lessThan\"}", 2, 10, 0},
        {u"{\"maxLevel\": 10}", 2, 10, 5},
        {u"{\"minLevel\": 3, \"maxLevel\": 10}", 2, 3, 0},
        {u"{\"requireType\": \"UNLOCK\", \"requireValue\": 7, \"requireComparison\": \"notEqual\"}", 4, 7, 3},
        {u"{\"type\": \"goal\", \"value\": 12}", 3, 12, 0},
        {u"{\"type\": \"Level\", \"value\": 4, \"comparison\": \"atLeastish\"}", 2, 4, 0},
        {u"{\"requirementType\": \"amountSpent\", \"type\": \"level\", \"requirementValue\": 5, \"value\": 6,"
         u" \"requirementComparison\": \"LESSTHAN\", \"comparison\": \"equal\"}",
         6, 5, 4},
        {u"{\"type\": \"sparkles\", \"value\": 3}", -1, 3, 0},
        {u"{\"type\": \"levels\", \"value\": 3}", -1, 3, 0},
        {u"{\"requireValue\": 9}", 1, 9, 0},
        {u"{\"type\": \"spender\", \"comparison\": \"equalTo\"}", 5, -1, 2},
        {u"{\"type\": \"lastDaySpent\", \"value\": 1, \"comparison\": \"equal\"}", 7, 1, 2},
        {u"{\"type\": \"powerupsUnlocked\", \"value\": 1, \"comparison\": \"notEqualTo\"}", 8, 1, 3},
        {u"{\"type\": \"scoredLastWeek\", \"value\": 1, \"comparison\": \"greaterThan\"}", 9, 1, 1},
        {u"{\"type\": \"none\", \"value\": 1, \"comparison\": \"lessThanOrEqualTo\"}", 1, 1, 5},
        {u"{\"type\": \"amountspent\", \"value\": 1, \"comparison\": \"GreaterThanOrEqualTo\"}", 6, 1, 0},
    };
    for (const Case& c : cases) {
        // A fresh object for each row, so a key missing from one text cannot be hidden by a value
        // left from the row before.
        Requirement requirement;
        requirement.Read(Object(c.mJson));
        EXPECT_EQ(requirement.mType, c.mKind) << std::string(c.mJson, c.mJson + std::char_traits<char16_t>::length(c.mJson));
        EXPECT_EQ(requirement.mValue, c.mValue);
        EXPECT_EQ(requirement.mOperator, c.mComparison);
    }
}

// Operators 0 to 5 stand for at least, greater, equal, not equal, less and at most. Operator 7 is
// none of these, and its rows behave as for 0: 10 meets the value 10 and 9 does not.
TEST(RequirementCompare, ComparesTheMeasuredNumberWithTheValue) {
    struct Case {
        int32_t mComparison;
        int32_t mMeasured;
        bool mMet;
    };
    // Value 10 throughout.
    const Case cases[] = {
        {0, 9, false},  {0, 10, true},  {0, 11, true},  {1, 10, false}, {1, 11, true},
        {2, 10, true},  {2, 11, false}, {3, 10, false}, {3, 9, true},   {4, 9, true},
        {4, 10, false}, {5, 10, true},  {5, 11, false}, {7, 10, true},  {7, 9, false},
    };
    for (const Case& c : cases) {
        const Requirement requirement(2, 10, c.mComparison);
        EXPECT_EQ(requirement.Compare(c.mMeasured), c.mMet) << c.mComparison << " " << c.mMeasured;
    }
    // A yes-or-no fact is compared with the value 1: operator 0 passes a true fact, and operator 3
    // turns the answer round.
    EXPECT_TRUE(Requirement(4, 1, 0).ApplyToFact(true));
    EXPECT_FALSE(Requirement(4, 1, 3).ApplyToFact(true));
    EXPECT_TRUE(Requirement(4, 1, 3).ApplyToFact(false));
    // Kinds 3, 4 and 5 are what the words goal, unlock and spender are read into.
    for (int32_t kind : {3, 4, 5}) EXPECT_TRUE(Requirement(kind, 0, 0).IsBooleanKind()) << kind;
    for (int32_t kind : {-1, 1, 2, 6, 7, 8, 9}) EXPECT_FALSE(Requirement(kind, 0, 0).IsBooleanKind()) << kind;
}

TEST_F(RequirementTest, ListsComeFromTheArrayOrFromTheObjectItself) {
    RequirementData list;
    list.Read(Object(u"{\"requiresAll\": false, \"requirements\": [{\"minLevel\": 2}, {\"type\": \"unlock\", \"value\": 9}]}"));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_FALSE(list.mAll);
    EXPECT_EQ(list.GetAt(1)->mType, 4);
    EXPECT_EQ(list.GetAt(2), nullptr);

    // Without a requirements array the object itself is read as one requirement. The unrelated
    // icon key is ignored, and mAll is true when requiresAll is absent.
    RequirementData inline_;
    inline_.Read(Object(u"{\"maxLevel\": 4, \"icon\": \"a.png\"}"));
    ASSERT_EQ(inline_.GetCount(), 1);
    EXPECT_TRUE(inline_.mAll);
    EXPECT_EQ(inline_.GetAt(0)->mOperator, 5);

    // A kind text alone is no requirement: only the value and level keys make one.
    RequirementData none;
    none.Read(Object(u"{\"type\": \"unlock\", \"value\": 3}"));
    EXPECT_EQ(none.GetCount(), 0);

    // Read appends to what the list already holds, so reading the same one-entry object twice
    // leaves two entries.
    RequirementData twice;
    Zazi::Json::JsonDomObject* object = Object(u"{\"requirements\": [{\"minLevel\": 2}]}");
    twice.Read(object);
    twice.Read(object);
    EXPECT_EQ(twice.GetCount(), 2);
}

TEST_F(RequirementTest, ThePlayerMeetsWhatTheContentAsks) {
    RequirementData notOwned;
    notOwned.Read(Object(u"{\"requireType\": \"UNLOCK\", \"requireValue\": 7, \"requireComparison\": \"notEqual\"}"));
    EXPECT_TRUE(mProfile->AreRequirementsMet(notOwned));
    mProfile->AddUnlock(7);
    EXPECT_FALSE(mProfile->AreRequirementsMet(notOwned));

    RequirementData goal;
    goal.Read(Object(u"{\"requirements\": [{\"type\": \"goal\", \"value\": 12}]}"));
    EXPECT_FALSE(mProfile->AreRequirementsMet(goal));
    // This is a reference to the manager's own list, so each later change of mState is seen by the
    // next verdict.
    auto& statuses = Zazi::RivoriApp::StatsManager::GetInstance()->GetGoalStatuses();
    statuses.push_back(Zazi::RivoriApp::GoalStatus{});
    statuses.back().mId = 12;
    // States 4, 5 and 6 meet a goal requirement. State 3 does not, nor does a goal without a
    // status entry, as checked above.
    for (int32_t state : {4, 5, 6}) {
        statuses.back().mState = state;
        EXPECT_TRUE(mProfile->AreRequirementsMet(goal)) << state;
    }
    statuses.back().mState = 3;
    EXPECT_FALSE(mProfile->AreRequirementsMet(goal));

    // Goal 12 was left in state 3 and unlock 8 is not owned, so neither entry holds yet. With
    // requiresAll false, adding unlock 8 alone is enough.
    RequirementData either;
    either.Read(Object(u"{\"requiresAll\": false, \"requirements\": [{\"type\": \"unlock\", \"value\": 8},"
                       u" {\"type\": \"goal\", \"value\": 12}]}"));
    EXPECT_FALSE(mProfile->AreRequirementsMet(either));
    mProfile->AddUnlock(8);
    EXPECT_TRUE(mProfile->AreRequirementsMet(either));

    // An empty list is met even with requiresAll false, where a plain search for one met entry
    // would find none and answer no.
    RequirementData empty;
    empty.Read(Object(u"{\"requiresAll\": false, \"requirements\": []}"));
    EXPECT_TRUE(mProfile->AreRequirementsMet(empty));
}

} // namespace
} // namespace PlayerRecordTesting
