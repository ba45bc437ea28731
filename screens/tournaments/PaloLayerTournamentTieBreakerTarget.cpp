#include "screens/tournaments/PaloLayerTournamentTieBreakerTarget.h"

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
    mTimeText = mScoreText = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloLayerTournamentTieBreakerTarget::SetTarget(int32_t score, int32_t seconds, bool inGame) {
    // Program-made texts of numbers: no string table is involved, so no template either.
    if (mTimeText) mTimeText->setString(kelvstl::string(("0:" + std::to_string(seconds)).c_str()), true);
    if (mScoreText) mScoreText->setString(kelvstl::string(std::to_string(score).c_str()), true);
    const char* animation = inGame ? kAnimationInGame : kAnimationNormal;
    if (!PlayAnimation(animation, 0)) TournamentScreens::ReportMiss(kSceneFile, animation);
}

} // namespace Zazi::RivoriApp
