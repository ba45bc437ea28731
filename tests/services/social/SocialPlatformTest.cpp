// The social-platform manager: the connection state and its messages, the purchase flow between
// the store messages and the platform interface, and the rewards that are paid once.
#include "profile/player/StoreProductReceiptBase.h"
#include "profile/player/PlayerWalletCounters.h"
#include "server/BackendSettings.h"
#include "server/CommandManager.h"
#include "server/StoreCallbacks.h"
#include "services/social/OrbixIpspInterface.h"
#include "support/SocialFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace Zazi::RivoriApp;
namespace IPSP = Zazi::IPSP;
using Ids = std::vector<uint32_t>;

// The platform manager works through process-wide objects: the store products, the server host,
// the wallet counters and the store interface. This fixture clears those after each test, on top
// of what the shared social fixture does, so a test may change any of them without putting it
// back.
class SocialPlatform : public TestSupport::SocialFixture {
protected:
    // Runs after the test body, when a test's local TableProducts is already gone, so the
    // registered pointer has to be dropped here or the next test would start with a dangling one.
    // The shared fixture is torn down last, after everything built on top of it.
    void TearDown() override {
        RivoriSPManager::SetStoreProducts(nullptr);
        NARC::BackendSettings::Reset();
        if (PlayerWalletCounters::HasInstance()) PlayerWalletCounters::DestroyInstance();
        IPSP::OrbixIpspInterface::DestroyInstance();
        SocialFixture::TearDown();
    }
    static RivoriSPManager* Manager() { return RivoriSPManager::GetInstance(); }
    // Both coefficients go into one container, so a call sets the pair together. A later call
    // takes effect over an earlier one, which the amount test relies on when it swaps a refused
    // amount for a good one.
    static void SetCoins(int64_t rate, int64_t push) {
        AddContainer(u"GameplayCoefficients", "{\"NumberOfCoinsForAppRate\": " + std::to_string(rate) +
                                                  ", \"NumberOfCoinsForPushNotificationEnable\": " + std::to_string(push) + "}");
    }
    // The host and the network flag must both be set before UpdateConnectionState, because the
    // state is computed there from what it finds. A failed ASSERT leaves only this helper, not the
    // calling test, which then runs on and fails at its own checks.
    static void GoOnline() {
        ASSERT_TRUE(NARC::BackendSettings::SetGameServerHost("127.0.0.1:1/"));
        TestSupport::gSocialNetworkUp = true;
        Manager()->UpdateConnectionState();
        ASSERT_TRUE(Manager()->IsNetworkAvailable());
    }
};

// Another handler of the rating answer marks the app as rated first, as the viral popups do.
class RatedMarker : public Zazi::Messaging::IHandler {
public:
    bool HandleMessage(unsigned int, void*) override {
        UserProfile::GetInstance()->GetNetworkUserProfile()->AddUnlock(RivoriSPManager::kUnlockAppRated);
        return true;
    }
};

// Traced: three rating answers pay 50 in all, then three push answers pay 30 in all, so the
// balance ends 80 above the start. The telemetry is not limited in the same way and gets three
// events.
TEST_F(SocialPlatform, RatingAndPushRewardsArePaidOnceOnRepeatedAnswers) {
    SetCoins(50, 30);
    // An empty container is enough: the push reward needs somewhere to write its mark, and the
    // next test shows that nothing is paid when it is absent.
    AddContainer(u"DeviceSettings", "{}");
    Manager()->Init();
    RatedMarker marker;
    // Added after Init, so the manager has had its chance to register for the same message before
    // the marker does.
    Server()->AddHandler(&marker, RivoriSPManager::kMsgRateApp);
    const int32_t before = Player()->CoinCount();
    for (int i = 0; i < 3; ++i) Server()->MessageSend(RivoriSPManager::kMsgRateApp);
    EXPECT_EQ(Player()->CoinCount(), before + 50) << "paid on the first answer, before the marker, and never again";
    EXPECT_TRUE(Player()->IsUnlocked(RivoriSPManager::kUnlockAppRated));
    EXPECT_EQ(mTelemetry.mEvents, std::vector<std::string>(3, "rate 0 0")) << "every answer is reported";
    for (int i = 0; i < 3; ++i) Server()->MessageSend(RivoriSPManager::kMsgEnablePushNotes);
    EXPECT_EQ(Player()->CoinCount(), before + 80);
    // The enabled setting is a different key from PushNotesRewardPaid, which records the payment.
    EXPECT_TRUE(JsonSettingsStore::GetInstance()->GetBool(u"DeviceSettings.ArePushNotesEnabled"));
    // The marker lives on this test's stack, so it must leave the server before the scope ends, or
    // the server would keep a pointer to a dead object.
    Server()->RemoveHandler(&marker, RivoriSPManager::kMsgRateApp);
}

TEST_F(SocialPlatform, WithoutAPlaceForItsMarkThePushRewardIsNotPaid) {
    // The rating amount is zero, so the push reward is the one thing here that could move the
    // balance.
    SetCoins(0, 30);
    Manager()->Init();
    const int32_t before = Player()->CoinCount();
    Server()->MessageSend(RivoriSPManager::kMsgEnablePushNotes);
    EXPECT_EQ(Player()->CoinCount(), before) << "no device settings: a reward without its mark would be paid again";
}

// No GameplayCoefficients container is added, so the manager finds neither coin key. That has to
// count as no reward and not as an error.
TEST_F(SocialPlatform, MissingCoinKeysPayNothingAndTheRatingLinkNeedsAKnownBuild) {
    Manager()->Init();
    const int32_t before = Player()->CoinCount();
    Server()->MessageSend(RivoriSPManager::kMsgRateApp);
    EXPECT_EQ(Player()->CoinCount(), before);
    EXPECT_EQ(Manager()->GetRateAppUrl(), "") << "this build is neither of the two";
}

TEST_F(SocialPlatform, RatingAndPushRewardsPassTheAmountRule) {
    // The coefficients can come in a download: a hostile amount pays nothing (never its low bits,
    // never a loss), and the push reward keeps no mark for it, so that a corrected one pays later.
    const int64_t hostile[] = {-5000, 2147483647, 99999999999, INT64_MIN, 100000000, 4294967346};
    for (int64_t amount : hostile) {
        SCOPED_TRACE(amount);
        // Every round goes back to 100 coins and empty device settings, so a payment or mark left
        // by one amount cannot hide the result of the next.
        AddContainer(u"PlayerData", "{\"Coins\": 100}");
        Player()->EnsurePlayerData();
        AddContainer(u"DeviceSettings", "{}");
        SetCoins(amount, amount);
        Manager()->Init();
        Server()->MessageSend(RivoriSPManager::kMsgRateApp);
        Server()->MessageSend(RivoriSPManager::kMsgEnablePushNotes);
        EXPECT_EQ(Player()->CoinCount(), 100);
        EXPECT_TRUE(Player()->IsUnlocked(RivoriSPManager::kUnlockAppRated)) << "the rating is given all the same";
        EXPECT_FALSE(JsonSettingsStore::GetInstance()->GetBool(u"DeviceSettings.PushNotesRewardPaid"));
    }
    // The device settings are still those of the last round, without a paid mark. The first push
    // message therefore pays 30 and leaves the mark, and the second finds it: 100 + 30 = 130. No
    // rating message follows, so the large first amount plays no part.
    SetCoins(99999999, 30);
    Server()->MessageSend(RivoriSPManager::kMsgEnablePushNotes);
    Server()->MessageSend(RivoriSPManager::kMsgEnablePushNotes);
    EXPECT_EQ(Player()->CoinCount(), 130) << "a corrected push reward pays once";
}

// The connection table: game server set or not, the machine's network, a refusal of this client
// (426) and the cheat's forced offline, with the messages of each recomputation.
TEST_F(SocialPlatform, TheConnectionFollowsTheNetworkTheServerAndTheRefusal) {
    // The four flags are the input. available is the expected state, and firstPass and secondPass
    // are the messages expected around the first and the second recomputation.
    struct Row {
        const char* name;
        bool server;
        bool network;
        bool refused;
        bool forced;
        bool available;
        Ids firstPass;
        Ids secondPass;
    };
    // 648 announces online and 649 offline. Online is announced once and a second pass stays
    // silent, while a missing network, a missing server or a refusal repeats 649 on each pass.
    // Forced offline is the exception: it says 649 once and is then quiet.
    const Row rows[] = {
        {"online", true, true, false, false, true, {648}, {}},
        {"no network", true, false, false, false, false, {649}, {649}},
        {"no game server", false, true, false, false, false, {649}, {649}},
        {"refused with 426", true, true, true, false, false, {649}, {649}},
        {"forced offline", true, true, false, true, false, {649}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The host, the refusal and the manager all outlive a loop round, so each is reset or the
        // previous row would leak into this one.
        NARC::BackendSettings::Reset();
        BackendAccess::Reset();
        RivoriSPManager::DestroyInstance();
        // Starts as the opposite of the expected value, so the check at the end of the row passes
        // only if the recomputation really wrote it.
        NARC::CommandManager::GetInstance()->mOnline = !row.available;
        if (row.server) ASSERT_TRUE(NARC::BackendSettings::SetGameServerHost("127.0.0.1:1/"));
        TestSupport::gSocialNetworkUp = row.network;
        if (row.refused) Manager()->SetBackendAllowed(false);
        if (row.forced) Manager()->SetForcedOffline(true);
        // Drops whatever the setters above sent, so that firstPass starts counting at the
        // recomputation.
        TakeIds();
        Manager()->UpdateConnectionState();
        // Forcing offline a second time must not add a message: the recomputation and this call
        // together give a single 649.
        if (row.forced) Manager()->SetForcedOffline(true);
        EXPECT_EQ(TakeIds(), row.firstPass);
        Manager()->UpdateConnectionState();
        EXPECT_EQ(TakeIds(), row.secondPass);
        EXPECT_EQ(Manager()->IsNetworkAvailable(), row.available);
        if (!row.forced) EXPECT_EQ(NARC::CommandManager::GetInstance()->mOnline, row.available);
    }
    // Its online flag was set by hand in this test, so the instance is dropped instead of being
    // left for a later one.
    NARC::CommandManager::DestroyInstance();
}

TEST_F(SocialPlatform, ClearingForcedOfflineComesBackOnline) {
    GoOnline();
    Manager()->SetForcedOffline(true);
    EXPECT_FALSE(Manager()->IsConnected());
    TakeIds();
    // Clearing the flag is expected to recompute by itself: 648 arrives although the test makes no
    // UpdateConnectionState call.
    Manager()->SetForcedOffline(false);
    EXPECT_EQ(TakeIds(), Ids{648});
    EXPECT_TRUE(Manager()->IsConnected(true));
}

// The store's products as the tests name them: product id 77 is product 4, store item 12.
constexpr int32_t kCoinsProduct = 77;
// Knows one product, and that one only once a non-empty catalog has been installed, so a test can
// tell an unknown product from a missing network.
class TableProducts : public IStoreProducts {
public:
    // The two outputs are written only on success; after false they hold whatever the caller put
    // there.
    bool FindProduct(int32_t id, int32_t& number, int32_t& storeItem) override {
        if (id != kCoinsProduct || !mHasCatalog) return false;
        number = 4;
        storeItem = 12;
        return true;
    }
    // A null or empty list is refused and leaves mHasCatalog as it was, so an empty catalog after
    // a full one does not make the product unknown again.
    bool InstallCatalog(const IPSP::StoreProductList* catalog) override {
        ++mCatalogs;
        if (!catalog || catalog->empty()) return false;
        mHasCatalog = true;
        return true;
    }
    void InstallEmpty() override { ++mEmpties; }
    bool mHasCatalog = false;
    int mCatalogs = 0;
    int mEmpties = 0;
};

// The conditions are met one at a time, so each refusal has one new cause: first no catalog, then
// no network, and at last the purchase gets as far as the store interface.
TEST_F(SocialPlatform, PurchasesStartOnlyWithAProductAnIdAndANetwork) {
    TableProducts products;
    RivoriSPManager::SetStoreProducts(&products);
    Manager()->Init();
    EXPECT_EQ(products.mEmpties, 1);
    // Before any catalog the product is unknown: 591 at once.
    TakeIds();
    // Message data is a pointer to non-const void, hence the cast. The constant itself must not be
    // written through it.
    Server()->MessageSend(RivoriSPManager::kMsgPurchaseProduct, const_cast<int32_t*>(&kCoinsProduct));
    EXPECT_EQ(TakeIds(), Ids{591});
    // An empty catalog is processed and leaves the products as they were.
    IPSP::StoreProductList empty;
    Server()->MessageSend(StoreCallbacks::kMsgCatalogArrived, &empty);
    // 622 reports that the catalog was processed, not that it was accepted, so the empty and the
    // full one both send it.
    EXPECT_EQ(TakeIds(), Ids{622});
    EXPECT_FALSE(products.mHasCatalog);
    IPSP::StoreProductList catalog(1);
    Server()->MessageSend(StoreCallbacks::kMsgCatalogArrived, &catalog);
    EXPECT_EQ(TakeIds(), Ids{622});
    // Set before the offline attempt, so that with product and id in place the refusal comes from
    // the missing network.
    Player()->SetRivoriId("12345", 1);
    // Offline: 591 at once.
    Server()->MessageSend(RivoriSPManager::kMsgPurchaseProduct, const_cast<int32_t*>(&kCoinsProduct));
    EXPECT_EQ(TakeIds(), Ids{591});
    GoOnline();
    // Drops the message that going online sends.
    TakeIds();
    // Online, known, with an id: the interface announces it (601); the SDK's wrapper has no
    // catalog here, so 624 with code 3 ends it through the dispatch (591 with the same code).
    Server()->MessageSend(RivoriSPManager::kMsgPurchaseProduct, const_cast<int32_t*>(&kCoinsProduct));
    EXPECT_EQ(TakeIds(), (Ids{601, 591, 624})) << "the manager hears 624 before the screens";
    // The codes run over the whole test, since TakeIds does not clear them: the two early 591
    // carry -1, then the last 591 and the 624 carry 3.
    EXPECT_EQ(mLog.mCodes, (std::vector<int32_t>{-1, -1, 3, 3}));
    EXPECT_EQ(Manager()->GetPurchaseState(), RivoriSPManager::kPurchaseIdle);
}

TEST_F(SocialPlatform, TheDispatchFollowsThePurchaseState) {
    Manager()->Init();
    TakeIds();
    IPSP::StoreProductReceiptBase item(4, "", "receipt");
    // A transaction while idle is announced as such, and the player keeps its receipt.
    ASSERT_EQ(Player()->GetPendingReceiptCount(), 0);
    // No purchase was started, so the receipt must not get lost: it goes to the player's pending
    // list, where the next checks compare it with the one sent.
    Server()->MessageSend(StoreCallbacks::kMsgPurchaseSucceeded, &item);
    EXPECT_EQ(TakeIds(), Ids{588});
    ASSERT_EQ(Player()->GetPendingReceiptCount(), 1);
    EXPECT_TRUE(*Player()->GetPendingReceipt(0) == item);
    int32_t code = 7;
    Server()->MessageSend(StoreCallbacks::kMsgPurchaseFailed, &code);
    // During a purchase the same message also brings a 591; here only the 624 itself is seen.
    EXPECT_EQ(TakeIds(), Ids{624}) << "a failure while idle changes nothing";
    // The background ends nothing while idle.
    Manager()->OnEnterBackground();
    EXPECT_EQ(TakeIds(), Ids{});
}

// Uses no fixture, so it has to destroy the store interface itself at the end.
TEST(SocialPlatformInterface, LanguagesTrackingAndUnknownProducts) {
    IPSP::OrbixIpspInterface* store = IPSP::OrbixIpspInterface::GetInstance();
    // Several indexes share a code: 0 and 27 give es, 8 and 9 give pt. 4000000000 does not fit a
    // signed 32-bit integer and still answers en, and the row after it shows that an ordinary
    // index works again.
    const std::pair<uint32_t, const char*> languages[] = {
        {0, "es"}, {1, "en"}, {8, "pt"}, {9, "pt"}, {26, "fr"}, {27, "es"}, {28, "en"}, {4000000000u, "en"}, {23, "ja"},
    };
    for (const auto& [index, code] : languages) {
        store->SetLanguage(index);
        EXPECT_STREQ(store->GetLanguageCode(), code) << index;
    }
    store->SetTrackingOptOut(0);
    EXPECT_TRUE(store->GetTrackingEvents().empty()) << "opting in logs nothing";
    // The value 2 is stored like the others but logs no event; only 1 logs the farewell. Testing 0
    // and 2 first keeps the list empty, so the single event later must come from 1.
    store->SetTrackingOptOut(2);
    EXPECT_TRUE(store->GetTrackingEvents().empty());
    EXPECT_EQ(store->GetTrackingOptOut(), 2);
    store->SetTrackingOptOut(1);
    ASSERT_EQ(store->GetTrackingEvents().size(), 1u);
    EXPECT_EQ(store->GetTrackingEvents().back().mEventType, IPSP::OrbixIpspInterface::kEventTrackingFarewell);
    // Ten entries in each array, to match the count of 10 passed with them.
    const int32_t types[10] = {};
    const kelvstl::string values[10];
    EXPECT_EQ(store->LogTelemetryEvent(1, 10, types, values), 0) << "nothing is tracked once opted out";
    EXPECT_FALSE(store->HasPushSettingOverride());
    IPSP::OrbixIpspInterface::DestroyInstance();
}

} // namespace
