// The store in the launched application: the SDK's store component is up over the Linux
// default platform store, which grants nothing, and it checks receipts with the game server
// exactly when one is set.
#include "ShellHostFixture.h"

#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StoreProductReceiptBase.h"
#include "profile/player/StatsManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/goals/GoalManager.h"
#include "sdk/core/VantaInfoDictionary.h"
#include "sdk/store/StoreProduct.h"
#include "server/StoreCallbacks.h"
#include "services/store/ProductManager.h"
#include "services/store/RivoriServiceMessageListener.h"
#include "services/store/ShopItemManager.h"
#include "sdk/store/VantaMTXITunes.h"
#include "sdk/store/VantaReceiptCheck.h"
#include "sdk/store/VantaStoreProvider.h"
#include "server/BackendSettings.h"
#include "services/ads/SuperSonic.h"
#include "services/ads/SuperSonicAdj.h"
#include "services/social/OrbixIpspInterface.h"
#include "services/social/SocialNetworkWrapper.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

class StoreLaunch : public ShellTest::ShellHostFixture {};

TEST_F(StoreLaunch, TheStoreRunsOverTheDefaultStoreAndChecksReceiptsWithTheGameServer) {
    using namespace Zazi::Vanta;
    using Zazi::RivoriApp::NARC::BackendSettings;
    ASSERT_NE(VantaMTX::getComponent(), nullptr);
    EXPECT_STREQ(VantaStoreProvider::current()->name(), "unavailable");
    EXPECT_FALSE(VantaStoreProvider::current()->isSandbox());

    const std::string before = BackendSettings::GetGameServerHost().c_str();
    BackendSettings::SetGameServerHost("");
    EXPECT_EQ(VantaInfoDictionary::getString(kVantaReceiptServerUrlSetting), nullptr) << "no game server, no receipt server";
    ASSERT_TRUE(BackendSettings::SetGameServerHost("games.example.org/"));
    const char* url = VantaInfoDictionary::getString(kVantaReceiptServerUrlSetting);
    ASSERT_NE(url, nullptr);
    EXPECT_STREQ(url, "https://games.example.org/v1/narc/process");
    BackendSettings::SetGameServerHost(before.c_str());
}

// What a completed purchase grants reaches the running game's wallet and helper inventory, and
// stays there across a restart: the catalogue reaches the product manager through the
// social-platform manager, the shop items come from a replaced "ShopItems" container, and the
// listener's success popup opens over the game.
TEST_F(StoreLaunch, APurchaseReachesTheWalletAndTheHelperInventoryAndOutlivesARestart) {
    using namespace Zazi::RivoriApp;
    Zazi::Messaging::Server* server = Zazi::GameFoundation::GameMessaging::GetServer();
    const Zazi::VududaDezor::FervoHelper* helper = FervoHelperManager::GetInstance()->GetAt(0);
    ASSERT_NE(helper, nullptr);
    const int32_t uId = helper->GetUId();
    const std::string shop = R"({"products": [{"name": "Pack", "productId_iosNA": 41, "productId_iosROW": 41, "available": 1, "prizes": [)"
                             R"({"type": "coins", "reward": 250}, {"type": "helperUses", "reward": 6, "rewardId": )" + std::to_string(uId) + "}]}]}";
    const std::u16string wide(shop.begin(), shop.end());
    JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"ShopItems"));
    server->MessageSend(ShopItemManager::kMsgContainerReplaced, const_cast<char*>("ShopItems"));
    ASSERT_EQ(ShopItemManager::GetInstance()->GetAvailableItems().size(), 1u);
    Zazi::IPSP::StoreProduct product(nullptr, "Pack", 41, "", "com.zazi.mtx.41", 1.99, "$1.99", "$1.99");
    Zazi::IPSP::StoreProductList catalogue{&product};
    server->MessageSend(StoreCallbacks::kMsgCatalogArrived, &catalogue);
    ASSERT_NE(ProductManager::GetInstance()->GetProduct(41), nullptr) << "the application installed the catalogue";
    EXPECT_EQ(std::string(ShopItemManager::GetInstance()->GetAvailableItems()[0]->GetPriceText().c_str()), "$1.99");

    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    const int32_t coins = player->CoinCount();
    const auto* before = player->GetHelperInventory(uId, false);
    const int32_t held = before ? before->GetQuantity() : 0;
    Zazi::IPSP::StoreProductReceiptBase receipt(41, "", "receipt");
    server->MessageSend(RivoriServiceMessageListener::kMsgPurchaseCompleted, &receipt);
    EXPECT_EQ(player->CoinCount() - coins, 250);
    ASSERT_NE(player->GetHelperInventory(uId, false), nullptr);
    EXPECT_EQ(player->GetHelperInventory(uId, false)->GetQuantity() - held, 6);
    for (int frame = 0; frame < 10; ++frame) Frame();
    EXPECT_TRUE(PaloSceneManager::GetInstance()->IsViewOpen(kelvstl::string("Popup_SceneGeneric"))) << "the success popup";

    Relaunch();
    player = UserProfile::GetInstance()->GetNetworkUserProfile();
    EXPECT_EQ(player->CoinCount() - coins, 250);
    ASSERT_NE(player->GetHelperInventory(uId, false), nullptr);
    EXPECT_EQ(player->GetHelperInventory(uId, false)->GetQuantity() - held, 6);
}

// The fee the store refunds for a daily challenge cut short is what the application says the
// challenge about to be played costs: the first of the day's challenges not passed, its try cost
// when it was never tried, else its retry cost; nothing once all are passed.
TEST_F(StoreLaunch, TheDailyChallengesFeeIsTheFirstUnpassedChallengesTryOrRetryCost) {
    using namespace Zazi::RivoriApp;
    auto challenge = [](int level, int tryCost, int retryCost) {
        return "{\"dailyChallengeLevel\": " + std::to_string(level) + ", \"title\": \"T\", \"tryCost\": " + std::to_string(tryCost) +
               ", \"retryCost\": " + std::to_string(retryCost) +
               ", \"dailyChallengeGameMode\": \"NORMAL\", \"objectives\": [{\"name\": \"linesCleared\", \"target\": 10}], \"prizes\": []}";
    };
    const std::string set = "{\"dailyChallenges\": [" + challenge(1, 10, 15) + ", " + challenge(2, 20, 25) + ", " + challenge(3, 30, 35) +
                            "], \"expiresIn\": 86400000, \"nextIn\": 3600000}";
    const std::string json = "{\"dailychallengeFtue\": [" + set + ", " + set + "]}";
    const std::u16string wide(json.begin(), json.end());
    JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"DailyChallengeFtue"));
    GoalManager* goals = GoalManager::GetInstance();
    goals->LoadDailyChallenges(false);
    const auto& statuses = goals->GetDailyChallengeStatuses();
    ASSERT_EQ(statuses.size(), 3u);
    IStoreOutcomeServices* services = RivoriServiceMessageListener::GetServices();
    ASSERT_NE(services, nullptr);
    constexpr int32_t kDone = DailyChallengeStatus::kStateComplete;
    constexpr int32_t kTried = DailyChallengeStatus::kStateUnderWay;
    struct Row {
        const char* what;
        int32_t states[3];
        int32_t fee;
    };
    const Row rows[] = {
        {"the first, never tried", {0, 0, 0}, 10},
        {"the first, tried", {kTried, 0, 0}, 15},
        {"the second, never tried", {kDone, 0, 0}, 20},
        {"the third, tried", {kDone, kDone, kTried}, 35},
        {"all passed", {kDone, kDone, kDone}, 0},
    };
    for (const Row& row : rows) {
        for (size_t i = 0; i < 3; ++i) statuses[i]->mState = row.states[i];
        EXPECT_EQ(services->GetDailyChallengeCost(), row.fee) << row.what;
    }
    statuses[0]->mState = 0;
    DailyChallenge* first = statuses[0]->mChallenge;
    statuses[0]->mChallenge = nullptr;
    EXPECT_EQ(services->GetDailyChallengeCost(), 0) << "a status without its challenge";
    statuses[0]->mChallenge = first;
}

} // namespace

namespace {

// The messages the screens wait on, as the store's callbacks and the wrapper send them.
struct StoreAnswerProbe : Zazi::Messaging::IHandler {
    std::vector<std::pair<unsigned int, int32_t>> mHeard;
    bool HandleMessage(unsigned int id, void* data) override {
        const bool coded = id == Zazi::RivoriApp::StoreCallbacks::kMsgPurchaseFailed && data;
        mHeard.emplace_back(id, coded ? *static_cast<int32_t*>(data) : 0);
        return true;
    }
};

// With the Linux defaults every request the screens wait on ends at once, each with the failure
// the screens know: the catalogue cannot be had (623), a purchase of a product the store never
// listed is refused (624, code 3), a restore finds nothing (534), a rewarded video asked for
// anyway ends unplayed (the video's end, with no video available to offer), a sign-in fails
// (679). No screen waits for an answer that cannot come.
TEST_F(StoreLaunch, TheDefaultProvidersAnswerEveryRequestAtOnceWithTheirFailure) {
    using namespace Zazi::RivoriApp;
    namespace Callbacks = StoreCallbacks;
    mGame->InitPurchaseInterface();
    Zazi::Messaging::Server* server = Zazi::GameFoundation::GameMessaging::GetServer();
    auto* store = Zazi::IPSP::OrbixIpspInterface::GetInstance();
    struct Row {
        const char* mCase;
        std::function<void()> mAsk;
        std::pair<unsigned int, int32_t> mAnswer;
    };
    const Row rows[] = {
        {"catalogue", [&] { store->RefreshCatalog(0); }, {Callbacks::kMsgCatalogMissing, 0}},
        {"purchase", [&] { store->Purchase(1); }, {Callbacks::kMsgPurchaseFailed, Callbacks::kResultUnknownProduct}},
        {"restore", [&] { store->RestorePurchases(); }, {RivoriServiceMessageListener::kMsgRestoreFinishedEmpty, 0}},
        {"rewarded video", [] { SupersoniciOS::Shared().ShowRewardedVideo(SuperSonicAdj::kPlacementCoinsMultiplier); },
         {SuperSonicAdj::kMsgVideoEnded, 0}},
        {"sign-in", [] { SocialNetworkWrapper::GetInstance()->Login(); }, {SocialNetworkWrapper::kMsgLoginFailed, 0}},
    };
    EXPECT_FALSE(SuperSonicAdj::GetInstance()->IsVideoAvailable()) << "no video is offered";
    EXPECT_FALSE(SupersoniciOS::Shared().IsOfferWallAvailable());
    for (const Row& row : rows) {
        StoreAnswerProbe probe;
        for (unsigned int id : {Callbacks::kMsgCatalogMissing, Callbacks::kMsgCatalogArrived, Callbacks::kMsgPurchaseFailed,
                                Callbacks::kMsgPurchaseSucceeded, RivoriServiceMessageListener::kMsgRestoreFinishedEmpty,
                                RivoriServiceMessageListener::kMsgRestoreFinished, SuperSonicAdj::kMsgVideoEnded,
                                SocialNetworkWrapper::kMsgLoginFailed, SocialNetworkWrapper::kMsgLoggedIn})
            server->AddHandler(&probe, id);
        row.mAsk();
        for (int frame = 0; frame < 3 && probe.mHeard.empty(); ++frame) Frame();
        server->RemoveHandlerFromAll(&probe);
        ASSERT_EQ(probe.mHeard.size(), 1u) << row.mCase << ": one answer within the frames after the request";
        EXPECT_EQ(probe.mHeard[0], row.mAnswer) << row.mCase;
    }
}

} // namespace
