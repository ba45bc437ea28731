// The purchase-outcome listener: what each completed, failed, restored or refused purchase grants
// the player and shows, with the store products and the shop catalogue of the test; and the
// whole road from a scripted platform store through the SDK's wrapper and the social-platform
// manager to the player's wallet and helper inventory.
#include "profile/player/FervoHelperInventory.h"
#include "runtime/ICoreAllocator.h"
#include "profile/player/StoreProductReceiptBase.h"
#include "data/io/AtomicFile.h"
#include "sdk/store/VantaReceiptCheck.h"
#include "sdk/store/VantaStoreSandbox.h"
#include "sdk/wrapper/ZaziSPWrapper.h"
#include "server/StoreCallbacks.h"
#include "services/social/OrbixIpspInterface.h"
#include "services/social/RivoriSPManager.h"
#include "support/StoreEconomyScope.h"
#include "support/StoreScope.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Listener = Zazi::RivoriApp::RivoriServiceMessageListener;
using TestSupport::StoreEconomyScope;

// Product 3: coins 100 + 20 and the unlock of power-up 401; 5: spins 5 + 2; 6: an energy
// refill; 8: energyMax 2; 9: four uses of finisher 402; 10: no prizes; 11: only prizes of no
// known kind; 13: a negative coin amount; 14: coins whose low 32 bits are 100; 15: more coins than
// a wallet holds; 16: spins past their ceiling; 20 sells in the shop but the store does not know it;
// the store knows 12, which no shop item sells.
const std::string kShop = R"({"products": [
    {"name": "Coins and power-up", "productId_iosNA": 3, "available": 1, "helpTitle": "STRID_PACK", "analyticsCostInPennies": 499,
     "prizes": [{"type": "coins", "reward": 100, "rewardBonus": 20}, {"type": "unlock", "rewardId": 401}]},
    {"name": "Spins", "productId_iosNA": 5, "available": 1, "prizes": [{"type": "spins", "reward": 5, "rewardBonus": 2, "rewardId": 77}]},
    {"name": "Refill", "productId_iosNA": 6, "available": 1, "prizes": [{"type": "energyRecharge"}]},
    {"name": "More energy", "productId_iosNA": 8, "available": 1, "prizes": [{"type": "energyMax", "reward": 2}]},
    {"name": "Finisher uses", "productId_iosNA": 9, "available": 1, "prizes": [{"type": "helperUses", "reward": 4, "rewardId": 402}]},
    {"name": "Empty", "productId_iosNA": 10, "available": 1, "prizes": []},
    {"name": "Strange", "productId_iosNA": 11, "available": 1, "prizes": [{"type": "gems", "reward": 9}]},
    {"name": "Negative", "productId_iosNA": 13, "available": 1, "prizes": [{"type": "coins", "reward": -50}]},
    {"name": "Wide", "productId_iosNA": 14, "available": 1, "prizes": [{"type": "coins", "reward": 4294967396}]},
    {"name": "Fortune", "productId_iosNA": 15, "available": 1, "prizes": [{"type": "coins", "reward": 2147483647}]},
    {"name": "Spin fortune", "productId_iosNA": 16, "available": 1, "prizes": [{"type": "spins", "reward": 2147483000, "rewardBonus": 2000}]},
    {"name": "Not sold", "productId_iosNA": 20, "available": 1, "prizes": [{"type": "coins", "reward": 5}]},
    {"name": "Bonus over a loss", "productId_iosNA": 17, "available": 1, "prizes": [{"type": "coins", "reward": -5000, "rewardBonus": 6000}]},
    {"name": "Bonus past the ceiling", "productId_iosNA": 18, "available": 1, "prizes": [{"type": "coins", "reward": 99999999, "rewardBonus": 1}]},
    {"name": "Wide bonus", "productId_iosNA": 19, "available": 1, "prizes": [{"type": "spins", "reward": 5, "rewardBonus": 4294967298}]},
    {"name": "Lowest bonus", "productId_iosNA": 21, "available": 1, "prizes": [{"type": "coins", "reward": 50, "rewardBonus": -9223372036854775808}]},
    {"name": "Full wallet", "productId_iosNA": 22, "available": 1, "prizes": [{"type": "coins", "reward": 99999000, "rewardBonus": 999}]}]})";

class PurchaseOutcomeTest : public ::testing::Test {
protected:
    PurchaseOutcomeTest() : mEconomy(kShop) {
        mEconomy.SetProducts({{3, "$4.99"}, {5, "$0.99"}, {6, "$1.99"}, {8, "$2.99"}, {9, "$3.99"}, {10, "$0.49"},
                              {11, "$0.59"}, {12, "$0.69"}, {13, "$0.79"}, {14, "$0.89"}, {15, "$0.89"}, {16, "$0.89"},
                              {17, "$0.89"}, {18, "$0.89"}, {19, "$0.89"}, {21, "$0.89"}, {22, "$0.89"}});
        Player()->SetPlayerDataInt(u"Energy", 3);
        Player()->SetPlayerDataInt(u"EnergyMax", 10);
    }
    static Zazi::RivoriApp::NetworkUserProfile* Player() { return StoreEconomyScope::Player(); }
    void Complete(int32_t index, uint32_t message = Listener::kMsgPurchaseCompleted) {
        Zazi::IPSP::StoreProductReceiptBase receipt(index, "", "receipt");
        StoreEconomyScope::Server()->MessageSend(message, &receipt);
    }
    void Fail(const int32_t* code) { StoreEconomyScope::Server()->MessageSend(Listener::kMsgPurchaseFailed, const_cast<int32_t*>(code)); }
    std::vector<std::string> PopupHeaders() const {
        std::vector<std::string> headers;
        for (const auto& popup : mEconomy.mServices.mPopups) headers.push_back(popup.mHeader);
        return headers;
    }

    StoreEconomyScope mEconomy;
};

TEST_F(PurchaseOutcomeTest, EachProductGrantsItsPrizes) {
    struct Row {
        const char* mCase;
        int32_t mIndex;
        int32_t mCoins;
        int32_t mSpins;
        int32_t mEnergy;
        int32_t mPowerUps;
        int32_t mFinishers;
        bool mGranted;
        const char* mPopup;
        int32_t mOutcome;
    };
    const Row rows[] = {
        {"coins with a bonus and a new power-up", 3, 120, 0, 0, 3, 0, true, "STRID_CORE_POPUP_PURCHASE_SUCCESS_TITLE", Listener::kOutcomeSuccess},
        {"spins with a bonus", 5, 0, 7, 0, 0, 0, true, "STRID_CORE_POPUP_PURCHASE_SUCCESS_TITLE", Listener::kOutcomeSuccess},
        {"an energy refill to the full bar", 6, 0, 0, 7, 0, 0, true, "STRID_CORE_POPUP_PURCHASE_SUCCESS_TITLE", Listener::kOutcomeSuccess},
        {"energyMax raises the energy", 8, 0, 0, 2, 0, 0, true, "STRID_CORE_POPUP_PURCHASE_SUCCESS_TITLE", Listener::kOutcomeSuccess},
        {"helper uses", 9, 0, 0, 0, 0, 4, true, "STRID_CORE_POPUP_PURCHASE_SUCCESS_TITLE", Listener::kOutcomeSuccess},
        {"no prizes: kept, not granted", 10, 0, 0, 0, 0, 0, false, "STRID_CORE_POPUP_NETWORKERROR_TITLE", Listener::kOutcomeFailedNetwork},
        {"no prize of a known kind", 11, 0, 0, 0, 0, 0, false, "STRID_CORE_POPUP_NETWORKERROR_TITLE", Listener::kOutcomeFailedNetwork},
        {"no shop item: kept, not granted", 12, 0, 0, 0, 0, 0, false, "STRID_CORE_POPUP_NETWORKERROR_TITLE", Listener::kOutcomeFailedNetwork},
        {"a negative amount takes nothing away", 13, 0, 0, 0, 0, 0, true, "STRID_CORE_POPUP_PURCHASE_SUCCESS_TITLE", Listener::kOutcomeSuccess},
        {"an amount is read whole", 14, 0, 0, 0, 0, 0, true, "STRID_CORE_POPUP_PURCHASE_SUCCESS_TITLE", Listener::kOutcomeSuccess},
        {"no grant past the wallet's ceiling", 15, 0, 0, 0, 0, 0, true, "STRID_CORE_POPUP_PURCHASE_SUCCESS_TITLE", Listener::kOutcomeSuccess},
        {"no spins past their ceiling", 16, 0, 0, 0, 0, 0, true, "STRID_CORE_POPUP_PURCHASE_SUCCESS_TITLE", Listener::kOutcomeSuccess},
        {"a product the store does not know", 20, 0, 0, 0, 0, 0, false, "STRID_CORE_NOINTERNET", Listener::kOutcomeFailedNetwork},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mCase);
        Player()->SetPlayerDataInt(u"Energy", 3);
        const int32_t coins = Player()->CoinCount();
        const int32_t spins = Player()->GetSpins();
        const int32_t energy = Player()->GetPlayerDataEnergy();
        const int32_t powerUps = StoreEconomyScope::Held(StoreEconomyScope::kPowerUp);
        const int32_t finishers = StoreEconomyScope::Held(StoreEconomyScope::kFinisher);
        mEconomy.mServices.mPopups.clear();
        mEconomy.mServices.mIapResults.clear();
        mEconomy.TakeScreenMessages();
        const int saves = mEconomy.mServices.mSaves;

        Complete(row.mIndex);
        EXPECT_EQ(Player()->CoinCount() - coins, row.mCoins);
        EXPECT_EQ(Player()->GetSpins() - spins, row.mSpins);
        EXPECT_EQ(Player()->GetPlayerDataEnergy() - energy, row.mEnergy);
        EXPECT_EQ(StoreEconomyScope::Held(StoreEconomyScope::kPowerUp) - powerUps, row.mPowerUps);
        EXPECT_EQ(StoreEconomyScope::Held(StoreEconomyScope::kFinisher) - finishers, row.mFinishers);
        const auto heard = mEconomy.TakeScreenMessages();
        const bool announced = !heard.empty() && heard.front() == std::make_pair(Listener::kMsgProductGranted, intptr_t{row.mIndex});
        EXPECT_EQ(announced, row.mGranted) << "593 tells the screens of a grant only";
        EXPECT_EQ(PopupHeaders(), std::vector<std::string>{row.mPopup});
        ASSERT_EQ(mEconomy.mServices.mIapResults.size(), 1u);
        EXPECT_EQ(mEconomy.mServices.mIapResults[0], std::make_pair(row.mOutcome, std::to_string(row.mIndex)));
        EXPECT_EQ(mEconomy.mServices.mSaves, saves + 1) << "the game data is saved after every completed purchase";
    }
}

TEST_F(PurchaseOutcomeTest, WhatTheStoresCardShowsIsWhatThePurchasePays) {
    // The card reads the same whole numbers through the same rule as the grant: a part refused
    // alone, or a sum past the kind's ceiling, shows as none and pays none.
    struct Row {
        const char* mName;
        int32_t mIndex;
        int32_t mType;
        int32_t mShown;
    };
    const Row rows[] = {
        {"Coins and power-up", 3, Zazi::RivoriApp::kShopPrizeCoins, 120}, {"Spins", 5, Zazi::RivoriApp::kShopPrizeSpins, 7},
        {"Negative", 13, Zazi::RivoriApp::kShopPrizeCoins, 0},          {"Wide", 14, Zazi::RivoriApp::kShopPrizeCoins, 0},
        {"Fortune", 15, Zazi::RivoriApp::kShopPrizeCoins, 0},           {"Spin fortune", 16, Zazi::RivoriApp::kShopPrizeSpins, 0},
        {"Bonus over a loss", 17, Zazi::RivoriApp::kShopPrizeCoins, 0}, {"Bonus past the ceiling", 18, Zazi::RivoriApp::kShopPrizeCoins, 0},
        {"Wide bonus", 19, Zazi::RivoriApp::kShopPrizeSpins, 0},        {"Lowest bonus", 21, Zazi::RivoriApp::kShopPrizeCoins, 0},
        {"Full wallet", 22, Zazi::RivoriApp::kShopPrizeCoins, 99999999},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        auto item = Zazi::RivoriApp::ShopItemManager::GetInstance()->FindItemByName(kelvstl::string(row.mName), false);
        ASSERT_NE(item, nullptr);
        const Zazi::RivoriApp::ShopItemData::PrizeSlot* slot = item->FindPrizeByType(row.mType);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->Total(), row.mShown);
        EXPECT_GE(slot->mReward, 0);
        EXPECT_GE(slot->mRewardBonus, 0);
        Player()->SetPlayerDataInt(u"Coins", 0);
        Player()->SetSpins(0);
        Complete(row.mIndex);
        const int32_t paid = row.mType == Zazi::RivoriApp::kShopPrizeCoins ? Player()->CoinCount() : Player()->GetSpins();
        EXPECT_EQ(paid, row.mShown);
    }
}

TEST_F(PurchaseOutcomeTest, ARefillAboveCapacityNeverTakesEnergy) {
    struct Row {
        int32_t mEnergy;
        int32_t mAfter;
    };
    // The bar holds 10.
    const Row rows[] = {{3, 10}, {10, 10}, {30, 30}, {2000000000, 2000000000}};
    for (const Row& row : rows) {
        Player()->SetPlayerDataInt(u"Energy", row.mEnergy);
        Complete(6);
        EXPECT_EQ(Player()->GetPlayerDataEnergy(), row.mAfter) << row.mEnergy;
    }
}

TEST_F(PurchaseOutcomeTest, AFirstPurchaseRecordsTheSpendingAndASecondOfTheSameUnlockShowsNothing) {
    mEconomy.mCommands.Clear();
    Complete(3);
    EXPECT_TRUE(Player()->IsUnlocked(StoreEconomyScope::kPowerUp));
    EXPECT_TRUE(Player()->IsUnlocked(Listener::kUnlockRealMoneyPurchase));
    ASSERT_EQ(mEconomy.mCommands.CountOfType(Zazi::RivoriApp::PlayerCommand::kUpdateSpenderData), 1);
    for (const Zazi::RivoriApp::PlayerCommand& command : mEconomy.mCommands.mCommands) {
        // The amount the record keeps (the spender threshold, 1, and the price), as it keeps it.
        if (command.GetType() == Zazi::RivoriApp::PlayerCommand::kUpdateSpenderData) {
            EXPECT_EQ(command.FindField("AmtSpent")->mValue, 500);
            EXPECT_EQ(Player()->GetAmountSpent(), 500);
        }
    }
    ASSERT_EQ(mEconomy.mServices.mPopups.size(), 1u);
    // The popup names the item by its help title, substituted once: the body's other
    // directives stay as they are.
    EXPECT_EQ(mEconomy.mServices.mPopups[0].mContent, "You bought text of STRID_PACK. %d stays as it is.");
    EXPECT_TRUE(mEconomy.mServices.mPopups[0].mContentIsText);
    EXPECT_EQ(mEconomy.mServices.mPopups[0].mCloseMessage, Listener::kMsgSuccessPopupClosed);
    ASSERT_EQ(mEconomy.mServices.mCurrency.size(), 1u);
    EXPECT_EQ(mEconomy.mServices.mCurrency[0].mValue, 3);
    EXPECT_EQ(mEconomy.mServices.mCurrency[0].mItems[0].mId, StoreEconomyScope::kPowerUp);

    // The same product again: the coins still come, the unlock gives no uses a second time,
    // nothing is shown and no spending is recorded; the store is still told.
    const int32_t coins = Player()->CoinCount();
    mEconomy.mServices.mPopups.clear();
    mEconomy.TakeScreenMessages();
    Complete(3);
    EXPECT_EQ(Player()->CoinCount() - coins, 120);
    EXPECT_EQ(StoreEconomyScope::Held(StoreEconomyScope::kPowerUp), 3);
    EXPECT_TRUE(mEconomy.mServices.mPopups.empty());
    EXPECT_EQ(mEconomy.mCommands.CountOfType(Zazi::RivoriApp::PlayerCommand::kUpdateSpenderData), 1);
    EXPECT_EQ(mEconomy.TakeScreenMessages().size(), 1u) << "593 is still sent";
}

TEST_F(PurchaseOutcomeTest, ARestoreAddsOnlyTheUnlocksAndTheRestorePopupFollowsItsRequest) {
    const int32_t coins = Player()->CoinCount();
    StoreEconomyScope::Server()->MessageSend(Zazi::RivoriApp::StoreCallbacks::kMsgPurchaseRestored, reinterpret_cast<void*>(intptr_t{3}));
    EXPECT_TRUE(Player()->IsUnlocked(StoreEconomyScope::kPowerUp));
    EXPECT_EQ(Player()->CoinCount(), coins);
    EXPECT_EQ(StoreEconomyScope::Held(StoreEconomyScope::kPowerUp), 0) << "a restore gives back the unlock, not its uses";
    EXPECT_TRUE(mEconomy.mServices.mPopups.empty());
    EXPECT_TRUE(mEconomy.mServices.mIapResults.empty());

    const struct {
        uint32_t mMessage;
        void* mPayload;
        std::vector<std::string> mPopups;
    } steps[] = {
        {Listener::kMsgRestoreFinished, nullptr, {}},
        {Listener::kMsgRestorePopupRequest, reinterpret_cast<void*>(intptr_t{1}), {}},
        {Listener::kMsgRestoreFinished, nullptr, {"STRID_CORE_STORE_RESTORETITLE"}},
        {Listener::kMsgRestoreFinishedEmpty, nullptr, {"STRID_CORE_STORE_RESTORETITLE"}},
        {Listener::kMsgRestorePopupRequest, nullptr, {}},
        {Listener::kMsgRestoreFinishedEmpty, nullptr, {}},
    };
    for (const auto& step : steps) {
        mEconomy.mServices.mPopups.clear();
        StoreEconomyScope::Server()->MessageSend(step.mMessage, step.mPayload);
        EXPECT_EQ(PopupHeaders(), step.mPopups) << step.mMessage;
    }
}

TEST_F(PurchaseOutcomeTest, FailuresAreLoggedAndShownByTheirCode) {
    struct Row {
        bool mHasCode;
        int32_t mCode;
        int32_t mOutcome;
        const char* mText;
        std::vector<std::string> mPopups;
    };
    const Row rows[] = {
        {false, 0, Listener::kOutcomeFailedNetwork, "Network-Failure", {"STRID_CORE_NOINTERNET"}},
        {true, 11, Listener::kOutcomeCancelled, "11", {}},
        {true, 9, Listener::kOutcomeAskToBuy, "9", {"STRID_CORE_POPUP_PURCHASE_DEFERREDSTATE_TITLE"}},
        {true, 4, Listener::kOutcomeCancelled, "4", {"STRID_CORE_STORE_PURCHASECANCELED_TITLE"}},
        {true, 3, Listener::kOutcomeFailedNetwork, "3", {"STRID_CORE_POPUP_NETWORKERROR_TITLE"}},
        {true, 10, Listener::kOutcomeFailedNetwork, "10", {"STRID_CORE_POPUP_NETWORKERROR_TITLE"}},
    };
    for (const Row& row : rows) {
        mEconomy.mServices.mPopups.clear();
        mEconomy.mServices.mIapResults.clear();
        Fail(row.mHasCode ? &row.mCode : nullptr);
        ASSERT_EQ(mEconomy.mServices.mIapResults.size(), 1u) << row.mText;
        EXPECT_EQ(mEconomy.mServices.mIapResults[0], std::make_pair(row.mOutcome, std::string(row.mText)));
        EXPECT_EQ(PopupHeaders(), row.mPopups) << row.mText;
        for (const auto& popup : mEconomy.mServices.mPopups) EXPECT_EQ(popup.mCloseMessage, Listener::kMsgProblemPopupClosed);
    }
    // A completed purchase without its receipt is ignored entirely.
    mEconomy.mServices.mIapResults.clear();
    StoreEconomyScope::Server()->MessageSend(Listener::kMsgPurchaseCompleted, nullptr);
    EXPECT_TRUE(mEconomy.mServices.mIapResults.empty());
}

// The whole road: a scripted platform store sells product 3; the SDK's wrapper hands the checked
// receipt to the game's callbacks, the social-platform manager announces it (a purchase arriving
// while none runs, 588), and the listener grants it and lets the store finish it. A purchase the
// game cannot grant stays in the store's queue, to be resumed at a later start.
class StoreRoad : public ::testing::Test {
protected:
    StoreRoad() : mEconomy(kShop) {
        Zazi::ZaziSP::ZaziSPWrapper::SetPurchaseResultCallback(&Zazi::RivoriApp::StoreCallbacks::OnPurchaseResult);
        Zazi::ZaziSP::ZaziSPWrapper::SetRestoredItemCallback(&Zazi::RivoriApp::StoreCallbacks::OnRestoredItem);
        Zazi::RivoriApp::RivoriSPManager::GetInstance()->Init();
        mStore.Provider().mSandbox = true;
        mStore.Provider().AddProduct("com.zazi.mtx.10", 0.49);
    }
    ~StoreRoad() override {
        if (Zazi::ZaziSP::ZaziSPWrapper::HasInstance()) Zazi::ZaziSP::ZaziSPWrapper::GetInstance()->Shutdown();
        Zazi::ZaziSP::ZaziSPWrapper::DestroyInstance();
        Zazi::RivoriApp::RivoriSPManager::DestroyInstance();
        Zazi::ZaziSP::ZaziSPWrapper::ReleaseAll();
    }
    void Launch() {
        mStore.Launch();
        Zazi::ZaziSP::ZaziSPWrapper::GetInstance()->Init(Zazi::Allocator::GetDefaultAllocator());
        // The wrapper grants only products of its catalogue.
        Zazi::ZaziSP::ZaziSPWrapper::GetInstance()->RefreshCatalog();
        Frames();
    }
    static void Frames() {
        for (int frame = 0; frame < 10; ++frame) {
            TestSupport::StoreScope::Pump();
            StoreEconomyScope::Server()->ProcessQueue();
        }
    }
    size_t Pending() const { return TestSupport::StoreScope::Store()->getPendingTransactions().size(); }

    StoreEconomyScope mEconomy;
    TestSupport::StoreScope mStore;
};

TEST_F(StoreRoad, APurchaseFromTheStoreReachesTheWalletOnceAndIsFinished) {
    struct Row {
        const char* mCase;
        TestSupport::ScriptedStoreProvider::Outcome mOutcome;
        int32_t mCoins;
    };
    const Row rows[] = {
        {"bought", TestSupport::ScriptedStoreProvider::kPurchased, 120},
        {"delivered twice", TestSupport::ScriptedStoreProvider::kDeliveredTwice, 120},
        {"cancelled", TestSupport::ScriptedStoreProvider::kCancelled, 0},
        {"failed", TestSupport::ScriptedStoreProvider::kFailed, 0},
        {"deferred", TestSupport::ScriptedStoreProvider::kDeferred, 0},
    };
    bool launched = false;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mCase);
        mStore.Provider().mOutcomes["com.zazi.mtx.3"] = row.mOutcome;
        if (!launched) Launch();
        launched = true;
        mEconomy.SetProducts({{3, "$4.99"}});
        mEconomy.mServices.mIapResults.clear();
        const int32_t coins = StoreEconomyScope::Player()->CoinCount();
        Zazi::ZaziSP::ZaziSPWrapper::GetInstance()->PurchaseItem(3);
        Frames();
        EXPECT_EQ(StoreEconomyScope::Player()->CoinCount() - coins, row.mCoins);
        if (row.mCoins) {
            ASSERT_EQ(mEconomy.mServices.mIapResults.size(), 1u);
            EXPECT_EQ(mEconomy.mServices.mIapResults[0].first, Listener::kOutcomeFailedServer) << "a purchase while none runs is logged as 588's";
        } else {
            // No purchase runs on the social-platform manager's side, so its failure is not
            // passed on; the listener's answers to failures have their own table above.
            EXPECT_TRUE(mEconomy.mServices.mIapResults.empty());
        }
        EXPECT_EQ(Pending(), 0u) << "granted purchases and failures are both finished";
    }
}

TEST_F(StoreRoad, APurchaseTheCatalogueCannotGrantIsKeptForALaterStart) {
    mStore.Provider().mOutcomes["com.zazi.mtx.10"] = TestSupport::ScriptedStoreProvider::kPurchased;
    Launch();
    mEconomy.SetProducts({{10, "$0.49"}});
    const int32_t coins = StoreEconomyScope::Player()->CoinCount();
    Zazi::ZaziSP::ZaziSPWrapper::GetInstance()->PurchaseItem(10);
    Frames();
    EXPECT_EQ(StoreEconomyScope::Player()->CoinCount(), coins);
    EXPECT_EQ(Pending(), 1u) << "the store keeps what was not granted";
    ASSERT_FALSE(mEconomy.mServices.mIapResults.empty());
    EXPECT_EQ(mEconomy.mServices.mIapResults.back().first, Listener::kOutcomeFailedNetwork) << "and it is no success";
    // A new start finds it among the purchases to resume.
    mStore.Relaunch();
    EXPECT_EQ(TestSupport::StoreScope::Store()->getRecoveredTransactions().size(), 1u);
}


// The same road through the local sandbox store, as the player buys: the buy button's message
// starts the purchase, the sandbox asks its confirmer (here the player always says yes), and the
// program may end at any file write after the sandbox kept the sale. A start after that
// (the platform SDK, the store and the wrapper made anew over the same files, the player as the
// game last held it) grants what was sold once, and the store's queue ends empty.
class SandboxRoad : public StoreRoad {
protected:
    SandboxRoad() {
        const std::string catalogue = mStore.Scope().Folders().Root() + "/sandbox-catalogue.json";
        std::ofstream(catalogue) << R"({"products":[{"id":"com.zazi.mtx.3","title":"Coins and power-up","price":4.99,"currency":"EUR"}]})";
        mStore.Scope().SetInfo(Zazi::Vanta::VantaStoreSandbox::kCatalogueSetting, catalogue);
        InstallSandbox();
        Zazi::ZaziSP::ZaziSPWrapper::SetCatalogCallback(&Zazi::RivoriApp::StoreCallbacks::OnStoreCatalog);
        Zazi::RivoriApp::RivoriSPManager::SetStoreProducts(&mProducts);
    }
    ~SandboxRoad() override {
        Zazi::IO::SetAtomicFileFault(nullptr, nullptr);
        Zazi::IPSP::OrbixIpspInterface::GetInstance()->Shutdown();
        Zazi::IPSP::OrbixIpspInterface::DestroyInstance();
        Zazi::ZaziSP::ZaziSPWrapper::SetCatalogCallback(nullptr);
        Zazi::RivoriApp::RivoriSPManager::SetStoreProducts(nullptr);
    }
    // The game's products as the buy button names them: a product's number is its store item's
    // once a catalogue with items came.
    struct Products final : Zazi::RivoriApp::IStoreProducts {
        bool mHasCatalog = false;
        bool FindProduct(int32_t productId, int32_t& number, int32_t& storeItemNumber) override {
            number = storeItemNumber = productId;
            return mHasCatalog;
        }
        bool InstallCatalog(const Zazi::IPSP::StoreProductList* catalog) override {
            if (!catalog || catalog->empty()) return false;
            return mHasCatalog = true;
        }
        void InstallEmpty() override {}
    };
    Products mProducts;
    void InstallSandbox() {
        auto sandbox = std::make_shared<Zazi::Vanta::VantaStoreSandbox>();
        sandbox->setConfirmer([this](const Zazi::Vanta::VantaStoreProduct& product, std::function<void(bool)> reply) {
            mConfirmed.push_back(product.mIdentifier);
            reply(true);
        });
        mSandbox = sandbox;
        Zazi::Vanta::VantaStoreProvider::install(sandbox);
    }
    // The game starts the wrapper through its platform interface, once, as a start does.
    void Launch() {
        mStore.Launch();
        StartPlatformInterface();
    }
    static void StartPlatformInterface() {
        Zazi::IPSP::OrbixIpspInterface::GetInstance()->Init(Zazi::Allocator::GetDefaultAllocator());
        Zazi::ZaziSP::ZaziSPWrapper::GetInstance()->RefreshCatalog();
        Frames();
    }
    void Buy() {
        int32_t product = 3;
        StoreEconomyScope::Server()->MessageSend(Zazi::RivoriApp::RivoriSPManager::kMsgPurchaseProduct, &product);
        Frames();
    }
    // A new start of the store's side over the files the last program left.
    void Restart() {
        // The player as the last program's files left it.
        Zazi::RivoriApp::PlayerWalletCounters::DestroyInstance();
        Zazi::RivoriApp::UserProfile::DestroyInstance();
        Zazi::RivoriApp::UserProfile::GetInstance()->LoadSettings();
        StoreEconomyScope::Player()->EnsurePlayerData();
        Zazi::IPSP::OrbixIpspInterface::GetInstance()->Shutdown();
        Zazi::ZaziSP::ZaziSPWrapper::DestroyInstance();
        Zazi::ZaziSP::ZaziSPWrapper::ReleaseAll();
        Zazi::ZaziSP::ZaziSPWrapper::SetPurchaseResultCallback(&Zazi::RivoriApp::StoreCallbacks::OnPurchaseResult);
        Zazi::ZaziSP::ZaziSPWrapper::SetRestoredItemCallback(&Zazi::RivoriApp::StoreCallbacks::OnRestoredItem);
        Zazi::ZaziSP::ZaziSPWrapper::SetCatalogCallback(&Zazi::RivoriApp::StoreCallbacks::OnStoreCatalog);
        InstallSandbox();
        mStore.Relaunch();
        StartPlatformInterface();
        Frames();
        Zazi::ZaziSP::ZaziSPWrapper::GetInstance()->ResumePendingTransactions();
        Frames();
    }
    std::vector<std::string> PopupHeaders() const {
        std::vector<std::string> headers;
        for (const auto& popup : mEconomy.mServices.mPopups) headers.push_back(popup.mHeader);
        return headers;
    }
    bool Settled() const {
        return Pending() == 0 && TestSupport::StoreScope::Store()->getRecoveredTransactions().empty() && mSandbox->transactions().empty();
    }

    // The program ends at one of its file writes: that one and every later one fail. Writes are
    // counted from the sandbox's own record of the sale, the first once it holds a bought one.
    struct ProgramEnd {
        SandboxRoad* mRoad = nullptr;
        int mAtWrite = 0;  // 0: the program runs on
        int mWrites = 0;
        bool Reached() const { return mAtWrite > 0 && mWrites >= mAtWrite; }
        static int Fault(Zazi::IO::AtomicFileStep step, void* context) {
            auto* end = static_cast<ProgramEnd*>(context);
            if (step == Zazi::IO::AtomicFileStep::Create && end->mAtWrite > 0 && (end->mWrites > 0 || end->SaleHeld())) ++end->mWrites;
            return end->Reached() ? EIO : 0;
        }
        bool SaleHeld() const {
            for (const auto& transaction : mRoad->mSandbox->transactions())
                if (transaction->mState == Zazi::Vanta::kVantaStorePurchased) return true;
            return false;
        }
    };

    std::shared_ptr<Zazi::Vanta::VantaStoreSandbox> mSandbox;
    std::vector<std::string> mConfirmed;
};

TEST_F(SandboxRoad, ThePlayersConfirmBringsTheCoinsOnceWithTheSandboxsReceipt) {
    Launch();
    mEconomy.SetProducts({{3, "$4.99"}});
    const int32_t coins = StoreEconomyScope::Player()->CoinCount();
    Buy();
    EXPECT_EQ(mConfirmed, std::vector<std::string>{"com.zazi.mtx.3"}) << "the player was asked";
    EXPECT_EQ(StoreEconomyScope::Player()->CoinCount() - coins, 120);
    ASSERT_EQ(mEconomy.mServices.mIapResults.size(), 1u);
    EXPECT_EQ(mEconomy.mServices.mIapResults[0], std::make_pair(Listener::kOutcomeSuccess, std::string("3")))
        << "a purchase the player started is a success";
    EXPECT_TRUE(Settled()) << "granted and finished";
    Restart();
    EXPECT_EQ(StoreEconomyScope::Player()->CoinCount() - coins, 120) << "never again at the next start";
}

TEST_F(SandboxRoad, ARestoreAfterACoinPurchaseGivesNothingBackAndSaysSo) {
    Launch();
    mEconomy.SetProducts({{3, "$4.99"}});
    Buy();
    const int32_t coins = StoreEconomyScope::Player()->CoinCount();
    ASSERT_TRUE(Settled());
    mEconomy.mServices.mPopups.clear();
    // The restore button wants its answer shown.
    StoreEconomyScope::Server()->MessageSend(Listener::kMsgRestorePopupRequest, reinterpret_cast<void*>(intptr_t{1}));
    Zazi::RivoriApp::RivoriSPManager::GetInstance()->RestorePurchases();
    Frames();
    EXPECT_EQ(StoreEconomyScope::Player()->CoinCount(), coins) << "coins are used up, never restored";
    EXPECT_EQ(PopupHeaders(), std::vector<std::string>{"STRID_CORE_STORE_RESTORETITLE"});
    EXPECT_TRUE(Settled());
}

TEST_F(SandboxRoad, APurchaseIsGrantedOnceWhicheverWriteTheProgramEndsAt) {
    // The sandbox's signing key is kept before any sale, as a first purchase keeps it.
    ASSERT_EQ(Zazi::Vanta::VantaReceiptCheck::sandboxKey().size(), 32u);
    Launch();
    mEconomy.SetProducts({{3, "$4.99"}});
    ASSERT_TRUE(Zazi::RivoriApp::UserProfile::GetInstance()->SaveSettings());
    ProgramEnd end;
    end.mRoad = this;
    Zazi::IO::SetAtomicFileFault(&ProgramEnd::Fault, &end);
    int32_t expected = StoreEconomyScope::Player()->CoinCount();
    bool ranThrough = false;
    int atWrite = 1;
    for (; !ranThrough && atWrite < 40; ++atWrite) {
        SCOPED_TRACE("the program ends at its write " + std::to_string(atWrite) + " after the confirm");
        end.mAtWrite = atWrite;
        end.mWrites = 0;
        Buy();
        ranThrough = !end.Reached();
        ASSERT_GT(end.mWrites, 0) << "the sandbox kept the sale";
        // Ended at the sandbox's record of the sale, nothing was sold.
        if (atWrite > 1) expected += 120;
        end.mAtWrite = 0;
        Restart();
        EXPECT_EQ(StoreEconomyScope::Player()->CoinCount(), expected) << "granted once by the next start";
        EXPECT_TRUE(Settled()) << "pending " << Pending() << ", sandbox " << mSandbox->transactions().size();
        Restart();
        EXPECT_EQ(StoreEconomyScope::Player()->CoinCount(), expected) << "and never again";
    }
    EXPECT_TRUE(ranThrough) << "every write of the purchase was an end once";
    EXPECT_GT(atWrite, 3) << "the purchase writes its files more than once";
}

} // namespace
