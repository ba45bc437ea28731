/*
 * Turns 8-bit and 16-bit text into integers and a 32-bit integer into text. The parsing functions
 * all go through ParseInteger, which returns 64 raw bits saturated for the signed or unsigned
 * form; the 32-bit functions then narrow that result with a second range check. errno is written
 * only on a range error, so a caller that tests it must clear it before the call. I32ToString
 * works apart from them and writes into the caller's buffer.
 */
#include "runtime/NumberText.h"

#include <cerrno>
#include <climits>

#include "runtime/TextTables.h"

namespace Zazi::StdC {
namespace {

// Above the largest radix, 36, so the digit >= radix test ends the number at any other character.
constexpr uint32_t kNoDigit = 99;

// A plain char can be signed; going through uint8_t keeps byte 0xE9 at 233 instead of 4294967273.
template <typename Char>
inline uint32_t CodeOf(Char c) {
    if constexpr (sizeof(Char) == 1) {
        return static_cast<uint8_t>(c);
    } else {
        return static_cast<uint32_t>(c);
    }
}

inline uint32_t DigitValue(uint32_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return kNoDigit;
}

// Shared by every text-to-integer form: the 64-bit result as raw bits, saturated and with
// errno = ERANGE on overflow (signed: by the sign; unsigned: all ones).
template <typename Char>
uint64_t ParseInteger(const Char* text, const Char** end, int32_t base, bool isUnsigned) {
    // Stored first, so that a refused base or text without digits leaves *end at the start, before
    // any skipped blanks or sign.
    if (end != nullptr) *end = text;
    if (base < 0 || base == 1 || base > 36) return 0;
    const Char* p = text;
    while (IsWhiteSpace(CodeOf(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // A 0x with no hexadecimal digit after it is the number 0 followed by an x, as in C.
    if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(CodeOf(p[2])) < 16) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        base = p[0] == '0' ? 8 : 10;
    }
    const uint64_t radix = static_cast<uint64_t>(base);
    const Char* digits = p;
    uint64_t value = 0;
    bool overflow = false;
    for (;; ++p) {
        const uint32_t digit = DigitValue(CodeOf(*p));
        if (digit >= radix) break;
        // Digits past an overflow are still consumed so that the end lands after the number.
        if (overflow) continue;
        // Tested before multiplying, since the product would wrap. In base 10 with value
        // 1844674407370955161, digit 5 passes and gives UINT64_MAX, while digit 6 lowers the
        // quotient by one and counts as overflow.
        if (value > (UINT64_MAX - digit) / radix) {
            overflow = true;
        } else {
            value = value * radix + digit;
        }
    }
    if (p == digits) return 0;
    if (end != nullptr) *end = p;
    if (isUnsigned) {
        if (overflow) {
            errno = ERANGE;
            return UINT64_MAX;
        }
    } else {
        // The negative side reaches one further: 2^63 is allowed after a minus and comes out as
        // INT64_MIN.
        const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
        if (overflow || value > limit) {
            errno = ERANGE;
            return negative ? static_cast<uint64_t>(INT64_MIN) : static_cast<uint64_t>(INT64_MAX);
        }
    }
    return negative ? 0 - value : value;
}

template <typename Char>
uint32_t ToU32(const Char* text, const Char** end, int32_t base) {
    const uint64_t value = ParseInteger(text, end, base, true);
    if (value > UINT32_MAX) {
        errno = ERANGE;
        return UINT32_MAX;
    }
    return static_cast<uint32_t>(value);
}

} // namespace

int64_t StrtoI64(const char* text, const char** end, int32_t base) {
    return static_cast<int64_t>(ParseInteger(text, end, base, false));
}

int64_t StrtoI64_16(const char16_t* text, const char16_t** end, int32_t base) {
    return static_cast<int64_t>(ParseInteger(text, end, base, false));
}

int32_t StrtoI32(const char* text, const char** end, int32_t base) {
    const int64_t value = StrtoI64(text, end, base);
    // Text beyond 64 bits arrives here as INT64_MAX or INT64_MIN and so ends at the 32-bit bound
    // too.
    if (value > INT32_MAX) {
        errno = ERANGE;
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        errno = ERANGE;
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

uint32_t StrtoU32(const char* text, const char** end, int32_t base) { return ToU32(text, end, base); }

uint32_t StrtoU32_16(const char16_t* text, const char16_t** end, int32_t base) { return ToU32(text, end, base); }

char* I32ToString(int32_t value, char* buffer, int32_t base) {
    if (base == 10) {
        char* out = buffer;
        uint32_t magnitude = static_cast<uint32_t>(value);
        if (value < 0) {
            *out++ = '-';
            // Negated as unsigned, since -INT32_MIN does not fit in int32_t; here it gives
            // 2147483648.
            magnitude = 0u - magnitude;
        }
        // With the length known first, digits go in place from the right: 12345 stores 45, then
        // 23, then the single 1.
        const int32_t length = CountDecimalDigits(magnitude);
        char* p = out + length;
        *p = 0;
        while (magnitude >= 100) {
            const uint32_t pair = magnitude % 100;
            magnitude /= 100;
            p -= 2;
            p[0] = TwoDigitTable[2 * pair];
            p[1] = TwoDigitTable[2 * pair + 1];
        }
        if (magnitude >= 10) {
            p -= 2;
            p[0] = TwoDigitTable[2 * magnitude];
            p[1] = TwoDigitTable[2 * magnitude + 1];
        } else {
            *--p = static_cast<char>('0' + magnitude);
        }
        return buffer;
    }
    if (base < 2 || base > 36) {
        buffer[0] = 0;
        return buffer;
    }
    // Base 2 needs the most digits, 32 for 32 bits; the terminator goes only into buffer.
    char reversed[32];
    int32_t n = 0;
    uint32_t magnitude = static_cast<uint32_t>(value);
    do {
        const uint32_t digit = magnitude % static_cast<uint32_t>(base);
        reversed[n++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        magnitude /= static_cast<uint32_t>(base);
    } while (magnitude != 0);
    for (int32_t i = 0; i < n; ++i) buffer[i] = reversed[n - 1 - i];
    buffer[n] = 0;
    return buffer;
}

} // namespace Zazi::StdC
