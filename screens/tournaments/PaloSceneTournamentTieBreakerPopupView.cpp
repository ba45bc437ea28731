/*
 * Fills a side-by-side view of two tied players once, at load, and lets the two standings stored
 * then decide everything that follows. Slot 0 of every pair is the player's own row and slot 1 the
 * rival's, so the first player's animation stands for a win. LoadMembers finds the widgets and
 * ends in FillPlayers; OnViewShown plays the animation and sound of the outcome; the continue
 * button plays the way out for the same outcome, and its end closes the top view.
 */
#include "screens/tournaments/PaloSceneTournamentTieBreakerPopupView.h"

#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStanding.h"
#include "profile/player/TournamentStatus.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/tournaments/PaloLayerTournamentTieBreakerTarget.h"
#include "screens/tournaments/TournamentScreenParts.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneTournamentTieBreakerPopupView);

namespace Screens = TournamentScreens;

// Reads the static entry named after this class; an entry with an empty class name counts as not
// registered.
bool PaloSceneTournamentTieBreakerPopupView::IsReaderRegistered() {
    return !sPaloScreenReaderEntry_PaloSceneTournamentTieBreakerPopupView.className.empty();
}

void PaloSceneTournamentTieBreakerPopupView::LoadMembers() {
    using Screens::Find;
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) Screens::ReportMiss(kSceneFile, "timeline");
    mRankTexts[0] = Find<palo2d::ui::Text>(this, "Text_Rank_Player1", kSceneFile);
    mRankTexts[1] = Find<palo2d::ui::Text>(this, "Text_Rank_Player2", kSceneFile);
    mScoreTexts[0] = Find<palo2d::ui::Text>(this, "Text_Score_Player1", kSceneFile);
    mScoreTexts[1] = Find<palo2d::ui::Text>(this, "Text_Score_Player2", kSceneFile);
    mNameTexts[0] = Find<palo2d::ui::Text>(this, "Text_PlayerName1", kSceneFile);
    mNameTexts[1] = Find<palo2d::ui::Text>(this, "Text_PlayerName2", kSceneFile);
    mTitleText = Find<palo2d::ui::Text>(this, "Text_Score_Title", kSceneFile);
    mPictures[0] = Find<palo2d::ui::ImageView>(this, "Image_Pic_Player1", kSceneFile);
    mPictures[1] = Find<palo2d::ui::ImageView>(this, "Image_Pic_Player2", kSceneFile);
    mContinueButton = Find<palo2d::ui::Button>(this, "Button_Continue", kSceneFile);
    mTargets[0] = Find<PaloLayerTournamentTieBreakerTarget>(this, "FileNode_Tie_Player1", kSceneFile);
    mTargets[1] = Find<PaloLayerTournamentTieBreakerTarget>(this, "FileNode_Tie_Player2", kSceneFile);
    // Reset before FillPlayers, which returns early when the tournament or one of the two rows is
    // missing; a popup loaded again would otherwise keep the standings of an earlier tie.
    mOwnStanding = -1;
    mRivalStanding = -1;
    // Has to follow the lookups, because it writes through the pointers they set.
    FillPlayers();
}

void PaloSceneTournamentTieBreakerPopupView::OnViewUnload() {
    for (int i = 0; i < 2; ++i) {
        mRankTexts[i] = mScoreTexts[i] = mNameTexts[i] = nullptr;
        mPictures[i] = nullptr;
        mTargets[i] = nullptr;
    }
    mTitleText = nullptr;
    mContinueButton = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloSceneTournamentTieBreakerPopupView::FillPlayers() {
    const TournamentStatus* status = StatsManager::GetInstance()->GetCurrentTournamentStatus();
    const Tournament* tournament = status ? status->mTournament : nullptr;
    if (!tournament) return;
    if (mTitleText) mTitleText->setString(tournament->mTaskTitle, false);
    if (!status->mOwnRow || !status->mRivalRow) return;
    const TournamentStanding* rows[2] = {status->mOwnRow, status->mRivalRow};
    // Kept as plain numbers so that HasWon gives the same answer at showing and at closing, even
    // if the status changes in between. The lower position wins: own standing 4 against a rival's
    // 5 makes HasWon true.
    mOwnStanding = rows[0]->mStanding;
    mRivalStanding = rows[1]->mStanding;
    for (int i = 0; i < 2; ++i) {
        Screens::SetRawText(mRankTexts[i], PaloSceneHelpers::FormatNumberWithSeparator(rows[i]->mStanding, 1));
        Screens::SetRawText(mScoreTexts[i], PaloSceneHelpers::FormatNumberWithSeparator(rows[i]->mValue, 1));
        Screens::SetRawText(mNameTexts[i], rows[i]->GetDisplayName());
        if (mPictures[i]) mPictures[i]->loadTexture(rows[i]->GetPictureName(true), palo2d::ui::Widget::TextureResType::LOCAL);
        // Each player has an own mini target score, while the tie-break time belongs to the
        // tournament and is the same for both.
        if (mTargets[i]) mTargets[i]->SetTarget(rows[i]->mMiniTargetScore, tournament->mTieBreakTimeSecs, false);
    }
    if (RivoriTelemetryCoordinator::HasInstance()) {
        RivoriTelemetryCoordinator::GetInstance()->LogEvent3661(rows[0]->mRivoriId, rows[1]->mRivoriId, rows[0]->mValue, rows[0]->mMiniTargetScore,
                                                                rows[1]->mMiniTargetScore);
    }
}

void PaloSceneTournamentTieBreakerPopupView::OnViewShown() {
    const bool won = HasWon();
    Screens::PlayStep(this, GetTimeline(), kSceneFile, won ? kAnimPlayer1 : kAnimPlayer2, false, {});
    Screens::PlaySound(won ? kSoundWon : kSoundLost);
}

void PaloSceneTournamentTieBreakerPopupView::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // The tap sounds first: without the way-out animation the popup closes, and is freed, at once.
    PaloScreenWidget::OnTouch(sender, type);
    // The null check on the sender matters when the scene has no continue button: the member is
    // then null too, and a null sender would compare equal to it.
    if (sender && sender == mContinueButton && type == palo2d::ui::Widget::TouchEventType::ENDED) {
        Screens::PlayStep(this, GetTimeline(), kSceneFile, HasWon() ? kAnimPlayer1Out : kAnimPlayer2Out, false,
                          [this](const kelvstl::string& name) { OnAnimationFinished(name); });
    }
}

void PaloSceneTournamentTieBreakerPopupView::OnAnimationFinished(const kelvstl::string& name) {
    // The name is checked because the end of another animation must leave the popup open.
    if (name == kAnimPlayer1Out || name == kAnimPlayer2Out) PaloSceneManager::GetInstance()->CloseTopView();
}

} // namespace Zazi::RivoriApp
