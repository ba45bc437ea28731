// The game's wrapper over a scripted platform store: each purchase's outcome as the game sees it
// (the message sequence and the purchase-result callback), the grant and finalize that follow a
// success, restores, the catalogue, and recovered purchases resumed one at a time after a
// restart.
#include "support/StoreScope.h"
#include "support/VantaNetworkScope.h"

#include "profile/player/StoreProductReceiptBase.h"
#include "runtime/GameMessaging.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/MessageServer.h"
#include "sdk/wrapper/ZaziSPWrapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Zazi::Vanta;
using TestSupport::ScriptedStoreProvider;
using TestSupport::StoreScope;
using Zazi::ZaziSP::ZaziSPWrapper;

// The wrapper's callbacks are plain functions with no context argument, so what they record has to
// live in shared state; each GameSide clears it when it is built.
std::vector<std::string>& GameEvents() {
    static std::vector<std::string> events;
    return events;
}

// A null receipt stands for failure, and only then is the code recorded. On success an empty
// second text adds " no receipt", so a test that expects exactly "granted 3" also checks that the
// receipt text was there.
void OnGameResult(const Zazi::IPSP::StoreProductReceiptBase* receipt, int32_t code) {
    GameEvents().push_back(receipt ? "granted " + std::to_string(receipt->GetProductIndex()) + (receipt->GetSecondText().empty() ? " no receipt" : "")
                                   : "failed " + std::to_string(code));
}
void OnGameRestored(int32_t index) { GameEvents().push_back("restored " + std::to_string(index)); }
void OnGameCatalog(const Zazi::IPSP::StoreProductList* products) { GameEvents().push_back("catalog " + std::to_string(products->size())); }

class MessageLog : public Zazi::Messaging::IHandler {
public:
    // Keeps the id alone, since the sequence of ids is what the tests compare.
    bool HandleMessage(unsigned int id, void*) override {
        mIds.push_back(id);
        return true;
    }
    std::vector<uint32_t> mIds;
};

// The log is registered for these nine ids only; any other message passes unrecorded, and the
// expected sequences say nothing about it.
constexpr uint32_t kWatched[] = {335, 336, 533, 534, 862, 863, 864, 865, 866};

// The game's side: the message server, the wrapper and its callbacks, frames that deliver.
class GameSide {
public:
    GameSide() {
        // Events left by an earlier GameSide in the same process would otherwise be counted in
        // this one.
        GameEvents().clear();
        Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator());
        // Needs the server created on the line above; the log is registered by address and must be
        // removed before it is destroyed.
        for (uint32_t id : kWatched) Server()->AddHandler(&mLog, id);
        ZaziSPWrapper::SetPurchaseResultCallback(&OnGameResult);
        ZaziSPWrapper::SetRestoredItemCallback(&OnGameRestored);
        ZaziSPWrapper::SetCatalogCallback(&OnGameCatalog);
    }
    ~GameSide() {
        // Teardown runs in reverse: the wrapper is shut down and destroyed while the message
        // server still exists, then the log is taken off the server, and only then does the server
        // go.
        if (ZaziSPWrapper::HasInstance()) ZaziSPWrapper::GetInstance()->Shutdown();
        ZaziSPWrapper::DestroyInstance();
        Server()->RemoveHandlerFromAll(&mLog);
        Zazi::GameFoundation::GameMessaging::DestroyServer();
        ZaziSPWrapper::ReleaseAll();
    }
    static Zazi::Messaging::Server* Server() { return Zazi::GameFoundation::GameMessaging::GetServer(); }
    static ZaziSPWrapper* Wrapper() { return ZaziSPWrapper::GetInstance(); }
    // Kept out of the constructor so that a test can launch the store, or start the SDK, before
    // the wrapper is initialised.
    void Init() { Wrapper()->Init(Zazi::Allocator::GetDefaultAllocator()); }
    // The SDK's timers and the game's queue, as frames run them.
    static void Frames() {
        // Each frame runs the SDK first and the message queue second, so a message posted by an
        // SDK timer is delivered in the same frame. Ten rounds leave room for steps that set off
        // further steps.
        for (int frame = 0; frame < 10; ++frame) {
            StoreScope::Pump();
            Server()->ProcessQueue();
        }
    }
    // Empties the log as it reads it, so each check sees only what came since the previous one.
    std::vector<uint32_t> TakeMessages() { return std::exchange(mLog.mIds, {}); }
    static std::vector<std::string> TakeEvents() { return std::exchange(GameEvents(), {}); }

private:
    MessageLog mLog;
};

TEST(ZaziSPWrapper, EachPurchaseReachesTheGameAsItsMessagesAndCallback) {
    struct Row {
        const char* mCase;
        ScriptedStoreProvider::Outcome mOutcome;
        bool mSandbox;
        int32_t mIndex;
        std::vector<uint32_t> mMessages;
        std::string mEvent;
    };
    // A completed purchase is not enough for a grant: with the sandbox off, the same outcome as in
    // the first row ends as failure 10. Cancelled and failed look alike to the game, both code 4.
    // A purchase the store delivers twice must still give one grant and one pair of messages.
    const Row rows[] = {
        {"a checked purchase", ScriptedStoreProvider::kPurchased, true, 3, {335, 863}, "granted 3"},
        {"the store's word only", ScriptedStoreProvider::kPurchased, false, 3, {336, 864}, "failed 10"},
        {"cancelled", ScriptedStoreProvider::kCancelled, true, 3, {336, 864}, "failed 4"},
        {"failed", ScriptedStoreProvider::kFailed, true, 3, {336, 864}, "failed 4"},
        {"deferred", ScriptedStoreProvider::kDeferred, true, 3, {336, 864}, "failed 9"},
        {"unknown product", ScriptedStoreProvider::kPurchased, true, 99, {336, 864}, "failed 10"},
        {"delivered twice", ScriptedStoreProvider::kDeliveredTwice, true, 3, {335, 863}, "granted 3"},
    };
    for (const Row& row : rows) {
        // Store and game are built anew for each row, so a purchase left unfinished by one row,
        // such as a grant not yet finalized, cannot reach the next. The game is declared second
        // and therefore torn down first.
        StoreScope store;
        GameSide game;
        store.Provider().mSandbox = row.mSandbox;
        store.Provider().mOutcomes["com.zazi.mtx." + std::to_string(row.mIndex)] = row.mOutcome;
        store.Launch();
        game.Init();
        game.Wrapper()->PurchaseItem(row.mIndex);
        GameSide::Frames();
        EXPECT_EQ(game.TakeMessages(), row.mMessages) << row.mCase;
        // Compares the whole list, so a second callback for the same purchase fails the row as
        // well.
        EXPECT_EQ(GameSide::TakeEvents(), std::vector<std::string>{row.mEvent}) << row.mCase;
        // rfind with position 0 tests whether the text begins with "failed". Granted rows are left
        // out because their purchase stays open until the game grants the item.
        if (row.mEvent.rfind("failed", 0) == 0)
            EXPECT_TRUE(StoreScope::Store()->getPendingTransactions().empty()) << row.mCase << ": a failure is finalized at once";
    }
}

TEST(ZaziSPWrapper, AGrantFinalizesThePurchaseAndARefusedStartFailsWithCode3) {
    StoreScope store;
    GameSide game;
    store.Provider().mSandbox = true;
    store.Provider().mOutcomes["com.zazi.mtx.3"] = ScriptedStoreProvider::kPurchased;
    store.Launch();
    game.Init();
    game.Wrapper()->GrantItem(3);  // before any catalogue: nothing happens
    game.Wrapper()->RefreshCatalog();
    EXPECT_EQ(game.Wrapper()->FindProductByIndex(3), nullptr) << "no products between a refresh and its end";
    GameSide::Frames();
    // The single 862 also proves that the early GrantItem did nothing, as a grant would have
    // posted 866.
    EXPECT_EQ(game.TakeMessages(), std::vector<uint32_t>{862});
    EXPECT_EQ(GameSide::TakeEvents(), std::vector<std::string>{"catalog 2"});
    const Zazi::IPSP::StoreProduct* product = game.Wrapper()->FindProductByIndex(7);
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->GetTitle(), "Title com.zazi.mtx.7");

    game.Wrapper()->PurchaseItem(3);
    GameSide::Frames();
    EXPECT_EQ(GameSide::TakeEvents(), std::vector<std::string>{"granted 3"});
    // Drops the messages of the purchase itself, so that the next check sees those of the grant
    // alone.
    game.TakeMessages();
    game.Wrapper()->GrantItem(3);
    GameSide::Frames();
    EXPECT_EQ(game.TakeMessages(), std::vector<uint32_t>{866});
    // Two records have to be cleared: the SDK's list of pending transactions here, and the
    // platform store's own queue on the next line.
    EXPECT_TRUE(StoreScope::Store()->getPendingTransactions().empty()) << "granted and finalized";
    EXPECT_TRUE(store.Provider().mQueue.empty()) << "the platform transaction is finished";

    // The store leaves this purchase unanswered, which keeps it pending when the next one is
    // tried.
    store.Provider().mOutcomes["com.zazi.mtx.3"] = ScriptedStoreProvider::kNoAnswer;
    game.Wrapper()->PurchaseItem(3);
    game.Wrapper()->PurchaseItem(7);  // refused: a purchase is pending
    GameSide::Frames();
    // A start that is refused posts 864 alone, without the 336 that comes first when a purchase
    // was started and then failed.
    EXPECT_EQ(game.TakeMessages(), std::vector<uint32_t>{864});
    // The one event belongs to the refused second purchase; the first is still open and has
    // reported nothing.
    EXPECT_EQ(GameSide::TakeEvents(), std::vector<std::string>{"failed 3"});
}

TEST(ZaziSPWrapper, RestoresPostEachPurchaseThenTheirEnd) {
    // Each restored purchase posts one 865, and a single message closes the restore. That is 533
    // when purchases were restored and the callback is set; it is 534 when there was nothing to
    // restore, and also when no callback is set, even though a purchase was found.
    const struct {
        const char* mCase;
        std::vector<std::string> mOwned;
        bool mCallback;
        std::vector<uint32_t> mMessages;
    } rows[] = {
        {"two purchases", {"com.zazi.mtx.7", "com.zazi.mtx.8"}, true, {865, 865, 533}},
        {"purchases, no restored-item callback", {"com.zazi.mtx.7"}, false, {865, 534}},
        {"nothing to restore", {}, true, {534}},
    };
    for (const auto& row : rows) {
        StoreScope store;
        GameSide game;
        // Has to come after GameSide is built, because its constructor sets the callback.
        if (!row.mCallback) ZaziSPWrapper::SetRestoredItemCallback(nullptr);
        store.Provider().mSandbox = true;
        store.Provider().mOwned = row.mOwned;
        store.Launch();
        game.Init();
        game.Wrapper()->RestorePurchases();
        GameSide::Frames();
        EXPECT_EQ(game.TakeMessages(), row.mMessages) << row.mCase;
        // With the callback set there is one event for each purchase; the order of the events is
        // not checked.
        if (row.mCallback && !row.mOwned.empty()) EXPECT_EQ(GameSide::TakeEvents().size(), row.mOwned.size()) << row.mCase;
    }
}

TEST(ZaziSPWrapper, RecoveredPurchasesAreResumedOneAtATimeAfterARestart) {
    // The provider is set up by hand, without StoreScope, because its queue must already hold the
    // purchases when the SDK starts.
    auto provider = std::make_shared<ScriptedStoreProvider>();
    provider->mSandbox = true;
    provider->AddProduct("com.zazi.mtx.3", 0.99);
    provider->AddProduct("com.zazi.mtx.4", 1.99);
    // Two purchases the platform store completed while the game was not running.
    for (const char* sku : {"com.zazi.mtx.3", "com.zazi.mtx.4"}) {
        auto transaction = std::make_shared<VantaStoreTransaction>();
        // Each transaction needs an identifier of its own; it is built from the product id, so the
        // two differ.
        transaction->mIdentifier = std::string("store-") + sku;
        transaction->mProductIdentifier = sku;
        transaction->mState = kVantaStorePurchased;
        provider->mQueue.push_back(transaction);
    }
    // Installed before the network scope starts the SDK, so that start-up finds this provider and
    // its filled queue.
    VantaStoreProvider::install(provider);
    TestSupport::VantaNetworkScope net;
    ASSERT_TRUE(net.StartOnline(""));
    GameSide game;
    StoreScope::Pump();
    // Both purchases are known to the SDK before the wrapper is initialised, so what follows shows
    // the wrapper holding one back, not the store delivering late.
    ASSERT_EQ(StoreScope::Store()->getRecoveredTransactions().size(), 2u);
    game.Init();
    game.Wrapper()->RefreshCatalog();
    GameSide::Frames();
    std::vector<std::string> events = GameSide::TakeEvents();
    ASSERT_EQ(events.size(), 2u) << "the catalogue, then the first recovered purchase only";
    EXPECT_EQ(events[0], "catalog 2");
    // Which purchase comes first is not assumed; the test reads it from the event and later checks
    // only that the second one differs.
    const std::string first = events[1];
    // A purchase leaves the recovered list when it is resumed, not when it is granted, so one of
    // the two is already gone.
    EXPECT_EQ(StoreScope::Store()->getRecoveredTransactions().size(), 1u);
    // Takes the product index from the last character, "granted 3" giving 3, which works because
    // both indexes have one digit. The grant finalizes this purchase and so lets the next one
    // start.
    game.Wrapper()->GrantItem(std::stoi(first.substr(first.size() - 1)));
    GameSide::Frames();
    events = GameSide::TakeEvents();
    ASSERT_EQ(events.size(), 1u) << "the second comes once the first is finalized";
    EXPECT_NE(events[0], first);
    EXPECT_TRUE(StoreScope::Store()->getRecoveredTransactions().empty());
    // The installed provider is shared by the whole process, so it is taken out again to keep it
    // from later tests.
    VantaStoreProvider::install(nullptr);
}

} // namespace
