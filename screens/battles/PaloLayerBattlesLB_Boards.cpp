/*
 * Runs a battle leaderboard: it requests the list, shows a loader while waiting, and ends in
 * either rows or an error text. The global and tier boards share this code and differ in the
 * design values their constructors pass. AttachToScene starts the cycle, and a data message, a
 * failure message or the time limit in Update ends the wait. The rows are plain pointers to
 * entries owned by the leaderboard manager's list, plus one gap entry owned by the board, so they
 * are dropped whenever the view is hidden, fails or unloads.
 */
#include "screens/battles/PaloLayerBattlesLB_Boards.h"

#include "app/TextFormatting.h"
#include "palo/widgets/Text.h"
#include "palo/widgets/WidgetHelper.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "screens/battles/BattleLeaderBoardManager.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/battles/PaloLayerBattlesLB_UserRankComponent.h"
#include "screens/framework/PaloLayerNetworkLoader.h"
#include "screens/framework/ScrollingListRows.h"
#include "server/CommandCodes.h"
#include "server/CommandManager.h"
#include "server/GetAllBattlesCommand.h"
#include "services/ads/AdsManager.h"

#include <algorithm>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerBattlesLB_GlobalLeaderboard);
PALO_SCREEN_READER(PaloLayerBattlesLB_TierLeaderboard);

// The maintenance code has its own text here; other codes go through the server's general table.
const char* GetLeaderboardMessageStringId(int32_t code) {
    return code == BattleLeaderboardBoard::kCodeMaintenance ? BattleLeaderboardBoard::kMaintenanceText : NARC::MessageCodeToStringId(code);
}

bool PaloLayerBattlesLB_GlobalLeaderboard::IsRegistered() {
    return !sPaloScreenReaderEntry_PaloLayerBattlesLB_GlobalLeaderboard.className.empty();
}

bool PaloLayerBattlesLB_TierLeaderboard::IsRegistered() {
    return !sPaloScreenReaderEntry_PaloLayerBattlesLB_TierLeaderboard.className.empty();
}

// The last value, true here and false for the tier board, makes the list's visibility follow the
// board even while it has no rows.
PaloLayerBattlesLB_GlobalLeaderboard::PaloLayerBattlesLB_GlobalLeaderboard()
    : BattleLeaderboardBoardOf({kSceneFile, "ScrollView_GlobalLB_extended", BattleLeaderBoardManager::kGlobal,
                                BattleLeaderBoardManager::kMsgGlobalListReplaced, 142, "STRID_CORE_BATTLE_LEADERBOARD_GLOBAL", true}) {}

PaloLayerBattlesLB_TierLeaderboard::PaloLayerBattlesLB_TierLeaderboard()
    : BattleLeaderboardBoardOf({kSceneFile, "ScrollView_TierLB_extended", BattleLeaderBoardManager::kTier,
                                BattleLeaderBoardManager::kMsgTierListReplaced, 141, "STRID_CORE_BATTLE_LEADERBOARD_TIER", false}) {}

BattleLeaderboardBoard::BattleLeaderboardBoard(const Design& design)
    : mSceneFile(design.mSceneFile), mListName(design.mListName), mLeaderboardType(design.mLeaderboardType),
      mDataMessage(design.mDataMessage), mFailureMessage(design.mFailureMessage), mBoardNameText(design.mBoardNameText),
      mListFollowsBoard(design.mListFollowsBoard) {}

// A board destroyed in mid-wait is still registered for game time and must leave it, or it would
// be ticked after its end.
BattleLeaderboardBoard::~BattleLeaderboardBoard() {
    if (GameTimeControlled::IsRegistered()) Unregister();
}

void BattleLeaderboardBoard::LoadMembers() {
    mList = FindBattlePart<palo2d::ui::UIScrollViewExtended>(this, mListName, mSceneFile);
    mNoDataText = FindBattlePart<palo2d::ui::Text>(this, "Text_NoDataErrorCode", mSceneFile);
    mNetworkLoader = FindBattlePart<PaloLayerNetworkLoader>(this, "ProjectNode_NetworkLoader", mSceneFile);
    // The dummy row serves only as a measure. Its size is needed before the list is set up below,
    // because the list takes its item size from it.
    if (palo2d::Node* dummy = FindBattlePart<palo2d::Node>(this, "Panel_DummyBattlesLBElement", mSceneFile)) {
        mItemSize = dummy->getContentSize();
        dummy->setVisible(false);
    }
    if (mList) {
        mList->setItemObserver(this);
        mList->setDockingObserver(this);
        mList->setDirection(palo2d::ui::ScrollView::Direction::VERTICAL);
        mList->setItemSize(mItemSize, false);
    }
    LoadTimeline(mSceneFile);
    if (!GetTimeline()) ReportBattleScenePart(mSceneFile, "timeline");
    // Stands for the gap between the top rankings and the player's neighbourhood; BuildRows puts a
    // plain pointer to it in the rows.
    mEmptyEntry = std::make_unique<BattleLeaderboardEntry>();
    mEmptyEntry->SetIsEmpty();
    FitLoaderToList();
    // A failure's words break their lines inside the list rather than run past the window's edges.
    if (mNoDataText && mList) mNoDataText->setTextAreaSize(palo2d::Size(mList->getContentSize().width * kTextShareOfList, 0.0f));
}

void BattleLeaderboardBoard::FitLoaderToList() {
    if (!mNetworkLoader) return;
    // The board itself has no box, so a loader left to find one took the whole screen's and its
    // scrim stood over the header: the back button took no touch while the board loaded. It
    // covers the list it stands for, and no more.
    const palo2d::Size box = mList ? mList->getContentSize() : getContentSize();
    mNetworkLoader->SetLayerSize(box);
    // If the loader still has no area after being given the size, it is set directly and its
    // children are laid out again.
    if (mNetworkLoader->getContentSize().width <= 0.0f || mNetworkLoader->getContentSize().height <= 0.0f) {
        mNetworkLoader->setContentSize(box);
        palo2d::ui::WidgetHelper::refreshChildLayouts(mNetworkLoader);
    }
}

// The order matters: Wait still needs the loader to hide it, and ForgetRows needs the list and
// must drop the rows before the gap entry they may point to is freed.
void BattleLeaderboardBoard::OnViewUnload() {
    Wait(false);
    ForgetRows();
    mList = nullptr;
    mNoDataText = nullptr;
    mNetworkLoader = nullptr;
    mEmptyEntry.reset();
    PaloScreenWidgetBase::OnViewUnload();
}

void BattleLeaderboardBoard::AttachToScene() {
    ListenToBattleMessages(this, {mDataMessage, mFailureMessage}, true);
    if (mList && mList->getDockedNode()) mList->getDockedNode()->setVisible(false);
    if (mLeaderboardType == BattleLeaderBoardManager::kGlobal && Ads::AdsManager::HasInstance()) {
        Ads::AdsManager::GetInstance()->ShowInterstitialForPlacement(kGlobalAdPlacement);
    }
    // The row nodes the list made stand at its foot until a reload places them: the loader
    // shows over an empty list.
    ForgetRows();
    // The wait starts before the request: an answer handled while it goes out ends it.
    Wait(true);
    RequestBattleLeaderboard();
}

// An answer that arrives while hidden is not heard; the next AttachToScene asks again.
void BattleLeaderboardBoard::OnViewHidden() {
    ListenToBattleMessages(this, {mDataMessage, mFailureMessage}, false);
    Wait(false);
    if (mList) mList->setVisible(false);
    ForgetRows();
}

// Clears the row nodes as well as the vector, since each node was given an entry pointer that may
// not outlive the manager's list.
void BattleLeaderboardBoard::ForgetRows() {
    mRows.clear();
    if (!mList) return;
    for (palo2d::Node* node : mList->getItemNodes()) {
        if (auto* row = dynamic_cast<PaloLayerBattlesLB_UserRankComponent*>(node)) row->ClearEntry();
    }
    if (auto* docked = dynamic_cast<PaloLayerBattlesLB_UserRankComponent*>(mList->getDockedNode())) docked->ClearEntry();
    // The list keeps no index into rows that are gone.
    mList->setDockedItemIndex(-1);
    // Comes after the docked index is reset, so a dock change reported during the reload finds a
    // negative index and fills nothing.
    mList->reloadItems(0);
}

// If no request can be made, nothing is reported here; the wait begun by the caller runs out in
// Update and shows the no-answer text.
void BattleLeaderboardBoard::RequestBattleLeaderboard() {
    if (!NARC::CommandManager::HasInstance()) return;
    NARC::CommandManager* commands = NARC::CommandManager::GetInstance();
    NARC::CommandBase* command = commands->CreateCommand(NARC::GetBattleLeaderBoardCommand::kTypeId);
    auto* request = dynamic_cast<NARC::GetBattleLeaderBoardCommand*>(command);
    if (!request) {
        // A command of another type was never queued, so it is still this method's to delete.
        delete command;
        return;
    }
    request->mLeaderboardType = mLeaderboardType;
    commands->AddCommand(request);
    commands->SweepNow();
}

void BattleLeaderboardBoard::SetShown(bool shown) {
    mShown = shown;
    setVisible(shown);
    if (!mList) return;
    // A board whose list does not follow it leaves an empty list's visibility alone; ShowData
    // reveals the list once the data is in.
    if (mListFollowsBoard || !mRows.empty()) mList->setVisible(shown);
}

void BattleLeaderboardBoard::ShowLoader(bool shown) {
    if (!mNetworkLoader) return;
    if (shown) mNetworkLoader->Show();
    else mNetworkLoader->Hide();
}

// Every call restarts the count, and the registration checks make repeated calls with the same
// value harmless. Game time is needed only while waiting.
void BattleLeaderboardBoard::Wait(bool waiting) {
    mWaiting = waiting;
    mWaitedMs = 0;
    ShowLoader(waiting);
    if (waiting && !GameTimeControlled::IsRegistered()) Register();
    else if (!waiting && GameTimeControlled::IsRegistered()) Unregister();
}

void BattleLeaderboardBoard::Update(int64_t, int32_t tickMs) {
    if (!mWaiting) return;
    // Negative ticks count as zero. With a limit of 100, ticks of 60, -5 and 40 add up to 60, 60
    // and 100, and the last one ends the wait.
    mWaitedMs += tickMs > 0 ? tickMs : 0;
    if (mWaitedMs < kAnswerWaitMs) return;
    Wait(false);
    // The row nodes made for the answer stand at the list's foot until a reload places them.
    ForgetRows();
    if (mNoDataText) mNoDataText->setString(kNoAnswerText, false);
    PlayBattleAnimation(GetTimeline(), this, kErrorAnimation, false, mSceneFile);
}

bool BattleLeaderboardBoard::HandleMessage(unsigned int id, void* data) {
    if (id == mFailureMessage) {
        const auto* record = static_cast<const NARC::GetBattleLeaderBoardCommand::WarningRecord*>(data);
        // A failure without a record becomes -1, which ShowFailure treats as no answer.
        ShowFailure(record ? static_cast<int32_t>(record->mMessageCode) : -1);
    } else if (id == mDataMessage) {
        ShowData();
    }
    return true;
}

// Maintenance names the board in its text, a negative code gives the no-answer text, and other
// codes are looked up. The wait ends first so that the loader does not cover the message.
void BattleLeaderboardBoard::ShowFailure(int32_t code) {
    Wait(false);
    ForgetRows();
    if (mNoDataText) {
        if (code == kCodeMaintenance) {
            const kelvstl::string board = GetLocalizedText(mBoardNameText);
            mNoDataText->setString(FormatCheckedTemplate(kMaintenanceText, kMaintenanceEnglish, {board}), true);
        } else {
            // Without a message code the server gave this board nothing: it says so as a board
            // whose answer never came does.
            mNoDataText->setString(code < 0 ? kNoAnswerText : GetLeaderboardMessageStringId(code), false);
        }
    }
    PlayBattleAnimation(GetTimeline(), this, kErrorAnimation, false, mSceneFile);
}

// The rows are built before the list is fitted and reloaded, because both steps take the row
// count. A missing list counts as an empty one and still plays the data animation.
void BattleLeaderboardBoard::ShowData() {
    Wait(false);
    BattleLeaderboardList* list =
        BattleLeaderBoardManager::HasInstance() ? BattleLeaderBoardManager::GetInstance()->GetList(mLeaderboardType) : nullptr;
    if (list) BuildRows(*list);
    else mRows.clear();
    if (mList) {
        // The player's row stands docked at the edge in the rows' size.
        const float scale = ScrollingListRows::FitRows(mList, mItemSize, static_cast<int32_t>(mRows.size()));
        if (palo2d::Node* docked = mList->getDockedNode()) {
            docked->setScale(scale);
            // Centres the docked row by its scaled width. In a list 600 wide, a 500 wide item at
            // scale 1.1 takes 550 and stands at x 25; a row wider than the list stays at 0.
            docked->setPositionX(std::max((mList->getContentSize().width - mItemSize.width * scale) / 2.0f, 0.0f));
        }
        mList->reloadItems(static_cast<int>(mRows.size()));
    }
    PlayBattleAnimation(GetTimeline(), this, kDataAnimation, false, mSceneFile);
    // Data may arrive while the board itself is not shown; the list then stays as it is until
    // SetShown.
    if (mList && isVisible()) mList->setVisible(true);
}

// Works in three passes: find the player's rank, lay out the rows with the gap if one is needed,
// then mark and dock the player's row. An unknown player id matches no entry, so there is then no
// gap and no docking.
void BattleLeaderboardBoard::BuildRows(BattleLeaderboardList& list) {
    mRows.clear();
    NetworkUserProfile* profile = UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr;
    const kelvstl::string myId = profile ? profile->GetRivoriId() : kelvstl::string();
    int32_t myRank = -1;
    for (const auto& entry : list.mEntries) {
        if (entry && !myId.empty() && entry->GetRivoriId() == myId) {
            myRank = entry->GetRank();
            break;
        }
    }
    // The gap row stands where the player's neighbourhood does not touch the top rankings.
    const int64_t reach = static_cast<int64_t>(list.mTopRankings) + list.mSurroundRange + 1;
    // With 10 top rankings and a range of 5, reach is 16. Rank 16 has neighbours from 11 on, which
    // join the top 10, so there is no gap; rank 17 starts at 12, leaves out 11 and gets one.
    const bool gap = myRank > reach && list.mTopRankings > 0;
    int32_t position = 0;
    for (const auto& entry : list.mEntries) {
        if (!entry) continue;
        if (entry->HasMessage()) entry->SetMessageCode(mMessageCode);
        mRows.push_back(entry.get());
        ++position;
        // Position counts real entries only, so the gap lands right behind the last top ranking.
        if (gap && position == list.mTopRankings && mEmptyEntry) mRows.push_back(mEmptyEntry.get());
    }
    // Searches the finished rows rather than the entries, because the gap shifts the indexes: with
    // 10 top rankings, the entry at index 15 becomes row 16.
    for (size_t i = 0; i < mRows.size(); ++i) {
        BattleLeaderboardEntry* row = mRows[i];
        if (row != mEmptyEntry.get() && !row->HasMessage() && !myId.empty() && row->GetRivoriId() == myId) {
            row->SetIsMe();
            if (mList) mList->setDockedItemIndex(static_cast<int>(i));
            break;
        }
    }
}

// The list gets a node even when the row's scene cannot be built. The plain substitute stays
// blank, since FillRow skips nodes of another type.
palo2d::Node* BattleLeaderboardBoard::CreateRowNode() {
    palo2d::Node* node = BuildBattleLayer(kRowSceneFile);
    auto* row = dynamic_cast<PaloLayerBattlesLB_UserRankComponent*>(node);
    if (node && !row) ReportBattleScenePart(kRowSceneFile, "PaloLayerBattlesLB_UserRankComponent");
    if (!row) return palo2d::Node::create();
    row->setContentSize(mItemSize);
    return row;
}

palo2d::Node* BattleLeaderboardBoard::createItem(palo2d::ui::UIScrollViewExtended*, int) { return CreateRowNode(); }

palo2d::Node* BattleLeaderboardBoard::createDockedNode(palo2d::ui::UIScrollViewExtended*) { return CreateRowNode(); }

void BattleLeaderboardBoard::FillRow(palo2d::Node* node, int index) {
    auto* row = dynamic_cast<PaloLayerBattlesLB_UserRankComponent*>(node);
    // The index must lie inside the current rows, which may have been cleared since the node was
    // made.
    if (!row || index < 0 || index >= static_cast<int>(mRows.size())) return;
    row->SetEntry(mRows[static_cast<size_t>(index)]);
}

void BattleLeaderboardBoard::fillItem(palo2d::ui::UIScrollViewExtended*, int index, palo2d::Node* node) { FillRow(node, index); }

void BattleLeaderboardBoard::onItemsReloaded() {}

void BattleLeaderboardBoard::dockStateChanged(palo2d::ui::UIScrollViewExtended* view, palo2d::Node* node, int) {
    // Uses the view's own docked index rather than the one passed in; a negative index means no
    // row is docked.
    if (!view || view->getDockedItemIndex() < 0) return;
    FillRow(node, view->getDockedItemIndex());
}

} // namespace Zazi::RivoriApp
