// A bonus-board prize read from its JSON object and granted to the player by its kind.
#include "data/json/JsonDomNode.h"
#include "game/powerups/FervoHelperCatalog.h"
#include "game/powerups/FervoHelperManager.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "services/store/BonusBoardPrize.h"
#include "support/GameDataScope.h"
#include "support/HelperStore.h"
#include "support/PlayerRecordDoubles.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Zazi::RivoriApp::NetworkUserProfile;
using Zazi::RivoriApp::PlayerCommand;
using Zazi::RivoriApp::BonusBoardPrize;

// Gives each test a message server, a recording command queue and a small helper table, so a grant
// can be checked by the player's balances, by the message it sends and by the command it queues.
class BonusBoardPrizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mData.IsLoaded());
        // The server has to exist before the watcher can be added to it.
        Zazi::GameFoundation::GameMessaging::CreateServer(nullptr);
        Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(&mWatcher, NetworkUserProfile::kMessageBonusBoardReset);
        Zazi::RivoriApp::IPlayerCommandQueue::Set(&mCommands);
        // An instance left from before would still hold its old helpers. It is destroyed first,
        // then the table is written, and the GetInstance call below builds a new one over it.
        Zazi::RivoriApp::FervoHelperManager::DestroyInstance();
        // Two active helpers of different types: 401 serves the power-up prize and 402 the
        // finisher.
        TestSupport::HelperStoreScope::SetContainer(u"helper", R"({"helpers": [{"uId": 401, "active": 1, "type": 0, "typeId": 1},)"
                                                               R"( {"uId": 402, "active": 1, "type": 2, "typeId": 0}]})");
        Zazi::RivoriApp::FervoHelperManager::GetInstance();
        Zazi::RivoriApp::FervoHelperCatalog::Register(&mCatalog);
        Player()->EnsurePlayerData();
    }
    // The catalog and the command queue are members of this fixture, so their global pointers are
    // cleared before the members are destroyed.
    void TearDown() override {
        Zazi::RivoriApp::FervoHelperCatalog::Register(nullptr);
        Zazi::RivoriApp::IPlayerCommandQueue::Set(nullptr);
        Zazi::RivoriApp::UserProfile::DestroyInstance();
        Zazi::GameFoundation::GameMessaging::DestroyServer();
    }

    // The text is wrapped under a "prize" key so that values which are no object, such as 7 or an
    // array, can be looked up as well. Widening goes byte by byte, so the JSON passed in must be
    // plain ASCII. All calls share one container name, and the latest text is the one read.
    static BonusBoardPrize Read(const std::string& json) {
        const std::string text = "{\"prize\": " + json + "}";
        const std::u16string wide(text.begin(), text.end());
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"PrizeTest"));
        BonusBoardPrize prize;
        prize.Read(JsonSettingsStore::GetInstance()->FindNode(u"PrizeTest.prize", nullptr, true));
        return prize;
    }
    static NetworkUserProfile* Player() { return Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile(); }
    // The lookup can return null for a helper the player does not have, which counts as zero here.
    static int64_t HeldOf(int32_t helper) {
        const auto* inventory = Player()->GetHelperInventory(helper, false);
        return inventory ? inventory->GetQuantity() : 0;
    }

    TestSupport::GameDataScope mData;
    Zazi::RivoriApp::FervoHelperCatalog mCatalog;
    TestSupport::RecordingCommandQueue mCommands;
    // Declared before the watcher, which takes its address; members are built in the order of
    // declaration.
    TestSupport::RecordingHandler::Log mLog;
    TestSupport::RecordingHandler mWatcher{'w', &mLog};
};

// The quantity 5000000000 is more than 32 bits can hold, so it shows that the amount is read in 64
// bits. Whether such an amount may be granted is decided only in Grant.
TEST_F(BonusBoardPrizeTest, EveryMemberIsReadAndAMissingOneKeepsItsDefault) {
    const BonusBoardPrize full = Read(R"({"type": "powerup", "quantity": 5000000000, "image": "a.png", "imageBg": "b.png",
                                          "name": "STRID_X", "uId": 31, "imageBGTint": "red"})");
    EXPECT_EQ(std::string(full.GetImageBGTint().c_str()), "red");
    EXPECT_TRUE(Read(R"({"type": "coins", "imageBGTint": "red"})").GetImageBGTint().empty()) << "only a helper's background is tinted";
    EXPECT_EQ(std::string(full.GetType().c_str()), "powerup");
    EXPECT_EQ(full.GetQuantity(), 5000000000);
    EXPECT_EQ(std::string(full.GetImage().c_str()), "a.png");
    EXPECT_EQ(std::string(full.GetImageBg().c_str()), "b.png");
    EXPECT_EQ(std::string(full.GetName().c_str()), "STRID_X");
    EXPECT_EQ(full.GetUId(), 31);
    // No members, two values that are no object, and members of the wrong type all end the same
    // way: a number as type or a string as quantity counts as missing, and a prize without a type
    // grants nothing.
    for (const char* json : {"{}", "[1, 2]", "7", R"({"type": 3, "quantity": "many"})"}) {
        const BonusBoardPrize empty = Read(json);
        EXPECT_TRUE(empty.GetType().empty()) << json;
        EXPECT_EQ(empty.GetQuantity(), 0) << json;
        EXPECT_EQ(empty.GetUId(), 0) << json;
        EXPECT_FALSE(empty.Grant()) << json;
    }
}

TEST_F(BonusBoardPrizeTest, APrizeIsGrantedByItsTypeIgnoringCase) {
    struct Row {
        const char* mJson;
        // Run before and after the grant, so a row states only its gain and does not depend on
        // what earlier rows gave.
        std::function<int64_t()> mMeasure;
        int64_t mGain;
    };
    // With 3 of 10 energy, a recharge whose quantity is 0 fills up to capacity, which gives the 7
    // expected below.
    Player()->SetPlayerDataInt(u"Energy", 3);
    Player()->SetPlayerDataInt(u"EnergyMax", 10);
    // An unlock takes its id from uId, and from quantity when uId is 0. The row with quantity 8
    // and uId 9 weighs the two: 10 means only 9 was unlocked, 11 would mean both and 1 only 8.
    const Row rows[] = {
        {R"({"type": "Coins", "quantity": 30})", [] { return Player()->CoinCount(); }, 30},
        {R"({"type": "spin", "quantity": 2})", [] { return Player()->GetSpins(); }, 2},
        {R"({"type": "GOLDRUSHGAME", "quantity": 3})", [] { return Player()->GetGoldRushGames(); }, 3},
        {R"({"type": "unlock", "quantity": 1, "uId": 1160})", [] { return Player()->IsUnlocked(1160) ? 1 : 0; }, 1},
        {R"({"type": "unlock", "quantity": 7, "uId": 0})", [] { return Player()->IsUnlocked(7) ? 1 : 0; }, 1},
        {R"({"type": "unlock", "quantity": 8, "uId": 9})", [] { return Player()->IsUnlocked(9) * 10 + Player()->IsUnlocked(8); }, 10},
        {R"({"type": "energyRecharge", "quantity": 0})", [] { return Player()->GetPlayerDataEnergy(); }, 7},
        {R"({"type": "PowerUp", "quantity": 4, "uId": 401})", [] { return HeldOf(401); }, 4},
        {R"({"type": "finisher", "quantity": 2, "uId": 402})", [] { return HeldOf(402); }, 2},
    };
    for (const Row& row : rows) {
        const int64_t before = row.mMeasure();
        EXPECT_TRUE(Read(row.mJson).Grant()) << row.mJson;
        EXPECT_EQ(row.mMeasure() - before, row.mGain) << row.mJson;
    }
}

TEST_F(BonusBoardPrizeTest, APrizeNeverTakesAndStaysWithinItsKindsCeiling) {
    Player()->SetPlayerDataInt(u"Energy", 30);
    Player()->SetPlayerDataInt(u"EnergyMax", 10);
    // A refill above capacity gives its amount alone: energy never falls to the capacity.
    EXPECT_TRUE(Read(R"({"type": "energyRecharge", "quantity": 2})").Grant());
    EXPECT_EQ(Player()->GetPlayerDataEnergy(), 30);
    const int32_t coins = Player()->CoinCount();
    const int32_t spins = Player()->GetSpins();
    // An amount over the limit of its kind is refused whole and not cut down to it, so the
    // balances must be exactly what they were before.
    for (const char* json : {R"({"type": "coins", "quantity": 2147483647})", R"({"type": "spin", "quantity": 100000})",
                             R"({"type": "PowerUp", "quantity": -4, "uId": 401})", R"({"type": "energy", "quantity": 10000})"})
        EXPECT_FALSE(Read(json).Grant()) << json;
    EXPECT_EQ(Player()->CoinCount(), coins);
    EXPECT_EQ(Player()->GetSpins(), spins);
    EXPECT_EQ(Player()->GetPlayerDataEnergy(), 30);
}

// The prize shows in two places: the reset message, which carries the number 1 in its data
// pointer, and one board-reset command, whose PremiumBoardTime field is the quantity unchanged.
TEST_F(BonusBoardPrizeTest, PremiumBoardTimeStartsAPremiumBoard) {
    EXPECT_TRUE(Read(R"({"type": "time", "quantity": 86400000})").Grant());
    // Fatal, because the next check reads the first entry and an empty log has none.
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_EQ(reinterpret_cast<intptr_t>(mLog[0].mData), 1);
    ASSERT_EQ(mCommands.CountOfType(PlayerCommand::kBoardReset), 1);
    EXPECT_EQ(mCommands.Last().FindField("PremiumBoardTime")->mValue, 86400000);
}

// The type must match as a whole word, so "spins" is not "spin". 3000000000 is read correctly but
// exceeds a signed 32-bit balance, and 999 is not in the helper table.
TEST_F(BonusBoardPrizeTest, UnknownTypesAndAmountsOutOfRangeGrantNothing) {
    const int32_t coins = Player()->CoinCount();
    for (const char* json : {R"({"type": "gems", "quantity": 5})", R"({"type": "spins", "quantity": 5})",
                             R"({"type": "coins", "quantity": -5})", R"({"type": "coins", "quantity": 3000000000})",
                             R"({"type": "powerup", "quantity": 1, "uId": 999})", R"({"type": "time", "quantity": -1})"})
        EXPECT_FALSE(Read(json).Grant()) << json;
    EXPECT_EQ(Player()->CoinCount(), coins);
    // The refused time of -1 must not have queued a board reset either.
    EXPECT_EQ(mCommands.CountOfType(PlayerCommand::kBoardReset), 0);
}

} // namespace
