/*
 * Walks the enabled board layers in ascending index and sends them to the UI hook, the state's own
 * draw, the text generator or the mesh manager. Tables built once give a layer's kind and text
 * colour. DrawBoardLayers first settles the covering layer, announces the mesh layers, picks the
 * run that may come from one picture and has new glyphs uploaded; only then does it draw, so the
 * drawer knows the pass before its first draw call. BoardLayerDrawer looks its managers up at each
 * call and keeps no pointer to them.
 */
#include "board/BoardDrawPass.h"

#include "board/BoardLayers.h"
#include "board/MeshManager.h"
#include "board/TextGenerator.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <array>
#include <utility>

namespace Zazi::RivoriApp {

namespace {

// Zero is also what the value-initialised table holds, so a layer named in neither list counts as
// a mesh layer.
constexpr uint8_t kDrawLayerMesh = 0;
constexpr uint8_t kDrawLayerUi = 1;
constexpr uint8_t kDrawLayerText = 2;

// The layers the UI engine draws itself, on kMessageLayerDrawHook.
constexpr int32_t kUiLayers[] = {14, 27, 53, 84, 87, 116, 126, 142, 146, 196, 208, 229, 245, 252, 256, 275};

// Text colours (ARGB). A text layer not listed with a colour draws white.
constexpr uint32_t kTextWhite = 0xFFFFFFFFu;
constexpr uint32_t kTextBlack = 0xFF000000u;
constexpr uint32_t kTextGreen = 0xFF38CA43u;
constexpr uint32_t kTextDarkOlive = 0xFF2B3523u;
constexpr uint32_t kTextPaleGreen = 0xFFE0FFB4u;
constexpr uint32_t kTextRed = 0xFFFF0000u;
constexpr uint32_t kTextOrange = 0xFFFF9501u;
constexpr uint32_t kTextGrey = 0xFF404040u;
constexpr uint32_t kTextPurple = 0xFF9700FAu;

// Slots left out of an initialiser are zero and end the list early; the black entry fills all ten,
// so its loop stops at the end of the array instead.
struct TextColour {
    uint32_t mArgb;
    int32_t mLayers[10];
};

// Layers end at the first 0 (no text layer is 0).
constexpr TextColour kTextColours[] = {
    {kTextBlack, {62, 119, 128, 167, 212, 233, 243, 263, 271, 277}},
    {kTextGreen, {63, 121, 169, 214, 222, 235, 265}},
    {kTextDarkOlive, {66}},
    {kTextPaleGreen, {67}},
    {kTextRed, {68, 122, 171, 216, 266}},
    {kTextOrange, {69, 120, 129, 168, 213, 234, 258, 264}},
    {kTextGrey, {70}},
    {kTextPurple, {170, 215, 236}},
};

constexpr int32_t kDrawLayerCount = MeshManager::kLayerCount;

struct DrawLayerTables {
    std::array<uint8_t, kDrawLayerCount> mKinds{};
    std::array<uint32_t, kDrawLayerCount> mColours{};

    // Later steps overwrite earlier ones: a number in both lists would end up as text, and the
    // listed colours replace the white put in just before. Layer 61 stays white, while 62 is set
    // white and then black.
    DrawLayerTables() {
        for (int32_t layer : kUiLayers) mKinds[layer] = kDrawLayerUi;
        // The mesh manager's layer set-up skips its text layers: the same table says which they are.
        for (int32_t layer = 0; layer < kDrawLayerCount; ++layer) {
            if (!IsTextLayer(layer)) continue;
            mKinds[layer] = kDrawLayerText;
            mColours[layer] = kTextWhite;
        }
        for (const TextColour& colour : kTextColours) {
            for (int32_t layer : colour.mLayers) {
                if (layer == 0) break;
                mColours[layer] = colour.mArgb;
            }
        }
    }
};

const DrawLayerTables& GetDrawLayerTables() {
    static const DrawLayerTables tables;
    return tables;
}

bool IsDrawLayer(int32_t layer) { return layer >= 0 && layer < kDrawLayerCount; }

class BoardLayerDrawer : public IBoardLayerDrawer {
public:
    void DrawMeshLayer(int32_t layer) override {
        if (MeshManager::HasInstance()) MeshManager::GetInstance()->DrawLayer(layer);
    }
    bool DrawTextLayer(int32_t layer, uint32_t colour) override {
        if (!TextGenerator::HasInstance()) return false;
        TextGenerator* generator = TextGenerator::GetInstance();
        // Every text of a layer takes the layer's colour.
        return generator->IsInitialized() && generator->DrawLayer(layer, 1, colour);
    }
    void PrepareTextLayer(int32_t layer) override {
        if (!TextGenerator::HasInstance()) return;
        TextGenerator* generator = TextGenerator::GetInstance();
        if (generator->IsInitialized()) generator->PrepareLayer(layer);
    }
    bool PrepareDraws(int32_t budgetMs) override {
        // With no mesh manager there is nothing to make ready, so a caller that waits for true can
        // go on.
        if (!MeshManager::HasInstance()) return true;
        MeshManager* meshes = MeshManager::GetInstance();
        meshes->PrepareLayerDraws(budgetMs);
        return meshes->AreLayerDrawsPrepared();
    }
    void ResetDriverState() override {
        if (MeshManager::HasInstance()) MeshManager::GetInstance()->ResetDriverState();
    }
    int32_t GetCoveringLayer() override {
        return MeshManager::HasInstance() ? MeshManager::GetInstance()->GetCoveringLayer() : -1;
    }
    void SetLayersDrawnInPass(std::vector<bool> drawn) override {
        if (MeshManager::HasInstance()) MeshManager::GetInstance()->SetLayersDrawnInPass(std::move(drawn));
    }
    int32_t DrawStillLayers(const std::vector<int32_t>& layers) override {
        return MeshManager::HasInstance() ? MeshManager::GetInstance()->DrawStillLayers(layers) : 0;
    }
};

} // namespace

IBoardLayerDrawer& GetBoardLayerDrawer() {
    static BoardLayerDrawer drawer;
    return drawer;
}

bool IsUiEngineLayer(int32_t layer) { return IsDrawLayer(layer) && GetDrawLayerTables().mKinds[layer] == kDrawLayerUi; }

uint32_t GetTextLayerColour(int32_t layer) {
    // The range test comes first because it guards the table index; -1, a mesh layer and a UI
    // layer all give 0.
    return IsDrawLayer(layer) && GetDrawLayerTables().mKinds[layer] == kDrawLayerText ? GetDrawLayerTables().mColours[layer]
                                                                                       : 0;
}

void DrawBoardLayers(IBoardLayers& layers, IBoardLayerDrawer& drawer) {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    bool textRun = false;
    int32_t covering = drawer.GetCoveringLayer();
    // A layer hides what is below it only if this pass draws it as a mesh. One that is out of
    // range, disabled or drawn by another owner becomes -1, and then no layer counts as covered.
    if (!IsDrawLayer(covering) || !layers.IsLayerEnabled(covering) || IsUiEngineLayer(covering) ||
        layers.HasCustomLayerDraw(covering) || IsTextLayer(covering)) {
        covering = -1;
    }
    std::vector<bool> meshLayers(static_cast<size_t>(kDrawLayerCount), false);
    for (int32_t layer = 0; layer < kDrawLayerCount; ++layer) {
        meshLayers[static_cast<size_t>(layer)] = layers.IsLayerEnabled(layer) && !IsUiEngineLayer(layer) &&
                                                 !layers.HasCustomLayerDraw(layer) && layer >= covering &&
                                                 !IsTextLayer(layer);
    }
    drawer.SetLayersDrawnInPass(std::move(meshLayers));
    // From the covering layer on, the mesh layers up to the first one drawn another way: those
    // that stay as they are may be drawn together from one picture.
    std::vector<int32_t> still;
    // The covering layer has passed these same tests above, so it is the first entry whenever the
    // run is not empty.
    for (int32_t layer = covering; covering >= 0 && layer < kDrawLayerCount; ++layer) {
        if (!layers.IsLayerEnabled(layer)) continue;
        if (IsUiEngineLayer(layer) || layers.HasCustomLayerDraw(layer) || IsTextLayer(layer)) break;
        still.push_back(layer);
    }
    // The text layers' new glyphs reach their pages before the first draw, in the order the
    // layers draw (the pages' places follow it): a page written after draws that read it would
    // hold the pass until the rasteriser had finished everything drawn before.
    for (int32_t layer = covering < 0 ? 0 : covering; layer < kDrawLayerCount; ++layer) {
        if (layers.IsLayerEnabled(layer) && IsTextLayer(layer) && !IsUiEngineLayer(layer) &&
            !layers.HasCustomLayerDraw(layer))
            drawer.PrepareTextLayer(layer);
    }
    int32_t stillEnd = -1;
    for (int32_t layer = 0; layer < kDrawLayerCount; ++layer) {
        if (!layers.IsLayerEnabled(layer)) continue;
        if (!still.empty() && layer == still.front()) {
            const int32_t drawn = drawer.DrawStillLayers(still);
            // If still is {30, 31, 33} and the drawer answers 2, stillEnd becomes 31 + 1 = 32:
            // layers 30 and 31 are skipped and 33 goes through DrawMeshLayer. An answer of 0
            // leaves stillEnd at -1 and nothing is skipped.
            if (drawn > 0) stillEnd = still[static_cast<size_t>(drawn) - 1] + 1;
        }
        if (layer < stillEnd) continue;
        const bool covered = layer < covering;
        if (IsUiEngineLayer(layer)) {
            // Every receiver reads the layer through the payload pointer, never the pointer
            // value itself.
            int32_t index = layer;
            // The payload is the address of a local, so a receiver must not keep it after the
            // send. Without a server the layer is passed over.
            if (server) server->MessageSend(kMessageLayerDrawHook, &index);
            continue;
        }
        if (layers.HasCustomLayerDraw(layer)) {
            layers.DrawCustomLayer(layer);
            continue;
        }
        // This test has to stay below the two branches above, which also run for covered layers.
        if (covered) continue;
        if (IsTextLayer(layer)) {
            // The draw call stands to the left of || so that it runs even when textRun is already
            // true; swapped, the later layers of a run would not be drawn.
            textRun = drawer.DrawTextLayer(layer, GetTextLayerColour(layer)) || textRun;
            if (textRun) {
                // The next enabled layer tells whether the text run goes on. With none left, next
                // stays the last index, which is not a text layer (the ranges end at 277), so the
                // state is still reset after the final text.
                int32_t next = kDrawLayerCount - 1;
                for (int32_t j = layer + 1; j < kDrawLayerCount; ++j) {
                    if (layers.IsLayerEnabled(j)) {
                        next = j;
                        break;
                    }
                }
                if (!IsTextLayer(next)) {
                    drawer.ResetDriverState();
                    textRun = false;
                }
            }
            continue;
        }
        drawer.DrawMeshLayer(layer);
    }
    drawer.SetLayersDrawnInPass({});
}

} // namespace Zazi::RivoriApp
