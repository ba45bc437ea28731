/*
 * Turns bytes into line-broken Base64 text and back, with size functions that callers use to
 * allocate the output first. Both directions check capacity against the same size formulas before
 * writing anything, then work through 24-bit groups: three bytes on one side, four 6-bit symbols
 * on the other.
 */
#include "data/savegame/Base64.h"

#include <array>

namespace Zazi::SGSystem {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint32_t kBytesPerLine = 57;  // 76 characters

constexpr int8_t kNotSymbol = -1;

constexpr std::array<int8_t, 256> MakeSymbolValues() {
    std::array<int8_t, 256> values{};
    // Zero is the value of 'A', so unused entries need a marker of their own.
    for (auto& value : values) value = kNotSymbol;
    for (int i = 0; i < 64; ++i) values[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return values;
}

constexpr std::array<int8_t, 256> kSymbolValues = MakeSymbolValues();

uint64_t EncodedSize(uint64_t n) {
    // The final 4 covers the division rounding down and the padding: n = 1 gives 1 + 0 + 4 = 5 for
    // 4 characters written, and n = 58 gives 77 + 2 + 4 = 83 for 82.
    return (4 * n) / 3 + 2 * (n / kBytesPerLine) + 4;
}

} // namespace

uint32_t Base64EncodedSize(uint32_t n) {
    const uint64_t size = EncodedSize(n);
    return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

int32_t Base64Encode(const void* bytes, uint32_t n, char* out, uint32_t outCapacity) {
    const uint64_t needed = EncodedSize(n);
    // Compares the 64-bit size, not the saturated one, and keeps the count within the signed
    // result.
    if (outCapacity < needed || needed > INT32_MAX) return -1;
    if ((n > 0 && !bytes) || !out) return -1;
    const auto* in = static_cast<const uint8_t*>(bytes);
    char* write = out;
    for (uint32_t offset = 0; offset < n; offset += 3) {
        // 57 is a multiple of 3, so offset lands exactly on each line boundary. The break precedes
        // the next group, so text never ends in one.
        if (offset != 0 && offset % kBytesPerLine == 0) {
            *write++ = '\r';
            *write++ = '\n';
        }
        const uint32_t left = n - offset;
        const uint32_t group = (static_cast<uint32_t>(in[offset]) << 16) |
                               (left > 1 ? static_cast<uint32_t>(in[offset + 1]) << 8 : 0) |
                               (left > 2 ? in[offset + 2] : 0);
        *write++ = kAlphabet[(group >> 18) & 0x3F];
        *write++ = kAlphabet[(group >> 12) & 0x3F];
        *write++ = left > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=';
        *write++ = left > 2 ? kAlphabet[group & 0x3F] : '=';
    }
    return static_cast<int32_t>(write - out);
}

uint32_t Base64DecodedSize(uint32_t n) {
    return static_cast<uint32_t>((3 * static_cast<uint64_t>(n)) / 4);
}

int32_t Base64Decode(const char* text, uint32_t n, uint8_t* out, uint32_t outCapacity) {
    if (outCapacity < Base64DecodedSize(n)) return -1;
    if ((n > 0 && !text) || (Base64DecodedSize(n) > 0 && !out)) return -1;
    // Every 4 symbols come from at least 4 characters and give 3 bytes, so the output never
    // passes (3 * n) / 4 and the count fits the result whenever n does.
    if (Base64DecodedSize(n) > INT32_MAX) return -1;
    uint8_t* write = out;
    uint32_t group = 0;
    uint32_t symbols = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const int8_t value = kSymbolValues[static_cast<uint8_t>(text[i])];
        if (value == kNotSymbol) continue;
        group = (group << 6) | static_cast<uint32_t>(value);
        if (++symbols == 4) {
            *write++ = static_cast<uint8_t>(group >> 16);
            *write++ = static_cast<uint8_t>(group >> 8);
            *write++ = static_cast<uint8_t>(group);
            group = 0;
            symbols = 0;
        }
    }
    // Three symbols hold 18 bits, of which the low 2 are padding; two hold 12, of which the low 4
    // are. "TQ==" gives 19 * 64 + 16 = 1232, and 1232 >> 4 is 77, 'M'.
    if (symbols == 3) {
        *write++ = static_cast<uint8_t>(group >> 10);
        *write++ = static_cast<uint8_t>(group >> 2);
    } else if (symbols == 2) {
        *write++ = static_cast<uint8_t>(group >> 4);
    }
    return static_cast<int32_t>(write - out);
}

} // namespace Zazi::SGSystem
