#pragma once
// The board's draw layers, 0 to 278, drawn in index order every frame: which are drawn by the
// UI engine (on kMessageLayerDrawHook), which are text layers of the text generator (with their
// colours), and the drawers of the mesh and text layers. The drawers start as no-ops and are
// set by whoever owns the merged meshes and the text batches.
#include <cstdint>

namespace Zazi::RivoriApp::LayerDrawPass {

constexpr int32_t kLayerCount = 279;

bool IsUiEngineLayer(int32_t layer);
bool IsTextLayer(int32_t layer);
// ARGB colour of a text layer's text.
uint32_t GetTextLayerColour(int32_t layer);

struct Drawers {
    void (*mDrawMeshLayer)(int32_t layer) = nullptr;
    // True when something was drawn.
    bool (*mDrawTextLayer)(int32_t layer, uint32_t colour) = nullptr;
    void (*mResetDriverState)() = nullptr;
};

void SetDrawers(const Drawers& drawers);
const Drawers& GetDrawers();

} // namespace Zazi::RivoriApp::LayerDrawPass
