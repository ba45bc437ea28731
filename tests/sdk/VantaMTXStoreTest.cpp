// The store component and its observer over a scripted platform store: how each purchase ends
// (a table of the platform store's answers), that nothing is granted on the store's word alone,
// the refusals, grant and finalize, a crash between the grant's save and the finish, the
// relaunch paths, restores and the catalogue.
#include "support/StoreScope.h"

#include "sdk/store/VantaMTXError.h"
#include "sdk/store/VantaMTXITunesTransactionObserver.h"
#include "sdk/store/VantaStoreProvider.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Zazi::Vanta;
using TestSupport::ScriptedStoreProvider;
using TestSupport::StoreScope;

// The tests lean on the difference between these two items: once granted and finalized, the
// non-consumable stays in the purchased list and this one does not.
constexpr const char* kCoins = "com.zazi.mtx.3";     // consumable
constexpr const char* kUnlock = "com.zazi.mtx.7";    // non-consumable

// Each test gets a new fixture and so a new scope that hasn't been launched; the platform store is
// scripted first and Launch() called after that. The helpers reach the store through static calls,
// so they also serve a scope that a test makes for itself, as the table test does.
class StoreTest : public ::testing::Test {
protected:
    // Buys and pumps until the platform store has answered; the completed transactions.
    std::vector<VantaMTXTransactionPtr> Buy(const std::string& sku, std::shared_ptr<const VantaError>* refusal = nullptr) {
        // A list and not a flag, so that a purchase completed twice shows as a size of two.
        std::vector<VantaMTXTransactionPtr> completed;
        // A purchase can end in two ways. A returned error is a refusal on the spot; null means
        // the purchase has started, and its end, good or bad, comes through the callback. With
        // kNoAnswer there is neither: null is returned and the list stays empty.
        std::shared_ptr<const VantaError> error =
            StoreScope::Store()->purchaseItem(sku, nullptr, [&completed](VantaMTXTransactionPtr transaction) { completed.push_back(transaction); });
        if (refusal) *refusal = error;
        StoreScope::Pump();
        return completed;
    }
    // Grants the only pending transaction and finalizes it, as the game's wrapper does.
    void GrantAndFinalize() {
        // A failed ASSERT_ leaves this helper only, not the test that called it, so the caller's
        // own checks still run afterwards. The size check also guards the front() call that
        // follows.
        ASSERT_EQ(StoreScope::Store()->getPendingTransactions().size(), 1u);
        const std::string id = StoreScope::Store()->getPendingTransactions().front()->transactionId();
        int granted = 0;
        // Null means the grant was accepted. The game's block is counted only after the pump
        // below.
        ASSERT_EQ(StoreScope::Store()->itemGranted(id, 0, [&granted](VantaMTXTransactionPtr) { ++granted; }), nullptr);
        StoreScope::Pump();
        EXPECT_EQ(granted, 1) << "the grant's block runs later, once";
        // Finalizing takes the transaction off the pending list. Until then the store refuses
        // further purchases as busy, so a test that buys twice has to come through here in
        // between.
        ASSERT_EQ(StoreScope::Store()->finalizeTransaction(id, nullptr), nullptr);
    }

    StoreScope mStore;
};

// Each row runs a whole purchase in a store of its own. The pattern in the table: an error goes
// with state 7, a purchase ready to be granted with state 5, and one without an answer with state
// 3.
TEST_F(StoreTest, EachAnswerOfThePlatformStoreEndsThePurchaseAsItShould) {
    struct Row {
        const char* mCase;
        ScriptedStoreProvider::Outcome mOutcome;
        bool mSandbox;
        const char* mSku;
        int mCompletions;
        // Zero covers both a good purchase and one still open; mCompletions and mState tell the
        // two apart.
        int32_t mErrorCode;  // 0: none
        int32_t mState;
    };
    // The first two rows differ only in mSandbox: the same answer ends in an error when the
    // receipt can't be checked and in a grantable purchase when it can. The unknown product is
    // scripted as purchased too, yet ends with no product data, so the lookup decides before the
    // scripted outcome counts.
    const Row rows[] = {
        {"purchased, the store's word only", ScriptedStoreProvider::kPurchased, false, kCoins, 1, kVantaMTXErrorReceiptUnchecked, 7},
        {"purchased, signed sandbox receipt", ScriptedStoreProvider::kPurchased, true, kCoins, 1, 0, 5},
        {"cancelled", ScriptedStoreProvider::kCancelled, true, kCoins, 1, kVantaMTXErrorUserCancelled, 7},
        {"failed", ScriptedStoreProvider::kFailed, true, kCoins, 1, kVantaMTXErrorPaymentFailed, 7},
        {"deferred", ScriptedStoreProvider::kDeferred, true, kCoins, 1, kVantaMTXErrorDeferred, 7},
        {"unknown product", ScriptedStoreProvider::kPurchased, true, "com.zazi.mtx.99", 1, kVantaMTXErrorNoProductData, 7},
        {"no answer yet", ScriptedStoreProvider::kNoAnswer, true, kCoins, 0, 0, 3},
        {"delivered twice", ScriptedStoreProvider::kDeliveredTwice, true, kCoins, 1, 0, 5},
    };
    for (const Row& row : rows) {
        // A new scope for each row, since a transaction left pending by one row would make the
        // next row's purchase busy. The fixture's own scope is not launched in this test.
        StoreScope store;
        store.Provider().mSandbox = row.mSandbox;
        store.Provider().mOutcomes[row.mSku] = row.mOutcome;
        store.Launch();
        std::vector<VantaMTXTransactionPtr> completed = Buy(row.mSku);
        ASSERT_EQ(static_cast<int>(completed.size()), row.mCompletions) << row.mCase;
        // Nothing is finalized in this test, so failed and cancelled purchases are expected here
        // just like good ones.
        const std::vector<VantaMTXTransactionPtr> pending = StoreScope::Store()->getPendingTransactions();
        ASSERT_EQ(pending.size(), 1u) << row.mCase << ": the game finalizes, the store keeps it till then";
        EXPECT_EQ(pending.front()->transactionState(), row.mState) << row.mCase;
        // A transaction without an error object counts as 0, which is how the table writes it.
        EXPECT_EQ(pending.front()->error() ? pending.front()->error()->code() : 0, row.mErrorCode) << row.mCase;
        EXPECT_TRUE(StoreScope::Store()->getRecoveredTransactions().empty()) << row.mCase << ": one purchase is filed once";
        // Holds whatever mState says: a new row that pairs an error with state 5 fails here even
        // if the store agrees with the row.
        if (row.mErrorCode != 0) EXPECT_NE(pending.front()->transactionState(), 5) << row.mCase << ": nothing to grant";
    }
}

TEST_F(StoreTest, TheLinuxDefaultStoreNeverGrantsAndAnswersAtOnce) {
    StoreScope::Pump();
    // Takes the place of the scope's scripted provider and has to be in before the launch, so that
    // the store starts with it.
    VantaStoreProvider::install(std::make_shared<VantaStoreUnavailable>());
    mStore.Launch();
    std::vector<VantaMTXTransactionPtr> completed = Buy(kCoins);
    ASSERT_EQ(completed.size(), 1u);
    ASSERT_NE(completed.front()->error(), nullptr);
    EXPECT_EQ(completed.front()->error()->code(), kVantaMTXErrorNoProductData);
    // There is no pump between this call and the check, so the announcement must be made within
    // the call itself.
    StoreScope::Store()->refreshAvailableCatalogItems();
    EXPECT_EQ(mStore.Heard(), std::vector<std::string>{std::string(kVantaMTXRefreshCatalogFinished) + ":0"}) << "the refresh fails at once";
    // Clears away the failed purchase before the restore is tried.
    StoreScope::Store()->finalizeTransaction(completed.front()->transactionId(), nullptr);
    // Heard() is compared as a whole list, so the refresh's entry has to go before the restore is
    // checked.
    mStore.ClearHeard();
    StoreScope::Store()->restorePurchasedTransactions();
    EXPECT_EQ(mStore.Heard(), std::vector<std::string>{std::string(kVantaMTXRestoreFinished) + ":0"});
    // A failed restore must also end the running state; otherwise later restores would be dropped
    // without a word, as a second one is while the first runs.
    EXPECT_FALSE(StoreScope::Store()->restoreInProgress());
}

// The order of the refusals matters: the bad SKU and the missing callback are tried while nothing
// is pending, so neither can be mistaken for a busy store.
TEST_F(StoreTest, PurchasesAreRefusedWhileTheyCannotStart) {
    mStore.Provider().mSandbox = true;
    // Keeps the first accepted purchase open for as long as the test needs it.
    mStore.Provider().mOutcomes[kCoins] = ScriptedStoreProvider::kNoAnswer;
    mStore.Launch();
    std::shared_ptr<const VantaError> refusal;
    Buy("com.other.3", &refusal);
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->code(), kVantaMTXErrorInvalidSku);
    EXPECT_EQ(mStore.Provider().CountCalls("products"), 0u) << "a refused SKU asks nothing of the platform store";
    EXPECT_EQ(StoreScope::Store()->purchaseItem(kCoins, nullptr, nullptr)->code(), kVantaErrorMissingCallback);
    Buy(kCoins, &refusal);
    ASSERT_EQ(refusal, nullptr);
    // Another SKU than the open one: the store takes one purchase at a time, not one for each
    // item.
    Buy(kUnlock, &refusal);
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->code(), kVantaMTXErrorBusy);
    EXPECT_EQ(refusal->reason(), "Can't purchase item while transaction is pending");
    EXPECT_EQ(StoreScope::Store()->getPendingTransactions().size(), 1u) << "a refused purchase makes no transaction";
}

TEST_F(StoreTest, AGrantFinishesThePlatformTransactionOnlyAfterItIsSaved) {
    mStore.Provider().mSandbox = true;
    mStore.Launch();
    StoreScope::Store()->refreshAvailableCatalogItems();  // the catalogue says which items are consumable
    // The catalogue has to arrive before the first purchase, because the checks below depend on
    // the item types.
    StoreScope::Pump();
    ASSERT_EQ(Buy(kUnlock).size(), 1u);
    // The platform store keeps its transaction in this queue until it is told to finish it; the
    // purchase alone doesn't take it out.
    ASSERT_EQ(mStore.Provider().mQueue.size(), 1u);
    GrantAndFinalize();
    EXPECT_TRUE(mStore.Provider().mQueue.empty()) << "the grant finishes the platform transaction";
    EXPECT_EQ(mStore.Provider().CountCalls("finish"), 1u) << "finished once, not again by the finalize";
    ASSERT_EQ(StoreScope::Store()->getPurchasedTransactions().size(), 1u) << "a non-consumable is kept as purchased";
    // Possible only because the first purchase was finalized; the busy check would refuse it
    // otherwise.
    ASSERT_EQ(Buy(kCoins).size(), 1u);
    GrantAndFinalize();
    EXPECT_EQ(StoreScope::Store()->getPurchasedTransactions().size(), 1u) << "a consumable is not";
    // A real callback is passed, so the unknown id is the only thing wrong with this call. The
    // error is returned at once.
    EXPECT_EQ(StoreScope::Store()->itemGranted("no-such-id", 0, [](VantaMTXTransactionPtr) {})->code(), kVantaMTXErrorNoSuchTransaction);
}

// Shows that the finish depends on the save: when the grant can't be written, the platform's copy
// is the one record left that can bring the purchase back.
TEST_F(StoreTest, AGrantThatCannotBeSavedLeavesThePlatformTransactionUnfinished) {
    mStore.Provider().mSandbox = true;
    mStore.Launch();
    ASSERT_EQ(Buy(kUnlock).size(), 1u);
    // The store's records file, written when the purchase came in, gives way to a folder: the
    // grant's save fails.
    std::string records;
    // The file is found by part of its name anywhere below the scope's root, so the test doesn't
    // depend on the folder layout.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(mStore.Scope().Folders().Root())) {
        if (entry.is_regular_file() && entry.path().filename().string().find("vanta.mtx.itunes") != std::string::npos) records = entry.path().string();
    }
    // Without a file to block, the save would succeed and the test would prove nothing, so a
    // changed file name has to stop it here.
    ASSERT_FALSE(records.empty());
    std::filesystem::remove(records);
    // A folder under the same name can't be opened for writing, nor can a plain file be renamed
    // over it.
    std::filesystem::create_directories(records);
    const std::string id = StoreScope::Store()->getPendingTransactions().front()->transactionId();
    int granted = 0;
    // The failed save doesn't show in the return value, and the game's block still runs; only the
    // finish is held back.
    ASSERT_EQ(StoreScope::Store()->itemGranted(id, 0, [&granted](VantaMTXTransactionPtr) { ++granted; }), nullptr);
    StoreScope::Pump();
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(mStore.Provider().CountCalls("finish"), 0u) << "a grant not saved leaves the platform's transaction for a later start";
    EXPECT_EQ(mStore.Provider().mQueue.size(), 1u);
    std::filesystem::remove_all(records);
}

// Builds the state between the two steps by hand: the store's files from after the grant, the
// platform's queue from before it. The relaunch has to match the two by transaction and not count
// them as two purchases.
TEST_F(StoreTest, ACrashBetweenTheGrantAndTheFinishGrantsNothingAgainAndLosesNothing) {
    mStore.Provider().mSandbox = true;
    mStore.Launch();
    ASSERT_EQ(Buy(kUnlock).size(), 1u);
    const std::string id = StoreScope::Store()->getPendingTransactions().front()->transactionId();
    // The process dies after the grant's save, before the platform store hears the finish: the
    // platform store still holds the transaction, the store's files hold the saved grant.
    const Zazi::Vanta::VantaStoreTransactionList kept = mStore.Provider().mQueue;
    ASSERT_EQ(StoreScope::Store()->itemGranted(id, 0, [](VantaMTXTransactionPtr) {}), nullptr);
    // Undoes whatever finish the grant sent, by putting back the queue copied before it.
    mStore.Provider().mQueue = kept;
    mStore.Relaunch();

    const std::vector<VantaMTXTransactionPtr> recovered = StoreScope::Store()->getRecoveredTransactions();
    ASSERT_EQ(recovered.size(), 1u) << "the redelivered platform transaction is not filed a second time";
    // The state comes from the saved file: a purchase whose grant had not been saved would still
    // be waiting for the game, as in the next test.
    EXPECT_EQ(recovered.front()->transactionState(), VANTA_MTX_TRANSACTION_STATE_COMPLETE);
    int grants = 0;
    int finalized = 0;
    // The first block is the one that asks the game to grant, the last one reports the end. For a
    // complete transaction the resume skips the first and goes on to the last.
    ASSERT_EQ(StoreScope::Store()->resumeTransaction(id, nullptr, [&grants](VantaMTXTransactionPtr) { ++grants; }, nullptr,
                                                     [&finalized](VantaMTXTransactionPtr) { ++finalized; }),
              nullptr);
    StoreScope::Pump();
    EXPECT_EQ(grants, 0) << "a saved grant is not granted again";
    EXPECT_EQ(finalized, 1);
    EXPECT_TRUE(mStore.Provider().mQueue.empty()) << "the platform transaction is finished at last";
    ASSERT_EQ(StoreScope::Store()->getPurchasedTransactions().size(), 1u) << "and the purchase is kept";

    // A second start shows that the clean-up reached both sides: neither the store's files nor the
    // platform's queue brings the purchase back.
    mStore.Relaunch();
    EXPECT_TRUE(StoreScope::Store()->getRecoveredTransactions().empty()) << "nothing comes back after that";
    EXPECT_TRUE(StoreScope::Store()->getPendingTransactions().empty());
}

TEST_F(StoreTest, ACrashBeforeTheGrantBringsThePurchaseBackToBeGranted) {
    mStore.Provider().mSandbox = true;
    mStore.Launch();
    ASSERT_EQ(Buy(kCoins).size(), 1u);
    // Both sides still hold the purchase at this point: the store's file has it pending and the
    // platform's queue has it unfinished.
    mStore.Relaunch();
    EXPECT_EQ(mStore.Heard(), std::vector<std::string>{std::string(kVantaMTXTransactionsRecovered) + ":"});
    const std::vector<VantaMTXTransactionPtr> recovered = StoreScope::Store()->getRecoveredTransactions();
    ASSERT_EQ(recovered.size(), 1u) << "redelivered once, filed once";
    EXPECT_EQ(recovered.front()->transactionState(), VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_GAME_TO_CONFIRM_ITEM_GRANT);
    int grants = 0;
    StoreScope::Store()->resumeTransaction(recovered.front()->transactionId(), nullptr, [&grants](VantaMTXTransactionPtr) { ++grants; }, nullptr, nullptr);
    // Checked without a pump, so the resume asks the game for the grant during the call.
    EXPECT_EQ(grants, 1);
    // The helper looks in the pending list, so this also shows that the resume moved the
    // transaction there from the recovered ones.
    GrantAndFinalize();
    EXPECT_TRUE(mStore.Provider().mQueue.empty());
}

// With no platform transaction to match it, the saved purchase can't ever be answered. It still
// comes back as recovered, so the game hears of its end through the resume.
TEST_F(StoreTest, APurchaseTheStoreNeverAnsweredIsClosedAfterARelaunch) {
    mStore.Provider().mSandbox = true;
    mStore.Provider().mOutcomes[kCoins] = ScriptedStoreProvider::kNoAnswer;
    mStore.Launch();
    Buy(kCoins);
    mStore.Provider().mQueue.clear();  // the platform store never charged
    mStore.Relaunch();
    const std::vector<VantaMTXTransactionPtr> recovered = StoreScope::Store()->getRecoveredTransactions();
    ASSERT_EQ(recovered.size(), 1u);
    VantaMTXTransactionPtr finalized;
    // The grant block fails the test if it is called; only the last block may run.
    StoreScope::Store()->resumeTransaction(recovered.front()->transactionId(), nullptr, [](VantaMTXTransactionPtr) { FAIL() << "nothing to grant"; },
                                           nullptr, [&finalized](VantaMTXTransactionPtr transaction) { finalized = transaction; });
    ASSERT_NE(finalized, nullptr);
    ASSERT_NE(finalized->error(), nullptr);
    EXPECT_EQ(finalized->error()->code(), kVantaMTXErrorInterrupted);
    // An interrupted purchase needs no finalize from the game and doesn't block the next one.
    EXPECT_TRUE(StoreScope::Store()->getPendingTransactions().empty());
}

TEST_F(StoreTest, AReceiptThatWasNotCheckedComesBackAndIsCheckedAgain) {
    mStore.Launch();  // not a sandbox and no server: nothing can be checked
    std::vector<VantaMTXTransactionPtr> completed = Buy(kCoins);
    ASSERT_EQ(completed.size(), 1u);
    // The game's finalize closes the store's own transaction but doesn't finish the platform's, as
    // the queue shows next.
    StoreScope::Store()->finalizeTransaction(completed.front()->transactionId(), nullptr);
    ASSERT_EQ(mStore.Provider().mQueue.size(), 1u) << "an unchecked purchase stays with the platform store";
    // The provider outlives the relaunch, so this setting is in force when the queue is delivered
    // again.
    mStore.Provider().mSandbox = true;  // the next start can check it
    mStore.Relaunch();
    const std::vector<VantaMTXTransactionPtr> recovered = StoreScope::Store()->getRecoveredTransactions();
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered.front()->transactionState(), VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_GAME_TO_CONFIRM_ITEM_GRANT);
}

// The purchase ends twice in a sense: first with the deferred error, which the game finalizes, and
// later, in the same run, with the approval.
TEST_F(StoreTest, ADeferredPurchaseIsRecoveredWhenApproved) {
    mStore.Provider().mSandbox = true;
    mStore.Provider().mOutcomes[kCoins] = ScriptedStoreProvider::kDeferred;
    mStore.Launch();
    std::vector<VantaMTXTransactionPtr> completed = Buy(kCoins);
    ASSERT_EQ(completed.size(), 1u);
    StoreScope::Store()->finalizeTransaction(completed.front()->transactionId(), nullptr);
    EXPECT_EQ(mStore.Provider().CountCalls("finish"), 0u) << "a deferred platform transaction is left alone";
    // No purchase is open any more when the approval comes, so it is filed with the recovered
    // transactions, without the earlier error.
    mStore.Provider().Approve(kCoins);
    StoreScope::Pump();
    const std::vector<VantaMTXTransactionPtr> recovered = StoreScope::Store()->getRecoveredTransactions();
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered.front()->transactionState(), VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_GAME_TO_CONFIRM_ITEM_GRANT);
    EXPECT_EQ(recovered.front()->error(), nullptr);
}

TEST_F(StoreTest, RestoresReplaceThePurchasedList) {
    mStore.Provider().mSandbox = true;
    // What the platform store will report as owned; no purchase was made in this run.
    mStore.Provider().mOwned = {kUnlock};
    mStore.Launch();
    StoreScope::Store()->restorePurchasedTransactions();
    StoreScope::Store()->restorePurchasedTransactions();  // refused silently while one runs
    StoreScope::Pump();
    // One entry for two calls: the second restore neither ran nor announced anything.
    EXPECT_EQ(mStore.Heard(), std::vector<std::string>{std::string(kVantaMTXRestoreFinished) + ":1"});
    const std::vector<VantaMTXTransactionPtr> purchased = StoreScope::Store()->getPurchasedTransactions();
    ASSERT_EQ(purchased.size(), 1u);
    EXPECT_EQ(purchased.front()->itemSku(), kUnlock);
    EXPECT_EQ(purchased.front()->transactionType(), VANTA_MTX_TRANSACTION_TYPE_RESTORE);
    // An absent receipt and an empty one both fail here.
    EXPECT_FALSE(purchased.front()->receipt().value_or("").empty());

    mStore.Provider().mOwned.clear();
    mStore.ClearHeard();
    StoreScope::Store()->restorePurchasedTransactions();
    StoreScope::Pump();
    // Still a success: owning nothing ends with 1, while a restore the platform store can't do
    // ends with 0.
    EXPECT_EQ(mStore.Heard(), std::vector<std::string>{std::string(kVantaMTXRestoreFinished) + ":1"});
    EXPECT_TRUE(StoreScope::Store()->getPurchasedTransactions().empty()) << "an empty restore empties the list";
}

// Looks at the merged item fields first, then starts the store again to see them come from the
// cache.
TEST_F(StoreTest, TheCatalogueMergesThePlatformStoresPricesAndSurvivesARelaunch) {
    mStore.Provider().mSandbox = true;
    mStore.Launch();
    StoreScope::Store()->refreshAvailableCatalogItems();
    StoreScope::Store()->refreshAvailableCatalogItems();  // one refresh at a time
    StoreScope::Pump();
    EXPECT_EQ(mStore.Heard(), std::vector<std::string>{std::string(kVantaMTXRefreshCatalogFinished) + ":1"});
    // Asks the store anew on every call, so it can be used on both sides of the relaunch; null
    // means that the SKU isn't in the catalogue.
    auto find = [](const std::string& sku) -> VantaMTXCatalogItemPtr {
        for (const VantaMTXCatalogItemPtr& item : StoreScope::Store()->getAvailableCatalogItems())
            if (item->sku == sku) return item;
        return nullptr;
    };
    ASSERT_NE(find(kUnlock), nullptr);
    EXPECT_FLOAT_EQ(find(kUnlock)->priceDecimal, 4.99f);
    EXPECT_EQ(find(kUnlock)->itemType, kVantaMTXItemTypeNonConsumable);
    EXPECT_EQ(find(kCoins)->additionalInfo()[kVantaMTXLocalCurrencyKey].asString(), "EUR");
    // No refresh follows this start, so whatever the catalogue holds now was read from disk.
    mStore.Relaunch();
    ASSERT_NE(find(kCoins), nullptr) << "the cache is read back";
    EXPECT_EQ(find(kCoins)->itemType, kVantaMTXItemTypeConsumable);
}

TEST_F(StoreTest, ATransactionDeliveredAgainAfterItsFinishIsFinishedAndNotFiled) {
    mStore.Provider().mSandbox = true;
    mStore.Launch();
    ASSERT_EQ(Buy(kCoins).size(), 1u);
    // Kept before the grant, because the finish takes the transaction out of the queue.
    std::shared_ptr<VantaStoreTransaction> platform = mStore.Provider().mQueue.front();
    GrantAndFinalize();
    // Hands the finished transaction straight to the observer, as a platform store would that
    // delivers it once more.
    StoreScope::Store()->observer()->paymentQueueUpdatedTransactions({platform});
    StoreScope::Pump();
    EXPECT_TRUE(StoreScope::Store()->getRecoveredTransactions().empty());
    // One finish came from the grant and one from the second delivery. Without the second, the
    // platform store could go on delivering it.
    EXPECT_EQ(mStore.Provider().CountCalls("finish"), 2u) << "finished again, as a completed-twice transaction";
}

} // namespace
