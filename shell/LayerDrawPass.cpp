#include "shell/LayerDrawPass.h"

#include "board/BoardLayers.h"

#include <array>

namespace Zazi::RivoriApp::LayerDrawPass {

namespace {

constexpr uint8_t kKindMesh = 0;
constexpr uint8_t kKindUi = 1;
constexpr uint8_t kKindText = 2;

constexpr int32_t kUiLayers[] = {14, 27, 53, 84, 87, 116, 126, 142, 146, 196, 208, 229, 245, 252, 256, 275};

struct Colour {
    uint32_t mArgb;
    int32_t mLayers[10];
};

// Layers end at the first 0 (no text layer is 0).
constexpr Colour kColours[] = {
    {0xFF000000u, {62, 119, 128, 167, 212, 233, 243, 263, 271, 277}},
    {0xFF38CA43u, {63, 121, 169, 214, 222, 235, 265}},
    {0xFF2B3523u, {66}},
    {0xFFE0FFB4u, {67}},
    {0xFFFF0000u, {68, 122, 171, 216, 266}},
    {0xFFFF9501u, {69, 120, 129, 168, 213, 234, 258, 264}},
    {0xFF404040u, {70}},
    {0xFF9700FAu, {170, 215, 236}},
};

struct Tables {
    std::array<uint8_t, kLayerCount> mKinds{};
    std::array<uint32_t, kLayerCount> mColours{};

    Tables() {
        for (int32_t layer : kUiLayers) mKinds[layer] = kKindUi;
        // The board's layer set-up skips its text layers: the same table says which they are.
        for (int32_t layer = 0; layer < kLayerCount; ++layer) {
            if (!RivoriApp::IsTextLayer(layer)) continue;
            mKinds[layer] = kKindText;
            mColours[layer] = 0xFFFFFFFFu;
        }
        for (const Colour& colour : kColours) {
            for (int32_t layer : colour.mLayers) {
                if (layer == 0) break;
                mColours[layer] = colour.mArgb;
            }
        }
    }
};

const Tables& GetTables() {
    static const Tables tables;
    return tables;
}

Drawers gDrawers;

bool InRange(int32_t layer) { return layer >= 0 && layer < kLayerCount; }

} // namespace

bool IsUiEngineLayer(int32_t layer) { return InRange(layer) && GetTables().mKinds[layer] == kKindUi; }

bool IsTextLayer(int32_t layer) { return InRange(layer) && GetTables().mKinds[layer] == kKindText; }

uint32_t GetTextLayerColour(int32_t layer) { return IsTextLayer(layer) ? GetTables().mColours[layer] : 0; }

void SetDrawers(const Drawers& drawers) { gDrawers = drawers; }

const Drawers& GetDrawers() { return gDrawers; }

} // namespace Zazi::RivoriApp::LayerDrawPass
