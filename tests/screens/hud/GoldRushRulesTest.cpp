// The gold rush helpers: the time-limit text by its rule, the string table's pattern filled only
// when it holds exactly the one conversion expected, the payout multiplier by level key, the
// badge, and a start that hands the rules to the session.
#include "game/core/CustomRules.h"
#include "game/fervo/FervoGameSession.h"
#include "palo/scene/Node.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/hud/GoldRushRules.h"
#include "support/GameDataScope.h"
#include "support/RecordingHandler.h"
#include "tests/palo/widgets/WidgetTestFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Zazi::RivoriApp::GoldRushGamesBadge;
using Zazi::RivoriApp::GoldRushRules;

TEST(GoldRushRulesTest, ATablesPatternIsFilledOnlyWhenItHoldsTheOneConversionExpected) {
    struct Row {
        const char* mPattern;
        char mConversion;
        const char* mFilled;
    };
    const Row rows[] = {
        {"%d minutes", 'd', "7 minutes"},
        {"Time limit %s", 's', "Time limit 7"},
        {"100%% in %d", 'd', "100% in 7"},
        {"no value", 'd', "7"},
        {"%d and %d", 'd', "7"},
        {"%s%n", 's', "7"},
        {"%s", 'd', "7"},
        {"ends in %", 'd', "7"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(std::string(GoldRushRules::FillPattern(row.mPattern, "7", row.mConversion).c_str()), row.mFilled) << row.mPattern;
    }
}

class GoldRushDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mData.IsLoaded());
        Zazi::GameFoundation::GameMessaging::CreateServer(nullptr);
        Zazi::RivoriApp::UserProfile::GetInstance()->SetGameSession(&mSession);
        Player()->EnsurePlayerData();
    }
    void TearDown() override {
        Zazi::RivoriApp::UserProfile::GetInstance()->SetGameSession(nullptr);
        Zazi::RivoriApp::UserProfile::DestroyInstance();
        Zazi::GameFoundation::GameMessaging::DestroyServer();
    }
    static void AddRules(const std::string& json) {
        const std::u16string wide(json.begin(), json.end());
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"GoldRushGameRules"));
    }
    Zazi::RivoriApp::NetworkUserProfile* Player() { return Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile(); }

    TestSupport::GameDataScope mData;
    Zazi::VududaDezor::FervoGameSession mSession;
};

TEST_F(GoldRushDataTest, TheTimeLimitIsWholeMinutesAClockOrSeconds) {
    struct Row {
        int32_t mGameTimeMs;
        const char* mText;
    };
    // No string table is loaded here: each id is its own pattern, which holds no conversion, so
    // the value stands alone and shows which rule was taken.
    // Rules that set no game time (-1) play the standard game's two minutes.
    const Row rows[] = {{120000, "2"}, {90000, "1:30"}, {45000, "45"}, {59999, "59"}, {-1, "2"}, {60000, "1"}, {7000, "7"}};
    for (const Row& row : rows) {
        auto* rules = new Zazi::RivoriCore::CustomRules();
        rules->mGameTimeMs = row.mGameTimeMs;
        mSession.SetCustomRules(rules);
        EXPECT_EQ(std::string(GoldRushRules::GetTimeLimitText().c_str()), row.mText) << row.mGameTimeMs;
    }
    // The standard game's time follows its coefficient; a time below zero reads as none.
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    const int32_t standard = store->GetIntTruncating(u"CoreMechanicsCoefficients.GameTimeInMs");
    ASSERT_TRUE(store->SetIntExisting(u"CoreMechanicsCoefficients.GameTimeInMs", 90000));
    mSession.SetCustomRules(new Zazi::RivoriCore::CustomRules());
    EXPECT_EQ(std::string(GoldRushRules::GetTimeLimitText().c_str()), "1:30");
    store->SetIntExisting(u"CoreMechanicsCoefficients.GameTimeInMs", standard);
    EXPECT_EQ(std::string(GoldRushRules::FormatTimeLimit(-1).c_str()), "0");
}

TEST_F(GoldRushDataTest, ThePayoutMultiplierIsTheFirstEntryOfTheLevelKeyOrTheDefault) {
    AddRules(R"({"rules":{"DefaultGoldRushPayoutMultiplier":1.5},)"
             R"("levels":[{"level":1,"multiplier":2.0},{"level":6,"multiplier":3.0},{"level":6,"multiplier":9.0},7]})");
    struct Row {
        int32_t mLevelIndex;
        int32_t mGames;
        double mMultiplier;
    };
    // Key: level index + 1 - games held, raised to 1.
    const Row rows[] = {{9, 4, 3.0}, {2, 5, 2.0}, {4, 0, 1.5}};
    for (const Row& row : rows) {
        Player()->AddGoldRushGames(row.mGames - Player()->GetGoldRushGames());
        Player()->SetLevelIndex(row.mLevelIndex);
        EXPECT_DOUBLE_EQ(GoldRushRules::GetPayoutMultiplier(), row.mMultiplier) << row.mLevelIndex << " " << row.mGames;
    }
}

// The rules are downloaded: a multiplier the rule refuses pays as no multiplier would (the default
// 1 for the table's default, 0 for a level's), never a negative or unbounded payout.
TEST_F(GoldRushDataTest, APayoutMultiplierTheRuleRefusesPaysNothingMore) {
    struct Row {
        const char* mDefault;
        const char* mLevel;
        int32_t mLevelIndex;
        double mMultiplier;
    };
    const Row rows[] = {
        {"-1.5", "2.0", 4, 1.0},  {"1e20", "2.0", 4, 1.0}, {"-1e400", "2.0", 4, 1.0}, {"1000", "2.0", 4, 1000.0},
        {"1.5", "-2.0", 0, 0.0},  {"1.5", "1e20", 0, 0.0}, {"1.5", "1000", 0, 1000.0}, {"1.5", "1000.5", 0, 0.0},
    };
    for (const Row& row : rows) {
        AddRules(std::string(R"({"rules":{"DefaultGoldRushPayoutMultiplier":)") + row.mDefault + R"(},"levels":[{"level":1,"multiplier":)" +
                 row.mLevel + "}]}");
        Player()->AddGoldRushGames(0 - Player()->GetGoldRushGames());
        Player()->SetLevelIndex(row.mLevelIndex);
        EXPECT_DOUBLE_EQ(GoldRushRules::GetPayoutMultiplier(), row.mMultiplier) << row.mDefault << " " << row.mLevel;
    }
}

TEST_F(GoldRushDataTest, StartingAGameHandsItsRulesToTheSessionAndTakesOneFromTheStock) {
    AddRules(R"({"rules":{"GameTimeMs":90000,"DefaultGoldRushPayoutMultiplier":2.5},"levels":[]})");
    TestSupport::RecordingHandler posted;
    Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(&posted, GoldRushRules::kGameMsgShowGameScene);
    GoldRushRules::StartGame();
    EXPECT_EQ(mSession.GetCustomRules(), nullptr) << "no game held: nothing starts";
    Player()->AddGoldRushGames(2 - Player()->GetGoldRushGames());
    GoldRushRules::StartGame();
    Zazi::RivoriCore::CustomRules* first = mSession.GetCustomRules();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mGameTimeMs, 90000);
    EXPECT_DOUBLE_EQ(first->mGoldenMinoPayoutMultiplier, 2.5);
    EXPECT_EQ(mSession.GetGameMode(), GoldRushRules::kGameModeGoldRush);
    EXPECT_EQ(Player()->GetGoldRushGames(), 1);
    // A second start in a row: the session holds the new rules (it let the first ones go).
    GoldRushRules::StartGame();
    EXPECT_NE(mSession.GetCustomRules(), nullptr);
    EXPECT_EQ(GoldRushRules::GetCurrentRules(), mSession.GetCustomRules());
    EXPECT_EQ(Player()->GetGoldRushGames(), 0);
    EXPECT_EQ(posted.GetCallCount(), 0) << "posted, not sent";
    Zazi::GameFoundation::GameMessaging::GetServer()->ProcessQueue();
    EXPECT_EQ(posted.GetCallCount(), 2);
}

class GoldRushBadgeTest : public PaloWidgetTests::WidgetTest {};

TEST_F(GoldRushBadgeTest, TheBadgeIsHiddenWithoutGamesAndCountsThemOtherwise) {
    TestSupport::GameDataScope data;
    ASSERT_TRUE(data.IsLoaded());
    Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile()->EnsurePlayerData();
    palo2d::Node* button = palo2d::Node::create();
    palo2d::ui::Text* count = palo2d::ui::Text::create();
    count->setName("Text_NoOfGames");
    button->addChild(count);
    GoldRushGamesBadge badge;
    badge.Bind(button);
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(badge.GetCountText(), count);
    Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    player->AddGoldRushGames(-player->GetGoldRushGames());
    badge.Refresh();
    EXPECT_FALSE(button->isVisible());
    player->AddGoldRushGames(3);
    badge.Refresh();
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(std::string(count->getString().c_str()), "x 3");
    Zazi::RivoriApp::UserProfile::DestroyInstance();
}

} // namespace
