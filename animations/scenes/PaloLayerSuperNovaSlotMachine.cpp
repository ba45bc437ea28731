/*
 * Runs the slot machine from spinning reels to paid rewards as one chain of callbacks. Setup fills
 * and starts the reels, and OnViewShown draws mOutcome, which everything shown afterwards is taken
 * from. A tap, the expired countdown or the watch-mode timer plays the lever animation; its end
 * stops the power-up reel, and each reel's stop triggers the next. The reward-in animation then
 * leads to the power-up, multiplier and coin flights, each handing its reward to the owner scene,
 * and the reward-out animation moves the owner to its next stage. The owner must be set after
 * LoadMembers, which clears it.
 */
#include "animations/scenes/PaloLayerSuperNovaSlotMachine.h"
#include "data/json/OutsideAmount.h"

#include "animations/scenes/PaloLayerSlotMachineReel.h"
#include "animations/scenes/PaloSceneFinisherSuperNova.h"
#include "app/TextFormatting.h"
#include "board/Layout.h"
#include "game/core/EngineMessages.h"
#include "game/fervo/FervoEngine.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/scene/ActionInstant.h"
#include "palo/scene/CompositeActions.h"
#include "palo/scene/PropertyActions.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/TimeManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloGenericPositionTweener.h"
#include "screens/framework/PaloLayerHorizontalProgressBar.h"

#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

// Indexed by reel type, so the entries must follow the order of the type values, not the reel
// numbers inside the keys.
constexpr const char16_t* kScrollRateKeys[Rewards::kReelCount] = {u"SuperNova.DOUBLE_REEL1_POWERUP_SCROLLYRATE",
                                                                  u"SuperNova.DOUBLE_REEL3_COINS_SCROLLYRATE",
                                                                  u"SuperNova.DOUBLE_REEL2_MULTIPLIER_SCROLLYRATE"};
// A missing speed still turns the reel, slowly; one the rule refuses (below zero, which would
// turn it back, past the fastest, or no finite number) is the same.
constexpr float kDefaultScrollRate = 1.0f;
constexpr double kMaxScrollRate = 1000.0;
constexpr const char* kPressSound = "SFX_Supernova_ButtonPress";
constexpr const char* kStageSound = "SFX_Supernova_Stage2";
constexpr const char* kButtonsSound = "SFX_Supernova_ButtonsAppear";
constexpr const char* kPowerUpsSound = "SFX_Supernova_Stage2_Powerups";
constexpr const char* kNoRewardSound = "SFX_Supernova_NoReward";
constexpr const char* kMultiplierSound = "SFX_Supernova_Stage2_Multiplier";
constexpr const char* kCoinsSound = "SFX_Supernova_Stage2_Coins";
constexpr const char* kCoinImage = "Coin_Big.png";
// Shared by the power-up and multiplier flights; the coins take their timing from the tweener's
// parameters.
constexpr float kFlightSeconds = 0.5f;

Messaging::Server* GameServer() { return GameFoundation::GameMessaging::GetServer(); }

} // namespace

PALO_SCREEN_READER(PaloLayerSuperNovaSlotMachine);

void PaloLayerSuperNovaSlotMachine::LoadMembers() {
    // The node numbers follow the stopping order: power-up, multiplier, coins.
    mPowerUpReel = FindMember<PaloLayerSlotMachineReel>("FileNode_Reel1");
    mMultiplierReel = FindMember<PaloLayerSlotMachineReel>("FileNode_Reel2");
    mCoinReel = FindMember<PaloLayerSlotMachineReel>("FileNode_Reel3");
    mStopButton = FindMember<palo2d::ui::Button>("Button_Stop");
    mPowerUpText = FindMember<palo2d::ui::Text>("Text_PUCount");
    mMultiplierText = FindMember<palo2d::ui::Text>("Text_Multiplier");
    mCoinText = FindMember<palo2d::ui::Text>("Text_Coin");
    mCoinTemplate = FindMember<palo2d::ui::ImageView>("Image_CoinTemplate");
    LoadTimeline(kSceneFile);
    mActionRunner = nullptr;
    mOwner = nullptr;
    mOutcome = Rewards::Outcome();
}

// The result is null when the scene lacks that reel, so callers check it.
PaloLayerSlotMachineReel* PaloLayerSuperNovaSlotMachine::GetReel(int32_t reelType) const {
    switch (reelType) {
    case REELTYPE_POWERUP: return mPowerUpReel;
    case REELTYPE_COIN: return mCoinReel;
    default: return mMultiplierReel;
    }
}

// Needs the reels from LoadMembers and the owner's engine; without an engine the symbols are
// loaded as for a player with no power-ups selected. SetSymbols appends, so each further call
// would lengthen the chains.
void PaloLayerSuperNovaSlotMachine::Setup() {
    VududaDezor::FervoEngine* engine = mOwner ? mOwner->GetEngine() : nullptr;
    const int32_t selected = engine ? engine->CountSelectedPowerUps() : 0;
    ::JsonSettingsStore* store = ::JsonSettingsStore::GetInstance();
    for (int32_t reelType : {REELTYPE_POWERUP, REELTYPE_MULTIPLIER, REELTYPE_COIN}) {
        PaloLayerSlotMachineReel* reel = GetReel(reelType);
        if (!reel) continue;
        kelvstl::vector<kelvstl::string> symbols;
        Rewards::LoadSymbols(reelType, selected, selected == 0, symbols);
        double rate = kDefaultScrollRate;
        if (store) store->ReadFactor(kScrollRateKeys[reelType], kMaxScrollRate, rate);
        reel->SetSymbols(reelType, symbols);
        reel->mScrollRate = static_cast<float>(rate);
        // The callback holds a bare pointer to the machine, so a reel must not report after the
        // machine is gone.
        reel->mOnStopped = [this](int32_t stopped) { OnReelStopped(stopped); };
        reel->StartSpin();
    }
}

void PaloLayerSuperNovaSlotMachine::OnViewShown() {
    // The outcome is drawn before the results are handed out, and a reel reads its result only in
    // StopSpin, so the reels may already be spinning here.
    DecideOutcome();
    if (mPowerUpReel) mPowerUpReel->mResult = mOutcome.GetText(REELTYPE_POWERUP);
    if (mMultiplierReel) mMultiplierReel->mResult = mOutcome.GetText(REELTYPE_MULTIPLIER);
    if (mCoinReel) mCoinReel->mResult = mOutcome.GetText(REELTYPE_COIN);
    // These panels belong to the owner's scene and not to the machine's, and each inner node is
    // looked up through its parent; a missing parent leaves everything below it null, and the
    // later steps skip it.
    mPowerUpPanel = mOwner ? dynamic_cast<palo2d::ui::Layout*>(mOwner->getChildByName("Panel_PUTemplate")) : nullptr;
    mPowerUpImage = mPowerUpPanel ? dynamic_cast<palo2d::ui::ImageView*>(mPowerUpPanel->getChildByName("Image_PUTemplate")) : nullptr;
    mPowerUpPanelText = mPowerUpImage ? dynamic_cast<palo2d::ui::Text*>(mPowerUpImage->getChildByName("Text_PUTemplateCount")) : nullptr;
    mMultiplierPanel = mOwner ? dynamic_cast<palo2d::ui::Layout*>(mOwner->getChildByName("Panel_MULTemplate")) : nullptr;
    mMultiplierPanelText =
        mMultiplierPanel ? dynamic_cast<palo2d::ui::Text*>(mMultiplierPanel->getChildByName("Text_MulTemplate")) : nullptr;
    mCountdownText = mOwner ? dynamic_cast<palo2d::ui::Text*>(mOwner->getChildByName("Text_CountDownTime")) : nullptr;
    mCountdownBar =
        mCountdownText ? dynamic_cast<PaloLayerHorizontalProgressBar*>(mCountdownText->getChildByName("FileNode_CountDown")) : nullptr;
    // Flights and the watch-mode delay run on this separate node because PlaySlotAnimation stops
    // all actions of the machine itself. Removing the old runner with cleanup also drops whatever
    // it still had pending from an earlier showing.
    if (mActionRunner) mActionRunner->removeFromParentAndCleanup(true);
    mActionRunner = palo2d::Node::create();
    if (mActionRunner) addChild(mActionRunner);
    // Comes last because it works on the countdown text and bar just looked up.
    ResetCountdown();
}

void PaloLayerSuperNovaSlotMachine::OnViewUnload() {
    UnsubscribeFromMessages(this);
    // The flags must follow the handlers: one left set would make SubscribeCoinFlight skip the
    // next subscription.
    mListening[0] = mListening[1] = false;
    PaloScreenWidgetBase::OnViewUnload();
}

void PaloLayerSuperNovaSlotMachine::DecideOutcome() {
    VududaDezor::FervoEngine* engine = mOwner ? mOwner->GetEngine() : nullptr;
    // Cleared first, so that without an owner the outcome is the default one and not that of an
    // earlier round.
    mOutcome = Rewards::Outcome();
    if (!mOwner) return;
    Rewards::Decide(mOwner->GetScore(), engine ? engine->CountSelectedPowerUps() : 0, mOwner->GetRandom(), mOutcome);
    if (mPowerUpText) mPowerUpText->setString(mOutcome.GetText(REELTYPE_POWERUP), true);
    if (mMultiplierText) mMultiplierText->setString(mOutcome.GetText(REELTYPE_MULTIPLIER), true);
    if (mCoinText) mCoinText->setString(mOutcome.GetText(REELTYPE_COIN), true);
}

void PaloLayerSuperNovaSlotMachine::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (type != palo2d::ui::Widget::TouchEventType::ENDED) return;
    // The press is handled before the generic button sound.
    if (sender && sender == mStopButton) OnStopPressed();
    PaloScreenWidgetBase::OnTouch(sender, type);
}

// The message takes a mutable pointer, hence the cast; the id decides whether the named sound is
// started or stopped.
void PaloLayerSuperNovaSlotMachine::SendSound(unsigned int id, const char* name) {
    if (Messaging::Server* server = GameServer()) server->MessageSend(id, const_cast<char*>(name));
}

// Every animation goes through the same timeline, so the one still attached is stopped before it
// runs again, and the finished callback is set anew each time.
void PaloLayerSuperNovaSlotMachine::PlaySlotAnimation(const char* name) {
    palostudio::timeline::ActionTimeline* timeline = GetTimeline();
    // A scene without the animation reports it as finished at once, so the steps that hang on its
    // end still happen.
    if (!timeline || !timeline->hasAnyAnimationInfo() || !timeline->hasAnimationInfo(name)) {
        OnAnimationFinished(name);
        return;
    }
    stopAllActions();
    runAction(timeline);
    timeline->play(name, 0);
    timeline->setAnimationStartedCallback([](kelvstl::string) {});
    timeline->setAnimationFinishedCallback([this](kelvstl::string finished) { OnAnimationFinished(finished); });
}

// Only starts the lever; the reels keep spinning until its animation ends. The button is disabled
// so that a second tap cannot restart the lever.
void PaloLayerSuperNovaSlotMachine::OnStopPressed() {
    SendSound(kMsgPlaySound, kPressSound);
    if (mStopButton) mStopButton->setEnabled(false);
    PlaySlotAnimation(kLeverAnimation);
}

void PaloLayerSuperNovaSlotMachine::OnAnimationFinished(const kelvstl::string& name) {
    if (name == kLeverAnimation) {
        if (mPowerUpReel) mPowerUpReel->StopSpin();
        if (mCountdownText) mCountdownText->setVisible(false);
        // The countdown runs on during the lever animation and ends here, with the text hidden and
        // the flag that StartCountdown sent as 0 now sent as 1.
        mCountdownActive = false;
        uint8_t shown = 1;
        RivoriCore::EngineMessaging::Send(RivoriCore::kMsgTimerFillGlowFlash, &shown);
    } else if (name == kRewardInAnimation) {
        MovePUToDestination();
    } else if (name == kRewardOutAnimation) {
        if (mOwner) mOwner->SetStage(kRewardStage);
    }
}

// The reels stop one after another, each only when the one before has landed, so the landings take
// at least 0.8 + 1.0 + 0.9 = 2.7 seconds. A missing multiplier or coin reel counts as stopped and
// passes the turn on.
void PaloLayerSuperNovaSlotMachine::OnReelStopped(int32_t reelType) {
    switch (reelType) {
    case REELTYPE_POWERUP:
        if (mMultiplierReel) mMultiplierReel->StopSpin();
        else OnReelStopped(REELTYPE_MULTIPLIER);
        break;
    case REELTYPE_MULTIPLIER:
        if (mCoinReel) mCoinReel->StopSpin();
        else OnReelStopped(REELTYPE_COIN);
        break;
    default:
        SendSound(kMsgStopSound, kStageSound);
        SendSound(kMsgPlaySound, kButtonsSound);
        PlaySlotAnimation(kRewardInAnimation);
        break;
    }
}

// Belongs after OnViewShown, whose ResetCountdown would switch the countdown off again and which
// creates the node that the watch-mode delay runs on.
void PaloLayerSuperNovaSlotMachine::StartCountdown() {
    if (mCountdownText) mCountdownText->setVisible(true);
    mCountdownActive = true;
    // In seconds, while the elapsed time beside it adds up tick milliseconds.
    mCountdownStart = TimeManager::GetServerTime();
    mCountdownElapsedMs = 0;
    uint8_t hidden = 0;
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgTimerFillGlowFlash, &hidden);
    HandleWatchMode();
}

void PaloLayerSuperNovaSlotMachine::Update(int64_t nowMs, int32_t tickMs) {
    (void)nowMs;
    // The order matches the stopping order: a reel without a chain reports from inside its
    // ScrollReel, and the next reel, told to stop at that moment, starts its landing in the same
    // pass.
    for (PaloLayerSlotMachineReel* reel : {mPowerUpReel, mMultiplierReel, mCoinReel}) {
        if (reel) reel->ScrollReel(tickMs);
    }
    UpdateCountdown(tickMs);
}

void PaloLayerSuperNovaSlotMachine::ResetCountdown() {
    if (mCountdownBar) mCountdownBar->SetPercent(100.0f);
    if (mCountdownText) mCountdownText->setVisible(false);
    mCountdownActive = false;
    // Set before the store is asked, so the default holds when there is no store.
    mCountdownDurationMs = kDefaultCountdownMs;
    if (::JsonSettingsStore* store = ::JsonSettingsStore::GetInstance()) {
        store->ReadGain("SuperNova.CountDownDurationMS", Zazi::Json::OutsideAmount::Kind::kMilliseconds, mCountdownDurationMs);
    }
    mCountdownString.clear();
    mCountdownStart = 0;
    mCountdownElapsedMs = 0;
}

void PaloLayerSuperNovaSlotMachine::UpdateCountdown(int32_t tickMs) {
    if (!mCountdownActive) return;
    // The bar drains with game time over the whole countdown, so that it empties when the text
    // reaches zero; a pause stops both.
    mCountdownElapsedMs += tickMs;
    // The text counts against the server clock in whole seconds, the bar against summed ticks.
    // With 10000 ms started at second 500, the end is 510: at second 507 the text gets 3, and
    // after 7500 ms of ticks the bar stands at 25 percent.
    const int64_t end = mCountdownStart + mCountdownDurationMs / 1000;
    ShowCountdownText(end - TimeManager::GetServerTime());
    // A duration of zero gives 0 percent instead of a division by zero, and so pulls the lever on
    // the first update.
    const float percent = mCountdownDurationMs > 0
                              ? 100.0f * (1.0f - static_cast<float>(mCountdownElapsedMs) / static_cast<float>(mCountdownDurationMs))
                              : 0.0f;
    if (mCountdownBar) mCountdownBar->SetPercent(percent);
    // The large negative elapsed time keeps the percentage above zero on later ticks, so this
    // branch is not entered again; ticks would need about 12 days to climb back to zero.
    if (percent <= 0.0f) {
        // Once is enough: the countdown keeps running until the lever has moved.
        mCountdownElapsedMs = INT32_MIN / 2;
        OnStopPressed();
    }
}

void PaloLayerSuperNovaSlotMachine::ShowCountdownText(int64_t seconds) {
    // The server clock can pass the end before the ticks have emptied the bar, so negative seconds
    // show as zero.
    mCountdownString = FormatClock(seconds < 0 ? 0 : seconds);
    if (mCountdownText) mCountdownText->setString(mCountdownString, true);
}

// While watching, the viewer cannot press the button; a delayed call to the same OnStopPressed
// takes the place of the tap.
void PaloLayerSuperNovaSlotMachine::HandleWatchMode() {
    VududaDezor::FervoEngine* engine = mOwner ? mOwner->GetEngine() : nullptr;
    if (!engine || engine->GetGameMode() != kWatchMode) return;
    if (mStopButton) mStopButton->setTouchEnabled(false);
    if (mActionRunner) {
        mActionRunner->runAction(palo2d::Sequence::create(palo2d::DelayTime::create(kWatchModeStopSeconds),
                                                          palo2d::CallFunc::create([this]() { OnStopPressed(); })));
    }
}

// Layout gives positions measured from the top, while nodes are placed from the bottom, so the
// flights subtract from this height: in a window 768 high, a y of 30 becomes 738. Without a
// director the height is 0.
float PaloLayerSuperNovaSlotMachine::WindowHeight() {
    palo2d::Director* director = palo2d::Director::peekInstance();
    return director ? director->getWinSize().height : 0.0f;
}

void PaloLayerSuperNovaSlotMachine::MovePUToDestination() {
    VududaDezor::FervoEngine* engine = mOwner ? mOwner->GetEngine() : nullptr;
    // A player who selected no power-ups sees the no-power-up text and hears the no-reward sound,
    // but the reward call and the rest of the chain are the same.
    const bool broughtPowerUps = engine && engine->CountSelectedPowerUps() > 0;
    if (mPowerUpPanel && mPowerUpText) mPowerUpPanel->setPosition(mPowerUpText->getWorldPosition());
    if (mPowerUpPanelText) {
        mPowerUpPanelText->setString(broughtPowerUps ? mOutcome.GetText(REELTYPE_POWERUP) : kelvstl::string(Rewards::kNoPowerUpText), true);
    }
    const float imageHeight = mPowerUpImage ? mPowerUpImage->getContentSize().height : 0.0f;
    // The image's centre goes below the button position by a scaled gap and half its own height.
    // With a window of 768, a button y of 20, a gap of 10 and an image 60 high, y is 768 - (20 +
    // 10 + 30) = 708.
    const palo2d::Vec2 destination(Layout::GetCycleButtonX(),
                                   WindowHeight() - (Layout::GetCycleButtonY() + Layout::ApplyContentScale(10.0f) + imageHeight / 2.0f));
    // Runs when the flight ends: the power-up reward is handed over first, then the multiplier
    // sets off.
    auto deliver = palo2d::CallFunc::create([this]() {
        if (mOwner) mOwner->SetReward(REELTYPE_POWERUP, GetRewardValue(REELTYPE_POWERUP));
        MoveMultiplierToDestination();
    });
    if (mActionRunner && mPowerUpPanel) {
        // The runner plays the sequence while the targeted actions move and scale the panel, so
        // the delivery step waits for both. Without a panel the delivery runs on its own and the
        // chain goes on.
        mActionRunner->runAction(palo2d::Sequence::create(
            palo2d::Spawn::createWithTwoActions(
                palo2d::TargetedAction::create(mPowerUpPanel, palo2d::MoveTo::create(kFlightSeconds, destination)),
                palo2d::TargetedAction::create(mPowerUpPanel, palo2d::ScaleTo::create(kFlightSeconds, 1.0f, 1.0f))),
            deliver));
    } else if (mActionRunner) {
        mActionRunner->runAction(deliver);
    }
    SendSound(kMsgPlaySound, broughtPowerUps ? kPowerUpsSound : kNoRewardSound);
}

void PaloLayerSuperNovaSlotMachine::MoveMultiplierToDestination() {
    // Shown only for its flight; OnRewardDelivered hides it again.
    if (mMultiplierPanel) {
        mMultiplierPanel->setVisible(true);
        if (mMultiplierText) mMultiplierPanel->setPosition(mMultiplierText->getWorldPosition());
    }
    if (mMultiplierPanelText) mMultiplierPanelText->setString(mOutcome.GetText(REELTYPE_MULTIPLIER), true);
    const palo2d::Vec2 destination(Layout::GetMultiplierAnchorX(), WindowHeight() - Layout::GetMultiplierAnchor());
    auto deliver = palo2d::CallFunc::create([this]() { OnRewardDelivered(REELTYPE_MULTIPLIER); });
    if (mActionRunner && mMultiplierPanel) {
        mActionRunner->runAction(palo2d::Sequence::create(
            palo2d::Spawn::createWithTwoActions(
                palo2d::TargetedAction::create(mMultiplierPanel, palo2d::MoveTo::create(kFlightSeconds, destination)),
                palo2d::TargetedAction::create(mMultiplierPanel, palo2d::FadeTo::create(kFlightSeconds, 128))),
            deliver));
    } else if (mActionRunner) {
        mActionRunner->runAction(deliver);
    }
    SendSound(kMsgPlaySound, kMultiplierSound);
}

// Reached at the end of the multiplier flight and again when the last coins have landed. The coin
// branch pays nothing, because HandleMessage hands over the coin reward when the first coin
// arrives.
void PaloLayerSuperNovaSlotMachine::OnRewardDelivered(int32_t reelType) {
    if (reelType == REELTYPE_MULTIPLIER) {
        if (mMultiplierPanel) mMultiplierPanel->setVisible(false);
        if (mOwner) mOwner->SetReward(REELTYPE_MULTIPLIER, GetRewardValue(REELTYPE_MULTIPLIER));
        NetworkUserProfile* profile = CurrentNetworkProfile();
        // After the player's very first game the coin counter is on screen already.
        if (!profile || !profile->IsUnlocked(NetworkUserProfile::kUnlockStarterA)) {
            RivoriCore::EngineMessaging::Send(RivoriCore::kMsgOpenCoinView);
        }
        MoveCoinsToDestination();
    } else if (reelType == REELTYPE_COIN) {
        PlaySlotAnimation(kRewardOutAnimation);
    }
}

void PaloLayerSuperNovaSlotMachine::MoveCoinsToDestination() {
    PaloGenericPositionTweener::Params params;
    params.image = kCoinImage;
    params.start = mCoinTemplate ? mCoinTemplate->getWorldPosition() : palo2d::Vec2();
    params.end = palo2d::Vec2(Layout::GetHudCoinX(), WindowHeight() - Layout::GetHudCoinY());
    params.speed = 1.0f;
    params.fadeOut = 0.05f;
    params.stagger = 0.1f;
    params.count = kCoinCount;
    // Two moments are reported separately: the first arrival pays the coins, and the end of the
    // whole flight starts the reward-out animation.
    params.doneMessage = kMsgCoinsLanded;
    params.firstMessage = kMsgCoinArrived;
    // Both subscriptions must precede the start of the flight and the fallback below, since
    // HandleMessage ignores an id whose flag is not set.
    SubscribeCoinFlight(kMsgCoinArrived, true);
    SubscribeCoinFlight(kMsgCoinsLanded, true);
    SendSound(kMsgPlaySound, kCoinsSound);
    PaloGenericPositionTweener* coins = PaloGenericPositionTweener::create(params);
    // Without the game's root scene (tools, tests) the flight goes over the finisher's scene.
    if (coins && !coins->getParent() && mOwner) mOwner->addChild(coins);
    if (coins) coins->Start();
    if (!coins || coins->GetSprites().empty()) {
        // No coin can fly: the reward is paid and the machine goes on as if they had landed.
        HandleMessage(kMsgCoinArrived, nullptr);
        HandleMessage(kMsgCoinsLanded, nullptr);
    }
}

// Slot 0 of the flags is the first arrival, slot 1 the end of the flight. Asking for the state
// already held does nothing, so a handler is not added twice; without a server the flag stays
// unchanged.
void PaloLayerSuperNovaSlotMachine::SubscribeCoinFlight(unsigned int id, bool on) {
    bool& listening = mListening[id == kMsgCoinArrived ? 0 : 1];
    Messaging::Server* server = GameServer();
    if (!server || listening == on) return;
    if (on) server->AddHandler(this, id, false, 0);
    else server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    listening = on;
}

// Each message unsubscribes itself before acting, so a repeated one finds its flag cleared and
// neither pays twice nor replays the reward-out animation.
bool PaloLayerSuperNovaSlotMachine::HandleMessage(unsigned int id, void*) {
    if (id == kMsgCoinArrived && mListening[0]) {
        SubscribeCoinFlight(kMsgCoinArrived, false);
        if (mOwner) mOwner->SetReward(REELTYPE_COIN, GetRewardValue(REELTYPE_COIN));
    } else if (id == kMsgCoinsLanded && mListening[1]) {
        SubscribeCoinFlight(kMsgCoinsLanded, false);
        OnRewardDelivered(REELTYPE_COIN);
    }
    return false;
}

} // namespace Zazi::RivoriApp
