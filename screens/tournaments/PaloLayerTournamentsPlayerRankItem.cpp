/*
 * Binds one recycled row widget to a borrowed standings row and turns its taps into server
 * requests. LoadMembers has to find the widgets before Fill can write to them, and Fill keeps its
 * argument in mRow, which the picture message, the row animation and Watch read later. The row
 * object must therefore stay alive until the next Fill or the unload. RequestStandings stands
 * apart: it is static and works from the statistics manager's current tournament, not from a row.
 */
#include "screens/tournaments/PaloLayerTournamentsPlayerRankItem.h"

#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStanding.h"
#include "profile/player/TournamentStatus.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloLayerNetworkLoader.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/tournaments/PaloLayerTournamentTieBreakerTarget.h"
#include "screens/tournaments/TournamentScreenParts.h"
#include "server/CommandManager.h"
#include "server/GetPlayerProfileCommand.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerTournamentsPlayerRankItem);

namespace Screens = TournamentScreens;

bool PaloLayerTournamentsPlayerRankItem::IsReaderRegistered() {
    return !sPaloScreenReaderEntry_PaloLayerTournamentsPlayerRankItem.className.empty();
}

// True means that a command was queued, not that standings have arrived; each early return leaves
// the command queue untouched.
bool PaloLayerTournamentsPlayerRankItem::RequestStandings(bool top) {
    StatsManager* stats = StatsManager::GetInstance();
    const int64_t id = stats->GetCurrentTournamentId();
    // An id of -1 stands for no current tournament, so it must never reach a command.
    if (id == -1) return false;
    const TournamentStatus* status = stats->GetCurrentTournamentStatus();
    // A collected tournament's standings are not asked for again.
    if (status && status->mState == TournamentStatus::kStateCollected) return false;
    if (!NARC::CommandManager::HasInstance()) return false;
    NARC::CommandManager* commands = NARC::CommandManager::GetInstance();
    const int32_t type = top ? NARC::GetTopTournamentDetailsCommand::kTypeId : NARC::GetTournamentDetailsCommand::kTypeId;
    // Both kinds of request are handled through their common base, which holds the tournament id.
    // The cast also turns a null from CreateCommand into the false return below.
    auto* command = dynamic_cast<NARC::TournamentDetailsCommand*>(commands->CreateCommand(type));
    if (!command) return false;
    command->mTournamentId = id;
    commands->AddCommand(command);
    commands->SweepNow();
    return true;
}

const char* PaloLayerTournamentsPlayerRankItem::AnimationOfKind(int32_t kind) {
    switch (kind) {
    case TournamentStanding::kDisplayOther: return kAnimDefault;
    case TournamentStanding::kDisplayOwn: return kAnimUserEntry;
    case TournamentStanding::kDisplayGap: return kAnimGapRow;
    default: return nullptr;
    }
}

const char* PaloLayerTournamentsPlayerRankItem::TrophyOfPosition(int32_t position) {
    switch (position) {
    case 1: return "Common/trophy_golden.png";
    case 2: return "Common/trophy_silver.png";
    case 3: return "Common/trophy_bronze.png";
    default: return nullptr;
    }
}

void PaloLayerTournamentsPlayerRankItem::LoadMembers() {
    using Screens::Find;
    mNameText = Find<palo2d::ui::Text>(this, "Text_PlayerName", kSceneFile);
    mRankText = Find<palo2d::ui::Text>(this, "Text_PlayerRank", kSceneFile);
    mScoreText = Find<palo2d::ui::Text>(this, "Text_PlayerScore", kSceneFile);
    mWatchButton = Find<palo2d::ui::Button>(this, "Button_Watch", kSceneFile);
    mViewAllButton = Find<palo2d::ui::Button>(this, "Button_ViewAll", kSceneFile);
    mPicture = Find<palo2d::ui::ImageView>(this, "Image_PlayerProfileImage", kSceneFile);
    mTrophy = Find<palo2d::ui::ImageView>(this, "Image_Trophy", kSceneFile);
    mTiePanel = Find<palo2d::ui::Layout>(this, "Panel_TieBreaker", kSceneFile);
    mTieTarget = Find<PaloLayerTournamentTieBreakerTarget>(this, "FileNode_TieBreaker", kSceneFile);
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) Screens::ReportMiss(kSceneFile, "timeline");
    // A loaded row belongs to no player until Fill runs; LoadPicture and Watch rely on this null
    // to do nothing.
    mRow = nullptr;
}

void PaloLayerTournamentsPlayerRankItem::OnViewUnload() {
    mRankText = mNameText = mScoreText = nullptr;
    mPicture = mTrophy = nullptr;
    mWatchButton = mViewAllButton = nullptr;
    mTiePanel = nullptr;
    mTieTarget = nullptr;
    mRow = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloLayerTournamentsPlayerRankItem::AttachToScene() { Screens::Subscribe(this, {kMsgPictureArrived}); }

void PaloLayerTournamentsPlayerRankItem::OnViewHidden() { Screens::Unsubscribe(this, {kMsgPictureArrived}); }

bool PaloLayerTournamentsPlayerRankItem::HandleMessage(unsigned int id, void* data) {
    // The message's data names the row widget it is meant for, so the other subscribed rows leave
    // their pictures alone.
    if (id == kMsgPictureArrived && data == this) LoadPicture();
    return true;
}

// With null the widget is hidden and its texts and pictures are left as they were, which is
// harmless because the next non-null Fill writes them again.
void PaloLayerTournamentsPlayerRankItem::Fill(TournamentStanding* row) {
    mRow = row;
    // A place of the list without a row of the standings shows no one.
    setVisible(row != nullptr);
    if (row) {
        // A row without a rank (the rule refused the one it named) shows none.
        Screens::SetRawText(mRankText, row->mStanding > 0 ? Screens::Decimal(row->mStanding) : kelvstl::string());
        Screens::SetRawText(mScoreText, row->mValueText);
        if (mNameText) {
            // The label cuts a longer name and ends it in "...".
            mNameText->setMaxLength(kNameLength);
            mNameText->setString(row->GetDisplayName(), true);
        }
        LoadPicture();
        if (mTrophy) {
            // The trophy is hidden, not just left unloaded: a widget reused from position 2 for
            // position 4 gets null here and would otherwise still show the silver cup.
            const char* trophy = TrophyOfPosition(row->mStanding);
            if (trophy) mTrophy->loadTexture(trophy, palo2d::ui::Widget::TextureResType::PLIST);
            mTrophy->setVisible(trophy != nullptr);
        }
        StatsManager* stats = StatsManager::GetInstance();
        const TournamentStatus* status = stats->GetCurrentTournamentStatus();
        // Ties are not shown when the task type is kTaskPointsScored, even if the row is marked as
        // tied. The status test comes first because the target below reads the tournament through
        // it.
        const bool tied = status && stats->GetCurrentTournamentTaskType() != kTaskPointsScored && row->mIsTied;
        if (mTiePanel) mTiePanel->setVisible(tied);
        if (tied && status->mTournament && mTieTarget) mTieTarget->SetTarget(row->mMiniTargetScore, status->mTournament->mTieBreakTimeSecs, false);
        PlayRowAnimation();
    }
    if (!mWatchButton) return;
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    // This case applies to an empty row as well. When watching is enabled, an empty row leaves the
    // button as it was, while the gap row and the player's own row hide it.
    if (!player || !player->IsWatchButtonEnabled()) {
        mWatchButton->setVisible(false);
    } else if (row) {
        mWatchButton->setVisible(row->mDisplayKind != TournamentStanding::kDisplayGap && !row->mIsMe);
    }
}

void PaloLayerTournamentsPlayerRankItem::PlayRowAnimation() {
    const char* name = mRow ? AnimationOfKind(mRow->mDisplayKind) : nullptr;
    // A kind without an animation is skipped silently; a miss is reported only when a named
    // animation fails to play.
    if (name && !PlayAnimation(name, 0)) Screens::ReportMiss(kSceneFile, name);
}

// Runs from Fill and again when the picture message arrives, asking the row for its picture name
// each time instead of keeping an earlier one.
void PaloLayerTournamentsPlayerRankItem::LoadPicture() {
    if (!mPicture || !mRow) return;
    mPicture->loadTexture(mRow->GetPictureName(true), palo2d::ui::Widget::TextureResType::LOCAL);
}

void PaloLayerTournamentsPlayerRankItem::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (sender && type == palo2d::ui::Widget::TouchEventType::ENDED) {
        if (sender == mWatchButton) {
            if (RivoriTelemetryCoordinator::HasInstance()) RivoriTelemetryCoordinator::GetInstance()->LogScreenAction("Watch - T", "Tournaments");
            Watch();
        } else if (sender == mViewAllButton) {
            // The result is ignored: the view-all message goes out even when no standings could be
            // asked for, as for a collected tournament.
            RequestStandings(false);
            Screens::Send(kMsgViewAllRequested);
        }
    }
    PaloScreenWidget::OnTouch(sender, type);
}

void PaloLayerTournamentsPlayerRankItem::Watch() {
    // The connection is tested before the row, so an offline tap gets the popup and the way back
    // even on a widget without a row.
    if (!Screens::IsOnline()) {
        FervoPopUpManager::ShowNoInternetPopup();
        Screens::Post(kMsgGoBack);
        return;
    }
    if (!mRow) return;
    StatsManager* stats = StatsManager::GetInstance();
    // The game request takes the tournament id as decimal text, so an id of 42 is passed as "42".
    const kelvstl::string key = Screens::Decimal(stats->GetCurrentTournamentId());
    if (TournamentStatus* status = stats->GetCurrentTournamentStatus()) status->SetScore(0);
    PaloFullScreenNetworkLoader::GetInstance()->Show();
    if (NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile()) player->RequestGameData(mRow->mRivoriId, "tournament", key, true);
}

} // namespace Zazi::RivoriApp
