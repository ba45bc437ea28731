/*
 * Breaks the lines of font descriptions into keys, values, numbers and list entries, and stores
 * the settings two formats share. A reader splits a line with SplitKeyValue, offers the key to
 * ApplySharedKey and, when that returns false, handles it itself, with ReadList for comma lists.
 * No state is kept between calls. Text must end in a zero byte even where a length is passed,
 * because values are scanned as C strings.
 */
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

// The key is not terminated, so it is usable only together with keyLength. "Size: 24" gives length
// 4 and the value "24"; later colons stay in the value.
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

// The length test comes first so that the comparison never runs past the key into the colon and
// value.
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
        // The lead byte's top bits give the number of bytes that follow, or -1 for a byte that
        // cannot start a character.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0)
            break;
        // Strips the length bits: 0xC3 0xA9 leaves 3 from the lead byte, then 3 * 64 + 0x29 gives
        // 0xE9.
        if (extra > 0)
            c &= 0x3Fu >> extra;
        bool ok = true;
        for (int k = 1; k <= extra && ok; ++k) {
            // The terminator is not a continuation byte, so a sequence cut short ends the loop
            // before anything beyond it is read.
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

bool NumberInRange(const char* text, float min, float max, float& out) {
    const float value = Number(text);
    // Both comparisons are false for NaN, so the negated form refuses it too.
    if (!(value >= min && value <= max))
        return false;
    out = value;
    return true;
}

// For "3 65 1,66 2," the count 3 is skipped, not checked; "65 1" and "66 2" are handed over, and
// the list goes on in the next line.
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
        // An entry longer than 255 bytes is handed over shortened, while the search for the next
        // one still starts after its comma.
        const size_t n = std::min<size_t>(comma ? size_t(comma - p) : std::strlen(p), kMaxEntry - 1);
        std::memcpy(entry, p, n);
        entry[n] = 0;
        reader.Entry(entry);
        if (!comma)
            return;
        p = comma + 1;
        // A zero byte ends the line only at line + length; one found earlier stops the list.
        if (*p != '\0')
            continue;
        // The comma ends the line: the list goes on with the next one, unless this line lost
        // its end to the length cut.
        if (cut || p != line + length)
            return;
        uint32_t nextLength = 0;
        if (!reader.NextLine(buffer, nextLength, cut))
            return;
        // Line and length must follow the new buffer, or the end test would compare against the
        // old line.
        line = buffer;
        length = nextLength;
        p = buffer;
    }
}

namespace {

// The metrics field a key names, or null.
float* MetricField(const char* key, uint32_t keyLength, const KeyWords& words, FontMetrics& m) {
    // Built on each call because the last two names come from the caller's words.
    const struct {
        const char* mName;
        float FontMetrics::*mField;
    } kFields[] = {
        {"HAdvanceXMax", &FontMetrics::mHAdvanceXMax},
        {"VAdvanceYMax", &FontMetrics::mVAdvanceYMax},
        {"Ascent", &FontMetrics::mAscent},
        {"Descent", &FontMetrics::mDescent},
        {"Leading", &FontMetrics::mLeading},
        {"Baseline", &FontMetrics::mBaseline},
        {"LineHeight", &FontMetrics::mLineHeight},
        {"XHeight", &FontMetrics::mXHeight},
        {"CapsHeight", &FontMetrics::mCapsHeight},
        {"UnderlinePosition", &FontMetrics::mUnderlinePosition},
        {"UnderlineThickness", &FontMetrics::mUnderlineThickness},
        {words.mStrikePositionKey, &FontMetrics::mStrikethroughPosition},
        {words.mStrikeThicknessKey, &FontMetrics::mStrikethroughThickness},
    };
    for (const auto& field : kFields)
        if (KeyIs(key, keyLength, field.mName))
            return &(m.*field.mField);
    return nullptr;
}

}  // namespace

// True means the key was recognised, even when its number was out of range and the field kept its
// value.
bool ApplySharedKey(const char* key, uint32_t keyLength, const char* value, const KeyWords& words,
                    FontDescription& d, FontMetrics& m) {
    auto is = [&](const char* name) { return KeyIs(key, keyLength, name); };
    if (is("Family")) {
        SetFamilyFromUtf8(d, value);
    } else if (is("Size")) {
        NumberInRange(value, 0.0f, kMaxSize, d.mSize);
    } else if (is("Style")) {
        d.mStyle = Contains(value, "italic") ? 2 : Contains(value, "oblique") ? 1 : 0;
    } else if (is("Weight")) {
        NumberInRange(value, kMinWeight, kMaxWeight, d.mWeight);
    } else if (is("Stretch")) {
        NumberInRange(value, kMinStretch, kMaxStretch, d.mStretch);
    } else if (is("Smooth")) {
        d.mSmooth = Contains(value, "Yes") ? 1 : 0;
    } else if (is("Variant")) {
        d.mVariant = Contains(value, "SmallCaps") ? 1 : 0;
    } else if (is("FixedPitch")) {
        // Zero stands for fixed pitch, and the description and metrics are set together so they
        // agree.
        d.mPitch = m.mPitch = Contains(value, words.mFixedPitchOn) ? 0 : 1;
    } else if (float* metric = MetricField(key, keyLength, words, m)) {
        NumberInRange(value, -kMaxMetric, kMaxMetric, *metric);
    } else {
        return false;
    }
    return true;
}


}  // namespace Zazi::Text::DescriptionText
