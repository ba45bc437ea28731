#pragma once
// A state that draws the board as the fixed sequence of draw layers (the board's draw pass):
// merged meshes, text batches and the layers that the UI engine draws itself.
#include "board/BoardDrawPass.h"
#include "shell/GstBaseGameState.h"

namespace Zazi::RivoriApp {

class GstFervoBaseState : public GstBaseGameState, public IBoardLayers {
public:
    explicit GstFervoBaseState(bool loadAll) : GstBaseGameState(loadAll) {}

    // The full scene draw on the first call only, then every enabled layer in index order.
    void DrawScene() override;
    // Once the views are loaded, and after the scene's activation what was left, the board's
    // draws are made ready in what is left of those frames (the loading screen still shows), so
    // that the first board frame does not make them.
    int32_t Load() override;
    int32_t Start() override;
    static constexpr int32_t kPrepareBudgetMs = 10;

    bool IsFirstDraw() const { return mFirstDraw; }
    // The board's own drawer unless another is set (tests record the layers drawn); not owned.
    void SetLayerDrawer(IBoardLayerDrawer* drawer) { mLayerDrawer = drawer ? drawer : &GetBoardLayerDrawer(); }

private:
    bool mFirstDraw = true;
    bool mDrawsPrepared = false;
    IBoardLayerDrawer* mLayerDrawer = &GetBoardLayerDrawer();
};

} // namespace Zazi::RivoriApp
