#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "graphics/GraphicsDriver.h"
#include "support/CountingAllocator.h"
#include "support/RecordingGl.h"
#include "text/cache/GlyphCacheGLES.h"

using namespace Zazi::Text;
using TestSupport::GlCall;
namespace GD = Zazi::GraphicsDriver;

namespace {

// The GL ES cache on the graphics driver over a recording GL interface.
class GlyphCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The driver's textures as its uploads leave them: every new texture starts as noise, so a
        // page that is not cleared on the driver shows.
        mGl.mLog.mAnswer = [this](const GlCall& call) -> intptr_t {
            if (call.mName == "glGenTextures") {
                *reinterpret_cast<uint32_t*>(std::strtoull(call.mArgs[1].c_str(), nullptr, 16)) = ++mLastName;
            } else if (call.mName == "glBindTexture") {
                mBound = uint32_t(std::stoul(call.mArgs[1]));
            } else if (call.mName == "glTexImage2D") {
                // Given no texels, the texture starts as noise; given some, as they are.
                const size_t side = std::stoul(call.mArgs[3]);
                mTexels[mBound] = {side, std::vector<uint8_t>(side * side * 4, 0xCD)};
                if (const auto* from = reinterpret_cast<const uint8_t*>(std::strtoull(call.mArgs[8].c_str(), nullptr, 16)))
                    std::memcpy(mTexels[mBound].mBytes.data(), from, side * side * 4);
            } else if (call.mName == "glTexSubImage2D") {
                Texels& t = mTexels[mBound];
                const size_t x = std::stoul(call.mArgs[2]), y = std::stoul(call.mArgs[3]);
                const size_t w = std::stoul(call.mArgs[4]), h = std::stoul(call.mArgs[5]);
                EXPECT_LE(x + w, t.mSide) << call;
                EXPECT_LE(y + h, t.mSide) << call;
                const auto* from = reinterpret_cast<const uint8_t*>(std::strtoull(call.mArgs[8].c_str(), nullptr, 16));
                for (size_t row = 0; row < h && y + row < t.mSide; ++row)
                    std::memcpy(&t.mBytes[((y + row) * t.mSide + x) * 4], from + row * w * 4,
                                std::min(w, t.mSide - std::min(x, t.mSide)) * 4);
            }
            return 0;
        };
        ASSERT_TRUE(GD::CreateDriver(&mDriverAlloc, static_cast<Zazi::Graphics::IOpenGLES20*>(&mGl),
                                     "Zazi::Graphics::IOpenGLES20"));
        mCache = std::make_unique<GlyphCacheGLES>(&mAlloc);
    }
    void TearDown() override {
        mCache.reset();
        GD::DestroyDriver();
        EXPECT_EQ(mAlloc.GetAllocCount(), mAlloc.GetFreeCount());
    }

    // A glyph of coverage bytes.
    bool Add(uint16_t id, uint32_t w, uint32_t h, GlyphTextureInfo& info, float scale = 1.0f) {
        std::vector<uint8_t> pixels(size_t(w) * h, 0x80);
        return mCache->AddGlyphTexture(nullptr, id, scale, scale, pixels.data(), w, h, w, kPixelAlpha8, info);
    }
    int Uploads(int* fullPages = nullptr) {
        int n = 0;
        for (const GlCall& c : mGl.mLog.mCalls)
            if (c.mName == "glTexSubImage2D") {
                ++n;
                if (fullPages && c.mArgs[4] == "512")
                    ++*fullPages;
            }
        return n;
    }

    // The sizes the textures were given, in order (0: a texture named but holding no texel).
    std::vector<size_t> Sizes() const {
        std::vector<size_t> sizes;
        for (const GlCall& c : mGl.mLog.mCalls)
            if (c.mName == "glTexImage2D")
                sizes.push_back(std::stoul(c.mArgs[3]));
        return sizes;
    }

    struct Texels {
        size_t mSide = 0;
        std::vector<uint8_t> mBytes;
    };
    // The texel of a page's texture at (x, y) as the driver holds it.
    uint32_t TexelAt(const TextureInfo* page, uint32_t x, uint32_t y) {
        const Texels& t = mTexels[static_cast<const TextureStruct*>(page->mTexture)->mName];
        uint32_t v = 0;
        std::memcpy(&v, &t.mBytes[(size_t(y) * t.mSide + x) * 4], 4);
        return v;
    }
    // Texels of the page that differ from `inside` within the box and from zero outside it.
    int Wrong(const TextureInfo* page, uint32_t left, uint32_t top, uint32_t w, uint32_t h, uint32_t inside) {
        int wrong = 0;
        for (uint32_t y = 0; y < page->mSize; ++y)
            for (uint32_t x = 0; x < page->mSize; ++x) {
                const bool in = x >= left && x < left + w && y >= top && y < top + h;
                wrong += TexelAt(page, x, y) != (in ? inside : 0u);
            }
        return wrong;
    }
    // A glyph's texel once the cache has converted the test's coverage bytes.
    static uint32_t GlyphTexel() {
        uint32_t v = 0;
        const uint8_t rgba[4] = {0xFF, 0xFF, 0xFF, 0x80};
        std::memcpy(&v, rgba, 4);
        return v;
    }

    uint32_t mLastName = 0;
    uint32_t mBound = 0;
    std::map<uint32_t, Texels> mTexels;
    TestSupport::RecordingGl mGl;
    TestSupport::CountingAllocator mDriverAlloc;
    TestSupport::CountingAllocator mAlloc;
    std::unique_ptr<GlyphCacheGLES> mCache;
};

uint32_t Px(const GlyphTextureInfo& info, float u) { return uint32_t(u * float(info.mTexture->mSize) + 0.5f); }

}  // namespace

TEST_F(GlyphCacheTest, DefaultBandWidthsAndFirstPositions) {
    mCache->Init(1, 1);
    TextureInfo* page = mCache->GetTextureInfo(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->mFormat, uint32_t(kPixelRgbaBytes));
    EXPECT_EQ(page->mSize, 512u);
    const uint8_t widths[8] = {8, 12, 16, 16, 20, 20, 24, 24};
    ASSERT_EQ(page->mBandCount, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(page->mBandWidths[i], widths[i]) << i;
    EXPECT_EQ(page->mShelfX, 140u);

    struct Case {
        uint32_t w, h, x, y;
    };
    const Case cases[] = {
        {1, 1, 4, 4},     // band 0: x = align(0 + 1), (4 - 0) + 1 < 8
        {9, 5, 24, 4},    // too wide for bands 0 (8) and 1 (12): band 2 starts at 20
        {1, 1, 4, 8},     // band 0 again, below the first: align(4 + 1 + 1)
        {40, 10, 144, 4}, // shelf right of the 140 pixels of bands
        {40, 10, 188, 4}, // same shelf: cursor align(144 + 40) = 184, x = align(184 + 1)
    };
    uint16_t id = 1;
    for (const Case& k : cases) {
        GlyphTextureInfo info;
        ASSERT_TRUE(Add(id++, k.w, k.h, info));
        EXPECT_EQ(Px(info, info.mULeft), k.x) << k.w << "x" << k.h;
        EXPECT_EQ(Px(info, info.mVTop), k.y) << k.w << "x" << k.h;
        EXPECT_EQ(Px(info, info.mURight), k.x + k.w);
        EXPECT_EQ(Px(info, info.mVBottom), k.y + k.h);
    }
}

TEST_F(GlyphCacheTest, ShelvesWrapToANewRow) {
    mCache->Init(1, 1);
    GlyphTextureInfo info;
    // Shelf area 140..512: 100-wide glyphs at 144, 248, 352; the fourth (456 + 100 + 1 >= 512)
    // wraps.
    for (uint16_t i = 0; i < 3; ++i)
        ASSERT_TRUE(Add(i, 100, 30, info));
    EXPECT_EQ(Px(info, info.mULeft), 352u);
    ASSERT_TRUE(Add(3, 100, 20, info));
    EXPECT_EQ(Px(info, info.mULeft), 144u);
    EXPECT_EQ(Px(info, info.mVTop), 36u);  // shelf y = align(0 + 30 + 1) = 32, y = align(33)
}

TEST_F(GlyphCacheTest, AShortGlyphAfterATallOneKeepsTheShelfAsTallAsTheTallest) {
    mCache->Init(1, 1);
    GlyphTextureInfo info;
    ASSERT_TRUE(Add(0, 100, 60, info));
    EXPECT_EQ(Px(info, info.mVTop), 4u);
    for (uint16_t i = 1; i < 3; ++i) {
        ASSERT_TRUE(Add(i, 100, 10, info));
        EXPECT_EQ(Px(info, info.mVTop), 4u) << i;
    }
    // The next row starts below the tall glyph: shelf y = align(0 + 60 + 1) = 64, y = align(65).
    ASSERT_TRUE(Add(3, 100, 10, info));
    EXPECT_EQ(Px(info, info.mULeft), 144u);
    EXPECT_EQ(Px(info, info.mVTop), 68u);
}

TEST_F(GlyphCacheTest, GlyphsOfEverySizeNeverOverlapUntilThePageIsFull) {
    mCache->Init(1, 1);
    struct Box {
        uint32_t mLeft, mTop, mRight, mBottom;
    };
    std::vector<Box> boxes;
    // Sizes from a fixed sequence: thin ones for the bands, wide and tall ones for the shelves,
    // in no order.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t limit) {
        seed = seed * 1103515245u + 12345u;
        return 1 + (seed >> 16) % limit;
    };
    TextureInfo* page = mCache->GetTextureInfo(0);
    const uint32_t clears = page->mClearCount;
    for (uint16_t id = 0; id < 2000; ++id) {
        const uint32_t w = id % 3 == 0 ? next(20) : next(60);
        const uint32_t h = next(id % 5 == 0 ? 70 : 25);
        GlyphTextureInfo info;
        // A full page starts afresh: its glyphs so far are gone.
        if (!Add(id, w, h, info) || page->mClearCount != clears)
            break;
        const Box box{Px(info, info.mULeft), Px(info, info.mVTop), Px(info, info.mURight), Px(info, info.mVBottom)};
        ASSERT_EQ(box.mRight - box.mLeft, w) << id;
        ASSERT_EQ(box.mBottom - box.mTop, h) << id;
        ASSERT_LE(box.mRight, 512u) << id;
        ASSERT_LE(box.mBottom, 512u) << id;
        for (const Box& other : boxes) {
            const bool apart = box.mRight <= other.mLeft || other.mRight <= box.mLeft || box.mBottom <= other.mTop ||
                               other.mBottom <= box.mTop;
            ASSERT_TRUE(apart) << id << " at " << box.mLeft << "," << box.mTop << " " << w << "x" << h << " meets "
                               << other.mLeft << "," << other.mTop;
        }
        boxes.push_back(box);
    }
    EXPECT_GT(boxes.size(), 100u) << "the page takes many glyphs before it is full";
}

TEST_F(GlyphCacheTest, EightRectanglesGoUpAtTheEndAndANinthSendsTheEightFirst) {
    mCache->Init(1, 1);
    TextureInfo* page = mCache->GetTextureInfo(0);
    GlyphTextureInfo info;
    mGl.mLog.mCalls.clear();
    for (uint16_t i = 0; i < 8; ++i)
        ASSERT_TRUE(Add(i, 3, 3, info));
    EXPECT_EQ(Uploads(), 0) << "staged until the page closes";
    EXPECT_EQ(mCache->GetRectCount(), 8);
    ASSERT_TRUE(mCache->EndUpdate(page));
    int full = 0;
    EXPECT_EQ(Uploads(&full), 8);
    EXPECT_EQ(full, 0);

    mGl.mLog.mCalls.clear();
    for (uint16_t i = 10; i < 19; ++i)
        ASSERT_TRUE(Add(i, 3, 3, info));
    EXPECT_EQ(Uploads(), 8) << "the ninth made room";
    EXPECT_EQ(mCache->GetRectCount(), 1);
    ASSERT_TRUE(mCache->EndUpdate(page));
    full = 0;
    EXPECT_EQ(Uploads(&full), 9);
    EXPECT_EQ(full, 0);
    EXPECT_FALSE(mCache->EndUpdate(page));  // closed now

    // Every glyph is on the driver where its record says, and the rest of the page is clear.
    int wrong = 0;
    for (uint16_t id : {0, 7, 10, 18}) {
        ASSERT_TRUE(mCache->GetGlyphTextureInfo(nullptr, id, info));
        const uint32_t x = Px(info, info.mULeft), y = Px(info, info.mVTop);
        for (uint32_t dy = 0; dy < 3; ++dy)
            for (uint32_t dx = 0; dx < 3; ++dx)
                wrong += TexelAt(page, x + dx, y + dy) != GlyphTexel();
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(TexelAt(page, 0, 0), 0u);
    EXPECT_EQ(TexelAt(page, 511, 511), 0u);
}

TEST_F(GlyphCacheTest, AGlyphBeyondTheStagingBufferGoesUpInBandsOfRows) {
    mCache->Init(1, 1);
    TextureInfo* page = mCache->GetTextureInfo(0);
    GlyphTextureInfo small, info;
    ASSERT_TRUE(Add(1, 2, 2, small));
    mGl.mLog.mCalls.clear();
    ASSERT_TRUE(Add(2, 182, 182, info));  // 132496 bytes: 180 rows a band
    EXPECT_EQ(Uploads(), 3) << "the staged glyph, then two bands";
    mCache->EndUpdate(page);
    const uint32_t x = Px(info, info.mULeft), y = Px(info, info.mVTop);
    uint32_t wrong = 0;
    for (uint32_t row = 0; row < 182; ++row)
        for (uint32_t col = 0; col < 182; ++col)
            wrong += TexelAt(page, x + col, y + row) != GlyphTexel();
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(TexelAt(page, Px(small, small.mULeft), Px(small, small.mVTop)), GlyphTexel());
    EXPECT_EQ(TexelAt(page, x, y + 182), 0u);
    EXPECT_EQ(TexelAt(page, x + 182, y), 0u);
}

TEST_F(GlyphCacheTest, APageKeepsNoCopyOfItsPixels) {
    mCache->Init(1, 1);
    GlyphTextureInfo info;
    ASSERT_TRUE(Add(1, 40, 40, info));
    mCache->EndUpdate(mCache->GetTextureInfo(0));
    uint64_t largest = 0;
    for (const auto& request : mAlloc.GetRequests())
        largest = std::max<uint64_t>(largest, request.mSize);
    EXPECT_LT(largest, 512u * 512u) << "the driver holds the page's texels";
}

TEST_F(GlyphCacheTest, APageTakesItsTexelsWithItsFirstGlyph) {
    // Made at start-up, the page holds no texel on the driver while no glyph has gone up to it,
    // cleared or not; the first glyph gives it its size, clear but for the glyph, once.
    mCache->Init(1, 1);
    TextureInfo* page = mCache->GetTextureInfo(0);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->mTexture, nullptr);
    EXPECT_NE(static_cast<const TextureStruct*>(page->mTexture)->mName, 0u) << "named from the start";
    EXPECT_EQ(Sizes(), (std::vector<size_t>{0}));
    ASSERT_TRUE(mCache->ClearTextureInfo(page));
    EXPECT_EQ(Sizes(), (std::vector<size_t>{0}));
    EXPECT_EQ(Uploads(), 0) << "nothing to clear";
    GlyphTextureInfo first;
    ASSERT_TRUE(Add(1, 30, 20, first));
    EXPECT_EQ(Sizes(), (std::vector<size_t>{0})) << "staged, not gone up yet";
    mCache->EndUpdate(page);
    EXPECT_EQ(Sizes(), (std::vector<size_t>{0, 512}));
    EXPECT_EQ(Wrong(page, Px(first, first.mULeft), Px(first, first.mVTop), 30, 20, GlyphTexel()), 0);
    GlyphTextureInfo second;
    ASSERT_TRUE(Add(2, 8, 8, second));
    mCache->EndUpdate(page);
    EXPECT_EQ(Sizes(), (std::vector<size_t>{0, 512})) << "sized once";
    EXPECT_EQ(TexelAt(page, Px(second, second.mULeft), Px(second, second.mVTop)), GlyphTexel());
    EXPECT_EQ(TexelAt(page, Px(first, first.mULeft), Px(first, first.mVTop)), GlyphTexel());
}

TEST_F(GlyphCacheTest, APageOpenedAfterAnotherSendsTheOthersGlyphsToTheirOwnTexture) {
    mCache->Init(2, 2);
    TextureInfo* first = mCache->GetTextureInfo(0);
    TextureInfo* second = mCache->GetTextureInfo(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const std::vector<uint8_t> coverage(20 * 10, 0x80);
    ASSERT_TRUE(mCache->BeginUpdate(first));
    ASSERT_TRUE(mCache->WriteGlyph(first, 8, 8, coverage.data(), 20, 10, 20, kPixelAlpha8));
    ASSERT_TRUE(mCache->BeginUpdate(second));
    ASSERT_TRUE(mCache->WriteGlyph(second, 100, 200, coverage.data(), 20, 10, 20, kPixelAlpha8));
    EXPECT_FALSE(mCache->BeginUpdate(second)) << "open already";
    ASSERT_TRUE(mCache->EndUpdate(second));
    ASSERT_TRUE(mCache->EndUpdate(first));
    EXPECT_EQ(Wrong(first, 8, 8, 20, 10, GlyphTexel()), 0);
    EXPECT_EQ(Wrong(second, 100, 200, 20, 10, GlyphTexel()), 0);
    // Outside its page, or on a page not open, a glyph is refused.
    EXPECT_FALSE(mCache->WriteGlyph(first, 8, 8, coverage.data(), 20, 10, 20, kPixelAlpha8));
    ASSERT_TRUE(mCache->BeginUpdate(first));
    EXPECT_FALSE(mCache->WriteGlyph(first, 500, 8, coverage.data(), 20, 10, 20, kPixelAlpha8));
    EXPECT_FALSE(mCache->WriteGlyph(first, 8, 505, coverage.data(), 20, 10, 20, kPixelAlpha8));
    ASSERT_TRUE(mCache->EndUpdate(first));
    EXPECT_EQ(Wrong(first, 8, 8, 20, 10, GlyphTexel()), 0);
}

TEST_F(GlyphCacheTest, AClearedPageIsClearOnTheDriverWithWhatItHadStaged) {
    mCache->Init(1, 1);
    TextureInfo* page = mCache->GetTextureInfo(0);
    GlyphTextureInfo info;
    ASSERT_TRUE(Add(1, 30, 30, info));
    mCache->EndUpdate(page);
    EXPECT_EQ(Wrong(page, Px(info, info.mULeft), Px(info, info.mVTop), 30, 30, GlyphTexel()), 0)
        << "a new page is cleared on the driver but for its glyph";
    ASSERT_TRUE(Add(2, 30, 30, info));  // staged, page open
    ASSERT_TRUE(mCache->ClearTextureInfo(page));
    mCache->EndUpdate(page);
    EXPECT_EQ(Wrong(page, 0, 0, 0, 0, 0), 0);
    ASSERT_TRUE(Add(3, 5, 6, info));
    mCache->EndUpdate(page);
    EXPECT_EQ(Wrong(page, Px(info, info.mULeft), Px(info, info.mVTop), 5, 6, GlyphTexel()), 0);
}

TEST_F(GlyphCacheTest, ClearingAPageForgetsItsGlyphsAndRestartsPacking) {
    mCache->Init(1, 1);
    TextureInfo* page = mCache->GetTextureInfo(0);
    GlyphTextureInfo info;
    ASSERT_TRUE(Add(1, 1, 1, info));
    ASSERT_TRUE(Add(2, 50, 20, info));
    mCache->EndUpdate(page);
    ASSERT_TRUE(mCache->ClearTextureInfo(page));
    EXPECT_EQ(page->mClearCount, 2u);
    GlyphTextureInfo found;
    EXPECT_FALSE(mCache->GetGlyphTextureInfo(nullptr, 1, found));
    EXPECT_FALSE(mCache->GetGlyphTextureInfo(nullptr, 2, found));
    ASSERT_TRUE(Add(3, 1, 1, info));
    EXPECT_EQ(Px(info, info.mULeft), 4u);
    EXPECT_EQ(Px(info, info.mVTop), 4u);
    ASSERT_TRUE(Add(4, 50, 20, info));
    EXPECT_EQ(Px(info, info.mULeft), 144u);
    EXPECT_EQ(Px(info, info.mVTop), 4u);
}

TEST_F(GlyphCacheTest, CountedStartUpKeepsOnePage) {
    EXPECT_EQ(mCache->Init(1, 1), 1);
    EXPECT_EQ(mCache->Init(1, 1), 2);
    EXPECT_EQ(mCache->GetTextureInfoCount(), 1);
    EXPECT_EQ(mCache->Shutdown(), 1);
    EXPECT_EQ(mCache->GetTextureInfoCount(), 1);
    EXPECT_EQ(mCache->Shutdown(), 0);
    EXPECT_EQ(mCache->GetTextureInfoCount(), 0);
    EXPECT_EQ(mCache->Shutdown(), 0);
}

TEST_F(GlyphCacheTest, ScalesAreSeparateEntries) {
    mCache->Init(1, 1);
    GlyphTextureInfo a, b, found;
    ASSERT_TRUE(Add(7, 5, 5, a, 1.0f));
    ASSERT_TRUE(Add(7, 5, 5, b, 1.5f));
    EXPECT_EQ(mCache->GetGlyphCount(), 2);
    ASSERT_TRUE(mCache->GetGlyphTextureInfo(nullptr, 7, 1.5f, 1.5f, found));
    EXPECT_EQ(found.mULeft, b.mULeft);
    EXPECT_EQ(found.mVTop, b.mVTop);
    found.mULeft = -1;
    EXPECT_FALSE(mCache->GetGlyphTextureInfo(nullptr, 7, 2.0f, 2.0f, found));
    EXPECT_EQ(found.mULeft, -1);  // left unchanged
}

TEST_F(GlyphCacheTest, AFullPageIsRebuiltInsteadOfDroppingGlyphs) {
    mCache->SetOption(GlyphCache::kOptionPageSize, 64);
    mCache->Init(1, 1);
    TextureInfo* page = mCache->GetTextureInfo(0);
    GlyphTextureInfo info;
    // The 64-pixel page has no shelf room right of its 140 pixels of bands, so 4-pixel
    // glyphs fill band 0 (rows at 4, 12, ... 52) and then every other band.
    int added = 0;
    uint16_t id = 0;
    while (page->mClearCount == 1 && id < 1000) {
        ASSERT_TRUE(Add(id++, 4, 4, info)) << id;
        ASSERT_LE(Px(info, info.mURight), 64u) << "bands past the page's edge take no glyph";
        ++added;
    }
    EXPECT_EQ(page->mClearCount, 2u);
    EXPECT_GT(added, 8);
    GlyphTextureInfo found;
    EXPECT_FALSE(mCache->GetGlyphTextureInfo(nullptr, 0, found));            // the old glyphs are gone
    EXPECT_TRUE(mCache->GetGlyphTextureInfo(nullptr, uint16_t(id - 1), found));  // the new one is there
    // A glyph no empty page can hold fails, and throws none of the others away.
    for (const auto& size : {std::pair<uint32_t, uint32_t>{70, 70}, {4, 70}, {4, 60}, {200, 4}}) {
        EXPECT_FALSE(Add(5000, size.first, size.second, info)) << size.first << "x" << size.second;
        EXPECT_EQ(page->mClearCount, 2u);
        EXPECT_TRUE(mCache->GetGlyphTextureInfo(nullptr, uint16_t(id - 1), found));
    }
}

TEST_F(GlyphCacheTest, AutomaticPagesWhenAllowed) {
    mCache->SetOption(GlyphCache::kOptionPageSize, 256);
    mCache->SetOption(GlyphCache::kOptionAutoAddPage, 1);
    mCache->Init(2, 1);
    GlyphTextureInfo info;
    // Shelf area 140..256 takes one 100-wide glyph per shelf row of 100: two rows fit.
    ASSERT_TRUE(Add(1, 100, 100, info));
    mCache->EndUpdate(info.mTexture);
    ASSERT_TRUE(Add(2, 100, 100, info));
    mCache->EndUpdate(info.mTexture);
    EXPECT_EQ(mCache->GetTextureInfoCount(), 1);
    ASSERT_TRUE(Add(3, 100, 100, info));
    mCache->EndUpdate(info.mTexture);
    EXPECT_EQ(mCache->GetTextureInfoCount(), 2);
    EXPECT_EQ(info.mTexture, mCache->GetTextureInfo(1));
    GlyphTextureInfo found;
    EXPECT_TRUE(mCache->GetGlyphTextureInfo(nullptr, 1, found));  // nothing was cleared
}

TEST_F(GlyphCacheTest, PixelConversions) {
    mCache->Init(1, 1);
    uint8_t dst[16] = {};
    const uint8_t coverage[2] = {0x40, 0xFF};
    mCache->WritePixels(dst, 0, 0, 8, kPixelRgbaBytes, coverage, 2, 1, 2, kPixelAlpha8);
    const uint8_t white40[8] = {0xFF, 0xFF, 0xFF, 0x40, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::vector<uint8_t>(dst, dst + 8), std::vector<uint8_t>(white40, white40 + 8));

    const uint8_t mono[1] = {0x80};  // first pixel set, second clear
    mCache->WritePixels(dst, 0, 0, 8, kPixelRgbaBytes, mono, 2, 1, 1, kPixelMono);
    const uint8_t monoOut[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    EXPECT_EQ(std::vector<uint8_t>(dst, dst + 8), std::vector<uint8_t>(monoOut, monoOut + 8));

    const uint32_t argb[1] = {0x80FF4000};
    mCache->SetOption(GlyphCache::kOptionPremultiply, 1);
    mCache->WritePixels(dst, 0, 0, 4, kPixelRgbaBytes, argb, 1, 1, 4, kPixelArgb);
    const uint8_t pre[4] = {0x80, 0x20, 0x00, 0x80};  // 255*128/255 = 128, 64*128/255 = 32
    EXPECT_EQ(std::vector<uint8_t>(dst, dst + 4), std::vector<uint8_t>(pre, pre + 4));

    uint32_t word = 0;
    mCache->WritePixels(reinterpret_cast<uint8_t*>(&word), 0, 0, 4, kPixelRgba, argb, 1, 1, 4, kPixelArgb);
    EXPECT_EQ(word, 0xFF400080u);

    // DXT3: alpha nibbles from the coverage's top bits; the colour half is left as cleared.
    uint8_t block[16];
    mCache->ClearTexture(block, 4, 16, kPixelDxt3);
    const uint8_t four[16] = {0xF0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    mCache->WritePixels(block, 0, 0, 16, kPixelDxt3, four, 4, 4, 4, kPixelAlpha8);
    EXPECT_EQ(block[0], 0x1F);  // pixel 0 alpha F in the low nibble, pixel 1 alpha 1
    EXPECT_EQ(block[1], 0x00);
    EXPECT_EQ(block[8], 0xFF);
    EXPECT_EQ(block[12], 0x00);
}

// Whether a library of that name is mapped into this process.
bool Mapped(const char* name) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(name) != std::string::npos)
            return true;
    }
    return false;
}

// The 16 colours a DXT colour block decodes to (its two 5:6:5 ends, the four-colour palette).
std::vector<uint32_t> DecodeColourBlock(const uint8_t* block) {
    const auto expand = [](uint32_t c) {
        const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
        return std::array<uint32_t, 3>{(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
    };
    const auto a = expand(block[0] | (block[1] << 8)), b = expand(block[2] | (block[3] << 8));
    std::array<uint32_t, 4> palette{};
    for (int i = 0; i < 4; ++i) {
        const uint32_t wa = i == 0 ? 3 : i == 1 ? 0 : i == 2 ? 2 : 1;
        uint32_t rgb = 0;
        for (int k = 0; k < 3; ++k)
            rgb = (rgb << 8) | ((a[k] * wa + b[k] * (3 - wa)) / 3);
        palette[i] = rgb;
    }
    std::vector<uint32_t> pixels;
    for (int n = 0; n < 16; ++n)
        pixels.push_back(palette[(block[4 + n / 4] >> ((n % 4) * 2)) & 3]);
    return pixels;
}

// 0 when a compressed page's colour half comes from the block compressor and the compressor's
// library was mapped only by that first block.
int CompressedColourLoadsTheCompressorAtItsFirstBlock(GlyphCache& cache) {
    if (Mapped("libsquish"))
        return 1;
    uint8_t block[16];
    cache.ClearTexture(block, 4, 16, kPixelDxt3);
    const uint8_t coverage[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    cache.WritePixels(block, 0, 0, 16, kPixelDxt3, coverage, 4, 4, 4, kPixelAlpha8);
    if (Mapped("libsquish"))
        return 2;  // a page of coverage alone needs no colour
    std::vector<uint32_t> red(16, 0xFFFF2000u);  // ARGB
    cache.WritePixels(block, 0, 0, 16, kPixelDxt3, red.data(), 4, 4, 16, kPixelArgb);
    if (!Mapped("libsquish"))
        return 3;
    for (uint32_t rgb : DecodeColourBlock(block + 8)) {
        // 5:6:5 keeps red and green to within a step of 8 and 4.
        const int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
        if (std::abs(r - 0xFF) > 8 || std::abs(g - 0x20) > 4 || b > 8)
            return 4;
    }
    return 0;
}

TEST_F(GlyphCacheTest, ACompressedPageTakesItsColourFromTheCompressorLoadedAtItsFirstBlock) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(CompressedColourLoadsTheCompressorAtItsFirstBlock(*mCache)), ::testing::ExitedWithCode(0), "");
}

TEST(GlyphCacheCurrent, SetReturnsThePrevious) {
    EXPECT_EQ(SetGlyphCache(nullptr), nullptr);
    EXPECT_EQ(GetGlyphCache(), nullptr);
}
