/*
 * Times two paths of the glyph cache: looking up glyphs added beforehand, and rendering a glyph
 * with FreeType and packing it into the page. Each benchmark builds its own Setup, which brings up
 * the driver, the FreeType library, the cache and the font server in that order and takes them
 * down in reverse. A bitmap goes from the font through AddGlyphTexture into the page, and is
 * handed back with DoneGlyphBitmap before the next render.
 */
#include <benchmark/benchmark.h>

#include "graphics/GraphicsDriver.h"
#include "runtime/ICoreAllocator.h"
#include "support/RecordingGl.h"
#include "text/cache/GlyphCacheGLES.h"
#include "text/fonts/FontServer.h"
#include "text/layout/TextStyle.h"
#include "text/service/FreeTypeLibrary.h"

namespace {

using namespace Zazi::Text;

// The cache on the graphics driver over a recording GL: the figures are the cache's and
// FreeType's, not a GPU's.
struct Setup {
    // The driver is given this object's address, so the destructor's body destroys the driver
    // before the member goes.
    TestSupport::RecordingGl mGl;
    GlyphCacheGLES mCache;
    FontServer mServer;
    Font* mFont = nullptr;

    Setup() {
        Zazi::GraphicsDriver::CreateDriver(Zazi::Allocator::GetDefaultAllocator(),
                                           static_cast<Zazi::Graphics::IOpenGLES20*>(&mGl),
                                           "Zazi::Graphics::IOpenGLES20");
        InitLibrary();
        mCache.SetOption(GlyphCache::kOptionPageSize, 1024);
        mCache.Init(1, 1);
        mServer.Init();
        mServer.AddFace(u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, nullptr);
        TextStyle style;
        style.SetFamily(0, u"DejaVu Sans");
        style.mSize = 16;
        style.mSmooth = 1;
        mFont = mServer.GetFont(&style, nullptr, 0, u'a', -1, true);
    }
    ~Setup() {
        // Released while the server that handed the font out still stands.
        if (mFont)
            mFont->Release();
        mServer.Shutdown();
        mCache.Shutdown();
        ShutdownLibrary();
        Zazi::GraphicsDriver::DestroyDriver();
    }
};

void BM_GlyphCachedLookup(benchmark::State& state) {
    Setup s;
    GlyphTextureInfo info;
    for (uint16_t id = 1; id <= 64; ++id) {
        GlyphBitmap* b = nullptr;
        if (s.mFont->RenderGlyphBitmap(&b, id)) {
            s.mCache.AddGlyphTexture(s.mFont, id, b->mData, b->mWidth, b->mHeight, b->mStride, b->mFormat, info);
            s.mFont->DoneGlyphBitmap();
        }
    }
    // The page's update ends before the loop, which keeps its cost out of the lookup figure.
    s.mCache.EndUpdate(s.mCache.GetTextureInfo(0));
    uint16_t id = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.mCache.GetGlyphTextureInfo(s.mFont, id, info));
        // Cycles through the stored ids: 63 gives 64, then 64 % 64 + 1 gives 1, so id 0 is not
        // asked for.
        id = uint16_t(id % 64 + 1);
    }
}
BENCHMARK(BM_GlyphCachedLookup);

// Render with FreeType and pack into the page; the page is emptied outside the timing when
// it fills.
void BM_GlyphFirstInsert(benchmark::State& state) {
    Setup s;
    GlyphTextureInfo info;
    uint16_t id = 1;
    for (auto _ : state) {
        GlyphBitmap* b = nullptr;
        if (s.mFont->RenderGlyphBitmap(&b, id)) {
            // A refused glyph is not tried again once the page is empty: the loop goes on with the
            // next id, and the iteration still counts the render and the refused insert.
            if (!s.mCache.AddGlyphTexture(s.mFont, id, b->mData, b->mWidth, b->mHeight, b->mStride, b->mFormat,
                                          info)) {
                state.PauseTiming();
                s.mCache.ClearTextureInfo(s.mCache.GetTextureInfo(0));
                state.ResumeTiming();
            }
            s.mFont->DoneGlyphBitmap();
        }
        // Ids run from 1 to 3000 and wrap to 1; the page is emptied at the wrap, so the next round
        // inserts its glyphs anew.
        id = uint16_t(id % 3000 + 1);
        if (id == 1) {
            state.PauseTiming();
            s.mCache.EndUpdate(s.mCache.GetTextureInfo(0));
            s.mCache.ClearTextureInfo(s.mCache.GetTextureInfo(0));
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_GlyphFirstInsert);

}  // namespace
