#include "text/layout/UnicodeProperties.h"

#include "text/layout/UnicodeTables.h"

namespace Zazi::Text {

using namespace UnicodeTables;

namespace {

inline uint8_t TwoStage(const uint8_t* index, const uint8_t* blocks, char16_t c) {
    return blocks[(unsigned(index[c >> 7]) << 7) | (c & 127u)];
}

struct BracketPair {
    char16_t mCode;
    char16_t mPartner;
    uint8_t mKind;
};

// Sorted by code; only these take part in bracket pairing.
constexpr BracketPair kBrackets[] = {
    {u'(', u')', 1},        {u')', u'(', 2},        {u'[', u']', 1},        {u']', u'[', 2},
    {u'{', u'}', 1},        {u'}', u'{', 2},        {0xFF08, 0xFF09, 1},    {0xFF09, 0xFF08, 2},
    {0xFF3B, 0xFF3D, 1},    {0xFF3D, 0xFF3B, 2},    {0xFF5B, 0xFF5D, 1},    {0xFF5D, 0xFF5B, 2},
};

}  // namespace

bool IsComplexScript(int script) {
    return script == kScriptArabic || script == kScriptDevanagari || script == kScriptHangul ||
           script == kScriptHebrew || script == kScriptThai;
}

int GetScript(char16_t c) {
    // Most text is Latin-1; its ranges come first, so it searches a handful of entries only.
    int lo = 0;
    int hi = (c < 0xFF ? kScriptRangesBelowFF : kScriptRangeCount) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) >> 1;
        const ScriptRange& r = kScriptRanges[mid];
        if (c < r.mFirst)
            hi = mid - 1;
        else if (unsigned(c - r.mFirst) >= r.mLength)
            lo = mid + 1;
        else
            return r.mScript;
    }
    return kScriptCommon;
}

BidiClass GetBidiClass(char16_t c) {
    return BidiClass(TwoStage(kBidiIndex, kBidiBlocks, c));
}

LineBreakClass GetLineBreakClass(char16_t c) {
    return LineBreakClass(TwoStage(kLineBreakIndex, kLineBreakBlocks, c));
}

GeneralCategory GetGeneralCategory(char16_t c) {
    return GeneralCategory(TwoStage(kCategoryIndex, kCategoryBlocks, c));
}

char16_t GetMirrorChar(char16_t c) {
    int lo = 0;
    int hi = kMirrorCount - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) >> 1;
        if (c < kMirrors[mid].mCode)
            hi = mid - 1;
        else if (c > kMirrors[mid].mCode)
            lo = mid + 1;
        else
            return kMirrors[mid].mMirror;
    }
    return 0;
}

int GetBracketKind(char16_t c, char16_t* partner) {
    int lo = 0;
    int hi = int(sizeof kBrackets / sizeof kBrackets[0]) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) >> 1;
        if (c < kBrackets[mid].mCode)
            hi = mid - 1;
        else if (c > kBrackets[mid].mCode)
            lo = mid + 1;
        else {
            if (partner)
                *partner = kBrackets[mid].mPartner;
            return kBrackets[mid].mKind;
        }
    }
    return 0;
}

}  // namespace Zazi::Text
