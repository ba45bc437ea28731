// A polygon-font description read from the input, then every glyph shape walked through the
// counts the font keeps.
#include "text/fonts/PolygonFont.h"

#include <cstddef>
#include <cstdint>

using namespace Zazi::Text;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PolygonFont font;
    font.Open(data, static_cast<uint32_t>(size));
    volatile uint32_t sink = 0;
    for (uint32_t id = 0; id < 600; ++id) {
        GlyphBitmap* bitmap = nullptr;
        if (!font.RenderGlyphBitmap(&bitmap, GlyphId(id))) continue;
        const PolygonGlyph* shape = *static_cast<PolygonGlyph* const*>(bitmap->mData);
        for (uint32_t i = 0; i < shape->mVertexCount * PolygonFont::kVertexWords; ++i) sink = sink + shape->mVertices[i];
        for (uint32_t i = 0; i < shape->mIndexCount; ++i) sink = sink + shape->mIndices[i];
        font.DoneGlyphBitmap();
    }
    GlyphId ids[4];
    font.GetGlyphIds(u"Az\u05D0_", 4, ids, true, sizeof(GlyphId), false);
    font.Close();
    return 0;
}
