#include "screens/framework/PaloLayerHorizontalProgressBar.h"

#include "palo/widgets/LoadingBar.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerHorizontalProgressBar);

void PaloLayerHorizontalProgressBar::LoadMembers() {
    mBar = FindMember<palo2d::ui::LoadingBar>(kBarName);
    if (mBar) mBar->setPercent(mPercent);
}

void PaloLayerHorizontalProgressBar::SetPercent(float value) {
    mPercent = value;
    if (!mBar) mBar = FindMember<palo2d::ui::LoadingBar>(kBarName);
    if (mBar) mBar->setPercent(value);
}

} // namespace Zazi::RivoriApp
