/*
 * Loads the badge's timeline and turns a kind number into a named animation, which runs until the
 * node's actions are stopped.
 */
#include "screens/menus/PaloLayerGlobalReward.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerGlobalReward);

bool PaloLayerGlobalReward::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerGlobalReward.className.empty(); }

void PaloLayerGlobalReward::LoadMembers() { LoadTimeline(kSceneFile); }

void PaloLayerGlobalReward::PlayAnimation(int32_t kind) {
    // The base is named because this class's one-argument PlayAnimation hides it.
    if (kind == kKindGift) PaloScreenWidgetBase::PlayAnimation(kGiftAnimation, -1);
    else if (kind == kKindReward) PaloScreenWidgetBase::PlayAnimation(kRewardAnimation, -1);
}

void PaloLayerGlobalReward::StopAnimation() { stopAllActions(); }

} // namespace Zazi::RivoriApp
