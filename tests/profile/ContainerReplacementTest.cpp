// Recorded data-file hashes, containers replaced by server text, and a whole player profile
// from the backend.
#include "PlayerRecordFixture.h"

#include "data/json/JsonDomNode.h"

#include <fstream>
#include <sstream>

namespace PlayerRecordTesting {
namespace {

using Zazi::RivoriApp::PlayerWalletCounters;
using Zazi::RivoriApp::UserProfile;

// MD5 of {"Version":"3","Speed":12}, the writer's text of the document without line feeds.
const std::string kTuningHash = "13cb0bf6a564c725c5a76b03cc7ba7f7";

class ContainerReplacementTest : public PlayerRecordFixture {
protected:
    void SetUp() override {
        PlayerRecordFixture::SetUp();
        AddContainer(u"LocalFileHash", u"{}");
        mServer->AddHandler(&mHandler, NetworkUserProfile::kMessageProfileReplaced);
    }
    void TearDown() override {
        mServer->RemoveHandler(&mHandler, NetworkUserProfile::kMessageProfileReplaced);
        PlayerRecordFixture::TearDown();
    }
    static std::string Text(const char16_t* key) { return Store()->GetString(key).c_str(); }
};

TEST_F(ContainerReplacementTest, HashIsTheDigestOfTheWrittenTextWithoutLineFeeds) {
    AddContainer(u"Tuning", uR"({"Version": "3", "Speed": 12})");
    const kelvstl::string written = Store()->NodeToText(Store()->GetRoot(u"Tuning"));
    std::string flat;
    for (char c : std::string(written.c_str())) if (c != '\n') flat += c;
    const kelvstl::string hash = Store()->UpdateLocalFileHash(u"Tuning");
    EXPECT_EQ(std::string(hash.c_str()), kTuningHash) << flat;
    EXPECT_EQ(Text(u"LocalFileHash.Tuning.Hash"), kTuningHash);
    EXPECT_EQ(Text(u"LocalFileHash.Tuning.Version"), "3");

    // Same version: the recorded hash is kept even though the content changed.
    Store()->SetInt(u"Tuning.Speed", 13);
    EXPECT_EQ(std::string(Store()->UpdateLocalFileHash(u"Tuning").c_str()), kTuningHash);
    // A new version text computes again, in place.
    Store()->SetString(u"Tuning.Version", "4");
    EXPECT_NE(std::string(Store()->UpdateLocalFileHash(u"Tuning").c_str()), kTuningHash);
    EXPECT_EQ(Text(u"LocalFileHash.Tuning.Version"), "4");
    EXPECT_EQ(Store()->GetRoot(u"LocalFileHash")->mMembers.size(), 1u);

    EXPECT_TRUE(Store()->UpdateLocalFileHash(u"NotLoaded").empty());
    EXPECT_FALSE(Store()->IsLocalFileHashCurrent(u"NotLoaded", ""));
}

TEST_F(ContainerReplacementTest, ReplacementTakesOnlyGoodTextForKnownContainers) {
    AddContainer(u"Tuning", uR"({"Speed": 12})");
    const struct {
        const char16_t* name;
        const char16_t* text;
        bool accepted;
    } cases[] = {
        {u"Tuning", uR"({"Speed": 20})", true},
        {u"tuning", uR"({"Speed": 21})", true},  // names match ignoring letter case
        {u"Tuning", uR"({"Speed": )", false},
        {u"Tuning", u"[1, 2]", false},
        {u"Tuning", u"", false},
        {u"Unknown", uR"({"Speed": 30})", false},
        {u"../Tuning", uR"({"Speed": 31})", false},
        {u"sub/Tuning", uR"({"Speed": 32})", false},
        {u".Tuning", uR"({"Speed": 33})", false},
    };
    int32_t expected = 12;
    for (const auto& c : cases) {
        EXPECT_EQ(Store()->ReplaceContainerFromText(c.name, c.text), c.accepted);
        if (c.accepted) expected = Store()->GetInt(u"Tuning.Speed");
        EXPECT_EQ(Store()->GetInt(u"Tuning.Speed"), expected);
    }
    EXPECT_EQ(expected, 21);
    EXPECT_FALSE(Store()->FindContainer(u"Unknown"));
    EXPECT_FALSE(Store()->FindContainer(u"../Tuning"));
}

TEST_F(ContainerReplacementTest, ProfileReplacementClampsEnergyAndAnnouncesOnce) {
    const struct {
        const char16_t* coefficients;
        int32_t energy;
    } cases[] = {{u"{}", 10}, {uR"({"ClampEnergyMax": false})", 12}};
    for (const auto& c : cases) {
        AddContainer(u"GameplayCoefficients", c.coefficients);
        mLog.clear();
        ASSERT_TRUE(mProfile->ApplyProfileText(uR"({"Coins": 700, "Energy": 12, "EnergyMax": 10})"));
        EXPECT_EQ(Int(u"PlayerData.Energy"), c.energy);
        EXPECT_EQ(Int(u"PlayerData.Coins"), 700);
        EXPECT_EQ(PlayerWalletCounters::GetInstance()->GetCoins(), 700);
        EXPECT_EQ(MessageCount(NetworkUserProfile::kMessageProfileReplaced), 1);
        ASSERT_FALSE(mLog.empty());
        EXPECT_EQ(mLog.back().mId, NetworkUserProfile::kMessageProfileReplaced);
    }
}

TEST_F(ContainerReplacementTest, BrokenProfileKeepsThePlayer) {
    SetPlayerData(uR"({"Coins": 555})");
    mLog.clear();
    EXPECT_FALSE(mProfile->ApplyProfileText(uR"({"Coins": 1})"  u"\"oops"));
    EXPECT_FALSE(mProfile->ApplyProfileNode(nullptr));
    EXPECT_EQ(Int(u"PlayerData.Coins"), 555);
    EXPECT_EQ(MessageCount(NetworkUserProfile::kMessageProfileReplaced), 0);
}

TEST_F(ContainerReplacementTest, ProfileFromAResponseNode) {
    JsonSettingsStore::Container response(uR"({"playerProfile": {"Coins": 42, "DisplayName": "Zoë"}})", u"Response");
    ASSERT_NE(response.GetRoot(), nullptr);
    ASSERT_TRUE(mProfile->ApplyProfileNode(Store()->FindNode(u"playerProfile", response.GetRoot())));
    EXPECT_EQ(Int(u"PlayerData.Coins"), 42);
    EXPECT_EQ(Text(u"PlayerData.DisplayName"), "Zo\xc3\xab");
}

} // namespace
} // namespace PlayerRecordTesting
