/*
 * Runs the results replay as a state machine driven by game-time ticks. Animation callbacks and
 * the end of the count-up write mRequestedStep; Update applies it on a tick, starts that step and
 * moves the counters. The chain ends in FinalReveal, which fills the rings and lets touches
 * through. BeginHide plays the closing animation, whose end starts the popup chain, and once
 * Update sees that chain finished, FinishScreen reports to the view. LoadMembers has to come
 * before AttachToScene, which fills the widgets it found.
 */
#include "screens/results/PaloSceneWrapSinglePlayer.h"

#include "board/Tweener.h"
#include "data/strings/StringManager.h"
#include "game/core/GameSession.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/scene/ParticleSystemQuad.h"
#include "palo/scene/Sprite.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "app/TextFormatting.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/PlayerGameEnd.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/UserProfile.h"
#include "runtime/MessageRC.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloLayerProgressTimer.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/framework/PaloLayer2xCoins.h"
#include "screens/results/ResultsScreenSupport.h"
#include "services/ads/AdsManager.h"
#include "services/social/FacebookManager.h"
#include "services/social/SocialNetworkWrapper.h"

#include <algorithm>
#include <cstdio>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneWrapSinglePlayer);

namespace {

constexpr const char* kWrapScreen = "WrapScreenSingleplayer";
constexpr const char* kWrapGameName = "Vududa";
constexpr const char* kWrapShareSource = "SP wrap";
constexpr palo2d::Color3B kLinesRingColour{48, 121, 211};
constexpr palo2d::Color3B kMultiplierRingColour{154, 57, 240};
constexpr palo2d::Color3B kXpRingColour{19, 200, 202};
constexpr palo2d::Color4B kWrapOutline{255, 255, 255, 255};
// The step animations by step number; steps 0 and 7 have none.
constexpr const char* kWrapStepAnimations[] = {nullptr,
                                           "animation_SPWrapStep1",
                                           "animation_SPWrapStep2",
                                           "animationSPWrapPowerUp1",
                                           "animationSPWrapPowerUp2",
                                           "animationSPWrapPowerUp3",
                                           "animationSPWrapFinisher",
                                           nullptr,
                                           "animationSPWrapScoreStep3",
                                           "animationSPWrapCoinsStep4",
                                           "animationSPWrapXPStep5",
                                           "animationHighScore",
                                           "animation_Out"};
// Taken from the table, so StepAnimation's range check follows when a step is added: 13 entries
// allow steps 0 to 12.
constexpr int32_t kWrapStepCount = static_cast<int32_t>(sizeof(kWrapStepAnimations) / sizeof(kWrapStepAnimations[0]));

// Null when there is no session or when the session is of another type, so callers have to check.
VududaDezor::FervoGameSession* WrapSession() {
    return dynamic_cast<VududaDezor::FervoGameSession*>(UserProfile::GetInstance()->GetGameSession());
}

bool WrapOnline() {
    const bool* online = StatsLinks::Get().mCommandManagerOnline;
    return online && *online;
}

void WrapEventsEnabled(bool enabled) {
    palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance();
    if (director && director->getEventDispatcher()) director->getEventDispatcher()->setEnabled(enabled);
}

// Cuts the fraction off instead of rounding: a counter at 99.9 still shows 99 and reaches 100 only
// when the tweener does.
int32_t WrapToInt(float value) { return static_cast<int32_t>(value); }

void WrapRingTitle(PaloLayerProgressTimer* ring, const kelvstl::string& text) {
    if (ring) ring->SetTitle(text, kWrapOutline);
}

void WrapSetupRing(PaloLayerProgressTimer* ring, int layout, const palo2d::Color3B& colour) {
    if (!ring) return;
    DisplayTextParams params;
    params.ringColour = colour;
    ring->SetLayout(layout, &params);
}

// Both values become floats before the division, as 30 of 120 would give 0 in integers instead of
// 0.25. The result can pass 1, so the caller has to limit it.
float WrapFraction(int32_t value, int32_t cap) {
    if (cap <= 0) return value > 0 ? 1.0f : 0.0f;
    return static_cast<float>(value) / static_cast<float>(cap);
}

} // namespace

// The limit applies at the top only: 150 lines against a cap of 100 give 1.5 and are cut to 1.
ResultRingFills ResultRingFills::For(const SinglePlayerResult& result, int32_t maxXp, int32_t maxLines, int32_t maxMultiplier) {
    ResultRingFills fills;
    fills.xp = std::min(WrapFraction(result.xp, maxXp), 1.0f);
    fills.lines = std::min(WrapFraction(result.lines, maxLines), 1.0f);
    fills.multiplier = std::min(WrapFraction(result.multiplier, maxMultiplier), 1.0f);
    return fills;
}

bool PaloSceneWrapSinglePlayer::IsRegistered() { return !sPaloScreenReaderEntry_PaloSceneWrapSinglePlayer.className.empty(); }

PaloSceneWrapSinglePlayer::PaloSceneWrapSinglePlayer() = default;
PaloSceneWrapSinglePlayer::~PaloSceneWrapSinglePlayer() = default;

const char* PaloSceneWrapSinglePlayer::StepAnimation(int32_t step) {
    return step >= 0 && step < kWrapStepCount ? kWrapStepAnimations[step] : nullptr;
}

// Without a network profile the default result comes back, all zeros and no new best, and the
// replay runs with it.
SinglePlayerResult PaloSceneWrapSinglePlayer::ReadLastGame() {
    SinglePlayerResult result;
    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    if (!player) return result;
    const MarathonGameSummary& summary = player->GetMarathonStats();
    result.score = summary.mLastScore;
    result.coins = summary.mLastGameCoins;
    result.lines = summary.mLastLinesCleared;
    result.multiplier = summary.mLastMultiplier;
    result.xp = summary.mLastXp;
    result.newBest = summary.mNewHighScore;
    return result;
}

// The visibility of the touch-absorbing panel is the replay state itself: AttachToScene shows it
// and FinalReveal hides it. Changing its visibility elsewhere would also change what the back key
// does.
bool PaloSceneWrapSinglePlayer::IsReplaying() const { return mTouchAbsorber && mTouchAbsorber->isVisible(); }

void PaloSceneWrapSinglePlayer::LoadMembers() {
    mContinueButton = ResultsScreens::FindRequired<palo2d::ui::Button>(this, kWrapScreen, "Button_Continue");
    mShareButton = ResultsScreens::FindRequired<palo2d::ui::Button>(this, kWrapScreen, "Button_Share");
    mLinesRing = ResultsScreens::FindRequired<PaloLayerProgressTimer>(this, kWrapScreen, "ProjectNode_LastGameLinesCleared");
    mMultiplierRing = ResultsScreens::FindRequired<PaloLayerProgressTimer>(this, kWrapScreen, "ProjectNode_LastGameMultiplier");
    mXpRing = ResultsScreens::FindRequired<PaloLayerProgressTimer>(this, kWrapScreen, "ProjectNode_LastGameXP");
    mScoreText = ResultsScreens::FindRequired<palo2d::ui::Text>(this, kWrapScreen, "Text_LastGameScore");
    mHighScoreText = ResultsScreens::FindRequired<palo2d::ui::Text>(this, kWrapScreen, "Text_LastGameScore_HighScore");
    mCoinsText = ResultsScreens::FindRequired<palo2d::ui::Text>(this, kWrapScreen, "Text_LastGameCoinsWon");
    for (int32_t i = 0; i < 3; ++i) {
        char name[24];
        // The scene counts its sprites from 1 while the array counts from 0, so slot 0 holds
        // Sprite_PowerUp1. The longest name takes 16 of the 24 bytes, ending zero included.
        std::snprintf(name, sizeof(name), "Sprite_PowerUp%d", i + 1);
        mPowerUpIcons[i] = ResultsScreens::FindRequired<palo2d::Sprite>(this, kWrapScreen, name);
    }
    // Spelled so in the scene file.
    mFinisherIcon = ResultsScreens::FindRequired<palo2d::Sprite>(this, kWrapScreen, "Sprite_Finsher");
    mXpBurst = ResultsScreens::FindRequired<palo2d::ParticleSystemQuad>(this, kWrapScreen, "Particle_XPBurst");
    mDoubleCoins = ResultsScreens::FindRequired<PaloLayer2xCoins>(this, kWrapScreen, "FileNode_2XCoins");
    mCoinsImage = ResultsScreens::FindRequired<palo2d::ui::ImageView>(this, kWrapScreen, "Image_CoinsLarge");
    mTouchAbsorber = ResultsScreens::FindRequired<palo2d::ui::Layout>(this, kWrapScreen, "Panel_Touch_Absorb");
    LoadTimeline(kSceneFile);
    if (mDoubleCoins) mDoubleCoins->SetAnimationVariant(PaloLayer2xCoins::kVariantPlain);
    mScoreTweener = std::make_unique<UI::Easing::IntegerTweener>();
    mCoinsTweener = std::make_unique<UI::Easing::IntegerTweener>();
    // Equal step numbers mean nothing is pending, so Update starts no step until AttachToScene
    // asks for step 1.
    mAppliedStep = 0;
    mRequestedStep = 0;
    mNewBest = false;
    WrapSetupRing(mLinesRing, PaloLayerProgressTimer::kLayoutTitleNoProgress, kLinesRingColour);
    WrapSetupRing(mMultiplierRing, PaloLayerProgressTimer::kLayoutTitleNoProgress, kMultiplierRingColour);
    WrapSetupRing(mXpRing, PaloLayerProgressTimer::kLayoutTitleWithProgress, kXpRingColour);
    mShownScore = 0.0f;
    mShownCoins = 0.0f;
    for (PaloLayerProgressTimer* ring : {mLinesRing, mMultiplierRing, mXpRing}) {
        if (ring) ring->SetPercentage(0);
    }
    // Set on load and cleared by FinalReveal, not set again by AttachToScene. It limits the coin
    // flight and the experience sent to the wallet counters to the first replay after a load.
    mFirstRun = true;
    if (mDoubleCoins) mDoubleCoins->SetOfferOpen(true);
}

void PaloSceneWrapSinglePlayer::AttachToScene() {
    if (mTouchAbsorber) mTouchAbsorber->setVisible(true);
    // Comes before ResetResultTexts, which hands the chain this game's finisher through
    // ShowFinisherIcon; resetting afterwards could lose it.
    mPopups.Reset();
    mFinisherUsed = false;
    mReportedDone = false;
    Register();
    // Has to be read before ResetResultTexts, which copies the new-best flag out of mResult.
    mResult = ReadLastGame();
    mRequestedStep = 1;
    mShownScore = 0.0f;
    mShownCoins = 0.0f;
    for (PaloLayerProgressTimer* ring : {mLinesRing, mMultiplierRing, mXpRing}) {
        if (ring) ring->SetPercentage(0);
    }
    ResetResultTexts();
    mShareAfterLogin = false;
    Subscribe(true);
}

// Adding checks for an existing registration, so showing the screen twice in a row does not
// deliver a message twice. Without a message server nothing is done.
void PaloSceneWrapSinglePlayer::Subscribe(bool subscribe) {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!server) return;
    for (unsigned int id : {kMsgCoinMultiplierVideo, kMsgLoggedIn, kMsgLoginFailed, kMsgLoginCancelled}) {
        if (subscribe && !server->IsHandlerRegistered(this, id)) server->AddHandler(this, id, false, 0);
        if (!subscribe) server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
}

// Puts the widgets at zero, not at the game's values: the score and coins are counted up later by
// Update, and the ring titles get their real numbers in FinalReveal.
void PaloSceneWrapSinglePlayer::ResetResultTexts() {
    WrapRingTitle(mLinesRing, PaloSceneHelpers::FormatNumberWithSeparator(0, 1));
    WrapRingTitle(mMultiplierRing, PaloSceneHelpers::FormatMultiplier(0));
    WrapRingTitle(mXpRing, PaloSceneHelpers::FormatSignedAmount(0));
    SetScoreTexts(0);
    if (mCoinsText) mCoinsText->setString("0", true);
    ShowPowerUpIcons();
    ShowFinisherIcon();
    mNewBest = mResult.newBest;
}

void PaloSceneWrapSinglePlayer::SetScoreTexts(int32_t value) {
    const kelvstl::string text = PaloSceneHelpers::FormatNumberWithSeparator(value, 1);
    if (mScoreText) mScoreText->setString(text, true);
    if (mHighScoreText) mHighScoreText->setString(text, true);
}

// Fills the slots from the left and hides the rest: with two power-ups equipped, slots 0 and 1 get
// an icon and slot 2 is hidden. A slot whose helper comes back null is hidden too.
void PaloSceneWrapSinglePlayer::ShowPowerUpIcons() {
    const int32_t count = PaloSceneHelpers::CountEquippedPowerUps();
    for (int32_t i = 0; i < 3; ++i) {
        palo2d::Sprite* icon = mPowerUpIcons[i];
        if (!icon) continue;
        VududaDezor::FervoHelper* helper = i < count ? PaloSceneHelpers::GetEquippedPowerUpByIndex(i) : nullptr;
        if (helper) icon->setSpriteFrame(helper->GetIconPath());
        icon->setVisible(helper != nullptr);
    }
}

void PaloSceneWrapSinglePlayer::ShowFinisherIcon() {
    VududaDezor::FervoGameSession* session = WrapSession();
    VududaDezor::FervoHelper* finisher = session ? session->GetPreviousFinisher() : nullptr;
    // The flag and the popup chain are served before the check for the icon widget, so the combo
    // sound and the finisher popup do not depend on the sprite being found.
    mFinisherUsed = finisher != nullptr;
    if (finisher) mPopups.SetFinisher(finisher->GetIconPath(), finisher->GetName());
    if (!mFinisherIcon) return;
    if (finisher) mFinisherIcon->setSpriteFrame(finisher->GetIconPath());
    mFinisherIcon->setVisible(finisher != nullptr);
}

void PaloSceneWrapSinglePlayer::OnViewShown() { ResultsScreens::PostMessage(kMsgShowAnimationDone); }

void PaloSceneWrapSinglePlayer::Update(int64_t nowMs, int32_t tickMs) {
    // A step is marked as applied before it is started, so it starts once however many ticks its
    // animation lasts. Asking for the step already applied does nothing.
    if (mRequestedStep != mAppliedStep) {
        mAppliedStep = mRequestedStep;
        if (mAppliedStep >= 0 && mAppliedStep <= kStepHighScore) {
            // The count-up has no animation to play; its end comes from the tweeners below and not
            // from an animation callback.
            if (mAppliedStep != kStepCountUp) PlayStep(mAppliedStep);
            // The tweeners are started again with each step applied here but are advanced only
            // during the count-up, so the start that shows on screen is the one on entering step
            // 7.
            StartCountTweeners();
        }
    }
    if (mAppliedStep == kStepCountUp && mScoreTweener && mCoinsTweener) {
        mScoreTweener->Update(static_cast<int32_t>(nowMs), tickMs);
        mCoinsTweener->Update(static_cast<int32_t>(nowMs), tickMs);
        // Both counters have to be done. The request for step 8 is applied on the next tick, so
        // this tick still writes the final numbers below, and this branch is not entered again for
        // the same count-up.
        if (mScoreTweener->IsFinished() && mCoinsTweener->IsFinished()) {
            AdvanceStep(kAnimCountUpDone);
            const int32_t shownCoins = WrapToInt(mShownCoins);
            // With no coins won there is nothing to multiply, so the video offer is left
            // untouched.
            if (shownCoins >= 1 && mDoubleCoins) {
                mDoubleCoins->ShowCoinAmount(shownCoins);
                if (mFirstRun || mDoubleCoins->IsOfferOpen()) mDoubleCoins->UpdateAdAvailability(false);
            }
        }
        // Written after the tweeners have moved, since they change mShownScore and mShownCoins
        // through the pointers given to them.
        SetScoreTexts(WrapToInt(mShownScore));
        if (mCoinsText) mCoinsText->setString(PaloSceneHelpers::FormatNumberWithSeparator(WrapToInt(mShownCoins), 1), true);
    }
    switch (mPopups.Advance()) {
    case WrapPopupChain::kFinished: FinishScreen(); break;
    // An open popup has to receive touches, so event dispatch is switched on for it; FinishScreen
    // switches it off at the end of the chain.
    case WrapPopupChain::kOpened: WrapEventsEnabled(true); break;
    default: break;
    }
}

void PaloSceneWrapSinglePlayer::FinishScreen() {
    // The view needs to hear it once: later ticks until the hide removes this screen from game
    // time change nothing.
    if (mReportedDone) return;
    // Set before the view is told, so a call that comes back here during the notification ends at
    // the check above.
    mReportedDone = true;
    WrapEventsEnabled(false);
    PlayerWalletCounters::GetInstance()->SetLive(true);
    if (PaloView* owner = GetOwner()) owner->NotifyInstanceDone(this);
}

// Both counters run from 0 over the same 250 ms, so they end together whatever their size: 50,000
// points take as long as 40 coins. The tweeners keep the addresses of the two shown values, which
// therefore have to stay members.
void PaloSceneWrapSinglePlayer::StartCountTweeners() {
    if (mScoreTweener) {
        mScoreTweener->Configure(static_cast<float>(kCountUpMs), 0.0f, static_cast<float>(mResult.score), &mShownScore);
        mScoreTweener->Start();
    }
    if (mCoinsTweener) {
        mCoinsTweener->Configure(static_cast<float>(kCountUpMs), 0.0f, static_cast<float>(mResult.coins), &mShownCoins);
        mCoinsTweener->Start();
    }
    ResultsScreens::PlaySound("SFX_UI_WrapCoinsAdded");
}

void PaloSceneWrapSinglePlayer::PlayStep(int32_t step) {
    const char* animation = StepAnimation(step);
    // No animation means no callback either, so a step without one does not move the chain on by
    // itself.
    if (!animation) return;
    // The coins take off together with the coins step's animation, and only in the first replay
    // after a load.
    if (step == 9 && mFirstRun) PaloSceneHelpers::AnimateCoinsFromNode(mResult.coins, mCoinsImage);
    ResultsScreens::PlayStep(this, GetTimeline(), kWrapScreen, animation, false,
                             [this](const kelvstl::string& finished) { OnAnimationFinished(finished); });
}

// The closing animation is not part of the step chain: its end opens the popups, while each other
// name goes to AdvanceStep.
void PaloSceneWrapSinglePlayer::OnAnimationFinished(const kelvstl::string& name) {
    if (name == StepAnimation(kStepOut)) mPopups.Begin();
    else AdvanceStep(name);
}

// Picks the next step from the name of what has just finished, not from the applied step. The
// order is 1 to 6, the count-up at 7, then 8 and 9, and last either 10 or 11. A name that matches
// none of them changes nothing.
void PaloSceneWrapSinglePlayer::AdvanceStep(const kelvstl::string& name) {
    // Covers the steps that simply lead to the next one: the end of animationSPWrapPowerUp2, step
    // 4, asks for step 5. Steps without an animation stay out of these comparisons, as a string
    // must not be compared with a null pointer.
    for (int32_t step = 1; step <= 5; ++step) {
        if (name == StepAnimation(step)) {
            mRequestedStep = step + 1;
            return;
        }
    }
    if (name == StepAnimation(6)) {
        mRequestedStep = kStepCountUp;
        // A finisher alone is enough for the equipped sound, even with no power-up in the slots.
        const bool equipped = PaloSceneHelpers::CountEquippedPowerUps() > 0 || mFinisherUsed;
        ResultsScreens::PlaySound(equipped ? "SFX_UI_WrapScreen_ComboEquipped" : "SFX_UI_WrapScreen_ComboMissing");
        if (mResult.coins != 0) ResultsScreens::PlaySound("SFX_UI_WrapScreen_Counter");
    } else if (name == kAnimCountUpDone) {
        mRequestedStep = 8;
    } else if (name == StepAnimation(8)) {
        mRequestedStep = 9;
    } else if (name == StepAnimation(9)) {
        // A new best takes the celebration in place of the experience step, not in addition to it;
        // both lead to FinalReveal, so the rings are filled either way.
        mRequestedStep = mNewBest ? kStepHighScore : kStepXp;
    } else if (name == StepAnimation(kStepXp) || name == StepAnimation(kStepHighScore)) {
        FinalReveal();
    }
}

void PaloSceneWrapSinglePlayer::FinalReveal() {
    WrapRingTitle(mXpRing, PaloSceneHelpers::FormatSignedAmount(mResult.xp));
    WrapRingTitle(mLinesRing, PaloSceneHelpers::FormatNumberWithSeparator(mResult.lines, 1));
    WrapRingTitle(mMultiplierRing, PaloSceneHelpers::FormatMultiplier(mResult.multiplier));
    // Has to run before mFirstRun is cleared below, because it sends the experience to the wallet
    // counters only while that flag is set.
    AnimateProgressLayers();
    if (mXpBurst) {
        mXpBurst->setVisible(true);
        mXpBurst->resetSystem();
    }
    // Step 0 has no animation, so the chain rests here until the screen is attached again.
    mRequestedStep = 0;
    // Played directly and not through the step chain: it loops, and its empty callback cannot
    // advance a step.
    if (mNewBest) ResultsScreens::PlayStep(this, GetTimeline(), kWrapScreen, kAnimHighScoreLoop, true, {});
    mFirstRun = false;
    // Last, so the buttons and the back key stay blocked until the results are on screen.
    if (mTouchAbsorber) mTouchAbsorber->setVisible(false);
}

void PaloSceneWrapSinglePlayer::AnimateProgressLayers() {
    Profile::LevelingManager* leveling = Profile::LevelingManager::GetInstance();
    RivoriCore::GameSession* session = UserProfile::GetInstance()->GetGameSession();
    // Without a session the single-player mode supplies the caps for lines and multiplier; the
    // experience cap is the single-player one in either case.
    const int32_t mode = session ? session->GetGameMode() : Profile::LevelingManager::kModeSinglePlayer;
    const ResultRingFills fills = ResultRingFills::For(mResult, leveling->GetMaxXpForMode(Profile::LevelingManager::kModeSinglePlayer),
                                                       leveling->GetMaxLineClearForMode(mode), leveling->GetMaxMultiplierForMode(mode));
    // Percentage and duration come from the same fraction, so the rings fill at one speed: 60 of a
    // cap of 240 gives 0.25, which is 25 percent in half a second.
    if (mXpRing) mXpRing->AnimateTo(100.0f * fills.xp, 2.0f * fills.xp);
    if (mFirstRun && mResult.xp != 0) {
        // The ring only supplies the position the experience starts from; if it is not there, the
        // amount is still added, from the origin.
        const palo2d::Vec2 at = mXpRing ? mXpRing->GetScreenPosition() : palo2d::Vec2(0.0f, 0.0f);
        PlayerWalletCounters::GetInstance()->AddXp(mResult.xp, at.x, at.y);
    }
    if (mLinesRing) mLinesRing->AnimateTo(100.0f * fills.lines, 2.0f * fills.lines);
    if (mMultiplierRing) mMultiplierRing->AnimateTo(100.0f * fills.multiplier, 2.0f * fills.multiplier);
}

void PaloSceneWrapSinglePlayer::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // The null check matters as the button pointers can be null too: without it, a missing sender
    // would equal a missing button.
    if (sender && type == palo2d::ui::Widget::TouchEventType::ENDED) {
        if (sender == mContinueButton) OnContinue();
        else if (sender == mShareButton) ShareScore();
    }
    PaloScreenWidget::OnTouch(sender, type);
}

bool PaloSceneWrapSinglePlayer::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMsgCoinMultiplierVideo: {
        // The payload arrives untyped, so its real type is checked before the multiplier is read;
        // a message of another kind is ignored.
        auto* message = dynamic_cast<Messaging::MessageBasicRC<1>*>(static_cast<Messaging::IMessageRC*>(data));
        if (message) DoubleCoins(message->GetInt());
        break;
    }
    case kMsgLoggedIn:
        if (mShareAfterLogin) {
            // Cleared before sharing, because ShareScore goes through its checks again and may set
            // it for a new login.
            mShareAfterLogin = false;
            ShareScore();
        }
        break;
    case kMsgLoginFailed:
    case kMsgLoginCancelled: mShareAfterLogin = false; break;
    default: break;
    }
    return true;
}

// Adds only the difference to what the game won: 120 coins with a multiplier of 2 make a total of
// 240 and a credit of 120. A multiplier below 2 would add nothing or take coins away, so it is
// turned down.
void PaloSceneWrapSinglePlayer::DoubleCoins(int64_t multiplier) {
    // The offer is spent once per load.
    if (!mDoubleCoins || !mDoubleCoins->IsOfferOpen() || multiplier < 2) return;
    // The new total is the multiplier times the coins, through the amount rule: a multiplier or a
    // total it refuses credits nothing.
    int32_t total = 0;
    // A refusal returns before the offer is closed, so the offer stays open.
    if (!Json::OutsideAmount::Times(mResult.coins, multiplier, Json::OutsideAmount::Kind::kCoins, total, "results double coins video")) return;
    const int32_t credit = total - mResult.coins;
    if (NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile()) player->AddCoins(credit, kCoinMultiplierReason, "");
    PaloSceneHelpers::AnimateCoinsFromNode(credit, mCoinsImage);
    if (mCoinsText) mCoinsText->setString(PaloSceneHelpers::FormatNumberWithSeparator(total, 1), true);
    mDoubleCoins->UpdateAdAvailability(true);
    // Closing the offer makes a second reward message for the same load end at the first check.
    mDoubleCoins->SetOfferOpen(false);
}

// Passes three gates in turn: the missing-network popup, the connection and the login. After a
// login HandleMessage calls it again from the top, so a connection lost meanwhile is still
// noticed.
void PaloSceneWrapSinglePlayer::ShareScore() {
    if (FervoPopUpManager::ShowNoSocialNetworkPopup(FervoPopUpManager::SocialAsk::kShare)) return;
    if (!WrapOnline()) {
        FervoPopUpManager::ShowNetworkErrorRetryPopup();
        return;
    }
    SocialNetworkWrapper* social = SocialNetworkWrapper::GetInstance();
    if (!social->IsLoggedIn()) {
        // Set before Login is called, so an answer that arrives during the call already finds it.
        mShareAfterLogin = true;
        social->Login();
        return;
    }
    const kelvstl::string score = PaloSceneHelpers::FormatNumberWithSeparator(mResult.score, 1);
    // The score goes in as formatted text with its separators, which is why the fallback uses %s.
    const kelvstl::string text = FormatCheckedTemplate("STRID_CORE_FACEBOOK_SHARE", "My score: %s! Can you beat me?", {score});
    const kelvstl::string link = FacebookManager::GetAppPageLink();
    social->PublishToWall(kWrapGameName, text.c_str(), "", link.c_str(), FacebookManager::GetDefaultPublishPictureLink().c_str(), kWrapShareSource);
}

bool PaloSceneWrapSinglePlayer::OnBackPressed() {
    // A press during the replay is swallowed: it neither skips the replay nor leaves the screen.
    if (!IsReplaying()) OnContinue();
    return true;
}

void PaloSceneWrapSinglePlayer::OnContinue() {
    if (Ads::AdsManager::HasInstance()) Ads::AdsManager::GetInstance()->ShowInterstitialForPlacement(kWrapPlacement);
    PaloSceneManager::GetInstance()->ChangeScene("CoverFlow", true);
}

// Started directly and not by request, since Update plays steps only up to the high score. The
// view is not told here but in FinishScreen, after the popups.
void PaloSceneWrapSinglePlayer::BeginHide() { PlayStep(kStepOut); }

void PaloSceneWrapSinglePlayer::OnPopupClosed(const kelvstl::string& popupName) { mPopups.OnPopupClosed(popupName); }

// Undoes the registration and subscriptions of AttachToScene, so a hidden screen gets no ticks or
// messages.
void PaloSceneWrapSinglePlayer::OnViewHidden() {
    Unregister();
    Subscribe(false);
    // A login still under way belongs to a screen no longer shown: it shares nothing.
    mShareAfterLogin = false;
}

void PaloSceneWrapSinglePlayer::OnViewUnload() {
    PaloScreenWidget::OnViewUnload();
    // Repeated from OnViewHidden for an unload without a hide before it; no tick should come once
    // the widgets and tweeners are gone.
    Unregister();
    mContinueButton = nullptr;
    mShareButton = nullptr;
    mLinesRing = mMultiplierRing = mXpRing = nullptr;
    mScoreText = mHighScoreText = mCoinsText = nullptr;
    for (palo2d::Sprite*& icon : mPowerUpIcons) icon = nullptr;
    mFinisherIcon = nullptr;
    mXpBurst = nullptr;
    mDoubleCoins = nullptr;
    mCoinsImage = nullptr;
    mTouchAbsorber = nullptr;
    // LoadMembers creates new tweeners on the next load; until then the null checks in Update and
    // StartCountTweeners skip them.
    mScoreTweener.reset();
    mCoinsTweener.reset();
}

} // namespace Zazi::RivoriApp
