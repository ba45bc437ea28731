/*
 * Presents one shared tournament entry as a card and turns taps on it into a current tournament
 * and a posted view change. SetEntry leads to Refresh, which redraws the widgets from the entry's
 * state and the card's mode, then registers the card for game time. From there Update calls
 * OnSecondTick about once a second, which moves the countdown and writes time-outs back into the
 * entry. A tap reaches OnAction, which checks the price through CanAffordEntry. The entry is
 * borrowed, so it has to outlive its use here or be replaced through SetEntry first.
 */
#include "screens/tournaments/PaloLayerTournamentsItemView.h"

#include "app/TextFormatting.h"
#include "game/fervo/FervoGameSession.h"
#include "game/stats/ProfileGameSession.h"
#include "palo/scene/Sprite.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentEntry.h"
#include "profile/player/TournamentStatus.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/tournaments/PaloLayerTournamentTieBreakerTarget.h"
#include "screens/tournaments/PaloSceneTournamentStandingsView.h"
#include "screens/tournaments/TournamentScreenParts.h"
#include "services/ads/AdsManager.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerTournamentsItemView);

namespace Screens = TournamentScreens;

namespace {

// Both the length of a card's tick and the value the accumulator starts with.
constexpr int32_t kCardTickMs = 1000;

// What a display state does to the main button and the timeline. A null animation leaves the
// current one in place, while a null label blanks the button's text.
struct CardStateLook {
    const char* animation;
    const char* label;
    bool enabled;
};

// By display state; 7 and above (events) have neither animation nor label.
CardStateLook LookOfState(int32_t state) {
    using Card = PaloLayerTournamentsItemView;
    // Pending results, finished and finished in medals share one animation; only the label tells a
    // claim from plain results. Locked is the one state that disables the button.
    switch (state) {
    case TournamentEntry::kStateOpen: return {Card::kAnimJoin, "STRID_CORE_TOURNAMENTS_JOIN", true};
    case TournamentEntry::kStateResultsPending: return {Card::kAnimResults, "STRID_CORE_TOURNAMENTS_RESULTSBTN", true};
    case TournamentEntry::kStateLocked: return {Card::kAnimLocked, "STRID_CORE_TOURNAMENTS_LOCKED", false};
    case TournamentEntry::kStateRunning: return {Card::kAnimRetry, "STRID_CORE_TOURNAMENTS_RETRY", true};
    case TournamentEntry::kStateFinished: return {Card::kAnimResults, "STRID_CORE_TOURNAMENTS_RESULTSBTN", true};
    case TournamentEntry::kStateFinishedInMedals: return {Card::kAnimResults, "STRID_CORE_GENERIC_CLAIM", true};
    case TournamentEntry::kStateExpired: return {Card::kAnimExpired, nullptr, true};
    default: return {nullptr, nullptr, true};
    }
}

// Walks entry, status and tournament, and gives null as soon as a link is missing, so callers have
// just one pointer to test.
const Tournament* TournamentOf(const TournamentEntry* entry) {
    return entry && entry->mStatus ? entry->mStatus->mTournament : nullptr;
}

void SetCardText(palo2d::ui::Text* text, const kelvstl::string& value) {
    if (text) text->setString(value, true);
}

} // namespace

bool PaloLayerTournamentsItemView::IsReaderRegistered() {
    return !sPaloScreenReaderEntry_PaloLayerTournamentsItemView.className.empty();
}

void PaloLayerTournamentsItemView::LoadMembers() {
    using Screens::Find;
    mNameText = Find<palo2d::ui::Text>(this, "Text_TournamentName", kSceneFile);
    mTaskTitleText = Find<palo2d::ui::Text>(this, "Text_TaskTitle", kSceneFile);
    mBackgroundButton = Find<palo2d::ui::Button>(this, "Button_BG", kSceneFile);
    mDynamicText1 = Find<palo2d::ui::Text>(this, "Text_Dynamic1", kSceneFile);
    mDynamicText2 = Find<palo2d::ui::Text>(this, "Text_Dynamic2", kSceneFile);
    mCostText = Find<palo2d::ui::Text>(this, "Text_EntryCost", kSceneFile);
    mPrizeText = Find<palo2d::ui::Text>(this, "Text_PrizeValue", kSceneFile);
    mActionButton = Find<palo2d::ui::Button>(this, "Button", kSceneFile);
    mInfoButton = Find<palo2d::ui::Button>(this, "Button_Info", kSceneFile);
    mButtonText = Find<palo2d::ui::Text>(this, "Text_Button", kSceneFile);
    mIconImage = Find<palo2d::ui::ImageView>(this, "Image_TournamentIcon", kSceneFile);
    mCostSprite = Find<palo2d::Sprite>(this, "Sprite_EntryCost", kSceneFile);
    mStatePanel = Find<palo2d::ui::Layout>(this, "Panel_TournamentState", kSceneFile);
    mTimerNode = Find<palo2d::Node>(this, "FileNode_Timer", kSceneFile);
    // Searched inside the timer node rather than the card, so the node has to be looked up first.
    mTimerText = Find<palo2d::ui::Text>(mTimerNode, "Text_Timer", kSceneFile);
    mRefreshButton = Find<palo2d::ui::Button>(this, "Button_Refresh", kSceneFile);
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) Screens::ReportMiss(kSceneFile, "timeline");
    // Loading puts the card back in lobby mode, so a SetMode call has to come after LoadMembers or
    // it is overwritten.
    mMode = kModeLobby;
    // The listener captures nothing, so it holds no pointer to the card that could go stale.
    if (mStatePanel) mStatePanel->addClickEventListener([](palo2d::Ref*) { Screens::PlaySound(kLockedSound); });
}

void PaloLayerTournamentsItemView::OnViewUnload() {
    mNameText = mTaskTitleText = mDynamicText1 = mDynamicText2 = mCostText = mPrizeText = mButtonText = mTimerText = nullptr;
    mBackgroundButton = mActionButton = mInfoButton = mRefreshButton = nullptr;
    mIconImage = nullptr;
    mCostSprite = nullptr;
    mStatePanel = nullptr;
    mTimerNode = nullptr;
    // The entry and the standings scene belong to others; the card drops its pointers without
    // deleting anything. Unregister then ends the updates before the base class unloads.
    mEntry = nullptr;
    mStandingsScene = nullptr;
    Unregister();
    PaloScreenWidget::OnViewUnload();
}

void PaloLayerTournamentsItemView::AttachToScene() {
    // An entry set before this point is forgotten, so the owner has to call SetEntry after the
    // card is attached.
    mEntry = nullptr;
    // The first update after opening ticks at once.
    mTickAccumulator = kCardTickMs;
}

// A hidden card stops ticking but keeps its entry. The next Refresh with time to count registers
// it again.
void PaloLayerTournamentsItemView::OnViewHidden() { Unregister(); }

// There is no test for the same entry: setting it again redraws the card and restarts its
// animation, which is how a changed entry reaches the screen.
void PaloLayerTournamentsItemView::SetEntry(TournamentEntry* entry) {
    mEntry = entry;
    // Without an entry the look stays, and nothing is left to count down.
    if (mEntry) Refresh();
    else Unregister();
}

void PaloLayerTournamentsItemView::Update(int64_t, int32_t tickMs) {
    // With ticks of 400 ms the sum goes 400, 800, 1200; the third call passes the limit, runs the
    // second's step and starts again from 0, not from 200.
    mTickAccumulator += tickMs;
    if (mTickAccumulator < kCardTickMs) return;
    // The remainder is dropped: the countdown shows whole seconds of the server's clock.
    mTickAccumulator = 0;
    OnSecondTick();
}

// Redraws everything from the entry, whatever was shown before, so it can be called again at any
// time. Each text and picture tolerates a widget that the scene lacks. Without an entry the card
// only stops ticking and keeps its look.
void PaloLayerTournamentsItemView::Refresh() {
    if (!mEntry) {
        Unregister();
        return;
    }
    const int32_t state = mEntry->GetState();
    ApplyState(state);
    const Tournament* tournament = TournamentOf(mEntry);
    // Only a rank the rule accepts (1 and up) is one: a card without it (never joined and timed
    // out, or not yet ranked) shows neither the rank's label nor a number.
    const bool ranked = tournament && tournament->HasStanding();
    // Before a tournament can be played, the two dynamic texts speak of the required level; in the
    // other states they speak of the player's rank. GetStatusLabel makes the same split and has to
    // stay in step with this line.
    const bool requirement = state == TournamentEntry::kStateOpen || state == TournamentEntry::kStateLocked;
    SetCardText(mDynamicText1, requirement || ranked ? GetStatusLabel() : kelvstl::string());
    // Once the player has joined, the replay's currency counts instead of the entry's.
    // CanAffordEntry chooses by the same flag, so icon, price and payment test agree.
    const int32_t costType = mEntry->mIsJoined ? mEntry->mReplayCostType : mEntry->mEntryCostType;
    if (mCostSprite) {
        // An unknown cost type gives no icon name, and the sprite then keeps the frame it had.
        const char* icon = costType == kCostEnergy ? "Common/Icon_Energy.png"
                           : costType == kCostCoins ? "Common/Coin_Big.png"
                           : costType == kCostTickets ? "Common/Icon_BonusFervo.png"
                                                      : nullptr;
        if (icon) mCostSprite->setSpriteFrame(icon);
        // Anchored at the middle of its right edge, the icon keeps that edge in place when the
        // currencies' pictures differ in width.
        mCostSprite->setAnchorPoint(palo2d::Vec2(1.0f, 0.5f));
    }
    SetCardText(mPrizeText, mEntry->mGoldPrizeText);
    if (mDynamicText2) {
        // Without a rank (not ranked, or one the rule refused) a card shows none; a card that can
        // be entered shows the level its requirement asks.
        const kelvstl::string rank = mMode == kModeStandings ? (ranked ? FormatOrdinal(tournament->mStanding) : kelvstl::string())
                                     : requirement || ranked ? mEntry->GetRankText()
                                                             : kelvstl::string();
        SetCardText(mDynamicText2, rank);
        // The new text can have another width, so the layout around it is refreshed after the text
        // is set.
        PaloSceneHelpers::RefreshNodeLayout(mDynamicText2);
    }
    UpdateIcon();
    if (mStatePanel) mStatePanel->setBackGroundColorType(palo2d::ui::Layout::BackGroundColorType::NONE);
    UpdateBackground();
    // The price beside the button is the one its press takes (CanAffordEntry, and the start after it).
    SetCardText(mCostText, mEntry->mIsJoined ? mEntry->FormatReplayCost() : mEntry->FormatEntryCost());
    // In the standings and the info popup the objective takes the name's place and its own line is
    // hidden; a lobby card shows both. The else branch turns the line visible again, as a card can
    // change mode between two calls.
    if (mMode == kModeStandings || mMode == kModeInfo) {
        SetCardText(mNameText, mEntry->mTaskTitle);
        if (mTaskTitleText) mTaskTitleText->setVisible(false);
    } else {
        SetCardText(mNameText, mEntry->GetTitle());
        SetCardText(mTaskTitleText, mEntry->mTaskTitle);
        if (mTaskTitleText) mTaskTitleText->setVisible(true);
    }
    // An info card whose time is up hides its timer and leaves before the registration below, so
    // opening the popup on an ended tournament starts no countdown.
    if (mMode == kModeInfo && mEntry->GetMillisecondsLeft() <= 0) {
        if (mTimerNode) mTimerNode->setVisible(false);
        return;
    }
    // Refresh also runs from OnSecondTick, when the card is already registered; the test avoids
    // registering it a second time.
    if (!IsRegistered()) Register();
}

kelvstl::string PaloLayerTournamentsItemView::GetStatusLabel() const {
    // Without an entry the card is treated as open, which gives the level label.
    const int32_t state = mEntry ? mEntry->GetState() : TournamentEntry::kStateOpen;
    const bool requirement = state == TournamentEntry::kStateOpen || state == TournamentEntry::kStateLocked;
    return GetLocalizedText(requirement ? "STRID_CORE_TOURNAMENTS_LEVELREQUIRED" : "STRID_CORE_GENERIC_FACEBOOK_RANK");
}

void PaloLayerTournamentsItemView::UpdateIcon() {
    if (!mIconImage || !mEntry) return;
    // The holiday flag goes along as 1 or 0, so the helper can choose the path by it as well as by
    // the icon.
    const kelvstl::string path = PaloSceneHelpers::GetTournamentIconPath(mEntry->GetIcon(), mEntry->mIsHoliday ? 1 : 0);
    mIconImage->loadTexture(path, palo2d::ui::Widget::TextureResType::PLIST);
}

// Chooses the strip's picture in three steps: a holiday entry takes its own from the holiday
// folder, another entry takes its own if that frame exists, and the rest fall back to the common
// strip. The frame test applies only to the second step.
void PaloLayerTournamentsItemView::UpdateBackground() {
    if (!mBackgroundButton || !mEntry) return;
    kelvstl::string path;
    if (mEntry->mIsHoliday) {
        path = kelvstl::string("HolidayTournament_Menu/") + mEntry->mBgIcon;
    } else if (PaloSceneHelpers::HasSpriteFrame(mEntry->mBgIcon, "Scene_Tournaments/")) {
        path = kelvstl::string("Scene_Tournaments/") + mEntry->mBgIcon;
    } else {
        path = "Scene_Tournaments/Tournament_StripCheck.png";
    }
    mBackgroundButton->loadTextureNormal(path, palo2d::ui::Widget::TextureResType::PLIST);
}

// Turns a state into animation, label and button. The state sets the look first; the mode then
// decides whether the buttons show at all.
void PaloLayerTournamentsItemView::ApplyState(int32_t state) {
    const CardStateLook look = LookOfState(state);
    kelvstl::string animation = look.animation ? look.animation : "";
    // A locked card's button is hidden here, and the last line of the method skips that state, so
    // no mode can bring it back.
    if (state == TournamentEntry::kStateLocked && mActionButton) mActionButton->setVisible(false);
    if (mMode == kModeInfo) {
        // The popup has only two looks, so the state's own animation is replaced. The label is
        // still set below, though the popup shows no button.
        animation = state == TournamentEntry::kStateLocked ? kAnimInfoLocked : kAnimInfoUnlocked;
        const Tournament* tournament = TournamentOf(mEntry);
        // The tie-breaker time shows only in the popup of an unlocked tournament whose objective
        // is something other than points scored. Its score text is hidden, as only the time is
        // meant here.
        if (state != TournamentEntry::kStateLocked && tournament && tournament->mTaskType != kTaskPointsScored) {
            if (auto* target = Screens::Find<PaloLayerTournamentTieBreakerTarget>(this, "FileNode_TieBreaker", kSceneFile)) {
                target->SetTarget(0, mEntry->mTieBreakTimeSecs, false);
                target->setVisible(true);
                if (auto* score = Screens::Find<palo2d::ui::Text>(target, "Text_Score", kSceneFile)) score->setVisible(false);
            }
        }
    }
    if (!animation.empty()) {
        // The last animation is recorded only when it really started, so GetLastAnimation never
        // names one that the scene file lacks.
        if (PlayAnimation(animation, 0)) mLastAnimation = animation;
        else Screens::ReportMiss(kSceneFile, animation.c_str());
    }
    if (mButtonText) mButtonText->setString(look.label ? GetLocalizedText(look.label) : kelvstl::string(), true);
    if (mActionButton) mActionButton->setEnabled(look.enabled);
    bool visible = true;
    if (mMode == kModeInfo) {
        visible = false;
    } else if (mMode == kModeStandings) {
        // In the standings the button serves a running tournament and the states numbered above
        // expired. The refresh button follows the same rule and is left alone in the other modes.
        visible = state == TournamentEntry::kStateRunning || state > TournamentEntry::kStateExpired;
        if (mRefreshButton) mRefreshButton->setVisible(visible);
    } else {
        // In the lobby an expired card alone loses its button; a locked one was dealt with above.
        visible = state != TournamentEntry::kStateExpired;
    }
    if (state != TournamentEntry::kStateLocked && mActionButton) mActionButton->setVisible(visible);
}

// Reads the entry's clock anew at each step instead of counting down itself, so a late or skipped
// tick can't make the display drift.
void PaloLayerTournamentsItemView::OnSecondTick() {
    if (!mEntry) return;
    const int32_t state = mEntry->GetState();
    // A finished card counts upwards: its timer shows how long ago the tournament ended.
    if (state == TournamentEntry::kStateFinished && mTimerText) mTimerText->setString(mEntry->FormatTimeSinceEnd(), true);
    // Only these two states can time out. An open entry with 0 ms left was never joined and
    // becomes expired; a running one was played and waits for its results. The redraw then
    // replaces Join or Retry at once.
    if ((state == TournamentEntry::kStateOpen || state == TournamentEntry::kStateRunning) && mEntry->GetMillisecondsLeft() <= 0) {
        // Written into the shared entry: the other screens see the time-out until the next rebuild.
        mEntry->mState = state == TournamentEntry::kStateOpen ? TournamentEntry::kStateExpired : TournamentEntry::kStateResultsPending;
        Refresh();
    }
    // Asked again after the time-out above, because Refresh and the new state may have changed
    // what the card shows. The visibility line reads the state afresh for the same reason, not the
    // copy taken at the start.
    const bool counting = mEntry && mEntry->GetMillisecondsLeft() > 0;
    if (counting && mTimerText) mTimerText->setString(mEntry->FormatTimeLeft(), true);
    // A card with no time to count shows no timer: neither the last second it counted nor the
    // scene's sample text, which is in no language.
    if (mTimerNode) mTimerNode->setVisible(counting || (mEntry && mEntry->GetState() == TournamentEntry::kStateFinished));
}

void PaloLayerTournamentsItemView::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (sender && type == palo2d::ui::Widget::TouchEventType::ENDED) {
        // Tested before the sender is looked at, so offline a finished touch on any widget that
        // reports here leads to the main menu and no entry is acted on.
        if (!Screens::IsOnline()) {
            Screens::BackToMainMenuOffline();
        } else if (sender == mActionButton || sender == mBackgroundButton) {
            // Button and background share one path; the flag lets a running tournament treat them
            // differently.
            OnAction(sender == mActionButton);
        } else if (sender == mRefreshButton && mMode == kModeStandings && mStandingsScene) {
            mStandingsScene->RefreshStandings();
        } else if (sender == mInfoButton && mEntry) {
            // The popup receives the shared entry itself, not a copy, so both show the same state.
            PaloSceneManager::GetInstance()->ShowViewByName(kInfoPopup, mEntry);
        }
    }
    PaloScreenWidget::OnTouch(sender, type);
}

// Picks the next view from the state, makes the entry current, then posts the change. The sounds
// and the interstitial belong to the branch, while the selection happens for each state, even when
// no view follows.
void PaloLayerTournamentsItemView::OnAction(bool button) {
    if (!mEntry) return;
    const char* target = nullptr;
    const int32_t state = mEntry->GetState();
    auto interstitial = [](int32_t placement) {
        // Nothing is shown when no ads manager exists; asking first also keeps the tap from
        // creating one.
        if (Ads::AdsManager::HasInstance()) Ads::AdsManager::GetInstance()->ShowInterstitialForPlacement(placement);
    };
    switch (state) {
    case TournamentEntry::kStateOpen:
        // A refusal has already opened the need-more popup, so the target stays null and the card
        // remains on screen beneath it.
        if (CanAffordEntry()) {
            Screens::PlaySound(kEnergySound);
            target = kPowerUpSelectionView;
            interstitial(kPlacementJoin);
        }
        break;
    case TournamentEntry::kStateRunning:
        // The card's "Retry" plays the tournament again, in the lobby as in the standings; the rest
        // of a lobby's card leads to the standings.
        if (!button && mMode != kModeStandings) {
            target = kStandingsView;
        } else if (CanAffordEntry()) {
            Screens::PlaySound(kEnergySound);
            // The game mode is set only when a session can be attached; the player goes on to the
            // power-up selection either way.
            if (VududaDezor::FervoGameSession* session = ProfileGameSession::Attach()) {
                session->SetGameMode(VududaDezor::FervoGameSession::kGameModeTournament);
            }
            target = kPowerUpSelectionView;
            interstitial(kPlacementRetryStandings);
        }
        break;
    case TournamentEntry::kStateFinished:
        Screens::PlaySound(kClaimSound);
        target = kStandingsView;
        break;
    case TournamentEntry::kStateResultsPending:
    case TournamentEntry::kStateFinishedInMedals: target = kStandingsView; break;
    case TournamentEntry::kStateLocked:
    case TournamentEntry::kStateExpired: Screens::PlaySound(kLockedSound); break;
    // The event states choose no view of their own, but the selection below still takes place.
    default: break;
    }
    StatsManager* stats = StatsManager::GetInstance();
    // The selection has to come before the change is posted, as the following screens read the
    // current tournament from the statistics manager.
    stats->SelectTournamentEntry(mEntry);
    // If the manager finds no entry for the selected status, the main menu replaces whatever
    // target was chosen, including none.
    if (!stats->FindEntryForStatus()) target = kMainMenuView;
    // Posted: the scene changes at the next processing of the queue, after this touch is over.
    if (target) Screens::PostViewChange(target);
}

// Compares a balance with a price and takes nothing from the player. A joined entry with a replay
// cost of 5 energy and a balance of 3 opens the popup for energy and returns false; a balance of 5
// is enough.
bool PaloLayerTournamentsItemView::CanAffordEntry() {
    if (!mEntry) return false;
    const bool joined = mEntry->mIsJoined;
    const int32_t type = joined ? mEntry->mReplayCostType : mEntry->mEntryCostType;
    const int32_t cost = joined ? mEntry->mReplayCost : mEntry->mEntryCost;
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    // Without a profile the balance counts as 0, so a positive price is refused and a price of 0
    // still passes.
    int32_t balance = 0;
    intptr_t need = 0;
    switch (type) {
    case kCostEnergy:
        balance = player ? player->GetPlayerDataEnergy() : 0;
        need = kNeedEnergy;
        break;
    case kCostCoins:
        balance = player ? player->CoinCount() : 0;
        // The popup numbers its kinds differently from the cost types: coins are type 2 but kind
        // 0. Each case therefore maps its own value, and the type must not be passed on directly.
        need = kNeedCoins;
        break;
    case kCostTickets:
        balance = player ? player->GetSpins() : 0;
        need = kNeedTickets;
        break;
    default: return true;
    }
    if (balance >= cost) return true;
    // The kind is carried in the pointer's value. For coins that is 0, so the popup has to accept
    // a null argument as a real kind.
    PaloSceneManager::GetInstance()->ShowViewByName(kNeedMoreCoinsPopup, reinterpret_cast<void*>(need));
    return false;
}

} // namespace Zazi::RivoriApp
