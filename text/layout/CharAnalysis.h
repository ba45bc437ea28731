#pragma once
// What the typesetter knows of one character of its buffer.
#include <cstdint>

namespace Zazi::Text {

class Font;
struct TextStyle;

// One 32-bit word, from the least significant bit: script code (7 bits, signed),
// bidirectional class (6 bits), embedding level (5 bits, signed), preceded by a joiner
// control (1 bit), followed by a joiner control (1 bit).
struct CharAnalysis {
    const TextStyle* mStyle = nullptr;
    Font* mFont = nullptr;
    uint32_t mBits = 0;

    int GetScript() const { return int(int32_t(mBits << 25) >> 25); }
    void SetScript(int s) { mBits = (mBits & ~0x7Fu) | (uint32_t(s) & 0x7Fu); }
    int GetBidiClass() const { return int((mBits >> 7) & 0x3Fu); }
    void SetBidiClass(int c) { mBits = (mBits & ~(0x3Fu << 7)) | ((uint32_t(c) & 0x3Fu) << 7); }
    int GetLevel() const { return int(int32_t(mBits << 14) >> 27); }
    void SetLevel(int l) { mBits = (mBits & ~(0x1Fu << 13)) | ((uint32_t(l) & 0x1Fu) << 13); }
    bool GetJoinerBefore() const { return (mBits >> 18) & 1u; }
    void SetJoinerBefore(bool b) { mBits = (mBits & ~(1u << 18)) | (uint32_t(b) << 18); }
    bool GetJoinerAfter() const { return (mBits >> 19) & 1u; }
    void SetJoinerAfter(bool b) { mBits = (mBits & ~(1u << 19)) | (uint32_t(b) << 19); }
};

// A stretch of one script and one embedding level; script -1 closes a line.
struct RunRecord {
    int32_t mScript;
    int32_t mLevel;
    int32_t mFirst;
    int32_t mEnd;
};

}  // namespace Zazi::Text
