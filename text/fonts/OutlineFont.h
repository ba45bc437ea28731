#pragma once
// Scalable fonts rasterised through FreeType.
#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "text/fonts/EffectsProcessor.h"
#include "text/fonts/Font.h"
#include "runtime/Futex.h"

struct FT_FaceRec_;
struct FT_SizeRec_;
struct FT_StreamRec_;

namespace Zazi::Text {

class OutlineFont;

// Hands an outline font's glyphs to its effects processor, rendered through FreeType.
class OutlineFontGlyphSource : public EffectGlyphSource {
public:
    explicit OutlineFontGlyphSource(OutlineFont* font) : mFont(font) {}
    bool LoadEffectGlyph(GlyphId glyph, int kind, EffectGlyphImage& out) override;
    int32_t GetEffectPitch() const override;

private:
    OutlineFont* mFont;
};

// One open FreeType face, shared by every font made from the same registered face.
struct FaceData {
    FT_FaceRec_* mFace = nullptr;
    FT_StreamRec_* mStream = nullptr;  // null for a face in memory
    Allocator::ICoreAllocator* mAllocator = nullptr;
    std::atomic<int32_t> mRefCount{0};

    // Opens a face over a stream (kept by the caller) or over memory; null on failure.
    static FaceData* OpenStream(IO::IStream* stream, int faceIndex, Allocator::ICoreAllocator* a);
    static FaceData* OpenMemory(const void* data, uint32_t size, int faceIndex,
                                Allocator::ICoreAllocator* a);
    void AddRef() { mRefCount.fetch_add(1); }
    // The last release closes the face.
    void Release();
};

class OutlineFont : public Font {
public:
    enum Option : int32_t {
        kOptionLoadLayoutTables = 1,
        kOptionDpi = 2,
        kOptionHinting = 3,
        kOptionForceAutoHint = 4,
        kOptionSubpixelMode = 5,
    };

    explicit OutlineFont(Allocator::ICoreAllocator* allocator = nullptr);
    ~OutlineFont() override;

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
    LayoutTables* GetLayoutTables() override;

    // Shares face data another font of the same face has opened (taking a reference).
    void SetFaceData(FaceData* faceData);
    FaceData* GetFaceData() const { return mFaceData; }

    virtual bool Open(IO::IStream* stream, int faceIndex);
    virtual bool Open(const void* data, uint32_t size, int faceIndex);
    virtual void SetSmooth(int32_t smooth);
    // A non-zero effect makes the font render through an effects processor.
    virtual void SetEffect(int32_t effect, float effectX, float effectY, uint32_t bodyColor,
                           uint32_t outlineColor, uint32_t spareColor);

    EffectsProcessor* GetEffectsProcessor() const { return mEffects; }

private:
    friend class OutlineFontGlyphSource;
    bool Describe();
    // Builds the effect program on first use; the effects lock is held.
    void PrepareEffects();
    void FreeEffects();
    int32_t LoadFlags() const;
    int RenderMode() const;
    // Loads and renders a glyph at the active size; the FreeType lock is held.
    bool LoadAndRender(GlyphId id);
    static GlyphId LookupChar(const Font* font, char16_t c);
    // Asks FreeType for one pair at the active size; the FreeType lock is not held.
    bool LookUpKerning(GlyphId left, GlyphId right, float* pair);
    void ForgetKerning();

    // Pairs already asked for at the current size, so that laying out a line costs one lookup per
    // pair rather than a FreeType call under the process-wide lock. One entry per slot: a pair
    // that lands on a taken slot replaces it. Readers take no lock: an entry's key is written
    // last and read on both sides of its values, and a key that changed in between reads as a
    // miss. Entries are written under the font's own lock.
    struct KerningEntry {
        std::atomic<uint32_t> mKey{0}; // (left << 16 | right) + 1; 0 is empty
        std::atomic<uint32_t> mKerns{0};
        std::atomic<float> mX{0.0f};
        std::atomic<float> mY{0.0f};
    };
    static constexpr uint32_t kKerningSlotBits = 10;
    std::atomic<KerningEntry*> mKerning{nullptr}; // made on the first pair, kept until the font goes
    Thread::Futex mKerningLock;

    FontDescription mDescription;
    FontMetrics mMetrics;
    std::unordered_map<GlyphId, GlyphMetrics> mGlyphMetricsCache;
    GlyphBitmap mBitmap;
    int16_t mDpi = 96;
    int32_t mSubpixelMode = 0;
    bool mMetricsAdjusted = false;
    bool mHinting = true;
    bool mForceAutoHint = false;
    bool mLoaded = false;
    EffectsProcessor* mEffects = nullptr;
    bool mEffectProgramBuilt = false;
    bool mHoldsEffectsLock = false;
    OutlineFontGlyphSource mGlyphSource{this};
    FaceData* mFaceData = nullptr;
    std::vector<uint32_t> mCharSet;
    bool mLoadLayoutTables = false;
    LayoutTables* mLayoutTables = nullptr;
    FT_SizeRec_* mSize = nullptr;
};

}  // namespace Zazi::Text
