#pragma once
// Fonts whose glyphs are drawn beforehand onto texture pages, described by a ".bmpFont" text
// file; the page images come from their own streams.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/Futex.h"
#include "text/cache/GlyphCache.h"
#include "text/fonts/Font.h"

namespace Zazi::Text {

class BmpTextureInfo : public TextureInfo {
public:
    std::u16string mFileName;
    uint32_t mPageNumber = 0;  // as written in the file; pages are indexed by their order
};

class BmpFont : public Font {
public:
    enum Option : int32_t {
        kOptionCreateTextures = 6,
        kOptionReserved7 = 7,
    };
    // Bytes of a description line that are kept.
    static constexpr uint32_t kLineCapacity = 512;
    // Glyph locations hold 12 bits of x and y; larger pages could not be addressed.
    static constexpr uint32_t kMaxPageSize = 4096;
    // Decoded pages take size x size ARGB words whatever their file holds: all pages of one
    // font together take at most this many bytes (one page of the largest size).
    static constexpr size_t kMaxDecodedPageBytes = size_t(kMaxPageSize) * kMaxPageSize * 4;

    struct GlyphEntry {
        GlyphMetrics mMetrics;
        uint32_t mLocation;  // bits 0-7 page, 8-19 x, 20-31 y
    };

    explicit BmpFont(Allocator::ICoreAllocator* allocator = nullptr);
    ~BmpFont() override;

    void SetAllocator(Allocator::ICoreAllocator* allocator) override;
    bool Close() override;
    void SetOption(int32_t option, int32_t value) override;
    uint32_t GetBitmapFormat() const override;
    int32_t GetFontType() const override;
    bool GetFontDescription(FontDescription& out) const override;
    bool GetFontMetrics(FontMetrics& out) override;
    bool GetGlyphMetrics(GlyphId id, GlyphMetrics& out) override;
    int GetGlyphIds(const char16_t* text, int count, GlyphId* out, bool useReplacementGlyph,
                    uint32_t outStrideBytes, bool writeInvalid) override;
    int GetGlyphIds(const char* text, int count, GlyphId* out, bool useReplacementGlyph,
                    uint32_t outStrideBytes, bool writeInvalid) override;
    bool IsCharSupported(char16_t c, int script) override;
    bool GetKerning(GlyphId first, GlyphId second, float* pair, uint32_t flags) override;
    float GetSize() const override;
    bool SetTransform(float xx, float xy, float yx, float yy) override;
    bool SetSize(float size) override;
    bool RenderGlyphBitmap(GlyphBitmap** out, GlyphId id) override;
    void DoneGlyphBitmap() override;

    // streams[0] is the description, streams[1..] the page images in page order.
    virtual bool Open(IO::IStream** streams, int streamCount);
    virtual GlyphCache* GetGlyphCache() const;
    virtual void SetGlyphCache(GlyphCache* cache);
    virtual int GetTextureCount() const;
    virtual BmpTextureInfo* GetTexture(int index) const;
    virtual void SetTexture(int index, BmpTextureInfo* page);
    virtual void SetTextureHandle(int index, void* handle, uint32_t format);
    // Decodes the page image (PNG) from the stream into the page's pixels.
    virtual bool LoadTexture(IO::IStream* stream, int index);
    virtual bool GetGlyphTextureInfo(GlyphId id, GlyphTextureInfo& out);

    bool GetOptionCreateTextures() const { return mCreateTextures != 0; }
    size_t GetGlyphCount() const { return mGlyphs.size(); }

private:
    void ReadDescription(IO::IStream* stream);
    void ReadLine(const char* line, uint32_t length, bool cut, IO::IStream* stream, char* buffer);
    void AddPage(const char* value);
    // Drops glyph entries that do not lie on a page of the file.
    void RefuseGlyphsOffTheirPages();
    static GlyphId LookupChar(const Font* font, char16_t c);

    FontDescription mDescription;
    FontMetrics mMetrics;
    GlyphBitmap mBitmap;
    std::unordered_map<uint32_t, GlyphEntry> mGlyphs;
    std::map<std::pair<uint16_t, uint16_t>, std::pair<float, float>> mKerning;
    std::vector<BmpTextureInfo*> mPages;
    std::map<char16_t, GlyphId> mCharMap;
    GlyphCache* mGlyphCache = nullptr;
    uint8_t mCreateTextures = 0;
    uint8_t mReserved7 = 1;
    mutable Thread::Futex mLock;
};

}  // namespace Zazi::Text
