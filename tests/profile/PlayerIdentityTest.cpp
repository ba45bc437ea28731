// The player's ids and token, social names, avatar, age, kill switches and the power-up of the
// week received from social users.
#include "PlayerRecordFixture.h"

#include "profile/player/IdentityFile.h"
#include "runtime/HeaderText.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace PlayerRecordTesting {
namespace {

constexpr int32_t kValidate = PlayerCommand::kValidateGenerateRivoriId;

class PlayerIdentityTest : public PlayerRecordFixture {};

TEST_F(PlayerIdentityTest, PlayerIdAndValidation) {
    EXPECT_EQ(mProfile->GetRivoriId(), "0");
    EXPECT_FALSE(mProfile->HasRivoriId());
    const struct {
        const char* id;
        int32_t force;
        int validations;
    } cases[] = {{"r-1", 0, 0}, {"r-1", 1, 1}, {"", 0, 1}};
    for (const auto& c : cases) {
        mQueue.Clear();
        mProfile->SetRivoriId(c.id, c.force);
        EXPECT_EQ(mQueue.CountOfType(kValidate), c.validations) << c.id << c.force;
    }
    EXPECT_EQ(mProfile->GetRivoriId(), "0");
}

// The id and the token go into a header of every request: one holding a CR or an LF is never
// taken, and an id a save holds so is no id, so that the player is given a new one.
TEST_F(PlayerIdentityTest, AnIdOrTokenThatWouldBreakAHeaderLineIsNotTaken) {
    mProfile->SetRivoriId("r-1", 0);
    mProfile->SetStutsRub("tok-1");
    // More characters than a header line carries are no id either: the line would be cut.
    const std::string tooLong(Zazi::HeaderText::kMaxIdentityLength + 1, '7');
    for (const std::string& bad : {std::string("r-2\r\nX-Injected: 1"), std::string("r-2\nX"), std::string("r-2\rX"), tooLong}) {
        mProfile->SetRivoriId(bad.c_str(), 0);
        mProfile->SetStutsRub(bad.c_str());
        EXPECT_EQ(mProfile->GetRivoriId(), "r-1") << bad.substr(0, 16);
        EXPECT_EQ(mProfile->GetStutsRub(), "tok-1") << bad.substr(0, 16);
    }
    // The longest that fits is taken.
    const std::string longest(Zazi::HeaderText::kMaxIdentityLength, '7');
    mProfile->SetRivoriId(longest.c_str(), 0);
    EXPECT_EQ(mProfile->GetRivoriId(), longest.c_str());
    mProfile->SetRivoriId("r-1", 0);
    mQueue.Clear();
    mProfile->SetPlayerDataString(u"RivoriId", "r-3\r\nX-Injected: 1");
    EXPECT_EQ(mProfile->GetRivoriId(), "0");
    EXPECT_FALSE(mProfile->HasRivoriId());
}

// Every other way in refuses a bad id or token as the setters do, and the player keeps the good
// one: a record from the server, and a token a save or a record still holds in the player data.
TEST_F(PlayerIdentityTest, ABadIdOrTokenFromARecordOrASaveLeavesTheHeldOne) {
    const std::u16string tooLong(Zazi::HeaderText::kMaxIdentityLength + 1, u'7');
    const struct {
        std::u16string mRecord;
        const char* mWhat;
    } rows[] = {
        {u"{\"RivoriId\": \"" + tooLong + u"\", \"Coins\": 5}", "an id longer than a header line carries"},
        {u"{\"StutsRub\": \"" + tooLong + u"\", \"Coins\": 5}", "a token longer than a header line carries"},
        {uR"({"RivoriId": "r-2\r\n", "Coins": 5})", "an id with CR LF"},
        {uR"({"RivoriId": "r-2\rX", "Coins": 5})", "an id with a CR"},
        {uR"({"RivoriId": "", "Coins": 5})", "an empty id"},
        {uR"({"RivoriId": 7, "Coins": 5})", "an id that is no text"},
        {uR"({"StutsRub": "tok-2\r", "Coins": 5})", "a token with a CR"},
        {uR"({"StutsRub": "tok-2\r\nX: 1", "Coins": 5})", "a token with CR LF"},
    };
    for (const auto& row : rows) {
        mProfile->SetRivoriId("r-1", 0);
        mProfile->SetStutsRub("tok-1");
        ASSERT_TRUE(Zazi::RivoriApp::UserProfile::GetInstance()->SetLastKnownRivoriId("r-1"));
        ASSERT_TRUE(Zazi::RivoriApp::UserProfile::GetInstance()->SetLastKnownToken("tok-1"));
        ASSERT_TRUE(mProfile->ApplyProfileText(row.mRecord.c_str())) << row.mWhat;
        EXPECT_EQ(mProfile->CoinCount(), 5) << row.mWhat << ": the rest of the record is taken";
        EXPECT_EQ(mProfile->GetRivoriId(), "r-1") << row.mWhat;
        EXPECT_EQ(mProfile->GetStutsRub(), "tok-1") << row.mWhat;
        EXPECT_EQ(Zazi::RivoriApp::UserProfile::GetInstance()->GetLastKnownRivoriId(), "r-1") << row.mWhat;
        EXPECT_EQ(Zazi::RivoriApp::UserProfile::GetInstance()->GetLastKnownToken(), "tok-1") << row.mWhat;
        EXPECT_FALSE(Has(u"PlayerData.StutsRub")) << row.mWhat;
    }
    // A saved record from before the token left it.
    mProfile->SetPlayerDataString(u"StutsRub", "tok-3\r\nX: 1");
    EXPECT_EQ(mProfile->GetStutsRub(), "tok-1");
    EXPECT_FALSE(Has(u"PlayerData.StutsRub"));
    // A good one from either place is taken.
    ASSERT_TRUE(mProfile->ApplyProfileText(uR"({"RivoriId": "r-4", "StutsRub": "tok-4"})"));
    EXPECT_EQ(mProfile->GetRivoriId(), "r-4");
    EXPECT_EQ(mProfile->GetStutsRub(), "tok-4");
}

TEST_F(PlayerIdentityTest, SessionTokenNeverLivesInPlayerData) {
    mProfile->SetStutsRub("tok-abc");
    EXPECT_EQ(mQueue.CountOfType(kValidate), 0);
    EXPECT_EQ(mProfile->GetStutsRub(), "tok-abc");
    EXPECT_FALSE(Has(u"PlayerData.StutsRub"));
    ASSERT_TRUE(Zazi::RivoriApp::UserProfile::GetInstance()->SaveSettings());
    kelvstl::string path;
    ASSERT_TRUE(Zazi::RivoriApp::IdentityFile::GetPath(path));
    const std::string folder = std::string(path.c_str()).substr(0, std::string(path.c_str()).rfind('/'));
    struct stat file {};
    ASSERT_EQ(stat((folder + "/SessionToken").c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    std::ifstream saved(folder + "/../PlayerData.json", std::ios::binary);
    ASSERT_TRUE(saved.is_open());
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_EQ(text.str().find("tok-abc"), std::string::npos);

    // A profile from the backend that carries the token gives it up at once.
    ASSERT_TRUE(mProfile->ApplyProfileText(uR"({"RivoriId": "r-5", "StutsRub": "tok-new"})"));
    EXPECT_FALSE(Has(u"PlayerData.StutsRub"));
    EXPECT_EQ(mProfile->GetStutsRub(), "tok-new");

    mQueue.Clear();
    mProfile->SetStutsRub("");
    EXPECT_EQ(mQueue.CountOfType(kValidate), 1);
}

TEST_F(PlayerIdentityTest, SocialNamesAndLinks) {
    mProfile->SetZaziMobileUserId("");
    EXPECT_EQ(mQueue.CountOfType(PlayerCommand::kLinkVentrixIds), 0);
    mProfile->SetZaziMobileUserId("zm-1");
    EXPECT_EQ(mQueue.CountOfType(PlayerCommand::kLinkVentrixIds), 1);

    mProfile->SetSocialNetworkInfo(u"", u"mira_k", "");
    EXPECT_EQ(mQueue.CountOfType(PlayerCommand::kLinkSocialNetworkId), 0);
    EXPECT_TRUE(mProfile->GetDisplayName() == kelvstl::string16(u"mira_k"));
    mProfile->SetSocialNetworkInfo(u"Mira K", u"mira_k", "fb-7");
    ASSERT_EQ(mQueue.CountOfType(PlayerCommand::kLinkSocialNetworkId), 1);
    EXPECT_EQ(Describe(mQueue.Last()), "10006 username='mira_k' displayName='Mira K' socialNetworkId='fb-7'");
    EXPECT_TRUE(mProfile->GetDisplayName() == kelvstl::string16(u"Mira K"));
}

TEST_F(PlayerIdentityTest, AgeTextsAreIndependentAndContentLimits) {
    mProfile->SetAge(9);
    EXPECT_EQ(Describe(mQueue.Last()), "10007 Age=9 Info='SetAge'/37");
    const kelvstl::string first = mProfile->GetAgeText();
    mProfile->SetAge(31);
    const kelvstl::string second = mProfile->GetAgeText();
    EXPECT_EQ(first, "9");
    EXPECT_EQ(second, "31");

    const struct {
        const char16_t* switches;
        int32_t age;
        bool limited;
    } cases[] = {{u"{}", 5, false}, {uR"({"LimitContentIfUnderAge": true})", 12, true},
                 {uR"({"LimitContentIfUnderAge": true})", 13, false}, {uR"({"LimitContentIfUnderAge": true})", 0, true}};
    for (const auto& c : cases) {
        AddContainer(u"Killswitches", c.switches);
        SetPlayerData(u"{}");
        mProfile->SetPlayerDataInt(u"Age", c.age);
        EXPECT_EQ(mProfile->IsContentLimitedForAge(), c.limited) << c.age;
    }
    AddContainer(u"Killswitches", uR"({"EnableWatchButton": true})");
    EXPECT_TRUE(mProfile->IsWatchButtonEnabled());
    EXPECT_FALSE(mProfile->IsWhatsNewEnabled());
}

TEST_F(PlayerIdentityTest, PowerUpOfTheWeekUsersAreListedOnce) {
    SetPlayerData(uR"({"WeeklyData": {"POWUserIds": []}})");
    mProfile->AddPowerUpOfWeekUser(1, "fb-9", "Ana");
    mProfile->AddPowerUpOfWeekUser(1, "fb-9", "Ana again");
    mProfile->AddPowerUpOfWeekUser(2, "fb-9", "Ana");
    EXPECT_EQ(mProfile->GetPowerUpOfWeekUserCount(), 2);
    EXPECT_EQ(mQueue.CountOfType(PlayerCommand::kUpdateWeeklyData), 2);
    EXPECT_TRUE(mProfile->HasPowerUpOfWeekUser(1, u"fb-9"));
    EXPECT_FALSE(mProfile->HasPowerUpOfWeekUser(3, u"fb-9"));
    EXPECT_EQ(Describe(mQueue.Last()), "10021 socialNetworkType=2 socialNetworkId='fb-9' displayName='Ana'");

    SetPlayerData(uR"({"WeeklyData": 3})", false);
    mProfile->AddPowerUpOfWeekUser(1, "fb-1", "Bo");
    EXPECT_EQ(mQueue.CountOfType(PlayerCommand::kUpdateWeeklyData), 0);
}

} // namespace
} // namespace PlayerRecordTesting
