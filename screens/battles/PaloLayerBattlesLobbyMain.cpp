/*
 * Turns a battle list into one flat run of rows, section headers included, and scrolls to a
 * taunted battle. SetBattles drives it: it clears the rows, lets BuildRows or BuildEmptyRows
 * refill them, reloads the view and only then scrolls, since the scroll works from the content's
 * height. BuildRows walks the battles twice, once per section, and ends with FindTauntRow, whose
 * index counts the headers too. mTauntRow refers weakly to an item of mRows and does not keep it
 * alive.
 */
#include "screens/battles/PaloLayerBattlesLobbyMain.h"

#include "profile/player/TimeManager.h"
#include "screens/battles/Battle.h"
#include "screens/battles/PaloLayerBattlesElement.h"
#include "services/ads/NotificationManager.h"

#include <algorithm>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerBattlesLobbyMain);

namespace {

BattlesLobbyItemPtr LobbyHeader(int32_t type) {
    auto item = std::make_shared<BattlesLobbyItem>();
    item->SetSection(type);
    return item;
}

BattlesLobbyItemPtr LobbyEmptyRow(int32_t kind) {
    auto item = std::make_shared<BattlesLobbyItem>();
    item->SetEmpty(kind);
    return item;
}

bool TrophiesAtStake(const Battle& battle) { return battle.mMyBattleRecord.GetRewardValue(kBattleRewardTrophies, kBattleResultWin) > 0; }

// The comparator reads mBattle unchecked, so a group may hold battle rows only; headers and empty
// rows go straight into mRows and are never sorted.
void SortByTimeToPlay(kelvstl::vector<BattlesLobbyItemPtr>& group) {
    std::stable_sort(group.begin(), group.end(),
                     [](const BattlesLobbyItemPtr& a, const BattlesLobbyItemPtr& b) { return a->mBattle->mPlayTimeout < b->mBattle->mPlayTimeout; });
}

} // namespace

PaloLayerBattlesLobbyMain::PaloLayerBattlesLobbyMain()
    : PaloLayerBattlesListBase(kSceneFile, "ScrollView_BattleLobbyMain_extended", "Dummy_BattlesLobbyMainItem", 0) {}

bool PaloLayerBattlesLobbyMain::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerBattlesLobbyMain.className.empty(); }

void PaloLayerBattlesLobbyMain::LoadMembers() {
    BindList(this);
    mTauntRow.reset();
}

void PaloLayerBattlesLobbyMain::OnViewUnload() {
    ForgetList();
    PaloScreenWidgetBase::OnViewUnload();
}

void PaloLayerBattlesLobbyMain::AttachToScene() {
    mYourTurnCount = 0;
    ClearRows();
}

void PaloLayerBattlesLobbyMain::OnViewHidden() {
    ClearRows();
    Reload();
}

void PaloLayerBattlesLobbyMain::SetBattles(const BattleList* battles) {
    if (!battles) return;
    ClearRows();
    mTauntRow.reset();
    int32_t index = -1;
    if (battles->empty()) {
        BuildEmptyRows();
    } else {
        index = BuildRows(*battles);
        // The player's battles wait for a move: a note tomorrow, unless they come back first.
        NotificationManager::GetInstance()->ScheduleBattlePendingNote();
    }
    Reload();
    // The row above the taunt row comes to the top, over a second. The scroll runs over the
    // content's height beyond the view; a list that fits the view has nowhere to go.
    if (index >= 1 && mScrollView) {
        const float range = mScrollView->getInnerContainerSize().height - mScrollView->getContentSize().height;
        if (range > 0) {
            // With rows 100 high, a content of 1200 and a view of 400, the range is 800: index 5
            // gives 4 * 100 / 800, or 50 percent. Index 10 would give 112.5 and is held at 100.
            const float percent = std::min(100.0f, (index - 1) * mItemSize.height / range * 100.0f);
            mScrollView->scrollToPercentVertical(percent, kTauntScrollSeconds, false);
        }
    }
}

void PaloLayerBattlesLobbyMain::BuildEmptyRows() {
    mRows.push_back(LobbyHeader(kLobbyHeaderYourTurn));
    mRows.push_back(LobbyEmptyRow(kEmptyYourTurn));
    mRows.push_back(LobbyHeader(kLobbyHeaderOpponentTurn));
}

int32_t PaloLayerBattlesLobbyMain::BuildRows(const BattleList& battles) {
    mYourTurnCount = 0;
    // The header goes into the rows before its count is known; the shared pointer lets the count
    // be set once the battles have been gone through.
    BattlesLobbyItemPtr yours = LobbyHeader(kLobbyHeaderYourTurn);
    mRows.push_back(yours);
    kelvstl::vector<BattlesLobbyItemPtr> atStake;
    kelvstl::vector<BattlesLobbyItemPtr> rest;
    for (const Battle* battle : battles) {
        // This test and the one in the second pass are opposites on the taunt action, so each
        // current battle lands in exactly one section.
        if (!battle || battle->mSource != kBattleSourceCurrent || battle->mMyBattleRecord.mBattleAction == kBattleActionTaunt) continue;
        (TrophiesAtStake(*battle) ? atStake : rest).push_back(std::make_shared<BattlesLobbyItem>(battle));
        ++mYourTurnCount;
    }
    // Equal times keep the reply's order, so that the list does not reshuffle between replies.
    SortByTimeToPlay(atStake);
    SortByTimeToPlay(rest);
    // Battles with times 20 and 10 at stake and one with time 5 for no trophies come out as 10,
    // 20, 5.
    mRows.insert(mRows.end(), atStake.begin(), atStake.end());
    mRows.insert(mRows.end(), rest.begin(), rest.end());
    yours->mCount = mYourTurnCount;
    if (mYourTurnCount == 0) mRows.push_back(LobbyEmptyRow(kEmptyYourTurn));

    mOpponentTurnCount = 0;
    BattlesLobbyItemPtr theirs;
    kelvstl::vector<BattlesLobbyItemPtr> noTrophies;
    for (const Battle* battle : battles) {
        if (!battle || battle->mSource != kBattleSourceCurrent || battle->mMyBattleRecord.mBattleAction != kBattleActionTaunt) continue;
        auto row = std::make_shared<BattlesLobbyItem>(battle);
        // The header is made with the first battle of this section, so a non-empty list without
        // one has no second section, whereas BuildEmptyRows adds that header regardless.
        if (!theirs) {
            theirs = LobbyHeader(kLobbyHeaderOpponentTurn);
            mRows.push_back(theirs);
        }
        ++mOpponentTurnCount;
        if (TrophiesAtStake(*battle)) {
            mRows.push_back(row);
        } else {
            noTrophies.push_back(row);
        }
    }
    mRows.insert(mRows.end(), noTrophies.begin(), noTrophies.end());
    if (theirs) theirs->mCount = mOpponentTurnCount;
    return FindTauntRow();
}

int32_t PaloLayerBattlesLobbyMain::FindTauntRow() {
    TimeManager* time = TimeManager::GetInstance();
    // Until the time is synchronised the limit is 0, and no unsigned time lies below it, so no
    // taunt is marked.
    uint64_t limit = time->IsSynchronised() ? static_cast<uint64_t>(time->GetSyncedServerTime()) : 0;
    mTauntRow.reset();
    int32_t found = -1;
    for (int32_t i = 0; i < GetRowCount(); ++i) {
        const Battle* battle = mRows[static_cast<size_t>(i)]->GetBattle();
        if (!battle || battle->mSource != kBattleSourceCurrent) continue;
        const BattleRecord& mine = battle->mMyBattleRecord;
        if (mine.mBattleAction != kBattleActionPlay || mine.mTauntId < 0) continue;
        // The limit drops to each earlier time found, which leaves the oldest; on a tie the first
        // row stays. With a server time of 1000 and taunts sent at 900, 700 and 700, the second of
        // them wins. A time at or past the server's is passed over, and so is a negative one,
        // which the cast makes huge.
        if (static_cast<uint64_t>(mine.mLastTauntSentTime) >= limit) continue;
        limit = static_cast<uint64_t>(mine.mLastTauntSentTime);
        found = i;
    }
    if (found >= 0) {
        mTauntRow = mRows[static_cast<size_t>(found)];
        mRows[static_cast<size_t>(found)]->mHasTaunt = true;
    }
    return found;
}

PaloLayerBattlesElement* PaloLayerBattlesLobbyMain::FindFtueBotRow() const {
    if (!mScrollView || !mScrollView->getInnerContainer()) return nullptr;
    // The search covers the row widgets and not mRows, so a battle that has no widget at the
    // moment is not found.
    for (palo2d::Node* child : mScrollView->getInnerContainer()->getChildren()) {
        auto* row = dynamic_cast<PaloLayerBattlesElement*>(child);
        if (!row) continue;
        std::shared_ptr<Battle> battle = row->GetBattle();
        // An empty bot id matches nothing; without that check an opponent with an empty id would
        // be taken for the bot.
        if (battle && !FtueBotId.empty() && battle->mOppBattleRecord.mRivoriId == FtueBotId) return row;
    }
    return nullptr;
}

} // namespace Zazi::RivoriApp
