// Loading and saving the player: first launch, restored identity, the defaults passes, a saved
// file that does not read, the identity file, and the wallet counters.
#include "PlayerRecordFixture.h"

#include "data/io/AppFolders.h"
#include "data/json/JsonDomNode.h"
#include "profile/player/IdentityFile.h"
#include "runtime/HeaderText.h"
#include "support/JsonQuoted.h"
#include "runtime/Trace.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace PlayerRecordTesting {
namespace {

using Zazi::RivoriApp::IdentityFile::Read;
using Zazi::RivoriApp::IdentityFile::Write;
using Zazi::RivoriApp::PlayerWalletCounters;
using Zazi::RivoriApp::UserProfile;

class UserProfileLoadTest : public PlayerRecordFixture {
protected:
    static std::string Documents() {
        kelvstl::string folder;
        EXPECT_TRUE(Zazi::IO::GetDocumentsFolderPath(folder));
        std::string path(folder.c_str());
        if (path.back() != '/') path += '/';
        return path;
    }
    static void WriteDocument(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(Documents());
        std::ofstream(Documents() + name, std::ios::binary) << text;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static UserProfile* User() { return UserProfile::GetInstance(); }
    static std::string Text(const char16_t* key) { return Store()->GetString(key).c_str(); }
    // The device container as its fresh-device form: nothing saved, nothing packaged.
    void ForgetDeviceSettings() { AddContainer(u"DeviceSettings", u"{}"); }
};

TEST_F(UserProfileLoadTest, FirstLaunchCompletesDefaultsAndSetsUpANewPlayer) {
    ForgetDeviceSettings();
    User()->AddPlayTimeMs(5000);
    User()->LoadSettings();

    EXPECT_TRUE(Store()->GetBool(u"DeviceSettings.BGMEnabled"));
    EXPECT_EQ(Int(u"DeviceSettings.MusicVolume"), 3);
    EXPECT_EQ(Int(u"DeviceSettings.SoundVolume"), 4);
    EXPECT_EQ(Int(u"DeviceSettings.LastGameRecord.finisher"), -1);
    EXPECT_EQ(Int(u"DeviceSettings.LastGameRecord.holds"), 1);
    EXPECT_EQ(Int(u"DeviceSettings.SPLeaderboardResponse.previousSPLBScore.Seed"), -1);
    EXPECT_EQ(Int(u"DeviceSettings.ABTestingKillswitches.FTUE_3_5"), 0);
    EXPECT_TRUE(Has(u"DeviceSettings.LockFbForUnderageUsers"));

    EXPECT_TRUE(mProfile->IsUnlocked(1017));
    EXPECT_EQ(User()->GetLastRankUpTime(), 1700000000);
    EXPECT_EQ(User()->GetPlayTimeSinceRankUp(), 0);
    EXPECT_EQ(Int(u"PlayerData.Energy"), 10);
    EXPECT_EQ(Int(u"PlayerData.EnergyMax"), 10);
    EXPECT_EQ(Int(u"PlayerData.DailyChallengeData.PowerUpPace"), 7);
    EXPECT_EQ(Int(u"PlayerData.DailyChallengeData.FTUEDailyChallengeExpiryTime"), -1);
    EXPECT_TRUE(User()->GetSetAsideFiles().empty());
    // Both completed containers reached the disk.
    EXPECT_TRUE(std::filesystem::exists(Documents() + "DeviceSettings.json"));
    EXPECT_TRUE(std::filesystem::exists(Documents() + "PlayerData.json"));
    EXPECT_TRUE(std::filesystem::exists(Documents() + "BonusBoards.json"));
}

TEST_F(UserProfileLoadTest, RecordedIdentityIsRestoredOnlyWhenBothPartsAreThere) {
    const struct {
        const char* id;
        const char* token;
        bool restored;
    } cases[] = {{"r-77", "tok-1", true}, {"", "tok-1", false}, {"r-77", "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + "/" + c.token);
        UserProfile::DestroyInstance();
        ForgetDeviceSettings();
        std::filesystem::remove(Documents() + "PlayerData.json");
        ASSERT_TRUE(Write(c.id, c.token));
        mProfile = User()->GetNetworkUserProfile();
        User()->LoadSettings();
        EXPECT_EQ(mProfile->IsUnlocked(1017), !c.restored);
        EXPECT_EQ(User()->GetPlayerId(), c.restored ? c.id : "");
        EXPECT_EQ(User()->GetServerToken(), c.restored ? c.token : "");
    }
}

TEST_F(UserProfileLoadTest, IdentityIsKeptOutOfTheContainersInAPrivateFile) {
    WriteDocument("DeviceSettings.json", "{\n\"LKV_RivoriId\": \"r-9\", \"LKV_Token\": \"secret-9\", \"Language\": 2}\n");
    User()->LoadDeviceSettings();

    // Moved out of the container and out of its saved file.
    EXPECT_FALSE(Has(u"DeviceSettings.LKV_RivoriId"));
    EXPECT_FALSE(Has(u"DeviceSettings.LKV_Token"));
    EXPECT_EQ(Int(u"DeviceSettings.Language"), 2);
    const std::string saved = ReadFile(Documents() + "DeviceSettings.json");
    EXPECT_EQ(saved.find("secret-9"), std::string::npos);
    EXPECT_EQ(saved.find("LKV_"), std::string::npos);

    EXPECT_EQ(User()->GetLastKnownRivoriId(), "r-9");
    EXPECT_EQ(User()->GetLastKnownToken(), "secret-9");
    kelvstl::string path;
    ASSERT_TRUE(Zazi::RivoriApp::IdentityFile::GetPath(path));
    struct stat file {};
    struct stat folder {};
    ASSERT_EQ(stat(path.c_str(), &file), 0);
    ASSERT_EQ(stat((Documents() + "Identity").c_str(), &folder), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    // Later writes go to the file, never to the container.
    ASSERT_TRUE(User()->SetLastKnownToken("secret-10"));
    ASSERT_TRUE(User()->SaveSettings());
    EXPECT_EQ(User()->GetLastKnownRivoriId(), "r-9");
    EXPECT_EQ(User()->GetLastKnownToken(), "secret-10");
    for (const char* name : {"DeviceSettings.json", "PlayerData.json"})
        EXPECT_EQ(ReadFile(Documents() + name).find("secret-10"), std::string::npos) << name;
    // A line break would turn the token into two values on the next read, and a CR or a zero
    // byte would break the header line it goes into.
    for (const std::string& bad : {std::string("a\nb"), std::string("a\rb"), std::string("a\0b", 3)}) {
        EXPECT_FALSE(User()->SetLastKnownToken(kelvstl::string(bad.data(), bad.size())));
        EXPECT_FALSE(User()->SetLastKnownRivoriId(kelvstl::string(bad.data(), bad.size())));
        EXPECT_FALSE(Zazi::RivoriApp::IdentityFile::WriteSessionToken(kelvstl::string(bad.data(), bad.size())));
    }
    EXPECT_EQ(User()->GetLastKnownRivoriId(), "r-9");
    EXPECT_EQ(User()->GetLastKnownToken(), "secret-10");
}

// Old device settings whose id or token would break a header line give neither to the file: the
// identity held there stays, and the old values leave the settings all the same.
TEST_F(UserProfileLoadTest, OldDeviceSettingsWithABadIdentityKeepTheOneHeld) {
    ASSERT_TRUE(Write("r-1", "tok-1"));
    WriteDocument("DeviceSettings.json", "{\n\"LKV_RivoriId\": \"r-9\\r\\nX: 1\", \"LKV_Token\": \"secret\\r\", \"Language\": 2}\n");
    User()->LoadDeviceSettings();
    EXPECT_FALSE(Has(u"DeviceSettings.LKV_RivoriId"));
    EXPECT_FALSE(Has(u"DeviceSettings.LKV_Token"));
    EXPECT_EQ(User()->GetLastKnownRivoriId(), "r-1");
    EXPECT_EQ(User()->GetLastKnownToken(), "tok-1");
    // A file written before the writer refused them, whose id or token holds a CR or a zero byte
    // or more than a header line carries, is no identity either: it gives neither.
    const std::string tooLong(Zazi::HeaderText::kMaxIdentityLength + 1, '7');
    for (const std::string& file : {std::string("r-2\r\ntok-2\n"), std::string("r-2\ntok-2\r\n"), std::string("r-2\ntok\0-2\n", 11),
                                    std::string("r\0-2\ntok-2\n", 11), "r-2\n" + tooLong + "\n", tooLong + "\ntok-2\n"}) {
        WriteDocument("Identity/LastKnownIdentity", file);
        EXPECT_EQ(User()->GetLastKnownRivoriId(), "") << TestSupport::JsonQuoted(file.substr(0, 16));
        EXPECT_EQ(User()->GetLastKnownToken(), "") << TestSupport::JsonQuoted(file.substr(0, 16));
    }
    // A clean file is read.
    WriteDocument("Identity/LastKnownIdentity", "r-2\ntok-2\n");
    EXPECT_EQ(User()->GetLastKnownRivoriId(), "r-2");
    EXPECT_EQ(User()->GetLastKnownToken(), "tok-2");
}

// The fixture's clock stands at 1700000000, 2023-11-14 22:13:20 UTC.
constexpr const char* kSetAsideStamp = "20231114-221320";

TEST_F(UserProfileLoadTest, EveryDamagedSaveIsKeptUnderItsTimeAndLoggedWithItsPath) {
    const std::string first = "{\n\"Coins\": 4500, \"LevelData\": {\"Level\": ";
    const std::string second = "{\n\"Coins\": 99, \"Energy\": ";
    const std::string firstAside = Documents() + "PlayerData.json." + kSetAsideStamp + ".damaged";
    const std::string secondAside = Documents() + "PlayerData.json." + kSetAsideStamp + "-2.damaged";

    WriteDocument("PlayerData.json", first);
    Zazi::Trace::GetTraceServer();  // the tracer in place, as after the platform's set-up
    testing::internal::CaptureStdout();
    User()->LoadPlayerContainers();
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(User()->GetSetAsideFiles().size(), 1u);
    EXPECT_TRUE(User()->GetSetAsideFiles()[0].mContainer == kelvstl::string16(u"PlayerData"));
    EXPECT_EQ(User()->GetSetAsideFiles()[0].mPath.c_str(), firstAside);
    EXPECT_FALSE(User()->GetSetAsideFiles()[0].mFellBack) << "there was no earlier save";
    EXPECT_NE(log.find(firstAside), std::string::npos) << "[" << log << "]";
    EXPECT_EQ(ReadFile(firstAside), first);
    // The defaults were saved in its place; the damaged bytes are still there afterwards.
    EXPECT_TRUE(mProfile->IsUnlocked(1017)) << "a new player";
    ASSERT_TRUE(User()->SaveSettings());
    EXPECT_EQ(ReadFile(firstAside), first);

    // Damaged again in the same second: the second file gets a name of its own.
    WriteDocument("PlayerData.json", second);
    std::filesystem::remove(Documents() + "PlayerData.json.previous");
    UserProfile::DestroyInstance();
    mProfile = User()->GetNetworkUserProfile();
    User()->LoadPlayerContainers();
    ASSERT_EQ(User()->GetSetAsideFiles().size(), 1u);
    EXPECT_EQ(User()->GetSetAsideFiles()[0].mPath.c_str(), secondAside);
    EXPECT_EQ(ReadFile(firstAside), first);
    EXPECT_EQ(ReadFile(secondAside), second);
}

// A saved record is read back through the amount rule's range per kind: a balance out of range (a
// damaged or edited file) is brought into it, the rest of the record kept.
TEST_F(UserProfileLoadTest, ASavedRecordsBalancesAreBroughtWithinTheirRange) {
    WriteDocument("PlayerData.json", "{\n\"Coins\": 4294967396, \"Spins\": -5, \"Energy\": 7, \"EnergyMax\": 99999, \"XP\": 12, "
                                     "\"Trophies\": 9007199254740993, \"LevelData\": {\"Level\": 3, \"CurrentXp\": -1}, "
                                     "\"HelperInventory\": [{\"Id\": 401, \"Quantity\": 4294967298}, {\"Id\": 402, \"Quantity\": 3}]}\n");
    User()->LoadPlayerContainers();
    EXPECT_EQ(Int(u"PlayerData.Coins"), Zazi::RivoriApp::NetworkUserProfile::kMaxCoins) << "not its low 32 bits, 100";
    EXPECT_EQ(Int(u"PlayerData.Spins"), 0);
    EXPECT_EQ(Int(u"PlayerData.Energy"), 7);
    EXPECT_EQ(Int(u"PlayerData.EnergyMax"), 9999);
    EXPECT_EQ(Int(u"PlayerData.XP"), 12);
    EXPECT_EQ(Int(u"PlayerData.Trophies"), 99999);
    EXPECT_EQ(Int(u"PlayerData.LevelData.Level"), 3);
    EXPECT_EQ(Int(u"PlayerData.LevelData.CurrentXp"), 0);
    EXPECT_EQ(mProfile->CoinCount(), Zazi::RivoriApp::NetworkUserProfile::kMaxCoins);
}

// A grant and a loaded save stop at one ceiling per kind: what a grant paid is still there after
// the next start, and what lay above the ceiling was never paid (nor told to the server).
TEST_F(UserProfileLoadTest, NothingGrantedIsTakenBackByTheNextLoad) {
    mHelpers.Add(5, 100, true);
    WriteDocument("PlayerData.json", "{\n\"Coins\": 99990000, \"Spins\": 9990, \"GoldRushGames\": 9998}\n");
    User()->LoadPlayerContainers();
    mProfile = User()->GetNetworkUserProfile();
    mProfile->LoadHelperInventory();
    ASSERT_EQ(mProfile->CoinCount(), 99990000);
    mQueue.mCommands.clear();
    mProfile->AddCoins(100000, 1, kelvstl::string());
    mProfile->AddSpins(50);
    mProfile->AddGoldRushGames(5);
    ASSERT_NE(mProfile->GetHelperInventory(5, true), nullptr);
    mProfile->GetHelperInventory(5, true)->AddQuantity(9000);
    mProfile->GetHelperInventory(5, true)->AddQuantity(5000);
    const int64_t granted[] = {mProfile->CoinCount(), mProfile->GetSpins(), mProfile->GetGoldRushGames(),
                               mProfile->GetHelperInventory(5, true)->GetQuantity()};
    using Zazi::Json::OutsideAmount::Ceiling;
    using OutsideKind = Zazi::Json::OutsideAmount::Kind;
    EXPECT_EQ(granted[0], Ceiling(OutsideKind::kCoins));
    EXPECT_EQ(granted[1], Ceiling(OutsideKind::kSpins));
    EXPECT_EQ(granted[2], Ceiling(OutsideKind::kGames));
    EXPECT_EQ(granted[3], Ceiling(OutsideKind::kHelperUses));
    // The server hears the change made, not the one asked for.
    int64_t coinsSent = 0;
    for (const auto& command : mQueue.mCommands) {
        if (const PlayerCommand::Field* field = command.FindField("Coins")) coinsSent += field->mValue;
    }
    EXPECT_EQ(coinsSent, Ceiling(OutsideKind::kCoins) - 99990000);
    ASSERT_TRUE(User()->SaveSettings());

    UserProfile::DestroyInstance();
    AddContainer(u"PlayerData", u"{}");
    mProfile = User()->GetNetworkUserProfile();
    User()->LoadPlayerContainers();
    mProfile->LoadHelperInventory();
    ASSERT_NE(mProfile->GetHelperInventory(5, true), nullptr);
    const int64_t loaded[] = {mProfile->CoinCount(), mProfile->GetSpins(), mProfile->GetGoldRushGames(),
                              mProfile->GetHelperInventory(5, true)->GetQuantity()};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(loaded[i], granted[i]) << i;
}

TEST_F(UserProfileLoadTest, ADamagedPlayerRecordFallsBackToItsLastGoodSave) {
    WriteDocument("PlayerData.json", "{\n\"Coins\": 4500, \"Energy\": 3}\n");
    User()->LoadPlayerContainers();
    ASSERT_EQ(Int(u"PlayerData.Coins"), 4500);
    ASSERT_TRUE(User()->SaveSettings());
    // Every save keeps the file it replaces: after this one the last good save holds 4500 coins
    // and the saved file 4600.
    const std::string replaced = ReadFile(Documents() + "PlayerData.json");
    Store()->SetInt(u"PlayerData.Coins", 4600);
    ASSERT_TRUE(User()->SaveSettings());
    EXPECT_EQ(ReadFile(Documents() + "PlayerData.json.previous"), replaced);
    EXPECT_NE(ReadFile(Documents() + "PlayerData.json"), replaced);
    EXPECT_FALSE(std::filesystem::exists(Documents() + "DeviceSettings.json.previous")) << "only the player record";

    const std::string damaged = "{\n\"Coins\": 4600, \"Ener";
    WriteDocument("PlayerData.json", damaged);
    UserProfile::DestroyInstance();
    AddContainer(u"PlayerData", u"{}");
    mProfile = User()->GetNetworkUserProfile();
    User()->LoadPlayerContainers();
    ASSERT_EQ(User()->GetSetAsideFiles().size(), 1u);
    EXPECT_TRUE(User()->GetSetAsideFiles()[0].mFellBack);
    EXPECT_EQ(ReadFile(User()->GetSetAsideFiles()[0].mPath.c_str()), damaged);
    EXPECT_EQ(Int(u"PlayerData.Coins"), 4500);
    EXPECT_EQ(Int(u"PlayerData.Energy"), 3);
    EXPECT_FALSE(mProfile->IsUnlocked(1017)) << "the existing player, not a new one";

    // The next save writes the record again and leaves the last good save as it was.
    ASSERT_TRUE(User()->SaveSettings());
    UserProfile::DestroyInstance();
    AddContainer(u"PlayerData", u"{}");
    mProfile = User()->GetNetworkUserProfile();
    User()->LoadPlayerContainers();
    EXPECT_TRUE(User()->GetSetAsideFiles().empty());
    EXPECT_EQ(Int(u"PlayerData.Coins"), 4500);
}

TEST_F(UserProfileLoadTest, ASaveOverADamagedFileKeepsTheLastGoodSave) {
    // The saved file was found damaged by a load that took the package default in its place
    // without setting it aside: saving over it must not make it the last good save.
    const std::string good = "{\n\"Coins\": 4500}\n";
    WriteDocument("PlayerData.json", "{\n\"Coins\": 4600, \"Ener");
    WriteDocument("PlayerData.json.previous", good);
    EXPECT_FALSE(Store()->LoadFromDocumentsOrCaches(u"Coefficients/PlayerData.json"));
    SetPlayerData(u"{}");
    ASSERT_TRUE(User()->SaveSettings());
    EXPECT_EQ(ReadFile(Documents() + "PlayerData.json.previous"), good);
    // The file just saved reads, so the next save keeps it.
    const std::string saved = ReadFile(Documents() + "PlayerData.json");
    ASSERT_TRUE(User()->SaveSettings());
    EXPECT_EQ(ReadFile(Documents() + "PlayerData.json.previous"), saved);
}

TEST_F(UserProfileLoadTest, WithBothSavesDamagedBothAreKeptAndANewPlayerStarts) {
    WriteDocument("PlayerData.json", "{\n\"Coins\": 1, \"Ener");
    WriteDocument("PlayerData.json.previous", "{\n\"Coins\": 2, \"Ener");
    // Other containers keep no earlier save to fall back to.
    WriteDocument("BonusBoards.json", "{\n\"Spins\": ");
    WriteDocument("BonusBoards.json.previous", "{\n\"Spins\": 3}\n");
    User()->LoadPlayerContainers();
    std::vector<std::string> paths;
    for (const UserProfile::SetAsideFile& file : User()->GetSetAsideFiles()) {
        EXPECT_FALSE(file.mFellBack);
        paths.push_back(file.mPath.c_str());
    }
    const std::string stamp = std::string(".") + kSetAsideStamp + ".damaged";
    EXPECT_EQ(paths, (std::vector<std::string>{Documents() + "BonusBoards.json" + stamp,
                                               Documents() + "PlayerData.json" + stamp,
                                               Documents() + "PlayerData.json.previous" + stamp}));
    EXPECT_EQ(ReadFile(paths[2]), "{\n\"Coins\": 2, \"Ener");
    EXPECT_FALSE(Has(u"BonusBoards.Spins"));
    EXPECT_TRUE(mProfile->IsUnlocked(1017));
}

TEST_F(UserProfileLoadTest, ReadableSavedPlayerDataIsTheExistingPlayer) {
    WriteDocument("PlayerData.json", "{\n\"Coins\": 4500, \"Energy\": 3}\n");
    User()->LoadPlayerContainers();
    EXPECT_TRUE(User()->GetSetAsideFiles().empty());
    EXPECT_EQ(Int(u"PlayerData.Coins"), 4500);
    EXPECT_EQ(Int(u"PlayerData.Energy"), 3);
    EXPECT_FALSE(mProfile->IsUnlocked(1017));
}

// A saved record whose player id would break a header line takes the last known id instead, or
// none when the file holds none; a sound saved id is the player's.
TEST_F(UserProfileLoadTest, ASavedPlayerIdThatWouldBreakAHeaderGivesWayToTheLastKnownOne) {
    const struct {
        const char* mSaved;
        const char* mKnown;
        const char* mId;
    } rows[] = {{"r-9\\r\\nX: 1", "r-1", "r-1"}, {"r-9\\r", "r-1", "r-1"}, {"r-9\\r", "", "0"}, {"r-9", "r-1", "r-9"}};
    for (const auto& row : rows) {
        ASSERT_TRUE(Write(row.mKnown, "tok-1"));
        WriteDocument("PlayerData.json", std::string("{\n\"Coins\": 4500, \"RivoriId\": \"") + row.mSaved + "\"}\n");
        User()->LoadPlayerContainers();
        EXPECT_EQ(mProfile->GetRivoriId(), row.mId) << row.mSaved;
        EXPECT_EQ(Int(u"PlayerData.Coins"), 4500) << row.mSaved;
    }
}

TEST_F(UserProfileLoadTest, DeviceDefaultsKeepWhatIsStored) {
    AddContainer(u"DeviceSettings", uR"({"BGMEnabled": false, "SFXEnabled": true, "SoundVolume": 1,
        "SPLeaderboardResponse": {"currentSPLBScore": "broken", "previousSPLBScore": {"Score": 12}}})");
    EXPECT_TRUE(User()->EnsureDeviceSettingsDefaults());
    EXPECT_FALSE(Store()->GetBool(u"DeviceSettings.BGMEnabled"));
    EXPECT_FALSE(Has(u"DeviceSettings.MusicVolume"));
    EXPECT_EQ(Int(u"DeviceSettings.SoundVolume"), 1);
    EXPECT_EQ(Int(u"DeviceSettings.SPLeaderboardResponse.currentSPLBScore.Seed"), -1);
    EXPECT_EQ(Int(u"DeviceSettings.SPLeaderboardResponse.currentSPLBScore.Score"), 0);
    EXPECT_EQ(Int(u"DeviceSettings.SPLeaderboardResponse.currentSPLBScore.AvgPastScore"), 0);
    EXPECT_EQ(Int(u"DeviceSettings.SPLeaderboardResponse.previousSPLBScore.Score"), 12);
    EXPECT_FALSE(Store()->GetBool(u"DeviceSettings.SPLeaderboardResponse.resetSPLB"));
    // A second pass finds everything there.
    EXPECT_FALSE(User()->EnsureDeviceSettingsDefaults());
}

TEST_F(UserProfileLoadTest, PlayerDefaultsExamples) {
    const struct {
        const char16_t* stored;
        const char16_t* key;
        int64_t expected;
    } cases[] = {
        // No fifth level in the four-level table.
        {uR"({"LevelData": {"Level": 5, "XpToNextLevel": 0}})", u"PlayerData.LevelData.XpToNextLevel", 10},
        {uR"({"LevelData": {"Level": 3, "XpToNextLevel": 0}})", u"PlayerData.LevelData.XpToNextLevel", 300},
        {uR"({"LevelData": {"Level": 3, "XpToNextLevel": 17}})", u"PlayerData.LevelData.XpToNextLevel", 17},
        {uR"({"LevelData": {}})", u"PlayerData.LevelData.XpToNextLevel", 100},
        {uR"({"BattleQuestData": 4})", u"PlayerData.BattleQuestData", 4},
        {uR"({"Energy": 2})", u"PlayerData.EnergyMax", 10},
        {uR"({"Energy": 2})", u"PlayerData.Energy", 2},
        {uR"({"SpenderData": {"AmtSpent": 9}})", u"PlayerData.SpenderData.LastPurchaseDate", 0},
    };
    for (const auto& c : cases) {
        SetPlayerData(c.stored, false);
        EXPECT_TRUE(User()->EnsurePlayerDataDefaults());
        EXPECT_EQ(Int(c.key), c.expected);
    }
    SetPlayerData(uR"({"BattleQuestData": 4})", false);
    User()->EnsurePlayerDataDefaults();
    EXPECT_FALSE(Has(u"PlayerData.BattleQuestData.Id"));
}

TEST_F(UserProfileLoadTest, OfflineLeaderboardsAreFilledOnlyWhenEmpty) {
    SetPlayerData(uR"({"OfflineLeaderboard": {"Leaderboards": [{"Type": "mine"}]}})", false);
    User()->EnsurePlayerDataDefaults();
    auto* kept = Store()->GetArray(u"PlayerData.OfflineLeaderboard.Leaderboards");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->mElements.size(), 1u);

    SetPlayerData(u"{}", false);
    User()->EnsurePlayerDataDefaults();
    auto* filled = Store()->GetArray(u"PlayerData.OfflineLeaderboard.Leaderboards");
    ASSERT_NE(filled, nullptr);
    ASSERT_EQ(filled->mElements.size(), 2u);
    EXPECT_EQ(Store()->GetString(u"Type", filled->mElements[0]), "current");
    EXPECT_EQ(Store()->GetString(u"Type", filled->mElements[1]), "previous");
    auto* characters = Store()->GetArray(u"Characters", filled->mElements[1]);
    ASSERT_NE(characters, nullptr);
    ASSERT_EQ(characters->mElements.size(), 4u);
    EXPECT_EQ(Store()->GetIntTruncating(u"Id", characters->mElements[3]), 3);
    EXPECT_EQ(Store()->GetIntTruncating(u"CharacterId", characters->mElements[3]), -1);
    EXPECT_EQ(Store()->GetIntTruncating(u"Score", characters->mElements[3]), -1);
}

TEST_F(UserProfileLoadTest, NamedDeviceSettings) {
    ForgetDeviceSettings();
    EXPECT_STREQ(User()->GetLanguageCode(), "es");  // absent reads as 0
    const struct {
        int32_t language;
        const char* code;
    } languages[] = {{0, "es"}, {1, "en"}, {2, "de"}, {3, "fr"}, {9, "br"}, {15, "es"}, {20, "zh-Hans"},
                     {23, "ja"}, {26, "fr"}, {27, "es"}, {28, "en"}, {-1, "en"}};
    for (const auto& l : languages) EXPECT_STREQ(UserProfile::LanguageCode(l.language), l.code) << l.language;

    const kelvstl::string none = User()->GetLastNotifiedVersion();
    EXPECT_EQ(none, "0.0.0");
    User()->SetLastNotifiedVersion(2, 14, 3);
    // Each answer is a text of its own: the earlier one does not change under a later call.
    EXPECT_EQ(User()->GetLastNotifiedVersion(), "2.14.3");
    EXPECT_EQ(none, "0.0.0");

    EXPECT_TRUE(User()->GetShareUsageData());
    EXPECT_FALSE(Has(u"DeviceSettings.ShareUsageData"));
    User()->ReapplyShareUsageData();
    EXPECT_TRUE(Store()->GetBool(u"DeviceSettings.ShareUsageData"));
    EXPECT_TRUE(User()->GetDeviceSettingBoolOr(u"Missing", true));
    User()->SetDeviceSettingInt64(u"Deep.Path.Value", 1LL << 40);
    EXPECT_EQ(User()->GetDeviceSettingInt64(u"Deep.Path.Value"), 1LL << 40);
}

TEST_F(UserProfileLoadTest, SaveRecordsPlayTimeWhole) {
    ForgetDeviceSettings();
    User()->AddPlayTimeMs(int64_t{1} << 33);
    ASSERT_TRUE(User()->SaveSettings());
    EXPECT_EQ(Int(u"DeviceSettings.LastRankUpGameTimeInSeconds"), int64_t{1} << 33);
}

// A grant reaches the disk at the end of the frame that granted it (the application saves the
// grants of every frame): a run that ends later starts again with it. A spending, or a frame that
// granted nothing, writes nothing.
TEST_F(UserProfileLoadTest, AGrantIsSavedAtTheEndOfItsFrame) {
    using Zazi::RivoriApp::NetworkUserProfile;
    struct Case {
        const char* what;
        const char16_t* key;
        void (*grant)(NetworkUserProfile&, int32_t);
    };
    const Case cases[] = {
        {"coins", u"Coins", [](NetworkUserProfile& p, int32_t n) { p.AddCoins(n, NetworkUserProfile::kReasonNone, kelvstl::string()); }},
        {"spins", u"Spins", [](NetworkUserProfile& p, int32_t n) { p.AddSpins(n); }},
        {"gold-rush games", u"GoldRushGames", [](NetworkUserProfile& p, int32_t n) { p.AddGoldRushGames(n); }},
    };
    User()->LoadSettings();
    // The record as a fresh start reads it from the disk.
    const auto saved = [](const char16_t* key) {
        JsonSettingsStore reader;
        if (!reader.Load(u"PlayerData.json")) return -1;
        int32_t value = 0;
        reader.TryGetIntTruncating((std::u16string(u"PlayerData.") + key).c_str(), value);
        return value;
    };
    for (const Case& c : cases) {
        const int32_t before = saved(c.key);
        ASSERT_GE(before, 0) << c.what;
        c.grant(*mProfile, 2000);
        ASSERT_TRUE(mProfile->SaveGrants()) << c.what;
        EXPECT_EQ(saved(c.key), before + 2000) << c.what << ": granted, saved";
        const int32_t saves = User()->GetSaveCount();
        ASSERT_TRUE(mProfile->SaveGrants());
        EXPECT_EQ(User()->GetSaveCount(), saves) << c.what << ": nothing more granted, nothing written";
        c.grant(*mProfile, -500);
        ASSERT_TRUE(mProfile->SaveGrants());
        EXPECT_EQ(User()->GetSaveCount(), saves) << c.what << ": a spending waits for the next save";
        EXPECT_EQ(saved(c.key), before + 2000) << c.what;
    }
}

// ---- Wallet counters ------------------------------------------------------------------------

class WalletCountersTest : public UserProfileLoadTest {
protected:
    struct Capture : Zazi::Messaging::IHandler {
        bool HandleMessage(unsigned int id, void* data) override {
            auto* change = static_cast<PlayerWalletCounters::WalletChange*>(data);
            seen.push_back({id, change->mAmount, change->mX});
            return true;
        }
        struct Seen {
            unsigned id;
            int32_t amount;
            float x;
        };
        std::vector<Seen> seen;
    } mCapture;
    void SetUp() override {
        UserProfileLoadTest::SetUp();
        for (uint32_t id : {872u, 877u}) mServer->AddHandler(&mCapture, id);
    }
    void TearDown() override {
        for (uint32_t id : {872u, 877u}) mServer->RemoveHandler(&mCapture, id);
        UserProfileLoadTest::TearDown();
    }
};

TEST_F(WalletCountersTest, CoinsStepTowardsTheStoredValue) {
    const struct {
        int32_t stored;
        int32_t shown;
        int32_t amount;
        int32_t expected;
    } cases[] = {
        {1000, 900, 50, 950},  {1000, 900, 500, 1000}, {800, 1000, -50, 950},
        {800, 1000, -500, 800}, {800, 1000, 0, 1000},  {1000, 900, 0, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " " + std::to_string(c.shown) + " " + std::to_string(c.amount));
        PlayerWalletCounters::DestroyInstance();
        mProfile->StoreCoins(c.shown, 0);
        PlayerWalletCounters* counters = PlayerWalletCounters::GetInstance();
        EXPECT_EQ(counters->GetCoins(), c.shown);
        mProfile->StoreCoins(c.stored, 0);
        mCapture.seen.clear();
        counters->AddCoins(c.amount, 12.0f, 30.0f);
        EXPECT_EQ(counters->GetCoins(), c.expected);
        ASSERT_EQ(mCapture.seen.size(), 1u);
        EXPECT_EQ(mCapture.seen[0].id, 872u);
        EXPECT_EQ(mCapture.seen[0].amount, c.amount);
        EXPECT_EQ(mCapture.seen[0].x, 12.0f);
    }
}

TEST_F(WalletCountersTest, EnergyIsClampedWhenTheCoefficientSaysSo) {
    const struct {
        const char16_t* coefficients;
        int32_t stored;
        int32_t shown;
    } cases[] = {
        {u"{}", 14, 10}, {uR"({"ClampEnergyMax": true})", -3, 0}, {uR"({"ClampEnergyMax": false})", 14, 14},
        {uR"({"ClampEnergyMax": true})", 7, 7},
    };
    for (const auto& c : cases) {
        PlayerWalletCounters::DestroyInstance();
        AddContainer(u"GameplayCoefficients", c.coefficients);
        mProfile->SetPlayerDataInt(u"EnergyMax", 10);
        mProfile->SetPlayerDataInt(u"Energy", c.stored);
        EXPECT_EQ(PlayerWalletCounters::GetInstance()->GetEnergy(), c.shown) << c.stored;
    }
}

TEST_F(WalletCountersTest, FrozenCountersIgnoreRefreshButNotTheirOwnSteps) {
    mProfile->StoreCoins(100, 0);
    mProfile->SetPlayerDataInt(u"Trophies", 33);
    mProfile->SetLevelIndex(2);
    PlayerWalletCounters* counters = PlayerWalletCounters::GetInstance();
    EXPECT_EQ(counters->Refresh(), 33);
    EXPECT_EQ(counters->GetLevelIndex(), 2);
    counters->SetLive(false);
    mProfile->StoreCoins(500, 0);
    EXPECT_EQ(counters->Refresh(), 0);
    EXPECT_EQ(counters->GetCoins(), 100);
    counters->AddXp(25, -1.0f, -1.0f);
    EXPECT_EQ(counters->GetXp(), mProfile->GetCurrentXp() + 25);
    counters->SetLive(true);
    counters->Refresh();
    EXPECT_EQ(counters->GetCoins(), 500);
    // Shut down with its destructor; the next use starts from the record again.
    PlayerWalletCounters::DestroyInstance();
    EXPECT_FALSE(PlayerWalletCounters::HasInstance());
    EXPECT_EQ(PlayerWalletCounters::GetInstance()->GetCoins(), 500);
}

// The counters read the record they were made over: a new profile's counters read the new one.
TEST_F(WalletCountersTest, TheCountersGoWithTheProfileTheyWereMadeOver) {
    mProfile->StoreCoins(100, 0);
    EXPECT_EQ(PlayerWalletCounters::GetInstance()->GetCoins(), 100);
    UserProfile::DestroyInstance();
    EXPECT_FALSE(PlayerWalletCounters::HasInstance());
    mProfile = User()->GetNetworkUserProfile();
    mProfile->EnsurePlayerData();
    mProfile->StoreCoins(300, 0);
    PlayerWalletCounters* counters = PlayerWalletCounters::GetInstance();
    EXPECT_EQ(counters->GetCoins(), 300);
    counters->AddCoins(0, -1.0f, -1.0f);
    EXPECT_EQ(counters->GetCoins(), 300) << "a step reads the living record";
}

} // namespace
} // namespace PlayerRecordTesting
