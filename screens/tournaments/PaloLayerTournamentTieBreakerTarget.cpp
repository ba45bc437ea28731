/*
 * Shows a tie-break score and time in two texts and plays the look for the place they appear in.
 * LoadMembers finds the texts and the timeline, and SetTarget fills them, so a target set before
 * loading leaves no text behind.
 */
#include "screens/tournaments/PaloLayerTournamentTieBreakerTarget.h"

#include "app/AppUtilities.h"
#include "app/TextFormatting.h"
#include "palo/widgets/Text.h"
#include "screens/tournaments/TournamentScreenParts.h"

#include <string>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerTournamentTieBreakerTarget);

bool PaloLayerTournamentTieBreakerTarget::IsRegistered() {
    return !sPaloScreenReaderEntry_PaloLayerTournamentTieBreakerTarget.className.empty();
}

void PaloLayerTournamentTieBreakerTarget::LoadMembers() {
    mTimeText = TournamentScreens::Find<palo2d::ui::Text>(this, "Text_Time", kSceneFile);
    mScoreText = TournamentScreens::Find<palo2d::ui::Text>(this, "Text_Score", kSceneFile);
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) TournamentScreens::ReportMiss(kSceneFile, "timeline");
}

void PaloLayerTournamentTieBreakerTarget::OnViewUnload() {
    // Cleared so that a later SetTarget skips the texts instead of writing to widgets of an
    // unloaded view.
    mTimeText = mScoreText = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloLayerTournamentTieBreakerTarget::SetTarget(int32_t score, int32_t seconds, bool inGame) {
    // The time as a clock ("0:05", never "0:5"), the score grouped as the language groups it.
    if (mTimeText) mTimeText->setString(FormatClock(seconds), true);
    if (mScoreText) mScoreText->setString(FormatNumberWithSeparator(score, GetThousandsSeparator()), true);
    const char* animation = inGame ? kAnimationInGame : kAnimationNormal;
    // Comes after the texts, so a scene file without this animation still shows the target and
    // only reports the miss.
    if (!PlayAnimation(animation, 0)) TournamentScreens::ReportMiss(kSceneFile, animation);
}

} // namespace Zazi::RivoriApp
