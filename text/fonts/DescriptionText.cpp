#include "text/fonts/DescriptionText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "runtime/StringFunctions.h"
#include "text/fonts/Font.h"

namespace Zazi::Text::DescriptionText {

namespace {
// Longer than any entry of the formats (nine numbers).
constexpr size_t kMaxEntry = 256;
}  // namespace

bool SplitKeyValue(const char* line, uint32_t length, uint32_t& keyLength, const char*& value) {
    const void* colon = std::memchr(line, ':', length);
    if (!colon)
        return false;
    keyLength = uint32_t(static_cast<const char*>(colon) - line);
    value = static_cast<const char*>(colon) + 1;
    while (*value == ' ' || *value == '\t')
        ++value;
    return true;
}

bool KeyIs(const char* key, uint32_t keyLength, const char* name) {
    return std::strlen(name) == keyLength && KeyStartsWith(key, keyLength, name);
}

bool KeyStartsWith(const char* key, uint32_t keyLength, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return n <= keyLength && StdC::Strnicmp(key, prefix, n) == 0;
}

bool Contains(const char* text, const char* word) { return StdC::Stristr(text, word) != nullptr; }

void SetFamilyFromUtf8(FontDescription& description, const char* text) {
    char16_t family[kFamilyNameCapacity] = {};
    const auto* s = reinterpret_cast<const uint8_t*>(text);
    int n = 0;
    while (*s && n < kFamilyNameCapacity - 1) {
        uint32_t c = *s;
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0)
            break;
        if (extra > 0)
            c &= 0x3Fu >> extra;
        bool ok = true;
        for (int k = 1; k <= extra && ok; ++k) {
            ok = (s[k] & 0xC0u) == 0x80u;
            c = (c << 6) | (s[k] & 0x3Fu);
        }
        if (!ok)
            break;
        s += extra + 1;
        family[n++] = char16_t(c);
    }
    description.SetFamily(family);
}

float Number(const char* text) { return float(std::atof(text)); }

void ReadList(ListReader& reader, const char* value, const char* line, uint32_t length, bool cut) {
    const char* p = std::strchr(value, ' ');
    if (!p)
        return;  // only the count: no entries
    ++p;
    char* buffer = nullptr;
    for (;;) {
        const char* comma = std::strchr(p, ',');
        // Each entry is handed over on its own, so that parsing it never walks the rest of a
        // long line.
        char entry[kMaxEntry];
        const size_t n = std::min<size_t>(comma ? size_t(comma - p) : std::strlen(p), kMaxEntry - 1);
        std::memcpy(entry, p, n);
        entry[n] = 0;
        reader.Entry(entry);
        if (!comma)
            return;
        p = comma + 1;
        if (*p != '\0')
            continue;
        // The comma ends the line: the list goes on with the next one, unless this line lost
        // its end to the length cut.
        if (cut || p != line + length)
            return;
        uint32_t nextLength = 0;
        if (!reader.NextLine(buffer, nextLength, cut))
            return;
        line = buffer;
        length = nextLength;
        p = buffer;
    }
}

bool ApplySharedKey(const char* key, uint32_t keyLength, const char* value, const KeyWords& words,
                    FontDescription& d, FontMetrics& m) {
    auto is = [&](const char* name) { return KeyIs(key, keyLength, name); };
    if (is("Family")) {
        SetFamilyFromUtf8(d, value);
    } else if (is("Size")) {
        d.mSize = Number(value);
    } else if (is("Style")) {
        d.mStyle = Contains(value, "italic") ? 2 : Contains(value, "oblique") ? 1 : 0;
    } else if (is("Weight")) {
        d.mWeight = Number(value);
    } else if (is("Stretch")) {
        d.mStretch = Number(value);
    } else if (is("Smooth")) {
        d.mSmooth = Contains(value, "Yes") ? 1 : 0;
    } else if (is("Variant")) {
        d.mVariant = Contains(value, "SmallCaps") ? 1 : 0;
    } else if (is("FixedPitch")) {
        d.mPitch = m.mPitch = Contains(value, words.mFixedPitchOn) ? 0 : 1;
    } else if (is("HAdvanceXMax")) {
        m.mHAdvanceXMax = Number(value);
    } else if (is("VAdvanceYMax")) {
        m.mVAdvanceYMax = Number(value);
    } else if (is("Ascent")) {
        m.mAscent = Number(value);
    } else if (is("Descent")) {
        m.mDescent = Number(value);
    } else if (is("Leading")) {
        m.mLeading = Number(value);
    } else if (is("Baseline")) {
        m.mBaseline = Number(value);
    } else if (is("LineHeight")) {
        m.mLineHeight = Number(value);
    } else if (is("XHeight")) {
        m.mXHeight = Number(value);
    } else if (is("CapsHeight")) {
        m.mCapsHeight = Number(value);
    } else if (is("UnderlinePosition")) {
        m.mUnderlinePosition = Number(value);
    } else if (is("UnderlineThickness")) {
        m.mUnderlineThickness = Number(value);
    } else if (is(words.mStrikePositionKey)) {
        m.mStrikethroughPosition = Number(value);
    } else if (is(words.mStrikeThicknessKey)) {
        m.mStrikethroughThickness = Number(value);
    } else {
        return false;
    }
    return true;
}


}  // namespace Zazi::Text::DescriptionText
