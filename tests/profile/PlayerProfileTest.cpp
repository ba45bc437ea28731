// The player profile on game time, its tournament record and coefficients, the named device
// settings (language, recorded player and trophies, the single-player leaderboard record), and
// what loading hands to the network profile.
#include "PlayerRecordFixture.h"

#include "data/json/JsonDomNode.h"
#include "profile/player/IdentityFile.h"

namespace PlayerRecordTesting {
namespace {

using Zazi::RivoriApp::TimeManager;
using Zazi::RivoriApp::UserProfile;

class PlayerProfileTest : public PlayerRecordFixture {
protected:
    // The instance is asked for on each call, so this still works after a test has destroyed the
    // profile.
    static UserProfile* User() { return UserProfile::GetInstance(); }
    static std::string Text(const char16_t* key) { return Store()->GetString(key).c_str(); }
};

TEST_F(PlayerProfileTest, GameTimeCountsPlayAndRefillsEnergyOnlyWithServerTime) {
    EXPECT_TRUE(User()->IsRegistered());
    Store()->SetInt(u"GameplayCoefficients.EnergyRefilTimeSec", 60);
    // EnergyDate lies 120 seconds before the server time set further down. At 60 seconds a refill
    // two are due, so 2 becomes 4, still under the maximum of 10.
    SetPlayerData(uR"({"Energy": 2, "EnergyMax": 10, "EnergyDate": 1699999880})");
    for (int tick = 0; tick < 333; ++tick) User()->Update(0, 30);
    EXPECT_EQ(User()->GetPlayTimeSinceRankUp(), 9990);
    EXPECT_EQ(Int(u"PlayerData.Energy"), 2) << "no server time yet: no refill";

    // The server time is given in milliseconds, while EnergyDate is in seconds. A single Update
    // after it has to bring both refills.
    TimeManager::GetInstance()->SetServerTime(int64_t{1700000000} * 1000);
    User()->Update(0, 30);
    EXPECT_EQ(User()->GetPlayTimeSinceRankUp(), 10020);
    EXPECT_EQ(Int(u"PlayerData.Energy"), 4) << "two refill intervals passed";
}

TEST_F(PlayerProfileTest, OnlyATournamentGameIsRecordedWhateverTheFlag) {
    // The first two rows decide the test: mode 1 is recorded with the flag off, and mode 0 is not
    // recorded with the flag on. The flag itself is still kept in the profile in each row.
    const struct {
        bool flag;
        int32_t mode;
        bool recorded;
    } cases[] = {{false, 1, true}, {true, 0, false}, {true, 4, false}, {true, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.flag) + "/" + std::to_string(c.mode));
        // Empty settings for each row, so that a date recorded by the row before cannot be read
        // again. An unrecorded date reads as 0.
        AddContainer(u"DeviceSettings", u"{}");
        User()->SetPlayedOnTournament(c.flag, c.mode);
        EXPECT_EQ(User()->IsPlayedOnTournament(), c.flag);
        EXPECT_EQ(Store()->GetBool(u"DeviceSettings.IsPlayedOnTournament"), c.recorded);
        EXPECT_EQ(Int(u"DeviceSettings.LastTournamentPlayData"), c.recorded ? 1700000000 : 0);
    }
}

TEST_F(PlayerProfileTest, DesignerCoefficientsReadAsZeroWhenAbsent) {
    EXPECT_EQ(User()->GetStoredRatingPromptBaseSessions(), 0);
    AddContainer(u"GameDesignerCoefficients", uR"({"BaseNumberOfSessionsBeforeRatingPrompt": 4, "Other": 9})");
    // The fixture built the profile before this container was added, so a new one has to be built
    // to read it. mProfile came from the destroyed profile, so the rest of the test goes through
    // User().
    UserProfile::DestroyInstance();
    EXPECT_EQ(User()->GetStoredRatingPromptBaseSessions(), 4) << "read once at construction";
    EXPECT_EQ(User()->GetDesignerCoefficientInt(u"Other"), 9);
    EXPECT_EQ(User()->GetDesignerCoefficientInt(u"Missing"), 0);
}

TEST_F(PlayerProfileTest, SetLanguageStoresTheNumberAndTellsTheApplication) {
    const int32_t german = 2;
    User()->SetLanguage(&german);
    EXPECT_EQ(Int(u"DeviceSettings.Language"), 2);
    EXPECT_STREQ(User()->GetLanguageCode(), "de");
    // A number without a language of its own is still stored and passed on as 30; only the code
    // falls back to English.
    const int32_t unshipped = 30;
    User()->SetLanguage(&unshipped);
    EXPECT_STREQ(User()->GetLanguageCode(), "en");
    EXPECT_EQ(mScreens.mLanguages, (std::vector<int32_t>{2, 30}));
    // A null pointer changes nothing: the stored number stays 30.
    User()->SetLanguage(nullptr);
    EXPECT_EQ(Int(u"DeviceSettings.Language"), 30);
}

TEST_F(PlayerProfileTest, TrophyCountIsRecordedPerPlayer) {
    SetPlayerData(uR"({"RivoriId": "r-1", "Trophies": 40})");
    EXPECT_EQ(User()->GetLastTrophyCount(), 40) << "nothing recorded: the current count is recorded";
    EXPECT_EQ(User()->GetRecordedUserId(), "r-1");
    // Written straight to the store, past the profile, so the recorded 40 and the current 55
    // differ.
    Store()->SetInt(u"PlayerData.Trophies", 55);
    EXPECT_EQ(User()->GetLastTrophyCount(), 40) << "the same player: the recorded count";
    // The getter also writes: when the recorded id is not the current one, it records the new id
    // and its count.
    Store()->SetString(u"PlayerData.RivoriId", "r-2");
    EXPECT_EQ(User()->GetLastTrophyCount(), 55) << "another player";
    EXPECT_EQ(Int(u"DeviceSettings.LastTrophyCount"), 55);
    EXPECT_EQ(User()->GetRecordedUserId(), "r-2");
}

TEST_F(PlayerProfileTest, LeaderboardRecordAndResponseBelongToTheirSocialAccount) {
    User()->EnsureDeviceSettingsDefaults();
    EXPECT_EQ(User()->GetSPLeaderboardSeed(), -1);
    EXPECT_EQ(User()->GetSPLeaderboardPreviousSeed(), -1);
    // This seed needs more than 32 bits; cut to 32 it would read back as 0.
    User()->SetSPLeaderboardSeed(int64_t{1} << 40);
    User()->SetSPLeaderboardMaxRankClaimed(3);
    User()->SetSPLeaderboardReset(true);
    EXPECT_EQ(User()->GetSPLeaderboardSeed(), int64_t{1} << 40);
    EXPECT_EQ(User()->GetSPLeaderboardMaxRankClaimed(), 3);
    EXPECT_TRUE(User()->GetSPLeaderboardReset());

    SetPlayerData(uR"({"FacebookId": "fb-1"})");
    JsonSettingsStore::Container response(uR"({"currentSPLBScore": {"Score": 120, "AvgPastScore": 80}})", u"Answer");
    User()->StoreSPLeaderboardResponse(response.GetRoot());
    EXPECT_EQ(Text(u"DeviceSettings.UserFacebookId"), "fb-1");
    ASSERT_NE(User()->GetSPLeaderboardResponse(), nullptr);
    EXPECT_EQ(User()->GetSPLeaderboardScore(), 120);
    EXPECT_EQ(User()->GetSPLeaderboardAvgPastScore(), 80);
    EXPECT_FALSE(Has(u"DeviceSettings.SPLeaderboardResponse.resetSPLB")) << "the old record is replaced whole";

    // Only the player's id changes. The response is still stored under fb-1, so the getter must
    // hold it back.
    Store()->SetString(u"PlayerData.FacebookId", "fb-2");
    EXPECT_EQ(User()->GetSPLeaderboardResponse(), nullptr) << "stored for another account";
    SetPlayerData(u"{}");
    User()->StoreSPLeaderboardResponse(response.GetRoot());
    EXPECT_NE(User()->GetSPLeaderboardResponse(), nullptr) << "both ids empty count as equal";
}

TEST_F(PlayerProfileTest, LoadingRestoresTheIdentityIntoTheRecordAndReadsTheLastGame) {
    AddContainer(u"LastGameStats", uR"({"Score": 700, "LinesCleared": 14, "Multiplier": 3})");
    // The file is written directly, past the setters, so the id and token found below come from
    // LoadSettings.
    ASSERT_TRUE(Zazi::RivoriApp::IdentityFile::Write("r-77", "tok-1"));
    User()->LoadSettings();
    EXPECT_EQ(mProfile->GetRivoriId(), "r-77");
    EXPECT_EQ(mProfile->GetStutsRub(), "tok-1");
    EXPECT_EQ(mProfile->GetMarathonStats().mLastScore, 700);
    EXPECT_EQ(mProfile->GetMarathonStats().mLastLinesCleared, 14);
    EXPECT_EQ(mProfile->GetMarathonStats().mLastMultiplier, 3);
}

} // namespace
} // namespace PlayerRecordTesting
