/*
 * Turns a mino's display kind and its links into the vertices and indices of its body, its ghost
 * and the glow around it. Init fills two tables for the display kinds, with positions relative to
 * the cell's top left corner and texture coordinates looked up in the atlas. The Write methods
 * then pick a table entry by kind and by link or corner shape, add the caller's anchor and store
 * the result in 16-bit vertices. GetInstance creates the shared object with zeroed tables and does
 * not run Init, so entries have no area until Init has been called.
 */
#include "board/MinoRenderResources.h"

#include "app/Atlas.h"
#include "board/Layout.h"
#include "board/LitShares.h"
#include "board/MeshManager.h"
#include "game/core/Mino.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/SaturatingMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>

namespace Zazi::RivoriApp {

namespace {

// Null both before the first GetInstance and after DestroyInstance, so a later GetInstance builds
// a new object that needs its own Init.
MinoRenderResources* gInstance = nullptr;

// Texture coordinates are stored as 16-bit integers in which 16384 stands for 1.0. The middle of a
// texture, 0.5, becomes 8192, and values up to just under 2.0 still fit below 32767.
constexpr float kFixedOne = 16384.0f;
constexpr int32_t kMinoLayer = MinoRenderResources::kMinoImageLayers[0];
constexpr int32_t kGlowLayer = MinoRenderResources::kGlowImageLayers[0];
// Doubles as the mark for "no glow": Init compares image names with it to decide whether a kind's
// glow can be skipped.
constexpr const char* kInvisibleGlow = "GlowInvisible.tga";

// The five images of a display kind: the three mino images and the two glow images.
enum Image { kSingle = 0, kFull = 1, kHole = 2, kWideGlow = 3, kNarrowGlow = 4, kImageCount = 5 };

// Indexed by Image. The order matters: Init looks up the images before kWideGlow on the mino layer
// and the rest on the glow layer.
struct Names {
    std::string mImages[kImageCount];
};

// A kind whose three body images share a prefix and differ in the ending: kind 5 gives
// MinoGreenSingle.tga, MinoGreenFull.tga and MinoGreenHole.tga. Its glow stays invisible.
struct Family {
    int32_t mKind;
    const char* mPrefix;
};

// Several kinds may share a prefix, as 0 and 64 do, but a kind should stand in one table only:
// NamesOf takes the first match and searches this table before the other two.
constexpr Family kFamilies[] = {
    {0, "MinoYellow"},   {64, "MinoYellow"},  {1, "MinoLightBlue"}, {2, "MinoPurple"},  {3, "MinoOrange"},
    {4, "MinoDarkBlue"}, {5, "MinoGreen"},    {6, "MinoRed"},       {65, "MinoRed"},    {7, "MinoWhite"},
    {51, "MinoWhite"},   {52, "MinoWhite"},   {53, "MinoWhite"},    {54, "MinoWhite"},  {55, "MinoWhite"},
    {56, "MinoWhite"},   {57, "MinoWhite"},   {8, "MinoBrown"},     {16, "MinoDkOrange"}, {44, "MinoPopcorn1"},
    {48, "MinoPink"},
};

// A kind with one picture for the single, full and hole slots, so its links change nothing in how
// it looks. Its glow stays invisible too.
struct OneImage {
    int32_t mKind;
    const char* mImage;
};

constexpr OneImage kOneImage[] = {
    {13, "MinoLuckyGhostSingle.tga"}, {17, "MinoQuakeFull.tga"},     {18, "MinoTimeFull.tga"},
    {19, "MinoAllLeftFull.tga"},      {20, "MinoLaserFull.tga"},     {21, "MinoBombFull.tga"},
    {22, "MinoBlockadeFull.tga"},     {23, "MinoMeteorFull.tga"},    {24, "Lucky7Full.tga"},
    {25, "TripleIFull.tga"},          {26, "MultiplierFull.tga"},    {27, "MinoNarrowFull.tga"},
    {28, "MinoCrusherFull.tga"},      {29, "MinoCrusherFull2.tga"},  {30, "MinoCrusherGhost.tga"},
    {31, "MinoAmplifierFull.tga"},    {35, "MinoAmplifierFull.tga"}, {46, "MinoAmplifierFull.tga"},
    {32, "MinoBulldozerFull.tga"},    {33, "MinoBulldozerSponsoredFull.tga"}, {34, "MinoPieceMealFull.tga"},
    {36, "MinoGroundSwellFull.tga"},  {37, "MinoNukeFull.tga"},      {38, "MinoDoniraFull.tga"},
    {39, "MinoFervoinFull.tga"},      {40, "MinoFlyingVuxoFull.tga"}, {41, "MinoWildCardFull.tga"},
    {42, "MinoTrevalleBlue.tga"},     {43, "MinoTrevalleWhite.tga"}, {47, "MinoInstantFrenzyFull.tga"},
    {49, "MinoTrevalleFull.tga"},     {50, "MinoHalvornFull.tga"},   {58, "MinoFrostBiteSingle.tga"},
    {59, "MinoFrostBite2Single.tga"}, {60, "MinoLineSave.tga"},      {61, "MinoLineSaveWhite.tga"},
    {62, "Minoquello.tga"},           {63, "MinoElfyFull.tga"},      {66, "MinoChimeFull.tga"},
    {67, "MinoChargingRamFull.tga"},  {68, "MinoVortexFull.tga"},    {69, "MinoJulyFourthFull.tga"},
    {70, "MinoGoldenMinoFull.tga"},   {71, "MinoPellinFull.tga"},    {72, "MinoRocketFull.tga"},
    {73, "MinoBoltFull.tga"},         {74, "MinoBoltFull2.tga"},
};

// A kind that names its five images one by one, in the order of Image. This is the table that can
// give a kind a visible glow.
struct Mixed {
    int32_t mKind;
    const char* mImages[kImageCount];
};

// Rows may mix sets: kind 15 uses its full picture for the hole as well, and kind 45 borrows a
// hole from another set. Kind 12 hides the wide glow but keeps the narrow one, so it does not
// count as invisible.
constexpr Mixed kMixed[] = {
    {9, {"MinoGhostSingle.tga", "MinoGhostFull.tga", "MinoGhostHole.tga", "GlowShadow.tga", "miniGlowShadow.tga"}},
    {10, {"MinoGhostSingle.tga", "MinoGhostFull.tga", "MinoGhostHole.tga", "GlowRedShadow.tga", "miniGlowShadow.tga"}},
    {11, {"MinoGhostSingle.tga", "MinoGhostFull.tga", "MinoGhostHole.tga", "GlowSemiTransShadow.tga",
          "miniGlowShadow.tga"}},
    {12, {"MinoGhostSingle.tga", "MinoGhostFull.tga", "MinoGhostHole.tga", "GlowInvisible.tga", "miniGlowShadow.tga"}},
    {14, {"MinoGhostSingle.tga", "MinoGhostFull.tga", "MinoGhostHole.tga", "GlowTripleIShadow.tga",
          "miniGlowShadow.tga"}},
    {15, {"MinoWhiteSingle.tga", "MinoWhiteFull.tga", "MinoWhiteFull.tga", "GlowShadow.tga", "miniGlowShadow.tga"}},
    {45, {"MinoPopcorn2Single.tga", "MinoPopcorn2Full.tga", "MinoPopcorn1Hole.tga", "GlowInvisible.tga",
          "GlowInvisible.tga"}},
};

constexpr int32_t kGarbageKind = 75;

// Tries the garbage kind, then the families, the single pictures and the mixed rows. A kind found
// in none of them keeps empty body names and the invisible glow set at the start.
Names NamesOf(int32_t kind) {
    Names names;
    names.mImages[kWideGlow] = kInvisibleGlow;
    names.mImages[kNarrowGlow] = kInvisibleGlow;
    auto family = [&](const std::string& prefix) {
        names.mImages[kSingle] = prefix + "Single.tga";
        names.mImages[kFull] = prefix + "Full.tga";
        names.mImages[kHole] = prefix + "Hole.tga";
    };
    if (kind == kGarbageKind) {
        // The strata number is the kind's offset from the first garbage kind, which is the only one.
        char number[8];
        // Two digits with a leading zero: offset 0 gives "00", and so garbageStratas00Single.tga
        // and its two siblings.
        std::snprintf(number, sizeof(number), "%2.2d", std::clamp(kind, kGarbageKind, kGarbageKind) - kGarbageKind);
        family(std::string("garbageStratas") + number);
        return names;
    }
    for (const Family& f : kFamilies) {
        if (f.mKind == kind) {
            family(f.mPrefix);
            return names;
        }
    }
    for (const OneImage& o : kOneImage) {
        if (o.mKind == kind) {
            names.mImages[kSingle] = names.mImages[kFull] = names.mImages[kHole] = o.mImage;
            return names;
        }
    }
    for (const Mixed& m : kMixed) {
        if (m.mKind == kind) {
            for (int32_t i = 0; i < kImageCount; ++i) names.mImages[i] = m.mImages[i];
            return names;
        }
    }
    return names;
}

// An image's place in the atlas as FindImage reports it, before scaling by kFixedOne.
struct Rect {
    float mU = 0.0f;
    float mV = 0.0f;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
};

// Base point (in units of cell C and unit U) and inward direction of each glow entry.
struct GlowPlacement {
    // The base point is mCellX * cell + mUnitX * unit across, and the same with the Y fields down.
    // The normal points into the mino, so adding it moves inwards and subtracting it moves
    // outwards; a diagonal one such as (1, 1) moves by the full distance on both axes.
    float mCellX, mUnitX, mCellY, mUnitY;
    float mNormalX, mNormalY;
};

// Rows are corners, clockwise from the top left; columns are corner shapes. Shapes 2 to 4 have in
// common that their glow reaches out over the side starting at that corner: in row 0 their
// mNormalY is 1, which puts the outer point above the mino. WriteGlowIndices relies on this.
constexpr GlowPlacement kGlow[4][5] = {
    {{0, 1, 0, 0, 1, -1}, {0, 1, 0, 1, 1, 0}, {0, 1, 0, 1, 1, 1}, {0, 1, 0, 1, 0, 1}, {0, 0, 0, 1, -1, 1}},
    {{1, 1, 0, 1, 1, 1}, {1, 1, 0, 1, 0, 1}, {1, 0, 0, 1, -1, 1}, {1, 0, 0, 1, -1, 0}, {1, 0, 0, 0, -1, -1}},
    {{1, 0, 1, 1, -1, 1}, {1, 0, 1, 1, -1, 0}, {1, 0, 1, 0, -1, -1}, {1, 1, 1, 0, 0, -1}, {1, 1, 1, 0, 1, -1}},
    {{0, 0, 1, 0, -1, -1}, {0, 1, 1, 0, 0, -1}, {0, 1, 1, 0, 1, -1}, {0, 1, 1, 1, 1, 0}, {0, 1, 1, 1, 1, 1}},
};

// Two triangles for each side over a ring of eight vertices, where corner c has its outer vertex
// at 2c and its inner one at 2c + 1. The first side joins corners 0 and 1 through vertices 0 to 3;
// the last wraps from corner 3 (6 and 7) back to corner 0 (0 and 1).
constexpr uint16_t kGlowPattern[24] = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5, 4, 6, 5, 5, 6, 7, 6, 0, 7, 7, 0, 1};
// The quad's two triangles and a third one, 5-4-6, that fills the sliver on the left left open by
// moving the top left corner along the diagonal. See WriteGhostVertices for the seven vertices.
constexpr uint16_t kGhostPattern[9] = {0, 1, 2, 3, 4, 5, 5, 4, 6};

// A kind out of range takes the nearest valid one, so that the table lookups stay inside their
// arrays.
int32_t Clamp(int32_t kind) { return std::clamp(kind, 0, MinoRenderResources::kDisplayKinds - 1); }

// Texture coordinates come from atlas descriptions: kept inside what a vertex holds.
int16_t Store(float value) { return SaturateInt16(SaturateFloatToInt32(value)); }

// The position comes from the caller, already anchored and scaled; the texture coordinates come
// from the table entry, already in units of kFixedOne.
void Put(MergedVertex& out, float x, float y, const irr::video::S3DVertex& source) {
    out.mX = Store(x);
    out.mY = Store(y);
    out.mU = Store(source.TCoords.X);
    out.mV = Store(source.TCoords.Y);
}

} // namespace

// Returns null when the allocation fails. The pointer then stays null, so the next call tries
// again.
MinoRenderResources* MinoRenderResources::GetInstance() {
    if (!gInstance) {
        void* storage = Allocator::GetDefaultAllocator()->Alloc(sizeof(MinoRenderResources), "MinoRenderResources", 0,
                                                                4, 0);
        if (!storage) return nullptr;
        gInstance = new (storage) MinoRenderResources();
    }
    return gInstance;
}

bool MinoRenderResources::HasInstance() { return gInstance != nullptr; }

// The global pointer is cleared first, so that HasInstance already says no during the teardown.
// The object was built in place in allocator memory, hence the explicit destructor call and the
// Free with the size given to Alloc.
void MinoRenderResources::DestroyInstance() {
    if (!gInstance) return;
    MinoRenderResources* instance = gInstance;
    gInstance = nullptr;
    instance->Destroy();
    instance->~MinoRenderResources();
    Allocator::GetDefaultAllocator()->Free(instance, sizeof(MinoRenderResources));
}

MinoRenderResources::MinoRenderResources() {
    const irr::video::S3DVertex zero(0, 0, 0, 0, 0, 0, irr::video::SColor(0), 0, 0);
    std::fill(std::begin(mMinoVertices), std::end(mMinoVertices), zero);
    std::fill(std::begin(mGlowVertices), std::end(mGlowVertices), zero);
}

void MinoRenderResources::Destroy() {
    mGlowTextureName = "";
    mMinoTextureName = "";
}

// Reads the cell sizes from Layout and the images from the atlas, so both must be ready. The
// results are copies: a change of layout or atlas reaches the tables only through another call.
void MinoRenderResources::Init() {
    const float cell = static_cast<float>(Layout::GetCellSize());
    const float unit = static_cast<float>(Layout::GetUnit());
    const float glowUnit = static_cast<float>(Layout::GetDoubleUnit());

    // The body's quad is a fifth wider than the cell, since 1 / 0.8333333 is 1.2: a cell of 20
    // gives a quad of 24 that reaches 4 past the cell to the right and below.
    const float w = cell / 0.8333333f;
    // Six corners rather than four: the triangles 0-1-2 (top and right) and 3-4-5 (bottom and
    // left) may show different pictures, so the two ends of their shared diagonal need separate
    // texture coordinates.
    const float quadX[6] = {0, w, w, w, 0, 0};
    const float quadY[6] = {0, 0, w, w, w, 0};
    for (int32_t entry = 0; entry < kDisplayKinds * kLinkShapes; ++entry) {
        for (int32_t k = 0; k < kMinoVertices; ++k) {
            mMinoVertices[entry * kMinoVertices + k].Pos.set(quadX[k], quadY[k], 0.0f);
        }
    }
    // In glow units, the inner edge lies 1 inside the base point, the wide glow's outer edge 7
    // outside it and the narrow one's about 2.38 outside it.
    const float inner = glowUnit * 2.0f * 0.5f;
    const float wide = glowUnit * 14.0f * 0.5f;
    const float narrow = glowUnit * 4.7586207f * 0.5f;
    for (int32_t kind = 0; kind < kDisplayKinds; ++kind) {
        for (int32_t corner = 0; corner < kCorners; ++corner) {
            for (int32_t shape = 0; shape < kCornerShapes; ++shape) {
                const GlowPlacement& g = kGlow[corner][shape];
                const float bx = g.mCellX * cell + g.mUnitX * unit;
                const float by = g.mCellY * cell + g.mUnitY * unit;
                irr::video::S3DVertex* e =
                    &mGlowVertices[((kind * kCorners + corner) * kCornerShapes + shape) * kGlowEntryVertices];
                // Vertices 0 and 1 are the inner and outer ends of the wide glow, 2 and 3 those of
                // the narrow one. Both glows start from the same inner point and differ in reach
                // and picture.
                e[0].Pos.set(bx + inner * g.mNormalX, by + inner * g.mNormalY, 0.0f);
                e[2].Pos = e[0].Pos;
                e[1].Pos.set(bx - wide * g.mNormalX, by - wide * g.mNormalY, 0.0f);
                e[3].Pos.set(bx - narrow * g.mNormalX, by - narrow * g.mNormalY, 0.0f);
            }
        }
    }
    for (int32_t i = 0; i < 6; ++i) mMinoIndices[i] = static_cast<uint16_t>(i);
    std::copy(std::begin(kGlowPattern), std::end(kGlowPattern), mGlowIndices);
    mMinoTextureName = "MinoRedFull.tga";
    mGlowTextureName = kInvisibleGlow;

    // A lookup that fails keeps what the same lookup found for the kind before.
    Rect rects[kImageCount];
    Atlas* atlas = Atlas::GetInstance();
    for (int32_t kind = 0; kind < kDisplayKinds; ++kind) {
        const Names names = NamesOf(kind);
        // Both glows must be invisible for the kind to be skipped, because the plain and the
        // scaled writers draw different ones.
        mGlowInvisible[kind] = names.mImages[kWideGlow] == kInvisibleGlow && names.mImages[kNarrowGlow] == kInvisibleGlow;
        for (int32_t i = 0; i < kImageCount; ++i) {
            Rect& r = rects[i];
            atlas->FindImage(irr::io::SNamedPath(names.mImages[i].c_str()), i < kWideGlow ? kMinoLayer : kGlowLayer,
                             &r.mU, &r.mV, &r.mWidth, &r.mHeight, nullptr);
        }
        for (int32_t shape = 0; shape < kLinkShapes; ++shape) {
            // The first triangle touches the top edge and the second the left edge, so each takes
            // the hole picture when its own side is linked. Shape 1 (linked above) gives hole and
            // single, shape 2 (linked left) single and hole, shape 3 hole twice; shape 4, with the
            // diagonal neighbour linked too, shows the full picture in both.
            const int32_t first = shape == 4 ? kFull : (shape == 1 || shape == 3) ? kHole : kSingle;
            const int32_t second = shape == 4 ? kFull : (shape == 2 || shape == 3) ? kHole : kSingle;
            const float cornerX[6] = {0, 1, 1, 1, 0, 0};
            const float cornerY[6] = {0, 0, 1, 1, 1, 0};
            irr::video::S3DVertex* e = &mMinoVertices[(kind * kLinkShapes + shape) * kMinoVertices];
            for (int32_t k = 0; k < kMinoVertices; ++k) {
                const Rect& r = rects[k < 3 ? first : second];
                e[k].TCoords.set((r.mU + cornerX[k] * r.mWidth) * kFixedOne, (r.mV + cornerY[k] * r.mHeight) * kFixedOne);
            }
        }
        const Rect& wideRect = rects[kWideGlow];
        const Rect& narrowRect = rects[kNarrowGlow];
        for (int32_t entry = 0; entry < kCorners * kCornerShapes; ++entry) {
            // The same entry the position loop reached by corner and shape, counted flat: with
            // five shapes to a corner, entry 8 is corner 1, shape 3.
            irr::video::S3DVertex* e = &mGlowVertices[(kind * kCorners * kCornerShapes + entry) * kGlowEntryVertices];
            // The glow is sampled along the middle column of its image: U stays constant round the
            // ring and V runs from the image's top at the inner edge to its bottom at the outer
            // edge.
            const float wideU = (wideRect.mU + wideRect.mWidth / 2.0f) * kFixedOne;
            const float narrowU = (narrowRect.mU + narrowRect.mWidth / 2.0f) * kFixedOne;
            e[0].TCoords.set(wideU, wideRect.mV * kFixedOne);
            e[1].TCoords.set(wideU, (wideRect.mV + wideRect.mHeight) * kFixedOne);
            e[2].TCoords.set(narrowU, narrowRect.mV * kFixedOne);
            e[3].TCoords.set(narrowU, (narrowRect.mV + narrowRect.mHeight) * kFixedOne);
        }
    }
    mBuilt = true;
}

// The kind is clamped first, so one past the end yields the names of the last display kind.
void MinoRenderResources::GetImageNames(int32_t kind, std::string (&names)[5]) {
    const Names found = NamesOf(Clamp(kind));
    for (int32_t i = 0; i < kImageCount; ++i) names[i] = found.mImages[i];
}

// Gives 0 for neither link, 1 for above only, 2 for left only, 3 for both, and 4 for both with the
// upper left neighbour linked as well. The diagonal counts only when both sides are linked. Init's
// choice of pictures follows this numbering.
int32_t MinoRenderResources::LinkShape(const RivoriCore::Mino& mino) {
    const bool top = mino.GetLink(RivoriCore::kLinkUp);
    const bool left = mino.GetLink(RivoriCore::kLinkLeft);
    if (!top && !left) return 0;
    if (!left) return 1;
    if (!top) return 2;
    return mino.GetLink(RivoriCore::kLinkUpLeft) ? 4 : 3;
}

// Points at the six vertices of the entry inside the table; kind and shape are clamped, so the
// result is never null.
const irr::video::S3DVertex* MinoRenderResources::MinoEntry(int32_t kind, int32_t linkShape) const {
    return &mMinoVertices[(Clamp(kind) * kLinkShapes + std::clamp(linkShape, 0, kLinkShapes - 1)) * kMinoVertices];
}

// Unlike the kind, a corner or corner shape out of range is not clamped but answered with null,
// which callers take as "no glow at this corner".
const irr::video::S3DVertex* MinoRenderResources::GlowEntry(int32_t kind, int32_t corner, int32_t cornerShape) const {
    if (cornerShape < 0 || cornerShape >= kCornerShapes || corner < 0 || corner >= kCorners) return nullptr;
    return &mGlowVertices[((Clamp(kind) * kCorners + corner) * kCornerShapes + cornerShape) * kGlowEntryVertices];
}

// The base is the index of the mino's first vertex in the merged buffer. The sums are cut to 16
// bits, so base + 5 must not pass 65535 or the indices wrap to other vertices.
void MinoRenderResources::WriteMinoIndices(uint16_t* out, int32_t base) const {
    for (int32_t k = 0; k < 6; ++k) out[k] = static_cast<uint16_t>(base + mMinoIndices[k]);
}

void MinoRenderResources::WriteGhostIndices(uint16_t* out, int32_t base) {
    for (int32_t k = 0; k < 9; ++k) out[k] = static_cast<uint16_t>(base + kGhostPattern[k]);
}

// Leaves out the sides that show no glow by giving their six indices the value 0: a triangle with
// three equal indices covers no pixel, and the count stays 24 for every mino. The vertices must
// come from the same links, as the free sides assume their corners were written.
void MinoRenderResources::WriteGlowIndices(uint16_t* out, int32_t base, const RivoriCore::Mino& mino, int32_t kind) const {
    if (mGlowInvisible[Clamp(kind)]) {
        HideGlow(out);
        return;
    }
    for (int32_t side = 0; side < kCorners; ++side) {
        const int32_t shape = mino.GetCornerShape(side);
        // The shape at a corner tells whether the side starting there, going clockwise, is open:
        // shape 3 at corner 0 means the top side glows, shape 1 there means it does not.
        const bool free = shape == 2 || shape == 3 || shape == 4;
        for (int32_t m = 0; m < 6; ++m) {
            out[6 * side + m] = free ? static_cast<uint16_t>(base + mGlowIndices[6 * side + m]) : 0;
        }
    }
}

// The anchor holds x and y of the cell's top left corner. The cut comes last because it works on
// the stored integers, where it can check that the texture divides exactly.
void MinoRenderResources::WriteMinoVertices(MergedVertex* out, const RivoriCore::Mino& mino, const float* anchor,
                                            int32_t kind) const {
    const irr::video::S3DVertex* e = MinoEntry(kind, LinkShape(mino));
    for (int32_t k = 0; k < kMinoVertices; ++k) Put(out[k], anchor[0] + e[k].Pos.X, anchor[1] + e[k].Pos.Y, e[k]);
    CutToLitPart(out);
}

// Shrinks a written quad to its lit share so that fewer pixels are filled. The checks all come
// before the first write, so a quad is either cut as a whole or left as it was.
void MinoRenderResources::CutToLitPart(MergedVertex* out) {
    // The quad as written: corners 0 and 5 at the top left, 2 and 3 at the bottom right, one
    // picture for each triangle (0-1-2 and 3-4-5).
    const int32_t left = out[0].mX, top = out[0].mY;
    const int32_t width = out[2].mX - left, height = out[2].mY - top;
    // Leaves alone a quad that is empty, not square or not aligned to the axes, which includes one
    // whose corners were pushed together when stored in 16 bits.
    if (width <= 0 || width != height || out[5].mX != left || out[5].mY != top || out[3].mX != out[2].mX ||
        out[3].mY != out[2].mY || out[1].mX != out[2].mX || out[1].mY != top || out[4].mX != left ||
        out[4].mY != out[2].mY)
        return;
    // Square, so that the diagonal both triangles share stays the same line and each pixel on it
    // is drawn by the triangle that drew it before.
    const int32_t edge = static_cast<int32_t>(std::ceil(kMinoLitShare * static_cast<float>(width)));
    // Rounding up may reach the full width on a small quad; there is then nothing to cut.
    if (edge >= width) return;
    // Each picture's texture coordinates at the new edge, exactly on the line they followed
    // (texels per position unit unchanged): otherwise the quad stays whole.
    int32_t cutU[2], cutV[2];
    for (int32_t half = 0; half < 2; ++half) {
        const MergedVertex& corner = out[half == 0 ? 0 : 5];
        const MergedVertex& far = out[half == 0 ? 2 : 3];
        // With a width of 24 cut to 20, a picture spanning 1536 gives 1536 * 20 / 24 = 1280
        // exactly and can be cut. One spanning 1000 gives 20000, which leaves 8 over, so the quad
        // stays whole.
        const int32_t du = (far.mU - corner.mU) * edge, dv = (far.mV - corner.mV) * edge;
        if (du % width != 0 || dv % width != 0) return;
        cutU[half] = corner.mU + du / width;
        cutV[half] = corner.mV + dv / width;
    }
    for (int32_t k = 0; k < kMinoVertices; ++k) {
        const int32_t half = k < 3 ? 0 : 1;
        // Compared with the saved left and top, which the cut never moves, so the right and lower
        // vertices are recognised whatever has been rewritten already.
        if (out[k].mX != left) {
            out[k].mX = static_cast<int16_t>(left + edge);
            out[k].mU = static_cast<int16_t>(cutU[half]);
        }
        if (out[k].mY != top) {
            out[k].mY = static_cast<int16_t>(top + edge);
            out[k].mV = static_cast<int16_t>(cutV[half]);
        }
    }
}

// Scales about the anchor, not about the mino's centre, and leaves the texture coordinates as they
// are. The quad is written whole, without the cut to the lit part.
void MinoRenderResources::WriteScaledMinoVertices(MergedVertex* out, const RivoriCore::Mino& mino, const float* anchor,
                                                  int32_t kind, float scale) const {
    const irr::video::S3DVertex* e = MinoEntry(kind, LinkShape(mino));
    for (int32_t k = 0; k < kMinoVertices; ++k) {
        Put(out[k], anchor[0] + scale * e[k].Pos.X, anchor[1] + scale * e[k].Pos.Y, e[k]);
    }
}

// Writes the quad without a strip of the given offset along its top. At scale 1 with a quad of 24
// and an offset of 6, the corners become (6,6), (24,6), (24,24), (0,24) and (0,6). The inner
// corner moves along the diagonal so that the border between the two pictures stays on its line.
// The caller supplies uOffset and vOffset to match the offset, or the picture shifts.
void MinoRenderResources::WriteGhostVertices(MergedVertex* out, const RivoriCore::Mino& mino, const float* anchor,
                                             float offset, float uOffset, float vOffset, int32_t kind, float xScale,
                                             float yScale) const {
    const irr::video::S3DVertex* e = MinoEntry(kind, LinkShape(mino));
    // Vertices 5 and 6 both start from the top left corner of the second picture: 5 moves right
    // and down, 6 only down, which closes the left edge.
    constexpr int32_t kFrom[7] = {0, 1, 2, 3, 4, 5, 5};
    for (int32_t k = 0; k < 7; ++k) {
        const irr::video::S3DVertex& s = e[kFrom[k]];
        float x = anchor[0] + xScale * s.Pos.X;
        float y = anchor[1] + yScale * s.Pos.Y;
        float u = s.TCoords.X;
        float v = s.TCoords.Y;
        if (k == 0 || k == 5) {
            x += offset;
            y += offset;
            u += uOffset;
            v += vOffset;
        } else if (k == 1 || k == 6) {
            y += offset;
            v += vOffset;
        }
        out[k].mX = Store(x);
        out[k].mY = Store(y);
        out[k].mU = Store(u);
        out[k].mV = Store(v);
    }
}

// Writes the wide glow as a ring of eight vertices, outer before inner at each corner, in the
// order kGlowPattern expects.
void MinoRenderResources::WriteGlowVertices(MergedVertex* out, const RivoriCore::Mino& mino, const float* anchor,
                                            int32_t kind) const {
    for (int32_t corner = 0; corner < kCorners; ++corner) {
        const irr::video::S3DVertex* e = GlowEntry(kind, corner, mino.GetCornerShape(corner));
        if (!e) {
            // A corner between two linked sides: no drawn side uses its ring vertices.
            for (MergedVertex* v : {&out[2 * corner], &out[2 * corner + 1]}) v->mX = v->mY = v->mU = v->mV = 0;
            continue;
        }
        Put(out[2 * corner], anchor[0] + e[1].Pos.X, anchor[1] + e[1].Pos.Y, e[1]);
        Put(out[2 * corner + 1], anchor[0] + e[0].Pos.X, anchor[1] + e[0].Pos.Y, e[0]);
    }
}

// Uses the narrow glow and scales only its inner point. The step from inner to outer is added
// unscaled, so the glow keeps its thickness at any size: at scale 0.5 an inner point at 10 moves
// to 5, while an outer point 8 further out stays 8 away.
void MinoRenderResources::WriteScaledGlowVertices(MergedVertex* out, const RivoriCore::Mino& mino, const float* anchor,
                                                  int32_t kind, float xScale, float yScale) const {
    for (int32_t corner = 0; corner < kCorners; ++corner) {
        const irr::video::S3DVertex* e = GlowEntry(kind, corner, mino.GetCornerShape(corner));
        if (!e) {
            for (MergedVertex* v : {&out[2 * corner], &out[2 * corner + 1]}) v->mX = v->mY = v->mU = v->mV = 0;
            continue;
        }
        const float px = anchor[0] + xScale * e[2].Pos.X;
        const float py = anchor[1] + yScale * e[2].Pos.Y;
        Put(out[2 * corner], px + (e[3].Pos.X - e[2].Pos.X), py + (e[3].Pos.Y - e[2].Pos.Y), e[3]);
        Put(out[2 * corner + 1], px, py, e[2]);
    }
}

// Six equal positions leave both triangles without area, so the indices can stay in the buffer.
// The texture coordinates are left as they were.
void MinoRenderResources::HideMino(MergedVertex* out) {
    for (int32_t k = 0; k < 6; ++k) out[k].mX = out[k].mY = 0;
}

// The same for the ghost's seven vertices; its nine indices stay valid.
void MinoRenderResources::HideGhost(MergedVertex* out) {
    for (int32_t k = 0; k < 7; ++k) out[k].mX = out[k].mY = 0;
}

// The glow is hidden through its 24 indices instead, so its vertices need no change.
// WriteGlowIndices must run again to show it.
void MinoRenderResources::HideGlow(uint16_t* out) {
    for (int32_t k = 0; k < 24; ++k) out[k] = 0;
}

} // namespace Zazi::RivoriApp
