#include "text/layout/UnicodeProperties.h"

#include "text/layout/UnicodeTables.h"

#include <algorithm>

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

// The range table searched once, into a script a code unit (64 KiB): shaping asks for every
// character, and a search through the ranges past Latin-1 is a chain of hard-to-predict steps.
struct ScriptTable {
    int8_t mOf[0x10000] = {};  // kScriptCommon where no range says otherwise
    ScriptTable() {
        static_assert(kScriptCommon == 0);
        for (int i = 0; i < kScriptRangeCount; ++i) {
            const ScriptRange& r = kScriptRanges[i];
            const int end = std::min(int(r.mFirst) + int(r.mLength), 0x10000);
            for (int k = r.mFirst; k < end; ++k)
                mOf[k] = r.mScript;
        }
    }
};

// Right-to-left text asks for the mirror of every character: Latin-1 (its spaces and marks of
// punctuation) is answered from a table of its own, and of the other 256-character blocks only
// those that hold a mirrored character at all (not those of the Arabic and Hebrew letters) are
// searched.
struct MirrorTable {
    char16_t mLatin1[256] = {};
    bool mAny[256] = {};
    MirrorTable() {
        for (int i = 0; i < kMirrorCount; ++i) {
            mAny[kMirrors[i].mCode >> 8] = true;
            if (kMirrors[i].mCode < 256)
                mLatin1[kMirrors[i].mCode] = kMirrors[i].mMirror;
        }
    }
};

}  // namespace

bool IsComplexScript(int script) {
    return script == kScriptArabic || script == kScriptDevanagari || script == kScriptHangul ||
           script == kScriptHebrew || script == kScriptThai;
}

int GetScript(char16_t c) {
    static const ScriptTable table;
    return table.mOf[c];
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
    static const MirrorTable table;
    if (c < 256)
        return table.mLatin1[c];
    if (!table.mAny[c >> 8])
        return 0;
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
