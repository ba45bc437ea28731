// The goals' prize items read from their objects, and the prize manager's start-up read of
// "Goals.prizes".
#include "services/store/PrizeItem.h"
#include "services/store/PrizeManager.h"
#include "profile/player/GoalRecords.h"
#include "support/HelperStore.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Zazi::RivoriApp::PrizeInstance;
using Zazi::RivoriApp::PrizeItem;
using Zazi::RivoriApp::PrizeManager;
using TestSupport::HelperStoreScope;

// Puts the prize under a named container, because the store finds nodes by path. Each call
// replaces the container of the call before. The prize is returned by value, and the caller must
// hold a HelperStoreScope.
PrizeItem ReadPrize(const std::string& json) {
    HelperStoreScope::SetContainer(u"PrizeItemTest", "{\"prize\": " + json + "}");
    PrizeItem prize;
    prize.Read(JsonSettingsStore::GetInstance()->FindNode(u"PrizeItemTest.prize", nullptr, true));
    return prize;
}

TEST(PrizeItem, TheKindValueAndHelperUsesAreRead) {
    HelperStoreScope store;
    // Kinds are matched with their exact case, so "Coins" gives no kind, though its value 250 is
    // still read. The additional data is text for an unlock and a list for helper uses, and a list
    // under "coins" is ignored.
    const struct {
        const char* mJson;
        int32_t mKind;
        int32_t mValue;
        const char* mText;
        size_t mUses;
    } rows[] = {
        {R"({"prizeType": "coins", "prizeValue": 250})", PrizeInstance::kKindCoins, 250, "", 0},
        {R"({"prizeType": "Coins", "prizeValue": 250})", PrizeItem::kKindNone, 250, "", 0},
        {R"({"prizeType": "helperUnlock", "prizeValue": 31, "prizeAdditionalData": "note"})", PrizeInstance::kKindUnlock, 31, "note", 0},
        {R"({"prizeType": "helperUses", "prizeAdditionalData": [{"uId": 5, "uses": 2}, 7, {"uId": 5, "uses": 3}, {"uId": 6}]})",
         PrizeInstance::kKindHelpers, 0, "", 2},
        {R"({"prizeType": "coins", "prizeAdditionalData": [{"uId": 5, "uses": 2}]})", PrizeInstance::kKindCoins, 0, "", 0},
        {R"({"prizeType": 2, "prizeValue": "x"})", PrizeItem::kKindNone, 0, "", 0},
    };
    for (const auto& row : rows) {
        const PrizeItem prize = ReadPrize(row.mJson);
        EXPECT_EQ(prize.GetKind(), row.mKind) << row.mJson;
        EXPECT_EQ(prize.GetValue(), row.mValue) << row.mJson;
        EXPECT_EQ(std::string(prize.GetAdditionalData().c_str()), row.mText) << row.mJson;
        EXPECT_EQ(prize.GetHelperUses().size(), row.mUses) << row.mJson;
    }
    // Row 3 is the helperUses row, so a row added above it would shift this index. Its four
    // entries give two helpers: 7 is skipped, uId 5 appears twice, and uId 6 without "uses" counts
    // as 0.
    const PrizeItem uses = ReadPrize(rows[3].mJson);
    EXPECT_EQ(uses.GetHelperUses().at(5), 3) << "a later count of the same helper replaces the earlier";
    EXPECT_EQ(uses.GetHelperUses().at(6), 0);
}

TEST(PrizeItem, TheManagerHoldsOnePrizePerGoalPrizeId) {
    HelperStoreScope store;
    // The manager is shared by the whole process, so it is dropped first to start the count from
    // nothing.
    PrizeManager::DestroyInstance();
    PrizeManager::GetInstance()->LoadGoalPrizes();
    EXPECT_EQ(PrizeManager::GetInstance()->GetCount(), 0) << "no \"Goals.prizes\"";
    // Four entries lead to two prizes: the number 4 is no object, and the second prize with id 1
    // replaces the first, so its value is 75 and not 50.
    HelperStoreScope::SetContainer(u"Goals", R"({"prizes": [{"id": 1, "prizeType": "coins", "prizeValue": 50}, 4,)"
                                             R"( {"id": 2, "prizeType": "helperUnlock", "prizeValue": 31}, {"id": 1, "prizeType": "coins", "prizeValue": 75}]})");
    PrizeManager::GetInstance()->Init();
    EXPECT_EQ(PrizeManager::GetInstance()->GetCount(), 2);
    ASSERT_NE(PrizeManager::GetInstance()->FindPrize(1), nullptr);
    EXPECT_EQ(PrizeManager::GetInstance()->FindPrize(1)->GetValue(), 75);
    EXPECT_EQ(PrizeManager::GetInstance()->FindPrize(2)->GetKind(), PrizeInstance::kKindUnlock);
    EXPECT_EQ(PrizeManager::GetInstance()->FindPrize(3), nullptr);
    // Drops the prizes read here, so that a later test starts with a new manager.
    PrizeManager::DestroyInstance();
}

} // namespace
