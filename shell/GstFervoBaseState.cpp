#include "shell/GstFervoBaseState.h"

#include "shell/LayerDrawPass.h"
#include "board/BoardLayers.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

void GstFervoBaseState::DrawScene() {
    if (mFirstDraw) {
        GstBaseGameState::DrawScene();
        mFirstDraw = false;
    }
    const LayerDrawPass::Drawers& drawers = LayerDrawPass::GetDrawers();
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    bool textRun = false;
    for (int32_t layer = 0; layer < LayerDrawPass::kLayerCount; ++layer) {
        if (!IsLayerEnabled(layer)) continue;
        if (LayerDrawPass::IsUiEngineLayer(layer)) {
            // Every receiver reads the layer through the payload pointer, never the pointer
            // value itself.
            int32_t index = layer;
            if (server) server->MessageSend(kMessageLayerDrawHook, &index);
            continue;
        }
        if (HasCustomLayerDraw(layer)) {
            DrawCustomLayer(layer);
            continue;
        }
        if (LayerDrawPass::IsTextLayer(layer)) {
            const bool drew = drawers.mDrawTextLayer &&
                              drawers.mDrawTextLayer(layer, LayerDrawPass::GetTextLayerColour(layer));
            textRun = textRun || drew;
            if (textRun) {
                int32_t next = LayerDrawPass::kLayerCount - 1;
                for (int32_t j = layer + 1; j < LayerDrawPass::kLayerCount; ++j) {
                    if (IsLayerEnabled(j)) {
                        next = j;
                        break;
                    }
                }
                if (!LayerDrawPass::IsTextLayer(next)) {
                    if (drawers.mResetDriverState) drawers.mResetDriverState();
                    textRun = false;
                }
            }
            continue;
        }
        if (drawers.mDrawMeshLayer) drawers.mDrawMeshLayer(layer);
    }
}

} // namespace Zazi::RivoriApp
