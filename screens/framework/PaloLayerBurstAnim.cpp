/*
 * Loads the burst's timeline and plays it on request, with the mode choosing the repeat count.
 */
#include "screens/framework/PaloLayerBurstAnim.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerBurstAnim);

bool PaloLayerBurstAnim::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerBurstAnim.className.empty(); }

void PaloLayerBurstAnim::LoadMembers() { LoadTimeline(kSceneFile); }

void PaloLayerBurstAnim::Play(int mode) {
    if (mode != kModeTwice && mode != kModeOnce) return;
    // The last argument counts repeats after the first pass: 1 gives two passes, 0 gives one.
    PlayAnimation(kBurstAnimation, mode == kModeTwice ? 1 : 0);
}

} // namespace Zazi::RivoriApp
