/*
 * Runs the leaderboard strip of the menu, which shows the player's own row when collapsed and the
 * scrolling list when expanded. mState holds which one applies: ToggleExpanded changes it and
 * Refresh brings the widgets in line, with the data read from SinglePlayerLeaderboardManager. A
 * climb in rank is a chain of callbacks: ScrollToPlayer, the scroll's end, StepRankUp and
 * OnClimbMoveDone, which swaps two entries and scrolls again until FinishRankUp stores the result.
 * mRankUpShown picks the slow form of that chain or the quick one. Messages and a one-second timer
 * drive the rest between AttachToScene and OnViewHidden.
 */
#include "screens/results/PaloLayerSinglePlayerLeaderboard.h"

#include "app/TextFormatting.h"
#include "game/core/GameSession.h"
#include "game/stats/LoadedGameStarter.h"
#include "palo/scene/ActionInstant.h"
#include "palo/scene/CompositeActions.h"
#include "palo/scene/PropertyActions.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/LayoutComponent.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloLayerGenericSizeTweener.h"
#include "screens/framework/PaloLayerNetworkLoader.h"
#include "screens/framework/PaloNetworkLoadingText.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/results/PaloLayerSinglePlayerLeaderboardItem.h"
#include "screens/results/ResultsScreenSupport.h"
#include "screens/results/SinglePlayerLeaderboardManager.h"
#include "screens/results/leaderboard/SPLeaderboard.h"
#include "server/CommandManager.h"
#include "services/ads/AdsManager.h"

#include <cmath>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerSinglePlayerLeaderboard);

namespace {

// Goes along with the node lookups and PlayStep to name the scene; the timeline itself is loaded
// from kSceneFile.
constexpr const char* kBoardScreen = "Common/Layer_LeaderBoard.csb";
constexpr const char* kBoardCentreConsole = "ProjectNode_CenterConsole";
constexpr palo2d::Color3B kRollUpColour{255, 215, 0};
// Listen registers and removes these together with kMsgBoardsRebuilt, and HandleMessage has a case
// for each. A new id needs both places.
constexpr unsigned int kBoardMessages[] = {
    PaloLayerSinglePlayerLeaderboard::kMsgWatchedGameData, PaloLayerSinglePlayerLeaderboard::kMsgWatchedGameReady,
    PaloLayerSinglePlayerLeaderboard::kMsgBoardRefreshing, PaloLayerSinglePlayerLeaderboard::kMsgConnectionBack,
    PaloLayerSinglePlayerLeaderboard::kMsgConnectionLost, PaloLayerSinglePlayerLeaderboard::kMsgDailyChallengeDone,
    PaloLayerSinglePlayerLeaderboard::kMsgConsoleExpanded};

SinglePlayerLeaderboardManager* BoardManager() { return SinglePlayerLeaderboardManager::GetInstance(); }
UserProfile* BoardProfile() { return UserProfile::GetInstance(); }
// Without a command manager the board counts as offline.
bool BoardOnline() { return NARC::CommandManager::HasInstance() && NARC::CommandManager::GetInstance()->mOnline; }

} // namespace

bool PaloLayerSinglePlayerLeaderboard::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerSinglePlayerLeaderboard.className.empty(); }

// The board is looked up on each call, so no pointer to it is kept across a rebuild. Callers use
// the result without a check.
SPLeaderboard* PaloLayerSinglePlayerLeaderboard::Board() { return BoardManager()->GetLeaderboard(kCurrentLeaderboard); }

void PaloLayerSinglePlayerLeaderboard::IncrementGamesWatched(UserProfile* profile) {
    if (!profile) return;
    // Changes the setting in the profile but does not save it; HandleMessage calls SaveSettings
    // afterwards.
    profile->SetDeviceSettingInt(kGamesWatchedKey, profile->GetDeviceSettingInt(kGamesWatchedKey) + 1);
}

PaloGenericTextRollUp* PaloLayerSinglePlayerLeaderboard::CreateTextRollUp(const PaloGenericTextRollUp::Params& params) {
    return PaloGenericTextRollUp::create(params);
}

bool PaloLayerSinglePlayerLeaderboard::ShowsResetTimer(int64_t leftMs, bool online) {
    // The days are cut to whole ones before they meet the limit, so 164,160,000 ms, or 1.9 days,
    // counts as 1. The timer therefore still shows during the part day beyond the limit, and it
    // disappears once the reset time has passed.
    const float days = static_cast<float>(leftMs) / 1000.0f / 60.0f / 60.0f / 24.0f;
    return online && leftMs >= 0 && static_cast<int64_t>(days) <= kTimerDayLimit;
}

void PaloLayerSinglePlayerLeaderboard::LoadMembers() {
    LoadTimeline(kSceneFile);
    mTimeline = GetTimeline();
    if (!mTimeline) ResultsScreens::ReportMissingNode(kBoardScreen, "timeline");
    using ResultsScreens::FindRequired;
    mHeaderButton = FindRequired<palo2d::ui::Button>(this, kBoardScreen, "Panel_Header_Leaderboard");
    mPlayerInfoRow = FindRequired<PaloLayerSinglePlayerLeaderboardItem>(this, kBoardScreen, "FileNode_PlayerInfo");
    mTimerText = FindRequired<palo2d::ui::Text>(this, kBoardScreen, "Text_Timer");
    mTitleText = FindRequired<palo2d::ui::Text>(this, kBoardScreen, "Text_LeaderBoard");
    mRankInfoText = FindRequired<palo2d::ui::Text>(this, kBoardScreen, "Text_RankInfo");
    mNetworkLoader = FindRequired<PaloLayerNetworkLoader>(this, kBoardScreen, "ProjectNode_NetworkLoader");
    mRankArrow = FindRequired<PaloLayerGenericSizeTweener>(this, kBoardScreen, "FileNode_UpDownArrow");
    mClaimCoinsHint = FindRequired<PaloLayerGenericSizeTweener>(this, kBoardScreen, "FileNode_ClaimCoins");
    mTimerNode = FindRequired<palo2d::Node>(this, kBoardScreen, "Node_Timer");
    mMinimizePanel = FindRequired<palo2d::ui::Layout>(this, kBoardScreen, "Panel_Header_Leaderboard_Minimize");
    mLoadingText = FindRequired<PaloNetworkLoadingText>(this, kBoardScreen, "FileNode_LoadingText");
    mExpandedGroup = FindRequired<palo2d::Node>(this, kBoardScreen, "Panel_Expanded");
    // The header button reports through OnTouch, while this panel gets its own click step and has
    // its touch switched on here. Both end in ToggleExpanded.
    if (mMinimizePanel) {
        mMinimizePanel->setTouchEnabled(true);
        mMinimizePanel->addClickEventListener([this](palo2d::Ref*) { ToggleExpanded(); });
    }
    if (mPlayerInfoRow) {
        // The row is fitted before it is measured. mRowSize then gives the list its item size, new
        // rows their size and the climb its distance, so this has to come before SetupList.
        mPlayerInfoRow->FitToScene();
        mRowSize = mPlayerInfoRow->getContentSize();
        mPlayerInfoRow->PlayRowAnimation(DummyPlayer);
    }
    SetupList();
    if (mNetworkLoader && mList) {
        // The loader covers the list, where it stands: the layer's own width is not set yet here.
        // Its scrim keeps to the list too; the overhang it has for a whole screen would reach past
        // the panel, over the strip that folds the list, and hold their touches while the board loads.
        mNetworkLoader->SetLayerSize(mList->getContentSize());
        if (palo2d::ui::Layout* scrim = mNetworkLoader->GetScrim()) {
            if (palo2d::ui::LayoutComponent* fit = palo2d::ui::LayoutComponent::bindToNode(scrim)) {
                fit->setBottomMargin(0);
                fit->setTopMargin(0);
                fit->setLeftMargin(0);
                fit->setRightMargin(0);
                fit->refreshLayout();
            }
        }
    }
    mExpandWhenPanelDone = false;
    mRankUpShown = false;
    mClimbingRow = nullptr;
}

void PaloLayerSinglePlayerLeaderboard::SetupList() {
    mList = ResultsScreens::FindRequired<palo2d::ui::UIScrollViewExtended>(this, kBoardScreen, "ScrollView_Leaderboard_extended");
    if (!mList) return;
    // The list calls back into this layer for its rows and for the docked row. OnViewUnload clears
    // both observers before it drops the list, so that no call reaches an unloaded layer.
    mList->setItemObserver(this);
    mList->setDockingObserver(this);
    mList->setDirection(palo2d::ui::ScrollView::Direction::VERTICAL);
    mList->setSpareItemCount(3);
    mList->setItemSize(mRowSize, false);
}

palo2d::Node* PaloLayerSinglePlayerLeaderboard::createItem(palo2d::ui::UIScrollViewExtended*, int) {
    // The rows join the menu's view, so that its hooks reach them.
    palo2d::Node* node = ResultsScreens::BuildForView(GetOwner(), kRowFile, mRowSize);
    // A node of another type is reported but still returned; fillItem then passes over it because
    // its cast fails.
    if (!dynamic_cast<PaloLayerSinglePlayerLeaderboardItem*>(node)) ResultsScreens::ReportMissingNode(kRowFile, "PaloLayerSinglePlayerLeaderboardItem");
    return node;
}

palo2d::Node* PaloLayerSinglePlayerLeaderboard::createDockedNode(palo2d::ui::UIScrollViewExtended* view) {
    // Built like an ordinary row, but a node of another type becomes null here instead of being
    // handed on.
    return dynamic_cast<PaloLayerSinglePlayerLeaderboardItem*>(createItem(view, -1));
}

void PaloLayerSinglePlayerLeaderboard::fillItem(palo2d::ui::UIScrollViewExtended*, int index, palo2d::Node* node) {
    // The index is stored in the row along with the entry, and FindRowShowing later matches rows
    // by it.
    if (auto* row = dynamic_cast<PaloLayerSinglePlayerLeaderboardItem*>(node)) row->SetEntry(Board()->GetEntry(index), index);
}

void PaloLayerSinglePlayerLeaderboard::dockStateChanged(palo2d::ui::UIScrollViewExtended* view, palo2d::Node* node, int) {
    // The docked index is -1 whenever Refresh or OnViewHidden has undocked the player, and then
    // there is nothing to fill.
    const int index = view ? view->getDockedItemIndex() : -1;
    auto* row = dynamic_cast<PaloLayerSinglePlayerLeaderboardItem*>(node);
    if (index >= 0 && row) row->SetEntry(Board()->GetEntry(index), index);
}

PaloLayerSinglePlayerLeaderboardItem* PaloLayerSinglePlayerLeaderboard::FindRowShowing(int32_t index) const {
    if (!mList || index < 0) return nullptr;
    for (palo2d::Node* node : mList->getItemNodes()) {
        auto* row = dynamic_cast<PaloLayerSinglePlayerLeaderboardItem*>(node);
        // An invisible row does not count, whatever index it still carries. Null tells StepRankUp
        // to settle the climb without moving rows.
        if (row && row->isVisible() && row->GetIndex() == index) return row;
    }
    return nullptr;
}

void PaloLayerSinglePlayerLeaderboard::Listen(bool on) {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    // The flag makes repeated calls harmless, so hiding and unloading can both switch listening
    // off. Without a server it stays unchanged, and a later call can try again.
    if (!server || mListening == on) return;
    mListening = on;
    if (on) {
        server->AddHandler(this, kMsgBoardsRebuilt);
        for (unsigned int id : kBoardMessages) server->AddHandler(this, id);
    } else {
        server->RemoveHandler(this, kMsgBoardsRebuilt);
        for (unsigned int id : kBoardMessages) server->RemoveHandler(this, id);
    }
}

void PaloLayerSinglePlayerLeaderboard::AttachToScene() {
    mClimbingRow = mPassedRow = nullptr;
    mLastClaimedRank = BoardProfile()->GetSPLeaderboardMaxRankClaimed();
    HideRankUpInfo();
    Listen(true);
    // The text is set at once, as the first update from the accumulated ticks comes a full second
    // later.
    mTimerAccumulatorMs = 0;
    UpdateResetTimer();
    if (!GameFoundation::GameTimeControlled::IsRegistered()) Register();
    // The state has to be set before Refresh, which reads it to decide which parts are visible.
    mState = kStateCollapsed;
    Refresh();
    RefreshPlayerRow();
    SinglePlayerLeaderboardManager* manager = BoardManager();
    // The flag is true only for an empty board with no request under way. A board that has rows is
    // asked for with false.
    manager->RequestUpdate(!manager->IsRequestInFlight() && Board()->GetEntryCount() == 0);
    // The boards may have been rebuilt before the menu opened: the reset popup is not left to
    // the next rebuild.
    manager->ShowResetPopupIfDue();
    // Comes after the request, so that a load it has started shows right away.
    UpdateLoadingState();
    RivoriCore::GameSession* session = BoardProfile()->GetGameSession();
    // Armed after a game in kExpandAfterMode unless the mode before it was kTournamentMode. The
    // list then opens when kMsgDailyChallengeDone arrives. A completed ToggleExpanded disarms it,
    // so the message cannot fold a list the player has opened in the meantime.
    mExpandWhenPanelDone = session && session->GetGameMode() == kExpandAfterMode && session->GetPreviousGameMode() != kTournamentMode;
}

void PaloLayerSinglePlayerLeaderboard::OnViewHidden() {
    mRankUpShown = false;
    Listen(false);
    if (GameFoundation::GameTimeControlled::IsRegistered()) Unregister();
    // Inactive matches neither branch of ToggleExpanded, and ShowLoading(true) returns early on
    // it, so a late call puts up no loader on a hidden view.
    mState = kStateInactive;
    if (mList) mList->setDockedItemIndex(-1);
}

void PaloLayerSinglePlayerLeaderboard::OnViewUnload() {
    // Repeats what OnViewHidden does, for an unload that was not preceded by hiding; the guards
    // make the second pass do nothing.
    Listen(false);
    if (GameFoundation::GameTimeControlled::IsRegistered()) Unregister();
    if (mList) {
        mList->setItemObserver(nullptr);
        mList->setDockingObserver(nullptr);
    }
    PaloScreenWidget::OnViewUnload();
    // With the pointers cleared, the null checks elsewhere skip the widgets if a call still comes
    // in after the unload.
    mTimeline = nullptr;
    mHeaderButton = nullptr;
    mPlayerInfoRow = mClimbingRow = mPassedRow = nullptr;
    mTimerText = mTitleText = mRankInfoText = nullptr;
    mList = nullptr;
    mNetworkLoader = nullptr;
    mRankArrow = mClaimCoinsHint = nullptr;
    mTimerNode = mExpandedGroup = nullptr;
    mMinimizePanel = nullptr;
    mLoadingText = nullptr;
    mExpandWhenPanelDone = false;
}

void PaloLayerSinglePlayerLeaderboard::Update(int64_t, int32_t tickMs) {
    // A pending reset popup is tried on each tick, but it waits while the scene manager reports a
    // switch phase other than 0.
    if (BoardManager()->IsResetPopupPending() && PaloSceneManager::GetInstance()->GetStateSwitchPhase() == 0) BoardManager()->ShowResetPopupIfDue();
    mTimerAccumulatorMs += tickMs;
    if (mTimerAccumulatorMs < 1000) return;
    // With ticks of 16 ms this is reached after 63 of them, at 1008 ms. The 8 ms left over are
    // dropped without drift, since the text is worked out from the reset time and not from this
    // counter.
    mTimerAccumulatorMs = 0;
    UpdateResetTimer();
}

void PaloLayerSinglePlayerLeaderboard::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (type == palo2d::ui::Widget::TouchEventType::ENDED && sender && sender == mHeaderButton) ToggleExpanded();
    // A touch on the list during a climb drops the slow form: the remaining steps run without the
    // enlarged row and the pauses. The list accepts it only while enabled, which in the slow form
    // is the pause that OnClimbMoveDone leaves before the next scroll.
    if (type == palo2d::ui::Widget::TouchEventType::BEGAN && sender && sender == mList && mRankUpShown && mList->isEnabled()) mRankUpShown = false;
    PaloScreenWidget::OnTouch(sender, type);
}

bool PaloLayerSinglePlayerLeaderboard::OnBackPressed() {
    // Only an expanded list claims the back key; false leaves it to whoever asked.
    if (mState != kStateExpanded) return false;
    // While the menu animates the strip waits too; the key is still the list's.
    ToggleExpanded();
    return true;
}

// The menu and its centre console have separate timelines, and either one playing makes
// ToggleExpanded ignore the request. Without an owner nothing can be animating, so the answer is
// no.
bool PaloLayerSinglePlayerLeaderboard::IsMenuBusy() const {
    PaloView* owner = GetOwner();
    if (!owner) return false;
    palostudio::timeline::ActionTimeline* menu = owner->GetTimeline();
    if (menu && menu->isPlaying()) return true;
    palo2d::Node* root = owner->GetNode();
    auto* console = root ? dynamic_cast<PaloScreenWidgetBase*>(root->getChildByName(kBoardCentreConsole)) : nullptr;
    return console && console->GetTimeline() && console->GetTimeline()->isPlaying();
}

void PaloLayerSinglePlayerLeaderboard::SetListEnabled(bool enabled) {
    if (mList) mList->setEnabled(enabled);
}

void PaloLayerSinglePlayerLeaderboard::ToggleExpanded() {
    if (IsMenuBusy()) return;
    if (mState == kStateExpanded) {
        // The state changes before Refresh, which reads it. The message to the rest of the menu
        // follows once the strip has its new look.
        mState = kStateCollapsed;
        Refresh();
        ResultsScreens::SendMessage(kMsgCollapsed, nullptr);
        ResultsScreens::PlaySound("SFX_UI_MenuContraction");
        // Folding gives up the slow form of the climb and unlocks the list that ShowRankUpInfo had
        // locked.
        mRankUpShown = false;
        SetListEnabled(true);
    } else if (mState == kStateCollapsed) {
        if (mRankArrow) mRankArrow->Stop();
        if (mClaimCoinsHint) mClaimCoinsHint->Stop();
        // The rank-up line may still be running over the player's row. Stopping its timeline
        // midway leaves the line visible, so it has to be hidden by hand.
        if (mTimeline && mTimeline->isPlaying()) {
            mTimeline->stop();
            HideRankUpInfo();
        }
        // The line was shown but there is no climb left to play. Without this reset the list would
        // open locked, as no FinishRankUp would follow to unlock it.
        if (mRankUpShown && !HasRankedUp()) {
            mRankUpShown = false;
            SetListEnabled(true);
        }
        mState = kStateExpanded;
        Refresh();
        ResultsScreens::SendMessage(kMsgExpanded, nullptr);
        ResultsScreens::PlaySound("SFX_UI_MenuExpansion");
    }
    // Collapsed and expanded show loading in different places, so the indicator has to be chosen
    // again after the change.
    UpdateLoadingState();
    mExpandWhenPanelDone = false;
}

void PaloLayerSinglePlayerLeaderboard::Refresh() {
    // Read back from the profile each time, so a rank stored elsewhere replaces the one remembered
    // here.
    mLastClaimedRank = BoardProfile()->GetSPLeaderboardMaxRankClaimed();
    // The scene shows the list's group only expanded and the player's row only collapsed.
    if (mExpandedGroup) mExpandedGroup->setVisible(mState == kStateExpanded);
    if (mPlayerInfoRow) mPlayerInfoRow->setVisible(mState != kStateExpanded);
    if (mState == kStateCollapsed) {
        if (mList) mList->setDockedItemIndex(-1);
        RefreshPlayerRow();
        SyncMaxRankClaimed();
    } else if (mState == kStateExpanded && mList) {
        // The player's index is docked before the rows are reloaded, and the scroll comes last
        // because it needs the reloaded rows. With an empty board there is no scroll.
        mList->setDockedItemIndex(Board()->GetPlayerIndex());
        mList->reloadItems(Board()->GetEntryCount());
        if (Board()->GetEntryCount() > 0) ScrollToPlayer();
    }
    UpdateTitle();
}

void PaloLayerSinglePlayerLeaderboard::RefreshPlayerRow() {
    if (mPlayerInfoRow) mPlayerInfoRow->SetEntry(Board()->GetPlayerEntry(), Board()->GetPlayerIndex());
}

void PaloLayerSinglePlayerLeaderboard::UpdateTitle() {
    if (!mTitleText) return;
    // The online title is translated here and set as raw text, while the offline one is passed as
    // a string id for the text to look up.
    if (BoardOnline()) mTitleText->setString(GetLocalizedText(Board()->GetTitle().c_str()), true);
    else mTitleText->setString("STRID_CORE_GENERIC_FACEBOOKPLAY");
}

void PaloLayerSinglePlayerLeaderboard::UpdateResetTimer() {
    const int64_t reset = BoardProfile()->GetSPLeaderboardNextReset();
    // Measured against the synced server time. A result below zero, after the reset, hides the
    // timer.
    const int64_t left = reset - TimeManager::GetInstance()->GetSyncedServerTime();
    const bool shown = ShowsResetTimer(left, BoardOnline());
    if (mTimerNode) mTimerNode->setVisible(shown);
    if (shown && mTimerText) mTimerText->setString(FormatTimeUntil(reset), true);
}

void PaloLayerSinglePlayerLeaderboard::UpdateLoadingState() {
    if (BoardManager()->IsLoading()) {
        ShowLoading(true);
        return;
    }
    if (mNetworkLoader) {
        mNetworkLoader->setVisible(false);
        mNetworkLoader->Hide();
    }
    if (mLoadingText) mLoadingText->Hide();
    // ShowLoading puts a dummy player into the collapsed row, so the real entry has to be set
    // again once loading is over.
    if (mState == kStateCollapsed) RefreshPlayerRow();
}

void PaloLayerSinglePlayerLeaderboard::ShowLoading(bool loading) {
    // Collapsed, the list is hidden, so its loader would have nothing to cover: the loading text
    // and a dummy row take its place. The arrow and the coin hint stop, as they speak of a rank
    // that is being fetched again.
    if (loading && mState == kStateCollapsed) {
        if (mRankArrow) mRankArrow->Stop();
        if (mClaimCoinsHint) mClaimCoinsHint->Stop();
        if (mNetworkLoader) {
            mNetworkLoader->setVisible(false);
            mNetworkLoader->Hide();
        }
        if (mLoadingText) mLoadingText->Show();
        if (mPlayerInfoRow) mPlayerInfoRow->PlayRowAnimation(DummyPlayer);
        return;
    }
    if (loading && mState == kStateInactive) return;
    if (mNetworkLoader) {
        mNetworkLoader->setVisible(loading);
        if (loading) mNetworkLoader->Show();
        else mNetworkLoader->Hide();
    }
    if (mLoadingText) mLoadingText->Hide();
}

bool PaloLayerSinglePlayerLeaderboard::HasRankedUp() {
    const SPLeaderboard::EntryPtr player = Board()->GetPlayerEntry();
    const int32_t rank = player ? player->mRank : 0;
    const int32_t score = player ? player->mPrimaryValue : 0;
    const int32_t previous = BoardManager()->GetPreviousRank();
    // Lower numbers are better. Previous rank 8, rank 5 and a score of 120 make a climb; a score
    // of 0 or an unknown previous rank does not.
    if (rank < previous && score >= 1 && rank >= 1 && previous > 0) return true;
    // Also true when the last claimed rank is still behind: claimed 8 at rank 5 means rows were
    // passed whose rewards have not been settled, even if the previous rank was already updated.
    return BoardProfile()->GetSPLeaderboardMaxRankClaimed() > rank;
}

// A rank-up line stopped before its animation's end would stay where the animation left it.
void PaloLayerSinglePlayerLeaderboard::HideRankUpInfo() {
    if (palo2d::Node* panel = mRankInfoText ? mRankInfoText->getParent() : nullptr) panel->setVisible(false);
}

void PaloLayerSinglePlayerLeaderboard::ShowRankUpInfo() {
    // mRankUpShown keeps the line from playing again each time the console expands while the same
    // climb is waiting.
    if (HasRankedUp() && !mRankUpShown && !BoardManager()->IsLoading()) {
        const SPLeaderboard::EntryPtr player = Board()->GetPlayerEntry();
        const int32_t rank = player ? player->mRank : 0;
        // From 8 to 5 the player has passed 3.
        const int32_t defeated = BoardManager()->GetPreviousRank() - rank;
        if (mRankInfoText) mRankInfoText->setString(FormatCheckedTemplate("STRID_CORE_DEFEATEDPLAYERS", "Players passed: %d!", {defeated}), true);
        // The line pops out on its band over the player's row, inside the strip.
        ResultsScreens::PlayStep(this, mTimeline, kBoardScreen, kRankUpInfoAnimation, false, {});
        // The list stays locked until the climb has played, so that a touch cannot scroll away the
        // rows it is about to move. FinishRankUp or folding the strip unlocks it.
        SetListEnabled(false);
        mRankUpShown = true;
    }
    if (!BoardManager()->IsLoading()) UpdateRankArrow();
}

void PaloLayerSinglePlayerLeaderboard::UpdateRankArrow() {
    const SPLeaderboard::EntryPtr player = Board()->GetPlayerEntry();
    const int32_t rank = player ? player->mRank : 0;
    const int32_t score = player ? player->mPrimaryValue : 0;
    const int32_t previous = BoardManager()->GetPreviousRank();
    // No arrow without a change, a score and two known ranks.
    if (previous == rank || score <= 0 || previous <= 0 || rank <= 0) return;
    kelvstl::string image;
    if (rank < previous) {
        image = "Common/hud_up_arrow.png";
        if (mClaimCoinsHint) {
            mClaimCoinsHint->SetText("STRID_CORE_CLAIMCOINS");
            mClaimCoinsHint->PlayText(kArrowMs);
        }
    } else {
        image = "Common/hud_down_arrow.png";
        // A drop has nothing to play out, so it is settled at once with the call FinishRankUp
        // makes after a climb. A rise is left open here: the difference to the previous rank is
        // what HasRankedUp needs to start the climb.
        BoardManager()->StorePreviousRankAndScore(score, false);
    }
    if (!mRankArrow) return;
    mRankArrow->SetImage(image);
    mRankArrow->setScale(1.5f);
    mRankArrow->Play(kArrowMs);
}

void PaloLayerSinglePlayerLeaderboard::ScrollToPlayer() {
    // Off screen there is no scroll whose end could continue the climb, so the step is taken
    // directly.
    if (mState != kStateExpanded) {
        if (HasRankedUp()) StepRankUp();
        return;
    }
    int32_t target = Board()->GetPlayerIndex();
    // Without a climb the scroll aims three rows higher, which keeps some of the players ahead in
    // view. Index 10 of 51 rows gives 7 / 50, or 14 percent; during a climb it aims at the
    // player's own row, 20 percent.
    if (!HasRankedUp() && Board()->GetEntryAbovePlayer()) target -= 3;
    const int32_t count = Board()->GetEntryCount();
    if (count < 2 || !mList) {
        // Nothing to scroll: a climb goes on without waiting for a scroll that cannot end.
        if (HasRankedUp()) StepRankUp();
        return;
    }
    const float percent = static_cast<float>(target) / static_cast<float>(count - 1) * 100.0f;
    // Near the top the target can be 0 or below, such as -1 for index 2, and then no scroll is
    // needed. A climb scrolls even so, because the next step waits for the scroll's end.
    if (percent > 0.0f || HasRankedUp()) {
        mList->scrollToPercentVertical(percent, mScrollDuration, true);
        mList->addEventListener([this](palo2d::Ref* sender, palo2d::ui::ScrollView::EventType event) { OnListScrollEvent(sender, event); });
    }
}

void PaloLayerSinglePlayerLeaderboard::OnListScrollEvent(palo2d::Ref* sender, palo2d::ui::ScrollView::EventType event) {
    if (event != palo2d::ui::ScrollView::EventType::AUTOSCROLL_ENDED || sender != mList) return;
    // The listener serves a single scroll. Left in place, the end of a later scroll by the player
    // would start another step.
    mList->addEventListener({});
    if (!HasRankedUp()) return;
    if (mRankUpShown) {
        // In the slow form the player gets a moment to see the row at rest before it moves.
        runAction(palo2d::Sequence::create(palo2d::DelayTime::create(mStepDelay), palo2d::CallFunc::create([this] { StepRankUp(); })));
    } else {
        StepRankUp();
    }
}

void PaloLayerSinglePlayerLeaderboard::StepRankUp() {
    const int32_t index = Board()->GetPlayerIndex();
    const SPLeaderboard::EntryPtr entry = Board()->GetEntry(index);
    const SPLeaderboard::EntryPtr passed = Board()->GetEntry(index - 1);
    // During a climb the entries still stand in their old order but already carry the new ranks. A
    // player now at rank 5 stands at index 7 below a row of rank 8, so 5 < 8 allows a step. Three
    // swaps later the row above has rank 4 and the climb is over.
    if (!entry || entry->mPrimaryValue <= 0 || !passed || entry->mRank >= passed->mRank) {
        // No step to take (the player at the top, no score, or the row above ranked better):
        // the climb ends here rather than leaving the list waiting.
        FinishRankUp();
        return;
    }
    // Collapsed, the list's rows are not on screen: nothing to move.
    mClimbingRow = mState == kStateExpanded ? FindRowShowing(index) : nullptr;
    mPassedRow = mState == kStateExpanded ? FindRowShowing(index - 1) : nullptr;
    if (!mClimbingRow || !mPassedRow) {
        // The rows are not in view (the panel collapsed, the list scrolled away): what is left of
        // the climb is settled without moving rows, each passed row's reward credited once.
        mClimbingRow = mPassedRow = nullptr;
        const palo2d::Vec2 pos = mPlayerInfoRow ? mPlayerInfoRow->RewardIconScreenPosition() : palo2d::Vec2();
        // Each swap moves the player up one place, so reading the index again walks towards the
        // top. The reward is claimed before the swap, while the passed row is still the one above.
        for (int32_t i = Board()->GetPlayerIndex(); i > 0; i = Board()->GetPlayerIndex()) {
            const SPLeaderboard::EntryPtr player = Board()->GetEntry(i);
            const SPLeaderboard::EntryPtr above = Board()->GetEntry(i - 1);
            if (!player || !above || player->mRank >= above->mRank) break;
            ClaimDefeatedRowReward(above, pos);
            Board()->SwapEntries(i, i - 1);
        }
        FinishRankUp();
        return;
    }
    // The resting places are kept because the animation moves the widgets themselves;
    // OnClimbMoveDone puts them back here.
    mClimbingRowPosition = mClimbingRow->getPosition();
    mPassedRowPosition = mPassedRow->getPosition();
    const float height = mRowSize.height;
    palo2d::FiniteTimeAction* finish = nullptr;
    // In the slow form the climbing row is enlarged and set off to the side, and needs
    // OnClimbScaleBack to return before the step can close. The quick form goes straight to
    // OnClimbMoveDone.
    if (mRankUpShown) {
        finish = palo2d::CallFunc::create([this] { OnClimbScaleBack(); });
        mClimbingRow->setScale(mClimbScale);
        mClimbingRow->setPositionX(-mClimbShift);
    } else {
        finish = palo2d::CallFunc::create([this] { OnClimbMoveDone(); });
    }
    // Both rows move by exactly one row height in opposite directions over the same time, so each
    // ends where the other stood.
    mClimbingRow->runAction(palo2d::Sequence::create(palo2d::MoveBy::create(mSwapDuration, palo2d::Vec2(0.0f, height)), finish));
    mPassedRow->runAction(palo2d::Sequence::create(palo2d::MoveBy::create(mSwapDuration, palo2d::Vec2(-0.0f, -height))));
    // The coins start from the passed row in the slow form, otherwise from the player's own row,
    // or from the origin if that is missing.
    const palo2d::Vec2 pos = mRankUpShown ? mPassedRow->RewardIconScreenPosition()
                                          : (mPlayerInfoRow ? mPlayerInfoRow->RewardIconScreenPosition() : palo2d::Vec2());
    ClaimDefeatedRowReward(passed, pos);
}

void PaloLayerSinglePlayerLeaderboard::OnClimbScaleBack() {
    // The row pointer is cleared when the view unloads or the climb is settled, and a late
    // callback then stops here.
    if (!mClimbingRow) return;
    mClimbingRow->runAction(palo2d::Sequence::create(palo2d::ScaleTo::create(mScaleBackDuration, 1.0f), palo2d::CallFunc::create([this] { OnClimbMoveDone(); })));
    // Runs alongside the scaling for the same time. It takes back the shift of -mClimbShift set in
    // StepRankUp, so the row is at x 0 again when OnClimbMoveDone follows.
    mClimbingRow->runAction(palo2d::MoveBy::create(mScaleBackDuration, palo2d::Vec2(mClimbShift, 0.0f)));
}

void PaloLayerSinglePlayerLeaderboard::OnClimbMoveDone() {
    const int32_t index = Board()->GetPlayerIndex();
    const SPLeaderboard::EntryPtr player = Board()->GetEntry(index);
    const SPLeaderboard::EntryPtr before = Board()->GetEntry(index - 1);
    // The board is read again because a rebuild may have changed it while the rows were moving.
    if (!player || !before || player->mRank >= before->mRank) {
        FinishRankUp();
        return;
    }
    Board()->SwapEntries(index, index - 1);
    // The widgets return to their old places and exchange their contents instead. After a step
    // from index 7 to 6, the passed row's widget is back in the upper place and shows the player
    // at 6, while the climbing one is back below with the entry now at 7. The eye sees no jump,
    // and the list's own order of widgets stays intact.
    const int32_t n = Board()->GetPlayerIndex();
    // The docked row has to follow the player's new index.
    if (mList) mList->setDockedItemIndex(n);
    if (mPassedRow) {
        mPassedRow->SetEntry(Board()->GetEntry(n), n);
        mPassedRow->setPosition(mPassedRowPosition);
    }
    if (mClimbingRow) {
        mClimbingRow->SetEntry(Board()->GetEntry(n + 1), n + 1);
        mClimbingRow->setPosition(mClimbingRowPosition);
    }
    if (mRankUpShown) {
        runAction(palo2d::Sequence::create(palo2d::DelayTime::create(mScrollDelay), palo2d::CallFunc::create([this] { ScrollToPlayer(); })));
        // Unlocked during the pause, so that a touch can switch the rest of the climb to the quick
        // form through OnTouch.
        SetListEnabled(true);
    } else {
        ScrollToPlayer();
        if (mState == kStateExpanded) SetListEnabled(false);
    }
}

void PaloLayerSinglePlayerLeaderboard::ClaimDefeatedRowReward(const std::shared_ptr<SinglePlayerLeaderboardEntry>& entry, const palo2d::Vec2& pos) {
    // A row pays once: ClaimRowReward below marks it on the board, and a second call for it ends
    // here.
    if (!entry || !entry->mRewardClaimable) return;
    int32_t coins = 0;
    // The amount comes from board data, so it is converted with a check; coins keeps its 0 if
    // nothing usable comes out.
    Json::OutsideAmount::Gain(entry->mCoinReward, Json::OutsideAmount::Kind::kCoins, coins, "leaderboard rank-up reward");
    NetworkUserProfile* player = BoardProfile()->GetNetworkUserProfile();
    if (coins > 0 && player) player->AddCoins(coins, kRankUpCoinReason, "");
    // Passing the row of rank 8 means the player has reached 7.
    mLastClaimedRank = entry->mRank - 1;
    Board()->ClaimRowReward(entry.get());
    // A row without coins is still marked as claimed above, but it gets no sound and no rolling
    // number.
    if (coins <= 0) return;
    ResultsScreens::PlaySound("SFX_UI_Claim");
    if (PlayerWalletCounters::HasInstance()) PlayerWalletCounters::GetInstance()->AddCoins(coins, pos.x, pos.y);
    PaloGenericTextRollUp::Params params;
    params.text = PaloSceneHelpers::FormatNumberWithSeparator(coins, 1);
    params.position = pos;
    params.duration = 0.3f;
    params.colour = kRollUpColour;
    params.fontSize = 30;
    if (PaloGenericTextRollUp* rollUp = CreateTextRollUp(params)) rollUp->Start();
}

void PaloLayerSinglePlayerLeaderboard::FinishRankUp() {
    mClimbingRow = mPassedRow = nullptr;
    const SPLeaderboard::EntryPtr entry = Board()->GetEntry(Board()->GetPlayerIndex());
    // Without an entry for the player there is no rank to store; the climb is still closed and the
    // list unlocked below.
    if (entry) {
        // Both values HasRankedUp compares are settled here, the claimed rank and the previous
        // one. This must come before Refresh, which also reads the claimed rank back from the
        // profile.
        BoardManager()->SetMaxRankClaimed(entry->mRank);
        BoardManager()->StorePreviousRankAndScore(entry->mPrimaryValue, false);
        mLastClaimedRank = entry->mRank;
    }
    mRankUpShown = false;
    SetListEnabled(true);
    BoardProfile()->SaveSettings();
    // Refresh asks whether the player climbed; with the climb settled it no longer scrolls on.
    Refresh();
}

void PaloLayerSinglePlayerLeaderboard::SyncMaxRankClaimed() {
    // Nothing is written for -1 or for a rank the profile already holds.
    if (mLastClaimedRank == -1 || mLastClaimedRank == BoardProfile()->GetSPLeaderboardMaxRankClaimed()) return;
    BoardManager()->SetMaxRankClaimed(mLastClaimedRank);
    BoardProfile()->SaveSettings();
}

bool PaloLayerSinglePlayerLeaderboard::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMsgWatchedGameData:
        // Without game data only the loading screen is taken down and the player stays on the
        // board.
        if (data) {
            // From here a lost connection no longer reaches this layer. mListening stays true, so
            // the handler returns only after Listen has been switched off and on again.
            if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandler(this, kMsgConnectionLost);
            IncrementGamesWatched(BoardProfile());
            // The raised count is saved before the game starts, so it is kept even if the game
            // ends abruptly.
            BoardProfile()->SaveSettings();
            LoadedGameStarter::Start();
            if (Ads::AdsManager::HasInstance()) Ads::AdsManager::GetInstance()->ShowInterstitialForPlacement(kWatchPlacement);
        }
        if (PaloFullScreenNetworkLoader::HasInstance()) PaloFullScreenNetworkLoader::GetInstance()->Hide();
        break;
    case kMsgWatchedGameReady:
        if (PaloFullScreenNetworkLoader::HasInstance()) PaloFullScreenNetworkLoader::GetInstance()->Hide();
        ResultsScreens::SendMessage(kMsgOpenGame, nullptr);
        break;
    case kMsgBoardsRebuilt:
        BoardManager()->ShowResetPopupIfDue();
        // The rebuilt rows are shown first; the loading state then decides whether the indicators
        // can go.
        Refresh();
        UpdateLoadingState();
        break;
    case kMsgBoardRefreshing: UpdateLoadingState(); break;
    case kMsgConnectionBack:
    case kMsgConnectionLost:
        // Both changes of connection ask for the board again, and the title follows because it
        // depends on being online.
        BoardManager()->RequestUpdate(false);
        UpdateTitle();
        break;
    case kMsgConsoleExpanded: ShowRankUpInfo(); break;
    case kMsgDailyChallengeDone:
        if (mExpandWhenPanelDone) {
            // Cleared before the toggle, so one game opens the list at most once, even if the menu
            // is busy and the toggle is ignored.
            mExpandWhenPanelDone = false;
            ToggleExpanded();
        }
        break;
    default: break;
    }
    // Returned for ids without a case as well.
    return true;
}

} // namespace Zazi::RivoriApp
