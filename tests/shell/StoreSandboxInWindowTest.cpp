// The store's local sandbox in the product's window, walked as a player walks it with the
// sandbox's catalogue named and no game server: the coins purse opens the store, a coin pack's
// buy button opens the sandbox's confirmation popup (marked as a sandbox), a cancel leaves the
// coins as they were, a confirm brings the pack's coins once, with the receipt the sandbox signed
// and the purchase telemetry queued (none once the player opted out); a restore brings nothing
// back, and no receipt of the sandbox goes to a game server. A purchase whose grant never
// happened (the program ended between the player's confirm and the grant) is granted once at the
// next start, and never again at the one after; so is one whose program ended at any of its file
// writes after the confirm, once the sandbox kept the sale. The pictures go to test-screenshots/
// in the build folder.
#include "StoreWindowFixture.h"

#include "data/io/AtomicFile.h"
#include "palo/widgets/Button.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/StoreProductReceiptBase.h"
#include "profile/player/UserProfile.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloSceneGenericPopup.h"
#include "screens/store/PaloLayerStoreCoinsView.h"
#include "sdk/core/VantaBaseCore.h"
#include "sdk/store/VantaMTXITunes.h"
#include "sdk/store/VantaReceiptCheck.h"
#include "sdk/store/VantaStoreProvider.h"
#include "sdk/wrapper/ZaziSPWrapper.h"
#include "sdk/core/VantaInfoDictionary.h"
#include "server/BackendSettings.h"
#include "server/CommandManager.h"
#include "server/StoreCallbacks.h"
#include "services/social/RivoriSPManager.h"
#include "services/store/BaseProductManager.h"
#include "services/store/RivoriServiceMessageListener.h"
#include "services/store/ProductManager.h"
#include "services/telemetry/AnalyticsCommands.h"
#include "shell/StoreSandboxFlow.h"
#include "support/SourceTree.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;
using ShellTest::kStorePurple;

palo2d::Node* FindNamedBelow(palo2d::Node* root, const char* name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (palo2d::Node* child : root->getChildren()) {
        if (palo2d::Node* found = FindNamedBelow(child, name)) return found;
    }
    return nullptr;
}

// The receipt records the game was handed for its purchases, as the store's callbacks send them.
struct ReceiptProbe : Zazi::Messaging::IHandler {
    std::vector<std::string> mReceipts;
    size_t mCount = 0;
    bool HandleMessage(unsigned int id, void* data) override {
        ++mCount;
        if (data && id == StoreCallbacks::kMsgPurchaseSucceeded) mReceipts.emplace_back(static_cast<const Zazi::IPSP::StoreProductReceiptBase*>(data)->GetSecondText().c_str());
        return true;
    }
};

// The program ends at one of its file writes: that write and every later one (its closing saves
// too) never reach the disk. Writes are counted from the sandbox's own record of a sale, the
// first write once the sandbox holds a bought transaction, as 1.
struct ProgramEnd {
    int mAtWrite = 0; // 0: the program runs on
    int mWrites = 0;
    void Arm(int atWrite) {
        mAtWrite = atWrite;
        mWrites = 0;
    }
    bool Reached() const { return mAtWrite > 0 && mWrites >= mAtWrite; }
    static bool SaleHeld() {
        std::shared_ptr<Zazi::Vanta::VantaStoreProvider> store = Zazi::Vanta::VantaStoreProvider::current();
        if (!store) return false;
        for (const auto& transaction : store->transactions()) {
            if (transaction->mState == Zazi::Vanta::kVantaStorePurchased) return true;
        }
        return false;
    }
    static int Fault(Zazi::IO::AtomicFileStep step, void* context) {
        auto* end = static_cast<ProgramEnd*>(context);
        if (step == Zazi::IO::AtomicFileStep::Create && end->mAtWrite > 0 && (end->mWrites > 0 || SaleHeld())) ++end->mWrites;
        return end->Reached() ? EIO : 0;
    }
};

class StoreSandboxInWindowTest : public ShellTest::StoreWindowFixture {
protected:
    ~StoreSandboxInWindowTest() override {
        Zazi::IO::SetAtomicFileFault(nullptr, nullptr);
        unsetenv(kStoreSandboxVariable);
    }
    // Each test's program starts with a platform SDK and a sandbox store of its own, as a
    // process of the game does.
    void PrepareHome(const std::filesystem::path&) override {
        Zazi::Vanta::VantaBaseCore::injectMock(nullptr);
        Zazi::Vanta::VantaStoreProvider::install(nullptr);
        setenv(kStoreSandboxVariable, (TestSupport::SourceDir() + "/assets/Assets/Sandbox/StoreSandbox.json").c_str(), 1);
    }
    static NetworkUserProfile* Player() { return UserProfile::GetInstance()->GetNetworkUserProfile(); }
    // Where the file writes' fault counts; the fixture's, so that it outlives the teardown's own
    // saves, which still pass the fault (as they would a case's body that stopped at a failure)
    // until the destructor takes it away.
    ProgramEnd mEnd;
    static std::shared_ptr<Zazi::Vanta::VantaMTXITunes> Store() {
        return std::dynamic_pointer_cast<Zazi::Vanta::VantaMTXITunes>(Zazi::Vanta::VantaMTX::getComponent());
    }
    static const PaloGenericPopUpInfo* TopPopupInfo() {
        const auto& popups = Scenes()->GetPopups();
        if (popups.empty() || popups.back().name != PaloSceneGenericPopup::kViewName) return nullptr;
        return static_cast<const PaloGenericPopUpInfo*>(popups.back().userData);
    }
    bool SandboxPopupShown() {
        const PaloGenericPopUpInfo* info = TopPopupInfo();
        return info && info->mHeader == "STRID_CORE_STORE_SANDBOX_TITLE" && Idle();
    }
    size_t CoinPurchasesQueued() {
        size_t count = 0;
        for (auto* command : NARC::CommandManager::GetInstance()->GetQueuedCommands()) {
            if (dynamic_cast<const Network::Analytics::PurchaseCoinsCommand*>(command)) ++count;
        }
        return count;
    }
    // The purchase interface starts as the splash screen starts it (these tests start in a game).
    void StartPurchaseInterface() {
        if (!mGame->IsPurchaseInterfaceReady()) mGame->InitPurchaseInterface();
    }
    // The main menu, then the store from the coins purse (or, not through the menu, the store's
    // view asked for at once), at rest on its coins with the sandbox's catalogue in; the first
    // coin pack's card.
    PaloLayerStoreCoinPackElement* OpenStoreOnTheCoins(bool throughTheMenu = true) {
        StartPurchaseInterface();
        if (throughTheMenu) {
            PostView(PaloSceneManager::kMsgChangeScene, "CoverFlow");
            EXPECT_TRUE(SettleIn("CoverFlow"));
            Pump(30);
            PaloLayerCoinsPurse* purse = Purse();
            EXPECT_NE(purse, nullptr);
            if (!purse) return nullptr;
            ClickNode(purse->GetHeaderButton());
        } else {
            PostView(PaloSceneManager::kMsgChangeScene, PaloLayerCoinsPurse::kStoreView);
        }
        const bool open = FramesUntil([&] { return Idle() && Lobby() && Lobby()->HasSlidIn() && !Lobby()->IsBusy(); }, kSettleGameMs);
        EXPECT_TRUE(open) << "scene " << Scenes()->GetCurrentSceneName().c_str() << " popups " << Scenes()->GetPopups().size()
                          << (Lobby() && Lobby()->IsBusy() ? " busy" : "") << " wrapper products " << Zazi::ZaziSP::ZaziSPWrapper::GetInstance()->GetProducts().size()
                          << " items " << Store()->getAvailableCatalogItems().size() << " refreshing " << Store()->refreshInProgress()
                          << " game products " << (ProductManager::GetInstance()->GetProductManager() ? ProductManager::GetInstance()->GetProductManager()->GetCount() : -1);
        if (!open) return nullptr;
        Pump(20);
        auto* holder = Lobby()->getChildByName("Panel_StoreCoinsHolder");
        EXPECT_NE(holder, nullptr);
        return holder && !holder->getChildren().empty() ? dynamic_cast<PaloLayerStoreCoinPackElement*>(holder->getChildren().at(0)) : nullptr;
    }
    // The program closed and started again: a new process has a platform SDK and a sandbox store
    // of its own, read back from what they kept on disk.
    // betweenRuns runs once the first program is gone, before the next starts.
    void RestartProgram(const std::function<void()>& betweenRuns = {}) {
        mTime.Stop(mDelegate);
        delete mDelegate;
        mDelegate = nullptr;
        if (betweenRuns) betweenRuns();
        Zazi::RivoriApp::AudioMessageHandler::DestroyInstance();
        Zazi::Vanta::VantaBaseCore::injectMock(nullptr);
        Zazi::Vanta::VantaStoreProvider::install(nullptr);
        Zazi::StdC::InitStartupPaths();
        Launch();
    }
    void Answer(const char* button) {
        palo2d::Node* node = FindNamedBelow(ViewNode(PaloSceneGenericPopup::kViewName), button);
        ASSERT_NE(node, nullptr) << button;
        ClickNode(node);
    }
};

TEST_F(StoreSandboxInWindowTest, ACoinPackIsBoughtOnlyOnTheSandboxsConfirmAndItsCoinsComeOnce) {
    std::vector<std::string> misses;
    AssetMisses::SetListener(&HearScreenMiss, &misses);
    ASSERT_TRUE(Zazi::ZaziSP::ZaziSPWrapper::IsLocalSandbox()) << "the setting chose the sandbox";
    EXPECT_FALSE(NARC::CommandManager::GetInstance()->mOnline) << "no game server: the sandbox needs none";
    UserProfile::GetInstance()->SetShareUsageData(true);
    ReceiptProbe receipts;
    Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(&receipts, StoreCallbacks::kMsgPurchaseSucceeded);

    PaloLayerStoreCoinPackElement* pack = OpenStoreOnTheCoins();
    ASSERT_NE(pack, nullptr) << "the store opened on the sandbox's catalogue";
    ASSERT_NE(pack->GetShopItem(), nullptr);
    EXPECT_EQ(pack->GetShopItem()->GetName(), "Pile of Coins");
    EXPECT_EQ(std::string(pack->GetShopItem()->GetPriceText().c_str()), "$0.99") << "the price the sandbox's catalogue gives, as English writes it";
    const int32_t coins = Player()->CoinCount();
    const int32_t shown = PlayerWalletCounters::GetInstance()->GetCoins();
    const size_t queued = CoinPurchasesQueued();

    // Cancelled in the sandbox's popup: the store says so, nothing is granted, the wait ends.
    ClickNode(pack->GetBuyButton());
    ASSERT_TRUE(FramesUntil([&] { return SandboxPopupShown(); }, kSettleGameMs));
    const std::string content = TopPopupInfo()->mContent.c_str();
    EXPECT_NE(content.find("Pile of Coins"), std::string::npos) << content;
    EXPECT_NE(content.find("Sandbox"), std::string::npos) << "the popup says it is the sandbox: " << content;
    EXPECT_TRUE(Lobby()->IsBusy()) << "the store waits for the player's answer";
    Pump(20);
    Picture("store-sandbox-1-confirm.png");
    Answer("Button_NO");
    ASSERT_TRUE(FramesUntil([&] { return !Lobby()->IsBusy() && TopPopupInfo() && TopPopupInfo()->mHeader == "STRID_CORE_STORE_PURCHASECANCELED_TITLE"; },
                            kSettleGameMs));
    EXPECT_EQ(Player()->CoinCount(), coins);
    CloseTopPopup();

    // Closed without an answer (the back key): cancelled as well, never left waiting.
    ClickNode(pack->GetBuyButton());
    ASSERT_TRUE(FramesUntil([&] { return SandboxPopupShown(); }, kSettleGameMs));
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(FramesUntil([&] { return !Lobby()->IsBusy(); }, kSettleGameMs)) << "a popup closed without an answer cancels";
    for (int i = 0; i < 3 && Scenes()->HasOpenPopups(); ++i) CloseTopPopup();
    EXPECT_EQ(Player()->CoinCount(), coins);
    EXPECT_TRUE(receipts.mReceipts.empty());

    // Confirmed: the pack's coins, once, in the record and in the header's purse.
    ClickNode(pack->GetBuyButton());
    ASSERT_TRUE(FramesUntil([&] { return SandboxPopupShown(); }, kSettleGameMs));
    Answer("Button_YES");
    ASSERT_TRUE(FramesUntil([&] { return Player()->CoinCount() == coins + 1000 && !Lobby()->IsBusy(); }, kSettleGameMs));
    ASSERT_TRUE(FramesUntil([&] { return PlayerWalletCounters::GetInstance()->GetCoins() == shown + 1000; }, kSettleGameMs));
    Pump(60);
    EXPECT_EQ(Player()->CoinCount(), coins + 1000);
    EXPECT_EQ(CoinPurchasesQueued(), queued + 1) << "the purchase's telemetry is queued";
    EXPECT_TRUE(Store()->getPendingTransactions().empty()) << "the store finished the granted purchase";
    Picture("store-sandbox-2-coins-after.png");

    // The receipt the game was handed is one the sandbox signed, and the check that passed it
    // refuses it under any other key.
    ASSERT_EQ(receipts.mReceipts.size(), 1u);
    const std::vector<uint8_t> key = Zazi::Vanta::VantaReceiptCheck::sandboxKey();
    ASSERT_EQ(key.size(), 32u);
    const std::string answer = Zazi::Vanta::VantaReceiptCheck::answerSandboxReceipt(receipts.mReceipts[0], key);
    EXPECT_NE(answer.find("\"accepted\""), std::string::npos) << answer;
    std::vector<uint8_t> other = key;
    other[0] ^= 1;
    EXPECT_NE(Zazi::Vanta::VantaReceiptCheck::answerSandboxReceipt(receipts.mReceipts[0], other).find("\"refused\""), std::string::npos);

    // Opted out of sharing usage data: bought all the same, no telemetry queued.
    for (int i = 0; i < 3 && Scenes()->HasOpenPopups(); ++i) CloseTopPopup();
    UserProfile::GetInstance()->SetShareUsageData(false);
    ClickNode(pack->GetBuyButton());
    ASSERT_TRUE(FramesUntil([&] { return SandboxPopupShown(); }, kSettleGameMs));
    Answer("Button_YES");
    ASSERT_TRUE(FramesUntil([&] { return Player()->CoinCount() == coins + 2000 && !Lobby()->IsBusy(); }, kSettleGameMs));
    EXPECT_EQ(CoinPurchasesQueued(), queued + 1);

    // A restore brings nothing back: the sandbox's packs are used up once bought.
    ReceiptProbe restores;
    Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(&restores, RivoriServiceMessageListener::kMsgRestoreFinishedEmpty);
    RivoriSPManager::GetInstance()->RestorePurchases();
    ASSERT_TRUE(FramesUntil([&] { return restores.mCount > 0; }, kSettleGameMs)) << "the restore ends";
    Pump(30);
    EXPECT_EQ(Player()->CoinCount(), coins + 2000);
    Zazi::GameFoundation::GameMessaging::GetServer()->RemoveHandler(&restores, RivoriServiceMessageListener::kMsgRestoreFinishedEmpty);

    // The sandbox's receipts are never posted to a game server, which could not check its key.
    const std::string host = NARC::BackendSettings::GetGameServerHost().c_str();
    ASSERT_TRUE(NARC::BackendSettings::SetGameServerHost("games.example.org/"));
    EXPECT_EQ(Zazi::Vanta::VantaInfoDictionary::getString(Zazi::Vanta::kVantaReceiptServerUrlSetting), nullptr);
    NARC::BackendSettings::SetGameServerHost(host.c_str());

    Zazi::GameFoundation::GameMessaging::GetServer()->RemoveHandler(&receipts, StoreCallbacks::kMsgPurchaseSucceeded);
    AssetMisses::SetListener(nullptr, nullptr);
    for (const std::string& miss : misses) ADD_FAILURE() << miss;
}

TEST_F(StoreSandboxInWindowTest, APurchaseEndedBeforeItsGrantIsGrantedOnceAtTheNextStart) {
    PaloLayerStoreCoinPackElement* pack = OpenStoreOnTheCoins();
    ASSERT_NE(pack, nullptr);
    const int32_t coins = Player()->CoinCount();
    // The program ends after the player's confirm and before the game grants: the game never
    // hears of the checked purchase.
    Zazi::ZaziSP::ZaziSPWrapper::SetPurchaseResultCallback(nullptr);
    ClickNode(pack->GetBuyButton());
    ASSERT_TRUE(FramesUntil([&] { return SandboxPopupShown(); }, kSettleGameMs));
    Answer("Button_YES");
    ASSERT_TRUE(FramesUntil([&] { return !Store()->getPendingTransactions().empty() && !Scenes()->HasOpenPopups(); }, kSettleGameMs));
    Pump(30);
    ASSERT_EQ(Store()->getPendingTransactions().size(), 1u);
    EXPECT_EQ(Store()->getPendingTransactions()[0]->transactionState(), Zazi::Vanta::VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_GAME_TO_CONFIRM_ITEM_GRANT);
    EXPECT_EQ(Player()->CoinCount(), coins);

    // The next start grants it, once.
    RestartProgram();
    StartPurchaseInterface();
    ASSERT_TRUE(FramesUntil([&] { return Player()->CoinCount() == coins + 1000; }, kSettleGameMs)) << "granted at the next start";
    ASSERT_TRUE(FramesUntil([&] { return Store()->getPendingTransactions().empty() && Store()->getRecoveredTransactions().empty(); },
                            kSettleGameMs));
    Pump(60);
    EXPECT_EQ(Player()->CoinCount(), coins + 1000);

    // And the start after that grants nothing more.
    RestartProgram();
    StartPurchaseInterface();
    Pump(120);
    EXPECT_EQ(Player()->CoinCount(), coins + 1000) << "never twice";
    EXPECT_TRUE(Store()->getPendingTransactions().empty());
    EXPECT_TRUE(Store()->getRecoveredTransactions().empty());
}

// The costliest case of the program (about three quarters of its 35 to 45 CPU seconds under the
// sanitizers): the program is ended at each of the purchase's file writes in turn, a dozen, and
// every end is a start of its own (14 launches), each building the store's scenes and buying
// through the sandbox's popup. The starts are what it checks: a purchase ended at any write is
// granted once at a later start. Each start goes to the store at once, not through the main
// menu's coins purse, which the other cases here walk (side by side, the case took a tenth less
// with it); what a frame costs here is the game's own code under the sanitizers, which this case
// must run.
TEST_F(StoreSandboxInWindowTest, APurchaseIsGrantedOnceWhicheverWriteTheProgramEndsAt) {
    // The sandbox's signing key is kept before any sale, as a first purchase keeps it.
    ASSERT_EQ(Zazi::Vanta::VantaReceiptCheck::sandboxKey().size(), 32u);
    ProgramEnd& end = mEnd;
    Zazi::IO::SetAtomicFileFault(&ProgramEnd::Fault, &end);
    int32_t expected = Player()->CoinCount();
    // The store opened at a start: what the last program sold is granted by now, once (a sale
    // the store filed after the start's first look is resumed as the store's catalogue comes).
    auto openStoreAfterTheLastProgram = [&](const char* moment) -> PaloLayerStoreCoinPackElement* {
        PaloLayerStoreCoinPackElement* pack = OpenStoreOnTheCoins(false);
        const bool settled = FramesUntil([&] { return Player()->CoinCount() == expected && Store()->getPendingTransactions().empty() &&
                                                      Store()->getRecoveredTransactions().empty(); },
                                         kSettleGameMs);
        EXPECT_TRUE(settled) << moment << ": coins " << Player()->CoinCount() << " expected " << expected << " pending "
                             << Store()->getPendingTransactions().size() << " recovered " << Store()->getRecoveredTransactions().size();
        Pump(60);
        EXPECT_EQ(Player()->CoinCount(), expected) << moment << ": never twice";
        for (int i = 0; i < 3 && Scenes()->HasOpenPopups(); ++i) CloseTopPopup();
        return settled ? pack : nullptr;
    };
    bool ranThrough = false;
    int atWrite = 1;
    for (; !ranThrough && atWrite < 100; ++atWrite) {
        SCOPED_TRACE("the program ends at its write " + std::to_string(atWrite) + " after the confirm");
        PaloLayerStoreCoinPackElement* pack = openStoreAfterTheLastProgram("before the purchase");
        ASSERT_NE(pack, nullptr);
        ClickNode(pack->GetBuyButton());
        ASSERT_TRUE(FramesUntil([&] { return SandboxPopupShown(); }, kSettleGameMs));
        end.Arm(atWrite);
        Answer("Button_YES");
        ASSERT_TRUE(FramesUntil([&] { return !Lobby()->IsBusy(); }, kSettleGameMs));
        Pump(60);
        ranThrough = !end.Reached();
        ASSERT_GT(end.mWrites, 0) << "the sandbox kept the sale";
        // Ended at the sandbox's record of the sale, nothing was sold.
        if (atWrite > 1) expected += 1000;
        RestartProgram([&] { end.Arm(0); });
    }
    EXPECT_TRUE(ranThrough) << "every write of the purchase was an end once";
    EXPECT_GT(atWrite, 3) << "the purchase writes its files more than once";
    openStoreAfterTheLastProgram("after the last purchase");
    RestartProgram();
    openStoreAfterTheLastProgram("at a later start");
}

} // namespace
