// What the player record asks of and hands to the services around it: device details, friends,
// the age settings, goals and the daily challenge, the social-login reward on a replacement, a
// whole profile from the backend, recorded-game requests, battle tiers and the validated id.
#include "PlayerRecordFixture.h"

#include "data/json/JsonDomNode.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/IdentityFile.h"
#include "server/ValidateRivoriIdCommand.h"

namespace PlayerRecordTesting {
namespace {

using Zazi::RivoriApp::StatsManager;
using Zazi::RivoriApp::UserProfile;

class PlayerServicesTest : public PlayerRecordFixture {
protected:
    void SetUp() override {
        PlayerRecordFixture::SetUp();
        for (uint32_t id : kExtraWatched) mServer->AddHandler(&mHandler, id);
    }
    void TearDown() override {
        for (uint32_t id : kExtraWatched) mServer->RemoveHandler(&mHandler, id);
        PlayerRecordFixture::TearDown();
    }
    static std::string Text(const char16_t* key) { return Store()->GetString(key).c_str(); }

    static constexpr uint32_t kExtraWatched[] = {NetworkUserProfile::kMessageSocialLoginReward,
                                                 NetworkUserProfile::kMessageProfileReplaced,
                                                 Zazi::RivoriApp::NARC::ValidateRivoriIdCommand::kMessageIdValidated};
};

class RecordingObserver : public Zazi::RivoriApp::IPlayerRecordObserver {
public:
    void OnNotify(int32_t code) override { mCodes.push_back(code); }
    std::vector<int32_t> mCodes;
};

TEST_F(PlayerServicesTest, DeviceDetailsGoToTheBackendAtOnce) {
    mPlatform.mDeviceId = "d-1";
    mPlatform.mVentrixId = "v-9";
    mPlatform.mDeviceModel = "Tablet 7";
    mProfile->SendDeviceDetails();
    ASSERT_EQ(mQueue.mCommands.size(), 1u);
    EXPECT_EQ(Describe(mQueue.Last()),
              "10007 DeviceID='d-1' VentrixID='v-9' DeviceModel='Tablet 7' Info='SetDeviceDetails'/37");
    EXPECT_EQ(mQueue.mSweepAlls, 1);
    EXPECT_EQ(mProfile->GetVentrixId(), "v-9");
}

TEST_F(PlayerServicesTest, FriendsAreKeptOnlyWhenMarkedAndSentUpToTheLimit) {
    RecordingObserver observer;
    mProfile->AddObserver(&observer);
    mProfile->SetSocialName(u"Ana");
    EXPECT_EQ(mProfile->GetSocialName(), u"Ana");
    EXPECT_EQ(observer.mCodes, (std::vector<int32_t>{NetworkUserProfile::kNotifySocialName}));
    mProfile->RemoveObserver(&observer);

    mProfile->AddFriend({true, "f-1", "Bo"});
    mProfile->AddFriend({false, "f-2", "Cy"});
    ASSERT_EQ(mProfile->GetFriendCount(), 1);
    EXPECT_EQ(mProfile->GetFriend(0)->mName, "Bo");
    EXPECT_EQ(mProfile->GetFriend(1), nullptr);
    EXPECT_EQ(mProfile->GetFriend(-1), nullptr);

    const struct {
        int friends;
        const char16_t* coefficients;
        int32_t sent;
    } cases[] = {{200, u"{}", 150}, {200, uR"({"MaxFriendsToServer": 20})", 20}, {5, u"{}", 5}, {0, u"{}", 0}};
    for (const auto& c : cases) {
        mProfile->ClearFriends();
        for (int i = 0; i < c.friends; ++i) mProfile->AddFriend({true, "f", "n"});
        AddContainer(u"FacebookCoefficients", c.coefficients);
        EXPECT_EQ(mProfile->GetFriendCountForServer(), c.sent) << c.friends;
    }
}

TEST_F(PlayerServicesTest, AgeSettingsGiveTheDateOfBirthAndPushFromAgeOne) {
    // The clock stands at 2023-11-14.
    const struct {
        int32_t age;
        const char* dateOfBirth;
        int pushes;
    } cases[] = {{0, "2023-11", 0}, {1, "2022-11", 1}, {20, "2003-11", 2}};
    int row = 0;
    for (const auto& c : cases) {
        mProfile->SetAge(c.age);
        mProfile->ApplyAgeSettings();
        EXPECT_EQ(mPlatform.mDatesOfBirth.back(), c.dateOfBirth) << c.age;
        EXPECT_EQ(mPlatform.mPushRegistrations, c.pushes) << c.age;
        EXPECT_EQ(mPlatform.mNotChildDirected, ++row) << "whatever the age";
    }
}

TEST_F(PlayerServicesTest, NextGoalUnlockAndCurrentDailyChallenge) {
    StatsManager* stats = StatsManager::GetInstance();
    auto& goals = stats->GetGoalStatuses();
    goals.resize(2);
    goals[0].mState = Zazi::RivoriApp::GoalStatus::kStateComplete;
    goals[0].mFirstListValue = 1;
    goals[1].mState = Zazi::RivoriApp::GoalStatus::kStateUnderWay;
    goals[1].mFirstListValue = 3;
    EXPECT_FALSE(mProfile->IsNextGoalUnlocked());
    mProfile->AddUnlock(1203);
    EXPECT_TRUE(mProfile->IsNextGoalUnlocked()) << "1200 plus the value of the first goal not done";
    goals[1].mState = Zazi::RivoriApp::GoalStatus::kStateComplete;
    EXPECT_FALSE(mProfile->IsNextGoalUnlocked());
    mProfile->AddUnlock(1199);
    EXPECT_TRUE(mProfile->IsNextGoalUnlocked()) << "every goal done";

    EXPECT_EQ(mProfile->GetCurrentDailyChallengeId(), 0);
    Zazi::RivoriApp::DailyChallengeStatus challenge;
    challenge.mDefinitionId = 12;
    stats->SetDailyChallengeStatus(&challenge);
    EXPECT_EQ(mProfile->GetCurrentDailyChallengeId(), 12);
    stats->SetDailyChallengeStatus(nullptr);
}

TEST_F(PlayerServicesTest, SocialLoginRewardIsGivenOnceAfterALoginWithAValidatedId) {
    AddContainer(u"GameplayCoefficients", uR"({"NumberOfCoinsForFacebookLogin": 500})");
    AddContainer(u"Tuning", uR"({"Speed": 1})");
    const struct {
        bool loggedIn;
        bool validated;
        int32_t coins;
        int messages;
    } steps[] = {
        {false, true, 0, 0},
        {true, false, 0, 0},
        {true, true, 500, 1},
        {true, true, 500, 1},  // unlock 1006 is there now
    };
    for (const auto& step : steps) {
        mPlatform.mLoggedIn = step.loggedIn;
        mProfile->SetIdValidated(step.validated);
        ASSERT_TRUE(Store()->ReplaceContainerFromText(u"Tuning", uR"({"Speed": 2})"));
        EXPECT_EQ(mProfile->CoinCount(), step.coins) << step.loggedIn << step.validated;
        EXPECT_EQ(mProfile->IsUnlocked(NetworkUserProfile::kUnlockSocialLoginReward), step.coins > 0);
        EXPECT_EQ(MessageCount(NetworkUserProfile::kMessageSocialLoginReward), step.messages);
    }
    EXPECT_EQ(mTelemetry.mCoinsAwarded.back(), (std::pair<int32_t, int32_t>{500, NetworkUserProfile::kReasonSocialLogin}));
    mPlatform.mLoggedIn = false;
    EXPECT_FALSE(Store()->ReplaceContainerFromText(u"Tuning", u"not json"));
}

TEST_F(PlayerServicesTest, ASocialLoginRewardTheAmountRuleRefusesPaysNothingUntilTheDataIsSound) {
    AddContainer(u"GameplayCoefficients", uR"({"NumberOfCoinsForFacebookLogin": -500})");
    AddContainer(u"Tuning", uR"({"Speed": 1})");
    mPlatform.mLoggedIn = true;
    mProfile->SetIdValidated(true);
    const struct {
        const char16_t* coefficients;
        int32_t coins;
    } steps[] = {
        {uR"({"NumberOfCoinsForFacebookLogin": -500})", 0},
        {uR"({"NumberOfCoinsForFacebookLogin": 99999999999})", 0},
        {uR"({"NumberOfCoinsForFacebookLogin": 500})", 500},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(Store()->ReplaceContainerFromText(u"GameplayCoefficients", step.coefficients));
        ASSERT_TRUE(Store()->ReplaceContainerFromText(u"Tuning", uR"({"Speed": 2})"));
        EXPECT_EQ(mProfile->CoinCount(), step.coins) << step.coins;
        EXPECT_EQ(mProfile->IsUnlocked(NetworkUserProfile::kUnlockSocialLoginReward), step.coins > 0);
    }
    mPlatform.mLoggedIn = false;
}

TEST_F(PlayerServicesTest, ARewardDuringAProfileReplacementKeepsTheNewInventory) {
    mHelpers.Add(5, 100, true);
    SetPlayerData(uR"({"HelperInventory": [{"Id": 5, "Quantity": 9, "Progression": 0}]})");
    mProfile->LoadHelperInventory();
    mPlatform.mLoggedIn = true;
    mProfile->SetIdValidated(true);
    ASSERT_TRUE(mProfile->ApplyProfileText(uR"({"HelperInventory": [{"Id": 5, "Quantity": 3, "Progression": 0}]})"));
    EXPECT_TRUE(mProfile->IsUnlocked(NetworkUserProfile::kUnlockSocialLoginReward));
    auto* stored = Store()->GetArray(u"PlayerData.HelperInventory");
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->mElements.size(), 1u);
    EXPECT_EQ(Store()->GetIntTruncating(u"Quantity", stored->mElements[0]), 3) << "the replaced record's inventory was saved over it";
}

TEST_F(PlayerServicesTest, AReplacedProfileHandsOnIdentityLinkAndAge) {
    mPlatform.mVentrixId = "v-9";
    ASSERT_TRUE(mProfile->ApplyProfileText(uR"({"RivoriId": "r-5", "StutsRub": "tok-5", "Age": 30})"));
    EXPECT_EQ(Text(u"PlayerData.ZaziMobileUserId"), "v-9");
    EXPECT_EQ(mQueue.CountOfType(PlayerCommand::kLinkVentrixIds), 1);
    kelvstl::string id;
    kelvstl::string token;
    ASSERT_TRUE(Zazi::RivoriApp::IdentityFile::Read(id, token));
    EXPECT_EQ(id, "r-5");
    EXPECT_EQ(token, "tok-5");
    ASSERT_FALSE(mPlatform.mDatesOfBirth.empty());
    EXPECT_EQ(mPlatform.mDatesOfBirth.back(), "1993-11");
    ASSERT_EQ(MessageCount(NetworkUserProfile::kMessageProfileReplaced), 1);
    EXPECT_EQ(mLog.back().mId, NetworkUserProfile::kMessageProfileReplaced) << "the last step";

    mPlatform.mVentrixId.clear();
    mQueue.Clear();
    ASSERT_TRUE(mProfile->ApplyProfileText(uR"({"RivoriId": "r-6"})"));
    EXPECT_EQ(mQueue.CountOfType(PlayerCommand::kLinkVentrixIds), 0) << "no SDK id: no link";
}

TEST_F(PlayerServicesTest, RecordedGamesAreStoredAndRequestedOnlyOnline) {
    SetPlayerData(uR"({"RivoriId": "r-1"})");
    Store()->CreateObject(u"DeviceSettings.LastGameRecord");
    Store()->SetInt(u"DeviceSettings.LastGameRecord.size", 3);
    mProfile->StoreGameData("battle", "42");
    ASSERT_EQ(mQueue.mCommands.size(), 1u);
    const std::string stored = Describe(mQueue.Last());
    EXPECT_EQ(stored.rfind("10028 type='battle' value='42' rivoriId='r-1' gameData='", 0), 0u) << stored;
    EXPECT_NE(stored.find("\"size\""), std::string::npos) << stored;

    mQueue.Clear();
    mProfile->RequestGameData("r-9", "battle", "7", true);
    ASSERT_EQ(mQueue.mCommands.size(), 1u);
    EXPECT_EQ(Describe(mQueue.Last()), "10029 announceWithMessage14=1 type='battle' value='7' rivoriId='r-9'");
    EXPECT_EQ(mQueue.mSweepAlls, 1);

    mQueue.Clear();
    mQueue.mOnline = false;
    mProfile->RequestGameData("r-9", "battle", "7", false);
    EXPECT_TRUE(mQueue.mCommands.empty());
    EXPECT_EQ(mScreens.mPopups, (std::vector<std::string>{"no internet"}));
}

TEST_F(PlayerServicesTest, BattleTiersAreFoundByTheirName) {
    mScreens.mTiers = {"Bronze", "Silver", "Gold"};
    SetPlayerData(uR"({"Tier": "Gold-3", "PrevTier": "Wood-1"})");
    EXPECT_EQ(mProfile->GetCurrentBattleTier(), 2);
    EXPECT_EQ(mProfile->GetCurrentTierDivision(), 3);
    EXPECT_EQ(mProfile->GetPreviousBattleTier(), -1);
    SetPlayerData(uR"({"Tier": "Silver"})");
    EXPECT_EQ(mProfile->GetCurrentBattleTier(), 1);
    EXPECT_EQ(mProfile->GetCurrentTierDivision(), 0);
}

TEST_F(PlayerServicesTest, AValidatedIdReachesTheRecordAndTheDevice) {
    using Zazi::RivoriApp::NARC::ValidateRivoriIdCommand;
    constexpr int32_t kWarning = 1;
    ValidateRivoriIdCommand check;
    mProfile->SetRivoriId("r-1", 0);
    JsonSettingsStore::Container failed(uR"({"rivoriId": "r-2", "stutsRub": "tok-2"})", u"Answer");
    check.HandleResponse(2, failed.GetRoot());
    EXPECT_FALSE(mProfile->IsIdValidated()) << "a failed answer changes nothing";
    EXPECT_EQ(mProfile->GetRivoriId(), "r-1");

    JsonSettingsStore::Container empty(uR"({"rivoriId": ""})", u"Answer");
    check.HandleResponse(kWarning, empty.GetRoot());
    EXPECT_EQ(mProfile->GetRivoriId(), "r-1") << "an answer without an id keeps the one held";

    JsonSettingsStore::Container answer(uR"({"rivoriId": "r-3", "stutsRub": "tok-3"})", u"Answer");
    check.HandleResponse(kWarning, answer.GetRoot());
    EXPECT_TRUE(mProfile->IsIdValidated());
    EXPECT_EQ(mProfile->GetRivoriId(), "r-3");
    EXPECT_EQ(mProfile->GetStutsRub(), "tok-3");
    EXPECT_EQ(UserProfile::GetInstance()->GetLastKnownRivoriId(), "r-3");
    EXPECT_EQ(UserProfile::GetInstance()->GetLastKnownToken(), "tok-3");
    EXPECT_EQ(MessageCount(ValidateRivoriIdCommand::kMessageIdValidated), 3);
    EXPECT_TRUE(Has(u"PlayerData.DailyChallengeData.PowerUpPace")) << "completed with the defaults";

    JsonSettingsStore::Container noToken(uR"({"rivoriId": "r-3"})", u"Answer");
    check.HandleResponse(kWarning, noToken.GetRoot());
    EXPECT_EQ(mProfile->GetStutsRub(), "tok-3") << "an answer without a token keeps the token";

    JsonSettingsStore::Container ignored(uR"({"rivoriId": "r-4", "stutsRub": "tok-4"})", u"Answer");
    check.HandleResponse(0, ignored.GetRoot());
    EXPECT_EQ(mProfile->GetRivoriId(), "r-3") << "a SUCCESS answer leaves the id as it is";
}

} // namespace
} // namespace PlayerRecordTesting
