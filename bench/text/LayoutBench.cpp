// Laying out and meshing one interface string, beside HarfBuzz shaping the same string with
// the same font. HarfBuzz only shapes (glyph ids and advances of one line); the layout figures
// cover the whole job: analysis, font selection, glyphs, wrapping into lines, placement and the
// textured quads. The shaping figures are HarfBuzz's work alone: the string measured as one
// line, its characters analysed, its fonts chosen, its glyphs substituted and advanced, with
// no line kept and no quads made.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "text/cache/GlyphCacheGLES.h"
#include "text/cache/GlyphMesh.h"
#include "text/fonts/FontServer.h"
#include "text/layout/LineLayout.h"
#include "text/layout/Typesetter.h"
#include "text/service/FreeTypeLibrary.h"
#include "text/service/TextService.h"

#ifdef VUDUDA_HAVE_HARFBUZZ
#include <hb.h>
#endif

namespace {

using namespace Zazi::Text;

const char kFontFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Exactly 200 UTF-16 units.
const std::u16string kText =
    u"Rivori! Four lines cleared at once. Your score climbs to 128,450 points and the next "
    u"quadrel waits at the top of the board. Press Start to go on, or Back to return to the "
    u"main menu of this game now...";

// Arabic interface text of the same length: joining forms and LAM-ALEF ligatures through the
// font's substitution table, laid out right to left.
std::u16string ArabicText() {
    const std::u16string sentence =
        u"\u0644\u0642\u062F \u0645\u0633\u062D\u062A \u0623\u0631\u0628\u0639\u0629 "
        u"\u062E\u0637\u0648\u0637 \u0641\u064A \u0645\u0631\u0629 \u0648\u0627\u062D\u062F\u0629\u060C "
        u"\u0627\u0636\u063A\u0637 \u0644\u0644\u0645\u062A\u0627\u0628\u0639\u0629. ";
    std::u16string text;
    while (text.size() + sentence.size() <= 200)
        text += sentence;
    text.resize(200, u' ');
    return text;
}
const std::u16string kArabicText = ArabicText();

constexpr float kFontSize = 16.0f;

// No GL driver is made: texture uploads are no-ops, so the figure is the text library's.
struct LayoutSetup {
    GlyphCacheGLES mCache;
    FontServer mServer;
    Typesetter mTypesetter;
    LineLayout mOutput;
    GlyphMesh mMesh;
    TextStyle mStyle;

    LayoutSetup() {
        InitLibrary();
        mCache.SetOption(GlyphCache::kOptionPageSize, 512);
        mCache.Init(1, 1);
        mServer.Init();
        std::u16string path(kFontFile, kFontFile + sizeof(kFontFile) - 1);
        mServer.AddFace(path.c_str(), 0, nullptr);
        SetFontServer(&mServer);
        mStyle.SetFamily(0, u"DejaVu Sans");
        mStyle.mSize = kFontSize;
        mMesh.Init(nullptr, &mCache);
        mMesh.SetLayout(&mOutput);
        mMesh.SetProjection(0, 1024, 0, 768);
    }
    ~LayoutSetup() {
        mOutput.Clear();
        SetFontServer(nullptr);
        mCache.Shutdown();
        mServer.Shutdown();
        ShutdownLibrary();
    }
    void Run(const std::u16string& text, float width) {
        mOutput.Clear();
        mTypesetter.LayoutText(text.data(), int32_t(text.size()), 0, 0, width, 400, mStyle, mOutput,
                               LineLayout::kAppendAll);
        mMesh.Build(1.0f);
    }
};

void RunLayout(benchmark::State& state, float width, const std::u16string& text = kText) {
    LayoutSetup setup;
    setup.Run(text, width);  // renders and caches the glyphs once
    for (auto _ : state) {
        setup.Run(text, width);
        benchmark::DoNotOptimize(setup.mMesh.GetVertexCount());
    }
    state.counters["lines"] = float(setup.mOutput.mLineCount);
    state.counters["glyphs"] = float(setup.mOutput.GetGlyphCount());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The whole string on one line, as HarfBuzz shapes it.
void BM_LayoutAndMesh_OneLine(benchmark::State& state) { RunLayout(state, 10000.0f); }
BENCHMARK(BM_LayoutAndMesh_OneLine);

// Wrapped into a 400-pixel panel: each line pass analyses what is left of the text.
void BM_LayoutAndMesh_Wrapped(benchmark::State& state) { RunLayout(state, 400.0f); }
BENCHMARK(BM_LayoutAndMesh_Wrapped);

void BM_LayoutAndMesh_ArabicOneLine(benchmark::State& state) { RunLayout(state, 10000.0f, kArabicText); }
BENCHMARK(BM_LayoutAndMesh_ArabicOneLine);

void RunShaping(benchmark::State& state, const std::u16string& text) {
    LayoutSetup setup;
    TextExtent extent;
    setup.mTypesetter.LayoutLine(extent, text.data(), int32_t(text.size()), &setup.mStyle, 0.0f);
    const float width = extent.mWidth;
    for (auto _ : state) {
        setup.mTypesetter.LayoutLine(extent, text.data(), int32_t(text.size()), &setup.mStyle, 0.0f);
        benchmark::DoNotOptimize(extent.mWidth);
    }
    state.counters["width"] = width;
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_Shape_OneLine(benchmark::State& state) { RunShaping(state, kText); }
BENCHMARK(BM_Shape_OneLine);

void BM_Shape_ArabicOneLine(benchmark::State& state) { RunShaping(state, kArabicText); }
BENCHMARK(BM_Shape_ArabicOneLine);

#ifdef VUDUDA_HAVE_HARFBUZZ
void HarfBuzzShape(benchmark::State& state, const std::u16string& text) {
    hb_blob_t* blob = hb_blob_create_from_file(kFontFile);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    const int scale = int(kFontSize * 64.0f);
    hb_font_set_scale(font, scale, scale);
    hb_font_set_ppem(font, unsigned(kFontSize), unsigned(kFontSize));
    hb_buffer_t* buffer = hb_buffer_create();
    unsigned glyphs = 0;
    for (auto _ : state) {
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), 0,
                            int(text.size()));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        glyphs = hb_buffer_get_length(buffer);
        benchmark::DoNotOptimize(hb_buffer_get_glyph_positions(buffer, nullptr));
    }
    state.counters["glyphs"] = float(glyphs);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
}
void BM_HarfBuzzShape(benchmark::State& state) { HarfBuzzShape(state, kText); }
BENCHMARK(BM_HarfBuzzShape);
void BM_HarfBuzzShape_Arabic(benchmark::State& state) { HarfBuzzShape(state, kArabicText); }
BENCHMARK(BM_HarfBuzzShape_Arabic);
#endif

}  // namespace
