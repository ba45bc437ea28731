/*
 * Checks the board's merged meshes through what ends up in them: tests add fragments to layers,
 * build with Prepare, change them, then read vertices and indices back or look at the draws that
 * reach a recording driver. A fragment has no place in a buffer until Prepare, so the usual order
 * is add, show, Prepare, place, DrawLayer. Where the scissor or a clear matters, a recording GL
 * stands in for the driver's. The manager and the registry are reached through GetInstance, so
 * tests that loop over cases remove their fragments before the next case.
 */
#include "board/Layout.h"
#include "board/MeshManager.h"
#include "board/VertexBufferManager.h"
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/scene/CAnimation.h"
#include "engine3d/scene/CMeshExtBuffer.h"
#include "engine3d/scene/MaterialAnimations.h"
#include "engine3d/video/EngineFormats.h"
#include "graphics/ScissorBands.h"
#include "app/Atlas.h"
#include "EffectMeshes.h"
#include "support/BoardAtlas.h"
#include "support/BoardMeshFixture.h"
#include "support/RecordingGl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

using Zazi::RivoriApp::MergedVertex;
using Zazi::RivoriApp::MeshManager;
using Zazi::RivoriApp::VertexBufferManager;

namespace {

// The recording GL in place of the driver's for one test, and the driver's put back however the
// test ends (a failed assertion returns early, and the next test would call a dead recorder).
struct InstalledRecordingGl {
    // Members are initialised before this body runs, so mPrevious has already read the driver's
    // interface when the recorder takes its place.
    InstalledRecordingGl() { Zazi::Engine3D::g_GLES20Interface = &mGl; }
    ~InstalledRecordingGl() { Zazi::Engine3D::g_GLES20Interface = mPrevious; }
    // A copy would bring a recorder of its own and restore the interface a second time when it
    // dies, so copying is ruled out.
    InstalledRecordingGl(const InstalledRecordingGl&) = delete;
    InstalledRecordingGl& operator=(const InstalledRecordingGl&) = delete;
    TestSupport::RecordingGl mGl;
    Zazi::Graphics::IOpenGLES20* mPrevious = Zazi::Engine3D::g_GLES20Interface;
};

class MeshManagerTest : public ::testing::Test {
protected:
    // The scope writes the mesh files and makes the scene when it is constructed; the assertions
    // stop a test whose fixtures failed before it uses a null scene. Layers 0 to 3 begin as kind
    // 2, blended by source alpha, without a depth test. Tests that need another kind call SetLayer
    // again.
    void SetUp() override {
        ASSERT_TRUE(mScope.mMeshesWritten);
        ASSERT_NE(mScope.mScene, nullptr);
        mManager = MeshManager::GetInstance();
        for (int layer = 0; layer < 4; ++layer) mManager->SetLayer(layer, 2, 0, true, true);
    }

    // Design units to the 640 x 1136 window, y downwards.
    static constexpr int32_t kWindowHeight = 1136;
    // Maps x = 0..640 to -1..1 and y = 0..1136 to 1..-1, with the translation in elements 12 and
    // 13: x = 320 gives 320 * 2 / 640 - 1 = 0. One board unit is then one window pixel, so a box
    // in design units can be compared with a scissor box once its rows are counted from the
    // bottom.
    static irr::core::matrix4 WindowProjection() {
        irr::core::matrix4 projection;
        projection[0] = 2.0f / 640.0f;
        projection[5] = -2.0f / static_cast<float>(kWindowHeight);
        projection[12] = -1.0f;
        projection[13] = 1.0f;
        return projection;
    }
    // Layer 1 not blended, 2 additive, 3 blended by alpha and depth-tested.
    void SetUpBlendLayers() {
        mManager->SetLayer(1, Zazi::RivoriApp::kBlendOpaque, 0, true, true);
        mManager->SetLayer(2, Zazi::RivoriApp::kBlendAdditive, 0, true, true);
        mManager->SetLayer(3, Zazi::RivoriApp::kBlendAlpha, 1, true, true);
    }

    // Adds one fragment without an image name and returns its index. It is hidden until
    // SetFragmentShown, and it has vertices to read only after Prepare.
    int32_t Quad(int32_t layer = 0, const char* mesh = "quadCenter") {
        return mManager->AddFragment(mScope.Mesh(mesh).c_str(), layer, 1, "");
    }

    // Reads the merged buffer itself, at the fragment's first vertex plus the corner, so the
    // checks see what would be drawn and not the stored state. Before a build, or on a layer that
    // was never set, there is no buffer and a default vertex comes back.
    MergedVertex Vertex(int32_t fragment, int32_t vertex) {
        Zazi::Engine3D::CMeshExtBuffer* buffer = mManager->GetFragmentBuffer(fragment);
        if (!buffer) return MergedVertex{};
        return static_cast<const MergedVertex*>(buffer->getVertices())[mManager->GetFirstVertex(fragment) + vertex];
    }

    // Gives the corners in the order the mesh lists them; for the centre quad that is bottom left,
    // bottom right, top right, top left, with y growing downwards.
    std::vector<std::pair<int, int>> Corners(int32_t fragment) {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < 4; ++i) out.emplace_back(Vertex(fragment, i).mX, Vertex(fragment, i).mY);
        return out;
    }

    // Draws layer 0 in the window's projection, every layer in the pass, with the driver's draws
    // and GL's calls recorded from here; answers the scissor boxes GL was given, in order.
    std::vector<Zazi::Graphics::WindowRect> DrawLayerZeroInWindow(TestSupport::RecordingGl& gl) {
        // The list is indexed by layer number; eight entries reach past layer 4, the highest on
        // which these tests place a hiding quad. With an empty list a layer is drawn whole.
        mManager->SetLayersDrawnInPass(std::vector<bool>(8, true));
        mScope.mDriver->setTransform(irr::video::ETS_PROJECTION, WindowProjection());
        // Cleared after the pass and the projection are set, so that calls made for them do not
        // count as the layer's.
        gl.mLog.mCalls.clear();
        mScope.mDriver->mDraws.clear();
        mManager->DrawLayer(0);
        std::vector<Zazi::Graphics::WindowRect> scissors;
        for (const TestSupport::GlCall& call : gl.mLog.mCalls) {
            if (call.mName != "glScissor") continue;
            scissors.push_back({std::stoi(call.mArgs[0]), std::stoi(call.mArgs[1]), std::stoi(call.mArgs[2]),
                                std::stoi(call.mArgs[3])});
        }
        return scissors;
    }
    // What DrawLayerZeroInWindow gave after a layer drawn round hidden boxes (left, top, right,
    // bottom in design units): one draw under a scissor for each band of the window round them,
    // then the scissor box as it was.
    void ExpectDrawnInBandsRound(std::vector<Zazi::Graphics::WindowRect> scissors,
                                 const std::vector<std::array<int32_t, 4>>& boxes) {
        std::vector<Zazi::Graphics::WindowRect> holes;
        // Turns a box with rows counted from the top into GL's x, y, width and height with rows
        // from the bottom: {100, 200, 300, 700} becomes {100, 1136 - 700 = 436, 200, 500}.
        for (const auto& h : boxes) holes.push_back({h[0], kWindowHeight - h[3], h[2] - h[0], h[3] - h[1]});
        const auto wanted = Zazi::Graphics::RectsRoundHoles({0, 0, 640, kWindowHeight}, holes);
        // There is one more scissor call than there are bands, as the last puts back the earlier
        // box. The assertion also keeps pop_back off an empty list.
        ASSERT_EQ(scissors.size(), wanted.size() + 1);
        scissors.pop_back();
        EXPECT_EQ(scissors, wanted);
        EXPECT_EQ(mScope.mDriver->mDraws.size(), wanted.size());
    }

    // The scope comes with the driver, the scene and the folder of mesh files. The manager pointer
    // is borrowed from its singleton and fetched in SetUp, once the scope exists.
    TestSupport::BoardMeshScope mScope;
    MeshManager* mManager = nullptr;
};

using Corners4 = std::vector<std::pair<int, int>>;

TEST_F(MeshManagerTest, RegistryKeysMeshesByBaseName) {
    VertexBufferManager* registry = VertexBufferManager::GetInstance();
    const int32_t slot = registry->Register(mScope.Mesh("quadCenter").c_str());
    ASSERT_EQ(slot, 0);
    // Leads to the same folder by a longer path, so the text before the file name differs while
    // the name does not. The path with backslashes further down names a folder this test never
    // makes, yet it finds the slot, because the name alone is the key.
    const std::string other = mScope.Folder() + "/../" + std::filesystem::path(mScope.Folder()).filename().string() +
                              "/quadCenter.x";
    EXPECT_EQ(registry->Register(other.c_str()), slot) << "paths differing before the last '/' share a slot";
    EXPECT_EQ(registry->Register("somewhere\\else\\quadCenter.x"), slot);
    EXPECT_EQ(registry->Register(mScope.Mesh("quadLeft").c_str()), 1);

    const Zazi::RivoriApp::VertexBufferSlot* quad = registry->GetSlot(slot);
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->mVertexCount, 4);
    EXPECT_EQ(quad->mIndexCount, 6);
    // The pivot quad of the centre: bottom left, bottom right, top right, top left.
    const float expected[8] = {-1, 1, 1, 1, 1, -1, -1, -1};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(quad->mPositions[i], expected[i]) << "coordinate " << i;
    const float uvs[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(quad->mTexCoords[i], uvs[i]) << "uv " << i;

    // A name takes its slot even when no file can be loaded for it, so the index must still be
    // valid to look up.
    const int32_t missing = registry->Register("/no/such/mesh.x");
    ASSERT_GE(missing, 0);
    EXPECT_EQ(registry->GetSlot(missing)->mVertexCount, 0) << "a mesh that does not load leaves zero counts";
}

// The texture a mesh's file names is made without its image kept beside GL's copy (the board
// never locks one), and the driver's setting for the next texture is left as it was.
TEST_F(MeshManagerTest, RegistryMakesTheTexturesMeshFilesNameWithoutKeepingTheirImages) {
    const std::vector<AssetGen::EffectMesh> effects = AssetGen::MakeEffectMeshes();
    const auto named = std::find_if(effects.begin(), effects.end(),
                                    [](const AssetGen::EffectMesh& e) { return !e.mMesh.mTexture.empty(); });
    ASSERT_NE(named, effects.end());
    ASSERT_TRUE(AssetGen::WriteEffectMeshPictures(mScope.Folder(), nullptr));
    VertexBufferManager* registry = VertexBufferManager::GetInstance();
    // Both settings are tried, since a load that simply left the flag on, or off, would pass with
    // one of them.
    for (const bool keptBefore : {true, false}) {
        SCOPED_TRACE(keptBefore ? "images kept before" : "images let go before");
        mScope.mDriver->setKeepTextureImages(keptBefore);
        mScope.mDriver->mMade.clear();
        // LoadSlot is asked for directly, so that the texture is made while mMade holds nothing
        // else.
        registry->LoadSlot(registry->Register(mScope.Mesh(named->mMesh.mName).c_str()));
        ASSERT_EQ(mScope.mDriver->mMade.size(), 1u) << "the mesh's texture is made once";
        EXPECT_EQ(VertexBufferManager::BaseName(mScope.mDriver->mMade[0].mName.c_str()), named->mMesh.mTexture);
        EXPECT_FALSE(mScope.mDriver->mMade[0].mKeepImage);
        EXPECT_EQ(mScope.mDriver->getKeepTextureImages(), keptBefore);
        // Made again by the next load, not found in the driver's cache.
        mScope.mDriver->removeAllTextures();
        mScope.mScene->getMeshCache()->clear();
    }
}

TEST_F(MeshManagerTest, RegistryRefusesTheNameAfterTheLastSlot) {
    VertexBufferManager* registry = VertexBufferManager::GetInstance();
    for (int i = 0; i < VertexBufferManager::kSlotCount; ++i) {
        const std::string name = "missing" + std::to_string(i) + ".x";
        // The loop fills the registry from empty: name i must land in slot i. None of these files
        // exists, which does not stop a name from taking a slot.
        ASSERT_EQ(registry->Register(name.c_str()), i);
    }
    EXPECT_EQ(registry->Register("one-more.x"), -1);
    EXPECT_EQ(registry->Register("missing7.x"), 7) << "known names are still found";
    // The refusal is not fatal for a fragment: it gets its index all the same but no vertices, so
    // the caller holds an index with nothing to draw.
    EXPECT_EQ(mManager->AddFragment("one-more.x", 0, 1, ""), 0);
    EXPECT_EQ(mManager->GetFragment(0)->mVertexCount, 0u) << "a fragment of no slot has no vertices";
}

TEST_F(MeshManagerTest, FreedSlotsAreReusedAndTheHintMoves) {
    std::vector<int32_t> fragments;
    for (int i = 0; i < 8; ++i) fragments.push_back(Quad());
    EXPECT_EQ(fragments, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    // The hint is where a free slot may next be found: 8 with the first eight taken, back to 5
    // when that one is freed, then 6 once it is taken again, although 6 and 7 are in use.
    EXPECT_EQ(mManager->GetFirstFreeHint(), 8);

    // RemoveFragments takes the index by reference and sets it to -1 when it succeeds, so a
    // variable is passed and not the literal. On failure it leaves the index alone, as the
    // variable gone shows below.
    int32_t five = 5;
    ASSERT_TRUE(mManager->RemoveFragments(five, 1, false));
    EXPECT_EQ(five, -1);
    EXPECT_EQ(mManager->GetFirstFreeHint(), 5);
    EXPECT_EQ(Quad(1, "quadLeft"), 5) << "any mesh reuses a slot freed without binding";
    EXPECT_EQ(mManager->GetFirstFreeHint(), 6);
    EXPECT_EQ(mManager->GetFragment(5)->mLayer, 1);

    int32_t again = 5;
    ASSERT_TRUE(mManager->RemoveFragments(again, 1, false));
    int32_t gone = 5;
    EXPECT_FALSE(mManager->RemoveFragments(gone, 1, false)) << "a fragment without vertices stops the removal";
    EXPECT_EQ(gone, 5);

    // Three in a row need a run of three free slots: none inside, so they go to the end.
    EXPECT_EQ(mManager->AddFragment(mScope.Mesh("quadCenter").c_str(), 0, 3, ""), 8);
    EXPECT_EQ(mManager->GetFragmentCount(), 11);
}

TEST_F(MeshManagerTest, PlacesMovesAndBuildsRectangles) {
    const int32_t q = Quad();
    mManager->SetFragmentShown(q, true);
    EXPECT_EQ(mManager->GetFragmentBuffer(q), nullptr) << "no place before the first build";
    // Moved before the build, the fragment keeps the position and Prepare writes it. 10.9 and 20.9
    // lose their fractions: the corners lie one unit round (10, 20).
    mManager->MoveFragment(q, 10.9f, 20.9f);
    mManager->Prepare();
    EXPECT_TRUE(mManager->IsLive());
    EXPECT_EQ(Corners(q), (Corners4{{9, 21}, {11, 21}, {11, 19}, {9, 19}}));

    mManager->MoveFragment(q, 100.0f, 50.0f);
    EXPECT_EQ(Corners(q), (Corners4{{99, 51}, {101, 51}, {101, 49}, {99, 49}}));

    struct Case {
        float mAnchorX, mAnchorY;
        Corners4 mCorners;
    };
    // The anchor is counted in half sizes: left = position + anchor * half width, and right = left
    // + twice the half width. At x = 100 with a half width of 30, -1 centres the quad (70 to 130),
    // 0 starts it there (100 to 160) and -2 ends it there (40 to 100).
    const Case cases[] = {
        {-1, -1, {{70, 75}, {130, 75}, {130, 25}, {70, 25}}},
        {0, 0, {{100, 100}, {160, 100}, {160, 50}, {100, 50}}},
        {-2, -2, {{40, 50}, {100, 50}, {100, 0}, {40, 0}}},
    };
    for (const Case& c : cases) {
        float halfWidth = 0, halfHeight = 0;
        mManager->SetFragmentRect(q, 30.0f, 25.0f, c.mAnchorX, c.mAnchorY, &halfWidth, &halfHeight);
        EXPECT_EQ(Corners(q), c.mCorners) << "anchor " << c.mAnchorX;
        EXPECT_FLOAT_EQ(halfWidth, 30.0f);
        EXPECT_FLOAT_EQ(halfHeight, 25.0f);
    }
    float halfWidth = 0, halfHeight = 0;
    // The halves handed back are measured from the rounded corners, not copied from the arguments.
    // Halves round upwards: -10.5 becomes -10 and 10.5 becomes 11, a height of 21.
    mManager->SetFragmentRect(q, 10.3f, 10.5f, -1, -1, &halfWidth, &halfHeight);
    EXPECT_FLOAT_EQ(halfWidth, 10.0f) << "corners land on whole pixels: -10 to 10";
    EXPECT_FLOAT_EQ(halfHeight, 10.5f) << "-10 to 11";
}

TEST_F(MeshManagerTest, HiddenFragmentsAreParkedAndCounted) {
    const int32_t a = Quad();
    const int32_t b = Quad();
    mManager->SetFragmentShown(a, true);
    mManager->MoveFragment(a, 50, 60);
    mManager->MoveFragment(b, 50, 60);
    mManager->Prepare();
    Zazi::RivoriApp::MergedMeshInfo* layer = mManager->GetLayer(0);
    EXPECT_EQ(layer->mShownCount, 1);
    EXPECT_TRUE(mManager->IsFragmentShown(a));
    EXPECT_FALSE(mManager->IsFragmentShown(b));
    // A hidden fragment stays in the buffer, moved 20000 units to the left. Its move to x = 50 is
    // kept, so corner 0 is at 49 - 20000 and returns to 49 when the fragment is shown.
    EXPECT_EQ(Vertex(b, 0).mX, 49 - 20000);

    // Repeating a state must not move the count, or it would drift away from the number of
    // fragments really shown.
    mManager->SetFragmentShown(a, true);
    EXPECT_EQ(layer->mShownCount, 1) << "showing a shown fragment changes nothing";
    mManager->SetFragmentShown(b, false);
    EXPECT_EQ(layer->mShownCount, 1);
    mManager->SetFragmentShown(b, true);
    EXPECT_EQ(layer->mShownCount, 2);
    EXPECT_EQ(Vertex(b, 0).mX, 49);
    mManager->SetFragmentShown(a, false);
    mManager->SetFragmentShown(b, false);
    EXPECT_EQ(layer->mShownCount, 0);

    // The first vertex decides: at -10000 a fragment is parked, at -9999 it is not.
    const struct {
        int16_t mX;
        bool mShown;
    } thresholds[] = {{-10000, false}, {-9999, true}, {-10001, false}, {0, true}};
    // The corner is written straight into the buffer, past SetFragmentShown. IsFragmentShown
    // judges by that one x, so a fragment whose first corner really lay at -10000 or further left
    // would count as hidden.
    for (const auto& t : thresholds) {
        auto* vertices = static_cast<MergedVertex*>(mManager->GetFragmentBuffer(a)->getVertices());
        vertices[mManager->GetFirstVertex(a)].mX = t.mX;
        EXPECT_EQ(mManager->IsFragmentShown(a), t.mShown) << t.mX;
    }
}

// A view may place a fragment on a layer the scene never set (a test's scene, a layer of a look
// not loaded): the build leaves it out instead of counting it in a layer that does not exist.
TEST_F(MeshManagerTest, AFragmentOnALayerNeverSetIsLeftOutOfTheBuild) {
    const int32_t shown = Quad();
    const int32_t stray = Quad(200);
    ASSERT_GE(stray, 0);
    mManager->SetFragmentShown(shown, true);
    mManager->SetFragmentShown(stray, true);
    // The stray's index is valid and showing it is accepted; it is the build that passes over it.
    // The layer list must not grow to reach layer 200 for its sake, and layer 0 must still count
    // its own quad.
    mManager->Prepare();
    EXPECT_EQ(mManager->GetLayerCount(), 4);
    EXPECT_EQ(mManager->GetLayer(0)->mShownCount, 1);
    EXPECT_EQ(mManager->GetFragmentBuffer(stray), nullptr);
}

TEST_F(MeshManagerTest, RotationsRestoreTheVerticesExactly) {
    // The pivot is the top left corner, so after SetFragmentRect the quad covers 200..274 by
    // 300..322 before it turns.
    const int32_t q = Quad(0, "quadTopLeft");
    mManager->SetFragmentShown(q, true);
    mManager->MoveFragment(q, 200, 300);
    mManager->Prepare();
    mManager->SetFragmentRect(q, 37.0f, 11.0f, 0, 0);
    const Corners4 before = Corners(q);
    // A turn by 90 maps an offset (x, y) from the pivot to (-y, x): the bottom left (0, 22) goes
    // to (-22, 0), which is (178, 300). The angle is absolute and not added to the last one, so 0
    // brings the quad back. That is compared exactly, because turning vertices that were already
    // rounded could leave them a unit off.
    mManager->RotateFragment(q, 90.0f);
    EXPECT_EQ(Corners(q), (Corners4{{178, 300}, {178, 374}, {200, 374}, {200, 300}}));
    EXPECT_FLOAT_EQ(mManager->GetRotation(q), 90.0f);
    mManager->RotateFragment(q, 0.0f);
    EXPECT_EQ(Corners(q), before);
    mManager->RotateFragment(q, -90.0f);
    EXPECT_EQ(Corners(q), (Corners4{{222, 300}, {222, 226}, {200, 226}, {200, 300}}));
    mManager->RotateFragment(q, 0.0f);
    EXPECT_EQ(Corners(q), before) << "through -90 and back";

    // A hidden fragment turns about its real position and stays hidden.
    mManager->SetFragmentShown(q, false);
    mManager->RotateFragment(q, 90.0f);
    EXPECT_FALSE(mManager->IsFragmentShown(q));
    mManager->SetFragmentShown(q, true);
    EXPECT_EQ(Corners(q), (Corners4{{178, 300}, {178, 374}, {200, 374}, {200, 300}}));
}

TEST_F(MeshManagerTest, ScalingFromZeroIsRefused) {
    const int32_t q = Quad();
    mManager->SetFragmentShown(q, true);
    mManager->MoveFragment(q, 100, 100);
    mManager->Prepare();
    mManager->SetFragmentRect(q, 10.0f, 10.0f, -1, -1);
    // The arguments are the new half sizes, and the corners change by new over old: 20 / 10
    // doubles the width and 5 / 10 halves the height.
    mManager->ScaleFragment(q, 20.0f, 5.0f);
    EXPECT_EQ(Corners(q), (Corners4{{80, 105}, {120, 105}, {120, 95}, {80, 95}}));
    mManager->ScaleFragment(q, 0.0f, 5.0f);
    EXPECT_EQ(Corners(q), (Corners4{{100, 105}, {100, 105}, {100, 95}, {100, 95}}));
    // With a width of 0 there is nothing to divide by, so the whole call is refused: the height
    // stays at 5 on either side of the centre, though its own ratio would be 10 / 5.
    mManager->ScaleFragment(q, 10.0f, 10.0f);
    EXPECT_EQ(Corners(q), (Corners4{{100, 105}, {100, 105}, {100, 95}, {100, 95}})) << "no ratio back from 0";
    EXPECT_FLOAT_EQ(mManager->GetFragment(q)->mScaleX, 0.0f);
}

TEST_F(MeshManagerTest, BoundsAndHitTestTolerance) {
    const int32_t q = Quad(0, "quadTopLeft");
    mManager->SetFragmentShown(q, true);
    mManager->MoveFragment(q, 100, 200);
    mManager->Prepare();
    mManager->SetFragmentRect(q, 20.0f, 10.0f, 0, 0);
    const struct {
        int32_t mWhich;
        float mValue;
    } bounds[] = {{0, 200}, {1, 220}, {2, 100}, {3, 140}, {4, 120}, {5, 210}, {6, 0}, {-1, 0}};
    // The box is 100..140 by 200..220. Selector 0 is the top, 1 the bottom, 2 the left, 3 the
    // right, 4 and 5 the middle across and down; the numbers on either side of that range, -1 and
    // 6, answer 0.
    for (const auto& b : bounds) EXPECT_FLOAT_EQ(mManager->GetFragmentBound(q, b.mWhich), b.mValue) << b.mWhich;
    EXPECT_FLOAT_EQ(mManager->GetFragmentHeight(q), 20.0f);

    const struct {
        int32_t mX, mY;
        float mTolerance;
        bool mHit;
    } hits[] = {
        {100, 200, 1.0f, true},  {140, 220, 1.0f, true},  {141, 210, 1.0f, false}, {120, 199, 1.0f, false},
        {150, 210, 1.5f, true},  {151, 210, 1.5f, false}, {120, 225, 1.5f, true},  {120, 226, 1.5f, false},
        {90, 195, 1.5f, true},   {141, 210, 0.5f, false}, {120, 210, 0.5f, true},
    };
    // The tolerance multiplies the half sizes about the centre (120, 210): at 1.5 they are 30 and
    // 15, so the box is 90..150 by 195..225. Its edges still count as hits, and one unit further
    // misses.
    for (const auto& h : hits) {
        EXPECT_EQ(mManager->HitTestFragment(q, h.mX, h.mY, h.mTolerance), h.mHit)
            << h.mX << "," << h.mY << " tolerance " << h.mTolerance;
    }
}

// Only the layers drawn with a depth test are cut to the box, and only while it is set: the
// scissor is switched on around their draw and off after it.
TEST_F(MeshManagerTest, TheDepthTestedScissorCutsOnlyDepthTestedLayersWhileSet) {
    mManager->SetLayer(2, 2, 1, true, true);
    for (int32_t layer : {0, 2}) mManager->SetFragmentShown(Quad(layer), true);
    mManager->Prepare();
    mManager->EnableDrawing();
    InstalledRecordingGl recording;
    TestSupport::RecordingGl& gl = recording.mGl;
    using TestSupport::Call;
    const std::vector<TestSupport::GlCall> cut = {Call("glEnable", 0x0C11), Call("glScissor", 7, 9, 100, 200),
                                                  Call("glDisable", 0x0C11)};
    struct Row {
        const char* mWhat;
        int mSet;  // 0 never set, 1 set, 2 set and cleared
        int32_t mLayer;
        bool mCut;
    };
    // The order matters: the first row needs a manager on which this test has set no scissor yet,
    // so it comes before the rows that set one.
    const Row rows[] = {{"never set, depth-tested layer", 0, 2, false}, {"set, layer without depth test", 1, 0, false},
                        {"set, depth-tested layer", 1, 2, true},         {"cleared, depth-tested layer", 2, 2, false}};
    for (const Row& row : rows) {
        if (row.mSet >= 1) mManager->SetDepthTestedScissor({7, 9, 100, 200});
        if (row.mSet == 2) mManager->ClearDepthTestedScissor();
        gl.mLog.mCalls.clear();
        mScope.mDriver->mDraws.clear();
        mManager->DrawLayer(row.mLayer);
        EXPECT_EQ(mScope.mDriver->mDraws.size(), 1u) << row.mWhat;
        EXPECT_EQ(gl.mLog.mCalls, row.mCut ? cut : std::vector<TestSupport::GlCall>{}) << row.mWhat;
        mManager->ClearDepthTestedScissor();
    }
}

TEST_F(MeshManagerTest, AnOpaqueSolidQuadIsDrawnByClearingItsBoxWhenNothingBeforeItReachesIn) {
    constexpr int32_t kHeight = kWindowHeight;
    const irr::core::matrix4 projection = WindowProjection();
    SetUpBlendLayers();
    mManager->EnableDrawing();
    InstalledRecordingGl recording;
    TestSupport::RecordingGl& gl = recording.mGl;
    struct Rect {
        int32_t mLeft, mTop, mRight, mBottom;
    };
    // The quad under test, in board units. In GL's terms its clear must use the box that starts at
    // x = 100, y = 1136 - 700 = 436 and measures 200 x 500.
    const Rect black{100, 200, 300, 700};
    // Says where a second quad of the same layer lies and when it is drawn. The clear has to come
    // ahead of the layer's single draw, so a quad meant to lie under the solid one would end up on
    // top of it if it reached into the box. One that is drawn after belongs on top anyway.
    enum Neighbour { kNone, kBeforeReachingIn, kBeforeTouching, kAfterReachingIn };
    struct Case {
        const char* mWhat;
        int32_t mLayer;
        bool mOpaque, mSolid;
        int32_t mAlpha;
        Neighbour mNeighbour;
        bool mCleared;
    };
    const Case cases[] = {
        {"alone, layer blended by alpha", 0, true, true, 255, kNone, true},
        {"alone, layer not blended", 1, true, true, 255, kNone, true},
        {"not vouched opaque", 0, false, true, 255, kNone, false},
        {"a picture, not solid", 0, true, false, 255, kNone, false},
        {"below full alpha", 0, true, true, 254, kNone, false},
        {"an additive layer", 2, true, true, 255, kNone, false},
        {"a depth-tested layer", 3, true, true, 255, kNone, false},
        {"a quad drawn before it reaches in", 0, true, true, 255, kBeforeReachingIn, false},
        {"a quad drawn before it ends at its edge", 0, true, true, 255, kBeforeTouching, true},
        {"a quad drawn after it reaches in", 0, true, true, 255, kAfterReachingIn, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        std::vector<int32_t> quads;
        // Half sizes with anchor 0 on the top left mesh make the rectangle start at the position,
        // so its edges land on the given numbers exactly.
        auto place = [&](int32_t quad, const Rect& r) {
            mManager->SetFragmentRect(quad, (r.mRight - r.mLeft) / 2.0f, (r.mBottom - r.mTop) / 2.0f, 0, 0);
            mManager->MoveFragment(quad, static_cast<float>(r.mLeft), static_cast<float>(r.mTop));
        };
        const bool before = c.mNeighbour == kBeforeReachingIn || c.mNeighbour == kBeforeTouching;
        const int32_t first = before ? Quad(c.mLayer, "quadTopLeft") : -1;
        const int32_t quad = Quad(c.mLayer, "quadTopLeft");
        const int32_t after = c.mNeighbour == kAfterReachingIn ? Quad(c.mLayer, "quadTopLeft") : -1;
        for (int32_t q : {first, quad, after})
            if (q >= 0) quads.push_back(q);
        for (int32_t q : quads) mManager->SetFragmentShown(q, true);
        mManager->Prepare();
        place(quad, black);
        if (c.mSolid) mManager->SetFragmentSolid(quad);
        mManager->SetFragmentColor(quad, 10, 20, 30, c.mAlpha);
        mManager->SetFragmentOpaque(quad, c.mOpaque);
        // The right and bottom edges are exclusive: a neighbour ending at 100 shares no pixel with
        // a quad starting at 100, while one ending at 101 covers one column of it.
        if (first >= 0) place(first, {0, 0, c.mNeighbour == kBeforeTouching ? 100 : 101, 300});
        if (after >= 0) place(after, {0, 0, 150, 300});
        mScope.mDriver->setTransform(irr::video::ETS_PROJECTION, projection);
        // Drawn twice, because the first draw may change the quad's indices; the second must reach
        // the same answer from the changed buffer.
        for (int frame = 0; frame < 2; ++frame) {
            gl.mLog.mCalls.clear();
            mScope.mDriver->mDraws.clear();
            mManager->DrawLayer(c.mLayer);
            // A cleared quad draws no triangle: a layer of it alone is left undrawn.
            const size_t drawn = c.mCleared && quads.size() == 1 ? 0u : 1u;
            EXPECT_EQ(mScope.mDriver->mDraws.size(), drawn) << "the layer's draw";
            const auto& calls = gl.mLog.mCalls;
            const bool cleared = std::find(calls.begin(), calls.end(), TestSupport::Call("glClear", 0x4000)) != calls.end();
            EXPECT_EQ(cleared, c.mCleared) << "frame " << frame;
            if (cleared) {
                EXPECT_NE(std::find(calls.begin(), calls.end(),
                                    TestSupport::Call("glScissor", black.mLeft, kHeight - black.mBottom,
                                                      black.mRight - black.mLeft, black.mBottom - black.mTop)),
                          calls.end());
                EXPECT_NE(std::find(calls.begin(), calls.end(),
                                    TestSupport::Call("glClearColor", 10.0f / 255.0f, 20.0f / 255.0f, 30.0f / 255.0f, 1.0f)),
                          calls.end());
            }
            // A cleared quad draws no triangle; every other keeps its own.
            const irr::u16* indices = mManager->GetFragmentBuffer(quad)->getIndices() + mManager->GetFirstIndex(quad);
            // A cleared quad keeps its six places in the index buffer, but they name one single
            // vertex, which makes triangles without area. A quad that is drawn names its four
            // corners.
            std::set<int> named(indices, indices + 6);
            EXPECT_EQ(named.size(), c.mCleared ? 1u : 4u) << "frame " << frame;
        }
        // Once something drawn before it reaches in, its triangles come back.
        if (c.mCleared && first >= 0) {
            // One column over the edge is enough. No Prepare is called in between, so DrawLayer
            // itself has to notice the move and write the indices again.
            place(first, {0, 0, 101, 300});
            mManager->DrawLayer(c.mLayer);
            const irr::u16* indices = mManager->GetFragmentBuffer(quad)->getIndices() + mManager->GetFirstIndex(quad);
            EXPECT_EQ(std::set<int>(indices, indices + 6).size(), 4u) << "put back";
        }
        for (int32_t q : quads) {
            int32_t at = q;
            mManager->RemoveFragments(at, 1, false);
        }
        mManager->Prepare();
    }

    // A scissor already on cuts the quad's draw: the clear stays inside it (this fake GL reports
    // an empty box) and leaves it on.
    const int32_t quad = Quad(0, "quadTopLeft");
    mManager->SetFragmentShown(quad, true);
    mManager->Prepare();
    mManager->SetFragmentRect(quad, 100.0f, 250.0f, 0, 0);
    mManager->MoveFragment(quad, 100.0f, 200.0f);
    mManager->SetFragmentSolid(quad);
    mManager->SetFragmentOpaque(quad, true);
    mScope.mDriver->setTransform(irr::video::ETS_PROJECTION, projection);
    // The scissor now counts as on and its box as empty. The clear's box keeps its corner (100,
    // 436) but is cut to 0 x 0, and the scissor must not be disabled afterwards, since it was on
    // before the draw.
    gl.mLog.mAnswer = [](const TestSupport::GlCall& call) { return call.mName == "glIsEnabled" ? 1 : 0; };
    gl.mLog.mCalls.clear();
    mManager->DrawLayer(0);
    const auto& calls = gl.mLog.mCalls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), TestSupport::Call("glScissor", 100, kHeight - 700, 0, 0)), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), TestSupport::Call("glDisable", 0x0C11)), calls.end());
    gl.mLog.mAnswer = nullptr;
    mManager->ReleaseAll();
}

// Under an opaque quad that a later layer of the pass draws over it, whatever lies there, a layer
// leaves the quad's window box undrawn: it is drawn once in each band round the box, each cut by
// the scissor. Only where the later quad is sure to overwrite every pixel of the box.
TEST_F(MeshManagerTest, ALayerLeavesUndrawnTheBoxOfAnOpaqueQuadALaterLayerDrawsOverIt) {
    constexpr int32_t kHeight = kWindowHeight;
    const irr::core::matrix4 projection = WindowProjection();
    SetUpBlendLayers();
    mManager->SetLayer(4, Zazi::RivoriApp::kBlendAlpha, 0, true, true);
    mManager->EnableDrawing();
    InstalledRecordingGl recording;
    TestSupport::RecordingGl& gl = recording.mGl;
    // Says whether the pass draws the panel's layer, leaves it out, or was not announced at all
    // (an empty list). In the last two the later quad cannot be counted on to fill the box, so
    // leaving the box undrawn could show a hole.
    enum Pass { kLaterDrawn, kLaterNotDrawn, kNoPass };
    struct Case {
        const char* mWhat;
        int32_t mLayer;
        bool mOpaque;
        int32_t mAlpha;
        bool mShown;
        Pass mPass;
        bool mCut;
    };
    const Case cases[] = {
        {"a later layer blended by alpha", 4, true, 255, true, kLaterDrawn, true},
        {"a later layer not blended", 1, true, 255, true, kLaterDrawn, true},
        {"not vouched opaque", 4, false, 255, true, kLaterDrawn, false},
        {"below full alpha", 4, true, 254, true, kLaterDrawn, false},
        {"hidden", 4, true, 255, false, kLaterDrawn, false},
        {"an additive layer", 2, true, 255, true, kLaterDrawn, false},
        {"a depth-tested layer", 3, true, 255, true, kLaterDrawn, false},
        {"the same layer", 0, true, 255, true, kLaterDrawn, false},
        {"a layer the pass does not draw", 4, true, 255, true, kLaterNotDrawn, false},
        {"outside a pass", 4, true, 255, true, kNoPass, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        const int32_t below = Quad(0, "quadTopLeft");
        const int32_t panel = Quad(c.mLayer, "quadTopLeft");
        for (int32_t q : {below, panel}) mManager->SetFragmentShown(q, true);
        mManager->Prepare();
        // The lower quad fills the window (2 * 320 by 2 * 568), so it has something to draw in
        // each band round the panel.
        mManager->SetFragmentRect(below, 320.0f, 568.0f, 0, 0);
        mManager->MoveFragment(below, 0.0f, 0.0f);
        mManager->SetFragmentRect(panel, 100.0f, 250.0f, 0, 0);
        mManager->MoveFragment(panel, 100.0f, 200.0f);
        mManager->SetFragmentColor(panel, 10, 20, 30, c.mAlpha);
        mManager->SetFragmentOpaque(panel, c.mOpaque);
        // Hidden after it was placed and vouched for: a parked quad must hide nothing, whatever
        // was said of it before.
        if (!c.mShown) mManager->SetFragmentShown(panel, false);
        std::vector<bool> drawn(8, true);
        if (c.mPass == kLaterNotDrawn) drawn[static_cast<size_t>(c.mLayer)] = false;
        mManager->SetLayersDrawnInPass(c.mPass == kNoPass ? std::vector<bool>{} : drawn);
        mScope.mDriver->setTransform(irr::video::ETS_PROJECTION, projection);
        gl.mLog.mCalls.clear();
        mScope.mDriver->mDraws.clear();
        mManager->DrawLayer(0);
        const auto& calls = gl.mLog.mCalls;
        auto scissored = [&](int x, int y, int w, int h) {
            return std::find(calls.begin(), calls.end(), TestSupport::Call("glScissor", x, y, w, h)) != calls.end();
        };
        // Two bands run the full width, below and above, and two lie beside the box: 436 + 500 +
        // 200 = 1136 rows and 100 + 200 + 340 = 640 columns. They do not overlap, which matters
        // because a pixel blended twice would come out differently.
        if (c.mCut) {
            // The box is the panel's (100..300 across, 200..700 down; rows counted from the
            // bottom), the bands the rest of the 640 x 1136 viewport.
            EXPECT_EQ(mScope.mDriver->mDraws.size(), 4u);
            EXPECT_TRUE(scissored(0, 0, 640, kHeight - 700)) << "below";
            EXPECT_TRUE(scissored(0, kHeight - 200, 640, 200)) << "above";
            EXPECT_TRUE(scissored(0, kHeight - 700, 100, 500)) << "left";
            EXPECT_TRUE(scissored(300, kHeight - 700, 340, 500)) << "right";
            EXPECT_NE(std::find(calls.begin(), calls.end(), TestSupport::Call("glDisable", 0x0C11)), calls.end())
                << "the scissor is off again";
        } else {
            EXPECT_EQ(mScope.mDriver->mDraws.size(), 1u);
            EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const TestSupport::GlCall& call) { return call.mName == "glScissor"; }), 0);
        }
        for (int32_t q : {below, panel}) {
            int32_t at = q;
            mManager->RemoveFragments(at, 1, false);
        }
        // The empty list ends the pass. Left in place, the old one would still be in force while
        // the next case sets up its quads.
        mManager->SetLayersDrawnInPass({});
        mManager->Prepare();
    }
    mManager->ReleaseAll();
}

// Under several opaque quads of later layers, and under the opaque parts of quads vouched opaque
// only in a part, a layer leaves their window boxes undrawn: drawn once in each rectangle round
// them, each cut by the scissor. A box beyond everything the layer draws cuts nothing, and only
// the largest few boxes are cut round.
TEST_F(MeshManagerTest, ALayerLeavesUndrawnTheBoxesOfOpaqueQuadsAndOpaquePartsLaterLayersDrawOverIt) {
    SetUpBlendLayers();
    mManager->SetLayer(4, Zazi::RivoriApp::kBlendAlpha, 0, true, true);
    mManager->EnableDrawing();
    InstalledRecordingGl recording;
    TestSupport::RecordingGl& gl = recording.mGl;
    // A quad of the later layer, in board units, vouched opaque whole or within shares of its
    // width and height (left, top, right, bottom).
    struct Panel {
        int32_t mLeft, mTop, mWidth, mHeight;
        // The opaque part's shares, or none (vouched opaque whole).
        bool mPart;
        float mShares[4];
    };
    struct Case {
        const char* mWhat;
        // What the layer below draws, in board units.
        int32_t mBelow[4];
        std::vector<Panel> mPanels;
        // The boxes cut round, in board units (left, top, right, bottom).
        std::vector<std::array<int32_t, 4>> mHoles;
    };
    // Claiming a unit that the opaque part covers only in part would leave a seam, hence the
    // rounding inwards. In the last case the areas run from 2500 to 8100, and the smallest, the 50
    // x 50 box at (10, 10), is given up. The layer is then drawn there under the panel as well,
    // which costs work but changes no pixel.
    const Case cases[] = {
        {"a whole quad and a part",
         {0, 0, 640, 1136},
         {{100, 200, 200, 500, false, {}}, {400, 100, 100, 100, true, {0.25f, 0.1f, 0.755f, 0.5f}}},
         // The part in whole units inside its shares: 425..475 (75.5 rounds down), 110..150.
         {{100, 200, 300, 700}, {425, 110, 475, 150}}},
        {"a box beyond what the layer draws",
         {0, 0, 300, 300},
         {{100, 100, 100, 100, false, {}}, {400, 600, 100, 100, false, {}}},
         {{100, 100, 200, 200}}},
        {"the largest four of five",
         {0, 0, 640, 1136},
         {{10, 10, 50, 50, false, {}},
          {100, 10, 60, 60, false, {}},
          {200, 10, 70, 70, false, {}},
          {300, 10, 80, 80, false, {}},
          {400, 10, 90, 90, false, {}}},
         {{100, 10, 160, 70}, {200, 10, 270, 80}, {300, 10, 380, 90}, {400, 10, 490, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        const int32_t below = Quad(0, "quadTopLeft");
        std::vector<int32_t> panels;
        for (size_t i = 0; i < c.mPanels.size(); ++i) panels.push_back(Quad(4, "quadTopLeft"));
        mManager->SetFragmentShown(below, true);
        for (int32_t q : panels) mManager->SetFragmentShown(q, true);
        mManager->Prepare();
        mManager->SetFragmentRect(below, static_cast<float>(c.mBelow[2]) / 2.0f, static_cast<float>(c.mBelow[3]) / 2.0f, 0, 0);
        mManager->MoveFragment(below, static_cast<float>(c.mBelow[0]), static_cast<float>(c.mBelow[1]));
        for (size_t i = 0; i < panels.size(); ++i) {
            const Panel& p = c.mPanels[i];
            mManager->SetFragmentRect(panels[i], static_cast<float>(p.mWidth) / 2.0f, static_cast<float>(p.mHeight) / 2.0f, 0, 0);
            mManager->MoveFragment(panels[i], static_cast<float>(p.mLeft), static_cast<float>(p.mTop));
            if (p.mPart) mManager->SetFragmentOpaquePart(panels[i], p.mShares[0], p.mShares[1], p.mShares[2], p.mShares[3]);
            else mManager->SetFragmentOpaque(panels[i], true);
        }
        ExpectDrawnInBandsRound(DrawLayerZeroInWindow(gl), c.mHoles);
        for (int32_t q : panels) {
            int32_t at = q;
            mManager->RemoveFragments(at, 1, false);
        }
        int32_t at = below;
        mManager->RemoveFragments(at, 1, false);
        mManager->SetLayersDrawnInPass({});
        mManager->Prepare();
    }
    // An empty part takes the word back.
    const int32_t below = Quad(0, "quadTopLeft");
    const int32_t panel = Quad(4, "quadTopLeft");
    for (int32_t q : {below, panel}) mManager->SetFragmentShown(q, true);
    mManager->Prepare();
    mManager->SetFragmentRect(below, 320.0f, 568.0f, 0, 0);
    mManager->SetFragmentRect(panel, 100.0f, 100.0f, 0, 0);
    mManager->MoveFragment(panel, 100.0f, 100.0f);
    // Vouches for a part and then for an empty one: the second call must replace the first and not
    // add to it.
    mManager->SetFragmentOpaquePart(panel, 0.1f, 0.1f, 0.9f, 0.9f);
    mManager->SetFragmentOpaquePart(panel, 0.0f, 0.0f, 0.0f, 0.0f);
    mManager->SetLayersDrawnInPass(std::vector<bool>(8, true));
    mScope.mDriver->mDraws.clear();
    mManager->DrawLayer(0);
    // One draw means no bands: the panel no longer hides a box.
    EXPECT_EQ(mScope.mDriver->mDraws.size(), 1u);
    mManager->SetLayersDrawnInPass({});
    mManager->ReleaseAll();
}

// A box that lies within the reach of a layer but that none of its triangles reaches, as one
// between its quads at the top and at the bottom of the window, is no reason for bands: each band
// is a draw more, and cutting round the box saves no fragment. Only the boxes some triangle of
// the layer reaches are cut round.
TEST_F(MeshManagerTest, ALayerIsCutOnlyRoundTheHiddenBoxesItsTrianglesReach) {
    SetUpBlendLayers();
    mManager->SetLayer(4, Zazi::RivoriApp::kBlendAlpha, 0, true, true);
    mManager->EnableDrawing();
    InstalledRecordingGl recording;
    TestSupport::RecordingGl& gl = recording.mGl;
    // The layer below draws a quad across the top and one across the bottom of the window.
    const std::array<int32_t, 4> kBelow[] = {{0, 0, 640, 300}, {0, 800, 640, 336}};
    struct Case {
        const char* mWhat;
        // The opaque quads of the later layer, in board units (left, top, width, height).
        std::vector<std::array<int32_t, 4>> mPanels;
        // The boxes cut round (left, top, right, bottom).
        std::vector<std::array<int32_t, 4>> mHoles;
    };
    // The layer's overall bounds are rows 0 to 1136 in these cases, so a check of the bounds alone
    // would accept each box; the triangles lie in rows 0..300 and 800..1136. The third box ends at
    // 801 and so shares the single row 800 with the bottom quad.
    const Case cases[] = {
        {"a box between the quads", {{100, 400, 200, 200}}, {}},
        {"a box the top quad reaches", {{100, 200, 200, 200}}, {{100, 200, 300, 400}}},
        {"a box the bottom quad reaches by a row", {{100, 500, 200, 301}}, {{100, 500, 300, 801}}},
        {"one box reached and one between", {{100, 200, 200, 200}, {400, 450, 100, 100}}, {{100, 200, 300, 400}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        std::vector<int32_t> belows;
        for (size_t i = 0; i < std::size(kBelow); ++i) belows.push_back(Quad(0, "quadTopLeft"));
        std::vector<int32_t> panels;
        for (size_t i = 0; i < c.mPanels.size(); ++i) panels.push_back(Quad(4, "quadTopLeft"));
        for (int32_t q : belows) mManager->SetFragmentShown(q, true);
        for (int32_t q : panels) mManager->SetFragmentShown(q, true);
        mManager->Prepare();
        auto place = [&](int32_t q, const std::array<int32_t, 4>& at) {
            mManager->SetFragmentRect(q, static_cast<float>(at[2]) / 2.0f, static_cast<float>(at[3]) / 2.0f, 0, 0);
            mManager->MoveFragment(q, static_cast<float>(at[0]), static_cast<float>(at[1]));
        };
        for (size_t i = 0; i < belows.size(); ++i) place(belows[i], kBelow[i]);
        for (size_t i = 0; i < panels.size(); ++i) {
            place(panels[i], c.mPanels[i]);
            mManager->SetFragmentOpaque(panels[i], true);
        }
        const std::vector<Zazi::Graphics::WindowRect> scissors = DrawLayerZeroInWindow(gl);
        // Without holes the layer is drawn as usual: one draw and no scissor call, not even one to
        // put a box back.
        if (c.mHoles.empty()) {
            EXPECT_EQ(mScope.mDriver->mDraws.size(), 1u);
            EXPECT_TRUE(scissors.empty());
        } else {
            ExpectDrawnInBandsRound(scissors, c.mHoles);
        }
        for (int32_t q : panels) {
            int32_t at = q;
            mManager->RemoveFragments(at, 1, false);
        }
        for (int32_t q : belows) {
            int32_t at = q;
            mManager->RemoveFragments(at, 1, false);
        }
        mManager->SetLayersDrawnInPass({});
        mManager->Prepare();
    }
    mManager->ReleaseAll();
}

// The quads at the head of a layer blended by alpha that write their picture as it is (vouched
// opaque at full alpha, or drawing nothing) are drawn without blending, the rest of the layer
// after them as its material says: the same order, so the same pixels. A hidden quad's triangles
// are not handed to the driver at all.
TEST_F(MeshManagerTest, TheOpaqueQuadsAtTheHeadOfALayerBlendedByAlphaAreDrawnWithoutBlending) {
    using Zazi::RivoriApp::kBlendAdditive;
    using Zazi::RivoriApp::kBlendAlpha;
    using Zazi::RivoriApp::kBlendOpaque;
    // kTranslucent has full vertex alpha too; it is merely not vouched opaque, since its picture
    // may have clear places. Below full alpha the vouching does not help, as the vertex alpha
    // alone makes the quad blend.
    enum Kind { kOpaque, kOpaqueBelowFullAlpha, kTranslucent, kHidden };
    struct Case {
        const char* mWhat;
        int32_t mBlend;
        Kind mFirst, mSecond;
        // The quads (0, 1, 2) of the draw without blending, and of the draw after it.
        std::vector<int> mUnblended, mBlended;
    };
    // The lead ends at the first shown quad that must blend. A hidden quad does not end it and
    // appears in neither draw. An opaque quad after a translucent one stays in the blended draw,
    // because moving it forward would put it under that quad.
    const Case cases[] = {
        {"an opaque quad first", kBlendAlpha, kOpaque, kTranslucent, {0}, {1, 2}},
        {"two opaque quads first", kBlendAlpha, kOpaque, kOpaque, {0, 1}, {2}},
        {"a hidden quad, then an opaque one", kBlendAlpha, kHidden, kOpaque, {1}, {2}},
        {"a hidden quad only", kBlendAlpha, kHidden, kTranslucent, {}, {1, 2}},
        {"an opaque quad after a translucent one", kBlendAlpha, kTranslucent, kOpaque, {}, {0, 1, 2}},
        {"vouched opaque below full alpha", kBlendAlpha, kOpaqueBelowFullAlpha, kTranslucent, {}, {0, 1, 2}},
        {"an additive layer", kBlendAdditive, kOpaque, kTranslucent, {}, {0, 1, 2}},
        {"a layer not blended at all", kBlendOpaque, kOpaque, kTranslucent, {}, {0, 1, 2}},
    };
    mManager->EnableDrawing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        mManager->SetLayer(1, c.mBlend, 0, true, true);
        // The third quad is translucent whatever the case: a layer drawn without blending whole
        // would hide it.
        const int32_t quads[] = {Quad(1, "quadTopLeft"), Quad(1, "quadTopLeft"), Quad(1, "quadTopLeft")};
        for (int32_t q : quads) mManager->SetFragmentShown(q, true);
        mManager->Prepare();
        const Kind kinds[] = {c.mFirst, c.mSecond, kTranslucent};
        for (int i = 0; i < 3; ++i) {
            mManager->SetFragmentRect(quads[i], 50.0f, 50.0f, 0, 0);
            mManager->MoveFragment(quads[i], 100.0f * static_cast<float>(i), 100.0f);
            mManager->SetFragmentColor(quads[i], 200, 100, 50, kinds[i] == kOpaqueBelowFullAlpha ? 254 : 255);
            mManager->SetFragmentOpaque(quads[i], kinds[i] == kOpaque || kinds[i] == kOpaqueBelowFullAlpha);
            if (kinds[i] == kHidden) mManager->SetFragmentShown(quads[i], false);
        }
        mScope.mDriver->mDraws.clear();
        mManager->DrawLayer(1);
        const auto& draws = mScope.mDriver->mDraws;
        // The quads a draw's triangles name, in order, each once.
        auto named = [&](const TestSupport::RecordingDriver::Draw& draw) {
            // Each quad owns four vertices, counted from its first one. A quad's number is added
            // when it differs from the last one added, so its six indices give one entry, and a
            // quad that was dropped gives none.
            std::vector<int> out;
            for (irr::u16 index : draw.mTriangleIndices) {
                for (int i = 0; i < 3; ++i) {
                    const int32_t first = mManager->GetFirstVertex(quads[i]);
                    if (index >= first && index < first + 4 && (out.empty() || out.back() != i)) out.push_back(i);
                }
            }
            return out;
        };
        auto blendOf = [](const TestSupport::RecordingDriver::Draw& draw) {
            const Zazi::Engine3D::BlendParameter blend = Zazi::Engine3D::UnpackBlendParameter(draw.mMaterialTypeParam);
            return std::pair<irr::u32, irr::u32>(blend.mSource, blend.mDestination);
        };
        // Taken from the layer's buffer after the draw: the lead's blend of one and zero must go
        // with that draw alone and leave this material as it was.
        const Zazi::Engine3D::BlendParameter own =
            Zazi::Engine3D::UnpackBlendParameter(mManager->GetFragmentBuffer(quads[0])->getMaterial().MaterialTypeParam);
        const std::pair<irr::u32, irr::u32> layerBlend(own.mSource, own.mDestination);
        // Without a lead there is a single draw, which draws.back() then finds as the blended
        // part.
        ASSERT_EQ(draws.size(), c.mUnblended.empty() ? 1u : 2u);
        if (!c.mUnblended.empty()) {
            EXPECT_EQ(named(draws[0]), c.mUnblended);
            EXPECT_EQ(blendOf(draws[0]), std::make_pair(irr::u32{1}, irr::u32{0})) << "one and zero: not blended";
            EXPECT_EQ(layerBlend, std::make_pair(irr::u32{6}, irr::u32{7})) << "source alpha, one minus source alpha";
        }
        EXPECT_EQ(named(draws.back()), c.mBlended);
        EXPECT_EQ(blendOf(draws.back()), layerBlend) << "the layer's own blend for the rest";
        // Quads left out of a draw must be missing from its triangle count as well as from its
        // indices.
        for (const auto& draw : draws) EXPECT_EQ(draw.mPrimitiveCount * 3, draw.mTriangleIndices.size());
        for (int32_t q : quads) {
            int32_t at = q;
            mManager->RemoveFragments(at, 1, false);
        }
        mManager->Prepare();
    }
    mManager->ReleaseAll();
}

// A draw whose every vertex is white at full alpha says so to the renderer, which leaves their
// colour out; the opaque lead and the rest of a layer are each judged by the quads they draw.
TEST_F(MeshManagerTest, ADrawOfWhiteVerticesOnlySaysSo) {
    struct Colour {
        int32_t mRed, mGreen, mBlue, mAlpha;
    };
    constexpr Colour kWhite{255, 255, 255, 255};
    // One step off white in green here, and one step off full alpha below: leaving out either
    // colour would change what is seen, so both must keep a draw from being called white.
    constexpr Colour kTinted{255, 254, 255, 255};
    constexpr Colour kBelowFullAlpha{255, 255, 255, 254};
    struct Case {
        const char* mWhat;
        Colour mColours[3];
        bool mFirstOpaque;
        bool mSecondHidden;
        // Whether each draw, in order, says its vertices are white.
        std::vector<bool> mWhite;
    };
    // A hidden quad is not drawn and so has no say. An opaque first quad splits the layer into two
    // draws whose answers may differ: {true, false} for a white lead before a tinted quad.
    const Case cases[] = {
        {"every quad white", {kWhite, kWhite, kWhite}, false, false, {true}},
        {"one quad tinted", {kWhite, kTinted, kWhite}, false, false, {false}},
        {"one quad below full alpha", {kWhite, kBelowFullAlpha, kWhite}, false, false, {false}},
        {"a tinted quad hidden", {kWhite, kTinted, kWhite}, false, true, {true}},
        {"a white opaque lead before a tinted quad", {kWhite, kTinted, kWhite}, true, false, {true, false}},
        {"a tinted opaque lead before white quads", {kTinted, kWhite, kWhite}, true, false, {false, true}},
    };
    mManager->EnableDrawing();
    mManager->SetLayer(1, Zazi::RivoriApp::kBlendAlpha, 0, true, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        const int32_t quads[] = {Quad(1, "quadTopLeft"), Quad(1, "quadTopLeft"), Quad(1, "quadTopLeft")};
        for (int32_t q : quads) mManager->SetFragmentShown(q, true);
        mManager->Prepare();
        for (int i = 0; i < 3; ++i) {
            mManager->SetFragmentRect(quads[i], 50.0f, 50.0f, 0, 0);
            mManager->MoveFragment(quads[i], 100.0f * static_cast<float>(i), 100.0f);
            const Colour& colour = c.mColours[i];
            mManager->SetFragmentColor(quads[i], colour.mRed, colour.mGreen, colour.mBlue, colour.mAlpha);
        }
        mManager->SetFragmentOpaque(quads[0], c.mFirstOpaque);
        if (c.mSecondHidden) mManager->SetFragmentShown(quads[1], false);
        mScope.mDriver->mDraws.clear();
        mManager->DrawLayer(1);
        std::vector<bool> white;
        for (const auto& draw : mScope.mDriver->mDraws)
            white.push_back(Zazi::Engine3D::UnpackBlendParameter(draw.mMaterialTypeParam).mWhiteVertices);
        EXPECT_EQ(white, c.mWhite);
        // The layer's own material never keeps the word.
        EXPECT_FALSE(Zazi::Engine3D::UnpackBlendParameter(mManager->GetFragmentBuffer(quads[0])->getMaterial().MaterialTypeParam)
                         .mWhiteVertices);
        for (int32_t q : quads) {
            mManager->SetFragmentOpaque(q, false);
            int32_t at = q;
            mManager->RemoveFragments(at, 1, false);
        }
        mManager->Prepare();
    }
    mManager->ReleaseAll();
}

// Drawn in bands round a box a later layer hides, a layer hands the driver in each band only the
// triangles that reach into it, and never those of a hidden quad or of one that covers nothing.
TEST_F(MeshManagerTest, EachBandOfALayerDrawnRoundAHiddenBoxDrawsOnlyTheTrianglesThatReachIt) {
    constexpr int32_t kHeight = kWindowHeight;
    mManager->SetLayer(4, Zazi::RivoriApp::kBlendAlpha, 0, true, true);
    mManager->EnableDrawing();
    InstalledRecordingGl recording;
    TestSupport::RecordingGl& gl = recording.mGl;
    const int32_t whole = Quad(0, "quadTopLeft");
    const int32_t corner = Quad(0, "quadTopLeft");
    const int32_t hidden = Quad(0, "quadTopLeft");
    const int32_t panel = Quad(4, "quadTopLeft");
    // Quads whose vertices their owner writes by hand: one at the board's corner, one parked, one
    // shrunk to a line and one to a point (as a particle scaled to nothing), which cover no pixel.
    const int32_t byHand = mManager->AllocateFragments("", 6, 4, 0, 1, -1);
    const int32_t parkedByHand = mManager->AllocateFragments("", 6, 4, 0, 1, -1);
    const int32_t line = mManager->AllocateFragments("", 6, 4, 0, 1, -1);
    const int32_t point = mManager->AllocateFragments("", 6, 4, 0, 1, -1);
    for (int32_t q : {whole, corner, hidden, panel}) mManager->SetFragmentShown(q, true);
    mManager->Prepare();
    // Done after Prepare, which gives the fragments their places. Both vertices and indices are
    // written by hand; the indices count from the start of the merged buffer, so the fragment's
    // first vertex has to be added to 0..3.
    for (int32_t q : {byHand, parkedByHand, line, point}) {
        Zazi::Engine3D::CMeshExtBuffer* buffer = mManager->GetFragmentBuffer(q);
        ASSERT_NE(buffer, nullptr);
        auto* vertices = static_cast<MergedVertex*>(buffer->getVertices()) + mManager->GetFirstVertex(q);
        // -20000 is the distance by which the manager parks hidden fragments. The line has a width
        // of 20 and no height, the point has neither.
        const int16_t x = q == parkedByHand ? -20000 : 0;
        const int16_t width = q == point ? 0 : 20;
        const int16_t height = q == point || q == line ? 0 : 20;
        const int16_t corners[4][2] = {{x, 0}, {static_cast<int16_t>(x + width), 0},
                                       {static_cast<int16_t>(x + width), height}, {x, height}};
        for (int i = 0; i < 4; ++i) {
            vertices[i].mX = corners[i][0];
            vertices[i].mY = corners[i][1];
        }
        irr::u16* indices = buffer->getIndices() + mManager->GetFirstIndex(q);
        const int first = mManager->GetFirstVertex(q);
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i) indices[i] = static_cast<irr::u16>(first + order[i]);
    }
    mManager->SetFragmentRect(whole, 320.0f, 568.0f, 0, 0);
    mManager->SetFragmentRect(corner, 25.0f, 25.0f, 0, 0);
    mManager->MoveFragment(corner, 10.0f, 10.0f);
    mManager->SetFragmentRect(hidden, 25.0f, 25.0f, 0, 0);
    mManager->SetFragmentShown(hidden, false);
    mManager->SetFragmentRect(panel, 100.0f, 250.0f, 0, 0);
    mManager->MoveFragment(panel, 100.0f, 200.0f);
    mManager->SetFragmentOpaque(panel, true);
    // The panel hides columns 100..300 and rows 200..700 of the whole quad, which leaves four
    // bands; the fifth scissor call puts the earlier box back.
    const std::vector<Zazi::Graphics::WindowRect> scissors = DrawLayerZeroInWindow(gl);
    const auto& draws = mScope.mDriver->mDraws;
    ASSERT_EQ(draws.size(), 4u);
    ASSERT_EQ(scissors.size(), 5u);
    auto names = [&](const TestSupport::RecordingDriver::Draw& draw, int32_t quad) {
        const int32_t first = mManager->GetFirstVertex(quad);
        return std::any_of(draw.mTriangleIndices.begin(), draw.mTriangleIndices.end(),
                           [&](irr::u16 index) { return index >= first && index < first + 4; });
    };
    for (size_t i = 0; i < draws.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(names(draws[i], whole));
        EXPECT_FALSE(names(draws[i], hidden));
        // The corner quad (10..60 across and down) lies in the band above the box alone: window
        // rows from kHeight - 200 up.
        const bool above = scissors[i][1] == kHeight - 200;
        EXPECT_EQ(names(draws[i], corner), above);
        EXPECT_EQ(names(draws[i], byHand), above);
        EXPECT_FALSE(names(draws[i], parkedByHand));
        EXPECT_FALSE(names(draws[i], line));
        EXPECT_FALSE(names(draws[i], point));
    }
    // Outside a pass, drawn whole: every triangle but the parked ones.
    mManager->SetLayersDrawnInPass({});
    // The reference draws still names this list, so below it holds the new draw alone.
    mScope.mDriver->mDraws.clear();
    mManager->DrawLayer(0);
    ASSERT_EQ(draws.size(), 1u);
    for (int32_t q : {whole, corner, byHand}) EXPECT_TRUE(names(draws[0], q)) << q;
    // The line and the point are left out here too, as they have no area in the whole window any
    // more than in a band.
    for (int32_t q : {hidden, parkedByHand, line, point}) EXPECT_FALSE(names(draws[0], q)) << q;
    mManager->ReleaseAll();
}

TEST_F(MeshManagerTest, AQuadThatWouldChangeNoPixelIsLeftOutOfItsLayersDraw) {
    using Zazi::RivoriApp::kBlendAdditive;
    using Zazi::RivoriApp::kBlendAlpha;
    using Zazi::RivoriApp::kBlendMultiply;
    struct Case {
        const char* mWhat;
        int32_t mBlend;
        bool mShader;
        int32_t mRed, mGreen, mBlue, mAlpha;
        bool mShown, mOpaque;
        bool mLeftOut;
    };
    // Alpha 0 makes a quad invisible only where the layer blends by alpha and takes the vertex
    // alpha in; with the texture's alone it is still seen. An additive layer adds the alpha
    // channel as well, so black at full alpha still changes the target. Multiplying by zero
    // blackens what lies below, so that quad stays.
    const Case cases[] = {
        {"blended by alpha at alpha 0", kBlendAlpha, true, 200, 100, 50, 0, true, false, true},
        {"blended by alpha at alpha 1", kBlendAlpha, true, 200, 100, 50, 1, true, false, false},
        {"alpha from the texture only", kBlendAlpha, false, 200, 100, 50, 0, true, false, false},
        {"additive, all zero", kBlendAdditive, true, 0, 0, 0, 0, true, false, true},
        {"additive, a little blue", kBlendAdditive, true, 0, 0, 1, 0, true, false, false},
        {"additive, black at full alpha", kBlendAdditive, true, 0, 0, 0, 255, true, false, false},
        {"multiplied at alpha 0", kBlendMultiply, true, 0, 0, 0, 0, true, false, false},
        {"hidden, on any layer", kBlendMultiply, false, 255, 255, 255, 255, false, false, true},
        {"vouched opaque: the solid clear decides", kBlendAlpha, true, 200, 100, 50, 0, true, true, false},
    };
    mManager->EnableDrawing();
    // Counts the different vertices the quad's six indices name: 4 when it is drawn, 1 when its
    // triangles are folded onto one vertex.
    auto distinct = [&](int32_t quad) {
        const irr::u16* indices = mManager->GetFragmentBuffer(quad)->getIndices() + mManager->GetFirstIndex(quad);
        return std::set<int>(indices, indices + 6).size();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        mManager->SetLayer(1, c.mBlend, 0, true, c.mShader);
        // A white quad on either side shows that the neighbours' indices are left alone, and it
        // keeps the layer worth drawing.
        const int32_t seen = Quad(1);
        const int32_t quad = Quad(1);
        const int32_t after = Quad(1);
        for (int32_t q : {seen, quad, after}) mManager->SetFragmentShown(q, true);
        mManager->Prepare();
        for (int32_t q : {seen, after}) mManager->SetFragmentColor(q, 255, 255, 255, 255);
        mManager->SetFragmentColor(quad, c.mRed, c.mGreen, c.mBlue, c.mAlpha);
        mManager->SetFragmentOpaque(quad, c.mOpaque);
        mManager->SetFragmentShown(quad, c.mShown);
        // The second frame starts from indices that are already folded or kept, and must come to
        // the same result.
        for (int frame = 0; frame < 2; ++frame) {
            mScope.mDriver->mDraws.clear();
            mManager->DrawLayer(1);
            EXPECT_EQ(mScope.mDriver->mDraws.size(), 1u) << "the layer is still drawn";
            EXPECT_EQ(distinct(quad), c.mLeftOut ? 1u : 4u) << "frame " << frame;
            EXPECT_EQ(distinct(seen), 4u) << "frame " << frame;
            EXPECT_EQ(distinct(after), 4u) << "frame " << frame;
        }
        // Seen again, its triangles come back at the next draw; they stay out through a move.
        if (c.mLeftOut) {
            // A move changes where the quad lies but not the reason it was left out, so it must
            // not bring the triangles back.
            mManager->MoveFragment(quad, 30.0f, 40.0f);
            mManager->DrawLayer(1);
            EXPECT_EQ(distinct(quad), 1u) << "moved";
            mManager->SetFragmentShown(quad, true);
            mManager->SetFragmentColor(quad, 255, 255, 255, 255);
            mManager->DrawLayer(1);
            EXPECT_EQ(distinct(quad), 4u) << "put back";
        }
        mManager->ReleaseAll();
    }
}

TEST_F(MeshManagerTest, ALayerWhoseEveryQuadIsLeftOutIsNotDrawn) {
    mManager->EnableDrawing();
    mManager->SetLayer(1, Zazi::RivoriApp::kBlendAdditive, 0, true, true);
    const int32_t first = Quad(1);
    const int32_t second = Quad(1);
    for (int32_t q : {first, second}) mManager->SetFragmentShown(q, true);
    mManager->Prepare();
    // Counts the draws of layer 1 afresh at each call. Colours and visibility change between the
    // calls without a Prepare, so the choice of quads has to follow at the next draw.
    auto draws = [&] {
        mScope.mDriver->mDraws.clear();
        mManager->DrawLayer(1);
        return mScope.mDriver->mDraws.size();
    };
    // Additive black adds nothing; hidden draws nothing.
    mManager->SetFragmentColor(first, 0, 0, 0, 0);
    mManager->SetFragmentShown(second, false);
    EXPECT_EQ(draws(), 0u) << "every quad left out";
    // Alpha stays 0: on an additive layer a little blue is enough to be seen.
    mManager->SetFragmentColor(first, 0, 0, 8, 0);
    EXPECT_EQ(draws(), 1u) << "one quad adds blue";
    mManager->SetFragmentColor(first, 0, 0, 0, 0);
    EXPECT_EQ(draws(), 0u) << "left out again";
    mManager->SetFragmentShown(second, true);
    mManager->SetFragmentColor(second, 255, 255, 255, 255);
    EXPECT_EQ(draws(), 1u) << "the other quad shown";
    mManager->ReleaseAll();
}

TEST_F(MeshManagerTest, OneDrawPerLayerWithShownFragments) {
    const int32_t a = Quad(0);
    const int32_t b = Quad(0);
    const int32_t c = Quad(2);
    Quad(3);  // never shown
    for (int32_t f : {a, b, c}) mManager->SetFragmentShown(f, true);
    mManager->Prepare();
    auto drawAll = [&] {
        mScope.mDriver->mDraws.clear();
        // Runs two past the last layer, as numbers that name no layer must draw nothing.
        for (int32_t layer = 0; layer < mManager->GetLayerCount() + 2; ++layer) mManager->DrawLayer(layer);
        return mScope.mDriver->mDraws.size();
    };
    EXPECT_EQ(drawAll(), 0u) << "nothing is drawn before drawing is enabled";
    mManager->EnableDrawing();
    ASSERT_EQ(drawAll(), 2u);
    // The layers are drawn in rising order, so draw 0 is layer 0 with two quads (8 vertices, 4
    // triangles) and draw 1 is layer 2 with one.
    EXPECT_EQ(mScope.mDriver->mDraws[0].mVertexCount, 8u);
    EXPECT_EQ(mScope.mDriver->mDraws[0].mPrimitiveCount, 4u);
    EXPECT_EQ(mScope.mDriver->mDraws[0].mLayout.Stride, 12u);
    EXPECT_EQ(mScope.mDriver->mDraws[0].mMaterialType, irr::video::EMT_ONETEXTURE_BLEND);
    EXPECT_EQ(mScope.mDriver->mDraws[1].mVertexCount, 4u);

    mManager->SetFragmentShown(c, false);
    EXPECT_EQ(drawAll(), 1u) << "a layer whose fragments are all hidden is not drawn";
    mManager->SetFragmentShown(c, true);
    EXPECT_EQ(drawAll(), 2u);
    mManager->DisableDrawing();
    EXPECT_EQ(drawAll(), 0u);
}

TEST_F(MeshManagerTest, LayerSetUpFollowsTheBlendTable) {
    // Blend factors for each kind, as Irrlicht numbers them: 0 is zero, 1 one, 4 source colour, 5
    // one minus source colour, 6 source alpha, 7 one minus source alpha. Kind 3 therefore adds
    // (one, one) and kind 4 multiplies (zero, source colour).
    const struct {
        int32_t mKind;
        uint32_t mSource, mDestination;
    } kinds[] = {{1, 1, 0}, {2, 6, 7}, {3, 1, 1}, {4, 0, 4}, {5, 1, 5}};
    for (const auto& k : kinds) {
        // Layer 10 does not exist at first; setting it extends the list, and the call for the next
        // kind must overwrite what the last one left.
        mManager->SetLayer(10, k.mKind, 1, false, k.mKind != 3);
        const irr::video::SMaterial& material = mManager->GetLayer(10)->mMaterial;
        EXPECT_EQ(material.MaterialType, irr::video::EMT_ONETEXTURE_BLEND);
        const Zazi::Engine3D::BlendParameter blend = Zazi::Engine3D::UnpackBlendParameter(material.MaterialTypeParam);
        EXPECT_EQ(blend.mSource, k.mSource) << "kind " << k.mKind;
        EXPECT_EQ(blend.mDestination, k.mDestination) << "kind " << k.mKind;
        uint32_t bits;
        // The parameter is a float used as a container for packed bits. memcpy reads them
        // unchanged, where a cast would convert the number. The six bits from bit 8 on depend on
        // the last argument of SetLayer, as does the colour material.
        std::memcpy(&bits, &material.MaterialTypeParam, sizeof(bits));
        EXPECT_EQ((bits >> 8) & 0x3Fu, k.mKind != 3 ? 0x19u : 0x11u) << "kind " << k.mKind;
        EXPECT_EQ(material.ColorMaterial, k.mKind != 3 ? irr::video::ECM_DIFFUSE_AND_AMBIENT : irr::video::ECM_DIFFUSE);
        EXPECT_EQ(material.ZBuffer, 1);
        EXPECT_FALSE(material.ZWriteEnable);
        EXPECT_FALSE(material.GouraudShading);
        EXPECT_FALSE(material.TextureLayer[0].BilinearFilter);
    }
    // Kind 0 has no blend and uses the solid material. Layer 12 brings the count to 13: the count
    // is the highest number set plus one, gaps included.
    mManager->SetLayer(12, 0, 0, true, false);
    EXPECT_EQ(mManager->GetLayer(12)->mMaterial.MaterialType, irr::video::EMT_SOLID);
    EXPECT_EQ(mManager->GetLayerCount(), 13);
}

TEST_F(MeshManagerTest, ColoursAndTextureCoordinates) {
    const int32_t q = Quad();
    mManager->SetFragmentShown(q, true);
    mManager->Prepare();
    mManager->SetFragmentColor(q, 10, 20, 30, 40);
    for (int i = 0; i < 4; ++i) {
        const MergedVertex v = Vertex(q, i);
        // Packed as alpha, red, green, blue: 40 is 0x28, 10 is 0x0A, 20 is 0x14 and 30 is 0x1E.
        EXPECT_EQ(v.Color(), 0x280A141Eu);
    }
    // Texture coordinates are stored as whole numbers, 16384 to the unit: 1.0 at the bottom right
    // and 0 at the top left. Below, 0.5 and 0.25 give 8192 and 4096.
    EXPECT_EQ(Vertex(q, 1).mU, 16384);
    EXPECT_EQ(Vertex(q, 1).mV, 16384);
    EXPECT_EQ(Vertex(q, 3).mU, 0);
    mManager->SetVertexUv(q, 2, 0.5f, 0.25f);
    EXPECT_EQ(Vertex(q, 2).mU, 8192);
    EXPECT_EQ(Vertex(q, 2).mV, 4096);

    // A rebuild rewrites every fragment from its stored state.
    Quad(1);
    mManager->Prepare();
    const MergedVertex v = Vertex(q, 0);
    EXPECT_EQ(v.Color(), 0x280A141Eu);
    EXPECT_TRUE(mManager->IsFragmentShown(q));
}

// A part of a quad draws, where it lies, the texture coordinates the whole quad had there: two
// parts draw what the whole drew. Its corners come from the whole's, rounded to whole units.
TEST_F(MeshManagerTest, APartOfAQuadShowsTheWholeQuadsTexelsWhereItLies) {
    struct Case {
        const char* mWhat;
        const char* mMesh;
        float mAnchor;
        float mLeft, mTop, mRight, mBottom;
    };
    // The anchor fits the mesh's pivot, -1 for the centre quads and 0 for the top left one. The
    // mirrored quad has its larger u on the left, which catches code that takes u to grow with x.
    const Case cases[] = {
        {"the left side", "quadCenter", -1.0f, 0.0f, 0.0f, 0.21f, 1.0f},
        {"the right side", "quadCenter", -1.0f, 0.79f, 0.0f, 1.0f, 1.0f},
        {"a band across the middle", "quadTopLeft", 0.0f, 0.0f, 0.3f, 1.0f, 0.55f},
        {"an inner corner, mirrored", "quadCenter_hFlip", -1.0f, 0.1f, 0.6f, 0.45f, 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        // Where the whole quad lies, laid out as its mesh's pivot says.
        auto layOut = [&](int32_t q, float halfWidth, float x) {
            mManager->SetFragmentRect(q, halfWidth, 20.5f, c.mAnchor, c.mAnchor);
            mManager->MoveFragment(q, x, 100.0f);
        };
        const int32_t whole = Quad(0, c.mMesh);
        const int32_t part = Quad(0, c.mMesh);
        for (int32_t q : {whole, part}) mManager->SetFragmentShown(q, true);
        mManager->Prepare();
        // The half sizes 50.5 and 20.5 give a quad of 101 x 41 units, so the shares do not fall on
        // whole units: the left side ends at 0.21 * 101 = 21.21, rounded to 21.
        for (int32_t q : {whole, part}) layOut(q, 50.5f, 200.0f);
        mManager->SetFragmentPart(part, c.mLeft, c.mTop, c.mRight, c.mBottom);
        // Checked after each change the part must outlive.
        auto check = [&](const char* after) {
            SCOPED_TRACE(after);
            // The bounds come from the whole quad as it lies now, so the same check holds after a
            // move or a new size.
            int32_t left = Vertex(whole, 0).mX, right = left, top = Vertex(whole, 0).mY, bottom = top;
            for (int i = 1; i < 4; ++i) {
                left = std::min<int32_t>(left, Vertex(whole, i).mX);
                right = std::max<int32_t>(right, Vertex(whole, i).mX);
                top = std::min<int32_t>(top, Vertex(whole, i).mY);
                bottom = std::max<int32_t>(bottom, Vertex(whole, i).mY);
            }
            double uLeft = 0, uRight = 0, vTop = 0, vBottom = 0;
            // Finds which u belongs to the left edge and which v to the top, whichever way the
            // mesh is mirrored.
            for (int i = 0; i < 4; ++i) {
                const MergedVertex v = Vertex(whole, i);
                (v.mX == left ? uLeft : uRight) = v.mU;
                (v.mY == top ? vTop : vBottom) = v.mV;
            }
            const int width = right - left, height = bottom - top;
            for (int i = 0; i < 4; ++i) {
                const MergedVertex v = Vertex(part, i);
                const MergedVertex w = Vertex(whole, i);
                // A corner's side is judged by the whole quad's corner of the same number, so the
                // mirrored mesh is matched as well.
                const int x = left + static_cast<int>(std::floor((w.mX == left ? c.mLeft : c.mRight) * width + 0.5f));
                const int y = top + static_cast<int>(std::floor((w.mY == top ? c.mTop : c.mBottom) * height + 0.5f));
                EXPECT_EQ(v.mX, x) << "corner " << i;
                EXPECT_EQ(v.mY, y) << "corner " << i;
                // Interpolated at the rounded corner and not at the share: for the left side that
                // is 21 / 101 of the range, 3406.6 of 16384, and not 0.21 of it, 3440.6. Using the
                // share would stretch the picture a little against the whole quad's. One step of
                // 16384 is allowed for rounding.
                EXPECT_NEAR(v.mU, uLeft + (uRight - uLeft) * (x - left) / width, 1.0) << "corner " << i;
                EXPECT_NEAR(v.mV, vTop + (vBottom - vTop) * (y - top) / height, 1.0) << "corner " << i;
            }
        };
        check("set");
        Quad(1);
        mManager->Prepare();
        check("a rebuild");
        for (int32_t q : {whole, part}) mManager->MoveFragment(q, 321.0f, 77.0f);
        check("a move");
        for (int32_t q : {whole, part}) layOut(q, 80.0f, 260.0f);
        check("a new size");
        // Prepare writes a hidden quad at its parked place, so the part has to come back from the
        // stored state when the quad is shown.
        for (int32_t q : {whole, part}) mManager->SetFragmentShown(q, false);
        Quad(1);
        mManager->Prepare();
        for (int32_t q : {whole, part}) mManager->SetFragmentShown(q, true);
        check("hidden through a rebuild");
        mManager->SetFragmentPart(part, 0.0f, 0.0f, 1.0f, 1.0f);
        EXPECT_EQ(Corners(part), Corners(whole)) << "the whole part is the whole quad";
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Vertex(part, i).mU, Vertex(whole, i).mU);
        // A slot given to a new fragment draws its whole quad.
        mManager->SetFragmentPart(part, c.mLeft, c.mTop, c.mRight, c.mBottom);
        // The freed slot is taken by the next fragment, which gets the same index; a part left
        // over from the old one would show as wrong corners.
        int32_t first = part;
        ASSERT_TRUE(mManager->RemoveFragments(first, 1, false));
        ASSERT_EQ(Quad(0, c.mMesh), part);
        mManager->SetFragmentShown(part, true);
        mManager->Prepare();
        layOut(part, 80.0f, 260.0f);
        EXPECT_EQ(Corners(part), Corners(whole)) << "reused";
        for (int32_t q : {whole, part}) {
            int32_t one = q;
            mManager->RemoveFragments(one, 1, false);
        }
        mManager->Prepare();
    }
}

TEST_F(MeshManagerTest, CoordinatesBeyondTheVertexRangeStopAtItsEnds) {
    // Texture coordinates and positions come from mesh files: beyond what a vertex holds they
    // stop at its ends instead of wrapping round (or converting out of range).
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int32_t q = Quad();
    mManager->SetFragmentShown(q, true);
    mManager->Prepare();
    struct Case {
        float u;
        int expected;
    };
    // The value is u * 16384 cut to a whole number: 1.99 gives 32604, while 2.0 gives 32768, one
    // more than a signed 16-bit number can hold, and stops at 32767. Not a number becomes 0.
    const Case cases[] = {{1.0f, 16384}, {1.99f, 32604}, {2.0f, 32767}, {3.0f, 32767}, {1e30f, 32767},
                          {-2.5f, -32768}, {-1e30f, -32768}, {nan, 0}};
    for (const Case& c : cases) {
        mManager->SetVertexUv(q, 2, c.u, c.u);
        EXPECT_EQ(Vertex(q, 2).mU, c.expected) << c.u;
        EXPECT_EQ(Vertex(q, 2).mV, c.expected) << c.u;
    }
    // Positions stop the same way, so the four corners fall together at the ends of the range.
    mManager->MoveFragment(q, 1e10f, -1e10f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Vertex(q, i).mX, 32767) << i;
        EXPECT_EQ(Vertex(q, i).mY, -32768) << i;
    }
}

TEST_F(MeshManagerTest, OperationsOnUnknownFragmentsDoNothing) {
    // No fragment was added, so none of the three indices exists, 0 included: the calls have to
    // check the lower end as well as the count, even after a build.
    mManager->Prepare();
    for (int32_t index : {-1, 0, 5}) {
        mManager->SetFragmentShown(index, true);
        mManager->MoveFragment(index, 1, 2);
        mManager->RotateFragment(index, 45);
        mManager->ScaleFragment(index, 2, 2);
        mManager->SetFragmentColor(index, 1, 2, 3, 4);
        EXPECT_FALSE(mManager->IsFragmentShown(index));
        EXPECT_EQ(mManager->GetFragmentBound(index, 0), 0.0f);
        EXPECT_FALSE(mManager->HitTestFragment(index, 0, 0, 1.0f));
        EXPECT_EQ(mManager->GetFragmentBuffer(index), nullptr);
    }
    // Clears the fragments but not the layers, so new fragments can be added without another
    // SetLayer.
    mManager->ReleaseAll();
    EXPECT_EQ(mManager->GetFragmentCount(), 0);
    EXPECT_EQ(mManager->GetLayerCount(), 4) << "layers stay configured";
}

} // namespace

namespace {

// Makes the record of a 128 x 64 image at (u, v). On the 512 x 256 page used below it covers a
// quarter of the page each way, 4096 of 16384.
TestSupport::AtlasRecord Tile(const char* name, float u, float v) {
    TestSupport::AtlasRecord r;
    r.mName = name;
    r.mWidth = 128;
    r.mHeight = 64;
    r.mU = u;
    r.mV = v;
    return r;
}

// Fragments named after atlas images: the layer takes the atlas texture once, and each
// fragment samples its image's rectangle.
class MeshManagerAtlasTest : public MeshManagerTest {
protected:
    // The base SetUp runs first because it fetches mManager. The texture is put into the driver
    // under the atlas's own path, so that adding a fragment finds this very texture, which the
    // tests can then compare and whose references they can count.
    void SetUp() override {
        MeshManagerTest::SetUp();
        irr::core::stringc path;
        Zazi::RivoriApp::Atlas::GetTexturePath(path, "atlas.png");
        mTexture = mScope.mDriver->addTexture(irr::core::dimension2du(512, 256), path.c_str(), irr::video::ECF_A8R8G8B8);
        mManager->SetLayer(1, Zazi::RivoriApp::kBlendAdditive, 0, true, true);
    }

    // Declared in the derived class, so it is built after mScope and destroyed before it.
    TestSupport::BoardAtlasScope mAtlas{{{Tile("star.tga", 0.25f, 0.5f), Tile("moon.tga", 0.5f, 0.0f)}}, {{0, 0}, {1, 0}}};
    irr::video::ITexture* mTexture = nullptr;
};

TEST_F(MeshManagerAtlasTest, LayersTakeTheirAtlasTextureOnce) {
    // Set by hand so that the check below can tell that the flag was put back: for an additive
    // layer it is turned on while the texture is made.
    mScope.mDriver->setTextureCreationFlag(irr::video::ETCF_NO_ALPHA_CHANNEL, false);
    const int32_t star = mManager->AddFragment(mScope.Mesh("quadCenter").c_str(), 1, 1, "star.tga");
    EXPECT_EQ(mManager->GetLayer(1)->mMaterial.getTexture(0), mTexture);
    EXPECT_TRUE(mManager->GetLayer(1)->mMaterialReady);
    EXPECT_FALSE(mScope.mDriver->getTextureCreationFlag(irr::video::ETCF_NO_ALPHA_CHANNEL))
        << "the driver's flag is put back after the additive layer's texture";
    EXPECT_TRUE(mScope.mDriver->getKeepTextureImages()) << "the driver keeps other textures' images again";
    // One reference is the driver's own and one the layer's. The second fragment of the layer must
    // not add another, since the layer gives back a single one when it empties.
    EXPECT_EQ(mTexture->getReferenceCount(), 2) << "the layer holds one reference";
    const int32_t moon = mManager->AddFragment(mScope.Mesh("quadCenter").c_str(), 1, 1, "moon.tga");
    EXPECT_EQ(mTexture->getReferenceCount(), 2);
    mManager->SetFragmentShown(star, true);
    mManager->SetFragmentShown(moon, true);
    mManager->Prepare();
    // Vertex 3 is the image's top-left corner, vertex 1 its bottom-right.
    EXPECT_EQ(Vertex(star, 3).mU, 4096);
    EXPECT_EQ(Vertex(star, 3).mV, 8192);
    // The left edge is 0.25 * 16384 = 4096; the image's width, 128 / 512 of the page, adds another
    // 4096.
    EXPECT_EQ(Vertex(star, 1).mU, 4096 + 4096);
    EXPECT_EQ(Vertex(moon, 3).mU, 8192);
    mManager->SetFragmentImage(moon, "star.tga");
    EXPECT_EQ(Vertex(moon, 3).mU, 4096);
    mManager->SetFragmentImage(moon, "missing.tga");
    EXPECT_EQ(Vertex(moon, 3).mU, 4096) << "an unknown image changes nothing";
    // By now moon shows star.tga, yet moon.tga is answered with yes: the question is whether the
    // name can be found for this fragment, not which picture it shows.
    EXPECT_TRUE(mManager->HasFragmentImage(moon, "moon.tga"));
    EXPECT_FALSE(mManager->HasFragmentImage(moon, "missing.tga"));

    mManager->EnableDrawing();
    mScope.mDriver->mDraws.clear();
    mManager->DrawLayer(1);
    ASSERT_EQ(mScope.mDriver->mDraws.size(), 1u);
    EXPECT_EQ(mScope.mDriver->mDraws[0].mTexture, mTexture);

    // The last fragment of a live layer gives the texture back.
    int32_t first = star;
    // The first removal leaves moon on the layer, so the texture stays bound; the second empties
    // the layer, which leaves the driver's reference alone.
    ASSERT_TRUE(mManager->RemoveFragments(first, 1, false));
    EXPECT_EQ(mTexture->getReferenceCount(), 2);
    int32_t second = moon;
    ASSERT_TRUE(mManager->RemoveFragments(second, 1, false));
    EXPECT_EQ(mTexture->getReferenceCount(), 1);
    EXPECT_FALSE(mManager->GetLayer(1)->mMaterialReady);
}

// An atlas loaded ahead of the board is the texture its first layer binds when it was loaded for
// that layer's alpha; loaded for the other one, it is made again as that layer needs it.
TEST_F(MeshManagerTest, APreloadedAtlasIsBoundAsLoadedOnlyWhenItsAlphaIsTheLayers) {
    irr::core::stringc path;
    Zazi::RivoriApp::Atlas::GetTexturePath(path, "atlas.png");
    // A real file is needed here, unlike in the atlas fixture, because the preload makes the
    // texture from it and the cases that do not match make it once more.
    std::filesystem::create_directories(std::filesystem::path(path.c_str()).parent_path());
    irr::video::IImage* image = mScope.mDriver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(8, 8));
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(mScope.mDriver->writeImageToFile(image, irr::io::path(path.c_str()), 0));
    // createImage gave this reference to the caller; with the file written it is no longer needed.
    image->drop();
    TestSupport::BoardAtlasScope atlas{{{Tile("star.tga", 0.25f, 0.5f)}}, {{0, 0}}};
    using namespace Zazi::RivoriApp;
    struct Case {
        int32_t mPreloadedFor;
        int32_t mLayerBlend;
        bool mReused;
    };
    // What counts is whether alpha is kept, not the kind itself: of these three only kBlendAlpha
    // keeps it, so a texture loaded for kBlendOpaque serves an additive layer as it is. Between
    // alpha and additive it has to be made again.
    const Case cases[] = {{kBlendAlpha, kBlendAlpha, true},
                          {kBlendAdditive, kBlendAdditive, true},
                          {kBlendOpaque, kBlendAdditive, true},
                          {kBlendAlpha, kBlendAdditive, false},
                          {kBlendAdditive, kBlendAlpha, false}};
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.mPreloadedFor) + " for " + std::to_string(c.mLayerBlend);
        mScope.mDriver->mMade.clear();
        mManager->SetLayer(1, c.mLayerBlend, 0, true, true);
        ASSERT_TRUE(mManager->PreloadAtlasTexture(path.c_str(), c.mPreloadedFor)) << what;
        irr::video::ITexture* early = mScope.mDriver->findTexture(path.c_str());
        ASSERT_NE(early, nullptr) << what;
        // Asked a second time, now for the layer's own kind, the preload is content with the
        // texture it finds, even if that was loaded for the other alpha: mMade stays at 1. Putting
        // it right is left to the binding.
        EXPECT_TRUE(mManager->PreloadAtlasTexture(path.c_str(), c.mLayerBlend)) << what << ": loaded already";
        ASSERT_EQ(mScope.mDriver->mMade.size(), 1u) << what;
        mManager->AddFragment(mScope.Mesh("quadCenter").c_str(), 1, 1, "star.tga");
        irr::video::ITexture* bound = mManager->GetLayer(1)->mMaterial.getTexture(0);
        ASSERT_NE(bound, nullptr) << what;
        // The pointer early is compared as an address and not read, since its texture may have
        // been replaced in the cache by now.
        EXPECT_EQ(bound == early, c.mReused) << what;
        EXPECT_EQ(mScope.mDriver->mMade.size(), c.mReused ? 1u : 2u) << what;
        const bool layerDropsAlpha = c.mLayerBlend != kBlendAlpha;
        EXPECT_EQ(mScope.mDriver->mMade.back().mNoAlpha, layerDropsAlpha) << what << ": the bound texture's alpha";
        EXPECT_EQ(mScope.mDriver->findTexture(path.c_str()), bound) << what << ": one texture of the atlas in the cache";
        mManager->ReleaseAll();
        // Takes the texture out of the driver's cache, so that the next case's preload really
        // makes one.
        mScope.mDriver->removeTexture(bound);
    }
    std::filesystem::remove(path.c_str());
}

// A fragment with no picture samples the white block at its page's corner with every vertex,
// so it shows its colour alone; a picture given later takes over again.
TEST_F(MeshManagerAtlasTest, ASolidFragmentSamplesOnlyThePagesWhiteCorner) {
    // Added first so that layer 1 has its page bound: the coordinates of the white block depend on
    // the page's size.
    const int32_t star = mManager->AddFragment(mScope.Mesh("quadCenter").c_str(), 1, 1, "star.tga");
    const int32_t shade = mManager->AddFragment(mScope.Mesh("quadCenter").c_str(), 1, 1, "");
    mManager->SetFragmentShown(star, true);
    mManager->SetFragmentShown(shade, true);
    mManager->Prepare();
    mManager->SetFragmentSolid(shade);
    // The block's middle: 2 of 512 texels across, 2 of 256 down, at 16384 to the unit.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Vertex(shade, i).mU, 64) << "vertex " << i;
        EXPECT_EQ(Vertex(shade, i).mV, 128) << "vertex " << i;
    }
    mManager->Prepare();
    EXPECT_EQ(Vertex(shade, 1).mU, 64) << "a rebuild keeps the fragment solid";
    // The picture ends the solid state: the corners differ again, 8192 at the left and 12288 at
    // the right.
    mManager->SetFragmentImage(shade, "moon.tga");
    EXPECT_EQ(Vertex(shade, 3).mU, 8192);
    EXPECT_EQ(Vertex(shade, 1).mU, 8192 + 4096);
}

} // namespace

namespace {

TEST_F(MeshManagerTest, TextureAnimationsBecomeTextureCoordinateFrames) {
    const std::string path = mScope.Mesh("quadTopLeft");
    // The mesh is taken through the scene, which caches it by path, so that the animation set on
    // its buffer is there when the registry asks for the same path.
    irr::scene::IAnimatedMesh* mesh = mScope.mScene->getMesh(path.c_str());
    ASSERT_NE(mesh, nullptr);
    auto* animation = new Zazi::Engine3D::CTextureAnimation();
    for (int k = 0; k < 3; ++k) {
        irr::core::matrix4 matrix;
        // Key k moves u by 0.25 * k, and the last key moves v by 0.5 as well, so no two frames are
        // alike.
        matrix.setTranslation(irr::core::vector3df(0.25f * static_cast<float>(k), k == 2 ? 0.5f : 0.0f, 0.0f));
        animation->KeyTimes.push_back(static_cast<uint32_t>(100 * k));
        animation->KeyMatrices.push_back(matrix);
    }
    animation->reset();
    Zazi::Engine3D::AcquireMaterialAnimations(mesh->getMesh(0)->getMeshBuffer(0)).SetTexture(0, animation);
    // Gives up the reference that new handed to the test; the mesh buffer's animations must hold
    // their own by now.
    animation->drop();

    // Registered after the animation is attached, because the slot's texture coordinate frames are
    // taken from it.
    const int32_t slotIndex = VertexBufferManager::GetInstance()->Register(path.c_str());
    const Zazi::RivoriApp::VertexBufferSlot* slot = VertexBufferManager::GetInstance()->GetSlot(slotIndex);
    ASSERT_NE(slot, nullptr);
    ASSERT_TRUE(slot->mUvAnimated);
    ASSERT_EQ(slot->mUvFrameCount, 3);

    const int32_t q = mManager->AddFragment(path.c_str(), 0, 1, "");
    mManager->SetFragmentShown(q, true);
    mManager->Prepare();
    // Corner 3 is the top left with coordinates (0, 0), so what is read is the key's shift alone:
    // 0.25 * 16384 = 4096.
    const struct {
        int32_t mFrame;
        int mU3, mV3;
    } frames[] = {{0, 0, 0}, {1, 4096, 0}, {2, 8192, 8192}, {7, 8192, 8192}};
    for (const auto& f : frames) {
        mManager->SetUvFrame(q, f.mFrame);
        EXPECT_EQ(Vertex(q, 3).mU, f.mU3) << "frame " << f.mFrame << " (past the last: the last)";
        EXPECT_EQ(Vertex(q, 3).mV, f.mV3) << "frame " << f.mFrame;
    }
    // The registry is reached through Get and outlives the test, so the entry made here is
    // removed.
    Zazi::Engine3D::MaterialAnimationRegistry::Get().Clear();
}

} // namespace

namespace {

// A layer covers what lies below it only through a quad vouched opaque, shown at full alpha,
// unrotated, over the whole design area, on a layer that draws the picture itself.
TEST_F(MeshManagerTest, OnlyAnOpaqueQuadOverTheWholeBoardCoversTheLayersBelow) {
    // Taken from Layout rather than written out, as the area to be covered is the design area that
    // Layout reports.
    const float width = static_cast<float>(Zazi::RivoriApp::Layout::GetPortraitWidth());
    const float height = static_cast<float>(Zazi::RivoriApp::Layout::GetPortraitHeight());
    mManager->SetLayer(1, Zazi::RivoriApp::kBlendOpaque, 0, true, true);
    mManager->SetLayer(3, Zazi::RivoriApp::kBlendAdditive, 0, true, true);
    struct Case {
        const char* mWhat;
        int32_t mLayer;
        bool mOpaque;
        float mWidth, mHeight;
        int32_t mAlpha;
        float mRotation;
        bool mShown;
        int32_t mCovering;
    };
    // The turned quad has twice the board's size and at 30 degrees still reaches past the board's
    // four corners; it is refused because it is turned, not for a gap. The quad a pixel short is 2
    // narrower and centred, so it leaves one column open on either side.
    const Case cases[] = {
        {"a backdrop on an alpha layer", 2, true, width, height, 255, 0.0f, true, 2},
        {"a backdrop on an opaque layer", 1, true, width, height, 255, 0.0f, true, 1},
        {"larger than the board", 2, true, width + 40, height + 40, 255, 0.0f, true, 2},
        {"not vouched for", 2, false, width, height, 255, 0.0f, true, -1},
        {"a pixel short", 2, true, width - 2, height, 255, 0.0f, true, -1},
        {"faded", 2, true, width, height, 254, 0.0f, true, -1},
        {"turned", 2, true, width * 2, height * 2, 255, 30.0f, true, -1},
        {"hidden", 2, true, width, height, 255, 0.0f, false, -1},
        {"added to what is below", 3, true, width, height, 255, 0.0f, true, -1},
    };
    mManager->EnableDrawing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        const int32_t q = Quad(c.mLayer);
        mManager->SetFragmentShown(q, true);
        mManager->Prepare();
        mManager->SetFragmentRect(q, c.mWidth / 2, c.mHeight / 2, -1, -1);
        mManager->MoveFragment(q, width / 2, height / 2);
        mManager->SetFragmentColor(q, 255, 255, 255, c.mAlpha);
        if (c.mRotation != 0.0f) mManager->RotateFragment(q, c.mRotation);
        mManager->SetFragmentShown(q, c.mShown);
        mManager->SetFragmentOpaque(q, c.mOpaque);
        EXPECT_EQ(mManager->GetCoveringLayer(), c.mCovering);
        int32_t first = q;
        // No Prepare follows the removal: the answer must change at once, though the merged
        // buffers have not been built again.
        mManager->RemoveFragments(first, 1, false);
        EXPECT_EQ(mManager->GetCoveringLayer(), -1) << "a removed fragment covers nothing";
    }

    // The highest covering layer wins; drawing switched off draws nothing to cover.
    const int32_t low = Quad(1);
    const int32_t high = Quad(2);
    for (int32_t q : {low, high}) mManager->SetFragmentShown(q, true);
    mManager->Prepare();
    // No colour is set here; a fragment starts at full alpha, so placing and vouching are enough
    // to make it cover.
    for (int32_t q : {low, high}) {
        mManager->SetFragmentRect(q, width / 2, height / 2, -1, -1);
        mManager->MoveFragment(q, width / 2, height / 2);
        mManager->SetFragmentOpaque(q, true);
    }
    EXPECT_EQ(mManager->GetCoveringLayer(), 2);
    mManager->SetFragmentShown(high, false);
    EXPECT_EQ(mManager->GetCoveringLayer(), 1);
    mManager->DisableDrawing();
    EXPECT_EQ(mManager->GetCoveringLayer(), -1);
    mManager->EnableDrawing();
    // A slot given to a new fragment is not opaque because the old one was.
    int32_t first = low;
    ASSERT_TRUE(mManager->RemoveFragments(first, 1, false));
    const int32_t reused = Quad(1);
    ASSERT_EQ(reused, low);
    mManager->SetFragmentShown(reused, true);
    mManager->Prepare();
    mManager->SetFragmentRect(reused, width / 2, height / 2, -1, -1);
    mManager->MoveFragment(reused, width / 2, height / 2);
    EXPECT_EQ(mManager->GetCoveringLayer(), -1);
    mManager->SetFragmentShown(high, true);
    // The quad high was hidden and went through a rebuild, and its vouching still stands, unlike
    // that of the removed quad.
    EXPECT_EQ(mManager->GetCoveringLayer(), 2);
    mManager->ReleaseAll();
    EXPECT_EQ(mManager->GetCoveringLayer(), -1);
}

// Opaque quads on one layer that leave no pixel of the board between them cover it together, as
// the parts of a backdrop round the black quad that covers the rest do.
TEST_F(MeshManagerTest, OpaqueQuadsOfOneLayerCoverTheBoardTogetherOnlyWithoutAGap) {
    const int32_t width = static_cast<int32_t>(Zazi::RivoriApp::Layout::GetPortraitWidth());
    const int32_t height = static_cast<int32_t>(Zazi::RivoriApp::Layout::GetPortraitHeight());
    struct Rect {
        int32_t mLayer, mLeft, mTop, mRight, mBottom;
    };
    // A hole from (100, 200) to (300, 700), and the four bands round it.
    const Rect above{2, 0, 0, width, 200}, below{2, 0, 700, width, height};
    const Rect leftOf{2, 0, 200, 100, 700}, rightOf{2, 300, 200, width, 700};
    const Rect hole{2, 100, 200, 300, 700};
    struct Case {
        const char* mWhat;
        std::vector<Rect> mRects;
        int32_t mCovering;
    };
    // The four bands and the hole's quad share their edges without overlapping, which is enough.
    // With the quad's right edge at 299, column 299 is open; with halves ending at 600 and
    // starting at 601, row 600 is. Quads on two layers are not added up, even if together they
    // fill the board.
    const Case cases[] = {
        {"the bands and the hole's quad", {above, below, leftOf, rightOf, hole}, 2},
        {"the bands alone", {above, below, leftOf, rightOf}, -1},
        {"the hole's quad a unit short", {above, below, leftOf, rightOf, {2, 100, 200, 299, 700}}, -1},
        {"overlapping halves", {{2, 0, 0, width, 600}, {2, 0, 500, width, height}}, 2},
        {"halves a row apart", {{2, 0, 0, width, 600}, {2, 0, 601, width, height}}, -1},
        {"the hole's quad on another layer", {above, below, leftOf, rightOf, {1, 100, 200, 300, 700}}, -1},
        {"both layers whole, the higher wins", {above, below, leftOf, rightOf, hole, {1, 0, 0, width, height}}, 2},
    };
    mManager->SetLayer(1, Zazi::RivoriApp::kBlendOpaque, 0, true, true);
    mManager->EnableDrawing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        std::vector<int32_t> quads;
        for (const Rect& r : c.mRects) quads.push_back(Quad(r.mLayer, "quadTopLeft"));
        for (int32_t q : quads) mManager->SetFragmentShown(q, true);
        mManager->Prepare();
        for (size_t i = 0; i < quads.size(); ++i) {
            const Rect& r = c.mRects[i];
            mManager->SetFragmentRect(quads[i], (r.mRight - r.mLeft) / 2.0f, (r.mBottom - r.mTop) / 2.0f, 0, 0);
            mManager->MoveFragment(quads[i], static_cast<float>(r.mLeft), static_cast<float>(r.mTop));
            mManager->SetFragmentOpaque(quads[i], true);
        }
        EXPECT_EQ(mManager->GetCoveringLayer(), c.mCovering);
        for (int32_t q : quads) {
            int32_t first = q;
            mManager->RemoveFragments(first, 1, false);
        }
        mManager->Prepare();
    }

    // Parts of one backdrop over the board, cut round a quad that covers the rest.
    struct Part {
        float mLeft, mTop, mRight, mBottom;
    };
    // Shares of one backdrop: the top three tenths, the bottom three, and the left and right
    // fifths between them. What stays open is 0.2 to 0.8 across and 0.3 to 0.7 down.
    const Part parts[] = {{0.0f, 0.0f, 1.0f, 0.3f}, {0.0f, 0.7f, 1.0f, 1.0f}, {0.0f, 0.3f, 0.2f, 0.7f}, {0.8f, 0.3f, 1.0f, 0.7f}};
    std::vector<int32_t> quads;
    for (size_t i = 0; i < std::size(parts) + 1; ++i) quads.push_back(Quad(2, "quadTopLeft"));
    for (int32_t q : quads) mManager->SetFragmentShown(q, true);
    mManager->Prepare();
    for (size_t i = 0; i < std::size(parts); ++i) {
        mManager->SetFragmentRect(quads[i], width / 2.0f, height / 2.0f, 0, 0);
        mManager->MoveFragment(quads[i], 0.0f, 0.0f);
        mManager->SetFragmentPart(quads[i], parts[i].mLeft, parts[i].mTop, parts[i].mRight, parts[i].mBottom);
        mManager->SetFragmentOpaque(quads[i], true);
    }
    const int32_t middle = quads.back();
    // Reaching a little under the parts, past the rounding of either's corners.
    mManager->SetFragmentRect(middle, width * 0.3f + 3.0f, height * 0.2f + 3.0f, 0, 0);
    // On a board of 640 x 1136 the quad runs from 125 to 515 across, where the gap is 128 to 512,
    // so three units lie under the parts on either side.
    mManager->MoveFragment(middle, width * 0.2f - 3.0f, height * 0.3f - 3.0f);
    EXPECT_EQ(mManager->GetCoveringLayer(), -1) << "the middle not vouched for";
    mManager->SetFragmentOpaque(middle, true);
    EXPECT_EQ(mManager->GetCoveringLayer(), 2);
    // quads[2] is the left part; without it a strip between the top and bottom parts, left of the
    // middle quad, is open.
    mManager->SetFragmentShown(quads[2], false);
    EXPECT_EQ(mManager->GetCoveringLayer(), -1) << "a part hidden";
    mManager->ReleaseAll();
}

} // namespace
