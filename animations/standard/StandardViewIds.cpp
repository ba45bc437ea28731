#include "animations/standard/StandardViewIds.h"

#include "board/QuadTweeners.h"
#include "game/core/RivoriCore.h"
#include "game/fervo/FervoEngine.h"
#include "profile/player/StatsManager.h"

namespace Zazi::RivoriApp::StandardViews {

bool IsEnginePaused(VududaDezor::FervoEngine* engine) {
    return engine && engine->GetPlayMode() == RivoriCore::kPlayModeFinishing;
}

void SetScaleRun(UI::Easing::ScaleTweener& tweener, float durationMs, float fromScale, float toScale,
                 int32_t interpolationType, int32_t easingType) {
    // One list serves every tweener: copying one segment into a tweener that holds one already
    // reuses its storage. It is never destroyed: views are torn down after static objects would be,
    // and the heap it came from may be gone by then.
    static kelvstl::vector<UI::Easing::ScaleSegment>& run = *new kelvstl::vector<UI::Easing::ScaleSegment>(1);
    run[0] = UI::Easing::ScaleSegment{fromScale, fromScale, toScale, toScale, static_cast<int32_t>(durationMs),
                                      interpolationType, easingType};
    tweener.SetSegments(run);
}

bool IsRetroLook() {
    StatsManager* stats = StatsManager::GetInstance();
    return stats && stats->IsRetroEvent();
}

} // namespace Zazi::RivoriApp::StandardViews
