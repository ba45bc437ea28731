// The end-of-game finisher stage over the shipped scene file, with a built engine: the equipped
// finisher deployed, the last-chance offer with its countdown, a purchase the store refuses, the
// application leaving and returning during the offer, and no offer where the rules forbid it.
#include "HudFixture.h"

#include "game/core/RivoriTimer.h"
#include "game/fervo/FervoEndSequence.h"
#include "game/fervo/FervoEngine.h"
#include "game/play/FervoEngineBuilder.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "screens/hud/PaloLayerEndOfGameFinisher.h"
#include "server/BackendSettings.h"
#include "services/social/RivoriSPManager.h"
#include "services/store/ProductManager.h"
#include "services/store/RivoriServiceMessageListener.h"
#include "services/store/ShopItemManager.h"
#include "support/TelemetrySink.h"

#include <functional>
#include <memory>

namespace {

using HudTests::HudTest;
using Zazi::RivoriApp::PaloLayerEndOfGameFinisher;
using TouchType = palo2d::ui::Widget::TouchEventType;
using Log = std::vector<std::string>;

// The finisher the offer sells, and its product in the shop.
constexpr int32_t kOfferedFinisher = 2;
constexpr int32_t kProduct = 77;

class EndOfGameFinisherTest : public HudTest {
protected:
    EndOfGameFinisherTest() {
        // Connected: a game server's end point is known (nothing is sent in these tests).
        Zazi::RivoriApp::NARC::BackendSettings::SetGameServerHost("127.0.0.1:9/");
        Zazi::RivoriApp::RivoriSPManager::GetInstance()->Init();
        mStoreListener.Register();
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        // The engine's choice falls on the finisher the player has available, at any score.
        store->SetInt(u"CoreMechanicsCoefficients.LastChanceFinisherMinimumScore", 0);
        store->SetInt(u"CoreMechanicsCoefficients.LastChanceFinisherMinimumLineClears", -1);
        store->SetBool(u"CoreMechanicsCoefficients.LastChanceFinisherEnabled", true);
        store->SetInt(u"CoreMechanicsCoefficients.LastChanceFinisherMinPowerUps", 0);
        const Zazi::VududaDezor::FervoHelper* offered = Zazi::RivoriApp::FervoHelperManager::GetInstance()->FindFinisher(kOfferedFinisher);
        const std::string shop = "{\"products\":[{\"productId_iosNA\":" + std::to_string(kProduct) +
                                 ",\"unlockId\":" + std::to_string(offered ? offered->GetUId() : -1) + ",\"available\":1}]}";
        const std::u16string wide(shop.begin(), shop.end());
        store->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"ShopItems"));
        Zazi::RivoriApp::ShopItemManager::GetInstance()->Load();
        // The store's catalogue prices the product.
        Zazi::IPSP::StoreProductList products{&mStoreProduct};
        Zazi::RivoriApp::ProductManager::GetInstance()->InstallCatalogue(&products);
        Player()->AddUnlock(PaloLayerEndOfGameFinisher::kUnlockLastChanceOffers);
        Player()->AddUnlock(Zazi::RivoriApp::PaloSceneGame::kUnlockFirstGameEnded);
        mSession.AddAvailableFinisher(kOfferedFinisher);
        Zazi::RivoriApp::RivoriTelemetryCoordinator::SetEventSink(&mTelemetry);
    }
    ~EndOfGameFinisherTest() override {
        Zazi::RivoriApp::RivoriTelemetryCoordinator::SetEventSink(nullptr);
        Zazi::RivoriApp::RivoriTelemetryCoordinator::DestroyInstance();
        if (Engine()) Engine()->RemoveHandlerFromAll(&mForwardWait);
        mStoreListener.Unregister();
        Zazi::RivoriApp::ShopItemManager::DestroyInstance();
        Zazi::RivoriApp::ProductManager::DestroyInstance();
        Zazi::RivoriApp::RivoriSPManager::DestroyInstance();
        Zazi::RivoriApp::NARC::BackendSettings::SetGameServerHost("");
        mEngineObject.reset();
    }

    // The first pair of each telemetry event of the id, in order.
    std::vector<std::string> FirstPairs(int32_t id) const {
        std::vector<std::string> texts;
        for (const SentTelemetryEvent& event : mTelemetry.mEvents) {
            if (event.mId == id) texts.emplace_back(event.mPairs[event.mId == 3729 ? 2 : 0].mText.c_str());
        }
        return texts;
    }
    RecordingTelemetrySink mTelemetry;
    Zazi::IPSP::StoreProduct mStoreProduct{nullptr, "Finisher", kProduct, "", "com.zazi.mtx.77", 0.99, "$0.99", "$0.99"};

    // A game's engine for the session as it stands, and the overlay with its finisher layer.
    void Start(int32_t mode, int32_t equipped) {
        mSession.SetGameMode(mode);
        Zazi::VududaDezor::FervoEngineBuilder builder;
        mEngineObject.reset(builder.Build(&mSession));
        if (equipped != -1) mEngineObject->GetEndSequence().EquipFinisher(equipped);
        Zazi::RivoriApp::PaloSceneGame* overlay = ShowOverlay();
        ASSERT_NE(overlay, nullptr);
        mLayer = dynamic_cast<PaloLayerEndOfGameFinisher*>(overlay->getChildByName("FileNode_EOGF"));
        ASSERT_NE(mLayer, nullptr);
        Record({405, 406, 481, 482, 518, 624, 425, 717, 698}, {60003, 1151, 1152, 1202, 1199});
        // The engine hears the layer's wait as the game-play state hands it on in a game.
        mForwardWait.mEngine = mEngineObject.get();
        Engine()->AddHandler(&mForwardWait, PaloLayerEndOfGameFinisher::kEngineMsgWait, false, 0);
    }
    // The engine's end of the game, step by step, until it hands the stage over (1200).
    void RunEndUntilStageBegins() {
        struct Heard : Zazi::Messaging::IHandler {
            bool HandleMessage(unsigned int, void*) override { return mHeard = true; }
            bool mHeard = false;
        } stage;
        Engine()->AddHandler(&stage, PaloLayerEndOfGameFinisher::kEngineMsgStageBegins, false, 2000);
        // The game's time is up: the end does not give play back.
        if (Zazi::RivoriCore::RivoriTimer* timer = mEngineObject->GetTimer()) timer->AddTime(-timer->GetRemaining(), false, false);
        for (int step = 0; step < 20 && !stage.mHeard; ++step) {
            mEngineObject->GetEndSequence().Tick(30);
            mNextState = mEngineObject->GetEndSequence().Step(0, 30);
        }
        Engine()->RemoveHandler(&stage, PaloLayerEndOfGameFinisher::kEngineMsgStageBegins);
        ASSERT_TRUE(stage.mHeard) << "the engine never asked for the finisher stage";
    }
    void Tap(palo2d::ui::Button* button) {
        ASSERT_NE(button, nullptr);
        mLayer->OnTouch(button, TouchType::ENDED);
    }
    // Ticks of the ticking sound in the log.
    static int Ticks(const Log& log) {
        int ticks = 0;
        for (const std::string& entry : log) ticks += entry == "g717" ? 1 : 0;
        return ticks;
    }
    // The offer on screen: its in-animation played, the countdown registered with game time.
    void ReachOffer() {
        Start(0, -1);
        RunEndUntilStageBegins();
        EXPECT_EQ(Take(), (Log{"e60003", "g405"}));
        EXPECT_TRUE(mLayer->isVisible());
        // The engine waits while the offer runs, rather than going on to its game over.
        EXPECT_EQ(mNextState, Zazi::RivoriCore::stateWaiting);
        Frames(30);
    }

    Zazi::RivoriApp::RivoriServiceMessageListener mStoreListener;
    std::unique_ptr<Zazi::VududaDezor::FervoEngine> mEngineObject;
    PaloLayerEndOfGameFinisher* mLayer = nullptr;
    struct ForwardWait : Zazi::Messaging::IHandler {
        bool HandleMessage(unsigned int id, void* data) override {
            if (mEngine) mEngine->HandleAction(id, data);
            return false;
        }
        Zazi::VududaDezor::FervoEngine* mEngine = nullptr;
    } mForwardWait;
    // The engine's next state from the step that handed the stage over.
    int32_t mNextState = -1;
};

TEST_F(EndOfGameFinisherTest, AnEquippedFinisherIsDeployedAfterItsAnimationAndTheStageHandedBack) {
    const Zazi::VududaDezor::FervoHelper* equipped = Zazi::RivoriApp::FervoHelperManager::GetInstance()->FindFinisher(8);
    ASSERT_NE(equipped, nullptr);
    Start(0, 8);
    RunEndUntilStageBegins();
    EXPECT_EQ(Take(), (Log{"e60003", "g698 SFX_INGAME_FinisherIntro"}));
    EXPECT_EQ(mLayer->GetFinisherId(), 8);
    // Its picture is the finisher's frame of the layer's sheet.
    auto* picture = dynamic_cast<palo2d::ui::ImageView*>(mLayer->getChildByName("Image_Finisher"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getTextureFile(), equipped->GetIconPath());
    // The engine asks again on its next steps while it waits: the stage is not played twice.
    Zazi::RivoriCore::EngineMessaging::Send(PaloLayerEndOfGameFinisher::kEngineMsgStageBegins, mEngineObject.get());
    EXPECT_TRUE(Take().empty());
    Frames(60);
    EXPECT_EQ(Take(), (Log{"e1151", "e1152", "e1202", "e1199", "g406"}));
    EXPECT_FALSE(mLayer->isVisible());
    EXPECT_TRUE(FirstPairs(3729).empty()) << "an equipped finisher was never offered";
}

TEST_F(EndOfGameFinisherTest, TheOfferCountsDownInGameTimeWithItsTickingAndClosesWhenTheTimeIsUp) {
    ReachOffer();
    EXPECT_EQ(mLayer->GetFinisherId(), kOfferedFinisher);
    EXPECT_EQ(mLayer->GetDurationMs(), PaloLayerEndOfGameFinisher::kDefaultDurationMs) << "no time in the data: 5000 ms";
    GameTime(30);
    EXPECT_EQ(Take(), Log{"g717"}) << "the first tick of the countdown sounds at once";
    // 30 ms ticks: the sound again whenever 1101 ms or more have gathered (every 37 ticks).
    GameTime(4950);
    const Log counting = Take();
    EXPECT_EQ(Ticks(counting), 4);
    EXPECT_EQ(counting.size(), 4u) << "the offer is still up at 4980 ms";
    EXPECT_GE(mLayer->GetCountDownPercent(), 0.0f) << "the countdown bar is in the scene";
    EXPECT_LT(mLayer->GetCountDownPercent(), 5.0f);
    GameTime(30);
    EXPECT_EQ(Take(), (Log{"g481", "e1199", "g406"}));
    EXPECT_FALSE(mLayer->isVisible());
}

TEST_F(EndOfGameFinisherTest, APurchaseTheStoreRefusesReturnsToTheOfferWithTheTimeThatWasLeft) {
    ReachOffer();
    GameTime(1500);
    Take();
    const int32_t elapsed = mLayer->GetElapsedMs();
    // No store sells the product here: the purchase ends inside the tap (591), with no popup.
    Tap(mLayer->GetDeployButton());
    EXPECT_EQ(Take(), (Log{"g482", "g518", "g698 SFX_UI_ButtonTap"}));
    EXPECT_FALSE(mLayer->IsPurchaseInProgress());
    EXPECT_TRUE(mLayer->GetDeployButton()->isEnabled());
    EXPECT_EQ(mLayer->GetElapsedMs(), elapsed) << "no time passed meanwhile";
    GameTime(30);
    EXPECT_EQ(Take(), Log{"g717"}) << "the ticking comes back at once";
    EXPECT_EQ(mLayer->GetElapsedMs(), elapsed + 30);
    // The rest of the time runs out as before.
    GameTime(PaloLayerEndOfGameFinisher::kDefaultDurationMs - elapsed);
    const Log rest = Take();
    ASSERT_GE(rest.size(), 3u);
    EXPECT_EQ(Log(rest.end() - 3, rest.end()), (Log{"g481", "e1199", "g406"}));
}

TEST_F(EndOfGameFinisherTest, LeavingTheApplicationStopsTheCountdownAndReturningResumesIt) {
    ReachOffer();
    GameTime(600);
    Take();
    int32_t elapsed = mLayer->GetElapsedMs();
    for (unsigned leave : {2u, 3u}) {
        Game()->MessageSend(leave);
        EXPECT_TRUE(mLayer->IsPaused()) << leave;
        GameTime(2000);
        EXPECT_EQ(mLayer->GetElapsedMs(), elapsed) << leave;
        EXPECT_EQ(Ticks(Take()), 0) << leave;
    }
    // Back in the foreground (4), or active again after a call or a notice (1).
    for (unsigned back : {4u, 1u}) {
        SCOPED_TRACE(back);
        Game()->MessageSend(back);
        EXPECT_FALSE(mLayer->IsPaused());
        GameTime(30);
        EXPECT_EQ(Take(), Log{"g717"});
        EXPECT_EQ(mLayer->GetElapsedMs(), elapsed + 30);
        elapsed = mLayer->GetElapsedMs();
        Game()->MessageSend(2);
        EXPECT_TRUE(mLayer->IsPaused());
    }
}

TEST_F(EndOfGameFinisherTest, ASuccessPopupWithoutAStoreConfirmationCountsAsAClose) {
    ReachOffer();
    GameTime(300);
    Tap(mLayer->GetDeployButton());
    Take();
    Game()->MessageSend(PaloLayerEndOfGameFinisher::kGameMsgSuccessPopupClosed);
    const Log closed = Take();
    ASSERT_GE(closed.size(), 3u);
    EXPECT_EQ(Log(closed.begin(), closed.begin() + 3), (Log{"g481", "e1199", "g406"}));
    EXPECT_EQ(FirstPairs(3729), (std::vector<std::string>{"Declined"}));
    EXPECT_TRUE(FirstPairs(60005).empty()) << "nothing was bought";
}

TEST_F(EndOfGameFinisherTest, AConfirmedPurchaseMakesTheFinisherTheSessionsAndDeploysIt) {
    ReachOffer();
    Tap(mLayer->GetDeployButton());
    Take();
    Game()->MessageSend(PaloLayerEndOfGameFinisher::kGameMsgPurchaseConfirmed);
    Game()->MessageSend(PaloLayerEndOfGameFinisher::kGameMsgSuccessPopupClosed);
    ASSERT_NE(mSession.GetPreviousFinisher(), nullptr) << "the bought finisher went into the session's history";
    EXPECT_EQ(mSession.GetPreviousFinisher()->GetFinisherId(), kOfferedFinisher);
    EXPECT_EQ(FirstPairs(3729), (std::vector<std::string>{"Purchased"}));
    EXPECT_EQ(FirstPairs(60005), (std::vector<std::string>{"EoGF"}));
    Frames(60);
    const Log deployed = Take();
    ASSERT_GE(deployed.size(), 5u);
    EXPECT_EQ(Log(deployed.end() - 5, deployed.end()), (Log{"e1151", "e1152", "e1202", "e1199", "g406"}));
}

TEST_F(EndOfGameFinisherTest, NoOfferInADailyChallengeWithoutAShopItemOrWithTooFewPowerUps) {
    struct Row {
        const char* mWhy;
        std::function<void()> mSetUp;
        int32_t mMode;
    };
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    const Row rows[] = {
        {"a daily challenge never offers", [] {}, 4},
        {"the offers are switched off", [store] { store->SetBool(u"CoreMechanicsCoefficients.LastChanceFinisherEnabled", false); }, 0},
        {"two power-ups are needed", [store] { store->SetInt(u"CoreMechanicsCoefficients.LastChanceFinisherMinPowerUps", 2); }, 0},
        {"the platform services are not connected", [] { Zazi::RivoriApp::NARC::BackendSettings::SetGameServerHost(""); }, 0},
        {"the player has not the offers' unlock",
         [this] { Player()->RemoveUnlock(PaloLayerEndOfGameFinisher::kUnlockLastChanceOffers); }, 0},
    };
    for (const Row& row : rows) {
        row.mSetUp();
        Start(row.mMode, -1);
        Take();
        RunEndUntilStageBegins();
        EXPECT_EQ(Take(), (Log{"e1199", "g406"})) << row.mWhy;
        EXPECT_FALSE(mLayer->isVisible()) << row.mWhy;
        HideOverlay();
        Game()->RemoveHandlerFromAll(&mGame);
        Engine()->RemoveHandlerFromAll(&mEngine);
        Engine()->RemoveHandlerFromAll(&mForwardWait);
        store->SetBool(u"CoreMechanicsCoefficients.LastChanceFinisherEnabled", true);
        store->SetInt(u"CoreMechanicsCoefficients.LastChanceFinisherMinPowerUps", 0);
        Player()->AddUnlock(PaloLayerEndOfGameFinisher::kUnlockLastChanceOffers);
        Zazi::RivoriApp::NARC::BackendSettings::SetGameServerHost("127.0.0.1:9/");
    }
}

// Every finisher's picture is a frame of the sheet the layer's scene file loads, whatever the
// definitions list.
TEST_F(EndOfGameFinisherTest, EveryFinishersPictureIsInTheLayersSheet) {
    Start(0, -1);
    int finishers = 0;
    for (const Zazi::VududaDezor::FervoHelper* helper : Zazi::RivoriApp::FervoHelperManager::GetInstance()->GetActiveHelpers()) {
        if (!helper->IsFinisher()) continue;
        ++finishers;
        EXPECT_NE(palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(helper->GetIconPath()), nullptr)
            << helper->GetName() << ": " << helper->GetIconPath();
    }
    EXPECT_GE(finishers, 10);
}

} // namespace
