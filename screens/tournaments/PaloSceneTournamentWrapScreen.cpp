/*
 * Presents the result of the last tournament game as a chain of numbered steps and then offers the
 * ways on. AttachToScene takes the figures and sets step 1; Update notices each change of mStep
 * and starts its animation, and the animation's end goes through OnAnimationFinished and
 * AdvanceStep to the next step. A touch absorber blocks the buttons until FinalStep. The rank
 * arrives separately through the standings answers. On leaving, the out animation starts the popup
 * chain, which Update polls until FinishLeaving tells the owning view.
 */
#include "screens/tournaments/PaloSceneTournamentWrapScreen.h"

#include "app/TextFormatting.h"
#include "board/Tweener.h"
#include "game/core/GameSession.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/stats/ProfileGameSession.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/scene/ParticleSystemQuad.h"
#include "palo/scene/Sprite.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/PlayerGameEnd.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "profile/player/UserProfile.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "screens/framework/DisplayTextParams.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloLayer2xCoins.h"
#include "screens/framework/PaloLayerNetworkLoader.h"
#include "screens/framework/PaloLayerProgressTimer.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/tournaments/PaloLayerTournamentTieBreakerTarget.h"
#include "screens/tournaments/PaloLayerTournamentsPlayerRankItem.h"
#include "screens/tournaments/TournamentScreenParts.h"
#include "services/ads/AdsManager.h"
#include "services/social/FacebookManager.h"
#include "services/social/SocialNetworkWrapper.h"

#include <algorithm>
#include <cstdio>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneTournamentWrapScreen);

namespace Screens = TournamentScreens;

namespace {

constexpr const char* kTWrapGameName = "Vududa";
constexpr const char* kTWrapShareLabel = "Tournament wrap";
constexpr palo2d::Color3B kTWrapLinesColour{48, 121, 211};
constexpr palo2d::Color3B kTWrapMultiplierColour{154, 57, 240};
constexpr palo2d::Color3B kTWrapXpColour{19, 200, 202};
constexpr palo2d::Color4B kTWrapOutline{255, 255, 255, 255};
// Indexed by step number, so the order here must agree with the numbers in AdvanceStep and Update.
// The null entries at 0, 7 and 11 are steps without an animation. The number inside a name is not
// always its index: the animation ending in Step7 sits at index 8.
constexpr const char* kTWrapStepAnimations[] = {nullptr,
                                                "animation_TWrap_Step1",
                                                "animation_TWrap_Step2",
                                                "animation_TWrap_PU1_Step3",
                                                "animation_TWrap_PU2_Step4",
                                                "animation_TWrap_PU3_Step5",
                                                "animation_TWrap_Finisher_Step6",
                                                nullptr,
                                                "animation_TWrap_Score_Step7",
                                                "animation_TWrap_Coin_Step8",
                                                "animation_Twrap_XPandFinal_Step9",
                                                nullptr,
                                                "animation_Out"};
// Derived from the table, now 13, so the bounds check in StepAnimation follows when an entry is
// added.
constexpr int32_t kTWrapStepCount = static_cast<int32_t>(sizeof(kTWrapStepAnimations) / sizeof(kTWrapStepAnimations[0]));

// Switches the director's one event dispatcher, so the effect reaches beyond this screen.
// FinishLeaving turns it off, and OnViewHidden or an opened popup turns it on again. Without a
// director or dispatcher nothing happens.
void TWrapEventsEnabled(bool enabled) {
    palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance();
    if (director && director->getEventDispatcher()) director->getEventDispatcher()->setEnabled(enabled);
}

void TWrapBarText(PaloLayerProgressTimer* bar, const kelvstl::string& text) {
    if (bar) bar->SetTitle(text, kTWrapOutline);
}

void TWrapSetUpBar(PaloLayerProgressTimer* bar, int layout, const palo2d::Color3B& colour) {
    if (!bar) return;
    DisplayTextParams params;
    params.ringColour = colour;
    bar->SetLayout(layout, &params);
}

// A bar's fill for a value against its cap, at most full; a cap of 0 or less fills the bar for
// any value above 0.
float TWrapFill(int32_t value, int32_t cap) {
    if (cap <= 0) return value > 0 ? 1.0f : 0.0f;
    // The casts come before the division because a whole-number division would drop the fraction:
    // 30 against a cap of 120 gives 0.25, not 0. A value of 150 against 120 gives 1.25 and is cut
    // to 1.
    return std::min(static_cast<float>(value) / static_cast<float>(cap), 1.0f);
}

// The callers check the result for null before they use it.
VududaDezor::FervoGameSession* TWrapSession() { return ProfileGameSession::Attach(); }

} // namespace

PaloSceneTournamentWrapScreen::PaloSceneTournamentWrapScreen() = default;
PaloSceneTournamentWrapScreen::~PaloSceneTournamentWrapScreen() = default;

bool PaloSceneTournamentWrapScreen::IsReaderRegistered() { return !sPaloScreenReaderEntry_PaloSceneTournamentWrapScreen.className.empty(); }

// Answers null both for a step outside the table and for a step without an animation. Code that
// compares a string with the result must therefore pass a step that has one, since a string cannot
// be compared with a null pointer.
const char* PaloSceneTournamentWrapScreen::StepAnimation(int32_t step) {
    return step >= 0 && step < kTWrapStepCount ? kTWrapStepAnimations[step] : nullptr;
}

// Gathers the figures from two places: coins, lines, multiplier, XP and the high score mark come
// from the player's game summary, the score from the current tournament status. A negative score
// is shown as 0, and so is a missing status. Without a player the other figures keep their
// defaults.
TournamentWrapFigures PaloSceneTournamentWrapScreen::ReadLastGame() {
    TournamentWrapFigures figures;
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    if (player) {
        const MarathonGameSummary& summary = player->GetMarathonStats();
        figures.coins = summary.mLastGameCoins;
        figures.lines = summary.mLastLinesCleared;
        figures.multiplier = summary.mLastMultiplier;
        figures.xp = summary.mLastXp;
        figures.highScore = summary.mNewHighScore;
    }
    const TournamentStatus* status = StatsManager::GetInstance()->GetCurrentTournamentStatus();
    figures.score = status ? std::max(status->GetScore(), 0) : 0;
    return figures;
}

namespace {

// The retry's price is the next game's: a game that left the player unjoined (0 points and no
// standing) is followed by another entry, and the start takes what the screen shows.
TournamentStatus::GameCost RetryCost(const TournamentStatus* status) { return status ? status->NextGameCost() : TournamentStatus::GameCost{}; }

} // namespace

kelvstl::string PaloSceneTournamentWrapScreen::FormatReplayCost(int32_t cost) { return FormatShortNumber(cost, ShortNumberForm::kExact); }

// The kinds match those in CanAffordReplay: 1 is paid in energy, 2 in coins and 3 in spins.
// Another kind gives an empty string, which ShowReplayCost takes as the sign to leave the image
// alone.
const char* PaloSceneTournamentWrapScreen::ReplayCostIcon(int32_t costType) {
    switch (costType) {
    case 1: return "Common/Icon_Energy.png";
    case 2: return "Common/Coin_Big.png";
    case 3: return "Common/Icon_BonusFervo.png";
    default: return "";
    }
}

// The touch absorber's visibility doubles as the state: AttachToScene shows it, FinalStep hides
// it, and OnTouch ignores the buttons in between. Without that panel in the scene the screen never
// counts as presenting.
bool PaloSceneTournamentWrapScreen::IsPresenting() const { return mTouchAbsorber && mTouchAbsorber->isVisible(); }

void PaloSceneTournamentWrapScreen::LoadMembers() {
    using Screens::Find;
    // Both pointers are held from here until OnViewUnload clears them, and either may be null; the
    // methods that use them check first.
    mStatus = StatsManager::GetInstance()->GetCurrentTournamentStatus();
    mTournament = mStatus ? mStatus->mTournament : nullptr;
    mTournamentsButton = Find<palo2d::ui::Button>(this, "Button_Tournaments", kSceneFile);
    mRetryButton = Find<palo2d::ui::Button>(this, "Button_Retry", kSceneFile);
    mShareButton = Find<palo2d::ui::Button>(this, "Button_Share", kSceneFile);
    mLinesBar = Find<PaloLayerProgressTimer>(this, "ProjectNode_LastGameLinesCleared", kSceneFile);
    mMultiplierBar = Find<PaloLayerProgressTimer>(this, "ProjectNode_LastGameMultiplier", kSceneFile);
    mXpBar = Find<PaloLayerProgressTimer>(this, "ProjectNode_LastGameXP", kSceneFile);
    mHeaderText = Find<palo2d::ui::Text>(this, "Text_WrapHeader", kSceneFile);
    mRankText = Find<palo2d::ui::Text>(this, "Text_Rank", kSceneFile);
    mPowerUpsText = Find<palo2d::ui::Text>(this, "Text_Powerups", kSceneFile);
    mXpBurst = Find<palo2d::ParticleSystemQuad>(this, "Particle_XPBurst", kSceneFile);
    mEnergyText = Find<palo2d::ui::Text>(this, "Text_Energy", kSceneFile);
    mEnergyImage = Find<palo2d::ui::ImageView>(this, "Image_EnergyRquired", kSceneFile);
    mLoader = Find<PaloLayerNetworkLoader>(this, "FileNode_NetworkLoader", kSceneFile);
    mDoubleCoins = Find<PaloLayer2xCoins>(this, "FileNode_2XCoins", kSceneFile);
    mCoinsImage = Find<palo2d::ui::ImageView>(this, "Image_CoinsLarge", kSceneFile);
    mTouchAbsorber = Find<palo2d::ui::Layout>(this, "Panel_Touch_Absorb", kSceneFile);
    mNameText = Find<palo2d::ui::Text>(this, "Text_TournamentName", kSceneFile);
    mRankPanel = Find<palo2d::ui::Layout>(this, "Panel_Rank", kSceneFile);
    mNoNetworkPanel = Find<palo2d::ui::Layout>(this, "Panel_NoNetwork", kSceneFile);
    mHighScorePanel = Find<palo2d::ui::Layout>(this, "Panel_HighScore", kSceneFile);
    mObjectivePanel = Find<palo2d::ui::Layout>(this, "Panel_ObjectiveScore", kSceneFile);
    mScoreTitleText = Find<palo2d::ui::Text>(this, "Text_Score_Title", kSceneFile);
    if (mPowerUpsText) mPowerUpsText->setVisible(false);
    if (mDoubleCoins) mDoubleCoins->SetAnimationVariant(0);
    // The task type chooses between two score panels. A points task uses the high score panel;
    // another task uses the objective panel and also shows the tie-breaker target.
    const bool points = StatsManager::GetInstance()->GetCurrentTournamentTaskType() == kTaskPointsScored;
    palo2d::Node* scorePanel = points ? static_cast<palo2d::Node*>(mHighScorePanel) : static_cast<palo2d::Node*>(mObjectivePanel);
    // Searched inside the chosen panel rather than the whole screen, so ShowScore writes to texts
    // in the panel the player sees.
    mScoreText = Find<palo2d::ui::Text>(scorePanel, "Text_LastGameScore", kSceneFile);
    mScoreHighText = Find<palo2d::ui::Text>(scorePanel, "Text_LastGameScore_HighScore", kSceneFile);
    mTieBreaker = nullptr;
    if (!points) {
        mTieBreaker = Find<PaloLayerTournamentTieBreakerTarget>(this, "FileNode_TieBreaker", kSceneFile);
        if (mTieBreaker && mStatus && mTournament) mTieBreaker->SetTarget(mStatus->mCurrentMiniTargetScore, mTournament->mTieBreakTimeSecs, false);
    }
    if (mScoreTitleText && mTournament) mScoreTitleText->setString(mTournament->mTaskTitle, false);
    if (mHighScorePanel) mHighScorePanel->setVisible(points);
    if (mObjectivePanel) mObjectivePanel->setVisible(!points);
    for (int32_t i = 0; i < 3; ++i) {
        // The longest name, such as Sprite_PowerUp3, takes 15 characters and the closing zero, so
        // 24 bytes are enough for these one-digit numbers.
        char name[24];
        std::snprintf(name, sizeof(name), "Sprite_PowerUp%d", i + 1);
        mPowerUpIcons[i] = Find<palo2d::Sprite>(this, name, kSceneFile);
    }
    // Spelled so in the scene file.
    mFinisherIcon = Find<palo2d::Sprite>(this, "Sprite_Finsher", kSceneFile);
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) Screens::ReportMiss(kSceneFile, "timeline");
    // The tweeners live from load to unload. StartCounters hands them the addresses of this
    // screen's counters, so they must not outlive it.
    mScoreTweener = std::make_unique<UI::Easing::IntegerTweener>();
    mCoinsTweener = std::make_unique<UI::Easing::IntegerTweener>();
    SetUpBars();
    // Equal step numbers mean that Update has nothing to start; the chain waits until
    // AttachToScene sets step 1.
    mLastStep = 0;
    mStep = 0;
    // Stays true until the first FinalStep, so the flying coins and the XP credit belong to one
    // presentation for each load.
    mCountIntoWallet = true;
    mDetailsRetries = 0;
    if (mDoubleCoins) mDoubleCoins->SetOfferOpen(true);
}

void PaloSceneTournamentWrapScreen::SetUpBars() {
    TWrapSetUpBar(mLinesBar, PaloLayerProgressTimer::kLayoutTitleNoProgress, kTWrapLinesColour);
    TWrapSetUpBar(mMultiplierBar, PaloLayerProgressTimer::kLayoutTitleNoProgress, kTWrapMultiplierColour);
    TWrapSetUpBar(mXpBar, PaloLayerProgressTimer::kLayoutTitleWithProgress, kTWrapXpColour);
}

// Brings the screen to the start of a presentation: state reset, figures read, zeros shown,
// standings requested. The figures must be read before FillResults, which takes the high score
// mark from them.
void PaloSceneTournamentWrapScreen::AttachToScene() {
    if (mTouchAbsorber) mTouchAbsorber->setVisible(true);
    mFinisherUsed = false;
    mLeaving = false;
    mReportedDone = false;
    if (!IsRegistered()) Register();
    mFigures = ReadLastGame();
    // Differs from the 0 left in mLastStep by LoadMembers or FinalStep, and that difference makes
    // the next Update play the first animation.
    mStep = 1;
    mScoreCounter = 0.0f;
    mCoinsCounter = 0.0f;
    mHighScoreLoop = false;
    for (PaloLayerProgressTimer* bar : {mLinesBar, mMultiplierBar, mXpBar}) {
        if (bar) bar->SetPercentage(0);
    }
    if (mDoubleCoins) mDoubleCoins->UpdateAdAvailability(true);
    // Before the results: they name the finisher the leaving popups may share.
    mPopups.Reset();
    FillResults();
    mSharePending = false;
    mNetworkState = kNetworkLoading;
    Screens::SetRawText(mNameText, mTournament ? GetLocalizedText(mTournament->mName.c_str()) : kelvstl::string());
    const bool retro = mTournament && mTournament->mTournamentMode == Tournament::kModeRetro;
    // The message carries the animation name as its data pointer. Both names are literals, which
    // live as long as the program, so the pointer stays valid however late it is read.
    Screens::Send(kMsgBgTransition, const_cast<char*>(retro ? "animation_Retro_In" : "animation_Tournaments_In"));
    // Subscribed before the request below, so its answer finds this screen listening. OnViewHidden
    // takes the subscriptions back.
    Screens::Subscribe(this, {kMsgStandingsAnswered, kMsgCoinMultiplierVideo});
    if (mNoNetworkPanel) mNoNetworkPanel->setVisible(false);
    if (mRankPanel) mRankPanel->setVisible(false);
    if (Screens::IsOnline()) PaloLayerTournamentsPlayerRankItem::RequestStandings(true);
    else mNetworkState = kNetworkNone;
    ApplyNetworkState();
}

// The numbers start at zero on purpose: the count-up raises score and coins later, and FinalStep
// writes the lines, multiplier and XP. The power-ups, the finisher and the replay price are shown
// with their real values at once.
void PaloSceneTournamentWrapScreen::FillResults() {
    if (mStatus) Screens::SetRawText(mHeaderText, GetLocalizedText("STRID_CORE_LEADERBOARD"));
    TWrapBarText(mLinesBar, PaloSceneHelpers::FormatNumberWithSeparator(0, 1));
    TWrapBarText(mMultiplierBar, PaloSceneHelpers::FormatMultiplier(0));
    TWrapBarText(mXpBar, PaloSceneHelpers::FormatSignedAmount(0));
    ShowScore(0);
    if (mDoubleCoins) mDoubleCoins->ShowCoinAmount(0);
    ShowEquippedPowerUps();
    ShowFinisher();
    ShowReplayCost();
    mHighScoreLoop = mFigures.highScore;
}

void PaloSceneTournamentWrapScreen::ShowScore(int32_t value) {
    const kelvstl::string text = PaloSceneHelpers::FormatNumberWithSeparator(value, 1);
    Screens::SetRawText(mScoreText, text);
    Screens::SetRawText(mScoreHighText, text);
}

// Slot i of the equipped power-ups goes to icon i, for three icons at most. An empty slot or a
// missing sprite is skipped without moving the later ones up.
void PaloSceneTournamentWrapScreen::ShowEquippedPowerUps() {
    const int32_t count = PaloSceneHelpers::CountEquippedPowerUps();
    for (int32_t i = 0; i < count && i < 3; ++i) {
        VududaDezor::FervoHelper* helper = PaloSceneHelpers::GetEquippedPowerUpByIndex(i);
        if (!helper || !mPowerUpIcons[i]) continue;
        mPowerUpIcons[i]->setSpriteFrame(helper->GetIconPath());
        mPowerUpIcons[i]->setVisible(true);
    }
}

void PaloSceneTournamentWrapScreen::ShowFinisher() {
    VududaDezor::FervoGameSession* session = TWrapSession();
    VududaDezor::FervoHelper* finisher = session ? session->GetPreviousFinisher() : nullptr;
    // Set before the early return below, because AdvanceStep needs it for the choice of sound even
    // when the scene has no finisher icon. The popup chain gets its finisher before that return
    // for the same reason.
    mFinisherUsed = finisher != nullptr;
    if (finisher) mPopups.SetFinisher(finisher->GetIconPath(), finisher->GetName());
    if (!mFinisherIcon) return;
    if (finisher) mFinisherIcon->setSpriteFrame(finisher->GetIconPath());
    mFinisherIcon->setVisible(finisher != nullptr);
}

void PaloSceneTournamentWrapScreen::ShowReplayCost() {
    const TournamentStatus::GameCost retry = RetryCost(mStatus);
    Screens::SetRawText(mEnergyText, FormatReplayCost(retry.mAmount));
    const char* icon = ReplayCostIcon(retry.mKind);
    if (mEnergyImage && *icon) {
        mEnergyImage->loadTexture(icon, palo2d::ui::Widget::TextureResType::PLIST);
        // Has to follow loadTexture, since the size is taken from the picture just loaded.
        mEnergyImage->setContentSize(mEnergyImage->getVirtualRendererSize());
    }
}

void PaloSceneTournamentWrapScreen::ShowRank() {
    if (!mTournament) return;
    // Standing 3 among 120 players reads as 3/120.
    Screens::SetRawText(mRankText, Screens::Decimal(mTournament->mStanding) + "/" + Screens::Decimal(mTournament->mTotalPlayers));
}

// Shows one of three things: the loader, the rank panel or the no-network panel. Each case sets
// all of them, so a change from one state to another leaves nothing behind.
void PaloSceneTournamentWrapScreen::ApplyNetworkState() {
    switch (mNetworkState) {
    case kNetworkLoading:
        if (mRankPanel) mRankPanel->setVisible(false);
        if (mNoNetworkPanel) mNoNetworkPanel->setVisible(false);
        if (mLoader) mLoader->Show();
        break;
    case kNetworkRankShown:
        if (mRankPanel) mRankPanel->setVisible(true);
        if (mNoNetworkPanel) mNoNetworkPanel->setVisible(false);
        if (mLoader) mLoader->Hide();
        break;
    case kNetworkNone:
        if (mRankPanel) mRankPanel->setVisible(false);
        if (mNoNetworkPanel) mNoNetworkPanel->setVisible(true);
        if (mLoader) mLoader->Hide();
        break;
    default: break;
    }
}

void PaloSceneTournamentWrapScreen::OnViewShown() { Screens::Post(kMsgShown); }

// Accepts an answer or asks again. A successful answer that does not yet hold this game's score
// uses up a retry just like a failed one. Once the retries are spent the no-network panel appears,
// but a good answer that arrives later still shows the rank.
void PaloSceneTournamentWrapScreen::OnStandingsReply(bool ok) {
    // The answer counts once the server holds this game's score, or when the game did not
    // improve the result (the server then has nothing new to apply).
    const bool current = mStatus && mTournament && (!mStatus->mImprovedBest || mTournament->mValue == mStatus->GetScore());
    if (ok && current) {
        mNetworkState = kNetworkRankShown;
        ShowRank();
    } else {
        if (mDetailsRetries < kMaxStandingsRetries) {
            PaloLayerTournamentsPlayerRankItem::RequestStandings(true);
            mNetworkState = kNetworkLoading;
        } else {
            mNetworkState = kNetworkNone;
        }
        // Counts each answer not accepted, while the first request from AttachToScene is not
        // counted; the limit is thus the number of further requests.
        ++mDetailsRetries;
    }
    ApplyNetworkState();
}

bool PaloSceneTournamentWrapScreen::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    // The data pointer carries a number here, not an address: anything but 0 means success.
    case kMsgStandingsAnswered: OnStandingsReply(reinterpret_cast<intptr_t>(data) != 0); break;
    case kMsgCoinMultiplierVideo: {
        // The sender must have passed the pointer as an IMessageRC, because the way back from
        // void* is unchecked. The dynamic cast then filters the kind of message, and one without a
        // single integer is ignored.
        auto* message = dynamic_cast<Messaging::MessageBasicRC<1>*>(static_cast<Messaging::IMessageRC*>(data));
        if (message) DoubleCoins(message->GetInt());
        break;
    }
    case kMsgLoggedIn:
        if (mSharePending) {
            // Cleared before the call, because Share sets it again if it finds the player still
            // not logged in.
            mSharePending = false;
            Share();
        }
        break;
    default: break;
    }
    return true;
}

// Does three jobs in order: starts a step that has just changed, runs the count-up, and, while
// leaving, moves the popup chain on.
void PaloSceneTournamentWrapScreen::Update(int64_t nowMs, int32_t tickMs) {
    // mStep is what AdvanceStep asks for and mLastStep what has been started, so each step starts
    // once however many ticks it lasts.
    if (mStep != mLastStep) {
        mLastStep = mStep;
        if ((mStep >= 1 && mStep <= 6) || (mStep >= 8 && mStep <= 10)) {
            PlayStepAnimation(mStep);
            StartCounters();
        } else if (mStep == kStepCountUp) {
            StartCounters();
        }
    }
    // Tests the started step, not the requested one, so the counters are not ticked before
    // StartCounters has set them up for this step.
    if (mLastStep == kStepCountUp && mScoreTweener && mCoinsTweener) {
        mScoreTweener->Update(static_cast<int32_t>(nowMs), tickMs);
        mCoinsTweener->Update(static_cast<int32_t>(nowMs), tickMs);
        // Both counters must be done before the chain moves on. AdvanceStep changes mStep alone,
        // so the final values are still written below in this tick and the next step starts in the
        // following one.
        if (mScoreTweener->IsFinished() && mCoinsTweener->IsFinished()) {
            AdvanceStep(kAnimCountUpDone);
            const int32_t coins = static_cast<int32_t>(mCoinsCounter);
            if (coins >= 1 && mDoubleCoins) {
                mDoubleCoins->ShowCoinAmount(coins);
                if (mCountIntoWallet || mDoubleCoins->IsOfferOpen()) mDoubleCoins->UpdateAdAvailability(false);
            }
        }
        ShowScore(static_cast<int32_t>(mScoreCounter));
        if (mDoubleCoins) mDoubleCoins->ShowCoinAmount(static_cast<int32_t>(mCoinsCounter));
    }
    if (!mLeaving) return;
    switch (mPopups.Advance()) {
    case WrapPopupChain::kFinished: FinishLeaving(); break;
    // An opened popup has to receive touches, so the dispatcher is switched on for it.
    case WrapPopupChain::kOpened: TWrapEventsEnabled(true); break;
    default: break;
    }
}

void PaloSceneTournamentWrapScreen::StartCounters() {
    if (mScoreTweener) {
        // The tweener writes its running value straight into mScoreCounter, which Update then
        // shows cut to a whole number: 1234.7 appears as 1234.
        mScoreTweener->Configure(static_cast<float>(kCountUpMs), 0.0f, static_cast<float>(mFigures.score), &mScoreCounter);
        mScoreTweener->Start();
    }
    if (mCoinsTweener) {
        mCoinsTweener->Configure(static_cast<float>(kCountUpMs), 0.0f, static_cast<float>(mFigures.coins), &mCoinsCounter);
        mCoinsTweener->Start();
    }
    Screens::PlaySound("SFX_UI_WrapCoinsAdded");
}

void PaloSceneTournamentWrapScreen::PlayStepAnimation(int32_t step) {
    const char* animation = StepAnimation(step);
    if (!animation) return;
    // Step 9 is the coin step. The coins fly from the large coin image while mCountIntoWallet is
    // still set, so playing the step again after FinalStep would not repeat them.
    if (step == 9 && mCountIntoWallet) PaloSceneHelpers::AnimateCoinsFromNode(mFigures.coins, mCoinsImage);
    Screens::PlayStep(this, GetTimeline(), kSceneFile, animation, false, [this](const kelvstl::string& finished) { OnAnimationFinished(finished); });
}

void PaloSceneTournamentWrapScreen::OnAnimationFinished(const kelvstl::string& name) {
    // The out animation is no part of the numbered chain: its end starts the popups shown on
    // leaving, while other names go to AdvanceStep.
    if (name == StepAnimation(kStepOut)) {
        mPopups.Begin(kPowerUpGoalSection);
        // The popups are taken in the game-time tick; a screen no longer ticking finishes there.
        if (!IsRegistered()) Register();
    }
    else AdvanceStep(name);
}

// Turns the name of what has just ended into the next step. It sets mStep and leaves the start to
// Update. A name that matches no step changes nothing, so the chain stays where it is.
void PaloSceneTournamentWrapScreen::AdvanceStep(const kelvstl::string& name) {
    // Steps 1 to 5 simply lead to the next number: the end of animation_TWrap_PU1_Step3 sets step
    // 4. The later steps are handled one by one because they add sounds, the count-up or the final
    // step. Each number used here has an animation, so no null is compared.
    for (int32_t step = 1; step <= 5; ++step) {
        if (name == StepAnimation(step)) {
            mStep = step + 1;
            return;
        }
    }
    if (name == StepAnimation(6)) {
        mStep = kStepCountUp;
        const bool equipped = PaloSceneHelpers::CountEquippedPowerUps() > 0 || mFinisherUsed;
        Screens::PlaySound(equipped ? "SFX_UI_WrapScreen_ComboEquipped" : "SFX_UI_WrapScreen_ComboMissing");
        if (mFigures.coins != 0) Screens::PlaySound("SFX_UI_WrapScreen_Counter");
    } else if (name == kAnimCountUpDone) {
        mStep = 8;
    } else if (name == StepAnimation(8)) {
        mStep = 9;
    } else if (name == StepAnimation(9)) {
        mStep = 10;
    } else if (name == StepAnimation(10)) {
        FinalStep();
    }
}

void PaloSceneTournamentWrapScreen::FinalStep() {
    TWrapBarText(mXpBar, PaloSceneHelpers::FormatSignedAmount(mFigures.xp));
    TWrapBarText(mLinesBar, PaloSceneHelpers::FormatNumberWithSeparator(mFigures.lines, 1));
    TWrapBarText(mMultiplierBar, PaloSceneHelpers::FormatMultiplier(mFigures.multiplier));
    // Must run before mCountIntoWallet is cleared below, since FillBars credits the XP only while
    // it is set.
    FillBars();
    if (mXpBurst) {
        mXpBurst->setVisible(true);
        mXpBurst->resetSystem();
    }
    // Both numbers are set together, so Update sees no change and starts nothing.
    mStep = 0;
    mLastStep = 0;
    if (mHighScoreLoop) Screens::PlayStep(this, GetTimeline(), kSceneFile, kAnimHighScoreLoop, true, {});
    mCountIntoWallet = false;
    // From here the buttons respond, because IsPresenting becomes false.
    if (mTouchAbsorber) mTouchAbsorber->setVisible(false);
}

void PaloSceneTournamentWrapScreen::FillBars() {
    Profile::LevelingManager* leveling = Profile::LevelingManager::GetInstance();
    const int32_t mode = Profile::LevelingManager::kModeTournament;
    const float xp = TWrapFill(mFigures.xp, leveling->GetMaxXpForMode(mode));
    // The fill is scaled to percent and the second value grows with it: 50 XP against a cap of 200
    // gives 0.25, which passes 25 and 0.5. The lines and multiplier bars work the same way.
    if (mXpBar) mXpBar->AnimateTo(100.0f * xp, 2.0f * xp);
    // Credits the XP to the wallet counters once for each load, starting at the bar's place on
    // screen, or at 0, 0 when there is no bar.
    if (mCountIntoWallet && mFigures.xp != 0) {
        const palo2d::Vec2 at = mXpBar ? mXpBar->GetScreenPosition() : palo2d::Vec2(0.0f, 0.0f);
        PlayerWalletCounters::GetInstance()->AddXp(mFigures.xp, at.x, at.y);
    }
    const float lines = TWrapFill(mFigures.lines, leveling->GetMaxLineClearForMode(mode));
    const float multiplier = TWrapFill(mFigures.multiplier, leveling->GetMaxMultiplierForMode(mode));
    if (mLinesBar) mLinesBar->AnimateTo(100.0f * lines, 2.0f * lines);
    if (mMultiplierBar) mMultiplierBar->AnimateTo(100.0f * multiplier, 2.0f * multiplier);
    Screens::PlaySound("SFX_UI_WrapScreen_Fill");
}

void PaloSceneTournamentWrapScreen::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // Buttons act on release and after the presentation. The null check keeps a null sender from
    // matching a button the scene lacks. The base class still gets every touch.
    if (sender && type == palo2d::ui::Widget::TouchEventType::ENDED && !IsPresenting()) {
        if (sender == mTournamentsButton) BackToTournaments();
        else if (sender == mRetryButton) Retry();
        else if (sender == mShareButton) Share();
    }
    PaloScreenWidget::OnTouch(sender, type);
}

bool PaloSceneTournamentWrapScreen::OnBackPressed() {
    BackToTournaments();
    return true;
}

void PaloSceneTournamentWrapScreen::BackToTournaments() {
    // The same event as in Retry, with 0 for going back and 1 for another game.
    StatsManager::GetInstance()->OnTournamentEventChecked(kStatTournamentsRetried, 0);
    if (!Screens::IsOnline()) {
        Screens::BackToMainMenuOffline();
        return;
    }
    PaloSceneManager::GetInstance()->ChangeScene(kStandingsView, true);
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->MessagePost(kMsgViralEvent, new Messaging::MessageBasicRC<1>(3));
    }
}

void PaloSceneTournamentWrapScreen::Retry() {
    if (Ads::AdsManager::HasInstance()) Ads::AdsManager::GetInstance()->ShowInterstitialForPlacement(kRetryPlacement);
    if (!Screens::IsOnline()) {
        Screens::BackToMainMenuOffline();
        return;
    }
    if (VududaDezor::FervoGameSession* session = TWrapSession()) session->SetGameMode(VududaDezor::FervoGameSession::kGameModeTournament);
    // Checked before the event is recorded and the scene changes, so a player who cannot pay stays
    // on this screen with the popup and is not counted as retrying.
    if (!CanAffordReplay()) return;
    StatsManager::GetInstance()->OnTournamentEventChecked(kStatTournamentsRetried, 1);
    PaloSceneManager::GetInstance()->ChangeScene("PUSelection", true);
}

// Compares the price from RetryCost with the matching balance. A missing tournament or an unknown
// kind lets the player go on; a missing profile counts as a balance of 0. With a price of 5
// energy, a balance of 5 passes, while 4 opens the popup and answers false.
bool PaloSceneTournamentWrapScreen::CanAffordReplay() {
    if (!mTournament) return true;
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    int32_t balance = 0;
    intptr_t need = 0;
    const TournamentStatus::GameCost retry = RetryCost(mStatus);
    switch (retry.mKind) {
    case 1:
        balance = player ? player->GetPlayerDataEnergy() : 0;
        need = 1;
        break;
    case 2:
        balance = player ? player->CoinCount() : 0;
        need = 0;
        break;
    case 3:
        balance = player ? player->GetSpins() : 0;
        need = 3;
        break;
    default: return true;
    }
    if (balance >= retry.mAmount) return true;
    // The number in need travels inside the data pointer itself, so there is nothing to free.
    PaloSceneManager::GetInstance()->ShowViewByName("Popup_NeedMoreCoins", reinterpret_cast<void*>(need));
    return false;
}

// Passes several gates in turn: the social network question, the connection, the login and a share
// text. A missing login is the one case that is taken up again, when the login message arrives and
// HandleMessage calls Share a second time.
void PaloSceneTournamentWrapScreen::Share() {
    if (FervoPopUpManager::ShowNoSocialNetworkPopup(FervoPopUpManager::SocialAsk::kShare)) return;
    if (!Screens::IsOnline()) {
        FervoPopUpManager::ShowNetworkErrorRetryPopup();
        return;
    }
    SocialNetworkWrapper* social = SocialNetworkWrapper::GetInstance();
    if (!social->IsLoggedIn()) {
        social->Login();
        mSharePending = true;
        Screens::Subscribe(this, {kMsgLoggedIn});
        return;
    }
    const char* textId = mTournament ? mTournament->GetShareTextId() : "";
    if (!textId || !*textId) return;
    const kelvstl::string score = PaloSceneHelpers::FormatNumberWithSeparator(mFigures.score, 1);
    // The share text is translated data: its one conversion takes the score's text.
    const kelvstl::string text = FormatCheckedTemplate(textId, "I scored %s points in a tournament!", {score});
    const kelvstl::string link = FacebookManager::GetAppPageLink();
    // The named strings keep their characters alive for the whole call, and so does the picture
    // link, whose temporary lasts until the end of the statement.
    social->PublishToWall(kTWrapGameName, text.c_str(), "", link.c_str(), FacebookManager::GetDefaultPublishPictureLink().c_str(), kTWrapShareLabel);
}

void PaloSceneTournamentWrapScreen::DoubleCoins(int64_t multiplier) {
    // A closed offer or a multiplier below 2 credits nothing.
    if (!mDoubleCoins || !mDoubleCoins->IsOfferOpen() || multiplier < 2) return;
    // The new total is the multiplier times the coins, through the amount rule: a multiplier or a
    // total it refuses credits nothing.
    int32_t total = 0;
    if (!Json::OutsideAmount::Times(mFigures.coins, multiplier, Json::OutsideAmount::Kind::kCoins, total, "tournament double coins video")) return;
    // Credits the difference, not the total: 120 coins with a multiplier of 2 give a total of 240
    // and a credit of 120. The text shows the 240, while the animation flies the 120.
    const int32_t credit = total - mFigures.coins;
    if (NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile()) player->AddCoins(credit, kCoinMultiplierReason, "");
    PaloSceneHelpers::AnimateCoinsFromNode(credit, mCoinsImage);
    mDoubleCoins->ShowCoinAmount(total);
    mDoubleCoins->UpdateAdAvailability(true);
    // Closing the offer makes a further video message stop at the first check, so one game's coins
    // are multiplied once. LoadMembers opens the offer again.
    mDoubleCoins->SetOfferOpen(false);
}

// The flag lets Update poll the popup chain, and the end of the out animation is what begins that
// chain.
void PaloSceneTournamentWrapScreen::BeginHide() {
    mLeaving = true;
    PlayStepAnimation(kStepOut);
}

void PaloSceneTournamentWrapScreen::OnPopupClosed(const kelvstl::string& popupName) { mPopups.OnPopupClosed(popupName); }

void PaloSceneTournamentWrapScreen::FinishLeaving() {
    // The view hears it once; later ticks until the hide takes this screen out change nothing.
    if (mReportedDone) return;
    // Set before the owner is told, so a call that comes back here during the notice returns at
    // once.
    mReportedDone = true;
    TWrapEventsEnabled(false);
    PlayerWalletCounters::GetInstance()->SetLive(true);
    if (PaloView* owner = GetOwner()) owner->NotifyInstanceDone(this);
}

// Ends the ticks and the messages for this screen. A share still waiting for a login is dropped,
// so a login that completes later does not publish from a hidden screen.
void PaloSceneTournamentWrapScreen::OnViewHidden() {
    Unregister();
    Screens::Unsubscribe(this, {kMsgStandingsAnswered, kMsgCoinMultiplierVideo, kMsgLoggedIn});
    // Events were switched off for the scene change; the next screen takes touches again.
    if (mReportedDone) TWrapEventsEnabled(true);
    mSharePending = false;
    mLeaving = false;
}

// Stops the ticks before anything is cleared, also when the screen was not hidden first. The
// widget, status and tournament pointers are just set to null, while the tweeners are owned here
// and are destroyed.
void PaloSceneTournamentWrapScreen::OnViewUnload() {
    Unregister();
    mTournamentsButton = mRetryButton = mShareButton = nullptr;
    mLinesBar = mMultiplierBar = mXpBar = nullptr;
    mHeaderText = mRankText = mPowerUpsText = mEnergyText = mNameText = mScoreTitleText = mScoreText = mScoreHighText = nullptr;
    mXpBurst = nullptr;
    mEnergyImage = mCoinsImage = nullptr;
    mLoader = nullptr;
    mDoubleCoins = nullptr;
    mTouchAbsorber = mRankPanel = mNoNetworkPanel = mHighScorePanel = mObjectivePanel = nullptr;
    mTieBreaker = nullptr;
    for (palo2d::Sprite*& icon : mPowerUpIcons) icon = nullptr;
    mFinisherIcon = nullptr;
    mStatus = nullptr;
    mTournament = nullptr;
    mScoreTweener.reset();
    mCoinsTweener.reset();
    PaloScreenWidget::OnViewUnload();
}

} // namespace Zazi::RivoriApp
