/*
 * Draws a UrlQuad by sending layer draw messages and checks the image draws that reach a recording
 * driver. The fixture sets up the shared singletons, Make initialises the quad on the hook layer
 * and prepares the meshes, and Hook sends one message and returns what was drawn. Pictures are
 * real PNG files below the asset root, so a test decides when an image exists by writing it before
 * or after Make. The mesh manager, feature set and message server are shared by the process, so
 * they are torn down after each test.
 */
#include "board/UrlQuad.h"
#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "board/MeshManager.h"
#include "runtime/GameMessaging.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/MessageServer.h"
#include "support/BoardMeshFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Zazi::RivoriApp;
using Zazi::RivoriApp::UI::UrlQuad;
namespace GameMessaging = Zazi::GameFoundation::GameMessaging;

namespace {

constexpr int32_t kHookLayer = 120;

class UrlQuadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mScope.mMeshesWritten);
        ASSERT_TRUE(GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator()));
        // Any feature set left by an earlier test goes first, so the one fetched below is new.
        // Both scales are then fixed at 1, which makes quad units equal to pixels in the expected
        // rectangles.
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(320, 480);
        RuntimeFeatureSet::GetInstance()->mContentScale = 1.0f;
        RuntimeFeatureSet::GetInstance()->mPixelScale = 1.0f;
        // The game's layer array reaches every layer, hook layers included.
        MeshManager::GetInstance()->SetLayer(MeshManager::kLayerCount - 1, kBlendAlpha, 0, true, true);
        std::filesystem::create_directories(Static());
        // At 8 by 8 the placeholder differs in size from the other pictures, which is how a test
        // tells which texture was drawn.
        WriteImage("placeholder.png", 8, 8);
    }
    void TearDown() override {
        // The quad is a member and outlives TearDown, so it is released by hand while the mesh
        // manager and message server still exist.
        mQuad.Release();
        MeshManager::DestroyInstance();
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(DeviceInfo::kDefaultDisplayWidth, DeviceInfo::kDefaultDisplayHeight);
        GameMessaging::DestroyServer();
    }

    std::string Static() const { return mScope.mFolders.AssetRoot() + "Static"; }

    void WriteImage(const std::string& name, uint32_t width, uint32_t height) {
        irr::video::IImage* image = mScope.mDriver->createImage(irr::video::ECF_A8R8G8B8, {width, height});
        ASSERT_NE(image, nullptr);
        ASSERT_TRUE(mScope.mDriver->writeImageToFile(image, (Static() + "/" + name).c_str(), 0));
        image->drop();
    }

    // Leaves showing the quad to the test. The position is the quad's centre: a 200 by 100 picture
    // becomes 100 by 50 and covers 50 to 150 across and 175 to 225 down.
    void Make(const char* image, int32_t flip = 0) {
        mQuad.InitFromMesh(UI::kAnchorCenter, kHookLayer, flip, nullptr);
        mQuad.Init(image, UI::kAnchorTopLeft, 100, 200);
        MeshManager::GetInstance()->Prepare();
    }

    // One draw hook for the layer; the 2D draws it made.
    std::vector<TestSupport::RecordingDriver::ImageDraw> Hook(int32_t layer = kHookLayer) {
        // Clearing first means the result holds this message's draws alone. It is returned as a
        // copy, so a later Hook leaves earlier results as they were.
        mScope.mDriver->mImageDraws.clear();
        GameMessaging::GetServer()->MessageSend(Zazi::RivoriApp::kMessageLayerDrawHook, &layer);
        return mScope.mDriver->mImageDraws;
    }

    // Declared before the quad, so it is destroyed after it.
    TestSupport::BoardMeshScope mScope;
    UrlQuad mQuad;
};

TEST_F(UrlQuadTest, PlaceholderUntilTheImageArrives) {
    Make("sponsor.png");
    mQuad.SetVisible(true);
    auto draws = Hook();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].mTexture->getOriginalSize(), irr::core::dimension2du(8, 8)) << "the placeholder";
    EXPECT_TRUE(Hook(kHookLayer + 1).empty()) << "another layer's hook";

    // The file appears after Make and nothing is called on the quad, so the next draw itself has
    // to pick the picture up.
    WriteImage("sponsor.png", 200, 100);
    draws = Hook();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].mTexture->getOriginalSize(), irr::core::dimension2du(200, 100));
    EXPECT_EQ(draws[0].mSource, irr::core::rect<irr::s32>(0, 0, 200, 100));
    EXPECT_FALSE(draws[0].mClipped);

    mQuad.SetVisible(false);
    EXPECT_TRUE(Hook().empty()) << "a hidden quad does not draw";
}

TEST_F(UrlQuadTest, FitsToHalfTheImageAndFlipsAndClips) {
    WriteImage("art.png", 200, 100);
    Make("art.png", UI::kFlipBoth);
    EXPECT_FLOAT_EQ(mQuad.GetWidth(), 100.0f);
    EXPECT_FLOAT_EQ(mQuad.GetHeight(), 50.0f);
    mQuad.SetVisible(true);
    // The arguments go left, right, top, bottom, while an Irrlicht rectangle goes left, top,
    // right, bottom. That is why 10, 110, 20, 220 is expected below as (10, 20, 110, 220).
    mQuad.SetClipRect(10, 110, 20, 220);
    auto draws = Hook();
    ASSERT_EQ(draws.size(), 1u);
    // Flipping swaps the corners of the source rectangle; the destination keeps its normal order.
    EXPECT_EQ(draws[0].mSource, irr::core::rect<irr::s32>(200, 100, 0, 0)) << "turned by 180 degrees";
    EXPECT_TRUE(draws[0].mClipped);
    EXPECT_EQ(draws[0].mClip, irr::core::rect<irr::s32>(10, 20, 110, 220));
    EXPECT_EQ(draws[0].mDestination, irr::core::rect<irr::s32>(50, 175, 150, 225));
    EXPECT_EQ(draws[0].mColor.color, 0xFFFFFFFFu);

    irr::video::ITexture* before = mQuad.GetImage();
    mQuad.SetTexture("art.png", true);
    EXPECT_EQ(mQuad.GetImage(), before) << "same name and flag: nothing happens";
    // A size of 10 that fitting would never give: had the reload fitted the picture, the width
    // would be 100 again.
    mQuad.SetSize(10, 10, false);
    mQuad.SetTexture("art.png", false);
    EXPECT_NE(mQuad.GetImage(), nullptr) << "another flag reloads";
    EXPECT_FLOAT_EQ(mQuad.GetWidth(), 10.0f) << "without fitting";
}

// A picture that would change no pixel is not drawn: at alpha 0, or wholly outside its clip.
TEST_F(UrlQuadTest, APictureThatWouldChangeNoPixelIsNotDrawn) {
    WriteImage("art.png", 200, 100);
    Make("art.png");
    mQuad.SetVisible(true);
    // Drawn at 50..150 across and 175..225 down (the quad stands on its centre).
    struct Case {
        const char* mWhat;
        int32_t mAlpha;
        bool mClip;
        int32_t mClipLeft, mClipRight, mClipTop, mClipBottom;
        bool mDrawn;
    };
    // The edges are half-open. A clip from 149 still shares column 149 with the picture, while one
    // from 150, or one ending at 50, shares none. The cases without a clip must come first,
    // because one quad serves them all and a clip, once set, is not removed.
    const Case cases[] = {
        {"shown at full alpha", 255, false, 0, 0, 0, 0, true},
        {"nearly clear", 1, false, 0, 0, 0, 0, true},
        {"clear", 0, false, 0, 0, 0, 0, false},
        {"its clip overlapping it by a pixel", 255, true, 149, 300, 0, 1136, true},
        {"its clip ending where it begins", 255, true, 0, 50, 0, 1136, false},
        {"its clip beginning where it ends", 255, true, 150, 300, 0, 1136, false},
        {"its clip above it", 255, true, 0, 640, 0, 175, false},
        {"its clip below it", 255, true, 0, 640, 225, 1136, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        // Set for every case, so the alpha of 0 in one does not carry over to the next.
        mQuad.SetColor(255, 255, 255, c.mAlpha);
        if (c.mClip) mQuad.SetClipRect(c.mClipLeft, c.mClipRight, c.mClipTop, c.mClipBottom);
        const auto draws = Hook();
        ASSERT_EQ(draws.size(), c.mDrawn ? 1u : 0u);
        if (c.mDrawn) EXPECT_EQ(draws[0].mDestination, irr::core::rect<irr::s32>(50, 175, 150, 225));
    }
}

TEST_F(UrlQuadTest, NamesFromDataStayInTheStaticFolder) {
    std::filesystem::create_directories(Static() + "/sub");
    WriteImage("sub/inner.png", 4, 4);
    // This file really exists beside the Static folder, as does the one in the subfolder, so a
    // null image means that the name was refused and not that the file was missing.
    WriteImage("../escape.png", 4, 4);
    for (const char* name : {"../escape.png", "sub/inner.png", "sub\\inner.png", "..", "/etc/passwd"}) {
        mQuad.SetTexture(name, false);
        EXPECT_EQ(mQuad.GetImage(), nullptr) << name;
        EXPECT_TRUE(mQuad.GetBundlePath().empty()) << name;
    }
    EXPECT_TRUE(UrlQuad::IsPlainFileName("art.png"));
    EXPECT_FALSE(UrlQuad::IsPlainFileName(""));
}

} // namespace
