/*
 * Prepares the board's draws within a time budget while loading, then draws the board layer by
 * layer, preceded once by the full scene.
 */
#include "shell/GstFervoBaseState.h"

namespace Zazi::RivoriApp {

int32_t GstFervoBaseState::Load() {
    const int32_t status = GstBaseGameState::Load();
    if (status == kStatusLoaded) mDrawsPrepared = mLayerDrawer->PrepareDraws(kPrepareBudgetMs);
    return status;
}

int32_t GstFervoBaseState::Start() {
    const int32_t status = GstBaseGameState::Start();
    // Takes a second turn only if Load's budget ran out.
    if (!mDrawsPrepared) mDrawsPrepared = mLayerDrawer->PrepareDraws(kPrepareBudgetMs);
    return status;
}

void GstFervoBaseState::DrawScene() {
    if (mFirstDraw) {
        GstBaseGameState::DrawScene();
        mFirstDraw = false;
    }
    DrawBoardLayers(*this, *mLayerDrawer);
}

} // namespace Zazi::RivoriApp
