// A bitmap-font description read from the input. Each page small enough gets blank pixels, and
// every glyph is then rendered and its whole rectangle read, as the glyph cache copies it.
#include "data/io/MemoryStream.h"
#include "text/fonts/BmpFont.h"

#include <cstddef>
#include <cstdint>

using namespace Zazi::Text;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Zazi::IO::MemoryStream stream(data, static_cast<uint32_t>(size));
    // The stream lives on this frame: the reference taken here is never given back, so the
    // readers' own references cannot end it.
    stream.AddRef();
    {
        BmpFont font;
        Zazi::IO::IStream* streams[1] = {&stream};
        font.Open(streams, 1);
        for (int i = 0; i < font.GetTextureCount(); ++i) {
            BmpTextureInfo* page = font.GetTexture(i);
            if (page && page->mSize <= 512) page->mData.assign(size_t(page->mSize) * page->mSize * 4, 0);
        }
        volatile uint32_t sink = 0;
        for (uint32_t id = 0; id < 600; ++id) {
            GlyphBitmap* bitmap = nullptr;
            if (!font.RenderGlyphBitmap(&bitmap, GlyphId(id))) continue;
            const auto* pixels = static_cast<const uint8_t*>(bitmap->mData);
            for (uint32_t y = 0; pixels && y < bitmap->mHeight; ++y)
                for (uint32_t x = 0; x < bitmap->mWidth * 4; ++x) sink = sink + pixels[y * bitmap->mStride + x];
            font.DoneGlyphBitmap();
            GlyphTextureInfo info;
            font.GetGlyphTextureInfo(GlyphId(id), info);
        }
        GlyphId ids[8];
        font.GetGlyphIds(u"Az\u0416\u05D0\u0E01\u4E00\u200B_", 8, ids, true, sizeof(GlyphId), false);
        float pair[2];
        font.GetKerning(ids[0], ids[1], pair, 1);
    }
    return 0;
}
