/*
 * Runs the finisher stage as a state machine driven by messages from two servers, the game clock
 * and animation ends. HandleMessage routes a stage start to OnStageBegins, which deploys, offers
 * or hands back. An offer counts down in Update until it is closed, bought or out of time, and a
 * purchase freezes it. Both deploy animations finish in OnAnimationDone, whose last message, like
 * the one OnClose sends, is the stage-over message that this layer also hears and answers with
 * EndStage. EndStage drops the handlers, so AttachToScene must run again before another stage can
 * be heard.
 */
#include "screens/hud/PaloLayerEndOfGameFinisher.h"

#include "game/core/EngineMessages.h"
#include "game/fervo/FervoEndSequence.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "screens/framework/PaloLayerHorizontalProgressBar.h"
#include "palo/widgets/Text.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "services/social/RivoriSPManager.h"
#include "services/store/ShopItemData.h"
#include "services/store/ShopItemManager.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"

namespace Zazi::RivoriApp {

// Declares the static registry entry whose class name IsRegistered checks.
PALO_SCREEN_READER(PaloLayerEndOfGameFinisher);

namespace {

// ListenOnGameServer adds and removes exactly these ids, so a new game message handled in
// HandleMessage must be listed here too or it never arrives.
constexpr unsigned int kFinisherGameIds[] = {
    PaloLayerEndOfGameFinisher::kGameMsgClose,           PaloLayerEndOfGameFinisher::kGameMsgBuy,
    PaloLayerEndOfGameFinisher::kGameMsgPurchaseConfirmed, PaloLayerEndOfGameFinisher::kGameMsgPurchaseNotConfirmed,
    PaloLayerEndOfGameFinisher::kGameMsgPurchaseEnded,
    PaloLayerEndOfGameFinisher::kGameMsgSuccessPopupClosed, PaloLayerEndOfGameFinisher::kGameMsgProblemPopupClosed,
    PaloLayerEndOfGameFinisher::kGameMsgAppInactive,     PaloLayerEndOfGameFinisher::kGameMsgAppBackground,
    PaloLayerEndOfGameFinisher::kGameMsgAppResumed,      PaloLayerEndOfGameFinisher::kGameMsgAppForeground};

// Payloads may be addresses of a caller's locals, so a receiver must read them during the call and
// not keep the pointer.
void FinisherSendGame(unsigned int id, void* data = nullptr) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, data);
}

// Null when there is no user profile yet, so callers check the result.
NetworkUserProfile* FinisherPlayer() {
    UserProfile* profile = UserProfile::GetInstance();
    return profile ? profile->GetNetworkUserProfile() : nullptr;
}

} // namespace

PaloLayerEndOfGameFinisher::PaloLayerEndOfGameFinisher() = default;

// The servers and the game clock hold plain references to this layer, so both are dropped here
// even if the view was never unloaded.
PaloLayerEndOfGameFinisher::~PaloLayerEndOfGameFinisher() {
    if (GameTimeControlled::IsRegistered()) Unregister();
    if (Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer()) engine->RemoveHandlerFromAll(this);
}

bool PaloLayerEndOfGameFinisher::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerEndOfGameFinisher.className.empty(); }

// Members are looked up by their names in the scene file, and the rest of the code checks each for
// null before use. The layer stays hidden until a stage deploys or offers something.
void PaloLayerEndOfGameFinisher::LoadMembers() {
    mCloseButton = FindMember<palo2d::ui::Button>("Button_Close");
    mDeployButton = FindMember<palo2d::ui::Button>("Button_Deploy");
    mFinisherTitleText = FindMember<palo2d::ui::Text>("Text_FinisherTitle");
    mFinisherCostText = FindMember<palo2d::ui::Text>("Text_FinisherCost");
    mFinisherImage = FindMember<palo2d::ui::ImageView>("Image_Finisher");
    mCountDown = FindMember<PaloLayerHorizontalProgressBar>("FileNode_CountDown");
    LoadTimeline(kSceneFile);
    setVisible(false);
}

// Resets all the stage's state, so that nothing of an earlier game carries over, then subscribes
// to both servers. A duration of -1 means that no countdown is set, and UpdateCountDown then
// leaves the bar alone at 100.
void PaloLayerEndOfGameFinisher::AttachToScene() {
    mOfferActive = false;
    mPurchaseConfirmed = false;
    mTickAccumulatorMs = kTickSoundStartMs;
    mTickSoundOn = false;
    mElapsedMs = 0;
    mDurationMs = -1;
    mFinisherId = -1;
    mPurchaseInProgress = false;
    mPaused = false;
    mStopped = false;
    mStageRunning = false;
    mEngine = nullptr;
    if (mCountDown) mCountDown->SetPercent(100.0f);
    if (Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer()) {
        for (unsigned int id : {kEngineMsgStageBegins, kEngineMsgStageOver}) {
            // Attaching again without a stage in between must not add a second handler, or each
            // message would be handled twice.
            if (!engine->IsHandlerRegistered(this, id)) engine->AddHandler(this, id, false, 0);
        }
    }
    ListenOnGameServer(true);
}

// Can be called repeatedly with the same value: an id is added only when absent and removed only
// when present.
void PaloLayerEndOfGameFinisher::ListenOnGameServer(bool listen) {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!server) return;
    for (unsigned int id : kFinisherGameIds) {
        const bool registered = server->IsHandlerRegistered(this, id);
        if (listen && !registered) server->AddHandler(this, id, false, 0);
        if (!listen && registered) server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
}

// Leaves the engine handlers in place; those go in EndStage, OnViewUnload or the destructor.
void PaloLayerEndOfGameFinisher::OnViewHidden() {
    mShopItem.reset();
    ListenOnGameServer(false);
    // The game is left: a countdown must not tick on into the next one.
    if (GameTimeControlled::IsRegistered()) Unregister();
}

// Handlers and clock are released before the widget pointers are cleared, so no late message or
// tick works on a layer half taken down.
void PaloLayerEndOfGameFinisher::OnViewUnload() {
    OnViewHidden();
    if (Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer()) engine->RemoveHandlerFromAll(this);
    mCloseButton = nullptr;
    mDeployButton = nullptr;
    mFinisherTitleText = nullptr;
    mFinisherCostText = nullptr;
    mFinisherImage = nullptr;
    mCountDown = nullptr;
    PaloScreenWidgetBase::OnViewUnload();
}

void PaloLayerEndOfGameFinisher::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (!sender || type != palo2d::ui::Widget::TouchEventType::ENDED) return;
    // Handling the message can end the stage and let go of the layer, so a reference is held until
    // the base class has seen the touch too.
    retain();
    if (sender == mCloseButton) {
        FinisherSendGame(kGameMsgClose);
    } else if (sender == mDeployButton) {
        // -1 stands for no shop item.
        int32_t productId = mShopItem ? mShopItem->GetProductId() : -1;
        FinisherSendGame(kGameMsgBuy, &productId);
    }
    PaloScreenWidgetBase::OnTouch(sender, type);
    release();
}

// Clears the id and the shop item first, so an unknown id, or one that is not a finisher, leaves
// -1 and no item, and CanOfferLastChanceFinisher then refuses. The title and picture keep their
// earlier content in that case.
void PaloLayerEndOfGameFinisher::SetFinisher(int32_t id) {
    mFinisherId = -1;
    mShopItem.reset();
    VududaDezor::FervoHelper* finisher = FervoHelperManager::GetInstance()->FindFinisher(id);
    if (!finisher || !finisher->IsFinisher()) return;
    mFinisherId = id;
    // The icon is a frame of a loaded sprite sheet; a frame no sheet holds leaves the picture.
    const kelvstl::string icon = finisher->GetIconPath();
    if (mFinisherImage && palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(icon)) {
        mFinisherImage->loadTexture(icon, palo2d::ui::Widget::TextureResType::PLIST);
    }
    if (mFinisherTitleText) mFinisherTitleText->setString(finisher->GetName());
    // The shop item that unlocks the finisher sells it.
    mShopItem = ShopItemManager::GetInstance()->FindItemByHelperUid(finisher->GetUId(), true);
    if (mShopItem && mFinisherCostText) mFinisherCostText->setString(mShopItem->GetPriceText(), true);
}

// SetFinisher must have run before this, since the id, shop item and price it stores are checked
// here. Every condition has to hold: no daily challenge, a price to show, no finisher already
// selected, a connection, the feature switched on in the settings, at least one active finisher,
// the player's unlock and enough power-ups.
bool PaloLayerEndOfGameFinisher::CanOfferLastChanceFinisher() const {
    VududaDezor::FervoGameSession* session = mEngine ? mEngine->GetSession() : nullptr;
    if (!mEngine || mEngine->GetGameMode() == kModeDailyChallenge || mFinisherId == -1) return false;
    if (!mShopItem || mShopItem->GetPriceText().empty()) return false;
    if (mEngine->GetEndSequence().GetSelectedFinisherId() != -1) return false;
    if (!RivoriSPManager::GetInstance()->IsConnected()) return false;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    bool enabled = false;
    // A missing store or setting counts as switched off.
    if (!store || !store->TryGetBool(u"CoreMechanicsCoefficients.LastChanceFinisherEnabled", enabled) || !enabled) return false;
    bool anyFinisher = false;
    for (const VududaDezor::FervoHelper* helper : FervoHelperManager::GetInstance()->GetActiveHelpers()) anyFinisher |= helper->IsFinisher();
    NetworkUserProfile* player = FinisherPlayer();
    if (!anyFinisher || !player || !player->IsUnlocked(kUnlockLastChanceOffers)) return false;
    int32_t minimum = kDefaultMinPowerUps;
    store->ReadField(u"CoreMechanicsCoefficients.LastChanceFinisherMinPowerUps", INT32_MIN, INT32_MAX, minimum);
    int32_t taken = 0;
    // Counts the filled slots among the three. With the default minimum of 2, power-ups in slots 0
    // and 2 give 2 and the offer is allowed, while a single one gives 1 and it is not. Without a
    // session the count stays 0.
    for (int32_t slot = 0; slot < 3; ++slot) taken += session && session->GetPowerUpInSlot(slot) ? 1 : 0;
    return taken >= minimum;
}

// Callbacks are set only once the animation is known to play, so on false the caller must take the
// end itself by calling OnAnimationDone. The looping offer asks for no callbacks because nothing
// waits for its end.
bool PaloLayerEndOfGameFinisher::Play(const char* name, bool loop, bool withCallbacks) {
    if (!PlayAnimation(name, loop ? -1 : 0)) return false;
    if (withCallbacks) {
        GetTimeline()->setAnimationStartedCallback([](const kelvstl::string&) {});
        GetTimeline()->setAnimationFinishedCallback([this](const kelvstl::string& finished) { OnAnimationDone(finished); });
    }
    return true;
}

// Tries the equipped finisher first, then a last-chance offer, and otherwise hands the stage back
// at once. Repeated requests during a running stage are ignored, or they would restart the
// animation and the countdown.
void PaloLayerEndOfGameFinisher::OnStageBegins(VududaDezor::FervoEngine* engine) {
    if (!engine || mStageRunning) return;
    mEngine = engine;
    // The finisher's effect sheet (a 7 MB texture) is held only from here on: it decodes on the
    // worker while the deploy or the offer plays, rather than on the main thread as the
    // finisher's scene loads.
    if (palo2d::SpriteFrameCache* frames = palo2d::SpriteFrameCache::getInstance()) {
        frames->prefetchSheetTexture(kFinisherSheet);
    }
    const int32_t equipped = engine->GetEndSequence().GetPendingFinisherId();
    if (equipped != -1) {
        // Set before deploying, because without its animation the deploy can finish inside the
        // call, and EndStage must be the last to write the flag.
        mStageRunning = true;
        setVisible(true);
        SetFinisher(equipped);
        // The engine's own id is deployed even when the layer knows no definition for it.
        mFinisherId = equipped;
        DeployFinisher();
        return;
    }
    if (engine->GetEndSequence().IsFinisherRequested()) {
        const int32_t choice = engine->ChooseLastChanceFinisher();
        if (choice != -1) {
            // Has to come before the check below, which judges the finisher and shop item stored
            // here.
            SetFinisher(choice);
            if (CanOfferLastChanceFinisher()) {
                mStageRunning = true;
                setVisible(true);
                ShowOffer();
                return;
            }
        }
    }
    // Reached with nothing to deploy or offer. The layer's own handler hears this as well, so
    // EndStage unsubscribes it.
    RivoriCore::EngineMessaging::Send(kEngineMsgStageOver);
}

void PaloLayerEndOfGameFinisher::DeployFinisher() {
    mOfferActive = false;
    RivoriCore::EngineMessaging::Send(kEngineMsgWait);
    FinisherSendGame(kMsgPlaySound, const_cast<char*>(kIntroSound));
    // Without the animation the deploy would wait for an end that never comes.
    if (!Play(kAnimEquippedDeploy, false, true)) OnAnimationDone(kAnimEquippedDeploy);
}

// Prepares the countdown without starting it: the layer joins the game clock only when the entry
// animation ends, so the player loses no time to that animation. The duration is 5000 ms unless
// the settings give another.
void PaloLayerEndOfGameFinisher::ShowOffer() {
    RivoriCore::EngineMessaging::Send(kEngineMsgWait);
    FinisherSendGame(kGameMsgPauseForbidden);
    mTickSoundOn = true;
    mCountdownStarted = false;
    mOfferActive = false;
    mElapsedMs = 0;
    mDurationMs = kDefaultDurationMs;
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance()) {
        store->ReadGain(u"CoreMechanicsCoefficients.LastChanceFinisherTimeMs", Zazi::Json::OutsideAmount::Kind::kMilliseconds, mDurationMs);
    }
    SetButtonsEnabled(true);
    if (!Play(kAnimOfferIn, false, true)) OnAnimationDone(kAnimOfferIn);
}

// An ended entry animation starts the clock and the loop; an ended deploy animation reports the
// finisher to the engine. Other names are ignored.
void PaloLayerEndOfGameFinisher::OnAnimationDone(const kelvstl::string& name) {
    if (name == kAnimOfferIn) {
        if (!GameTimeControlled::IsRegistered()) Register();
        Play(kAnimOfferLoop, true, false);
    } else if (name == kAnimEquippedDeploy || name == kAnimBoughtDeploy) {
        RivoriCore::EngineMessaging::Send(kEngineMsgDeployBegins, &mFinisherId);
        RivoriCore::EngineMessaging::Send(kEngineMsgFinisherChosen, &mFinisherId);
        RivoriCore::EngineMessaging::Send(kEngineMsgDeployed, &mFinisherId);
        // Sent last, after the three messages that carry the finisher's id, since it ends the
        // stage and removes this layer's handlers.
        RivoriCore::EngineMessaging::Send(kEngineMsgStageOver);
    }
}

float PaloLayerEndOfGameFinisher::GetCountDownPercent() const { return mCountDown ? mCountDown->GetPercent() : -1.0f; }

// With 1250 of 5000 ms gone, the bar shows 75. The last tick may overshoot, say to 5008 ms, and
// the negative rest is shown as 0.
void PaloLayerEndOfGameFinisher::UpdateCountDown() {
    if (!mCountDown || mDurationMs <= 0) return;
    // The bar empties evenly over the countdown.
    const float left = 1.0f - static_cast<float>(mElapsedMs) / static_cast<float>(mDurationMs);
    mCountDown->SetPercent(left < 0.0f ? 0.0f : left * 100.0f);
}

// The first tick after ShowOffer makes the offer active and already counts its own time. Once the
// offer has been closed by the clock or granted, later ticks return early. Time also stands still
// while the layer is paused, stopped or hidden.
void PaloLayerEndOfGameFinisher::Update(int64_t, int32_t tickMs) {
    if (mPaused || mStopped) return;
    if (!mCountdownStarted) {
        mCountdownStarted = true;
        mOfferActive = true;
        mElapsedMs = 0;
    } else if (!mOfferActive) {
        return;
    }
    if (mElapsedMs >= mDurationMs || !isVisible()) return;
    mElapsedMs += tickMs;
    UpdateCountDown();
    if (mTickSoundOn) {
        // Starting from 1100, a first tick of 16 ms gives 1116, which reaches 1101 and sounds at
        // once. From 0, the next sound then takes 69 such ticks, or 1104 ms.
        mTickAccumulatorMs += tickMs;
        if (mTickAccumulatorMs >= kTickSoundIntervalMs) {
            mTickAccumulatorMs = 0;
            FinisherSendGame(kGameMsgTickSound);
        }
    }
    if (mOfferActive && mElapsedMs >= mDurationMs) {
        // The clock and the flag are cleared before the close message goes out, so the countdown
        // cannot expire twice and OnClose logs no purchase decision for an offer that ran out.
        Unregister();
        mOfferActive = false;
        mElapsedMs = -1;
        FinisherSendGame(kGameMsgClose);
    }
}

// Enabling governs touches and brightness the look, so both are set together.
void PaloLayerEndOfGameFinisher::SetButtonsEnabled(bool enabled) {
    for (palo2d::ui::Button* button : {mCloseButton, mDeployButton}) {
        if (!button) continue;
        button->setEnabled(enabled);
        button->setBright(enabled);
    }
}

// Keeps the layer on the game clock but makes Update return early, so the elapsed time is kept. An
// offer stopped at 2000 of 5000 ms resumes with 3000 ms left.
void PaloLayerEndOfGameFinisher::StopOffer() {
    mPaused = true;
    mTickSoundOn = false;
    mStopped = true;
    stopAllActions();
}

// Leaves the elapsed time untouched but primes the tick sound again, so the first tick after the
// pause is heard.
void PaloLayerEndOfGameFinisher::ResumeOffer() {
    mPaused = false;
    mTickSoundOn = true;
    mTickAccumulatorMs = kTickSoundStartMs;
    mStopped = false;
    Play(kAnimOfferLoop, true, false);
}

// Serves the close button, the expired countdown and a success popup closed without a confirmed
// purchase. A refusal is logged only while the offer is still active. The engine is told that the
// stage is over before it is pushed to its game-over step.
void PaloLayerEndOfGameFinisher::OnClose() {
    if (mOfferActive) LogPurchaseDecision(false);
    VududaDezor::FervoEngine* engine = mEngine;
    RivoriCore::EngineMessaging::Send(kEngineMsgStageOver);
    if (engine) engine->ForceGameOverStep();
}

// Freezes the countdown and disables both buttons before asking for the purchase, so that the
// offer can neither expire nor be bought twice while the store is busy.
void PaloLayerEndOfGameFinisher::OnBuy() {
    StopOffer();
    SetButtonsEnabled(false);
    int32_t productId = mShopItem ? mShopItem->GetProductId() : -1;
    // In progress before the request: a purchase that cannot start ends inside it (591).
    mPurchaseInProgress = true;
    FinisherSendGame(kGameMsgPurchaseProduct, &productId);
}

// Uses up one finisher from the player's inventory if there is one, for example 3 become 2, makes
// it the session's finisher and logs the sale. If the finisher or the session is gone, all of that
// is skipped, but the deploy animation still plays so that the stage can end.
void PaloLayerEndOfGameFinisher::GrantFinisher() {
    VududaDezor::FervoHelper* finisher = FervoHelperManager::GetInstance()->FindFinisher(mFinisherId);
    NetworkUserProfile* player = FinisherPlayer();
    VududaDezor::FervoGameSession* session = mEngine ? mEngine->GetSession() : nullptr;
    if (finisher && session) {
        VududaDezor::FervoHelperInventory* inventory = player ? player->GetHelperInventory(finisher->GetUId(), true) : nullptr;
        const bool fromInventory = inventory && inventory->GetQuantity() >= 1;
        if (fromInventory) inventory->AddQuantity(-1);
        session->SetSelectedFinisher(finisher);
        session->RotateFinishers();
        FinisherSendGame(kGameMsgFinisherBought);
        LogPurchaseDecision(true);
        RivoriTelemetryCoordinator::GetInstance()->LogStoreEvent(
            kStoreActionEndOfGameFinisher, mShopItem ? mShopItem->GetProductIdText() : kelvstl::string());
        // The profile is saved only when the inventory was changed above.
        if (fromInventory && UserProfile::GetInstance()) UserProfile::GetInstance()->SaveSettings();
    }
    // From here on, app pause and resume messages are ignored; otherwise ResumeOffer would play
    // the offer loop over the deploy animation.
    mOfferActive = false;
    if (!Play(kAnimBoughtDeploy, false, true)) OnAnimationDone(kAnimBoughtDeploy);
}

// The context is the battle label, the current tournament's name, or the general label for other
// modes. A tournament game without a known tournament logs an empty context.
void PaloLayerEndOfGameFinisher::LogPurchaseDecision(bool purchased) {
    VududaDezor::FervoGameSession* session = mEngine ? mEngine->GetSession() : nullptr;
    const int32_t mode = mEngine ? mEngine->GetGameMode() : -1;
    kelvstl::string context = mode == kModeBattle ? "BATTLE" : "SP";
    if (mode == kModeTournament) {
        const TournamentStatus* status = StatsManager::HasInstance() ? StatsManager::GetInstance()->GetCurrentTournamentStatus() : nullptr;
        context = status && status->mTournament ? status->mTournament->mName : kelvstl::string();
    }
    kelvstl::vector<int32_t> powerUps;
    for (int32_t slot = 0; slot < 3; ++slot) {
        const VududaDezor::FervoHelper* helper = session ? session->GetPowerUpInSlot(slot) : nullptr;
        // An empty slot is logged as -1, so the list always has three entries and each position
        // names its slot.
        powerUps.push_back(helper ? helper->GetTypeId() : -1);
    }
    RivoriTelemetryCoordinator::GetInstance()->LogPurchaseDecision(
        FervoHelperManager::GetInstance()->FindFinisher(mFinisherId), purchased, context, powerUps);
}

// Pausing is allowed again on every way out, including a plain deploy that never forbade it. The
// layer then leaves the clock and both servers, so messages arriving later no longer reach it.
void PaloLayerEndOfGameFinisher::EndStage() {
    setVisible(false);
    mStageRunning = false;
    FinisherSendGame(kGameMsgPauseAllowed);
    if (GameTimeControlled::IsRegistered()) Unregister();
    if (Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer()) engine->RemoveHandlerFromAll(this);
    ListenOnGameServer(false);
}

bool PaloLayerEndOfGameFinisher::HandleMessage(unsigned int id, void* data) {
    // True only from the first countdown tick until the offer ends or a purchase starts. During a
    // purchase the app may lose and regain focus, and that must not set the countdown running
    // again.
    const bool whileOffering = mOfferActive && !mPurchaseInProgress;
    switch (id) {
    case kEngineMsgStageBegins: OnStageBegins(static_cast<VududaDezor::FervoEngine*>(data)); break;
    case kEngineMsgStageOver: EndStage(); break;
    case kGameMsgClose: OnClose(); break;
    case kGameMsgBuy: OnBuy(); break;
    case kGameMsgPurchaseConfirmed: mPurchaseConfirmed = true; break;
    // Clearing the flag here makes a later 591 do nothing; the offer then returns when the problem
    // popup is closed.
    case kGameMsgPurchaseNotConfirmed: mPurchaseInProgress = false; break;
    case kGameMsgPurchaseEnded:
        // No problem popup follows a purchase that could not start: the offer comes back here.
        if (!mPurchaseInProgress) break;
        mPurchaseInProgress = false;
        ResumeOffer();
        SetButtonsEnabled(true);
        break;
    // The finisher waits for the popup to close and is granted only if the confirmation came
    // before it; otherwise the offer is closed.
    case kGameMsgSuccessPopupClosed:
        mPurchaseInProgress = false;
        if (!mPurchaseConfirmed) FinisherSendGame(kGameMsgClose);
        else GrantFinisher();
        break;
    case kGameMsgProblemPopupClosed:
        ResumeOffer();
        SetButtonsEnabled(true);
        break;
    case kGameMsgAppInactive:
    case kGameMsgAppBackground:
        if (whileOffering) StopOffer();
        break;
    case kGameMsgAppResumed:
    case kGameMsgAppForeground:
        if (whileOffering) ResumeOffer();
        break;
    default: break;
    }
    return true;
}

} // namespace Zazi::RivoriApp
