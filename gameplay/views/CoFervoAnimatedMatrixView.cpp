#include "gameplay/views/CoFervoAnimatedMatrixView.h"

#include "animations/CoPowerUpAnimationView.h"
#include "game/core/EngineMessages.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/HeadlessViewDriver.h"

namespace Zazi::RivoriApp {

CoFervoAnimatedMatrixView::CoFervoAnimatedMatrixView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager,
                                                     bool swipe)
    : CoMatrixView(engine, manager, swipe) {}

CoFervoAnimatedMatrixView::~CoFervoAnimatedMatrixView() { delete mEffects; }

void CoFervoAnimatedMatrixView::OnBuildView() {
    mAnimations = new CoPowerUpAnimationView(GetEngine(), GetMatrixViewManager());
    AddChild(mAnimations);
}

bool CoFervoAnimatedMatrixView::Activate() {
    CoMatrixView::Activate();
    if (!mEffects && GetEngine() && RivoriCore::EngineMessaging::HasServer()) {
        mEffects = new VududaDezor::HeadlessViewDriver(GetEngine()->GetAnimatorManager(), true);
    }
    return true;
}

bool CoFervoAnimatedMatrixView::Deactivate() {
    if (IsRegistered()) Unregister();
    return CoMatrixView::Deactivate();
}

bool CoFervoAnimatedMatrixView::Release() {
    mAnimations = nullptr;
    delete mEffects;
    mEffects = nullptr;
    return CoMatrixView::Release();
}

void CoFervoAnimatedMatrixView::Update(int64_t, int32_t) {
    if (IsRegistered()) Unregister();
}

} // namespace Zazi::RivoriApp
