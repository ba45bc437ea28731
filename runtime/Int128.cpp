/*
 * Parses, negates, multiplies and narrows 128-bit integers with 64-bit intermediates that pass
 * carries from word to word. Parsing builds an unsigned magnitude digit by digit and applies the
 * sign last; multiplication likewise works on magnitudes and then sets the sign. Results that
 * outgrow 128 bits wrap without any report.
 */
#include "runtime/Int128.h"

#include "runtime/TextTables.h"

namespace Zazi::StdC {
namespace {

// 99 lies above each supported base, so one comparison with the base also stops the parse at a
// non-digit or the terminator.
inline uint32_t DigitValue(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// value = value * factor + addend, keeping the low 128 bits.
void MultiplyAdd(int128_t& value, uint32_t factor, uint32_t addend) {
    // Starting the carry at the addend folds it into the lowest word. With factor 16 and addend
    // 15, a word of 0xFFFFFFFF gives 0xFFFFFFFFF: the word stays 0xFFFFFFFF and 0xF moves up.
    uint64_t carry = addend;
    for (uint32_t& word : value.mWords) {
        const uint64_t product = static_cast<uint64_t>(word) * factor + carry;
        word = static_cast<uint32_t>(product);
        carry = product >> 32;
    }
}

} // namespace

int128_t::int128_t(const char* text, int32_t base) { *this = FromText(text, nullptr, base); }

int128_t int128_t::FromText(const char* text, const char** end, int32_t base) {
    // Set first so that the early returns report nothing consumed, not even white space or a sign.
    if (end != nullptr) *end = text;
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    while (IsWhiteSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // A prefix counts only with a digit of its base after it; otherwise the 0 is the number.
    if (p[0] == '0' && (base == 0 || base == 2) && (p[1] == 'b' || p[1] == 'B') && DigitValue(p[2]) < 2) {
        base = 2;
        p += 2;
    } else if (p[0] == '0' && (base == 0 || base == 16) && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16) {
        base = 16;
        p += 2;
    } else if (base == 0) {
        base = 10;
    }
    int32_t maxDigits = 0;
    switch (base) {
    case 2: maxDigits = 128; break;
    case 10: maxDigits = 39; break;
    case 16: maxDigits = 32; break;
    default: return int128_t();
    }
    int128_t value;
    int32_t digits = 0;
    for (; digits < maxDigits; ++digits, ++p) {
        const uint32_t digit = DigitValue(*p);
        if (digit >= static_cast<uint32_t>(base)) break;
        MultiplyAdd(value, static_cast<uint32_t>(base), digit);
    }
    if (digits == 0) return int128_t();
    if (end != nullptr) *end = reinterpret_cast<const char*>(p);
    return negative ? value.Negated() : value;
}

int128_t int128_t::Negated() const {
    int128_t result;
    uint64_t carry = 1;
    for (int i = 0; i < 4; ++i) {
        // Inverts and adds one: 1 becomes four words of 0xFFFFFFFF. For zero the carry runs off
        // the top and leaves zero; the most negative value comes back unchanged.
        const uint64_t sum = static_cast<uint64_t>(~mWords[i]) + carry;
        result.mWords[i] = static_cast<uint32_t>(sum);
        carry = sum >> 32;
    }
    return result;
}

int128_t int128_t::Multiply(const int128_t& a, const int128_t& b) {
    const int128_t ma = a.IsNegative() ? a.Negated() : a;
    const int128_t mb = b.IsNegative() ? b.Negated() : b;
    int128_t product;
    for (int i = 0; i < 4; ++i) {
        uint64_t carry = 0;
        for (int j = 0; i + j < 4; ++j) {
            // Cannot overflow: (2^32 - 1)^2 plus two more words of 2^32 - 1 is exactly 2^64 - 1.
            const uint64_t t = static_cast<uint64_t>(ma.mWords[i]) * mb.mWords[j] + product.mWords[i + j] + carry;
            product.mWords[i + j] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
    }
    return a.IsNegative() != b.IsNegative() ? product.Negated() : product;
}

int64_t int128_t::ToInt64() const {
    const uint64_t magnitude = IsNegative() ? Negated().Low64() : Low64();
    // Negated while unsigned, where wrapping is defined. -(2^64 + 5) has the low magnitude 5 and
    // gives -5.
    return static_cast<int64_t>(IsNegative() ? 0 - magnitude : magnitude);
}

int32_t int128_t::ToInt32() const {
    const uint32_t magnitude = IsNegative() ? Negated().mWords[0] : mWords[0];
    return static_cast<int32_t>(IsNegative() ? 0u - magnitude : magnitude);
}

} // namespace Zazi::StdC
