#include "shell/LayerDrawPass.h"

#include "board/BoardLayers.h"

#include <array>

namespace Zazi::RivoriApp::LayerDrawPass {

namespace {

constexpr uint8_t kKindMesh = 0;
constexpr uint8_t kKindUi = 1;
constexpr uint8_t kKindText = 2;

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

struct Colour {
    uint32_t mArgb;
    int32_t mLayers[10];
};

// Layers end at the first 0 (no text layer is 0).
constexpr Colour kColours[] = {
    {kTextBlack, {62, 119, 128, 167, 212, 233, 243, 263, 271, 277}},
    {kTextGreen, {63, 121, 169, 214, 222, 235, 265}},
    {kTextDarkOlive, {66}},
    {kTextPaleGreen, {67}},
    {kTextRed, {68, 122, 171, 216, 266}},
    {kTextOrange, {69, 120, 129, 168, 213, 234, 258, 264}},
    {kTextGrey, {70}},
    {kTextPurple, {170, 215, 236}},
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
            mColours[layer] = kTextWhite;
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
