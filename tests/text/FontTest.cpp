/*
 * Checks what the Font base class does without a real font file: numbering, reference counting,
 * turning text into glyph ids and probing for scripts, plus the comparison and storage of font
 * descriptions. A small derived font supplies the character lookup, and the base class's shared
 * fill routine calls back into it for both text widths. Most of its other overrides are stubs that
 * report failure or nothing.
 */
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "support/CountingAllocator.h"
#include "text/fonts/Font.h"

using namespace Zazi::Text;

namespace {

// A font whose character map holds a few ASCII letters and whatever a test adds.
class MapFont : public Font {
public:
    // Fonts on the stack take no allocator and are never passed to Release, so their scope alone
    // ends them.
    explicit MapFont(Zazi::Allocator::ICoreAllocator* a = nullptr, bool* destroyed = nullptr)
        : Font(a), mDestroyed(destroyed) {
        // 99 lies far above the ids the lookup hands out, so a replacement cannot be mistaken for
        // a real glyph.
        mReplacementGlyph = 99;
    }
    ~MapFont() override {
        if (mDestroyed)
            *mDestroyed = true;
    }
    // A character's id is its position plus one: a is 1, b is 2, c is 3, A is 4, z is 5. Tests may
    // replace the list.
    std::vector<char16_t> mChars = {u'a', u'b', u'c', u'A', u'z'};

    bool Close() override { return true; }
    uint32_t GetBitmapFormat() const override { return kBitmapFormatGray; }
    int32_t GetFontType() const override { return kFontTypeOutline; }
    bool GetFontDescription(FontDescription&) const override { return false; }
    bool GetFontMetrics(FontMetrics&) override { return false; }
    bool GetGlyphMetrics(GlyphId, GlyphMetrics&) override { return false; }
    int GetGlyphIds(const char16_t* t, int n, GlyphId* out, bool r, uint32_t s, bool w) override {
        return FillGlyphIds(&Lookup, t, n, out, r, s, w);
    }
    int GetGlyphIds(const char* t, int n, GlyphId* out, bool r, uint32_t s, bool w) override {
        return FillGlyphIds(&Lookup, t, n, out, r, s, w);
    }
    bool IsCharSupported(char16_t c, int) override { return Lookup(this, c) != kGlyphIdNone; }
    bool GetKerning(GlyphId, GlyphId, float*, uint32_t) override { return false; }
    float GetSize() const override { return 0; }
    bool SetTransform(float, float, float, float) override { return false; }
    bool SetSize(float) override { return false; }
    bool RenderGlyphBitmap(GlyphBitmap**, GlyphId) override { return false; }
    void DoneGlyphBitmap() override {}

private:
    static GlyphId Lookup(const Font* f, char16_t c) {
        // The cast holds because only this class's own methods pass the function on or call it,
        // with themselves as the font.
        const auto& chars = static_cast<const MapFont*>(f)->mChars;
        for (size_t i = 0; i < chars.size(); ++i)
            if (chars[i] == c)
                return GlyphId(i + 1);
        return kGlyphIdNone;
    }
    // Points at a flag owned by the test, since the font itself cannot be read once destroyed; may
    // be null.
    bool* mDestroyed;
};

}  // namespace

TEST(Font, IdsRunInConstructionOrder) {
    MapFont first;
    MapFont second;
    // Only differences are checked, as fonts made earlier in the process have already taken ids.
    EXPECT_EQ(second.GetId(), first.GetId() + 1);
    MapFont third;
    EXPECT_EQ(third.GetId(), first.GetId() + 2);
}

TEST(Font, LastReleaseDestroysThroughItsAllocator) {
    TestSupport::CountingAllocator alloc;
    bool destroyed = false;
    void* mem = alloc.Alloc(sizeof(MapFont), "ZaziText/Font", 0);
    MapFont* font = new (mem) MapFont(&alloc, &destroyed);
    // A new font starts with no references, so the first AddRef returns 1.
    EXPECT_EQ(font->AddRef(), 1);
    EXPECT_EQ(font->AddRef(), 2);
    EXPECT_EQ(font->Release(), 1);
    EXPECT_FALSE(destroyed);
    // This release runs the destructor and hands the memory back to the allocator, so the test
    // must not delete the font or touch it again.
    EXPECT_EQ(font->Release(), 0);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(alloc.GetFreeCount(), 1u);
}

TEST(Font, GlyphIdModes) {
    MapFont font;
    const char16_t text[] = {u'a', 0x200B, u'b', u'x', u'c'};
    struct Case {
        const char* name;
        bool replacement;
        bool writeInvalid;
        std::vector<GlyphId> ids;
    };
    // U+200B is invisible and gives 0xFFFE in every mode. The modes differ only for the missing x:
    // it becomes 99, becomes 0xFFFF, or is dropped, and then c's id moves up and the count is 4.
    const Case cases[] = {
        {"replacement", true, false, {1, 0xFFFE, 2, 99, 3}},
        {"write invalid", false, true, {1, 0xFFFE, 2, 0xFFFF, 3}},
        {"skip missing", false, false, {1, 0xFFFE, 2, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The 0x1234 filler makes a slot that was counted but not written show up.
        std::vector<GlyphId> out(5, 0x1234);
        const int n = font.GetGlyphIds(text, 5, out.data(), k.replacement, 2, k.writeInvalid);
        ASSERT_EQ(n, int(k.ids.size()));
        out.resize(size_t(n));
        EXPECT_EQ(out, k.ids);
    }
}

TEST(Font, GlyphIdsHonourTheStrideAndANullOutput) {
    MapFont font;
    // Where char is signed, 0xAD is negative and would widen to 0xFFAD unless taken as unsigned
    // first.
    const char text[] = {'a', 'q', char(0xAD), 'b'};
    uint32_t out[4] = {};  // ids written four bytes apart
    EXPECT_EQ(font.GetGlyphIds(text, 4, reinterpret_cast<GlyphId*>(out), false, 4, true), 4);
    // Ids are 16 bits wide, so the mask keeps the half of each slot that the id occupies on a
    // little-endian machine.
    EXPECT_EQ(out[0] & 0xFFFF, 1u);
    EXPECT_EQ(out[1] & 0xFFFF, 0xFFFFu);
    EXPECT_EQ(out[2] & 0xFFFF, 0xFFFEu);  // the soft hyphen is invisible in 8-bit text too
    EXPECT_EQ(out[3] & 0xFFFF, 2u);
    // A null output only counts: a, the soft hyphen and b make 3, while q is skipped.
    EXPECT_EQ(font.GetGlyphIds(text, 4, nullptr, false, 2, false), 3);
}

TEST(Font, SupportedScriptsNeedBothProbes) {
    MapFont font;
    font.ComputeSupportedScripts();
    EXPECT_EQ(font.GetScriptSet(), (uint64_t(1) << 30) | 1u);  // A and z
    // Computing again replaces the old set: bit 30 goes because z is missing, though A remains.
    // Bit 24 needs both Hebrew letters, and bit 0 is set both times.
    font.mChars = {u'A', 0x05D0, 0x05E2, 0x0621};
    font.ComputeSupportedScripts();
    EXPECT_EQ(font.GetScriptSet(), (uint64_t(1) << 24) | 1u);  // Hebrew only; no z, no U+0641
}

TEST(FontDescription, EqualityFoldsAsciiCaseOnlyAndComparesEveryField) {
    FontDescription a, b;
    a.SetFamily(u"Arial");
    b.SetFamily(u"ARIAL");
    EXPECT_TRUE(a == b);
    // Sizes are compared without tolerance, so even a thousandth counts as different.
    b.mSize = 0.001f;
    EXPECT_FALSE(a == b);
    // Copying first leaves the next field as the only difference.
    b = a;
    b.mSpareEffectColor = 0;
    EXPECT_FALSE(a == b);
    a.SetFamily(u"\u00E9a");
    b = a;
    b.SetFamily(u"\u00C9A");  // non-ASCII letters do not fold
    EXPECT_FALSE(a == b);
}

TEST(FontDescription, LongFamiliesAreCutAndTerminated) {
    FontDescription d;
    // Of the 42 letters 31 are kept: index 30 is the fifth letter of the second alphabet, e, and
    // index 31 holds the terminator.
    d.SetFamily(u"abcdefghijklmnopqrstuvwxyzabcdefghijklmnop");
    EXPECT_EQ(d.mFamily[30], u'e');
    EXPECT_EQ(d.mFamily[31], 0);
}
