#include <benchmark/benchmark.h>

#include "board/TextGenerator.h"
#include "graphics/GraphicsDriver.h"
#include "runtime/ICoreAllocator.h"
#include "support/RecordingGl.h"
#include "support/TestTextFonts.h"

#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::TextGenerator;

constexpr int32_t kLayer = 50;

// The generator on the graphics driver over a recording GL, with a real font: the figures are
// the layout's, the glyph cache's and the vertex build's, not a GPU's.
struct Setup {
    TestSupport::RecordingGl mGl;
    TextGenerator* mGenerator = nullptr;
    std::vector<int32_t> mHandles;

    explicit Setup(int32_t count) {
        Zazi::GraphicsDriver::CreateDriver(Zazi::Allocator::GetDefaultAllocator(),
                                           static_cast<Zazi::Graphics::IOpenGLES20*>(&mGl),
                                           "Zazi::Graphics::IOpenGLES20");
        mGenerator = TestSupport::StartTextGenerator();
        for (int32_t i = 0; i < count; ++i) {
            const std::u16string text = u"Score " + std::u16string(1, char16_t(u'0' + i % 10)) + u"2,345";
            const int32_t h = mGenerator->CreateTextMesh(kLayer, text.c_str(), float(10 + (i % 5) * 120),
                                                         float(20 + (i / 5) * 50), TestSupport::kTestTextStyle, i % 9);
            mGenerator->SetTextMeshVisible(h, true);
            mHandles.push_back(h);
        }
        mGenerator->DrawLayer(kLayer, 1, 0xFFFFFFFFu);  // glyphs into the cache once
    }
    ~Setup() {
        TestSupport::StopTextGenerator();
        Zazi::GraphicsDriver::DestroyDriver();
    }
};

// One text of the layer changes, so the whole layer is laid out again and its batch rebuilt
// and drawn: the cost a score change pays each frame it happens.
void BM_RebuildTextLayer(benchmark::State& state) {
    Setup s(static_cast<int32_t>(state.range(0)));
    int32_t frame = 0;
    for (auto _ : state) {
        const char16_t* text = (++frame & 1) ? u"Score 12,345" : u"Score 12,346";
        s.mGenerator->SetTextMeshText(s.mHandles[0], text);
        benchmark::DoNotOptimize(s.mGenerator->DrawLayer(kLayer, 1, 0xFFFFFFFFu));
        s.mGl.mLog.mCalls.clear();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RebuildTextLayer)->Arg(100)->Unit(benchmark::kMicrosecond);

// A text moves: its glyphs shift in the up-to-date batch without a new layout.
void BM_MoveTextInLayer(benchmark::State& state) {
    Setup s(100);
    int32_t frame = 0;
    for (auto _ : state) {
        s.mGenerator->MoveTextMesh(s.mHandles[0], float(10 + (++frame & 7)), 20.0f);
        benchmark::DoNotOptimize(s.mGenerator->DrawLayer(kLayer, 1, 0xFFFFFFFFu));
        s.mGl.mLog.mCalls.clear();
    }
}
BENCHMARK(BM_MoveTextInLayer)->Unit(benchmark::kMicrosecond);

} // namespace
