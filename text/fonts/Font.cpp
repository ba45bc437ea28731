/*
 * Holds the parts of a font that do not depend on its format: description comparison, the glyph
 * size limit, reference counting, script detection and the text to glyph id loop. The character
 * lookup comes from outside, as a function passed to FillGlyphIds or through IsCharSupported, so
 * this code only decides what happens with the answers.
 */
#include "text/fonts/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "runtime/ICoreAllocator.h"

namespace Zazi::Text {

namespace {

std::atomic<int32_t> gNextFontId{0};

inline char16_t FoldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

// A script counts as supported only if the font has both characters. mScript is the bit number in
// mScriptSet, which must stay below 64.
struct ScriptProbe {
    int mScript;
    char16_t mFirst;
    char16_t mSecond;
};

constexpr ScriptProbe kScriptProbes[] = {
    {2, 0x0621, 0x0641},  {12, 0x0401, 0x0414}, {14, 0x0909, 0x092A}, {18, 0x0391, 0x03B8},
    {21, 0x70A7, 0x7535}, {22, 0xC2B9, 0xC9D1}, {24, 0x05D0, 0x05E2}, {25, 0x3061, 0x3078},
    {27, 0x30A4, 0x30EE}, {30, 0x0041, 0x007A}, {50, 0x0E01, 0x0E2C},
};

}  // namespace

bool FamilyNamesEqual(const char16_t* a, const char16_t* b) {
    // Ends at the first shared terminator, so text after it is ignored; names that fill the whole
    // capacity compare without one. Only A to Z ignore case.
    for (int i = 0; i < kFamilyNameCapacity; ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
        if (a[i] == 0)
            return true;
    }
    return true;
}

uint32_t MaxGlyphSide(float size) {
    // Written as a negated test so that NaN also gets the hard limit. The second test keeps large
    // sizes away from the integer cast below, which could not hold them.
    if (!(size > 0.0f) || size * kMaxGlyphSizes >= float(kMaxGlyphSide))
        return kMaxGlyphSide;
    return std::max(kMinGlyphLimit, uint32_t(std::ceil(size * kMaxGlyphSizes)));
}

void FontDescription::SetFamily(const char16_t* family) {
    int i = 0;
    // Null gives an empty name, and a long one is cut to leave room for the terminator.
    for (; family && family[i] && i < kFamilyNameCapacity - 1; ++i)
        mFamily[i] = family[i];
    for (; i < kFamilyNameCapacity; ++i)
        mFamily[i] = 0;
}

bool FontDescription::operator==(const FontDescription& o) const {
    // Sizes and offsets must match exactly; a description holding NaN is not even equal to itself.
    return mSize == o.mSize && mStyle == o.mStyle && mWeight == o.mWeight &&
           mStretch == o.mStretch && mPitch == o.mPitch && mVariant == o.mVariant &&
           mSmooth == o.mSmooth && mEffect == o.mEffect && mEffectX == o.mEffectX &&
           mEffectY == o.mEffectY && mBodyColor == o.mBodyColor &&
           mOutlineColor == o.mOutlineColor && mSpareEffectColor == o.mSpareEffectColor &&
           FamilyNamesEqual(mFamily, o.mFamily);
}

Font::Font(Allocator::ICoreAllocator* allocator)
    : mAllocator(allocator ? allocator : Allocator::GetDefaultAllocator()),
      mId(gNextFontId.fetch_add(1)) {}

Font::~Font() { mId = -1; }

void Font::SetAllocator(Allocator::ICoreAllocator* allocator) { mAllocator = allocator; }

int32_t Font::AddRef() { return mRefCount.fetch_add(1) + 1; }

int32_t Font::Release() {
    const int32_t count = mRefCount.fetch_sub(1) - 1;
    // Without an allocator the object is left alone at zero, and its memory is up to whoever
    // provided it.
    if (count == 0 && mAllocator) {
        // Copied out first, because the member is gone once the destructor has run.
        Allocator::ICoreAllocator* allocator = mAllocator;
        this->~Font();
        allocator->Free(this);
    }
    return count;
}

void* Font::GetUserData() const { return mUserData; }
void Font::SetUserData(void* data) { mUserData = data; }
IO::IStream* Font::GetStream() const { return mStream; }
void Font::SetOption(int32_t, int32_t) {}
LayoutTables* Font::GetLayoutTables() { return nullptr; }
int32_t Font::GetId() const { return mId; }

bool Font::IsInvisibleChar(char16_t c) {
    return c == 0x00AD || c == 0x034F || (c >= 0x200B && c <= 0x200F) || c == 0x2028 ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2063) || c == 0xFEFF;
}

void Font::ComputeSupportedScripts() {
    // Bit 0 is set for all fonts, whatever they contain.
    mScriptSet = 1;
    for (const ScriptProbe& p : kScriptProbes)
        if (IsCharSupported(p.mFirst, -1) && IsCharSupported(p.mSecond, -1))
            mScriptSet |= uint64_t(1) << p.mScript;
}

template <typename Unit>
int Font::FillGlyphIds(CharMapLookup lookup, const Unit* text, int count, GlyphId* out,
                       bool useReplacementGlyph, uint32_t outStrideBytes, bool writeInvalid) const {
    // With a null out the ids land here one over another, thanks to a stride of 0, and the call
    // only counts.
    GlyphId scratch;
    char* dst = reinterpret_cast<char*>(out ? out : &scratch);
    const uint32_t stride = out ? outStrideBytes : 0;
    int written = 0;
    for (int i = 0; i < count; ++i) {
        // Goes through the unsigned type so that a char of 0xE9 becomes 0x00E9 and not 0xFFE9
        // where char is signed.
        const char16_t c = char16_t(static_cast<std::make_unsigned_t<Unit>>(text[i]));
        GlyphId id = lookup(this, c);
        // Invisible characters are settled before the replacement glyph, so they do not show up as
        // a missing-character box. A skipped character writes nothing, so ids may then no longer
        // line up with the text.
        if (id == kGlyphIdNone) {
            // 8-bit text can only hold the soft hyphen of the invisible characters.
            const bool invisible = sizeof(Unit) == 1 ? c == 0x00AD : IsInvisibleChar(c);
            if (invisible)
                id = kGlyphIdInvisible;
            else if (useReplacementGlyph)
                id = mReplacementGlyph;
            else if (!writeInvalid)
                continue;
        }
        std::memcpy(dst, &id, sizeof id);  // the stride may leave ids unaligned
        dst += stride;
        ++written;
    }
    return written;
}

// The template body lives in this file, so other files can link only to the unit types
// instantiated here.
template int Font::FillGlyphIds<char16_t>(CharMapLookup, const char16_t*, int, GlyphId*, bool,
                                          uint32_t, bool) const;
template int Font::FillGlyphIds<char>(CharMapLookup, const char*, int, GlyphId*, bool, uint32_t,
                                      bool) const;

}  // namespace Zazi::Text
