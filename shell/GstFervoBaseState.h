#pragma once
// A state that draws the board as the fixed sequence of draw layers: merged meshes, text
// batches and the layers that the UI engine draws itself.
#include "shell/GstBaseGameState.h"

namespace Zazi::RivoriApp {

class GstFervoBaseState : public GstBaseGameState {
public:
    explicit GstFervoBaseState(bool loadAll) : GstBaseGameState(loadAll) {}

    // The full scene draw on the first call only, then every enabled layer in index order.
    void DrawScene() override;
    virtual bool IsLayerEnabled(int32_t layer) = 0;
    virtual bool HasCustomLayerDraw(int32_t) { return false; }
    virtual void DrawCustomLayer(int32_t) {}

    bool IsFirstDraw() const { return mFirstDraw; }

private:
    bool mFirstDraw = true;
};

} // namespace Zazi::RivoriApp
