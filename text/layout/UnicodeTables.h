#pragma once
// Generated character tables of the Basic Multilingual Plane (see UnicodeTables.cpp).
#include <cstdint>

namespace Zazi::Text::UnicodeTables {

struct ScriptRange {
    uint16_t mFirst;
    uint16_t mLength;
    int8_t mScript;
};

struct MirrorPair {
    uint16_t mCode;
    uint16_t mMirror;
};

extern const char kUnicodeVersion[];
extern const ScriptRange kScriptRanges[];
extern const int kScriptRangeCount;
extern const int kScriptRangesBelowFF;
extern const MirrorPair kMirrors[];
extern const int kMirrorCount;
// Two-stage tables: the index gives the 128-entry block of a code unit's upper nine bits.
extern const uint8_t kBidiIndex[];
extern const uint8_t kBidiBlocks[];
extern const uint8_t kLineBreakIndex[];
extern const uint8_t kLineBreakBlocks[];
extern const uint8_t kCategoryIndex[];
extern const uint8_t kCategoryBlocks[];

}  // namespace Zazi::Text::UnicodeTables
