#pragma once
// Byte-indexed tables shared by the text, print and scan code: character classes, ASCII-only
// case mapping, UTF-8 lead bytes and two-digit decimal pairs.
#include <array>
#include <cstdint>

namespace Zazi::StdC {

enum CharClass : uint8_t {
    kCharControl = 0x01,
    kCharSpace = 0x02,  // 9-13
    kCharBlank = 0x04,  // 32 and 160
    kCharPunct = 0x08,
    kCharDigit = 0x10,
    kCharXDigit = 0x20,
    kCharLower = 0x40,
    kCharUpper = 0x80,
};

extern const std::array<uint8_t, 256> CharClassTable;
extern const std::array<uint8_t, 256> LowerCaseTable;
extern const std::array<uint8_t, 256> UpperCaseTable;

// Length of the UTF-8 sequence a lead byte starts: 1-4, or 0 for an invalid lead byte.
extern const std::array<uint8_t, 256> Utf8LeadLength;
// Indexed by sequence length (2-4): marker bits to subtract after accumulating six bits per
// byte, the smallest valid value and the first invalid value.
extern const uint32_t Utf8MarkerSum[5];
extern const uint32_t Utf8MinValue[5];
extern const uint32_t Utf8LimitValue[5];

// "00" "01" ... "99" in a row.
extern const std::array<char, 201> TwoDigitTable;

// White space for parsing: 9-13, 32 and 160.
inline bool IsWhiteSpace(uint32_t c) {
    return c < 256 && (CharClassTable[c] & (kCharSpace | kCharBlank)) != 0;
}
inline bool IsDigit(uint32_t c) { return c >= '0' && c <= '9'; }
inline uint32_t ToLowerAscii(uint32_t c) { return c < 256 ? LowerCaseTable[c] : c; }
inline uint32_t ToUpperAscii(uint32_t c) { return c < 256 ? UpperCaseTable[c] : c; }

} // namespace Zazi::StdC
