#pragma once
// The standard-C layer's formatted printing: one engine for UTF-8 text and a twin for 16-bit
// text. An engine parses the format, converts the arguments and hands every piece of output to a
// writer; the entry points differ only in the writer they supply.
//
// Beyond the C conversions: `b` (binary), the length modifiers I8, I16, I32, I64 and I128, the
// `'` flag (groups of three digits with ','), strings of another width in the same format
// (8-bit engine: %s/%hs 8-bit, %S/%ls 16-bit, %I32s 32-bit; 16-bit engine: %s/%ls 16-bit,
// %hs/%S 8-bit, %I32s 32-bit), and hard limits: a width or (except for strings) a precision
// above 1024 makes the specification invalid, and an invalid specification is copied to the
// output as it stands. %n is refused: its pointer is taken but nothing is stored.
#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace Zazi::StdC {

enum PrintfWriterState : int32_t {
    kPrintfBegin = 0,  // once before any output, no text
    kPrintfWrite = 1,
    kPrintfEnd = 2,    // once when formatting finishes or fails, no text
};

// Receives (text, length in characters, context, state). Returning -1 aborts the formatting;
// any other value is ignored.
using PrintfWriter = int32_t (*)(const char* text, size_t length, void* context, int32_t state);
using PrintfWriter16 = int32_t (*)(const char16_t* text, size_t length, void* context, int32_t state);

enum class PrintfLength : uint8_t {
    None, Char /*hh*/, Short /*h*/, Long /*l*/, LongLong /*ll*/, Quad /*q*/, IntMax /*j*/, Size /*z*/,
    PtrDiff /*t*/, LongDouble /*L*/, I8, I16, I32, I64, I128,
};

// One parsed conversion.
struct FormatSpec {
    enum Alignment : int32_t { kAlignLeft = 0, kAlignRight = 1, kAlignZero = 2 };
    enum Sign : int32_t { kSignMinus = 1, kSignAlways = 2, kSignBlank = 3 };

    int32_t mAlignment = kAlignRight;
    int32_t mSign = kSignMinus;
    bool mAlternate = false;
    int32_t mWidth = 0;
    int32_t mPrecision = 2147483647;  // none given
    PrintfLength mLength = PrintfLength::None;
    char mConversion = 0;  // 0: invalid specification
    char mDecimalPoint = '.';
    bool mGrouping = false;
    char mGroupingChar = ',';
};

constexpr int32_t kPrintfMaxWidth = 1024;
constexpr int32_t kPrintfMaxPrecision = 1024;
// Room the conversion helpers below need in their output buffers.
constexpr size_t kFormatIntBufferSize = 1088;
constexpr size_t kFormatDoubleBufferSize = 1536;
constexpr size_t kCvtDigitsBufferSize = 1400;

// 8-bit (UTF-8) text. All return the number of characters the output needs, or -1 when a write
// failed.
int32_t VprintfCore(PrintfWriter writer, void* context, const char* format, va_list args);
// Bounded: stores whole UTF-8 sequences only and always a terminator when size > 0; a null
// buffer only counts.
int32_t Snprintf(char* buffer, size_t size, const char* format, ...);
int32_t Vsnprintf(char* buffer, size_t size, const char* format, va_list args);
int32_t Sprintf(char* buffer, const char* format, ...);
int32_t Printf(const char* format, ...);

// 16-bit text; lengths in units.
int32_t VprintfCore16(PrintfWriter16 writer, void* context, const char16_t* format, va_list args);
int32_t Snprintf16(char16_t* buffer, size_t size, const char16_t* format, ...);
int32_t Vsnprintf16(char16_t* buffer, size_t size, const char16_t* format, va_list args);
int32_t Sprintf16(char16_t* buffer, const char16_t* format, ...);

// Conversion helpers shared by both engines; they write ASCII (no terminator) and return the
// length. The integer forms read the value as signed for `d` and `i`.
int32_t FormatInt32(char* buffer, const FormatSpec& spec, uint32_t value);
int32_t FormatInt64(char* buffer, const FormatSpec& spec, uint64_t value);
int32_t FormatDouble(char* buffer, const FormatSpec& spec, double value);

// Decimal digits of a finite value, rounded half-up on the exact decimal expansion: Ecvt gives
// count significant digits, Fcvt the integer digits and count digits after the point (none
// before it for values below 1). *decimalExponent is the number of digits before the point
// (Ecvt of zero: 1). The digits are terminated; returns their number.
int32_t EcvtDigits(double value, int32_t count, char* digits, int32_t* decimalExponent, bool* negative);
int32_t FcvtDigits(double value, int32_t count, char* digits, int32_t* decimalExponent, bool* negative);

} // namespace Zazi::StdC
