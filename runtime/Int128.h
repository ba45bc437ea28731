#pragma once
// A 128-bit two's-complement integer as four 32-bit words, least significant first.
#include <cstdint>

namespace Zazi::StdC {

struct int128_t {
    uint32_t mWords[4];

    int128_t() : mWords{0, 0, 0, 0} {}
    int128_t(int64_t value)  // NOLINT: widening like the built-in integers
        : mWords{static_cast<uint32_t>(value), static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32),
                 value < 0 ? 0xFFFFFFFFu : 0u, value < 0 ? 0xFFFFFFFFu : 0u} {}
    // Parses like FromText, without an end pointer.
    explicit int128_t(const char* text, int32_t base = 0);

    // Skips white space and an optional sign. Base 0 picks 2 for a 0b prefix, 16 for 0x, else
    // 10; bases 2, 10 and 16 are read (at most 128, 39 and 32 digits), others give 0 with
    // *end = text. end may be null.
    static int128_t FromText(const char* text, const char** end, int32_t base);

    // Low 128 bits of the product.
    static int128_t Multiply(const int128_t& a, const int128_t& b);

    bool IsNegative() const { return (mWords[3] & 0x80000000u) != 0; }
    int128_t Negated() const;
    uint64_t Low64() const { return mWords[0] | static_cast<uint64_t>(mWords[1]) << 32; }
    uint64_t High64() const { return mWords[2] | static_cast<uint64_t>(mWords[3]) << 32; }

    // Low 64 or 32 bits of the magnitude, negated for negative values.
    int64_t ToInt64() const;
    int32_t ToInt32() const;

    friend bool operator==(const int128_t& a, const int128_t& b) {
        return a.mWords[0] == b.mWords[0] && a.mWords[1] == b.mWords[1] && a.mWords[2] == b.mWords[2] &&
               a.mWords[3] == b.mWords[3];
    }
};

} // namespace Zazi::StdC
