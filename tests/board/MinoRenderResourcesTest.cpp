/*
 * Checks the precomputed quads of cells and their glow, and the writers that turn a table entry
 * and an anchor into merged vertices and indices. The fixture registers a small atlas, pins the UI
 * scale and then builds the tables, an order that lets the expected numbers be worked out by hand
 * from the image rectangles. A mino's links pick the shape and its kind picks the images; the
 * writers add the anchor and truncate to integers, and the matrix's quads are also cut. Texture
 * coordinates are fixed point, with 16384 steps to a full texture.
 */
#include "board/MinoRenderResources.h"
#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "board/MeshManager.h"
#include "game/core/Mino.h"
#include "support/BoardAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

using namespace Zazi::RivoriApp;
using Zazi::RivoriCore::Mino;
using TestSupport::AtlasRecord;

namespace {

// A 256 x 256 mino texture of 64-pixel images (a quarter of the texture each way) on layer
// 23, and a glow texture on layer 24; at UI scale 1 a cell is 20 pixels, a unit 1, a glow
// unit 2.
class MinoRenderResourcesTest : public ::testing::Test {
protected:
    // u and v give the image's top-left corner as fractions of the texture. An image of 64 out of
    // 256 pixels spans 0.25, or 4096 of the 16384 steps, so one placed at u 0.5 starts at step
    // 8192.
    static AtlasRecord Image(const char* name, float u, float v) {
        AtlasRecord r;
        r.mName = name;
        r.mWidth = r.mHeight = 64;
        r.mTextureWidth = r.mTextureHeight = 256;
        r.mU = u;
        r.mV = v;
        return r;
    }

    void SetUp() override {
        // Drops an instance that an earlier test may have left. The scale has to be 1 before Init,
        // because the positions expected below are pixels at that scale.
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(320, 480);
        RuntimeFeatureSet::GetInstance()->mUiScale = 1.0f;
        mResources = MinoRenderResources::GetInstance();
        mResources->Init();
    }
    // gtest calls this before the fixture's members are destroyed, so the tables go while mAtlas
    // still exists. The display size is shared by the whole process and is put back for later
    // tests.
    void TearDown() override {
        MinoRenderResources::DestroyInstance();
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(DeviceInfo::kDefaultDisplayWidth, DeviceInfo::kDefaultDisplayHeight);
    }

    // The last list ties layer 23 to the first texture and layer 24 to the second. The gaps
    // matter: Popcorn2 has no Hole image and Popcorn1 has nothing but its Hole, which
    // KindsThatMixTheirImages relies on. Being a member, the atlas is in place before SetUp calls
    // Init.
    TestSupport::BoardAtlasScope mAtlas{
        {{Image("MinoRedSingle.tga", 0.0f, 0.0f), Image("MinoRedFull.tga", 0.25f, 0.0f),
          Image("MinoRedHole.tga", 0.5f, 0.0f), Image("MinoWhiteSingle.tga", 0.0f, 0.5f),
          Image("MinoWhiteFull.tga", 0.25f, 0.5f), Image("MinoWhiteHole.tga", 0.5f, 0.5f),
          Image("MinoPopcorn2Single.tga", 0.0f, 0.75f), Image("MinoPopcorn2Full.tga", 0.25f, 0.75f),
          Image("MinoPopcorn1Hole.tga", 0.75f, 0.75f)},
         {Image("GlowInvisible.tga", 0.0f, 0.0f), Image("GlowShadow.tga", 0.5f, 0.0f),
          Image("miniGlowShadow.tga", 0.0f, 0.5f)}},
        {{23, 0}, {24, 1}}};
    MinoRenderResources* mResources = nullptr;
};

struct Links {
    bool mUp, mRight, mDown, mLeft, mUpLeft, mUpRight, mDownRight, mDownLeft;
};

// Link indices 0 to 3 are the sides, clockwise from up; 4 to 7 are the diagonals, clockwise from
// up-left. All eight are written, so a false also clears a link.
void Link(Mino& mino, const Links& l) {
    const bool values[8] = {l.mUp, l.mRight, l.mDown, l.mLeft, l.mUpLeft, l.mUpRight, l.mDownRight, l.mDownLeft};
    for (int i = 0; i < 8; ++i) mino.SetLink(i, values[i]);
}

TEST_F(MinoRenderResourcesTest, TablesAtUiScaleOne) {
    EXPECT_TRUE(mResources->IsBuilt());
    EXPECT_STREQ(mResources->GetMinoTextureName().c_str(), "MinoRedFull.tga");
    EXPECT_STREQ(mResources->GetGlowTextureName().c_str(), "GlowInvisible.tga");
    const irr::video::S3DVertex* quad = mResources->MinoEntry(6, 0);
    // Two triangles share the diagonal from top left to bottom right: vertices 0 to 2 form the
    // upper right half, 3 to 5 the lower left. The table holds the whole 24-unit quad; cutting it
    // to 21 is left to WriteMinoVertices.
    const float expected[6][2] = {{0, 0}, {24, 0}, {24, 24}, {24, 24}, {0, 24}, {0, 0}};
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(quad[k].Pos.X, expected[k][0], 1e-4) << k;
        EXPECT_NEAR(quad[k].Pos.Y, expected[k][1], 1e-4) << k;
    }
    // Corners count clockwise from the top left. The wide outer point lies 16 from the inner one
    // and the narrow point about 6.76, on just those axes the shape moves along. Corner 0 with
    // shape 2 goes from 3 to 3 - 16 = -13 on both axes, while shape 1 moves x and leaves y at 1.
    const struct {
        int mCorner, mShape;
        float mInnerX, mInnerY, mWideX, mWideY, mNarrowX, mNarrowY;
    } glow[] = {
        {0, 2, 3, 3, -13, -13, -3.7586207f, -3.7586207f},
        {0, 1, 3, 1, -13, 1, -3.7586207f, 1},
        {0, 0, 3, -2, -13, 14, -3.7586207f, 4.7586207f},
        {1, 2, 18, 3, 34, -13, 24.7586207f, -3.7586207f},
        {2, 3, 21, 18, 21, 34, 21, 24.7586207f},
        {3, 4, 3, 23, -13, 7, -3.7586207f, 16.2413793f},
    };
    for (const auto& g : glow) {
        const irr::video::S3DVertex* e = mResources->GlowEntry(0, g.mCorner, g.mShape);
        // An entry may be null, as shape 6 shows below, so the test must stop here before it reads
        // the vertices.
        ASSERT_NE(e, nullptr);
        SCOPED_TRACE(testing::Message() << "corner " << g.mCorner << " shape " << g.mShape);
        EXPECT_NEAR(e[0].Pos.X, g.mInnerX, 1e-4);
        EXPECT_NEAR(e[0].Pos.Y, g.mInnerY, 1e-4);
        // An entry holds two pairs of inner and outer points, vertices 0 and 1 for the wide glow
        // and 2 and 3 for the narrow one. Both pairs start from the same inner point.
        EXPECT_EQ(e[2].Pos, e[0].Pos);
        EXPECT_NEAR(e[1].Pos.X, g.mWideX, 1e-4);
        EXPECT_NEAR(e[1].Pos.Y, g.mWideY, 1e-4);
        EXPECT_NEAR(e[3].Pos.X, g.mNarrowX, 1e-4);
        EXPECT_NEAR(e[3].Pos.Y, g.mNarrowY, 1e-4);
    }
    EXPECT_EQ(mResources->GlowEntry(0, 0, 6), nullptr) << "shape 6 has no entry";
}

TEST_F(MinoRenderResourcesTest, LinkShapesPickTheImagesOfEachHalf) {
    // Fixed-point u of the first vertex of each half (its left edge, then the second half's right
    // edge, cut to its lit 21 of 24 units: 3584 steps on): Single starts at 0, Full at 4096, Hole
    // at 8192, each 4096 wide.
    const struct {
        // The up link alone changes the upper right half, and the left link alone the lower left.
        // With both sides linked the halves stay Hole until the up-left diagonal is linked too,
        // which turns them to Full.
        Links mLinks;
        int mFirstU, mSecondU;
    } cases[] = {
        {{false, false, false, false, false, false, false, false}, 0, 0 + 3584},
        {{true, false, false, false, false, false, false, false}, 8192, 0 + 3584},
        {{false, false, false, true, false, false, false, false}, 0, 8192 + 3584},
        {{true, false, false, true, false, false, false, false}, 8192, 8192 + 3584},
        {{true, false, false, true, true, false, false, false}, 4096, 4096 + 3584},
    };
    for (const auto& c : cases) {
        Mino mino;
        Link(mino, c.mLinks);
        MergedVertex out[6] = {};
        const float anchor[2] = {0, 0};
        mResources->WriteMinoVertices(out, mino, anchor, 6);
        EXPECT_EQ(out[0].mU, c.mFirstU) << "link shape " << MinoRenderResources::LinkShape(mino);
        EXPECT_EQ(out[3].mU, c.mSecondU) << "link shape " << MinoRenderResources::LinkShape(mino);
    }
}

TEST_F(MinoRenderResourcesTest, KindsThatMixTheirImages) {
    Mino mino;
    Link(mino, {true, false, false, true, false, false, false, false});  // both halves Hole
    const float anchor[2] = {0, 0};
    MergedVertex out[6] = {};
    mResources->WriteMinoVertices(out, mino, anchor, 15);
    // Steps 4096 and 8192 are u 0.25 and v 0.5, the place of MinoWhiteFull.
    EXPECT_EQ(out[0].mU, 4096) << "kind 15 draws its Hole halves from the Full image";
    EXPECT_EQ(out[0].mV, 8192);
    mResources->WriteMinoVertices(out, mino, anchor, 45);
    // 12288 is 0.75 on both axes, where MinoPopcorn1Hole lies.
    EXPECT_EQ(out[0].mU, 12288) << "kind 45 takes the other popcorn's Hole";
    EXPECT_EQ(out[0].mV, 12288);
    // Kind 46 (one image the atlas lacks) keeps the rectangle kind 45 found.
    mResources->WriteMinoVertices(out, mino, anchor, 46);
    EXPECT_EQ(out[0].mU, 12288);
    // The glow of kind 15 samples the shadow images along their centre lines.
    const irr::video::S3DVertex* e = mResources->GlowEntry(15, 0, 2);
    // The wide pair uses GlowShadow, whose centre is at u 0.5 + 0.125 and whose lower edge is at v
    // 0.25. The narrow pair uses miniGlowShadow, with its centre at u 0.125 and its lower edge at
    // v 0.5 + 0.25.
    EXPECT_FLOAT_EQ(e[0].TCoords.X, (0.5f + 0.125f) * 16384);
    EXPECT_FLOAT_EQ(e[1].TCoords.Y, 0.25f * 16384);
    EXPECT_FLOAT_EQ(e[2].TCoords.X, 0.125f * 16384);
    EXPECT_FLOAT_EQ(e[3].TCoords.Y, 0.75f * 16384);
}

TEST_F(MinoRenderResourcesTest, IndexPatterns) {
    uint16_t mino[6];
    mResources->WriteMinoIndices(mino, 10);
    EXPECT_EQ(std::vector<uint16_t>(mino, mino + 6), (std::vector<uint16_t>{10, 11, 12, 13, 14, 15}));
    uint16_t ghost[9];
    MinoRenderResources::WriteGhostIndices(ghost, 10);
    // Nine indices serve seven vertices: the third triangle reuses vertices 5 and 4 and adds
    // vertex 6.
    EXPECT_EQ(std::vector<uint16_t>(ghost, ghost + 9), (std::vector<uint16_t>{10, 11, 12, 13, 14, 15, 15, 14, 16}));

    // Kind 15's glow is drawn (the white mino's shadow images).
    Mino single;
    uint16_t glow[24];
    // The ring has two vertices per corner, the outer at 2c and the inner at 2c + 1. Each side
    // joins two neighbouring corners with two triangles, in the order top, right, bottom, left,
    // and the last side wraps round to vertices 100 and 101.
    mResources->WriteGlowIndices(glow, 100, single, 15);
    EXPECT_EQ(std::vector<uint16_t>(glow, glow + 24),
              (std::vector<uint16_t>{100, 102, 101, 101, 102, 103, 102, 104, 103, 103, 104, 105,
                                     104, 106, 105, 105, 106, 107, 106, 100, 107, 107, 100, 101}));
    Mino surrounded;
    Link(surrounded, {true, true, true, true, true, true, true, true});
    // Linked sides are filled with zeros rather than left out, so a mino always takes 24 indices.
    // A triangle whose three indices are equal covers no pixels.
    mResources->WriteGlowIndices(glow, 100, surrounded, 15);
    EXPECT_EQ(std::vector<uint16_t>(glow, glow + 24), std::vector<uint16_t>(24, 0));
    Mino topOnly;
    Link(topOnly, {true, false, false, false, false, false, false, false});
    mResources->WriteGlowIndices(glow, 0, topOnly, 15);
    // With base 0 a drawn top side would start 0, 2, 1 and sum to 3, so a sum of 0 proves it was
    // skipped.
    EXPECT_EQ(glow[0] + glow[1] + glow[2], 0) << "the top side is linked";
    EXPECT_EQ(glow[6], 2) << "the right side is free";

    // A kind whose glows are both the invisible one draws no glow triangle on any side; one
    // with a single drawn glow, or out of range and drawn as a kind with one, still does.
    struct Case {
        int32_t mKind;
        bool mDrawn;
    };
    for (const Case& c : {Case{0, false}, Case{6, false}, Case{45, false}, Case{9, true}, Case{12, true},
                          Case{15, true}, Case{200, false}, Case{-3, false}}) {
        // The fill of 7 makes a call that wrote nothing count as drawn, so an undrawn kind has to
        // overwrite the whole buffer with zeros.
        std::fill(std::begin(glow), std::end(glow), uint16_t{7});
        mResources->WriteGlowIndices(glow, 100, single, c.mKind);
        const bool drawn = std::any_of(std::begin(glow), std::end(glow), [](uint16_t i) { return i != 0; });
        EXPECT_EQ(drawn, c.mDrawn) << "kind " << c.mKind;
    }
}

TEST_F(MinoRenderResourcesTest, WritesTruncateTowardZero) {
    Mino mino;
    MergedVertex out[6] = {};
    const float anchor[2] = {100.7f, 50.2f};
    // The anchor is added before truncation: 100.7 + 24 = 124.7 is stored as 124. The cut then
    // works on the stored integers and brings the edge to 121.
    mResources->WriteMinoVertices(out, mino, anchor, 6);
    EXPECT_EQ(out[0].mX, 100);
    EXPECT_EQ(out[0].mY, 50);
    EXPECT_EQ(out[2].mX, 121) << "the 24 units from 100 to 124, cut to their lit 21";
    // Rounding down would give -1 here; truncation toward zero gives 0.
    const float negative[2] = {-0.5f, -0.5f};
    mResources->WriteMinoVertices(out, mino, negative, 6);
    EXPECT_EQ(out[0].mX, 0);
    EXPECT_EQ(out[0].mY, 0);
    // The scale applies to the quad and not to the anchor: 100.7 + 24 * 0.5 = 112.7, stored as
    // 112.
    mResources->WriteScaledMinoVertices(out, mino, anchor, 6, 0.5f);
    EXPECT_EQ(out[2].mX, 112);
    out[0].SetColor(0x11223344u);
    MinoRenderResources::HideMino(out);
    EXPECT_EQ(out[0].mX, 0);
    EXPECT_EQ(out[0].Color(), 0x11223344u) << "colours are never touched";
}

TEST_F(MinoRenderResourcesTest, GhostCellsShiftTheirCutEdge) {
    Mino mino;
    MergedVertex out[7] = {};
    const float anchor[2] = {10, 10};
    // The quad scales to 24 x 12, from 10 to 34 and from 10 to 22. The shift of 5 lowers the top
    // edge to 15 and also moves vertices 0 and 5 right to 15. Vertex 6 stays at x 10, so the third
    // triangle (5, 4, 6) fills the wedge this opens on the left.
    mResources->WriteGhostVertices(out, mino, anchor, 5.0f, 100.0f, 200.0f, 6, 1.0f, 0.5f);
    const int expected[7][2] = {{15, 15}, {34, 15}, {34, 22}, {34, 22}, {10, 22}, {15, 15}, {10, 15}};
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(out[k].mX, expected[k][0]) << k;
        EXPECT_EQ(out[k].mY, expected[k][1]) << k;
    }
    EXPECT_EQ(out[0].mU, 100);
    EXPECT_EQ(out[0].mV, 200);
    // Texture coordinates shift along with positions: vertex 6 moved down but not right, so it
    // takes the v shift and keeps u at 0.
    EXPECT_EQ(out[6].mU, 0);
    EXPECT_EQ(out[6].mV, 200);
}

TEST_F(MinoRenderResourcesTest, OutOfRangeKindsAndLinkedCornersStayInTheTables) {
    Mino surrounded;
    Link(surrounded, {true, true, true, true, true, true, true, true});
    const float anchor[2] = {50, 60};
    MergedVertex ring[8];
    for (MergedVertex& v : ring) {
        // Nonzero values show that the zeros expected below were really written, while the colour
        // has to survive.
        v = MergedVertex{7, 7, {}, 7, 7};
        v.SetColor(0x04010203u);
    }
    mResources->WriteGlowVertices(ring, surrounded, anchor, 75);
    for (const MergedVertex& v : ring) {
        EXPECT_EQ(v.mX, 0);
        EXPECT_EQ(v.mU, 0);
        EXPECT_EQ(v.Color(), 0x04010203u);
    }
    mResources->WriteScaledGlowVertices(ring, surrounded, anchor, 75, 2.0f, 2.0f);
    EXPECT_EQ(ring[7].mY, 0);

    Mino single;
    MergedVertex high[6], last[6], low[6], first[6];
    // Kinds are clamped to 0 through 75: 500 must match 75, and -4 must match 0.
    mResources->WriteMinoVertices(high, single, anchor, 500);
    mResources->WriteMinoVertices(last, single, anchor, 75);
    mResources->WriteMinoVertices(low, single, anchor, -4);
    mResources->WriteMinoVertices(first, single, anchor, 0);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(high[k].mU, last[k].mU);
        EXPECT_EQ(low[k].mU, first[k].mU);
    }
    MergedVertex glow[8];
    mResources->WriteGlowVertices(glow, single, anchor, 1000);
    EXPECT_EQ(glow[0].mX, 50 - 13) << "corner 0's wide outer point";
    EXPECT_EQ(glow[1].mX, 53);
}

TEST_F(MinoRenderResourcesTest, ScaledGlowKeepsItsNarrowWidth) {
    Mino single;
    MergedVertex ring[8];
    const float anchor[2] = {0, 0};
    // Scaling takes the inner point from 3 to 6, but the glow's width stays 6.76: 6 - 6.76 = -0.76
    // truncates to 0. Scaling the width as well would give -7.
    mResources->WriteScaledGlowVertices(ring, single, anchor, 9, 2.0f, 2.0f);
    EXPECT_EQ(ring[1].mX, 6) << "the inner point scaled";
    EXPECT_EQ(ring[0].mX, 6 - 6) << "the narrow outer point 6.76 outside it, truncated";
    // The values are copied, since a pointer into the table would show whatever the second Init
    // leaves there.
    const std::vector<irr::video::S3DVertex> before(mResources->MinoEntry(0, 0), mResources->MinoEntry(0, 0) + 6);
    mResources->Init();
    EXPECT_EQ(std::vector<irr::video::S3DVertex>(mResources->MinoEntry(0, 0), mResources->MinoEntry(0, 0) + 6), before);
}


// The matrix's minos draw only the lit part of their quads, mapped to the very texels the whole
// quad maps there; a quad whose cut would land between fixed-point texture steps, or that is not
// square, stays whole. The ghost's and the scaled previews' quads are never cut.
TEST_F(MinoRenderResourcesTest, MatrixMinosAreCutToTheirLitPart) {
    Mino mino;
    Link(mino, {true, false, false, false, false, false, false, false});  // a picture for each triangle
    const float anchor[2] = {10, 30};
    MergedVertex whole[6] = {};
    const irr::video::S3DVertex* e = mResources->MinoEntry(6, MinoRenderResources::LinkShape(mino));
    // Rebuilds the uncut quad from the table, with the same truncation the writer uses, as the
    // reference for the cut.
    for (int k = 0; k < 6; ++k) {
        whole[k].mX = static_cast<int16_t>(10 + e[k].Pos.X);
        whole[k].mY = static_cast<int16_t>(30 + e[k].Pos.Y);
        whole[k].mU = static_cast<int16_t>(e[k].TCoords.X);
        whole[k].mV = static_cast<int16_t>(e[k].TCoords.Y);
    }
    ASSERT_EQ(whole[2].mX - whole[0].mX, 24);
    MergedVertex cut[6] = {};
    mResources->WriteMinoVertices(cut, mino, anchor, 6);
    // ceil(30.5 / 36 of 24) = 21 units from the top left.
    const int16_t expectedX[6] = {10, 31, 31, 31, 10, 10};
    const int16_t expectedY[6] = {30, 30, 51, 51, 51, 30};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(cut[k].mX, expectedX[k]);
        EXPECT_EQ(cut[k].mY, expectedY[k]);
        // Each triangle's corner at the top left keeps its texel; the others lie on the line the
        // whole quad's texture coordinates follow.
        const MergedVertex& origin = whole[k < 3 ? 0 : 5];
        const MergedVertex& far = whole[k < 3 ? 2 : 3];
        // Cross-multiplied to stay in integers: a cut of 21 units at 3584 steps gives 3584 * 24 =
        // 4096 * 21. The 24 is the uncut width asserted above.
        EXPECT_EQ((cut[k].mU - origin.mU) * 24, (far.mU - origin.mU) * (cut[k].mX - origin.mX));
        EXPECT_EQ((cut[k].mV - origin.mV) * 24, (far.mV - origin.mV) * (cut[k].mY - origin.mY));
    }
    EXPECT_NE(cut[0].mU, cut[3].mU) << "the two triangles sample pictures of their own";

    // At -0.5 the quad is stored 23 units wide: 4096 texture steps over 23 units have no whole
    // step at the cut, so the quad stays as written.
    const float negative[2] = {-0.5f, -0.5f};
    mResources->WriteMinoVertices(cut, mino, negative, 6);
    EXPECT_EQ(cut[2].mX, 23);
    EXPECT_EQ(cut[2].mU, static_cast<int16_t>(e[2].TCoords.X));
    // Not square: left whole too.
    MergedVertex wide[6];
    std::copy(std::begin(whole), std::end(whole), wide);
    // Vertices 1, 2 and 3 lie on the right edge; moving them makes the quad 48 x 24.
    for (int k : {1, 2, 3}) wide[k].mX = static_cast<int16_t>(wide[k].mX + 24);
    MergedVertex before[6];
    std::copy(std::begin(wide), std::end(wide), before);
    MinoRenderResources::CutToLitPart(wide);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(wide[k].mX, before[k].mX) << k;

    MergedVertex scaled[6] = {};
    // Even at scale 1 the right edge is the full 10 + 24 = 34, not 31.
    mResources->WriteScaledMinoVertices(scaled, mino, anchor, 6, 1.0f);
    EXPECT_EQ(scaled[2].mX, 34) << "the previews draw their whole quads";
    MergedVertex ghost[7] = {};
    mResources->WriteGhostVertices(ghost, mino, anchor, 0.0f, 0.0f, 0.0f, 6, 1.0f, 1.0f);
    EXPECT_EQ(ghost[2].mX, 34);
}

} // namespace
