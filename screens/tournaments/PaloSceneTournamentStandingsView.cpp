/*
 * Shows the standings of the current tournament as a scrolling list with the player's own row
 * docked, together with the tournament's card and prize ranges. Attaching subscribes to the
 * messages, resets the state of the visit and asks for the standings. The answer comes back
 * through HandleMessage and ends in SetStandings, which reloads the list; the list calls back here
 * to create and fill its rows. A failed answer starts a countdown in Update that asks again, up to
 * a limit. The claim and tie-breaker popups wait until the view is shown, and hiding undoes the
 * subscriptions.
 */
#include "screens/tournaments/PaloSceneTournamentStandingsView.h"

#include "app/TextFormatting.h"
#include "game/stats/LoadedGameStarter.h"
#include "palo/widgets/Text.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentEntry.h"
#include "profile/player/TournamentStanding.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/CrashReporterWrapper.h"
#include "screens/framework/PaloLayerNetworkLoader.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/tournaments/PaloLayerTournamentsItemView.h"
#include "screens/tournaments/PaloLayerTournamentsPlayerRankItem.h"
#include "screens/tournaments/TournamentScreenParts.h"
#include "services/ads/AdsManager.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneTournamentStandingsView);

namespace Screens = TournamentScreens;

bool PaloSceneTournamentStandingsView::IsReaderRegistered() {
    return !sPaloScreenReaderEntry_PaloSceneTournamentStandingsView.className.empty();
}

// Changes the rows in place and returns the index of the player's own row, or -1 when there is
// none. The gap row stands for players the list leaves out, so it needs a total above the number
// of rows. With ten rows and the own row last at standing 57, 57 differs from 10, so the gap goes
// in before it and the result is 10; at standing 10 the gap follows it and the result is 9.
int32_t PaloSceneTournamentStandingsView::PlaceGapRow(Rows& rows, int32_t totalPlayers, bool finished) {
    if (!finished && totalPlayers >= kGapRowMinimumPlayers && totalPlayers > static_cast<int32_t>(rows.size())) {
        auto* gap = new TournamentStanding();
        gap->mIsGapRow = true;
        gap->UpdateDisplayKind();
        const TournamentStanding* last = rows.empty() ? nullptr : rows.back();
        // An own row below a jump in the positions stays last, under the gap.
        if (last && last->mIsMe && last->mStanding != static_cast<int32_t>(rows.size())) rows.insert(rows.end() - 1, gap);
        else rows.push_back(gap);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] && rows[i]->mIsMe) return static_cast<int32_t>(i);
    }
    return -1;
}

void PaloSceneTournamentStandingsView::LoadMembers() {
    using Screens::Find;
    if (palo2d::Node* dummy = Find<palo2d::Node>(this, "Dummy_ProjectNode_PlayerRank", kSceneFile)) {
        // Read before the list is set up, because setItemSize and later CreateRowNode use this
        // size.
        mRowSize = dummy->getContentSize();
        // The scene file's row only gives the rows' size: left drawn, it stood under an empty
        // list as a player "1 Player 0" who is no one.
        dummy->setVisible(false);
    }
    mList = Find<palo2d::ui::UIScrollViewExtended>(this, "ScrollView_TourStandings_extended", kSceneFile);
    if (mList) {
        mList->setItemObserver(this);
        mList->setDockingObserver(this);
        mList->setDirection(palo2d::ui::ScrollView::Direction::VERTICAL);
        mList->setItemSize(mRowSize, false);
    }
    mLoader = Find<PaloLayerNetworkLoader>(this, "ProjectNode_NetworkLoader", kSceneFile);
    mCard = Find<PaloLayerTournamentsItemView>(this, "ProjectNode_TournamentItemDetails", kSceneFile);
    mStandingsPanel = Find<palo2d::Node>(this, "Panel_TournamentStandings", kSceneFile);
    mSilverRangeText = Find<palo2d::ui::Text>(this, "Text_SilverRange", kSceneFile);
    mSilverPrizeText = Find<palo2d::ui::Text>(this, "Text_SilverCoinPrize", kSceneFile);
    mBronzeRangeText = Find<palo2d::ui::Text>(this, "Text_BronzeRange", kSceneFile);
    mBronzePrizeText = Find<palo2d::ui::Text>(this, "Text_BronzeCoinPrize", kSceneFile);
    mSilverPictures[0] = Find<palo2d::Node>(this, "Image_SilverTrophy", kSceneFile);
    mSilverPictures[1] = Find<palo2d::Node>(this, "Image_SilverCoin", kSceneFile);
    mBronzePictures[0] = Find<palo2d::Node>(this, "Image_BronzeTrophy", kSceneFile);
    mBronzePictures[1] = Find<palo2d::Node>(this, "Image_BronzeCoin", kSceneFile);
    mTitleText = Find<palo2d::ui::Text>(this, "Text_TournamentName", kSceneFile);
    mEmptyText = Find<palo2d::ui::Text>(this, "Text_NoStandings", kSceneFile);
    mEntry = nullptr;
    mStandings = nullptr;
    if (mCard) {
        mCard->SetMode(PaloLayerTournamentsItemView::kModeStandings);
        mCard->SetStandingsScene(this);
    }
    if (mLoader && mStandingsPanel) mLoader->SetLayerSize(mStandingsPanel->getContentSize());
}

void PaloSceneTournamentStandingsView::OnViewUnload() {
    // The timer goes first, so that Update cannot run against pointers that have been cleared.
    Unregister();
    mEntry = nullptr;
    mStandings = nullptr;
    mList = nullptr;
    mLoader = nullptr;
    mCard = nullptr;
    mTitleText = mSilverRangeText = mSilverPrizeText = mBronzeRangeText = mBronzePrizeText = mEmptyText = nullptr;
    mSilverPictures[0] = mSilverPictures[1] = mBronzePictures[0] = mBronzePictures[1] = nullptr;
    mStandingsPanel = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloSceneTournamentStandingsView::AttachToScene() {
    if (CrashReporterWrapper::HasInstance()) CrashReporterWrapper::GetInstance()->SetCustomKey("game", "");
    // Subscribed before RefreshStandings asks, so that the answer finds a listener. OnViewHidden
    // must name the same messages, or a hidden view would go on handling them.
    Screens::Subscribe(this, {kMsgStandingsAnswered, kMsgGameDataAnswered, kMsgStartLoadedGame, kMsgViewAllRequested, kMsgErrorPopupShown,
                              kMsgConnectionChanged, kMsgGameServerAnswered});
    mLastAnswerCode = 0;
    mFailureAwaitsCode = false;
    mRetries = 0;
    mRetryInMs = 0;
    mShown = false;
    mTieBreakerDue = false;
    if (mStandingsPanel) mStandingsPanel->setVisible(true);
    ShowEmptyState(nullptr);
    mEntry = StatsManager::GetInstance()->FindEntryForStatus();
    if (!mEntry) {
        // Nothing to ask for: the list says so, and no spinner waits for an answer.
        ShowLoader(false);
        ShowEmptyState(kNoStandingsText);
        return;
    }
    mEntry->Refresh();
    if (mCard) mCard->SetEntry(mEntry);
    Screens::SetRawText(mTitleText, mEntry->GetTitle());
    ShowPrizeRanges();
    RefreshStandings();
}

void PaloSceneTournamentStandingsView::ShowPrizeRanges() {
    const Tournament* tournament = mEntry && mEntry->mStatus ? mEntry->mStatus->mTournament : nullptr;
    // A tournament without a silver or bronze range leaves its texts empty.
    const PrizeInstance* silver = tournament ? tournament->FindPrizeForPosition(2) : nullptr;
    // Bronze starts one past silver's end: silver 2 to 10 leads to a lookup for position 11.
    // Without silver there is no bronze either.
    const PrizeInstance* bronze = silver && tournament ? tournament->FindPrizeForPosition(silver->mMaxPosition + 1) : nullptr;
    Screens::SetRawText(mSilverRangeText, silver ? Screens::FormatPositionRange(silver->mMinPosition, silver->mMaxPosition) : kelvstl::string());
    Screens::SetRawText(mSilverPrizeText, silver ? mEntry->mSilverPrizeText : kelvstl::string());
    Screens::SetRawText(mBronzeRangeText, bronze ? Screens::FormatPositionRange(bronze->mMinPosition, bronze->mMaxPosition) : kelvstl::string());
    Screens::SetRawText(mBronzePrizeText, bronze ? mEntry->mBronzePrizeText : kelvstl::string());
    // A range the tournament does not give shows neither its trophy nor a coin without an amount.
    for (palo2d::Node* picture : mSilverPictures) {
        if (picture) picture->setVisible(silver != nullptr);
    }
    for (palo2d::Node* picture : mBronzePictures) {
        if (picture) picture->setVisible(bronze != nullptr);
    }
}

// A true result from the request leaves the spinner up for the answer, which HandleMessage
// receives as kMsgStandingsAnswered. Standings already in the list stay when nothing was asked.
void PaloSceneTournamentStandingsView::RefreshStandings() {
    if (!PaloLayerTournamentsPlayerRankItem::RequestStandings(true)) {
        // Nothing was asked (no tournament, or its prize collected): no answer will come.
        ShowLoader(false);
        if (!mStandings) ShowEmptyState(kNoStandingsText);
        return;
    }
    ShowEmptyState(nullptr);
    ShowLoader(true);
}

void PaloSceneTournamentStandingsView::ShowLoader(bool shown) {
    if (!mLoader) return;
    if (shown) mLoader->Show();
    else mLoader->Hide();
}

void PaloSceneTournamentStandingsView::ShowEmptyState(const char* textId) {
    mEmptyStateText = textId ? textId : "";
    if (!mEmptyText) return;
    mEmptyText->setVisible(textId != nullptr);
    if (!textId) return;
    // The scene file's label is one line as wide as its text: a longer text (the failure's)
    // wraps inside the list's width instead of running past both edges.
    if (mStandingsPanel) {
        // The text area is measured before scaling, so the width is divided by the scale: a panel
        // 600 wide and a scale of 0.5 give 1080, drawn as 540. A scale of zero or less counts as
        // 1, which avoids a division by zero.
        const float scale = mEmptyText->getScaleX() > 0 ? mEmptyText->getScaleX() : 1.0f;
        mEmptyText->setTextAreaSize(palo2d::Size(mStandingsPanel->getContentSize().width * 0.9f / scale, 0));
        mEmptyText->setTextHorizontalAlignment(palo2d::TextHAlignment::CENTER);
    }
    mEmptyText->setString(textId, false);
}

// The scene change is over here, so popups may open. The due flag is cleared before the
// tie-breaker opens, so that one answer opens it once.
void PaloSceneTournamentStandingsView::OnViewShown() {
    mShown = true;
    OfferClaim();
    if (mTieBreakerDue) {
        mTieBreakerDue = false;
        PaloSceneManager::GetInstance()->ShowViewByName(kTieBreakerPopup, nullptr);
    }
}

// A finished entry in the medal range is needed to get past the first check. An uncollected prize
// opens the claim popup with the entry; otherwise an ended tournament is marked collected without
// a popup.
void PaloSceneTournamentStandingsView::OfferClaim() {
    if (!mEntry || !mEntry->mIsFinished || !mEntry->mInMedalRange) return;
    const bool collected = Screens::ReadBool(u"Tournaments.isCurrentTournamentCollected", false);
    if (!collected && mEntry->mHasPrize) {
        PaloSceneManager::GetInstance()->ShowViewByName(kClaimPopup, mEntry);
        return;
    }
    TournamentStatus* status = mEntry->mStatus;
    if (status && status->mTournament && status->mState == TournamentStatus::kStateEnded && status->mDetailsLoaded) {
        // Leaving the ended state means that the next call fails the check above, so the
        // completion is not sent again.
        status->mState = TournamentStatus::kStateCollected;
        mEntry->SendCompleted();
    }
}

// mEntry is kept for OnNavigatedBack, which dismisses it. mStandings points into the tournament's
// status and is dropped with the visit.
void PaloSceneTournamentStandingsView::OnViewHidden() {
    Screens::Unsubscribe(this, {kMsgStandingsAnswered, kMsgGameDataAnswered, kMsgStartLoadedGame, kMsgViewAllRequested, kMsgErrorPopupShown,
                                kMsgConnectionChanged, kMsgGameServerAnswered});
    Unregister();
    mRetryInMs = 0;
    mShown = false;
    mTieBreakerDue = false;
    mStandings = nullptr;
    if (mStandingsPanel) mStandingsPanel->setVisible(false);
}

void PaloSceneTournamentStandingsView::OnNavigatedBack() {
    if (mEntry) mEntry->Dismiss();
    mEntry = nullptr;
    StatsManager::GetInstance()->LeaveTournament();
}

// Some messages carry a plain number in the data pointer, which is cast back and must not be
// followed as an address.
bool PaloSceneTournamentStandingsView::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMsgGameDataAnswered:
        if (data) {
            // A replay is under way: a connection change no longer sends the player away.
            Screens::Unsubscribe(this, {kMsgConnectionChanged});
            if (Ads::AdsManager::HasInstance()) Ads::AdsManager::GetInstance()->ShowInterstitialForPlacement(kWatchPlacement);
            LoadedGameStarter::Start();
            JsonSettingsStore* store = JsonSettingsStore::GetInstance();
            int32_t watched = 0;
            store->ReadField(u"DeviceSettings.GamesWatched", INT32_MIN, INT32_MAX, watched);
            store->SetInt(u"DeviceSettings.GamesWatched", watched + 1);
            UserProfile::GetInstance()->SaveSettings();
        }
        PaloFullScreenNetworkLoader::GetInstance()->Hide();
        break;
    case kMsgStartLoadedGame:
        PaloFullScreenNetworkLoader::GetInstance()->Hide();
        Screens::Send(kMsgShowGameScene);
        break;
    case kMsgConnectionChanged:
        if (!Screens::IsOnline()) {
            ShowLoader(false);
            Screens::BackToMainMenuOffline();
        }
        break;
    case kMsgStandingsAnswered: {
        OnStandingsReply(reinterpret_cast<intptr_t>(data) != 0);
        TournamentStatus* status = StatsManager::GetInstance()->GetCurrentTournamentStatus();
        if (status) {
            // A popup opened while the scene change into this view still runs would be closed
            // by it: the tie-breaker then waits for the end of the opening.
            if (status->HasTieBreakRival()) {
                if (mShown) PaloSceneManager::GetInstance()->ShowViewByName(kTieBreakerPopup, nullptr);
                else mTieBreakerDue = true;
            }
            // Cleared once the tie-break check has run, whatever its result, so that it does not
            // carry over to the next answer.
            status->mImprovedBest = false;
        }
        break;
    }
    case kMsgViewAllRequested:
        ShowEmptyState(nullptr);
        ShowLoader(true);
        break;
    case kMsgErrorPopupShown: ShowLoader(false); break;
    case kMsgGameServerAnswered: {
        // The code may arrive before or after the failed reply it belongs to. If before,
        // OnStandingsReply reads it from mLastAnswerCode; if after, mFailureAwaitsCode lets it
        // replace the text already shown, once.
        mLastAnswerCode = reinterpret_cast<intptr_t>(data);
        // The answer that failed the standings came, but could not be used: the list says so
        // rather than that it could not be fetched.
        const bool unusable = mLastAnswerCode == kAnswerEmpty || mLastAnswerCode == kAnswerUnusable;
        if (mFailureAwaitsCode && !mStandings) ShowEmptyState(unusable ? kStandingsRefusedText : kStandingsFailedText);
        mFailureAwaitsCode = false;
        break;
    }
    default: break;
    }
    return true;
}

// Turns a reply into either a filled list or a later retry. The spinner stays up between retries,
// and the failure text waits until the retries are used up and there are no standings to keep.
void PaloSceneTournamentStandingsView::OnStandingsReply(bool ok) {
    if (!ok) {
        mEntry = nullptr;
        // A failing server is asked again after a growing pause, and at most a few times.
        if (mRetries < kMaxRetries) {
            // The shift uses the count before it is raised, so the pauses are one, two, then four
            // times kFirstRetryMs, as far as kMaxRetries allows.
            mRetryInMs = kFirstRetryMs << mRetries;
            ++mRetries;
            if (!IsRegistered()) Register();
        } else {
            mRetryInMs = 0;
            ShowLoader(false);
            if (!mStandings) {
                // The list's rows, made before any answer, hold the scene file's sample texts.
                SetStandings(nullptr, false);
                const bool unusable = mLastAnswerCode == kAnswerEmpty || mLastAnswerCode == kAnswerUnusable;
                ShowEmptyState(unusable ? kStandingsRefusedText : kStandingsFailedText);
                mFailureAwaitsCode = true;
            }
        }
        return;
    }
    mRetries = 0;
    mRetryInMs = 0;
    mEntry = StatsManager::GetInstance()->FindEntryForStatus();
    if (mEntry && mEntry->mStatus) {
        if (mCard) mCard->SetEntry(mEntry);
        // The view keeps a pointer to the status's own rows, not a copy, and a gap row is inserted
        // into those same rows.
        SetStandings(&mEntry->mStatus->mStandings, mEntry->mIsFinished);
        mEntry->Refresh();
        ShowLoader(false);
    }
    Screens::Send(kMsgHeaderRefresh);
}

// Counts down to a due retry and takes itself off the timer when none is due. With 40 ms left and
// ticks of 16 ms it goes to 24, 8 and -8, and the third tick asks again.
void PaloSceneTournamentStandingsView::Update(int64_t, int32_t tickMs) {
    if (mRetryInMs <= 0) {
        Unregister();
        return;
    }
    mRetryInMs -= tickMs;
    if (mRetryInMs > 0) return;
    // Cleared and unregistered before asking, so that a failure answered during the request can
    // set a new pause that stays.
    mRetryInMs = 0;
    Unregister();
    if (!PaloLayerTournamentsPlayerRankItem::RequestStandings(true)) {
        ShowLoader(false);
        if (!mStandings) ShowEmptyState(kNoStandingsText);
    }
}

// mStandings is set first because the reload leads to FillRow, which reads it. PlaceGapRow runs
// before the size is taken, so that the gap row is counted. Null rows give no docked row and an
// item count of zero.
void PaloSceneTournamentStandingsView::SetStandings(Rows* rows, bool finished) {
    mStandings = rows;
    const int32_t docked = rows ? PlaceGapRow(*rows, mEntry ? mEntry->GetTotalPlayers() : 0, finished) : -1;
    ShowEmptyState(rows && !rows->empty() ? nullptr : kNoStandingsText);
    if (!mList) return;
    mList->setDockedItemIndex(docked);
    mList->reloadItems(rows ? static_cast<int>(rows->size()) : 0);
}

palo2d::Node* PaloSceneTournamentStandingsView::CreateRowNode() {
    PaloView* view = GetOwner();
    palo2d::Node* node = nullptr;
    if (view) {
        // The rows join this view, so its hooks reach them; the view's load pass has begun when
        // the list makes them, so they are loaded here.
        const size_t before = view->GetWidgets().size();
        node = PaloSceneHelpers::CreateNodeForView(PaloLayerTournamentsPlayerRankItem::kSceneFile, view, mRowSize);
        const kelvstl::vector<IPaloViewLifeCycle*> widgets = view->GetWidgets();
        // Starts at the first widget the new row added, so that those already in the view are not
        // loaded again here. The list is a copy, so a widget joining the view during the load
        // cannot upset the loop.
        for (size_t i = before; node && i < widgets.size(); ++i) widgets[i]->LoadMembers();
    }
    auto* row = dynamic_cast<PaloLayerTournamentsPlayerRankItem*>(node);
    if (!row) Screens::ReportMiss(PaloLayerTournamentsPlayerRankItem::kSceneFile, "root");
    return row;
}

palo2d::Node* PaloSceneTournamentStandingsView::createItem(palo2d::ui::UIScrollViewExtended*, int) { return CreateRowNode(); }

palo2d::Node* PaloSceneTournamentStandingsView::createDockedNode(palo2d::ui::UIScrollViewExtended*) { return CreateRowNode(); }

// An index outside the standings, or no standings at all, still reaches Fill, with null, instead
// of leaving the row untouched.
void PaloSceneTournamentStandingsView::FillRow(palo2d::Node* node, int index) {
    auto* row = dynamic_cast<PaloLayerTournamentsPlayerRankItem*>(node);
    if (!row) return;
    const bool inRange = mStandings && index >= 0 && index < static_cast<int>(mStandings->size());
    row->Fill(inRange ? (*mStandings)[static_cast<size_t>(index)] : nullptr);
}

void PaloSceneTournamentStandingsView::fillItem(palo2d::ui::UIScrollViewExtended*, int index, palo2d::Node* node) { FillRow(node, index); }

// Refills the rows the list already holds, taking its children in order as rows 0, 1, 2 and on.
// After SetStandings with null, these rows are passed null.
void PaloSceneTournamentStandingsView::onItemsReloaded() {
    if (!mList || !mList->getInnerContainer()) return;
    int index = 0;
    for (palo2d::Node* node : mList->getInnerContainer()->getChildren()) FillRow(node, index++);
}

void PaloSceneTournamentStandingsView::dockStateChanged(palo2d::ui::UIScrollViewExtended* view, palo2d::Node* node, int) {
    if (!view || view->getDockedItemIndex() < 0) return;
    // The docked row follows the index the list has docked, which SetStandings took from
    // PlaceGapRow. Without standings the -1 fails FillRow's range check, so Fill gets null.
    FillRow(node, mStandings ? view->getDockedItemIndex() : -1);
}

} // namespace Zazi::RivoriApp
