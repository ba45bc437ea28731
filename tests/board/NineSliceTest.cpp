/*
 * Checks how images made of nine or three pieces turn a requested size into piece sizes and
 * positions, and how showing, hiding, pausing and the mesh build combine. Borders come from the
 * atlas images, the centre takes what remains, rounded to even pixels, and the image's position is
 * the middle of that centre. Pieces go through CreatePieces, Init and then MeshManager's Prepare,
 * though visibility may be set before that last step. The fixture owns one image of each sort and
 * releases both before the mesh manager is destroyed.
 */
#include "board/NineSlice.h"
#include "app/Atlas.h"
#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "board/MeshManager.h"
#include "support/BoardAtlas.h"
#include "support/BoardMeshFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace Zazi::RivoriApp;
using Zazi::RivoriApp::UI::NineSlice;
using Zazi::RivoriApp::UI::ThreeSlice;
using TestSupport::AtlasRecord;

namespace {

// The atlas entry, the prepared screen and the pieces all use this layer, so they have to agree on
// it.
constexpr int32_t kSliceLayer = 14;

// Sets a name and a size but no texture position, since these tests look at layout and not at
// texture coordinates.
AtlasRecord Image(const std::string& name, int width, int height) {
    AtlasRecord r;
    r.mName = name;
    r.mWidth = width;
    r.mHeight = height;
    return r;
}

// A panel with 10-pixel sides and 12-pixel top and bottom, a second one with 20-pixel sides,
// and a bar whose caps are 20 x 40; pixel scale 1.
std::vector<AtlasRecord> Images() {
    std::vector<AtlasRecord> images;
    // The first element spells out its type so that the list's element type can be deduced; the
    // second can then be a plain brace pair. The names must match what the sliced images build
    // from a base name, such as "wide" giving "wide_left.tga".
    for (const auto& [base, side] : {std::pair<std::string, int>{"panel", 10}, {"wide", 20}}) {
        for (const char* corner : {"topLeft", "topRight", "bottomLeft", "bottomRight"}) {
            images.push_back(Image(base + "_" + corner + ".tga", side, 12));
        }
        images.push_back(Image(base + "_topCenter.tga", 8, 12));
        images.push_back(Image(base + "_bottomCenter.tga", 8, 12));
        images.push_back(Image(base + "_left.tga", side, 8));
        images.push_back(Image(base + "_right.tga", side, 8));
        images.push_back(Image(base + "_center.tga", 8, 8));
    }
    images.push_back(Image("bar_left.tga", 20, 40));
    images.push_back(Image("bar_right.tga", 20, 40));
    images.push_back(Image("bar_center.tga", 4, 40));
    // Borders of different sizes on each side: a panel 10 wide on the left and 20 on the right,
    // 12 high on top and 16 below, and a bar whose caps are 20 and 30 wide.
    for (const auto& [corner, width, height] : {std::tuple<const char*, int, int>{"topLeft", 10, 12}, {"topRight", 20, 12},
                                                {"bottomLeft", 10, 16}, {"bottomRight", 20, 16}}) {
        images.push_back(Image(std::string("uneven_") + corner + ".tga", width, height));
    }
    images.push_back(Image("uneven_topCenter.tga", 8, 12));
    images.push_back(Image("uneven_bottomCenter.tga", 8, 16));
    images.push_back(Image("uneven_left.tga", 10, 8));
    images.push_back(Image("uneven_right.tga", 20, 8));
    images.push_back(Image("uneven_center.tga", 8, 8));
    images.push_back(Image("caps_left.tga", 20, 40));
    images.push_back(Image("caps_right.tga", 30, 40));
    images.push_back(Image("caps_center.tga", 4, 40));
    return images;
}

class SlicedImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mScope.mMeshesWritten);
        mScope.PrepareScreen(kSliceLayer);
    }
    // The pieces are released while the mesh manager still exists. The singletons and the display
    // size outlive a test, so they are reset here for the next one.
    void TearDown() override {
        mNine.Release();
        mThree.Release();
        MeshManager::DestroyInstance();
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(DeviceInfo::kDefaultDisplayWidth, DeviceInfo::kDefaultDisplayHeight);
    }

    // Creates, places and builds the panel but doesn't show it; tests that need it visible call
    // SetVisible themselves. The reference is to the fixture's single mNine, so a test can hold
    // one panel at a time.
    NineSlice& Panel(const char* base, float x, float y) {
        mNine.CreatePieces(kSliceLayer);
        mNine.Init(base, UI::kAnchorTopLeft, x, y);
        MeshManager::GetInstance()->Prepare();
        return mNine;
    }

    TestSupport::BoardMeshScope mScope;
    TestSupport::BoardAtlasScope mAtlas{{Images()}, {{kSliceLayer, 0}}};
    NineSlice mNine;
    ThreeSlice mThree;
};

TEST_F(SlicedImageTest, CentreSizesAreWholeEvenPixels) {
    NineSlice& panel = Panel("panel", 200, 300);
    // The size is rounded to the nearest whole pixel, then an odd pixel is dropped toward zero:
    // 57.6 becomes 58 and stays, 101.4 becomes 101 and then 100, -3.4 becomes -3 and then -2. An
    // even size puts both edges a whole number of pixels from the middle. Negative values pass
    // here; it is SetSize that stops at 0.
    const struct {
        float mW, mH, mCw, mCh;
    } cases[] = {{101.4f, 57.6f, 100, 58}, {3.0f, 1.0f, 2, 0}, {-3.4f, 9.0f, -2, 8}};
    for (const auto& c : cases) {
        panel.SetCenterSize(c.mW, c.mH);
        EXPECT_FLOAT_EQ(panel.GetCenterWidth(), c.mCw) << c.mW;
        EXPECT_FLOAT_EQ(panel.GetCenterHeight(), c.mCh) << c.mH;
    }
}

TEST_F(SlicedImageTest, NineSliceSizeAnchorsAndHits) {
    NineSlice& panel = Panel("panel", 200, 300);
    // The borders are taken off first: 100 - 2 * 10 = 80 wide and 80 - 2 * 12 = 56 high.
    panel.SetSize(100, 80);
    EXPECT_FLOAT_EQ(panel.GetCenterWidth(), 80);
    EXPECT_FLOAT_EQ(panel.GetCenterHeight(), 56);
    EXPECT_FLOAT_EQ(panel.GetWidth(), 100);
    EXPECT_FLOAT_EQ(panel.GetHeight(), 80);
    // The image spans 150 to 250 by 260 to 340 around its position. Code 7 is the bottom right, 3
    // the top left, 0 the middle and 5 the middle of the top edge. Code 9 names no point, and the
    // outputs keep their -1.
    const struct {
        int32_t mCode;
        float mX, mY;
    } points[] = {{7, 250, 340}, {3, 150, 260}, {0, 200, 300}, {5, 200, 260}, {9, -1, -1}};
    for (const auto& p : points) {
        float x = -1, y = -1;
        panel.GetAnchorPoint(p.mCode, &x, &y);
        EXPECT_FLOAT_EQ(x, p.mX) << "code " << p.mCode;
        EXPECT_FLOAT_EQ(y, p.mY) << "code " << p.mCode;
    }
    // The edge itself counts as inside, so 250 hits and 250.5 misses.
    EXPECT_TRUE(panel.ContainsPoint(250, 340));
    EXPECT_FALSE(panel.ContainsPoint(250.5f, 340));
    // The corners sit on the centre's corners: the top-left corner piece ends where the centre starts.
    EXPECT_FLOAT_EQ(panel.GetPiece(NineSlice::kTopLeft).GetX(), 160);
    EXPECT_FLOAT_EQ(panel.GetPiece(NineSlice::kTopLeft).GetY(), 272);
    EXPECT_FLOAT_EQ(panel.GetPiece(NineSlice::kBottomRight).GetX(), 240);

    // Smaller than the borders: 15 - 20 and 20 - 24 are both negative, so the centre becomes 0 and
    // the image ends up as large as its borders, 20 x 24.
    panel.SetSize(15, 20);
    EXPECT_FLOAT_EQ(panel.GetCenterWidth(), 0) << "never a negative centre";
    EXPECT_FLOAT_EQ(panel.GetWidth(), 20);
    EXPECT_FLOAT_EQ(panel.GetHeight(), 24);
}

TEST_F(SlicedImageTest, HiddenBottomRow) {
    NineSlice& panel = Panel("panel", 200, 300);
    panel.SetHideBottom(true);
    panel.SetSize(100, 80);
    // With the bottom row hidden just the top border is taken off, 80 - 12 = 68, and the total
    // height still comes to 80.
    EXPECT_FLOAT_EQ(panel.GetCenterHeight(), 68);
    EXPECT_FLOAT_EQ(panel.GetHeight(), 80);
    // Showing the whole panel must not bring the hidden row back.
    panel.SetVisible(true);
    EXPECT_TRUE(panel.IsShown());
    EXPECT_TRUE(panel.GetPiece(NineSlice::kTopLeft).IsShown());
    for (int32_t piece : {NineSlice::kBottomLeft, NineSlice::kBottomCenter, NineSlice::kBottomRight}) {
        EXPECT_FALSE(panel.GetPiece(piece).IsShown()) << piece;
    }
}

TEST_F(SlicedImageTest, NewBaseNamesKeepTheSize) {
    NineSlice& panel = Panel("panel", 200, 300);
    panel.SetSize(100, 80);
    panel.SetBaseName("panel");
    EXPECT_FLOAT_EQ(panel.GetCenterWidth(), 80);
    // The total size is what is kept, so the wider sides shrink the centre to 100 - 2 * 20 = 60.
    // The top and bottom are 12 in both sets, which leaves the height of 56 alone.
    panel.SetBaseName("wide");
    EXPECT_FLOAT_EQ(panel.GetWidth(), 100);
    EXPECT_FLOAT_EQ(panel.GetHeight(), 80);
    EXPECT_FLOAT_EQ(panel.GetCenterWidth(), 60);
    EXPECT_FLOAT_EQ(panel.GetCenterHeight(), 56);
    EXPECT_STREQ(panel.GetPiece(NineSlice::kLeft).GetImageName().c_str(), "wide_left.tga");
}

TEST_F(SlicedImageTest, ThreeSliceCapsFollowTheHeight) {
    mThree.CreatePieces(kSliceLayer);
    mThree.Init("bar", UI::kAnchorTopLeft, 160, 100);
    MeshManager::GetInstance()->Prepare();
    // Caps keep the proportions of their 20 x 40 image: height 30 gives 20 * 30 / 40 = 15. In the
    // second row 201 - 2 * 16 = 169 is made even, 168, so the total is 200 and not the 201 asked
    // for.
    const struct {
        float mW, mH, mCap, mCentre, mHeight, mWidth;
    } cases[] = {{200, 30, 15, 170, 30, 200}, {201, 32, 16, 168, 32, 200}};
    for (const auto& c : cases) {
        mThree.SetSize(c.mW, c.mH);
        EXPECT_FLOAT_EQ(mThree.GetPiece(ThreeSlice::kLeftCap).GetWidth(), c.mCap) << c.mW;
        EXPECT_FLOAT_EQ(mThree.GetPiece(ThreeSlice::kRightCap).GetWidth(), c.mCap) << c.mW;
        EXPECT_FLOAT_EQ(mThree.GetPiece(ThreeSlice::kCenter).GetWidth(), c.mCentre) << c.mW;
        EXPECT_FLOAT_EQ(mThree.GetHeight(), c.mHeight) << c.mW;
        EXPECT_FLOAT_EQ(mThree.GetWidth(), c.mWidth) << c.mW;
    }
    float x = 0, y = 0;
    mThree.GetAnchorPoint(UI::kAnchorTopLeft, &x, &y);
    // Half of 200 x 32 taken off the position (160, 100).
    EXPECT_FLOAT_EQ(x, 60);
    EXPECT_FLOAT_EQ(y, 84);
    mThree.SetUniformScale(3.0f);
    EXPECT_FLOAT_EQ(mThree.GetWidth(), 200) << "scaling does nothing to a sliced image";
    // A new width alone keeps the height set before.
    mThree.SetWidth(101);
    EXPECT_FLOAT_EQ(mThree.GetHeight(), 32);
}

TEST_F(SlicedImageTest, BordersOfDifferentSizesEachCountOnTheirOwnSide) {
    NineSlice& panel = Panel("uneven", 200, 300);
    panel.SetSize(100, 80);
    // Each side counts with its own border: 100 - (10 + 20) = 70 and 80 - (12 + 16) = 52.
    EXPECT_FLOAT_EQ(panel.GetCenterWidth(), 70);
    EXPECT_FLOAT_EQ(panel.GetCenterHeight(), 52);
    EXPECT_FLOAT_EQ(panel.GetWidth(), 100);
    EXPECT_FLOAT_EQ(panel.GetHeight(), 80);
    // The image runs from 200 - 35 - 10 to 200 + 35 + 20 and from 300 - 26 - 12 to 300 + 26 + 16.
    const struct {
        // Code 0 gives the middle of the whole image, (155 + 255) / 2 = 205 and (262 + 342) / 2 =
        // 302. With uneven borders that differs from the position (200, 300), which stays the
        // middle of the centre piece.
        int32_t mCode;
        float mX, mY;
    } points[] = {{3, 155, 262}, {7, 255, 342}, {0, 205, 302}};
    for (const auto& p : points) {
        float x = -1, y = -1;
        panel.GetAnchorPoint(p.mCode, &x, &y);
        EXPECT_FLOAT_EQ(x, p.mX) << "code " << p.mCode;
        EXPECT_FLOAT_EQ(y, p.mY) << "code " << p.mCode;
    }
    const struct {
        int32_t mPiece;
        float mWidth, mHeight;
    } pieces[] = {{NineSlice::kTopLeft, 10, 12},    {NineSlice::kTopCenter, 70, 12},    {NineSlice::kTopRight, 20, 12},
                  {NineSlice::kLeft, 10, 52},       {NineSlice::kRight, 20, 52},        {NineSlice::kBottomLeft, 10, 16},
                  {NineSlice::kBottomCenter, 70, 16}, {NineSlice::kBottomRight, 20, 16}};
    for (const auto& piece : pieces) {
        EXPECT_FLOAT_EQ(panel.GetPiece(piece.mPiece).GetWidth(), piece.mWidth) << piece.mPiece;
        EXPECT_FLOAT_EQ(panel.GetPiece(piece.mPiece).GetHeight(), piece.mHeight) << piece.mPiece;
    }
    // Each side's pieces sit on the centre's edge on that side.
    EXPECT_FLOAT_EQ(panel.GetPiece(NineSlice::kTopRight).GetX(), 235);
    EXPECT_FLOAT_EQ(panel.GetPiece(NineSlice::kRight).GetX(), 235);
    EXPECT_FLOAT_EQ(panel.GetPiece(NineSlice::kBottomCenter).GetY(), 326);
    // A new width keeps both borders.
    panel.SetWidth(60);
    EXPECT_FLOAT_EQ(panel.GetCenterWidth(), 30);
    EXPECT_FLOAT_EQ(panel.GetHeight(), 80);

    // A bar with a 20-pixel left cap and a 30-pixel right cap; both scale by the left cap's
    // height.
    mThree.CreatePieces(kSliceLayer);
    mThree.Init("caps", UI::kAnchorTopLeft, 160, 100);
    MeshManager::GetInstance()->Prepare();
    // Cap widths are rounded to whole pixels before the centre is worked out: at height 30 the
    // right cap is 30 * 0.75 = 22.5, stored as 23, and the centre is 200 - 15 - 23 = 162.
    const struct {
        float mW, mH, mLeft, mRight, mCentre;
    } cases[] = {{200, 40, 20, 30, 150}, {200, 30, 15, 23, 162}, {101, 20, 10, 15, 76}};
    for (const auto& c : cases) {
        mThree.SetSize(c.mW, c.mH);
        EXPECT_FLOAT_EQ(mThree.GetPiece(ThreeSlice::kLeftCap).GetWidth(), c.mLeft) << c.mW << "x" << c.mH;
        EXPECT_FLOAT_EQ(mThree.GetPiece(ThreeSlice::kRightCap).GetWidth(), c.mRight) << c.mW << "x" << c.mH;
        EXPECT_FLOAT_EQ(mThree.GetPiece(ThreeSlice::kCenter).GetWidth(), c.mCentre) << c.mW << "x" << c.mH;
        EXPECT_FLOAT_EQ(mThree.GetWidth(), c.mLeft + c.mCentre + c.mRight) << c.mW << "x" << c.mH;
    }
    mThree.SetSize(200, 30);
    float left = 0, right = 0, y = 0;
    mThree.GetAnchorPoint(UI::kAnchorTopLeft, &left, &y);
    mThree.GetAnchorPoint(7, &right, &y);
    // The bar's position is the middle of its centre piece, so unequal caps put it 96 from the
    // left end and 104 from the right.
    const float centreX = mThree.GetX();
    EXPECT_FLOAT_EQ(centreX - left, 15 + 81) << "the left cap and half the centre";
    EXPECT_FLOAT_EQ(right - centreX, 81 + 23) << "half the centre and the right cap";
}

// A view may show its images before the merged meshes are built: the pieces remember the wish
// and the build shows them; the hidden bottom row stays hidden.
TEST_F(SlicedImageTest, ShownBeforeTheBuildAppearsWithIt) {
    mNine.CreatePieces(kSliceLayer);
    mNine.Init("panel", UI::kAnchorTopLeft, 200, 300);
    // Set before SetVisible, so the row is already excluded when the panel's wish to be shown
    // reaches the pieces.
    mNine.SetHideBottom(true);
    mNine.SetVisible(true);
    mThree.CreatePieces(kSliceLayer);
    mThree.Init("bar", UI::kAnchorTopLeft, 160, 100);
    mThree.SetVisible(true);
    EXPECT_TRUE(mNine.IsShown()) << "it reads as the build will draw it";
    EXPECT_FALSE(mNine.GetPiece(NineSlice::kBottomCenter).IsShown());
    // The single build comes after both images were shown, and no further SetVisible call follows
    // it.
    MeshManager::GetInstance()->Prepare();
    EXPECT_TRUE(mNine.IsShown());
    EXPECT_TRUE(mNine.GetPiece(NineSlice::kTopLeft).IsShown());
    EXPECT_FALSE(mNine.GetPiece(NineSlice::kBottomCenter).IsShown());
    EXPECT_TRUE(mThree.IsShown());
    EXPECT_TRUE(mThree.GetPiece(ThreeSlice::kLeftCap).IsShown());
}

// Images a view never created: showing them must come back at once and change nothing.
TEST_F(SlicedImageTest, WithoutPiecesVisibilityChangesNothing) {
    // Local objects that never go through CreatePieces or Init, unlike the fixture's own images.
    NineSlice nine;
    ThreeSlice three;
    nine.SetVisible(true);
    three.SetVisible(true);
    EXPECT_FALSE(nine.IsShown());
    EXPECT_FALSE(three.IsShown());
    nine.SetVisible(false);
    three.SetVisible(false);
    // Both queries have to agree: not shown, and fully hidden.
    EXPECT_TRUE(nine.IsFullyHidden());
    EXPECT_TRUE(three.IsFullyHidden());
}

// Pausing hides a shown image and resuming brings it back: the pause must not overwrite the
// visibility the image had.
TEST_F(SlicedImageTest, PauseHidesAndResumeShowsAgain) {
    NineSlice& panel = Panel("panel", 200, 300);
    mThree.CreatePieces(kSliceLayer);
    mThree.Init("bar", UI::kAnchorTopLeft, 160, 100);
    // Panel has already run Prepare once; the bar's pieces were created after that and need this
    // second call.
    MeshManager::GetInstance()->Prepare();
    panel.SetVisible(true);
    mThree.SetVisible(true);
    panel.Pause();
    mThree.Pause();
    EXPECT_FALSE(panel.IsShown());
    EXPECT_FALSE(mThree.IsShown());
    // The pause has to reach the single pieces and not just the image's own state.
    EXPECT_FALSE(panel.GetPiece(NineSlice::kRight).IsShown());
    // Resume is called without another SetVisible, so the image can come back only if its earlier
    // visibility was kept.
    panel.Resume();
    mThree.Resume();
    EXPECT_TRUE(panel.IsShown());
    EXPECT_TRUE(panel.GetPiece(NineSlice::kRight).IsShown());
    EXPECT_TRUE(mThree.IsShown());
    EXPECT_TRUE(mThree.GetPiece(ThreeSlice::kRightCap).IsShown());
}

} // namespace
