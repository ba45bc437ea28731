/*
 * The tests start and stop TextService on a recording GL driver and check what it sets up: the
 * FreeType library, glyph cache, font server and default style, all reachable through global
 * accessors. They follow a font from asset file to style lookup, rendering and glyph cache.
 * Counting allocators show that everything is returned after shutdown. Because these globals
 * outlast a test, the fixture clears them each time.
 */
#include <gtest/gtest.h>

#include <string>

#include "graphics/GraphicsDriver.h"
#include "support/CountingAllocator.h"
#include "support/RecordingGl.h"
#include "text/layout/TextStyle.h"
#include "text/service/FreeTypeLibrary.h"
#include "text/service/TextLibrary.h"
#include "text/service/TextService.h"
#include "support/SourceTree.h"

using namespace Zazi::Text;
namespace GD = Zazi::GraphicsDriver;

namespace {

const std::string kAssetFont =
    TestSupport::SourceDir() + "/assets/Assets/Fonts/DejaVuSans.ttf";

class TextServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The driver gets the interface's name along with the pointer, so the cast must produce
        // exactly the interface that the string names.
        ASSERT_TRUE(GD::CreateDriver(&mDriverAlloc, static_cast<Zazi::Graphics::IOpenGLES20*>(&mGl),
                                     "Zazi::Graphics::IOpenGLES20"));
    }
    void TearDown() override {
        // The service goes first because its cached texture pages are deleted through the driver.
        // The global allocator and style manager are cleared last, as they may point at members of
        // this fixture, which is about to be destroyed.
        mService.reset();
        GD::DestroyDriver();
        SetLibraryAllocator(nullptr);
        SetStyleManager(nullptr);
    }

    // Counts the recorded GL calls with the given name.
    int Count(const char* name) {
        int n = 0;
        for (const auto& c : mGl.mLog.mCalls)
            n += c.mName == name;
        return n;
    }

    TestSupport::RecordingGl mGl;
    TestSupport::CountingAllocator mDriverAlloc;
    TestSupport::CountingAllocator mAlloc;
    std::unique_ptr<TextService> mService = std::make_unique<TextService>();
};

}  // namespace

TEST_F(TextServiceTest, InitTwiceGivesOneLibraryAndOnePage) {
    mService->Init(&mAlloc, nullptr, 512);
    // A second Init shuts the first start-up down before starting again, which leaves one page of
    // size 1024 and not an additional one.
    mService->Init(&mAlloc, nullptr, 1024);
    EXPECT_NE(GetFreeTypeLibrary(), nullptr);
    EXPECT_EQ(mService->GetGlyphCacheInstance().GetTextureInfoCount(), 1);
    EXPECT_EQ(mService->GetGlyphCacheInstance().GetTextureInfo(0)->mSize, 1024u);
    // The first start-up's page was deleted with its shutdown.
    EXPECT_EQ(Count("glDeleteTextures"), 1);
    EXPECT_EQ(GetGlyphCache(), &mService->GetGlyphCacheInstance());
    EXPECT_EQ(GetFontServer(false), &mService->GetFontServerInstance());
    mService->Shutdown();
    // The default style stays registered until the service goes; everything else is back.
    EXPECT_EQ(mAlloc.GetAllocCount() - mAlloc.GetFreeCount(), 1u);
    SetStyleManager(nullptr);
    mService.reset();
    EXPECT_EQ(mAlloc.GetAllocCount(), mAlloc.GetFreeCount());
}

TEST_F(TextServiceTest, ShutdownClearsTheCurrentInstances) {
    // Shutting down a service that never started is allowed and reports 0, the same as a normal
    // shutdown.
    EXPECT_EQ(mService->Shutdown(), 0);  // never started
    mService->Init(&mAlloc, nullptr, 512);
    EXPECT_EQ(mService->Shutdown(), 0);
    EXPECT_EQ(GetGlyphCache(), nullptr);
    EXPECT_EQ(GetFontServer(false), nullptr);
    EXPECT_EQ(GetFreeTypeLibrary(), nullptr);
    EXPECT_FALSE(mService->IsStarted());
}

TEST_F(TextServiceTest, DefaultStyleIsArialAtTen) {
    mService->Init(&mAlloc, nullptr, 512);
    TextStyle style;
    // Id 1 is where Init registers the default style.
    ASSERT_NE(GetStyleManager()->FindStyle(1, &style), nullptr);
    EXPECT_EQ(std::u16string(style.mFamilies[0]), u"arial");
    EXPECT_EQ(style.mSize, 10.0f);
    EXPECT_EQ(style.mSmooth, 0);
}

TEST_F(TextServiceTest, AssetFontsRegisterAndArialFallsBackToThem) {
    mService->Init(&mAlloc, nullptr, 512);
    mService->OpenAssetStream("/no/such/font.ttf");
    // A path that cannot be opened adds no font and does not stop later ones from being added.
    EXPECT_EQ(mService->GetFontServerInstance().EnumerateFonts(nullptr, 0), 0);
    mService->OpenAssetStream(kAssetFont.c_str());
    EXPECT_EQ(mService->GetFontServerInstance().EnumerateFonts(nullptr, 0), 1);

    TextStyle style;
    GetStyleManager()->FindStyle(1, &style);
    // The default style asks for Arial, but only DejaVu Sans is registered, so the server must
    // fall back. The size of 10 still comes from the style.
    Font* font = GetFontServer(false)->GetFont(&style, nullptr, 0, u'a', -1, true);
    ASSERT_NE(font, nullptr);
    FontDescription d;
    font->GetFontDescription(d);
    EXPECT_EQ(std::u16string(d.mFamily), u"DejaVu Sans");
    EXPECT_EQ(font->GetSize(), 10.0f);

    // Render one glyph into the cache, as the glyph meshes do.
    GlyphId id = 0;
    ASSERT_EQ(font->GetGlyphIds(u"a", 1, &id, false, 2, true), 1);
    GlyphBitmap* bitmap = nullptr;
    ASSERT_TRUE(font->RenderGlyphBitmap(&bitmap, id));
    GlyphTextureInfo info;
    // The bitmap is valid only between RenderGlyphBitmap and DoneGlyphBitmap, so it has to be put
    // into the cache before it is given back.
    EXPECT_TRUE(GetGlyphCache()->AddGlyphTexture(font, id, bitmap->mData, bitmap->mWidth, bitmap->mHeight,
                                                 bitmap->mStride, bitmap->mFormat, info));
    font->DoneGlyphBitmap();
    // The lookup comes after the bitmap is done with, showing that the cache entry does not depend
    // on it.
    EXPECT_TRUE(GetGlyphCache()->GetGlyphTextureInfo(font, id, info));
    // The reference from GetFont is returned before shutdown; otherwise the allocation counts at
    // the end could not match.
    font->Release();
    mService->Shutdown();
    SetStyleManager(nullptr);
    mService.reset();
    EXPECT_EQ(mAlloc.GetAllocCount(), mAlloc.GetFreeCount());
}

TEST_F(TextServiceTest, LibraryFontServerIsMadeOnDemandAndFreedWhenReplaced) {
    ASSERT_EQ(GetFontServer(false), nullptr);
    // Passing true creates a server when none is set; the next call with true returns the same
    // one.
    FontServer* made = GetFontServer(true);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsInitialized());
    EXPECT_EQ(GetFontServer(true), made);
    FontServer other;
    SetFontServer(&other);
    EXPECT_EQ(GetFontServer(false), &other);
    // The library must let go of the local server before it leaves scope, or it would keep a
    // dangling pointer.
    SetFontServer(nullptr);
}
