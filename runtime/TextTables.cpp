/*
 * Computes the byte-indexed lookup tables at compile time from small per-byte rules and copies
 * them into the exported arrays. Those are therefore constant-initialised and can be read from
 * static initialisers in other files.
 */
#include "runtime/TextTables.h"

#include <array>

namespace Zazi::StdC {
namespace {

// Classes can overlap: 9 is both control and space, and 'a' is both hex digit and lower case.
constexpr uint8_t ClassOf(int c) {
    uint8_t bits = 0;
    if (c < 32 || c == 127 || (c >= 128 && c < 160)) bits |= kCharControl;
    if (c >= 9 && c <= 13) bits |= kCharSpace;
    if (c == 32 || c == 160) bits |= kCharBlank;
    if ((c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126) ||
        (c >= 161 && c <= 191) || c == 215 || c == 247)
        bits |= kCharPunct;
    if (c >= '0' && c <= '9') bits |= kCharDigit | kCharXDigit;
    if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) bits |= kCharXDigit;
    // Latin-1 letters count as letters; 215 and 247 are the multiplication and division signs.
    if ((c >= 'a' && c <= 'z') || (c >= 223 && c <= 255 && c != 247)) bits |= kCharLower;
    if ((c >= 'A' && c <= 'Z') || (c >= 192 && c <= 222 && c != 215)) bits |= kCharUpper;
    return bits;
}

template <typename F>
constexpr std::array<uint8_t, 256> MakeTable(F f) {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = f(i);
    return t;
}

constexpr auto kClass = MakeTable([](int c) { return ClassOf(c); });
// Bytes from 0x80 up map to themselves, so folding UTF-8 text bytewise cannot damage a multi-byte
// sequence.
constexpr auto kLower = MakeTable([](int c) { return static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
constexpr auto kUpper = MakeTable([](int c) { return static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 32 : c); });
constexpr auto kLead = MakeTable([](int c) {
    // 0xC0 and 0xC1 could only start overlong forms, and 0xF5 and above would exceed U+10FFFF, so
    // both give 0, as continuation bytes do.
    return static_cast<uint8_t>(c < 0x80 ? 1 : c < 0xC2 ? 0 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF5 ? 4 : 0);
});

constexpr std::array<char, 201> MakeTwoDigits() {
    std::array<char, 201> t{};
    for (int i = 0; i < 100; ++i) {
        // For 47, '4' lands at index 94 and '7' at 95; the last element stays zero as terminator.
        t[2 * i] = static_cast<char>('0' + i / 10);
        t[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return t;
}
constexpr auto kTwoDigits = MakeTwoDigits();

} // namespace

const std::array<uint8_t, 256> CharClassTable = kClass;
const std::array<uint8_t, 256> LowerCaseTable = kLower;
const std::array<uint8_t, 256> UpperCaseTable = kUpper;
const std::array<uint8_t, 256> Utf8LeadLength = kLead;
const std::array<char, 201> TwoDigitTable = kTwoDigits;

// Example: C3 A9 accumulates to (0xC3 << 6) + 0xA9 = 0x3169, and subtracting 0x3080 leaves 0xE9.
const uint32_t Utf8MarkerSum[5] = {0, 0, 0x3080, 0xE2080, 0x3C82080};
const uint32_t Utf8MinValue[5] = {0, 0, 0x80, 0x800, 0x10000};
const uint32_t Utf8LimitValue[5] = {0, 0x80, 0x800, 0x10000, 0x110000};

} // namespace Zazi::StdC
