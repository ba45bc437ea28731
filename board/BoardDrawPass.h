#pragma once
// The board's one draw: its draw layers in index order, each drawn by its owner. Mesh layers are
// the mesh manager's merged meshes; text layers are the text generator's batches in the layer's
// colour, and the driver's state is reset when a run of text layers that drew ends; the UI
// engine's layers draw themselves on kMessageLayerDrawHook. A state may draw a layer its own way
// instead. The mesh and text layers under a covering layer (one the state draws as a mesh layer)
// are left out: their fill could not be seen. Hooks and a state's own draws still run, as they
// may do more than colour. The mesh layers from the covering one up that have stayed as they
// are are drawn from one picture of them.
#include <cstdint>
#include <vector>

namespace Zazi::RivoriApp {

// What the state on screen shows of the board.
class IBoardLayers {
public:
    virtual ~IBoardLayers() = default;
    virtual bool IsLayerEnabled(int32_t layer) = 0;
    virtual bool HasCustomLayerDraw(int32_t) { return false; }
    virtual void DrawCustomLayer(int32_t) {}
};

// Who draws a mesh or a text layer; the board's own drawer is GetBoardLayerDrawer.
class IBoardLayerDrawer {
public:
    virtual ~IBoardLayerDrawer() = default;
    virtual void DrawMeshLayer(int32_t layer) = 0;
    // True when something was drawn.
    virtual bool DrawTextLayer(int32_t layer, uint32_t colour) = 0;
    // Before anything of a pass is drawn, for each text layer it will draw, in its order: what
    // the layer's draw would upload goes up now.
    virtual void PrepareTextLayer(int32_t layer) { (void)layer; }
    virtual void ResetDriverState() = 0;
    // Before the board is first drawn, while another screen still shows: the draws' set-ups are
    // made ready without drawing anything, for at most about budgetMs at a call. True when all
    // are ready.
    virtual bool PrepareDraws(int32_t budgetMs) {
        (void)budgetMs;
        return true;
    }
    // The highest layer that hides everything below it (an opaque picture over the whole board),
    // or -1.
    virtual int32_t GetCoveringLayer() { return -1; }
    // Before a pass, the layers it will draw through DrawMeshLayer (drawn[layer]); after it, none.
    virtual void SetLayersDrawnInPass(std::vector<bool> drawn) { (void)drawn; }
    // The mesh layers from the covering one on, up to the first drawn another way, as the pass
    // would draw them: answers how many of them, from the first, it drew itself at once (from
    // one picture of those that stay as they are); the pass draws the rest.
    virtual int32_t DrawStillLayers(const std::vector<int32_t>& layers) {
        (void)layers;
        return 0;
    }
};

// The mesh manager and the text generator, reached only while they exist, so that a frame after
// their teardown draws nothing rather than bringing them back.
IBoardLayerDrawer& GetBoardLayerDrawer();

void DrawBoardLayers(IBoardLayers& layers, IBoardLayerDrawer& drawer);

bool IsUiEngineLayer(int32_t layer);
// ARGB colour of a text layer's text; 0 for a layer that is not a text layer.
uint32_t GetTextLayerColour(int32_t layer);

} // namespace Zazi::RivoriApp
