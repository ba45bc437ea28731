// The helper inventory: a change of a stock at its bounds and what the server is told of it, the
// helper manager's reload on the replaced "helper" file and its list lookups, and an inventory a
// purchase filled surviving a restart.
#include "game/powerups/FervoHelper.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/StoreProductReceiptBase.h"
#include "support/StoreEconomyScope.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using Zazi::RivoriApp::FervoHelperManager;
using Zazi::RivoriApp::PlayerCommand;
using Zazi::VududaDezor::FervoHelperInventory;
using TestSupport::StoreEconomyScope;

// Each row gives the stock held, the change asked for, the stock afterwards and the change
// reported. The last two can differ from the request: 2 held and -5 asked leaves 0 and reports -2,
// and 9997 with +5 stops at 9999 and reports 2. If the request were reported instead, the server's
// count would drift from the player's.
TEST(HelperInventory, AStockNeverGoesBelowZeroAndTheServerHearsTheChangeMade) {
    TestSupport::RecordingCommandQueue commands;
    Zazi::RivoriApp::IPlayerCommandQueue::Set(&commands);
    struct Row {
        int32_t mHeld;
        int32_t mDelta;
        int32_t mAfter;
        int64_t mQueued;
    };
    // The extreme rows guard the arithmetic: INT_MAX - 1 plus 5 does not fit 32 bits, so the bound
    // has to be applied without forming that sum. A stock already below zero, -2, is neither
    // lowered nor lifted by a loss.
    const Row rows[] = {
        {3, 2, 5, 2},        {5, -5, 0, -5},      {0, -1, 0, 0},          {2, -5, 0, -2},
        {3, 0, 3, 0},        {0, INT_MIN, 0, 0},  {-2, -1, -2, 0},
        // A gain stops at the helper uses' ceiling, which a loaded save keeps too; a stock above
        // it (an old save's) is not taken down by a gain.
        {9990, 5, 9995, 5},  {9997, 5, 9999, 2},  {9999, 1, 9999, 0},   {INT_MAX - 1, 5, INT_MAX - 1, 0},
        {0, INT_MAX, 9999, 9999},
    };
    for (const Row& row : rows) {
        commands.Clear();
        FervoHelperInventory inventory(31, row.mHeld, 0);
        EXPECT_EQ(inventory.AddQuantity(row.mDelta), row.mAfter) << row.mHeld << " " << row.mDelta;
        EXPECT_EQ(inventory.GetQuantity(), row.mAfter);
        ASSERT_EQ(commands.CountOfType(PlayerCommand::kUpdatePlayerHelperInventory), 1) << "even a change of 0 is queued";
        // 31 is the id the inventory was built with, and it selects this helper's entry in the
        // command.
        const PlayerCommand::Field* field = commands.Last().FindField("Quantity", 31);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->mValue, row.mQueued) << row.mHeld << " " << row.mDelta;
    }
    // The queue is a local of this test, so the pointer to it is withdrawn before it goes out of
    // scope.
    Zazi::RivoriApp::IPlayerCommandQueue::Set(nullptr);
}

TEST(HelperInventory, TheManagerReloadsOnlyForTheHelperFileAndItsListsAnswerByIndex) {
    StoreEconomyScope economy(R"({"products": []})");
    FervoHelperManager* manager = FervoHelperManager::GetInstance();
    ASSERT_EQ(manager->GetCount(), 2);
    EXPECT_EQ(manager->GetMaxId(), StoreEconomyScope::kFinisher);
    EXPECT_EQ(manager->GetAt(0)->GetUId(), StoreEconomyScope::kPowerUp);
    // An index equal to the count and a negative one both answer null.
    EXPECT_EQ(manager->GetAt(2), nullptr);
    EXPECT_EQ(manager->GetAt(-1), nullptr);
    EXPECT_NE(manager->FindFinisher(0), nullptr);

    // The file comes again: 402 is no longer active, 403 is new and inactive.
    TestSupport::HelperStoreScope::SetContainer(u"helper", R"({"helpers": [{"uId": 401, "active": 1, "type": 0, "typeId": 1},)"
                                                           R"( {"uId": 402, "active": 0, "type": 2, "typeId": 0}, {"uId": 403, "active": 0, "type": 0, "typeId": 4}]})");
    // A plural, a different case and a mere prefix: the file name has to match exactly. Helper 403
    // exists only in the new file, so its absence shows that no reload took place.
    for (const char* name : {"helpers", "Helper", "help"}) {
        StoreEconomyScope::Server()->MessageSend(FervoHelperManager::kMsgDataFileReplaced, const_cast<char*>(name));
        EXPECT_EQ(manager->FindInactiveById(403), nullptr) << name;
    }
    StoreEconomyScope::Server()->MessageSend(FervoHelperManager::kMsgDataFileReplaced, const_cast<char*>("helper"));
    ASSERT_NE(manager->FindInactiveById(403), nullptr);
    // The inactive list keeps the file's order, 402 at index 0 and 403 at index 1. Finisher 402
    // has moved there from the active list, so it is now found through the second list's lookup.
    EXPECT_EQ(manager->GetInactiveAt(1), manager->FindInactiveById(403));
    EXPECT_EQ(manager->GetInactiveAt(2), nullptr);
    ASSERT_NE(manager->FindFinisherInSecondList(0), nullptr);
    EXPECT_EQ(manager->FindFinisherInSecondList(0)->GetUId(), StoreEconomyScope::kFinisher);
    // The inactive 403 does not raise it either.
    EXPECT_EQ(manager->GetMaxId(), StoreEconomyScope::kFinisher) << "the highest id never goes down";
}

TEST(HelperInventory, WhatAPurchaseGrantedIsStillHeldAfterARestart) {
    StoreEconomyScope economy(R"({"products": [{"name": "Uses", "productId_iosNA": 9, "available": 1,)"
                              R"( "prizes": [{"type": "helperUses", "reward": 4, "rewardId": 402}, {"type": "unlock", "rewardId": 401}]}]})");
    Zazi::RivoriApp::UserProfile::GetInstance()->LoadPlayerContainers();
    // The id 9 ties the three parts together: the catalogue entry, the product listed here and the
    // receipt below.
    economy.SetProducts({{9, "$1.99"}});
    Zazi::IPSP::StoreProductReceiptBase receipt(9, "", "receipt");
    StoreEconomyScope::Server()->MessageSend(Zazi::RivoriApp::RivoriServiceMessageListener::kMsgPurchaseCompleted, &receipt);
    ASSERT_EQ(StoreEconomyScope::Held(StoreEconomyScope::kFinisher), 4);
    // The unlock prize names no quantity, yet three uses of the power-up are held after the
    // purchase.
    ASSERT_EQ(StoreEconomyScope::Held(StoreEconomyScope::kPowerUp), 3);

    // A new start reads the record from its file.
    Zazi::RivoriApp::PlayerWalletCounters::DestroyInstance();
    Zazi::RivoriApp::UserProfile::DestroyInstance();
    // An empty record is put in the store before loading, so the quantities checked below must
    // come from the file and not from values left in memory.
    JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(u"{}", u"PlayerData"));
    Zazi::RivoriApp::UserProfile::GetInstance()->LoadPlayerContainers();
    EXPECT_EQ(StoreEconomyScope::Held(StoreEconomyScope::kFinisher), 4);
    EXPECT_EQ(StoreEconomyScope::Held(StoreEconomyScope::kPowerUp), 3);
    EXPECT_TRUE(StoreEconomyScope::Player()->IsUnlocked(StoreEconomyScope::kPowerUp));
}

} // namespace
