#pragma once
// Text to integer with explicit overflow rules (errno = ERANGE and a saturated result), and
// integer to text.
#include <cstdint>

namespace Zazi::StdC {

// Base 0 picks 16 for a 0x prefix, 8 for a leading 0, else 10; base 16 also accepts 0x. Bases 1
// and above 36 are refused (0, *end = text). With no digit at all the result is 0 and *end is
// text; otherwise *end points after the last digit. end may be null.
int64_t StrtoI64(const char* text, const char** end, int32_t base);
int32_t StrtoI32(const char* text, const char** end, int32_t base);
uint32_t StrtoU32(const char* text, const char** end, int32_t base);
int64_t StrtoI64_16(const char16_t* text, const char16_t** end, int32_t base);
uint32_t StrtoU32_16(const char16_t* text, const char16_t** end, int32_t base);

// Base 10 is signed; bases 2-36 otherwise print the value as unsigned with 0-9 and a-z. Another
// base stores an empty text. The buffer needs 34 bytes for base 2, 12 for base 10. Returns buffer.
char* I32ToString(int32_t value, char* buffer, int32_t base);

// Number of decimal digits of value: 1 ... 20. From the bit length, without a division: the
// print engine asks for it for every number it prints.
inline int32_t CountDecimalDigits(uint64_t value) {
    static constexpr uint64_t kPowers[20] = {1ull,
                                      10ull,
                                      100ull,
                                      1000ull,
                                      10000ull,
                                      100000ull,
                                      1000000ull,
                                      10000000ull,
                                      100000000ull,
                                      1000000000ull,
                                      10000000000ull,
                                      100000000000ull,
                                      1000000000000ull,
                                      10000000000000ull,
                                      100000000000000ull,
                                      1000000000000000ull,
                                      10000000000000000ull,
                                      100000000000000000ull,
                                      1000000000000000000ull,
                                      10000000000000000000ull};
    if (value < 10) return 1;
    // floor(bits * log10(2)) is the digit count less one, or one less than that.
    const int32_t guess = ((64 - __builtin_clzll(value)) * 1233) >> 12;
    return guess + (value >= kPowers[guess] ? 1 : 0);
}

} // namespace Zazi::StdC
