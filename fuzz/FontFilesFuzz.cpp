// A bitmap-font and a polygon-font file (the same bytes under both names) with a page image
// beside them, registered with the font server by path as the text service registers font
// files. Fonts are then asked for at several sizes, smoothings and effects, and every glyph
// they map is measured, rendered and read as the glyph cache would; a face must never pile up
// fonts for requests it cannot tell apart.
// Input: the description, then the page image ("page.png") after FuzzSupport::kPartSeparator.
#include "fuzz/FuzzSupport.h"
#include "text/fonts/Font.h"
#include "text/fonts/FontServer.h"
#include "text/fonts/PolygonFont.h"
#include "text/layout/TextStyle.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace Zazi::Text;

namespace {

volatile uint32_t gSink = 0;

void ReadBitmap(const GlyphBitmap& bitmap, int32_t fontType) {
    if (fontType == kFontTypePolygon) {
        const PolygonGlyph* shape = *static_cast<PolygonGlyph* const*>(bitmap.mData);
        for (uint32_t i = 0; i < shape->mIndexCount; ++i)
            if (shape->mIndices[i] >= shape->mVertexCount) __builtin_trap();
        return;
    }
    const auto* pixels = static_cast<const uint8_t*>(bitmap.mData);
    for (uint32_t y = 0; pixels && y < bitmap.mHeight; ++y)
        for (uint32_t x = 0; x < bitmap.mWidth * 4; ++x) gSink = gSink + pixels[size_t(y) * bitmap.mStride + x];
}

void UseFont(Font& font) {
    FontMetrics metrics;
    font.GetFontMetrics(metrics);
    const char16_t text[] = u"Az09 _\u0416\u05D0\u4E00\uFFFD";
    GlyphId ids[16] = {};
    const int count = font.GetGlyphIds(text, int(sizeof text / 2 - 1), ids, true, sizeof(GlyphId), true);
    for (int i = 0; i < count; ++i) {
        GlyphMetrics m;
        font.GetGlyphMetrics(ids[i], m);
        GlyphBitmap* bitmap = nullptr;
        if (font.RenderGlyphBitmap(&bitmap, ids[i])) {
            ReadBitmap(*bitmap, font.GetFontType());
            font.DoneGlyphBitmap();
        }
        float pair[2];
        if (i > 0) font.GetKerning(ids[i - 1], ids[i], pair, i & 1);
    }
    for (uint32_t id = 0; id < 300; ++id) {
        GlyphBitmap* bitmap = nullptr;
        if (!font.RenderGlyphBitmap(&bitmap, GlyphId(id))) continue;
        ReadBitmap(*bitmap, font.GetFontType());
        font.DoneGlyphBitmap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::vector<std::string> parts = FuzzSupport::SplitParts(data, size, 2);
    static const std::string folder = [] {
        std::filesystem::create_directories(FuzzSupport::ScratchFolder() + "/fonts");
        return FuzzSupport::ScratchFolder() + "/fonts";
    }();
    auto write = [](const char* name, const std::string& bytes) {
        return FuzzSupport::WriteScratchFile(std::string("fonts/") + name, reinterpret_cast<const uint8_t*>(bytes.data()),
                                             bytes.size());
    };
    const std::u16string bitmapPath = FuzzSupport::Wide(write("fuzz.bmpFont", parts[0]));
    const std::u16string polygonPath = FuzzSupport::Wide(write("fuzz.polygonFont", parts[0]));
    write("page.png", parts.size() > 1 ? parts[1] : std::string());

    FontServer server;
    server.Init();
    server.AddFace(bitmapPath.c_str(), kFontTypeNone, nullptr);
    server.AddFace(polygonPath.c_str(), kFontTypeNone, nullptr);
    FontDescription faces[4];
    const int faceCount = server.EnumerateFonts(faces, 4);
    for (int f = 0; f < faceCount && f < 4; ++f) {
        for (float fontSize : {0.0f, 9.0f, 24.0f, 1e6f}) {
            for (int32_t variant = 0; variant < 4; ++variant) {
                TextStyle style;
                style.SetFamily(0, faces[f].mFamily);
                style.mSize = fontSize;
                style.mSmooth = variant & 1;
                style.mEffect = variant >> 1;
                style.mWeight = variant ? 700.0f : 400.0f;
                Font* fonts[2] = {};
                Font* font = server.GetFont(&style, fonts, 2, u'A');
                if (!font) continue;
                UseFont(*font);
                font->Release();
            }
        }
    }
    // Each face made one font, whatever it was asked for.
    if (server.FreeUnusedFonts() > faceCount) __builtin_trap();
    server.Shutdown();
    return 0;
}
