/*
 * Binds the tap-here scene's title text and timeline to the view when it loads.
 */
#include "screens/framework/FTUETapHereView.h"

#include "app/AssetMisses.h"
#include "palo/widgets/Text.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(FTUETapHereView);

bool FTUETapHereView::IsRegistered() { return !sPaloScreenReaderEntry_FTUETapHereView.className.empty(); }

void FTUETapHereView::LoadMembers() {
    mTitle = FindMember<palo2d::ui::Text>("Text_Title");
    // A missing title leaves mTitle null, and the timeline still loads.
    if (!mTitle) AssetMisses::Report(AssetMisses::Kind::kScenePart, "Text_Title", -1);
    LoadTimeline(kSceneFile);
}

} // namespace Zazi::RivoriApp
