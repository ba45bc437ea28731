/*
 * Formats numbers for the printf conversions and holds the 8-bit entry points that run the print
 * engine. A double is split into mantissa and exponent, IntegerDigits and FractionDigits draw its
 * exact decimal digits, EcvtDigits or FcvtDigits rounds them to a requested count, and
 * FormatDouble lays out sign, point and exponent. Integers go through FormatInteger, which needs
 * only their magnitude and sign. Each entry point builds a sink and an engine on its own stack,
 * runs the format through them and, when it prints to a buffer, adds the terminator itself
 * afterwards.
 */
#include "runtime/Printf.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/NumberText.h"
#include "runtime/PrintfEngine.h"
#include "runtime/TextTables.h"

namespace Zazi::StdC {
namespace {

// ---------------------------------------------------------------------------------------------
// Exact decimal digits of a double. Digits are generated from the binary value itself, so every
// digit printed is a true digit of the stored value and rounding sees the exact remainder.

constexpr uint32_t kChunkScale = 1000000000u;  // nine digits at a time
constexpr int32_t kChunkDigits = 9;
// Longest integer part of a double (DBL_MAX has 309 digits), rounded up to whole chunks.
constexpr int32_t kMaxIntegerDigits = 315;
// Digit counts the conversions accept; the engine never asks for more than 1025.
constexpr int32_t kMaxCvtCount = static_cast<int32_t>(kCvtDigitsBufferSize) - kMaxIntegerDigits - 8;
// The digit loops store whole chunks and need one digit past the last kept one for rounding, so
// they can run up to nine digits beyond the count; the two extra chunks hold that overshoot.
constexpr int32_t kWorkSize = static_cast<int32_t>(kCvtDigitsBufferSize) + 2 * kChunkDigits;

// value = mantissa * 2^exponent
struct Decomposed {
    // Below 2^53. The shifts in IntegerDigits and FractionDigits rely on that bound.
    uint64_t mMantissa;
    // From -1074 for the smallest values to 971 for the largest finite ones.
    int32_t mExponent;
};

// Takes finite, non-negative values only: the sign bit is dropped, and infinities and NaN would be
// read as ordinary numbers. 1.0 has the biased exponent 1023 and becomes 2^52 * 2^-52.
Decomposed Decompose(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int32_t biased = static_cast<int32_t>((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    // Subnormals have no implicit top bit and share the exponent of the smallest normal numbers,
    // hence -1074 and not -1075.
    if (biased == 0) return {fraction, -1074};
    return {fraction | (uint64_t{1} << 52), biased - 1075};
}

// Writes exactly nine digits.
void WriteChunk(char* out, uint32_t chunk) {
    // Pairs fill places 7, 5, 3 and 1 from the low end, and the ninth digit is left for place 0.
    // Leading zeros are kept, so 5 becomes 000000005. The chunk must be below 10^9, or the last
    // step would store a character that is no digit.
    for (int32_t i = 7; i >= 1; i -= 2) {
        const uint32_t pair = chunk % 100;
        chunk /= 100;
        out[i] = TwoDigitTable[2 * pair];
        out[i + 1] = TwoDigitTable[2 * pair + 1];
    }
    out[0] = static_cast<char>('0' + chunk);
}

// Writes without leading zeros and without a terminator, up to 20 characters, and returns the
// length. 0 gives a single 0.
int32_t WriteU64(char* out, uint64_t value) {
    const int32_t length = CountDecimalDigits(value);
    char* p = out + length;
    while (value >= 100) {
        const uint32_t pair = static_cast<uint32_t>(value % 100);
        value /= 100;
        p -= 2;
        p[0] = TwoDigitTable[2 * pair];
        p[1] = TwoDigitTable[2 * pair + 1];
    }
    if (value >= 10) {
        p -= 2;
        p[0] = TwoDigitTable[2 * value];
        p[1] = TwoDigitTable[2 * value + 1];
    } else {
        *--p = static_cast<char>('0' + value);
    }
    return length;
}

// Digits of the integer part, none when it is 0.
int32_t IntegerDigits(const Decomposed& d, char* out) {
    if (d.mExponent < 0) {
        const int32_t shift = -d.mExponent;
        // Shifting a 64-bit value by 64 or more is undefined; with a 53-bit mantissa the integer
        // part is 0 there anyway.
        const uint64_t integer = shift < 64 ? d.mMantissa >> shift : 0;
        return integer == 0 ? 0 : WriteU64(out, integer);
    }
    // 53 bits shifted by at most 11 still fit in 64.
    if (d.mExponent <= 11) return WriteU64(out, d.mMantissa << d.mExponent);
    if (d.mExponent <= 75) {
        // Below 2^128: nineteen digits at a time by 128-bit division instead of the word loop.
        constexpr uint64_t kTen19 = 10000000000000000000ull;
        unsigned __int128 value = static_cast<unsigned __int128>(d.mMantissa) << d.mExponent;
        uint64_t parts[3];
        int32_t count = 0;
        // Runs at most twice, because 2^128 / 10^19 is about 3.4 * 10^19, still above 2^64, and
        // the next quotient is 3 at most. The lowest part is stored first. A value of 2^64 or more
        // is above 10^19, so the quotient never becomes 0 and the text starts with a nonzero
        // digit.
        while (value >> 64 != 0) {
            const unsigned __int128 quotient = value / kTen19;
            parts[count++] = static_cast<uint64_t>(value - quotient * kTen19);
            value = quotient;
        }
        int32_t length = WriteU64(out, static_cast<uint64_t>(value));
        while (count > 0) {
            const uint64_t part = parts[--count];
            // Nineteen digits with the leading zeros: one, then two chunks of nine.
            out[length] = static_cast<char>('0' + part / 1000000000000000000ull);
            const uint64_t rest = part % 1000000000000000000ull;
            WriteChunk(out + length + 1, static_cast<uint32_t>(rest / kChunkScale));
            WriteChunk(out + length + 1 + kChunkDigits, static_cast<uint32_t>(rest % kChunkScale));
            length += 19;
        }
        return length;
    }

    // mantissa << exponent, up to 1024 bits, cut into nine-digit chunks from the low end.
    uint32_t words[34] = {};
    // The mantissa is laid over up to three 32-bit words, lowest word first. An exponent of 100
    // gives word 3 and a shift of 4.
    const int32_t base = d.mExponent / 32;
    const int32_t shift = d.mExponent % 32;
    const uint64_t low = d.mMantissa << shift;
    // The bits that the left shift pushed out of low. A shift of 0 is set apart because shifting
    // right by 64 is undefined.
    const uint64_t high = shift == 0 ? 0 : d.mMantissa >> (64 - shift);
    words[base] = static_cast<uint32_t>(low);
    words[base + 1] = static_cast<uint32_t>(low >> 32);
    if (base + 2 < 34) words[base + 2] = static_cast<uint32_t>(high);
    int32_t top = base + 2 < 34 ? base + 2 : base + 1;
    while (top > 0 && words[top] == 0) --top;

    uint32_t chunks[40];
    int32_t chunkCount = 0;
    for (;;) {
        uint64_t remainder = 0;
        // One long division of the whole number by 10^9, from the top word down. The remainder
        // stays below 10^9, so each partial quotient fits in 32 bits. What is left at the end is
        // the next chunk, lowest first.
        for (int32_t i = top; i >= 0; --i) {
            const uint64_t current = (remainder << 32) | words[i];
            words[i] = static_cast<uint32_t>(current / kChunkScale);
            remainder = current % kChunkScale;
        }
        chunks[chunkCount++] = static_cast<uint32_t>(remainder);
        while (top > 0 && words[top] == 0) --top;
        // The loop ends once the quotient is 0, so the last chunk stored is nonzero. It can
        // therefore be written without padding, while the chunks below it need all nine digits.
        // 309 digits make 35 chunks, within the 40 reserved.
        if (top == 0 && words[0] == 0) break;
    }
    int32_t length = WriteU64(out, chunks[chunkCount - 1]);
    for (int32_t i = chunkCount - 2; i >= 0; --i) {
        WriteChunk(out + length, chunks[i]);
        length += kChunkDigits;
    }
    return length;
}

// The digits after the point, nine at a time; zeros once the expansion has ended.
class FractionDigits {
public:
    explicit FractionDigits(const Decomposed& d) {
        // A value with an exponent of 0 or more has no fraction. The defaults then act as
        // numerator 0 over 2^0, and Next gives zeros.
        if (d.mExponent >= 0) return;
        mShift = -d.mExponent;
        // Keeps the bits below the binary point. From a shift of 64 on the entire mantissa lies
        // there, and the mask could not be built by a 64-bit shift.
        const uint64_t numerator = mShift >= 64 ? d.mMantissa : d.mMantissa & ((uint64_t{1} << mShift) - 1);
        if (mShift <= kNarrowShiftLimit) {
            mNarrow = numerator;
        } else {
            mWide = true;
            // Room for mShift + 30 bits, since 10^9 is below 2^30. The largest shift, 1074, takes
            // 35 words, which fits in the 36 of mWords.
            mWordCount = (mShift + 30) / 32 + 1;
            mWords[0] = static_cast<uint32_t>(numerator);
            mWords[1] = static_cast<uint32_t>(numerator >> 32);
            for (int32_t i = 2; i < mWordCount; ++i) mWords[i] = 0;
        }
    }

    // Multiplies the remaining fraction by 10^9: the part above the binary point is the next
    // chunk, and the part below it stays for the next call. Each call moves on by nine digits, so
    // calls must follow the order of the digits.
    void Next(char* out) {
        if (!mWide) {
            // numerator < 2^98, so numerator * 10^9 stays below 2^128.
            const unsigned __int128 product = mNarrow * kChunkScale;
            WriteChunk(out, static_cast<uint32_t>(product >> mShift));
            // For 0.75 the product is 750000000 * 2^mShift: the chunk is 750000000 and nothing
            // remains, so later calls give zeros.
            mNarrow = product & ((static_cast<unsigned __int128>(1) << mShift) - 1);
            return;
        }
        uint64_t carry = 0;
        for (int32_t i = 0; i < mWordCount; ++i) {
            const uint64_t t = static_cast<uint64_t>(mWords[i]) * kChunkScale + carry;
            mWords[i] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        const int32_t index = mShift / 32;
        const int32_t bit = mShift % 32;
        // The chunk starts at bit mShift and may straddle two words; it is below 2^30, so the cast
        // to 32 bits loses nothing.
        uint64_t above = mWords[index] >> bit;
        if (index + 1 < mWordCount) above |= static_cast<uint64_t>(mWords[index + 1]) << (32 - bit);
        WriteChunk(out, static_cast<uint32_t>(above));
        // Removes the digits just written. Left in place, they would be multiplied again and the
        // next chunk would exceed nine digits.
        mWords[index] &= bit == 0 ? 0u : (1u << bit) - 1;
        for (int32_t i = index + 1; i < mWordCount; ++i) mWords[i] = 0;
    }

private:
    // 2^98 * 10^9 stays below 2^128; a larger shift could overflow the 128-bit product.
    static constexpr int32_t kNarrowShiftLimit = 98;

    int32_t mShift = 0;  // numerator / 2^mShift
    bool mWide = false;
    unsigned __int128 mNarrow = 0;
    int32_t mWordCount = 0;
    // Only the wide form uses the words; it clears those it needs.
    uint32_t mWords[36];
};

// Rounds digits[0, count) half-up on digits[count]; returns true on a carry out of the top
// digit, which leaves all count digits at '0'.
bool RoundHalfUp(char* digits, int32_t count) {
    // Looking at one digit is enough because the digits are exact and cut off, not rounded: a tie
    // and anything above it both begin with 5 or more. Ties go up in magnitude, so 0.125 at two
    // places gives 0.13. With count 0 the loop is skipped and the carry is reported at once.
    if (digits[count] < '5') return false;
    for (int32_t i = count - 1; i >= 0; --i) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    return true;
}

int32_t ClampCount(int32_t count) { return count < 0 ? 0 : (count > kMaxCvtCount ? kMaxCvtCount : count); }

// ---------------------------------------------------------------------------------------------
// Integer text.

constexpr char kLowerHex[] = "0123456789abcdef";
constexpr char kUpperHex[] = "0123456789ABCDEF";

int32_t ClampLimit(int32_t value) { return value < 0 ? 0 : (value > kPrintfMaxWidth ? kPrintfMaxWidth : value); }

int32_t FormatInteger(char* buffer, const FormatSpec& spec, uint64_t magnitude, bool negative) {
    const char conversion = spec.mConversion;
    // INT32_MAX marks a precision that was not given. It has to be tested before clamping, which
    // would turn it into the largest width.
    const int32_t precision = spec.mPrecision == INT32_MAX ? 1 : ClampLimit(spec.mPrecision);
    // Filled from the end. The longest case is binary with 64 digits; decimal needs 20 digits and
    // 6 separators.
    char digits[96];
    char* const end = digits + sizeof digits;
    char* p = end;
    const bool isZero = magnitude == 0;
    // Zero with an explicit precision of 0 has no digits at all, as in C.
    if (!isZero || precision != 0) {
        switch (conversion) {
        case 'o':
            do {
                *--p = static_cast<char>('0' + (magnitude & 7));
                magnitude >>= 3;
            } while (magnitude != 0);
            break;
        case 'x':
        case 'X': {
            const char* hex = conversion == 'x' ? kLowerHex : kUpperHex;
            do {
                *--p = hex[magnitude & 15];
                magnitude >>= 4;
            } while (magnitude != 0);
            break;
        }
        case 'b':
            do {
                *--p = static_cast<char>('0' + (magnitude & 1));
                magnitude >>= 1;
            } while (magnitude != 0);
            break;
        default:
            if (spec.mGrouping) {
                int32_t inGroup = 0;
                do {
                    // The separator is put in only when another digit follows, so 123456 gets one
                    // between its groups and none in front.
                    if (inGroup == 3) {
                        *--p = spec.mGroupingChar;
                        inGroup = 0;
                    }
                    *--p = static_cast<char>('0' + magnitude % 10);
                    magnitude /= 10;
                    ++inGroup;
                } while (magnitude != 0);
            } else {
                p -= CountDecimalDigits(magnitude);
                WriteU64(p, magnitude);
            }
            break;
        }
    }
    // The alternate octal form must start with 0. The test avoids doubling it for the value 0, and
    // still gives one 0 when a precision of 0 left the digits empty. This zero counts toward the
    // precision below.
    if (conversion == 'o' && spec.mAlternate && (p == end || *p != '0')) *--p = '0';
    const int32_t digitCount = static_cast<int32_t>(end - p);

    char prefix[2] = {0, 0};
    int32_t prefixLength = 0;
    if (conversion == 'd' || conversion == 'i') {
        if (negative) {
            prefix[prefixLength++] = '-';
        } else if (spec.mSign == FormatSpec::kSignAlways) {
            prefix[prefixLength++] = '+';
        } else if (spec.mSign == FormatSpec::kSignBlank) {
            prefix[prefixLength++] = ' ';
        }
    } else if ((conversion == 'x' || conversion == 'X' || conversion == 'b') && spec.mAlternate && !isZero) {
        // As in C, zero gets no prefix.
        prefix[prefixLength++] = '0';
        prefix[prefixLength++] = conversion;
    }

    int32_t zeros = precision > digitCount ? precision - digitCount : 0;
    if (spec.mAlignment == FormatSpec::kAlignZero) {
        // The sign or prefix takes part of the width, and the zeros go between it and the digits:
        // -42 in width 5 gets two zeros and becomes -0042. Zeros asked for by the precision are
        // kept when they are more. Padding with blanks is not done here.
        const int32_t fill = ClampLimit(spec.mWidth) - prefixLength - digitCount;
        if (fill > zeros) zeros = fill;
    }
    char* out = buffer;
    for (int32_t i = 0; i < prefixLength; ++i) *out++ = prefix[i];
    std::memset(out, '0', static_cast<size_t>(zeros));
    out += zeros;
    std::memcpy(out, p, static_cast<size_t>(digitCount));
    out += digitCount;
    return static_cast<int32_t>(out - buffer);
}

// ---------------------------------------------------------------------------------------------
// Floating-point text.

char* PutGrouped(char* out, const char* digits, int32_t count, const FormatSpec& spec) {
    if (!spec.mGrouping) {
        std::memcpy(out, digits, static_cast<size_t>(count));
        return out + count;
    }
    // The first group takes what is left over, so seven digits split as 1, 3, 3 and six as 3, 3.
    int32_t group = count % 3 == 0 ? 3 : count % 3;
    for (int32_t i = 0; i < count; ++i) {
        if (group == 0) {
            *out++ = spec.mGroupingChar;
            group = 3;
        }
        *out++ = digits[i];
        --group;
    }
    return out;
}

char* PutExponent(char* out, char letter, int32_t exponent) {
    *out++ = letter;
    *out++ = exponent < 0 ? '-' : '+';
    const int32_t magnitude = exponent < 0 ? -exponent : exponent;
    // At least two exponent digits, as in C, and a third only when needed: 5 gives +05 and 308
    // gives +308.
    if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
    *out++ = TwoDigitTable[2 * (magnitude % 100)];
    *out++ = TwoDigitTable[2 * (magnitude % 100) + 1];
    return out;
}

bool AllZero(const char* digits, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (digits[i] != '0') return false;
    }
    return true;
}

} // namespace

// Rounds to count significant digits, read as 0.DIGITS * 10^decimalExponent, so 123.5 gives 1235
// with exponent 3. digits needs room for the count and a terminator. Infinities and NaN give zeros
// like 0 does, so a caller has to sort them out first.
int32_t EcvtDigits(double value, int32_t count, char* digits, int32_t* decimalExponent, bool* negative) {
    *negative = std::signbit(value);
    count = ClampCount(count);
    const double magnitude = std::fabs(value);
    if (magnitude == 0 || !std::isfinite(magnitude)) {
        std::memset(digits, '0', static_cast<size_t>(count));
        digits[count] = 0;
        *decimalExponent = 1;
        return count;
    }
    const Decomposed d = Decompose(magnitude);
    char work[kWorkSize];
    FractionDigits fraction(d);
    int32_t have = IntegerDigits(d, work);
    int32_t exponent = have;
    if (have == 0) {
        // Below 1: leading zeros after the point only lower the exponent.
        for (;;) {
            char chunk[kChunkDigits];
            fraction.Next(chunk);
            int32_t zeros = 0;
            while (zeros < kChunkDigits && chunk[zeros] == '0') ++zeros;
            // 0.0078125 has the first chunk 007812500: the exponent drops to -2 and 7812500 starts
            // the work digits. A chunk of nine zeros lowers it by nine and the loop goes on; it
            // ends because the value is not 0.
            exponent -= zeros;
            if (zeros < kChunkDigits) {
                have = kChunkDigits - zeros;
                std::memcpy(work, chunk + zeros, static_cast<size_t>(have));
                break;
            }
        }
    }
    // One digit more than asked for, because RoundHalfUp reads digits[count].
    while (have < count + 1) {
        fraction.Next(work + have);
        have += kChunkDigits;
    }
    if (RoundHalfUp(work, count)) {
        // A carry has left only zeros, so a leading 1 and a higher exponent finish it. 9.96875 to
        // two digits goes from 99 with exponent 1 to 10 with exponent 2.
        if (count > 0) work[0] = '1';
        ++exponent;
    }
    std::memcpy(digits, work, static_cast<size_t>(count));
    digits[count] = 0;
    *decimalExponent = exponent;
    return count;
}

// Rounds to count places after the point. The exponent returned is the number of integer digits, 0
// for a value below 1, and zeros right after the point are kept as digits, unlike in EcvtDigits.
// The text can thus be longer than count, and the returned length covers both parts.
int32_t FcvtDigits(double value, int32_t count, char* digits, int32_t* decimalExponent, bool* negative) {
    *negative = std::signbit(value);
    count = ClampCount(count);
    const double magnitude = std::fabs(value);
    if (magnitude == 0 || !std::isfinite(magnitude)) {
        std::memset(digits, '0', static_cast<size_t>(count));
        digits[count] = 0;
        *decimalExponent = 0;
        return count;
    }
    const Decomposed d = Decompose(magnitude);
    char work[kWorkSize];
    int32_t have = IntegerDigits(d, work);
    int32_t exponent = have;
    const int32_t kept = have + count;
    FractionDigits fraction(d);
    while (have < kept + 1) {
        fraction.Next(work + have);
        have += kChunkDigits;
    }
    int32_t length = kept;
    if (RoundHalfUp(work, kept)) {
        // The number of places is fixed, so a carry makes the text one digit longer. 9.96875 at
        // one place turns 99 into 00, then 100 with exponent 2, which reads as 10.0. With nothing
        // kept, 0.75 at no places becomes the single digit 1.
        std::memmove(work + 1, work, static_cast<size_t>(kept));
        work[0] = '1';
        ++length;
        ++exponent;
    }
    std::memcpy(digits, work, static_cast<size_t>(length));
    digits[length] = 0;
    *decimalExponent = exponent;
    return length;
}

int32_t FormatInt32(char* buffer, const FormatSpec& spec, uint32_t value) {
    const bool isSigned = spec.mConversion == 'd' || spec.mConversion == 'i';
    const bool negative = isSigned && static_cast<int32_t>(value) < 0;
    // The magnitude is taken as unsigned, which also holds for INT32_MIN. Other conversions widen
    // with zeros, so the bits of -1 print as eight f in hexadecimal, not sixteen.
    return FormatInteger(buffer, spec, negative ? 0u - value : value, negative);
}

int32_t FormatInt64(char* buffer, const FormatSpec& spec, uint64_t value) {
    const bool isSigned = spec.mConversion == 'd' || spec.mConversion == 'i';
    const bool negative = isSigned && static_cast<int64_t>(value) < 0;
    return FormatInteger(buffer, spec, negative ? 0 - value : value, negative);
}

// Writes the number without a terminator and returns its length. For a finite value the width is
// not looked at here, only for infinities and NaN.
int32_t FormatDouble(char* buffer, const FormatSpec& spec, double value) {
    const char conversion = spec.mConversion;
    const bool upper = conversion == 'E' || conversion == 'F' || conversion == 'G' || conversion == 'A';
    char* out = buffer;

    if (!std::isfinite(value)) {
        // No sign flags here, and never zero padding: "00inf" is not a number.
        const char* word = std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
        const int32_t length = (std::signbit(value) ? 1 : 0) + 3;
        // Blanks fill the width in front of the sign: -inf in width 6 gets two of them.
        if (spec.mAlignment == FormatSpec::kAlignZero) {
            for (int32_t pad = ClampLimit(spec.mWidth) - length; pad > 0; --pad) *out++ = ' ';
        }
        if (std::signbit(value)) *out++ = '-';
        std::memcpy(out, word, 3);
        return static_cast<int32_t>(out + 3 - buffer);
    }

    const int32_t precision = spec.mPrecision == INT32_MAX ? 6 : ClampLimit(spec.mPrecision);
    char digits[kCvtDigitsBufferSize];
    int32_t exponent = 0;
    bool negative = false;
    // Text of the number without its sign, after the sign's place.
    char* const signPlace = out++;
    bool allZero = false;

    if (conversion == 'f' || conversion == 'F') {
        // The result holds exponent integer digits followed by precision places, which is why the
        // fraction is copied from digits + exponent. For a value below 1 there is no integer
        // digit, and the 0 before the point is added by hand.
        const int32_t count = FcvtDigits(value, precision, digits, &exponent, &negative);
        allZero = AllZero(digits, count);
        if (exponent > 0) {
            out = PutGrouped(out, digits, exponent, spec);
        } else {
            *out++ = '0';
        }
        if (precision > 0 || spec.mAlternate) *out++ = spec.mDecimalPoint;
        std::memcpy(out, digits + exponent, static_cast<size_t>(precision));
        out += precision;
    } else if (conversion == 'e' || conversion == 'E') {
        // One digit stands before the point, so one more than the precision is needed.
        const int32_t count = EcvtDigits(value, precision + 1, digits, &exponent, &negative);
        allZero = AllZero(digits, count);
        *out++ = digits[0];
        if (precision > 0 || spec.mAlternate) *out++ = spec.mDecimalPoint;
        std::memcpy(out, digits + 1, static_cast<size_t>(precision));
        out += precision;
        out = PutExponent(out, conversion, allZero ? 0 : exponent - 1);
    } else {
        // g, G and, having no hexadecimal form, a and A.
        const int32_t significant = precision == 0 ? 1 : precision;
        EcvtDigits(value, significant, digits, &exponent, &negative);
        allZero = AllZero(digits, significant);
        // Taken after rounding, which can change the form chosen: 999999.5 at six digits rounds to
        // 100000 with exponent 7, so x is 6 and the result is 1e+06 instead of 1000000.
        const int32_t x = allZero ? 0 : exponent - 1;
        char* fractionStart;
        if (x >= -4 && x < significant) {
            if (x >= 0) {
                out = PutGrouped(out, digits, x + 1, spec);
                *out++ = spec.mDecimalPoint;
                fractionStart = out;
                std::memcpy(out, digits + x + 1, static_cast<size_t>(significant - 1 - x));
                out += significant - 1 - x;
            } else {
                *out++ = '0';
                *out++ = spec.mDecimalPoint;
                fractionStart = out;
                // 0.03125 has x = -2 and gets one zero between the point and 3125.
                for (int32_t i = 0; i < -x - 1; ++i) *out++ = '0';
                std::memcpy(out, digits, static_cast<size_t>(significant));
                out += significant;
            }
        } else {
            *out++ = digits[0];
            *out++ = spec.mDecimalPoint;
            fractionStart = out;
            std::memcpy(out, digits + 1, static_cast<size_t>(significant - 1));
            out += significant - 1;
        }
        if (!spec.mAlternate) {
            while (out > fractionStart && out[-1] == '0') --out;
            if (out == fractionStart) --out;  // the bare point
        }
        if (!(x >= -4 && x < significant)) out = PutExponent(out, conversion == 'g' ? 'e' : 'E', x);
    }

    // A result of all zeros is shown without a minus.
    char sign = 0;
    // -0.001 at two places has only zeros left and prints as 0.00. It then counts as positive, so
    // the plus or blank flag still applies.
    if (negative && !allZero) {
        sign = '-';
    } else if (spec.mSign == FormatSpec::kSignAlways) {
        sign = '+';
    } else if (spec.mSign == FormatSpec::kSignBlank) {
        sign = ' ';
    }
    if (sign != 0) {
        *signPlace = sign;
        return static_cast<int32_t>(out - buffer);
    }
    // No sign was needed, so the text moves down over the place held for it. The ranges overlap,
    // which rules out memcpy.
    const int32_t length = static_cast<int32_t>(out - signPlace - 1);
    std::memmove(buffer, signPlace + 1, static_cast<size_t>(length));
    return length;
}

// ---------------------------------------------------------------------------------------------
// 8-bit entry points.

namespace {

// Bytes of the UTF-8 sequence a byte starts, for cutting output: stray bytes count alone.
inline size_t SequenceLength(uint8_t lead) {
    // Covers ASCII, continuation bytes and 0xC0 and 0xC1, which start no valid sequence; neither
    // does anything from 0xF5 on.
    if (lead < 0xC2) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return lead < 0xF5 ? 4 : 1;
}

// The engine writes straight into the caller's buffer: a sink of its own rather than a writer
// called for every piece. Pieces arrive as they would at a writer.
class BoundedSink {
public:
    BoundedSink(char* dest, size_t capacity) : mDest(dest), mCapacity(capacity) {}
    bool Begin() { return true; }
    void End() {}
    bool Write(const char* text, size_t length) {
        // Once a piece has been cut, later ones are dropped even if they would fit, so the stored
        // text stays an unbroken beginning of the output. True is returned all the same: running
        // out of room is not a failure.
        if (mOverflow) return true;
        const size_t room = mCapacity - mUsed;
        if (length <= room) [[likely]] {
            PrintfDetail::CopyUnits(mDest + mUsed, text, length);
            mUsed += length;
            return true;
        }
        // Only whole sequences go in, so the text stays valid UTF-8 however it is cut.
        mOverflow = true;
        size_t n = 0;
        for (;;) {
            // n cannot reach length here, since the piece is longer than the room, so text[n] is
            // inside the piece. With room 4 and sequences of 1, 2 and 3 bytes, the first two go in
            // and the last is left out.
            const size_t next = n + SequenceLength(static_cast<uint8_t>(text[n]));
            if (next > room || next > length) break;
            n = next;
        }
        if (n > 0) std::memcpy(mDest + mUsed, text, n);
        mUsed += n;
        return true;
    }
    size_t GetUsed() const { return mUsed; }

private:
    char* mDest;
    size_t mCapacity; // room before the terminator
    size_t mUsed = 0;
    bool mOverflow = false;
};

// Checks no limit: the caller's buffer must hold the entire output and the terminator that Sprintf
// adds.
class UnboundedSink {
public:
    explicit UnboundedSink(char* dest) : mDest(dest) {}
    bool Begin() { return true; }
    void End() {}
    bool Write(const char* text, size_t length) {
        PrintfDetail::CopyUnits(mDest + mUsed, text, length);
        mUsed += length;
        return true;
    }
    size_t GetUsed() const { return mUsed; }

private:
    char* mDest;
    size_t mUsed = 0;
};

// Other states than kPrintfWrite need no work on stdout. Each piece is flushed at once, and a
// short write is reported as -1.
int32_t WriteStandardOutput(const char* text, size_t length, void*, int32_t state) {
    if (state != kPrintfWrite) return 0;
    const size_t written = std::fwrite(text, 1, length, stdout);
    std::fflush(stdout);
    return written == length ? static_cast<int32_t>(length) : -1;
}

} // namespace

int32_t VprintfCore(PrintfWriter writer, void* context, const char* format, va_list args) {
    va_list copy;
    // A va_list parameter may have decayed to a pointer, and its address would then have the wrong
    // type. The copy is a real va_list whose address can be passed, and the caller's own list is
    // not advanced.
    va_copy(copy, args);
    PrintfDetail::CallbackSink<char> sink(writer, context);
    PrintfDetail::Engine<char> engine(sink);
    const int32_t result = engine.Run(format, &copy);
    va_end(copy);
    return result;
}

int32_t Vsnprintf(char* buffer, size_t size, const char* format, va_list args) {
    // With a null buffer or size 0 the sink has no room and nothing is stored, but the format
    // still runs for its result. Otherwise one byte is held back for the terminator.
    const bool store = buffer != nullptr && size > 0;
    BoundedSink sink(buffer, store ? size - 1 : 0);
    PrintfDetail::Engine<char, BoundedSink> engine(sink);
    const int32_t result = engine.Run(format, PrintfDetail::ArgumentList(args));
    // The terminator goes after what was stored, which can be less than what was formatted. On a
    // negative result none is written.
    if (result >= 0 && store) buffer[sink.GetUsed()] = 0;
    return result;
}

int32_t Snprintf(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int32_t result = Vsnprintf(buffer, size, format, args);
    va_end(args);
    return result;
}

int32_t Sprintf(char* buffer, const char* format, ...) {
    va_list args;
    va_start(args, format);
    UnboundedSink sink(buffer);
    PrintfDetail::Engine<char, UnboundedSink> engine(sink);
    // args is declared here and so is a real va_list; its address can be passed without the copy
    // VprintfCore makes.
    const int32_t result = engine.Run(format, &args);
    va_end(args);
    if (result >= 0) buffer[sink.GetUsed()] = 0;
    return result;
}

int32_t Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Goes through the callback sink, so the output reaches stdout piece by piece and not as one
    // block.
    const int32_t result = VprintfCore(WriteStandardOutput, nullptr, format, args);
    va_end(args);
    return result;
}

} // namespace Zazi::StdC
