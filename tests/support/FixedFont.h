#pragma once
// A font with made-up, fixed metrics for layout and mesh tests: every glyph id is its
// character code, every glyph is a solid box of the same size unless a test says otherwise,
// and rendering gives that box as full coverage. The font keeps one reference of its own,
// so a test's font lives on the stack and is never freed by a release.
#include "text/fonts/Font.h"

#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace TestSupport {

class FixedFont : public Zazi::Text::Font {
public:
    static constexpr float kAdvance = 10.0f;
    static constexpr float kWidth = 8.0f;
    static constexpr float kHeight = 10.0f;
    static constexpr float kBearingX = 1.0f;
    static constexpr float kBearingY = 8.0f;
    static constexpr float kBaseline = 9.0f;
    static constexpr float kDescent = -3.0f;

    FixedFont() { AddRef(); }

    // Characters the font does not map.
    std::set<char16_t> mMissing;
    std::map<Zazi::Text::GlyphId, Zazi::Text::GlyphMetrics> mMetricsOverride;
    // Horizontal kerning of glyph pairs (none unless a test gives some).
    std::map<std::pair<Zazi::Text::GlyphId, Zazi::Text::GlyphId>, float> mKerning;
    bool mFailRender = false;
    int mRenderCount = 0;

    bool Close() override { return true; }
    uint32_t GetBitmapFormat() const override { return Zazi::Text::kBitmapFormatGray; }
    int32_t GetFontType() const override { return Zazi::Text::kFontTypeOutline; }
    bool GetFontDescription(Zazi::Text::FontDescription& out) const override {
        out = Zazi::Text::FontDescription();
        out.SetFamily(u"Fixed");
        return true;
    }
    bool GetFontMetrics(Zazi::Text::FontMetrics& out) override {
        out = Zazi::Text::FontMetrics();
        out.mBaseline = kBaseline;
        out.mAscent = kBaseline;
        out.mDescent = kDescent;
        return true;
    }
    bool GetGlyphMetrics(Zazi::Text::GlyphId id, Zazi::Text::GlyphMetrics& out) override {
        auto it = mMetricsOverride.find(id);
        if (it != mMetricsOverride.end()) {
            out = it->second;
            return true;
        }
        out.mWidth = kWidth;
        out.mHeight = kHeight;
        out.mBearingX = kBearingX;
        out.mBearingY = kBearingY;
        out.mAdvance = kAdvance;
        return true;
    }
    int GetGlyphIds(const char16_t* text, int count, Zazi::Text::GlyphId* out, bool useReplacementGlyph,
                    uint32_t outStrideBytes, bool writeInvalid) override {
        return FillGlyphIds(&Lookup, text, count, out, useReplacementGlyph, outStrideBytes, writeInvalid);
    }
    int GetGlyphIds(const char* text, int count, Zazi::Text::GlyphId* out, bool useReplacementGlyph,
                    uint32_t outStrideBytes, bool writeInvalid) override {
        return FillGlyphIds(&Lookup, text, count, out, useReplacementGlyph, outStrideBytes, writeInvalid);
    }
    bool IsCharSupported(char16_t c, int) override { return Lookup(this, c) != Zazi::Text::kGlyphIdNone; }
    bool GetKerning(Zazi::Text::GlyphId first, Zazi::Text::GlyphId second, float* pair, uint32_t flags) override {
        pair[0] = pair[1] = 0.0f;
        auto it = mKerning.find((flags & 1u) ? std::make_pair(second, first) : std::make_pair(first, second));
        if (it == mKerning.end())
            return false;
        pair[0] = it->second;
        return true;
    }
    float GetSize() const override { return 16.0f; }
    bool SetTransform(float, float, float, float) override { return true; }
    bool SetSize(float) override { return true; }
    bool RenderGlyphBitmap(Zazi::Text::GlyphBitmap** out, Zazi::Text::GlyphId id) override {
        ++mRenderCount;
        if (mFailRender)
            return false;
        Zazi::Text::GlyphMetrics m;
        GetGlyphMetrics(id, m);
        mBitmap.mWidth = uint32_t(m.mWidth);
        mBitmap.mHeight = uint32_t(m.mHeight);
        mBitmap.mMetrics = m;
        mPixels.assign(size_t(mBitmap.mWidth) * mBitmap.mHeight, 0xFF);
        mBitmap.mData = mPixels.data();
        mBitmap.mFormat = Zazi::Text::kBitmapFormatGray;
        mBitmap.mStride = mBitmap.mWidth;
        *out = &mBitmap;
        return true;
    }
    void DoneGlyphBitmap() override {}

private:
    static Zazi::Text::GlyphId Lookup(const Font* font, char16_t c) {
        const auto* self = static_cast<const FixedFont*>(font);
        if (self->mMissing.count(c) || Font::IsInvisibleChar(c) || c < 0x20 || c >= 0xFFFE)
            return Zazi::Text::kGlyphIdNone;
        return Zazi::Text::GlyphId(c);
    }

    Zazi::Text::GlyphBitmap mBitmap;
    std::vector<uint8_t> mPixels;
};

} // namespace TestSupport
