#pragma once
// Fonts whose glyphs are ready-made triangle meshes, read from a ".polygonFont" file: a text of
// "Key: value" lines with binary blocks for the glyph shapes.
#include <cstdint>
#include <map>
#include <unordered_map>

#include "runtime/Futex.h"
#include "text/fonts/Font.h"

namespace Zazi::Text {

// One glyph's mesh. Vertices are six 32-bit words each, in native byte order; what they mean
// is up to the code that draws them.
struct PolygonGlyph {
    int16_t mReserved0 = 0;
    int16_t mReserved1 = 0;
    uint32_t mVertexCount = 0;
    uint32_t* mVertices = nullptr;  // 6 x mVertexCount words
    uint32_t mIndexCount = 0;
    uint16_t* mIndices = nullptr;
};

class PolygonFont : public Font {
public:
    enum Option : int32_t { kOptionSkipShapes = 301 };
    static constexpr uint32_t kVertexWords = 6;

    explicit PolygonFont(Allocator::ICoreAllocator* allocator = nullptr);
    ~PolygonFont() override;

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
    // The bitmap's data is the place in the font that holds the glyph's PolygonGlyph pointer.
    bool RenderGlyphBitmap(GlyphBitmap** out, GlyphId id) override;
    void DoneGlyphBitmap() override;

    virtual bool Open(IO::IStream* stream);
    virtual bool Open(const void* data, uint32_t size);
    // Replaces the shape of a glyph the font has. The font takes the record over (it must come
    // from the font's allocator, as AllocateGlyph makes them) and frees the one it replaces.
    virtual void SetGlyphShape(GlyphId id, PolygonGlyph* shape);

    // A record with arrays for the counts, from the font's allocator; null when out of memory.
    PolygonGlyph* AllocateGlyph(uint32_t vertexCount, uint32_t indexCount);
    size_t GetShapeCount() const { return mShapes.size(); }
    size_t GetCharCount() const { return mCharCount; }

private:
    class Reader;
    void FreeGlyph(PolygonGlyph* glyph);
    void ReadGlyphRecord(GlyphId id, const char* value, const char* end);
    static GlyphId LookupChar(const Font* font, char16_t c);

    bool mSkipShapes = false;
    FontDescription mDescription;
    FontMetrics mMetrics;
    GlyphBitmap mBitmap;
    std::unordered_map<GlyphId, GlyphMetrics> mGlyphMetrics;
    std::unordered_map<GlyphId, PolygonGlyph*> mShapes;
    std::map<char16_t, GlyphId> mCharMap;
    size_t mCharCount = 0;
    mutable Thread::Futex mLock;
};

}  // namespace Zazi::Text
