/*
 * Answers two table lookups, from atlas index to name and from draw layer to atlas index, and
 * builds the description file names from the first. The constructor gives each atlas its plain
 * file name; SetDescriptionSuffix later rewrites some of them, asking the virtual IsAtlasUsed so
 * that the retro table can narrow the choice.
 */
#include "board/FervoAtlasDescContainer.h"

#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

// Also fills slots 27 and 33 of the name table, which no layer below refers to.
constexpr const char* kUnknownAtlas = "UNKNOWN";

// The position is the atlas index used by the layer table, the suffix limits and the retro mask,
// so an entry cannot be moved alone. Dropping one would still compile and leave a null name at the
// end.
constexpr const char* kAtlasNames[FervoAtlasDescContainer::kAtlasCount] = {
    "GamePowerupsChargingRamsAdditive",
    "GamePowerupsChimeAdditive",
    "GamePowerupsFrostBite",
    "GamePowerUpsFrenzyAdditive",
    "GamePowerupsLaser",
    "GamePowerupsLightning",
    "GamePowerupsMinoRain",
    "GamePowerupsMagnet",
    "GamePowerupsMeteor",
    "GamePowerupsMinoVortex",
    "GamePowerUpsMinoVortexAdditive",
    "GamePowerupsPellin",
    "GamePowerupsPellinAdditive",
    "GamePowerupsTimeUpAdditive",
    "GamePowerupsJulyFourth",
    "GamePowerupsJulyFourthAdditive",
    "GamePowerupsPopcorn",
    "GamePowerUpsCrusherAdditive",
    "GameCommonAlpha",
    "GameCommonAdditive",
    "GameCommonBannerAlpha",
    "GamePowerupsBomb",
    "GamePowerupsNarrowMatrix",
    "GamePowerupsTripleI",
    "GamePowerupsLuckySeven",
    "GamePowerupsPowerShower",
    "GamePowerupsGoldenMino",
    kUnknownAtlas,
    "GameBackgrounds",
    "GameBitmapFonts",
    "MenuCommonAssets",
    "MenuViewsPowerupSelection",
    "GameHolidayTournament",
    kUnknownAtlas,
};

// Layers run up to 269, beyond an 8-bit value; atlas indices end at 33 and fit one.
struct LayerAtlas {
    int16_t mLayer;
    int8_t mAtlas;
};

// By atlas, as the art is organised; the lookup walks it, the table being small and the lookup
// rare (once per fragment image change).
constexpr LayerAtlas kLayerAtlases[] = {
    {76, 0},   {77, 1},   {80, 2},   {34, 3},   {37, 4},   {90, 5},   {13, 6},   {46, 6},   {41, 7},
    {35, 8},   {93, 9},   {96, 9},   {92, 10},  {97, 10},  {94, 11},  {98, 12},  {19, 13},  {36, 14},
    {20, 15},  {91, 16},  {44, 17},
    {4, 18},   {15, 18},  {21, 18},  {22, 18},  {23, 18},  {30, 18},  {50, 18},  {52, 18},  {55, 18},
    {58, 18},  {74, 18},  {88, 18},  {95, 18},  {100, 18},
    {2, 19},   {7, 19},   {17, 19},  {24, 19},  {31, 19},  {32, 19},  {33, 19},  {42, 19},  {51, 19},
    {56, 19},  {59, 19},  {75, 19},
    {16, 20},  {49, 20},  {40, 21},  {43, 22},  {25, 23},  {45, 23},  {79, 23},  {18, 24},  {78, 24},
    {81, 25},  {83, 25},  {73, 26},  {99, 26},
    {1, 28},   {3, 28},   {8, 28},   {10, 28},  {12, 28},  {28, 28},
    {71, 29},  {130, 29}, {172, 29}, {210, 29}, {231, 29},
    {5, 30},   {14, 30},  {53, 30},  {54, 30},  {57, 30},  {60, 30},  {84, 30},  {87, 30},  {144, 30},
    {208, 30}, {260, 30}, {267, 30}, {268, 30}, {269, 30},
    {85, 31},  {86, 31},
    {6, 32},   {9, 32},   {11, 32},  {103, 32},
};

// Atlas 6 and everything from 30 on are shared with the other looks and never take a suffix.
constexpr int32_t kLastSuffixedAtlas = 29;
constexpr int32_t kUnsuffixedMinoRainAtlas = 6;

// A name too long for the buffer is cut but still terminated. A null suffix selects the plain
// form.
void FormatFileName(irr::core::stringc& out, const char* name, const char* suffix) {
    char buffer[160];
    if (suffix)
        std::snprintf(buffer, sizeof(buffer), "Atlas_%s%s.atlasmapstring", name, suffix);
    else
        std::snprintf(buffer, sizeof(buffer), "Atlas_%s.atlasmapstring", name);
    out = buffer;
}

} // namespace

const char* FervoAtlasDescContainer::AtlasName(int32_t index) {
    return index >= 0 && index < kAtlasCount ? kAtlasNames[index] : kUnknownAtlas;
}

FervoAtlasDescContainer::FervoAtlasDescContainer() : IAtlasDescriptionContainer(kAtlasCount) {
    for (int32_t i = 0; i < mCount; ++i) FormatFileName(mDescriptionFileNames[i], AtlasName(i), nullptr);
}

// Gives -1 both outside the range and for a layer in range without an entry: layer 41 gives atlas
// 7, layer 26 gives -1.
int32_t FervoAtlasDescContainer::GetAtlasForLayer(int32_t layer) const {
    if (layer < kFirstAtlasLayer || layer > kLastAtlasLayer) return -1;
    for (const LayerAtlas& entry : kLayerAtlases) {
        if (entry.mLayer == layer) return entry.mAtlas;
    }
    return -1;
}

kelvstl::string FervoAtlasDescContainer::GetAtlasName(int32_t index) const { return kelvstl::string(AtlasName(index)); }

bool FervoAtlasDescContainer::IsAtlasUsed(int32_t) const { return true; }

void FervoAtlasDescContainer::SetDescriptionSuffix(const kelvstl::string& suffix) {
    for (int32_t i = 0; i < kAtlasCount && i < mCount; ++i) {
        if (!IsAtlasUsed(i)) continue;
        if (i > kLastSuffixedAtlas || i == kUnsuffixedMinoRainAtlas) continue;
        // Built from the table name, not from the current file name, so a second suffix replaces
        // the first instead of following it. With suffix "_X", atlas 4 becomes
        // Atlas_GamePowerupsLaser_X.atlasmapstring.
        FormatFileName(mDescriptionFileNames[i], GetAtlasName(i).c_str(), suffix.c_str());
    }
}

bool FervoRetroAtlasDescContainer::IsAtlasUsed(int32_t index) const {
    // The bound of 32 keeps the shift within the mask's width, so atlases 32 and 33 count as
    // unused. For index 18 the shift brings a set bit to the lowest place; for index 7 it brings a
    // clear one.
    return index >= 0 && index < 32 && ((kUsedAtlasMask >> index) & 1u) != 0;
}

} // namespace Zazi::RivoriApp
