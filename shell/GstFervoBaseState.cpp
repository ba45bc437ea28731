#include "shell/GstFervoBaseState.h"

namespace Zazi::RivoriApp {

void GstFervoBaseState::DrawScene() {
    if (mFirstDraw) {
        GstBaseGameState::DrawScene();
        mFirstDraw = false;
    }
    DrawBoardLayers(*this, *mLayerDrawer);
}

} // namespace Zazi::RivoriApp
