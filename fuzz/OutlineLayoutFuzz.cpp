// An outline font file registered with the text library's font server as the text service
// registers font files, then text in several scripts laid out in it by the typesetter at a few
// sizes, plain, outlined and shadowed, and every glyph of the layout rendered as the glyph cache
// would: through FreeType and the glyph effects.
#include "data/io/MemoryStream.h"
#include "text/fonts/Font.h"
#include "text/fonts/FontServer.h"
#include "text/layout/LineLayout.h"
#include "text/layout/TextStyle.h"
#include "text/layout/Typesetter.h"
#include "text/service/FreeTypeLibrary.h"
#include "text/service/TextService.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Zazi::Text;

namespace {

volatile uint32_t gOutlineSink = 0;

void Render(Font& font, GlyphId id) {
    GlyphBitmap* bitmap = nullptr;
    if (!font.RenderGlyphBitmap(&bitmap, id)) return;
    const auto* pixels = static_cast<const uint8_t*>(bitmap->mData);
    // The glyph cache copies whole rows: the last byte of each row must be readable.
    if (pixels && bitmap->mWidth > 0)
        for (uint32_t y = 0; y < bitmap->mHeight; ++y) {
            const uint32_t last = bitmap->mFormat == kBitmapFormatArgb ? bitmap->mWidth * 4 - 1
                                  : bitmap->mFormat == kBitmapFormatMono ? (bitmap->mWidth - 1) / 8
                                                                         : bitmap->mWidth - 1;
            gOutlineSink = gOutlineSink + pixels[size_t(y) * bitmap->mStride] + pixels[size_t(y) * bitmap->mStride + last];
        }
    font.DoneGlyphBitmap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static const bool started = InitLibrary();
    if (!started) std::abort();
    FontServer* server = GetFontServer(true);
    auto* stream = new Zazi::IO::MemoryStream(data, uint32_t(size));
    stream->AddRef();
    FontDescription face;
    const int added = server->AddFace(stream, kFontTypeOutline, &face);
    stream->Release();
    if (added > 0) {
        const std::u16string text = u"Hello, world! 123\n\u0627\u0644\u0639\u0631\u0628\u064A\u0629 "
                                    u"\u05E9\u05DC\u05D5\u05DD \u0E20\u0E32\u0E29\u0E32 \u4E2D\u6587 fi\u00E9";
        Typesetter typesetter;
        LineLayout out;
        for (float fontSize : {11.0f, 24.0f, 70.0f}) {
            for (int32_t effect : {0, 1, 2}) {
                TextStyle style;
                style.SetFamily(0, face.mFamily);
                style.mSize = fontSize;
                style.mSmooth = effect == 1 ? 0 : 1;
                style.mEffect = effect;
                style.mEffectX = 2.0f;
                style.mEffectY = 1.0f;
                out.Clear();
                typesetter.LayoutText(text.data(), int32_t(text.size()), 0, 0, 160, 2000, style, out,
                                      LineLayout::kAppendAll);
                for (int32_t i = 0; i < out.mGlyphIds.Size() && i < out.mGlyphLayout.Size(); ++i)
                    if (Font* font = out.mGlyphLayout[i].mFont) Render(*font, out.mGlyphIds[i]);
            }
        }
    }
    // The next input starts from an empty table.
    server->Shutdown();
    server->Init();
    return 0;
}
