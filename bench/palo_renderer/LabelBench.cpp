// A 200-character label of the packaged sans face at 24 pixels, wrapped in a box 600 wide, on the
// surfaceless GL ES 2.0 context: the CPU time from a new label to its first drawn frame (with the
// font's atlas made anew, glyphs rendered by FreeType and uploaded, and with the atlas already
// shared by another label), and of one unchanged frame afterwards. Peers in the same run: the
// same text as a character-map label (first frame and unchanged frame), and FreeType rendering
// the same 200 glyphs alone, with no atlas, layout or drawing. Each iteration ends with glFinish.
#include "PaloBenchContext.h"
#include "graphics/OpenGLES20.h"
#include "graphics/PLDriverOpenGLES20.h"
#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/FontAtlasCache.h"
#include "palo/renderer/FontFreeType.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/RenderServices.h"
#include "palo/renderer/Renderer.h"
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/Mat4.h"
#include "palo/scene/Label.h"
#include "palo/scene/LabelAtlas.h"
#include "palo/scene/SceneGraphServices.h"
#include "runtime/ICoreAllocator.h"
#include "support/EglContext.h"
#include "support/SourceTree.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr float kLabelFontSize = 24.0f;

// 200 printable characters: a pangram and digits, repeated.
const std::string& LabelBenchText() {
    static const std::string text = [] {
        const std::string phrase = "Sphinx of black quartz, judge my vow 0123456789! ";
        std::string out;
        while (out.size() < 200) out += phrase;
        out.resize(200);
        return out;
    }();
    return text;
}

std::string LabelBenchFont() { return TestSupport::SourceDir() + "/assets/Assets/Fonts/DejaVuSans.ttf"; }

palo2d::Label* FreeTypeLabel() {
    palo2d::Label* label = palo2d::Label::create();
    palo2d::TTFConfig config;
    config.fontFilePath = LabelBenchFont().c_str();
    config.fontSize = kLabelFontSize;
    if (!label->setTTFConfig(config)) return nullptr;
    label->setDimensions(600, 0);
    label->setAnchorPoint(palo2d::Vec2::ZERO);
    label->setString(LabelBenchText().c_str(), true);
    return label;
}

// Printable ASCII from the space on, 16 tiles of 12 x 32 pixels to a row.
palo2d::Texture2D* CharacterMap() {
    static palo2d::Texture2D* const texture = [] {
        std::vector<uint8_t> pixels(static_cast<size_t>(192) * 192 * 4, 255);
        auto* map = new palo2d::Texture2D();
        map->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()), palo2d::Texture2D::PixelFormat::RGBA8888,
                          192, 192, palo2d::Size(192, 192));
        return map;
    }();
    return texture;
}

palo2d::LabelAtlas* CharacterMapLabel() {
    palo2d::LabelAtlas* label = palo2d::LabelAtlas::create();
    if (!label->initWithString(LabelBenchText().c_str(), CharacterMap(), 12, 32, ' ')) return nullptr;
    return label;
}

size_t DrawLabelFrame(palo2d::Node* label) {
    palo2d::Renderer* renderer = palo2d::DisplayLinkDirector::getInstance()->getRenderer();
    renderer->clearDrawStats();
    Zazi::palo2dx::glClear(GL_COLOR_BUFFER_BIT);
    label->visit(renderer, palo2d::Mat4(), palo2d::Node::FLAGS_TRANSFORM_DIRTY);
    renderer->render();
    ::glFinish();
    return renderer->getDrawnBatches();
}

void FreeTypeLabelFirstFrameNewAtlas(benchmark::State& state) {
    if (!PaloBench::StartContext(state)) return;
    for (auto _ : state) {
        state.PauseTiming();
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        palo2d::FontAtlasCache::purgeCachedData();
        state.ResumeTiming();
        palo2d::Label* label = FreeTypeLabel();
        if (!label) {
            state.SkipWithError("no font");
            return;
        }
        DrawLabelFrame(label);
    }
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    state.counters["characters"] = 200;
}
BENCHMARK(FreeTypeLabelFirstFrameNewAtlas)->Unit(benchmark::kMicrosecond);

void FreeTypeLabelFirstFrameSharedAtlas(benchmark::State& state) {
    if (!PaloBench::StartContext(state)) return;
    // Another label keeps the atlas, with every glyph of the text in it.
    palo2d::Label* keeper = FreeTypeLabel();
    if (!keeper) {
        state.SkipWithError("no font");
        return;
    }
    keeper->retain();
    DrawLabelFrame(keeper);
    for (auto _ : state) {
        state.PauseTiming();
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
        DrawLabelFrame(FreeTypeLabel());
    }
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    keeper->release();
    state.counters["characters"] = 200;
}
BENCHMARK(FreeTypeLabelFirstFrameSharedAtlas)->Unit(benchmark::kMicrosecond);

void FreeTypeLabelUnchangedFrame(benchmark::State& state) {
    if (!PaloBench::StartContext(state)) return;
    palo2d::Label* label = FreeTypeLabel();
    if (!label) {
        state.SkipWithError("no font");
        return;
    }
    label->retain();
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    size_t drawCalls = DrawLabelFrame(label);
    for (auto _ : state) drawCalls = DrawLabelFrame(label);
    state.counters["draw_calls"] = static_cast<double>(drawCalls);
    state.counters["characters"] = 200;
    label->release();
}
BENCHMARK(FreeTypeLabelUnchangedFrame)->Unit(benchmark::kMicrosecond);

// Peer: the same text as a character-map label.
void CharacterMapLabelFirstFrame(benchmark::State& state) {
    if (!PaloBench::StartContext(state)) return;
    for (auto _ : state) {
        state.PauseTiming();
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
        DrawLabelFrame(CharacterMapLabel());
    }
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    state.counters["characters"] = 200;
}
BENCHMARK(CharacterMapLabelFirstFrame)->Unit(benchmark::kMicrosecond);

void CharacterMapLabelUnchangedFrame(benchmark::State& state) {
    if (!PaloBench::StartContext(state)) return;
    palo2d::LabelAtlas* label = CharacterMapLabel();
    label->retain();
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    size_t drawCalls = DrawLabelFrame(label);
    for (auto _ : state) drawCalls = DrawLabelFrame(label);
    state.counters["draw_calls"] = static_cast<double>(drawCalls);
    state.counters["characters"] = 200;
    label->release();
}
BENCHMARK(CharacterMapLabelUnchangedFrame)->Unit(benchmark::kMicrosecond);

// Peer: FreeType alone rendering the text's 200 glyphs at the same size, nothing kept.
void FreeTypeGlyphsAlone(benchmark::State& state) {
    std::ifstream file(LabelBenchFont(), std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (bytes.empty() || FT_Init_FreeType(&library) != 0 ||
        FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) != 0) {
        if (library) FT_Done_FreeType(library);
        state.SkipWithError("no font");
        return;
    }
    FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(kLabelFontSize * 64), static_cast<FT_F26Dot6>(kLabelFontSize * 64),
                     72, 72);
    long covered = 0;
    for (auto _ : state) {
        for (unsigned char c : LabelBenchText()) {
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) == 0) covered += face->glyph->bitmap.rows;
        }
        benchmark::DoNotOptimize(covered);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    state.counters["characters"] = 200;
}
BENCHMARK(FreeTypeGlyphsAlone)->Unit(benchmark::kMicrosecond);

} // namespace
