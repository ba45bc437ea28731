/*
 * Passes each percentage on to the scene's bar and keeps its own copy, so the value can be read
 * back even when the scene has no bar.
 */
#include "screens/framework/PaloLayerHorizontalProgressBar.h"

#include "palo/scene/Sprite.h"
#include "palo/widgets/LoadingBar.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerHorizontalProgressBar);

bool PaloLayerHorizontalProgressBar::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerHorizontalProgressBar.className.empty(); }

void PaloLayerHorizontalProgressBar::LoadMembers() {
    mBar = FindMember<palo2d::ui::LoadingBar>("LoadingBar_StateLoading");
    mGlow = FindMember<palo2d::Sprite>("Sprite_LoadingBarGlow");
    // Only the kept value restarts here; the bar is not touched until SetPercent.
    mPercent = 0;
}

void PaloLayerHorizontalProgressBar::SetPercent(float percent) {
    mPercent = percent;
    if (mBar) mBar->setPercent(percent);
}

} // namespace Zazi::RivoriApp
