// The helper manager's two lists, its lookups and reloads, the golden-mino unlock and the
// finisher award, over data-store containers made for each test.
#include "game/powerups/FervoHelperManager.h"

#include "game/powerups/FervoHelper.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "services/store/FinisherManager.h"
#include "support/HelperStore.h"
#include "support/RecordingHandler.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using Zazi::RivoriApp::FervoHelperManager;
using Zazi::RivoriApp::FinisherManager;
using Zazi::VududaDezor::FervoHelper;
using TestSupport::HelperStoreScope;
using TestSupport::PowerUpEntry;

namespace {

// Flattens a helper list into its uIds in list order, so one vector comparison checks both which
// definitions are in a list and how they are ordered, and a failure prints ids instead of
// pointers.
std::vector<int32_t> UIds(const FervoHelperManager::HelperList& list) {
    std::vector<int32_t> ids;
    for (const FervoHelper* helper : list) ids.push_back(helper->GetUId());
    return ids;
}

// uId 10 + active value; 15 has no "active" at all.
const std::string kEditionEntries =
    PowerUpEntry(11, 1, 1, 1, 1) + "," + PowerUpEntry(12, 2, 1, 1, 2) + "," + PowerUpEntry(13, 3, 1, 1, 3) + "," +
    PowerUpEntry(10, 0, 1, 1, 0) + ", {\"uId\": 15, \"type\": 0, \"typeId\": 5}, 7, null," +
    "{\"uId\": 16, \"active\": \"1\", \"type\": 0, \"typeId\": 6}";

// GoogleTest builds a new fixture object for each test, so mStore lives from before the body
// starts until after it ends. The static HelperStoreScope calls in the tests rely on a scope being
// alive.
class HelperManagerTest : public ::testing::Test {
protected:
    HelperStoreScope mStore;
};

} // namespace

// Active 1 counts in both editions, 2 only in North America and 3 only elsewhere. Active 0, a
// missing value (uId 15) and the string "1" (uId 16) all make a definition inactive.
TEST_F(HelperManagerTest, TheActiveValueSplitsTheListsByEdition) {
    const struct {
        bool mNorthAmerica;
        std::vector<int32_t> mActive;
        std::vector<int32_t> mInactive;
    } cases[] = {
        {true, {11, 12}, {13, 10, 15, 16}},
        {false, {11, 13}, {12, 10, 15, 16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mNorthAmerica ? "North America" : "rest of world");
        // The edition is chosen before the definitions are loaded, because it decides which list
        // each of them goes into.
        FervoHelperManager::SetNorthAmericaBuild(c.mNorthAmerica);
        FervoHelperManager* manager = HelperStoreScope::SetHelpers(kEditionEntries);
        EXPECT_EQ(UIds(manager->GetActiveHelpers()), c.mActive);
        // Both lists keep the order of the file, which is why 13 stands before 10 here. The
        // entries 7 and null are no objects and turn up in neither list: eight entries give six
        // definitions.
        EXPECT_EQ(UIds(manager->GetInactiveHelpers()), c.mInactive);
        // The second flag is cleared for the active definitions only.
        for (const FervoHelper* helper : manager->GetActiveHelpers()) EXPECT_FALSE(helper->GetSecondFlag());
        for (const FervoHelper* helper : manager->GetInactiveHelpers()) EXPECT_TRUE(helper->GetSecondFlag());
    }
}

TEST_F(HelperManagerTest, LookupsSearchTheirOwnList) {
    // The typeId 0 is shared by two power-ups, a finisher and an item, so a lookup that compared
    // the typeId without the type would return the wrong definition. Only 136 is inactive.
    FervoHelperManager* manager = HelperStoreScope::SetHelpers(
        PowerUpEntry(100, 0, 3, 2) + "," + PowerUpEntry(136, 36, 1, 4, 0) + "," +
        "{\"uId\": 200, \"active\": 1, \"type\": 2, \"typeId\": 0}," +
        "{\"uId\": 300, \"active\": 1, \"type\": 1, \"typeId\": 0}," + PowerUpEntry(101, 0, 9, 9));

    // The first power-up of that id wins.
    ASSERT_NE(manager->FindPowerUp(0), nullptr);
    // Definition 101 has typeId 0 as well but comes later in the list, so 100 is returned.
    EXPECT_EQ(manager->FindPowerUp(0)->GetUId(), 100);
    // Power-up 36 exists only as the inactive definition 136. The plain lookup does not fall back
    // to the second list, and the second list's lookup does not fall back to the first.
    EXPECT_EQ(manager->FindPowerUp(36), nullptr);
    ASSERT_NE(manager->FindPowerUpInSecondList(36), nullptr);
    EXPECT_EQ(manager->FindPowerUpInSecondList(36)->GetMaxInMatrix(), 4);
    EXPECT_EQ(manager->FindPowerUpInSecondList(0), nullptr);
    // A finisher or an item of the same typeId is no power-up, and the other way round.
    ASSERT_NE(manager->FindFinisher(0), nullptr);
    EXPECT_EQ(manager->FindFinisher(0)->GetUId(), 200);
    EXPECT_EQ(manager->FindFinisher(1), nullptr);
    // This lookup goes by uId and takes any type: 300 is an item, which neither the power-up nor
    // the finisher lookup returns.
    EXPECT_EQ(manager->FindByDefinition(300)->GetType(), FervoHelper::kKindItem);
    // An inactive definition gives null here just like the unknown uId 999, so null does not prove
    // that the definition is missing from the file.
    EXPECT_EQ(manager->FindByDefinition(136), nullptr);
    EXPECT_EQ(manager->FindByDefinition(999), nullptr);
}

TEST_F(HelperManagerTest, AReloadUpdatesDefinitionsInPlace) {
    FervoHelperManager* manager = HelperStoreScope::SetHelpers(PowerUpEntry(100, 0, 3, 2) + "," + PowerUpEntry(101, 1, 1, 1));
    // This pointer is kept across the reload below, as a holder of a definition elsewhere would
    // keep it.
    FervoHelper* first = manager->FindByDefinition(100);
    ASSERT_NE(first, nullptr);

    // The file comes again with a changed definition, one that went inactive and one more.
    HelperStoreScope::SetContainer(u"helper", "{\"helpers\": [" + PowerUpEntry(100, 0, 8, 5) + "," +
                                                  PowerUpEntry(101, 1, 1, 1, 0) + "," + PowerUpEntry(102, 2, 1, 1) +
                                                  "]}");
    manager->Load();
    // The same object is updated, so pointers taken before a reload stay valid and see the new
    // values: the frequency goes from 3 to 8 and the matrix limit from 2 to 5.
    EXPECT_EQ(manager->FindByDefinition(100), first);
    EXPECT_EQ(first->GetFrequency(), 8);
    EXPECT_EQ(first->GetMaxInMatrix(), 5);
    // A definition that changed lists is new in its new list and stays in the old one.
    EXPECT_EQ(UIds(manager->GetActiveHelpers()), (std::vector<int32_t>{100, 101, 102}));
    // 101 is now in both lists. A load looks for the uId only in the list that the new active
    // value selects, adds it there if absent, and removes nothing from the other.
    EXPECT_EQ(UIds(manager->GetInactiveHelpers()), (std::vector<int32_t>{101}));

    // A missing list leaves everything as it is.
    HelperStoreScope::SetContainer(u"helper", "{\"other\": []}");
    manager->Load();
    // Without a "helpers" list the load does not empty what it already holds, so the three active
    // definitions remain.
    EXPECT_EQ(manager->GetActiveHelpers().size(), 3u);
}

TEST_F(HelperManagerTest, ActiveDefinitionsLearnTheLevelThatUnlocksThem) {
    // The awards are put in place before the helpers, so that they are there when the definitions
    // load. Two forms of reward count as an unlock: the type "unlock", and a "powerup" reward with
    // "unlock" set to true.
    HelperStoreScope::SetContainer(u"LevelingAwards", R"({"levels": [
        {"level": 3, "rewards": [{"type": "unlock", "uId": 101}]},
        {"level": 8, "rewards": [{"type": "powerup", "uId": 100, "unlock": true}]}]})");
    FervoHelperManager* manager = HelperStoreScope::SetHelpers(
        PowerUpEntry(100, 0, 1, 1) + "," + PowerUpEntry(101, 1, 1, 1) + "," + PowerUpEntry(102, 2, 1, 1));
    EXPECT_EQ(manager->FindByDefinition(100)->GetUnlockLevel(), 8);
    EXPECT_EQ(manager->FindByDefinition(101)->GetUnlockLevel(), 3);
    // No reward names 102, so its level stays at -1, which keeps it apart from a real level.
    EXPECT_EQ(manager->FindByDefinition(102)->GetUnlockLevel(), -1);
}

TEST_F(HelperManagerTest, GoldenMinosNeedTheirUnlock) {
    FervoHelperManager* manager = HelperStoreScope::SetHelpers("");
    EXPECT_FALSE(manager->AreGoldenMinosUnlocked());
    // The unlock looked for is the number 1022. The same digits as a string do not count, nor does
    // the neighbouring 1021.
    HelperStoreScope::SetContainer(u"PlayerData", "{\"Unlocks\": [1006, \"1022\", 1021]}");
    EXPECT_FALSE(manager->AreGoldenMinosUnlocked());
    // The manager is not reloaded between these checks, so the answer must come from the player
    // data at the time of the call.
    HelperStoreScope::SetContainer(u"PlayerData", "{\"Unlocks\": [1006, 1022]}");
    EXPECT_TRUE(manager->AreGoldenMinosUnlocked());
}

TEST_F(HelperManagerTest, TheShippedDefinitionsLoad) {
    namespace fs = std::filesystem;
    const fs::path file = fs::path(TestSupport::SourceDir()) / "assets" /
                          "Assets" / "Coefficients" / "helper.json";
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    HelperStoreScope::SetContainer(u"helper", text);
    // The old instance is dropped after the container is set, so that the next GetInstance()
    // builds a manager from the shipped text alone.
    FervoHelperManager::DestroyInstance();
    FervoHelperManager* manager = FervoHelperManager::GetInstance();

    // Type ids 0 to 39 must have no gap, but each may be active or inactive, so the second list is
    // tried when the first has no match.
    for (int32_t id = 0; id < 40; ++id) {
        const FervoHelper* helper = manager->FindPowerUp(id);
        if (!helper) helper = manager->FindPowerUpInSecondList(id);
        ASSERT_NE(helper, nullptr) << "power-up " << id;
        EXPECT_EQ(helper->GetWeighting(), 20) << id;
        // The summary of a game and the screens show the definition's name.
        EXPECT_FALSE(helper->GetName().empty()) << "power-up " << id;
    }
    for (int32_t id = 0; id < 10; ++id) {
        const FervoHelper* finisher = manager->FindFinisher(id);
        ASSERT_NE(finisher, nullptr) << "finisher " << id;
        EXPECT_FALSE(finisher->GetName().empty()) << "finisher " << id;
    }
}

TEST_F(HelperManagerTest, AwardingAFinisherRecordsItsValueAndAnnouncesIt) {
    FervoHelperManager* manager = HelperStoreScope::SetHelpers(
        "{\"uId\": 203, \"active\": 1, \"type\": 2, \"typeId\": 3}," + PowerUpEntry(100, 0, 1, 1));
    // Creating a server may fail because one already exists. That is fine as long as there is a
    // server to register the listener with.
    ASSERT_TRUE(Zazi::GameFoundation::GameMessaging::CreateServer(nullptr) ||
                Zazi::GameFoundation::GameMessaging::HasServer());
    TestSupport::RecordingHandler::Log log;
    TestSupport::RecordingHandler listener('l', &log);
    Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(&listener, FinisherManager::kMsgFinisherAwarded);

    FervoHelper* finisher = manager->FindFinisher(3);
    ASSERT_NE(finisher, nullptr);
    EXPECT_TRUE(FinisherManager::GetInstance()->AwardFinisher(finisher, 22));
    EXPECT_EQ(finisher->GetAwardValue(), 22);
    // One award sends exactly one message, and its data is the finisher itself, so a listener can
    // read the award value that was recorded.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].mData, finisher);

    // A power-up is never awarded as a finisher.
    FervoHelper* powerUp = manager->FindPowerUp(0);
    EXPECT_FALSE(FinisherManager::GetInstance()->AwardFinisher(powerUp, 5));
    EXPECT_FALSE(FinisherManager::GetInstance()->AwardFinisher(nullptr, 5));
    // The refused calls leave no trace: the power-up keeps the -1 of a definition never awarded,
    // and the log still holds only the first message.
    EXPECT_EQ(powerUp->GetAwardValue(), -1);
    EXPECT_EQ(log.size(), 1u);

    // The listener is a local object, so it is taken off the server before it goes out of scope,
    // and while the server still exists.
    Zazi::GameFoundation::GameMessaging::GetServer()->RemoveHandler(&listener, FinisherManager::kMsgFinisherAwarded);
    Zazi::GameFoundation::GameMessaging::DestroyServer();
    FinisherManager::DestroyInstance();
}
