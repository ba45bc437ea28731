#pragma once
// The scanf family of the standard-C layer: one engine for 8-bit (UTF-8) input, a twin for 16-bit
// input, and the string entry points over terminated texts.
//
// Destinations by modifier:
//   integers and %n: hh/I8 8 bits; h/I16 16 bits; none, l, I32 32 bits; ll, j, I64 64 bits;
//                    z and t the native size_t width; I128 reads the number but stores nothing.
//   %p:              read as hexadecimal, stored as a native pointer.
//   floats:          none = float, l or L = double.
//   c, s, [:         none or h = 8-bit units (C and S without modifier: 16-bit), l = 16-bit,
//                    I8/I16/I32 = 8-, 16-, 32-bit units. The same holds in the 16-bit engine,
//                    where an 8-bit destination receives UTF-8.
// A given width bounds the destination units written (a terminator follows for s and [), so a
// buffer of width + 1 units is always enough, whatever the input holds.
#include <cstdarg>
#include <cstdint>

namespace Zazi::StdC {

enum ScanfReaderState : int32_t {
    kScanfReaderBegin = 0,      // character = engine character width in bytes
    kScanfReaderEnd = 1,
    kScanfReaderNext = 2,       // returns the next character, -1 when exhausted
    kScanfReaderPushBack = 3,   // character = the one to give back
    kScanfReaderAtEnd = 4,      // nonzero once the end has been reached
    kScanfReaderReadError = 5,  // nonzero after a read error
};

using ScanfReader = int32_t (*)(int32_t state, int32_t character, void* context);

enum class ScanModifier : uint8_t { kNone, kHH, kH, kL, kLL, kJ, kZ, kT, kBigL, kI8, kI16, kI32, kI64, kI128 };

struct ScanSpec {
    int32_t mMaxWidth;       // INT_MAX when none was given
    ScanModifier mModifier;
    char mConversion;        // 0 = invalid specification
    bool mWidthGiven;
    bool mSuppressed;
    uint32_t mScanSet[8];    // bit per character code 0-255
    char mDecimalPoint;

    // Codes above 255 (16-bit input) share the membership of code 0.
    bool IsInSet(int32_t c) const {
        const uint32_t code = (c >= 0 && c < 256) ? static_cast<uint32_t>(c) : 0u;
        return (mScanSet[code >> 5] >> (code & 31)) & 1u;
    }
    // Bytes per stored unit for c, C, s, S and [: 1, 2 or 4.
    int32_t UnitSize() const;
};

// Pulls characters from a reader and keeps the count consumed so far (what %n stores).
struct ScanSource {
    ScanfReader mReader;
    void* mContext;
    int32_t mConsumed;

    int32_t Get() {
        const int32_t c = mReader(kScanfReaderNext, 0, mContext);
        if (c >= 0) ++mConsumed;
        return c;
    }
    // Giving back -1 tells the reader to forget that it reported the end.
    void Unget(int32_t c) {
        mReader(kScanfReaderPushBack, c, mContext);
        if (c >= 0) --mConsumed;
    }
};

// Engines: the number of values assigned, or -1 (a read error before any conversion, or a broken
// UTF-8 sequence read for a wide string destination).
int32_t VscanfCore(ScanfReader reader, void* context, const char* format, va_list args);
int32_t VscanfCore16(ScanfReader reader, void* context, const char16_t* format, va_list args);

int32_t Sscanf(const char* text, const char* format, ...);
int32_t Vsscanf(const char* text, const char* format, va_list args);
int32_t Vsscanf16(const char16_t* text, const char16_t* format, va_list args);

// Readers over terminated texts: reading the terminator reports the end without moving.
struct ScanStringContext {
    const char* mStart;
    const char* mPosition;
    bool mEndReached;
};
struct ScanStringContext16 {
    const char16_t* mStart;
    const char16_t* mPosition;
    bool mEndReached;
};
int32_t ScanStringReader(int32_t state, int32_t character, void* context);
int32_t ScanStringReader16(int32_t state, int32_t character, void* context);

// Parses one specification; format points just after the '%'. Returns where parsing stopped
// (after the conversion character or the closing ']'); spec.mConversion is 0 when invalid and
// '%' for "%%".
const char* ParseScanSpec(const char* format, ScanSpec& spec);
const char16_t* ParseScanSpec(const char16_t* format, ScanSpec& spec);

// Reads an integer field of at most width characters after skipping white space. Base 0 picks
// 8, 10 or 16 from the prefix. The value wraps modulo 2^64; false when no digit was found.
bool ReadInteger(ScanSource& source, int32_t width, int32_t base, uint64_t& value);

// Reads a floating-point field of at most width characters after skipping white space.
// rangeError is set for overflow to infinity and for results below the normal range.
bool ReadDouble(ScanSource& source, int32_t width, char decimalPoint, double& value, bool& rangeError);

// The value digits[0..count) (decimal digits, no leading zero) times 10^exponent, correctly rounded.
double DigitsToDouble(const char* digits, int32_t count, int32_t exponent, bool negative, bool& rangeError);

} // namespace Zazi::StdC
