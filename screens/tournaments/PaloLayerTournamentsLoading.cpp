/*
 * Fills a panel with the current tournament's texts, icon and prize, then plays its opening
 * animation. Attaching calls Show, which calls Fill first, so the animation starts on finished
 * content. The data comes from the statistics manager at that moment and no pointer to the entry
 * is kept, so a tournament has to be selected before the panel attaches.
 */
#include "screens/tournaments/PaloLayerTournamentsLoading.h"

#include "app/TextFormatting.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TournamentEntry.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/tournaments/TournamentScreenParts.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerTournamentsLoading);

bool PaloLayerTournamentsLoading::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerTournamentsLoading.className.empty(); }

void PaloLayerTournamentsLoading::LoadMembers() {
    using TournamentScreens::Find;
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) TournamentScreens::ReportMiss(kSceneFile, "timeline");
    mTitleText = Find<palo2d::ui::Text>(this, "Text_Tournament_Title", kSceneFile);
    mDescriptionText = Find<palo2d::ui::Text>(this, "Text_TournamentDescription", kSceneFile);
    mIconImage = Find<palo2d::ui::ImageView>(this, "Image_TournamentIcon", kSceneFile);
    mGrandPrizeText = Find<palo2d::ui::Text>(this, "Text_GrandPrize", kSceneFile);
    // Searched inside the prize label, so the label has to be found before it.
    mCoinsImage = Find<palo2d::ui::ImageView>(mGrandPrizeText, "Image_coins", kSceneFile);
}

void PaloLayerTournamentsLoading::OnViewUnload() {
    mTitleText = mDescriptionText = mGrandPrizeText = nullptr;
    mIconImage = mCoinsImage = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloLayerTournamentsLoading::AttachToScene() { Show(); }

void PaloLayerTournamentsLoading::Show() {
    Fill();
    // A missing animation is only reported; the filled panel stays as it is.
    if (!PlayAnimation(kAnimation, 0)) TournamentScreens::ReportMiss(kSceneFile, kAnimation);
}

void PaloLayerTournamentsLoading::Fill() {
    // The tournament being played is the one the card made current; its entry holds the texts.
    StatsManager* stats = StatsManager::GetInstance();
    // With no current tournament, or no entry for it, the method leaves before touching a widget,
    // and the panel keeps the texts it already had.
    if (!stats->GetCurrentTournamentStatus()) return;
    const TournamentEntry* entry = stats->FindEntryForStatus();
    if (!entry) return;
    if (mTitleText) mTitleText->setString(entry->GetTitle(), true);
    if (mDescriptionText) mDescriptionText->setString(entry->mBannerText, true);
    if (mIconImage) {
        mIconImage->loadTexture(PaloSceneHelpers::GetTournamentIconPath(entry->GetIcon(), entry->mIsHoliday ? 1 : 0),
                                palo2d::ui::Widget::TextureResType::PLIST);
    }
    // The localized label and the entry's prize text are joined with one space, so the prize
    // follows the label in every language.
    if (mGrandPrizeText) mGrandPrizeText->setString(GetLocalizedText("STRID_CORE_TOURNAMENTS_GRANDPRIZE") + " " + entry->mGoldPrizeText, true);
    // The coins follow the label's new width.
    if (mCoinsImage) PaloSceneHelpers::RefreshNodeLayout(mCoinsImage);
}

} // namespace Zazi::RivoriApp
