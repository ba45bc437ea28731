/*
 * Answers which drawing traits a layer number has by searching small tables of ranges, and uses
 * the answers to set up the mesh manager. The tables are independent of each other, so one layer
 * may carry several traits: layer 7 is both additive and depth tested.
 */
#include "board/BoardLayers.h"

#include "board/MeshManager.h"

#include <algorithm>
#include <initializer_list>

namespace Zazi::RivoriApp {

namespace {

// Inclusive ranges of layer numbers.
struct Range {
    int32_t mFirst;
    int32_t mLast;
};

constexpr Range kTextLayers[] = {{61, 70},   {89, 89},   {118, 122}, {127, 129}, {166, 171}, {211, 216},
                                 {222, 222}, {232, 236}, {242, 243}, {253, 253}, {257, 258}, {262, 266},
                                 {270, 271}, {276, 277}};
constexpr Range kAdditiveLayers[] = {{2, 2},   {7, 7},   {13, 13}, {17, 17},   {19, 19},   {24, 24},
                                     {31, 32}, {34, 37}, {39, 42}, {44, 44},   {46, 46},   {51, 51},
                                     {56, 56}, {59, 59}, {75, 77}, {92, 92},   {97, 98},   {140, 140},
                                     {157, 157}, {164, 164}, {259, 259}};
constexpr Range kDepthTestedLayers[] = {{7, 12},    {15, 16},   {20, 23},   {25, 25},   {28, 29},   {107, 107},
                                        {110, 111}, {113, 115}, {117, 117}, {123, 123}, {125, 125}, {193, 193},
                                        {199, 199}, {208, 208}, {223, 223}};
constexpr int32_t kNoShaderLayers[] = {12, 23, 24, 58};
// Layers whose every quad is opaque: the black backdrop under the whole board. They are drawn
// without blending, which gives the same pixels for less work.
constexpr Range kOpaqueLayers[] = {{1, 1}};

// N is deduced from the array, so a table can grow without a count to keep in step. Both ends
// belong to the range: {61, 70} takes 61 and 70 but not 71.
template <size_t N>
bool In(const Range (&ranges)[N], int32_t layer) {
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [layer](const Range& r) { return layer >= r.mFirst && layer <= r.mLast; });
}

constexpr int32_t kDepthLessEqual = 1;
constexpr int32_t kDepthNone = 0;

} // namespace

bool IsTextLayer(int32_t layer) { return In(kTextLayers, layer); }
bool IsAdditiveLayer(int32_t layer) { return In(kAdditiveLayers, layer); }
bool IsDepthTestedLayer(int32_t layer) { return In(kDepthTestedLayers, layer); }
bool IsOpaqueLayer(int32_t layer) { return In(kOpaqueLayers, layer); }

void ConfigureBoardLayers(MeshManager& meshes) {
    for (int32_t layer = 0; layer < MeshManager::kLayerCount; ++layer) {
        // Only text layers are left untouched; the UI engine's layers are set up here too.
        if (IsTextLayer(layer)) continue;
        const bool shader = std::find(std::begin(kNoShaderLayers), std::end(kNoShaderLayers), layer) ==
                            std::end(kNoShaderLayers);
        // Opaque is tested first and would win for a layer in both tables. Layer 12 is in neither
        // and gets alpha blending, with the less-or-equal depth test from the range 7 to 12 and no
        // shader flag.
        const int32_t blend = IsOpaqueLayer(layer) ? kBlendOpaque : IsAdditiveLayer(layer) ? kBlendAdditive : kBlendAlpha;
        meshes.SetLayer(layer, blend,
                        IsDepthTestedLayer(layer) ? kDepthLessEqual : kDepthNone, true, shader);
    }
}

} // namespace Zazi::RivoriApp
