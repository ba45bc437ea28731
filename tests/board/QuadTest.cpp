/*
 * Checks quads through the numbers they leave in the merged vertex buffer as well as through their
 * getters. A quad takes a fragment of its layer with InitFromMesh, gets image and place from Init,
 * and has vertices to read once the mesh manager's Prepare has built the buffer. The mesh anchor
 * says which point of the quad lies on its position, the other anchor which point of the screen or
 * parent that position counts from. Image sizes are doubled on the way to the screen by the
 * fixture's pixel scale of 2.
 */
#include "board/Quad.h"
#include "app/Atlas.h"
#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "board/BoardLayers.h"
#include "board/MeshManager.h"
#include "engine3d/scene/CMeshExtBuffer.h"
#include "support/BoardAtlas.h"
#include "support/BoardMeshFixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Zazi::RivoriApp;
using Zazi::RivoriApp::UI::Quad;
using TestSupport::AtlasRecord;

namespace {

constexpr int32_t kQuadLayer = 5;

AtlasRecord Image(const char* name, int width, int height, float u, float v) {
    AtlasRecord r;
    r.mName = name;
    r.mWidth = width;
    r.mHeight = height;
    r.mTextureWidth = 512;
    r.mTextureHeight = 256;
    r.mU = u;
    r.mV = v;
    return r;
}

// A 320 x 480 screen at pixel scale 2, a 512 x 256 atlas texture on layer 5 with a 100 x 50
// image at (0.5, 0.25).
class QuadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mScope.mMeshesWritten);
        mScope.PrepareScreen(kQuadLayer, 2.0f);
        mMeshes = MeshManager::GetInstance();
    }
    // The tests' quads are locals and are gone by now, so each has released its fragment before
    // the manager goes.
    void TearDown() override {
        MeshManager::DestroyInstance();
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(DeviceInfo::kDefaultDisplayWidth, DeviceInfo::kDefaultDisplayHeight);
    }

    // Created, initialised at the position and built; shown.
    void Make(Quad& quad, int32_t meshAnchor, int32_t anchor, float x, float y, int32_t flip = 0) {
        // The order counts: the fragment must exist before Init places it, and Prepare must run
        // before Corners or Uvs can read vertices.
        quad.InitFromMesh(meshAnchor, kQuadLayer, flip, nullptr);
        quad.Init("tile.tga", anchor, x, y);
        mMeshes->Prepare();
        quad.SetVisible(true);
    }

    // Reads the quad's four vertices out of the buffer it shares with others, starting at its own
    // first vertex. Unrotated, they run bottom left, bottom right, top right, top left, with y
    // growing downwards. The mesh must have been built.
    std::vector<std::pair<int, int>> Corners(const Quad& quad) {
        const auto* vertices = static_cast<const MergedVertex*>(mMeshes->GetFragmentBuffer(quad.GetFragment())->getVertices()) +
                               mMeshes->GetFirstVertex(quad.GetFragment());
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < 4; ++i) out.emplace_back(vertices[i].mX, vertices[i].mY);
        return out;
    }

    // Same vertex order as Corners. Texture coordinates are whole numbers with 16384 for 1.0, so
    // the tile's u of 0.5 reads 8192 and its v of 0.25 reads 4096.
    std::vector<std::pair<int, int>> Uvs(const Quad& quad) {
        const auto* vertices = static_cast<const MergedVertex*>(mMeshes->GetFragmentBuffer(quad.GetFragment())->getVertices()) +
                               mMeshes->GetFirstVertex(quad.GetFragment());
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < 4; ++i) out.emplace_back(vertices[i].mU, vertices[i].mV);
        return out;
    }

    TestSupport::BoardMeshScope mScope;
    TestSupport::BoardAtlasScope mAtlas{{{Image("tile.tga", 100, 50, 0.5f, 0.25f), Image("other.tga", 20, 10, 0, 0)}},
                                        {{kQuadLayer, 0}}};
    MeshManager* mMeshes = nullptr;
};

using Corners4 = std::vector<std::pair<int, int>>;

TEST_F(QuadTest, SizedFromItsImageAroundItsPivot) {
    Quad centred, topLeft;
    Make(centred, UI::kAnchorCenter, UI::kAnchorTopLeft, 160, 240);
    Make(topLeft, UI::kAnchorTopLeft, UI::kAnchorTopLeft, 160, 240);
    EXPECT_EQ(centred.GetImageWidth(), 100);
    EXPECT_EQ(centred.GetImageHeight(), 50);
    EXPECT_FLOAT_EQ(centred.GetWidth(), 200.0f);
    EXPECT_FLOAT_EQ(centred.GetHeight(), 100.0f);
    // 100 x 50 at scale 2 gives 200 x 100. Round the centre (160, 240) that is 160 - 100 to 160 +
    // 100 across and 240 - 50 to 240 + 50 down.
    EXPECT_EQ(Corners(centred), (Corners4{{60, 290}, {260, 290}, {260, 190}, {60, 190}}));
    EXPECT_EQ(Corners(topLeft), (Corners4{{160, 340}, {360, 340}, {360, 240}, {160, 240}}));
    EXPECT_TRUE(centred.IsShown());
    // The left and top edges belong to the quad; one pixel further left is outside.
    EXPECT_TRUE(centred.ContainsPoint(60, 190));
    EXPECT_FALSE(centred.ContainsPoint(59, 190));
    // The image's rectangle in the texture, corner by corner.
    EXPECT_EQ(Uvs(centred)[3], std::make_pair(8192, 4096));
    // Both sides come to 3200 because the texture is not square: 100 / 512 and 50 / 256 are the
    // same share of 16384.
    EXPECT_EQ(Uvs(centred)[1], std::make_pair(8192 + 3200, 4096 + 3200));
}

TEST_F(QuadTest, PlacementByAnchorAndParent) {
    Quad corner;
    Make(corner, UI::kAnchorBottomRight, UI::kAnchorBottomRight, -10, -10);
    // Offsets count from the screen's bottom-right corner: 320 - 10 and 480 - 10.
    EXPECT_FLOAT_EQ(corner.GetX(), 310.0f);
    EXPECT_FLOAT_EQ(corner.GetY(), 470.0f);
    // Corner 2 is the top right one, a quad's height above the point: 470 - 100 = 370.
    EXPECT_EQ(Corners(corner)[2], std::make_pair(310, 370)) << "its bottom-right corner at the point";

    Quad parent, child;
    Make(parent, UI::kAnchorCenter, UI::kAnchorTopLeft, 160, 240);
    child.InitFromMesh(UI::kAnchorTopLeft, kQuadLayer, 0, &parent);
    child.Init("other.tga", UI::kAnchorTopLeft, 0, 0);
    mMeshes->Prepare();
    // The child hangs on the parent's top-left corner, which lies at (60, 190) because the parent
    // is centred on (160, 240).
    EXPECT_FLOAT_EQ(child.GetX(), 60.0f);
    EXPECT_FLOAT_EQ(child.GetY(), 190.0f);
    child.SetParent(&child);
    EXPECT_FLOAT_EQ(child.GetX(), 60.0f) << "the own interface only clears the parent";
    child.RefreshPosition();
    // Clearing the parent leaves the old coordinates in place; only the refresh works them out
    // anew, now from the screen's top-left corner.
    EXPECT_FLOAT_EQ(child.GetX(), 0.0f);
}

TEST_F(QuadTest, CroppingKeepsTheUncoveredPart) {
    const struct {
        int32_t mMeshAnchor;
        int32_t mFlip;
        Corners4 mUvs;
    } cases[] = {
        // Left middle: the left half of the image, u 0.5 .. 0.5 + 100/1024.
        {UI::kAnchorLeftMiddle, 0, {{8192, 7296}, {9792, 7296}, {9792, 4096}, {8192, 4096}}},
        // Right middle: the right half.
        {UI::kAnchorRightMiddle, 0, {{9792, 7296}, {11392, 7296}, {11392, 4096}, {9792, 4096}}},
        // Flipped horizontally, left and right change places.
        {UI::kAnchorLeftMiddle, UI::kFlipHorizontal, {{9792, 7296}, {8192, 7296}, {8192, 4096}, {9792, 4096}}},
    };
    for (const auto& c : cases) {
        Quad quad;
        Make(quad, c.mMeshAnchor, UI::kAnchorTopLeft, 100, 100, c.mFlip);
        // With the last argument true the scale cuts the image instead of squeezing it: half of
        // the tile's 3200 units of u remain, 8192 to 9792 or 9792 to 11392, and v keeps its full
        // range.
        quad.SetScale(0.5f, 1.0f, true);
        EXPECT_FLOAT_EQ(quad.GetAppliedScaleX(), 0.5f);
        EXPECT_EQ(Uvs(quad), c.mUvs) << "mesh anchor " << c.mMeshAnchor << " flip " << c.mFlip;
        quad.Release();
    }
}

TEST_F(QuadTest, SizesGoThroughWholePixels) {
    Quad quad;
    Make(quad, UI::kAnchorCenter, UI::kAnchorTopLeft, 100, 100);
    // The quad is 200 wide unscaled. Half of 50.5 is 25.25, cut to 25 on either side, so the
    // applied scale is 50 / 200, while GetWidth still returns the width asked for.
    quad.SetWidth(50.5f);
    EXPECT_FLOAT_EQ(quad.GetWidth(), 50.5f);
    EXPECT_FLOAT_EQ(quad.GetAppliedScaleX(), 0.25f) << "corners at -25 and 25: 50 pixels realised";
    quad.SetSize(40.0f, 30.0f, false);
    EXPECT_EQ(Corners(quad), (Corners4{{80, 115}, {120, 115}, {120, 85}, {80, 85}}));
    quad.SetRotation(90.0f);
    EXPECT_FLOAT_EQ(quad.GetRotation(), 90.0f);
    // The bottom-left corner, at (-20, 15) from the centre, turns to (-15, -20): clockwise on the
    // screen, to the top left.
    EXPECT_EQ(Corners(quad)[0], std::make_pair(85, 80));
}

TEST_F(QuadTest, TheSameImageIsNotLookedUpTwice) {
    Quad quad;
    Make(quad, UI::kAnchorCenter, UI::kAnchorTopLeft, 100, 100);
    quad.SetScale(2.0f, 2.0f, false);
    quad.SetTexture("tile.tga", true);
    EXPECT_FLOAT_EQ(quad.GetScaleX(), 2.0f) << "unchanged name: no reset";
    quad.SetTexture("other.tga", true);
    EXPECT_FLOAT_EQ(quad.GetScaleX(), 1.0f);
    // A new image brings back its own size: 20 pixels wide at pixel scale 2, with the scale of 2
    // gone.
    EXPECT_FLOAT_EQ(quad.GetWidth(), 40.0f);
    // HasImage asks about the atlas, not about what is shown: the quad carries other.tga at this
    // point.
    EXPECT_TRUE(quad.HasImage("tile.tga"));
    EXPECT_FALSE(quad.HasImage("missing.tga"));
    EXPECT_FALSE(quad.HasImage(""));
    quad.SetTexture("missing.tga", true);
    EXPECT_EQ(quad.GetImageWidth(), 1) << "an unknown image counts as one pixel";
}

TEST_F(QuadTest, ReleasedAndDestroyedQuadsGiveTheirFragmentBack) {
    {
        Quad quad;
        Make(quad, UI::kAnchorCenter, UI::kAnchorTopLeft, 100, 100);
        EXPECT_EQ(mMeshes->GetFragment(0)->mVertexCount, 4u);
    }
    EXPECT_EQ(mMeshes->GetFragment(0)->mVertexCount, 0u) << "the destructor released the fragment";
    Quad quad;
    Make(quad, UI::kAnchorCenter, UI::kAnchorTopLeft, 100, 100);
    EXPECT_EQ(quad.GetFragment(), 0) << "the freed slot is reused";
    quad.Release();
    EXPECT_FALSE(quad.IsShown());
    // A released quad is neither shown nor fully hidden, so one answer cannot be taken as the
    // opposite of the other.
    EXPECT_FALSE(quad.IsFullyHidden());
    quad.SetPosition(5, 5);
    quad.SetScale(3, 3, false);
    EXPECT_EQ(quad.GetFragment(), -1);
    // Still the 100 given to Make, not the 5 set after the release.
    EXPECT_FLOAT_EQ(quad.GetLocalX(), 100.0f) << "a released quad ignores its setters";
}

TEST_F(QuadTest, AdditiveLayersFadeByBrightness) {
    ConfigureBoardLayers(*mMeshes);
    const struct {
        int32_t mLayer;
        bool mAdditive;
        int32_t mBlend;
        int32_t mDepth;
    } layers[] = {{2, true, kBlendAdditive, 0}, {7, true, kBlendAdditive, 1}, {8, false, kBlendAlpha, 1},
                  {259, true, kBlendAdditive, 0}, {0, false, kBlendAlpha, 0},  {223, false, kBlendAlpha, 1},
                  {1, false, kBlendOpaque, 0}, {3, false, kBlendAlpha, 0}};
    for (const auto& l : layers) {
        Quad quad;
        // The layer alone decides how a quad fades, so neither an image nor a built mesh is needed
        // here. In this table it is the additive layers that fade by brightness, while depth does
        // not follow from the blend: 2 and 7 are both additive and differ in it.
        quad.InitFromMesh(UI::kAnchorCenter, l.mLayer, 0, nullptr);
        EXPECT_EQ(quad.FadesByBrightness(), l.mAdditive) << "layer " << l.mLayer;
        EXPECT_EQ(mMeshes->GetLayer(l.mLayer)->mBlendKind, l.mBlend) << "layer " << l.mLayer;
        EXPECT_EQ(mMeshes->GetLayer(l.mLayer)->mMaterial.ZBuffer, l.mDepth) << "layer " << l.mLayer;
    }
    EXPECT_TRUE(IsTextLayer(61));
    EXPECT_TRUE(IsTextLayer(277));
    EXPECT_FALSE(IsTextLayer(278));
    EXPECT_EQ(mMeshes->GetLayer(61)->mBlendKind, kBlendNone) << "text layers are the text generator's";
    EXPECT_EQ(mMeshes->GetLayer(12)->mMaterial.ColorMaterial, irr::video::ECM_DIFFUSE) << "no shader on 12";
    EXPECT_EQ(mMeshes->GetLayer(13)->mMaterial.ColorMaterial, irr::video::ECM_DIFFUSE_AND_AMBIENT);
}

} // namespace

namespace {

TEST_F(QuadTest, ShortcutsTweenColourScaleAndRotation) {
    Quad quad;
    Make(quad, UI::kAnchorCenter, UI::kAnchorTopLeft, 100, 100);
    ASSERT_NE(quad.ColorTo(0, 100, 200, 55, 100, 0.0f), nullptr);
    ASSERT_NE(quad.ScaleTo(2.0f, 0.5f, 100, 0.0f), nullptr);
    ASSERT_NE(quad.RotateTo(90.0f, 100, 0.0f), nullptr);
    // One update of the quad moves all three tweens, here to half of their 100 ms.
    quad.Update(0, 50);
    // The value reads alpha, red, green, blue. Alpha is (255 + 55) / 2 = 155; the other channels
    // end in a half that is dropped, as in (255 + 0) / 2 = 127.
    EXPECT_EQ(quad.GetColor(), 0x9B7FB1E3u) << "each channel half way (Linear): 155, 127, 177, 227";
    EXPECT_FLOAT_EQ(quad.GetScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(quad.GetRotation(), 45.0f);
    quad.Update(0, 50);
    EXPECT_EQ(quad.GetColor(), 0x370064C8u);
    EXPECT_FLOAT_EQ(quad.GetScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(quad.GetRotation(), 90.0f);
}

// Views show and hide their quads while they are being built, before the merged mesh exists:
// the build must draw each quad as it was last asked for.
TEST_F(QuadTest, VisibilityAskedBeforeTheBuildIsWhatTheBuildDraws) {
    const struct {
        const char* mName;
        std::vector<bool> mRequests;
        bool mShown;
    } cases[] = {{"shown", {true}, true}, {"shown then hidden", {true, false}, false},
                 {"hidden, shown, hidden, shown", {false, true, false, true}, true}, {"never shown", {}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        Quad quad;
        // Make is not used because it builds the mesh before it shows the quad, the opposite of
        // the order tested.
        quad.InitFromMesh(UI::kAnchorCenter, kQuadLayer, 0, nullptr);
        quad.Init("tile.tga", UI::kAnchorTopLeft, 160, 240);
        for (bool shown : c.mRequests) quad.SetVisible(shown);
        EXPECT_EQ(quad.IsShown(), c.mShown) << "before the build";
        mMeshes->Prepare();
        EXPECT_EQ(quad.IsShown(), c.mShown) << "after the build";
        // A quad that is not shown keeps its vertices in the merged buffer, but far off to the
        // left. A shown one has its first corner at 160 - 100 = 60.
        EXPECT_EQ(Corners(quad)[0].first > -10000, c.mShown) << "parked unless shown";
    }
}

} // namespace
