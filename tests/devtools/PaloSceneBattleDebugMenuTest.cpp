// The battle debug popup writes each field of a battle into the label named after it: texts of
// the record type, the actions and the results with "INVALID" outside their lists, numbers with
// all their digits, and nothing for a label the scene file lacks or a popup without a battle.
#include "devtools/PaloSceneBattleDebugMenu.h"

#include "app/AssetMisses.h"

#include "palo/scene/Node.h"
#include "palo/widgets/Text.h"
#include "screens/battles/Battle.h"
#include "tests/palo/widgets/WidgetTestFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::Battle;
using Zazi::RivoriApp::PaloSceneBattleDebugMenu;

// A menu whose subtree holds a label of each name, each first showing "-".
class BattleDebugMenuTest : public PaloWidgetTests::WidgetTest {
protected:
    void SetUp() override {
        mMenu = PaloSceneBattleDebugMenu::create();
        ASSERT_NE(mMenu, nullptr);
        mMenu->retain();
        // The labels sit one level down, as under a panel of the scene file.
        mPanel = palo2d::Node::create();
        mMenu->addChild(mPanel);
    }
    void TearDown() override {
        if (mMenu) mMenu->release();
    }
    void AddLabels(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            palo2d::ui::Text* label = palo2d::ui::Text::create();
            label->setName(name.c_str());
            label->setString("-", true);
            mPanel->addChild(label);
        }
    }
    std::string Label(const char* name) const {
        auto* label = dynamic_cast<palo2d::ui::Text*>(mMenu->getChildByName(name));
        return label ? std::string(label->getString().c_str()) : std::string("(none)");
    }

    PaloSceneBattleDebugMenu* mMenu = nullptr;
    palo2d::Node* mPanel = nullptr;
};

Battle SampleBattle() {
    Battle battle;
    battle.mBattleId = "b-77";
    battle.mFriend = true;
    battle.mSource = Zazi::RivoriApp::kBattleSourceCurrent;
    battle.mMyBattleRecord.mRivoriId = "1001";
    battle.mMyBattleRecord.mLevel = 12;
    battle.mMyBattleRecord.mBattleAction = Zazi::RivoriApp::kBattleActionTaunt;
    battle.mMyBattleRecord.mBattleResult = Zazi::RivoriApp::kBattleResultDraw;
    battle.mMyBattleRecord.mLastTauntSentTime = 4102444800123LL;
    battle.mOppBattleRecord.mRivoriId = "2002";
    battle.mOppBattleRecord.mUserName = "%s%n";
    battle.mOppBattleRecord.mBot = true;
    battle.mOppBattleRecord.mScore = -1;
    battle.mOppBattleRecord.mTier = "Gold-2";
    battle.mOppBattleRecord.mPbTrophies = 35;
    return battle;
}

TEST_F(BattleDebugMenuTest, EachFieldGoesIntoTheLabelOfItsName) {
    AddLabels({"BattleId", "IsFriendlyBattle", "IsRematch", "BattleRecordType", "MyRivoriId", "MyLevel",
               "MyBattleAction", "MyBattleResult", "MyLastSeenTauntTime", "OppRivoriId", "OppFacebookName", "OppIsBot",
               "OppScore", "OppTier", "OppPendingTrophiesGL", "OppBattleAction", "OppBattleResult"});
    const Battle battle = SampleBattle();
    mMenu->SetBattle(&battle);
    mMenu->ShowBattle();
    struct Expected {
        const char* mLabel;
        const char* mText;
    };
    const Expected expected[] = {
        {"BattleId", "b-77"},
        {"IsFriendlyBattle", "TRUE"},
        {"IsRematch", "FALSE"},
        {"BattleRecordType", "IN PROGRESS"},
        {"MyRivoriId", "1001"},
        {"MyLevel", "12"},
        {"MyBattleAction", "TAUNT"},
        {"MyBattleResult", "DRAW"},
        // Past 32 bits, with every digit.
        {"MyLastSeenTauntTime", "4102444800123"},
        {"OppRivoriId", "2002"},
        // A name is shown as it stands, never read as a template.
        {"OppFacebookName", "%s%n"},
        {"OppIsBot", "TRUE"},
        {"OppScore", "-1"},
        {"OppTier", "Gold-2"},
        {"OppPendingTrophiesGL", "35"},
        // A side that has no action or result yet.
        {"OppBattleAction", "INVALID"},
        {"OppBattleResult", "INVALID"},
    };
    for (const Expected& e : expected) EXPECT_EQ(Label(e.mLabel), e.mText) << e.mLabel;
}

TEST_F(BattleDebugMenuTest, RecordTypesOutsideTheListAreInvalid) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "QUICK INITIATE"}, {1, "FACEBOOK INITIATE"}, {2, "IN PROGRESS"}, {3, "HISTORY"}, {7, "INVALID"}, {-1, "INVALID"}};
    AddLabels({"BattleRecordType"});
    for (const auto& [type, text] : cases) {
        Battle battle;
        battle.mSource = type;
        mMenu->SetBattle(&battle);
        mMenu->ShowBattle();
        EXPECT_EQ(Label("BattleRecordType"), text) << type;
    }
}

TEST_F(BattleDebugMenuTest, WithoutABattleOrWithoutALabelNothingIsWrittenThere) {
    AddLabels({"BattleId", "MyLevel"});
    mMenu->ShowBattle();
    EXPECT_EQ(Label("BattleId"), "-") << "no battle writes nothing";
    EXPECT_EQ(Label("MyLevel"), "-");

    // The scene file has no other labels: the two it has are still written, and every field
    // without its node is told as the scene's miss.
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(
        [](Zazi::RivoriApp::AssetMisses::Kind, const char* name, int32_t, void* context) {
            static_cast<std::vector<std::string>*>(context)->push_back(name);
        },
        &misses);
    const Battle battle = SampleBattle();
    mMenu->SetBattle(&battle);
    mMenu->ShowBattle();
    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_EQ(Label("BattleId"), "b-77");
    EXPECT_EQ(Label("MyLevel"), "12");
    // Four battle fields and two sides of twenty, less the two labels there.
    EXPECT_EQ(misses.size(), 4u + 2u * 20u - 2u);
    EXPECT_NE(std::find(misses.begin(), misses.end(), "Developer/Scene_BattleDebugMenu.csb#OppProfilePic"), misses.end());

    // Hidden, the menu forgets the battle; another battle shown later replaces the first.
    mMenu->OnViewHidden();
    EXPECT_EQ(mMenu->GetBattle(), nullptr);
    Battle other = SampleBattle();
    other.mBattleId = "b-78";
    mMenu->SetBattle(&other);
    mMenu->ShowBattle();
    EXPECT_EQ(Label("BattleId"), "b-78");
}

} // namespace
