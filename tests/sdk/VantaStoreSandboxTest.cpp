// The local sandbox store as the store component sees it, without a window: chosen by the
// settings, it sells its catalogue file's products; a purchase ends as the player's confirmer
// answers (cancelled when none is installed, failed for a product it does not sell); a bought
// transaction and a non-consumable kept are still there after a restart and delivered again to
// a new observer; finished consumables are gone, restores give back only the non-consumables,
// and only bought or restored transactions get a receipt, signed with the installation's key.
#include "support/VantaScope.h"

#include "sdk/core/VantaApplicationEnvironmentImpl.h"
#include "sdk/core/VantaError.h"
#include "sdk/core/VantaMainRunLoop.h"
#include "sdk/store/VantaReceiptCheck.h"
#include "sdk/store/VantaStoreProvider.h"
#include "sdk/store/VantaStoreSandbox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Zazi::Vanta;
using TestSupport::VantaScope;

// The fixture's catalogue spells both identifiers out again, so change them together. The coins
// entry there has no "consumable" field and relies on the default, which is true.
constexpr const char* kSandboxCoins = "com.zazi.mtx.3";   // consumable
constexpr const char* kSandboxUnlock = "com.zazi.mtx.7";  // non-consumable

// What the store component hears from the provider.
struct SandboxHeard final : VantaStoreObserver {
    // One entry per delivery, so a test can tell one update with two transactions from two updates
    // with one each.
    std::vector<VantaStoreTransactionList> mUpdates;
    int mRestoresFinished = 0;
    void paymentQueueUpdatedTransactions(const VantaStoreTransactionList& transactions) override { mUpdates.push_back(transactions); }
    void paymentQueueRestoreCompletedTransactionsFinished() override { ++mRestoresFinished; }
    // A failed restore is not recorded; a test notices it only because mRestoresFinished does not
    // go up.
    void paymentQueueRestoreCompletedTransactionsFailed(std::shared_ptr<const VantaError>) override {}
    // The states of every transaction delivered, in order, as "product:state".
    std::vector<std::string> States() const {
        // The state is read through the shared transaction when this is called, not when it was
        // delivered. A purchased coin pile reads "com.zazi.mtx.3:1".
        std::vector<std::string> states;
        for (const auto& update : mUpdates)
            for (const auto& transaction : update) states.push_back(transaction->mProductIdentifier + ":" + std::to_string(transaction->mState));
        return states;
    }
};

class StoreSandboxTest : public ::testing::Test {
protected:
    StoreSandboxTest() {
        const std::string catalogue = mScope.Folders().Root() + "/catalogue.json";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any sandbox reads it.
        std::ofstream(catalogue) << R"({"products":[
            {"id":"com.zazi.mtx.3","title":"A pile of coins","description":"Coins","price":0.99,"currency":"EUR"},
            {"id":"com.zazi.mtx.7","title":"The unlock","price":4.99,"currency":"EUR","consumable":false}]})";
        mScope.SetInfo(VantaStoreSandbox::kCatalogueSetting, catalogue);
        mScope.SetInfo(kVantaStoreProviderSetting, "sandbox");
        // Clears a provider left over from earlier, so that the first call of current() has to
        // choose by the setting above.
        VantaStoreProvider::install(nullptr);
        mScope.Launch();
        // The prices follow the game's language: English unless a test says otherwise, whatever
        // the machine's locale.
        VantaApplicationEnvironmentImpl::getComponent()->setApplicationLanguageCode("en");
    }
    ~StoreSandboxTest() override {
        // Queued work runs while mScope and mAsked still exist, since members are destroyed only
        // after this body. Only then is the process's store dropped.
        Pump();
        VantaStoreProvider::install(nullptr);
    }

    static void Pump() {
        // A timer may schedule another one, so it goes round until nothing was due. The limit of
        // 50 keeps a timer that always reschedules itself from hanging the test.
        for (int round = 0; round < 50 && VantaMainRunLoop::runDueTimers() > 0; ++round) {}
    }
    // A confirmer that answers at once and records what it was asked about.
    void AnswerWith(VantaStoreSandbox& sandbox, bool confirmed) {
        // The reply is called before the confirmer returns, so the sandbox must cope with an
        // answer that arrives while it is still asking. Calling this again replaces the earlier
        // answer.
        sandbox.setConfirmer([this, confirmed](const VantaStoreProduct& product, std::function<void(bool)> reply) {
            mAsked.push_back(product.mTitle + " " + product.mFormattedPrice);
            reply(confirmed);
        });
    }
    // A bought transaction of the product, delivered to the observer.
    std::shared_ptr<VantaStoreTransaction> Buy(VantaStoreSandbox& sandbox, SandboxHeard& heard, const char* product) {
        // The observer must already be added to the sandbox. Exactly one new update holding
        // exactly one transaction counts as success; a second delivery, an extra transaction or
        // none at all gives null.
        const size_t before = heard.mUpdates.size();
        sandbox.addPayment(product);
        Pump();
        if (heard.mUpdates.size() != before + 1 || heard.mUpdates.back().size() != 1) return nullptr;
        return heard.mUpdates.back().front();
    }

    VantaScope mScope;
    std::vector<std::string> mAsked;
};

TEST_F(StoreSandboxTest, TheSettingsChooseTheSandboxWhichSellsItsCatalogue) {
    auto sandbox = std::dynamic_pointer_cast<VantaStoreSandbox>(VantaStoreProvider::current());
    ASSERT_NE(sandbox, nullptr) << "\"VantaStoreProvider\" = \"sandbox\" makes the sandbox the process's store";
    EXPECT_TRUE(sandbox->isSandbox());
    EXPECT_TRUE(sandbox->isAvailable());
    EXPECT_EQ(VantaStoreProvider::current(), sandbox) << "made once";

    const auto catalogue = sandbox->ownCatalogue();
    ASSERT_TRUE(catalogue.has_value());
    ASSERT_EQ(catalogue->size(), 2u);
    EXPECT_EQ((*catalogue)[0].mIdentifier, kSandboxCoins);
    EXPECT_EQ((*catalogue)[0].mTitle, "A pile of coins");
    EXPECT_EQ((*catalogue)[0].mDescription, "Coins");
    // The coins entry leaves the field out, so this checks the default; the next line checks the
    // explicit false.
    EXPECT_TRUE((*catalogue)[0].mConsumable);
    EXPECT_FALSE((*catalogue)[1].mConsumable);

    std::vector<VantaStoreProduct> found;
    int answers = 0;
    // One identifier is in the catalogue and one is not. The unknown one must neither cause an
    // error nor leave an empty product in the answer.
    sandbox->requestProducts({kSandboxUnlock, "com.zazi.mtx.99"}, [&](std::vector<VantaStoreProduct> products, std::shared_ptr<const VantaError> error) {
        ++answers;
        found = std::move(products);
        EXPECT_EQ(error, nullptr);
    });
    EXPECT_EQ(answers, 0) << "the answer comes later, on the main thread";
    Pump();
    ASSERT_EQ(answers, 1);
    ASSERT_EQ(found.size(), 1u) << "unknown identifiers are left out";
    EXPECT_EQ(found[0].mIdentifier, kSandboxUnlock);
    EXPECT_EQ(found[0].mFormattedPrice, "€4.99");
}

// The sandbox writes a price as a platform store does for the player: in the game's language,
// the one set when the products are asked for, not when the catalogue was read.
TEST_F(StoreSandboxTest, APriceIsWrittenAsTheGamesLanguageWritesIt) {
    auto sandbox = std::dynamic_pointer_cast<VantaStoreSandbox>(VantaStoreProvider::current());
    ASSERT_NE(sandbox, nullptr);
    // Reading the catalogue now, in English, would expose a price text fixed at reading time: the
    // rows below would then still show the English form.
    ASSERT_TRUE(sandbox->ownCatalogue().has_value()) << "the catalogue is read in English";
    // One amount, 4.99 EUR, in every row. The languages differ in the decimal mark, the side of
    // the sign and the space: German gives "4,99 €", Dutch "€ 4,99", Japanese "€4.99".
    const std::pair<const char*, const char*> cases[] = {
        {"en", "€4.99"},           {"fr", "4,99 €"}, {"de", "4,99 €"},         {"es", "4,99 €"},
        {"it", "4,99 €"},     {"nl", "€ 4,99"}, {"pt-BR", "€ 4,99"},      {"ru", "4,99 €"},
        {"ja", "€4.99"},           {"zh", "€4.99"},       {"ko", "€4.99"},
    };
    for (const auto& [language, price] : cases) {
        VantaApplicationEnvironmentImpl::getComponent()->setApplicationLanguageCode(language);
        std::vector<VantaStoreProduct> found;
        sandbox->requestProducts({kSandboxUnlock}, [&](std::vector<VantaStoreProduct> products, std::shared_ptr<const VantaError>) { found = std::move(products); });
        Pump();
        ASSERT_EQ(found.size(), 1u) << language;
        EXPECT_EQ(found[0].mFormattedPrice, price) << language;
        // Only the text follows the language; the numeric price must stay as the catalogue has it.
        EXPECT_EQ(found[0].mPrice, 4.99) << language;
    }
    // The purchase's question shows the price in the language set then.
    VantaApplicationEnvironmentImpl::getComponent()->setApplicationLanguageCode("de");
    SandboxHeard heard;
    sandbox->addObserver(&heard);
    // A cancelled purchase is enough here, because the question is recorded before the answer is
    // given.
    AnswerWith(*sandbox, false);
    Buy(*sandbox, heard, kSandboxCoins);
    EXPECT_EQ(mAsked, std::vector<std::string>{"A pile of coins 0,99 €"});
    // This sandbox is the process's store and outlives the test body, while the observer is a
    // local. Left registered, it would be a dangling pointer when the fixture pumps in its
    // destructor.
    sandbox->removeObserver(&heard);
}

TEST_F(StoreSandboxTest, APurchaseEndsAsThePlayerAnswers) {
    // A row gives the player's answer and then what must follow from it: the final state, the
    // error code and whether the player was asked at all.
    struct Row {
        const char* mCase;
        const char* mProduct;
        std::optional<bool> mAnswer;  // none: no confirmer installed
        int32_t mState;
        int32_t mErrorCode;  // -1: no error
        bool mAsked;
    };
    const Row rows[] = {
        {"confirmed", kSandboxCoins, true, kVantaStorePurchased, -1, true},
        {"cancelled by the player", kSandboxCoins, false, kVantaStoreFailed, kVantaStoreErrorPaymentCancelled, true},
        {"no confirmer installed", kSandboxCoins, std::nullopt, kVantaStoreFailed, kVantaStoreErrorPaymentCancelled, false},
        {"a product it does not sell", "com.zazi.mtx.99", true, kVantaStoreFailed, kVantaStoreErrorProductNotAvailable, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mCase);
        // A new sandbox for each row starts without a confirmer, which the "no confirmer
        // installed" row depends on.
        VantaStoreSandbox sandbox;
        SandboxHeard heard;
        sandbox.addObserver(&heard);
        // The list belongs to the fixture, not to the sandbox, so the questions of the row before
        // would still be in it.
        mAsked.clear();
        if (row.mAnswer) AnswerWith(sandbox, *row.mAnswer);
        const auto transaction = Buy(sandbox, heard, row.mProduct);
        ASSERT_NE(transaction, nullptr) << "one delivery of the one transaction";
        EXPECT_EQ(transaction->mProductIdentifier, row.mProduct);
        EXPECT_EQ(transaction->mState, row.mState);
        // A missing error is mapped to -1, so one comparison covers both "no error" and "this very
        // error".
        EXPECT_EQ(transaction->mError ? transaction->mError->code() : -1, row.mErrorCode);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(transaction->mIdentifier.rfind("sandbox-", 0), 0u) << transaction->mIdentifier;
        // The unsold product has a confirmer ready to say yes and still asks nothing: the sandbox
        // rejects it before the question.
        EXPECT_EQ(mAsked, row.mAsked ? std::vector<std::string>{"A pile of coins €0.99"} : std::vector<std::string>{});
        EXPECT_EQ(sandbox.receiptForTransaction(*transaction).has_value(), row.mState == kVantaStorePurchased)
            << "only a bought transaction has a receipt";
        // Failed transactions are finished too, as they also wait in the queue. A bought one left
        // over would be delivered to the next row's observer and upset the count in Buy.
        sandbox.finishTransaction(transaction->mIdentifier);
        EXPECT_TRUE(sandbox.transactions().empty());
    }
}

TEST_F(StoreSandboxTest, TheReceiptIsSignedWithTheInstallationsKey) {
    VantaStoreSandbox sandbox;
    SandboxHeard heard;
    sandbox.addObserver(&heard);
    AnswerWith(sandbox, true);
    const auto bought = Buy(sandbox, heard, kSandboxCoins);
    ASSERT_NE(bought, nullptr);
    const std::optional<std::string> receipt = sandbox.receiptForTransaction(*bought);
    ASSERT_TRUE(receipt.has_value());
    // The expected receipt is signed again from the transaction's own identifier, product and
    // date, so signing must give the same text for the same input, and the date must be passed on
    // unchanged.
    EXPECT_EQ(*receipt, VantaReceiptCheck::signSandboxReceipt(bought->mIdentifier, kSandboxCoins, bought->mDate, VantaReceiptCheck::sandboxKey()));
    // A copy, so changing its product and state leaves the sandbox's own transaction alone.
    VantaStoreTransaction other = *bought;
    other.mProductIdentifier = kSandboxUnlock;
    EXPECT_NE(sandbox.receiptForTransaction(other), receipt) << "the receipt names its product";
    other.mState = kVantaStorePurchasing;
    EXPECT_FALSE(sandbox.receiptForTransaction(other).has_value());
}

TEST_F(StoreSandboxTest, AnUnfinishedPurchaseOutlivesARestartAndComesToEachNewObserver) {
    std::string id;
    {
        // The end of this block stands for the end of the program. Whatever the next sandbox knows
        // must come from what this one saved, as the two share no object.
        VantaStoreSandbox sandbox;
        SandboxHeard heard;
        sandbox.addObserver(&heard);
        AnswerWith(sandbox, true);
        const auto bought = Buy(sandbox, heard, kSandboxCoins);
        ASSERT_NE(bought, nullptr);
        id = bought->mIdentifier;
        // A cancelled one is not kept.
        AnswerWith(sandbox, false);
        // Left unfinished on purpose: the cancelled transaction must be missing after the restart
        // even though nobody cleared it away.
        ASSERT_NE(Buy(sandbox, heard, kSandboxCoins), nullptr);
    }  // the program ends before the grant finished it
    VantaStoreSandbox restarted;
    SandboxHeard first;
    restarted.addObserver(&first);
    restarted.addObserver(&first);  // added twice, heard once
    EXPECT_TRUE(first.mUpdates.empty()) << "delivered later, as a platform store does";
    Pump();
    // Comparing the whole list rules out two mistakes at once: the cancelled purchase coming back,
    // and a second delivery because the observer was added twice.
    ASSERT_EQ(first.States(), std::vector<std::string>{std::string(kSandboxCoins) + ":1"});
    EXPECT_EQ(first.mUpdates[0][0]->mIdentifier, id);
    ASSERT_EQ(restarted.transactions().size(), 1u);

    // An observer gone before the delivery hears nothing.
    SandboxHeard gone;
    restarted.addObserver(&gone);
    // Adding the observer schedules a delivery for later. Removing it before the pump must be
    // enough to stop that, or the sandbox would call an observer that may already be destroyed.
    restarted.removeObserver(&gone);
    Pump();
    EXPECT_TRUE(gone.mUpdates.empty());

    restarted.finishTransaction("sandbox-no-such");
    EXPECT_EQ(restarted.transactions().size(), 1u) << "an unknown id finishes nothing";
    restarted.finishTransaction(id);
    EXPECT_TRUE(restarted.transactions().empty());

    // A third sandbox shows that finishing is saved as well, and not only taken off the list in
    // memory.
    VantaStoreSandbox again;
    SandboxHeard last;
    again.addObserver(&last);
    Pump();
    EXPECT_TRUE(last.mUpdates.empty()) << "a finished purchase is never delivered again";
}

TEST_F(StoreSandboxTest, ARestoreGivesBackTheNonConsumablesBought) {
    {
        VantaStoreSandbox sandbox;
        SandboxHeard heard;
        sandbox.addObserver(&heard);
        sandbox.restoreCompletedTransactions();
        Pump();
        EXPECT_TRUE(heard.mUpdates.empty()) << "nothing bought, nothing restored";
        // A restore with nothing to give back still ends as finished, so a game waiting for its
        // end is not left hanging.
        EXPECT_EQ(heard.mRestoresFinished, 1);

        AnswerWith(sandbox, true);
        // Every purchase is finished at once, so none is still pending at the restart. What the
        // restore finds later can come only from the separate record of owned products.
        for (const char* product : {kSandboxCoins, kSandboxUnlock, kSandboxUnlock}) {
            const auto bought = Buy(sandbox, heard, product);
            ASSERT_NE(bought, nullptr);
            sandbox.finishTransaction(bought->mIdentifier);
        }
    }
    VantaStoreSandbox restarted;  // what was owned is kept across the restart
    SandboxHeard heard;
    restarted.addObserver(&heard);
    restarted.restoreCompletedTransactions();
    EXPECT_EQ(heard.mRestoresFinished, 0) << "later, on the main thread";
    Pump();
    // Three purchases lead to one transaction: the coins are consumable and drop out, and the two
    // unlocks count as one owned product. Its state is restored, not purchased, so the game can
    // tell them apart.
    ASSERT_EQ(heard.States(), std::vector<std::string>{std::string(kSandboxUnlock) + ":" + std::to_string(kVantaStoreRestored)})
        << "the unlock once, bought twice; the coins were used up";
    EXPECT_EQ(heard.mRestoresFinished, 1);
    const auto& restored = heard.mUpdates[0][0];
    EXPECT_TRUE(restarted.receiptForTransaction(*restored).has_value()) << "a restored purchase has its receipt";
    // Restored transactions join the same queue as bought ones and stay there until
    // finishTransaction is called with their identifier.
    EXPECT_EQ(restarted.transactions().size(), 1u) << "the restored transaction waits to be finished";
}

TEST_F(StoreSandboxTest, WithoutACatalogueTheSandboxSellsNothing) {
    // The fixture has already set a catalogue, so the setting is emptied before this sandbox is
    // made.
    mScope.SetInfo(VantaStoreSandbox::kCatalogueSetting, "");
    VantaStoreSandbox sandbox;
    const auto catalogue = sandbox.ownCatalogue();
    // The catalogue is present but empty. That differs from having no value: the sandbox still
    // answers for its own products, and there are none.
    ASSERT_TRUE(catalogue.has_value());
    EXPECT_TRUE(catalogue->empty());
    EXPECT_TRUE(mScope.HasLine("No sandbox catalogue is set")) << "the log says why";
    EXPECT_TRUE(mScope.HasLine("MTX Sandbox"));
}

} // namespace
