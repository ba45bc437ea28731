/*
 * Parses a format from left to right and sends the text to a sink piece by piece. Engine::Run
 * passes literal runs on, gathers each conversion into a FormatSpec and fetches its argument;
 * numbers then go through WriteAscii and strings through WriteString. Both lead to WritePadded for
 * the field padding and to Engine::Write, which counts and forwards. A refusal by the sink travels
 * back to Run, which ends the sink and returns -1, while an invalid specification is copied as
 * text and the run continues.
 */
#pragma once
// The print engine shared by the 8-bit and the 16-bit entry points. Only Printf.cpp and
// Printf16.cpp include this; everyone else goes through Printf.h.
#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "runtime/Int128.h"
#include "runtime/NumberText.h"
#include "runtime/Printf.h"
#include "runtime/StringFunctions.h"
#include "runtime/TextConvert.h"
#include "runtime/TextTables.h"

namespace Zazi::StdC::PrintfDetail {

// Strings of another width are converted into a buffer of this many units (terminator included).
constexpr int32_t kConvertedCapacity = 1032;
// The longest converted text without its terminator, 1031 units. WriteString measures up to 1032,
// so a length above this value means too long rather than exactly full.
constexpr int32_t kConvertedMax = kConvertedCapacity - 1;

// The layout of int128_t without its constructors: a class with a constructor of its own cannot
// be taken out of a variable argument list by every compiler, this plain copy can.
struct Int128Words {
    uint32_t mWords[4];
};
// va_arg finds a struct by its size and alignment under the platform's calling convention, so a
// mismatch would make it read other bytes than the caller passed and misplace the arguments after
// it.
static_assert(sizeof(Int128Words) == sizeof(int128_t) && alignof(Int128Words) == alignof(int128_t));

template <typename Char>
using EngineWriter = int32_t (*)(const Char* text, size_t length, void* context, int32_t state);

// Where the engine's output goes. The engine hands every piece to its sink in the same order and
// with the same bounds whatever the sink; a sink answers false to stop the formatting.
template <typename Char>
class CallbackSink {
public:
    CallbackSink(EngineWriter<Char> writer, void* context) : mWriter(writer), mContext(context) {}
    bool Begin() { return mWriter(nullptr, 0, mContext, kPrintfBegin) != -1; }
    void End() { mWriter(nullptr, 0, mContext, kPrintfEnd); }
    bool Write(const Char* text, size_t length) { return mWriter(text, length, mContext, kPrintfWrite) != -1; }

private:
    EngineWriter<Char> mWriter;
    void* mContext;
};

// Copies a piece of up to 16 bytes with two overlapping loads and stores and no call; longer
// ones go to memcpy. Nothing outside the piece is read.
template <typename Char>
inline void CopyUnits(Char* out, const Char* text, size_t length) {
    const size_t bytes = length * sizeof(Char);
    auto* to = reinterpret_cast<unsigned char*>(out);
    const auto* from = reinterpret_cast<const unsigned char*>(text);
    if (bytes >= 8) {
        if (bytes > 16) {
            std::memcpy(to, from, bytes);
            return;
        }
        // Both loads come before both stores. For 11 bytes the head covers bytes 0 to 7 and the
        // tail bytes 3 to 10; bytes 3 to 7 are written twice with the same values.
        uint64_t head;
        uint64_t tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + bytes - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + bytes - 8, &tail, 8);
    } else if (bytes >= 4) {
        uint32_t head;
        uint32_t tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + bytes - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + bytes - 4, &tail, 4);
    } else {
        for (size_t i = 0; i < bytes; ++i) to[i] = from[i];
    }
}

// The caller's own argument list as the engine takes it (a pointer to a va_list object). Where
// va_list is an array, a va_list parameter is already a pointer to the caller's object; elsewhere
// the parameter is an object of its own. Reading the arguments through it is what C allows of a
// function given a va_list (the caller's list is spent afterwards); it spares the copy, whose
// wide load waits on the narrow stores that just built the list.
template <typename List>
inline va_list* ArgumentList(List& args) {
    // Decided at compile time because each form fits only one kind of va_list. Where it is an
    // array, the parameter has decayed to a pointer to the first element, which has the address of
    // the whole array.
    if constexpr (std::is_array_v<va_list>) {
        return reinterpret_cast<va_list*>(args);
    } else {
        return &args;
    }
}

template <typename Char>
struct Literals {
    static constexpr Char kNull[] = {'(', 'n', 'u', 'l', 'l', ')'};
    // Fill takes its chunk size from this array for kZeros too, so both must keep the same length
    // of 32 units.
    static constexpr Char kBlanks[] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    static constexpr Char kZeros[] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                                      '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'};
};

// Length of a text of unknown length, reading no further than limit units.
template <typename Char>
inline size_t BoundedLength(const Char* text, size_t limit) {
    if constexpr (sizeof(Char) == 1) {
        return strnlen(text, limit);
    } else {
        // The limit is tested before the unit is read, so a text with a precision needs no
        // terminator: with limit 3 only units 0 to 2 are touched.
        size_t n = 0;
        while (n < limit && text[n] != 0) ++n;
        return n;
    }
}

template <typename Char>
inline size_t FullLength(const Char* text) {
    if constexpr (sizeof(Char) == 1) {
        return std::strlen(text);
    } else if constexpr (sizeof(Char) == 2) {
        return Strlen16(text);
    } else {
        size_t n = 0;
        while (text[n] != 0) ++n;
        return n;
    }
}

// Longest prefix of the first length bytes that does not end inside a UTF-8 sequence.
inline size_t WholeUtf8Prefix(const char* text, size_t length) {
    const auto* s = reinterpret_cast<const uint8_t*>(text);
    // Looks back for the lead byte of the last sequence, which has at most three bytes after it.
    // For the bytes 61 E2 82 the search stops at E2 with back 2; that lead announces 3 bytes, more
    // than the 2 present, so the result is 1. With AC added, back reaches 3 and the full length 4
    // is kept.
    for (size_t back = 1; back <= 3 && back <= length; ++back) {
        const uint8_t c = s[length - back];
        if ((c & 0xC0) != 0x80) {
            return Utf8LeadLength[c] > back ? length - back : length;
        }
    }
    // Reached when the bytes examined are all continuation bytes, such as the last three of a
    // complete four-byte sequence, and for an empty text. Nothing is cut then.
    return length;
}

// One object formats one text: Run adds to mCount and does not reset it, so a second Run would
// return the sum of both. The sink is held by reference and must outlive the engine.
template <typename Char, typename Sink = CallbackSink<Char>>
class Engine {
public:
    explicit Engine(Sink& sink) : mSink(sink) {}

    int32_t Run(const Char* format, va_list* args);

private:
    enum TextWidth { kText8, kText16, kText32 };

    bool Write(const Char* text, size_t length) {
        // Counted before the sink sees it, so the total is what the text needs even if a bounded
        // writer stores less. Empty pieces do not reach the sink.
        mCount += length;
        return length == 0 || mSink.Write(text, length);
    }
    // The text FormatInteger makes for d, i, u, x and X without precision, grouping or '#' and
    // with a width up to kQuickWidth, made without its general steps. Returns the length.
    static constexpr int32_t kQuickWidth = 40;
    static int32_t QuickInteger(char* text, const FormatSpec& spec, uint64_t magnitude, bool negative);
    bool Fill(const Char* source, size_t count);
    bool WritePadded(const FormatSpec& spec, const Char* text, size_t length);
    // ASCII from the conversion helpers, widened for the 16-bit engine.
    bool WriteAscii(const FormatSpec& spec, const char* text, int32_t length);
    // Returns false when the specification is invalid (nothing written, nothing counted).
    bool WriteString(const FormatSpec& spec, TextWidth width, bool precisionGiven, va_list* args, bool* failed);

    Sink& mSink;
    uint64_t mCount = 0;
};

template <typename Char, typename Sink>
int32_t Engine<Char, Sink>::QuickInteger(char* text, const FormatSpec& spec, uint64_t magnitude, bool negative) {
    const bool hex = spec.mConversion == 'x' || spec.mConversion == 'X';
    // Hex digits are the significant bits in groups of four, rounded up: 0x1F has 59 leading
    // zeros, so (67 - 59) / 4 gives 2. Zero is set apart because __builtin_clzll is undefined for
    // it.
    const int32_t digitCount = hex ? (magnitude == 0 ? 1 : (67 - __builtin_clzll(magnitude)) / 4)
                                   : CountDecimalDigits(magnitude);
    char* out = text;
    if (spec.mConversion == 'd' || spec.mConversion == 'i') {
        if (negative) {
            *out++ = '-';
        } else if (spec.mSign == FormatSpec::kSignAlways) {
            *out++ = '+';
        } else if (spec.mSign == FormatSpec::kSignBlank) {
            *out++ = ' ';
        }
    }
    // The zeros belong between the sign and the digits and fill the whole width here, so
    // WritePadded finds nothing left to pad. For %06d and -42, the sign takes 1 and the digits 2,
    // and 3 zeros give -00042. Blanks are left to WritePadded.
    if (spec.mAlignment == FormatSpec::kAlignZero) {
        for (int32_t zeros = spec.mWidth - static_cast<int32_t>(out - text) - digitCount; zeros > 0; --zeros) *out++ = '0';
    }
    // The digits are written where they stay, from the last one back.
    char* const end = out + digitCount;
    // digitCount has to be exact: the digits are laid down backwards from here, and a wrong count
    // would leave a gap or run over the sign.
    char* p = end;
    if (hex) {
        const char* digits = spec.mConversion == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
        do {
            *--p = digits[magnitude & 15];
            magnitude >>= 4;
        } while (p != out);
        return static_cast<int32_t>(end - text);
    }
    // Four digits a step, the two pairs of a step apart from each other; 32-bit arithmetic
    // once the value fits it.
    const auto pairAt = [](char* at, uint32_t pair) {
        at[0] = TwoDigitTable[2 * pair];
        at[1] = TwoDigitTable[2 * pair + 1];
    };
    // A step takes the last four digits, inner zeros included: 12345678901 gives 8901 as the pairs
    // 89 and 01 and leaves 1234567, which fits 32 bits and moves to the next loop.
    while (magnitude > UINT32_MAX) {
        const auto four = static_cast<uint32_t>(magnitude % 10000);
        magnitude /= 10000;
        p -= 4;
        pairAt(p, four / 100);
        pairAt(p + 2, four % 100);
    }
    auto value = static_cast<uint32_t>(magnitude);
    while (value >= 10000) {
        const uint32_t four = value % 10000;
        value /= 10000;
        p -= 4;
        pairAt(p, four / 100);
        pairAt(p + 2, four % 100);
    }
    // At most four digits are left. 123 writes 23 and then the single 1, 1234 writes 34 and then
    // 12, and 0 goes straight to the last branch as one digit.
    if (value >= 100) {
        p -= 2;
        pairAt(p, value % 100);
        value /= 100;
    }
    if (value >= 10) {
        p -= 2;
        pairAt(p, value);
    } else {
        *--p = static_cast<char>('0' + value);
    }
    return static_cast<int32_t>(end - text);
}

template <typename Char, typename Sink>
bool Engine<Char, Sink>::Fill(const Char* source, size_t count) {
    constexpr size_t kChunk = sizeof(Literals<Char>::kBlanks) / sizeof(Char);
    while (count > 0) {
        const size_t n = count < kChunk ? count : kChunk;
        if (!Write(source, n)) return false;
        count -= n;
    }
    return true;
}

template <typename Char, typename Sink>
bool Engine<Char, Sink>::WritePadded(const FormatSpec& spec, const Char* text, size_t length) {
    const size_t width = spec.mWidth > 0 ? static_cast<size_t>(spec.mWidth) : 0;
    if (width <= length) return Write(text, length);
    const size_t pad = width - length;
    switch (spec.mAlignment) {
    case FormatSpec::kAlignLeft:
        return Write(text, length) && Fill(Literals<Char>::kBlanks, pad);
    case FormatSpec::kAlignZero:
        // A sign has to stay in front of the zeros: -42 in width 6 goes out as the three pieces -,
        // 000 and 42.
        if (length > 0 && (text[0] == '-' || text[0] == '+' || text[0] == ' ')) {
            return Write(text, 1) && Fill(Literals<Char>::kZeros, pad) && Write(text + 1, length - 1);
        }
        return Fill(Literals<Char>::kZeros, pad) && Write(text, length);
    default:
        return Fill(Literals<Char>::kBlanks, pad) && Write(text, length);
    }
}

template <typename Char, typename Sink>
bool Engine<Char, Sink>::WriteAscii(const FormatSpec& spec, const char* text, int32_t length) {
    if constexpr (sizeof(Char) == 1) {
        return WritePadded(spec, text, static_cast<size_t>(length));
    } else {
        // FormatDouble has the largest helper buffer, 1536 characters against 1088 for the integer
        // helpers, so this size covers the text of either. The loop relies on that.
        Char wide[kFormatDoubleBufferSize];
        for (int32_t i = 0; i < length; ++i) wide[i] = static_cast<uint8_t>(text[i]);
        return WritePadded(spec, wide, static_cast<size_t>(length));
    }
}

template <typename Char, typename Sink>
bool Engine<Char, Sink>::WriteString(const FormatSpec& spec, TextWidth width, bool precisionGiven, va_list* args,
                               bool* failed) {
    const size_t limit = precisionGiven ? static_cast<size_t>(spec.mPrecision) : SIZE_MAX;
    // The return value and *failed answer different questions: true means the specification was
    // valid, *failed that the sink refused. Hence true is returned even after a refused write.
    const auto emit = [&](const Char* text, size_t length) {
        if (!WritePadded(spec, text, length)) *failed = true;
        return true;
    };
    // The null text gets the normal padding but ignores the precision, so %.2s with a null pointer
    // still prints all six characters.
    const auto emitNull = [&]() { return emit(Literals<Char>::kNull, sizeof(Literals<Char>::kNull) / sizeof(Char)); };

    // Tested first because the comparison further down only tells 8-bit text from the rest and
    // would take kText32 for the 16-bit engine's own width.
    if (width == kText32) {
        const char32_t* text = va_arg(*args, const char32_t*);
        if (text == nullptr) return emitNull();
        const size_t length = BoundedLength(text, limit < size_t{kConvertedCapacity} ? limit : size_t{kConvertedCapacity});
        if constexpr (sizeof(Char) == 1) {
            // Refused before anything is written but after the pointer was taken, so the
            // conversions that follow still get their own arguments.
            if (length > static_cast<size_t>(kConvertedMax)) return false;
            char converted[kConvertedCapacity];
            Utf32ToUtf8(converted, kConvertedCapacity, text, static_cast<int32_t>(length));
            return emit(converted, std::strlen(converted));
        } else {
            // One unit per character: what lies beyond the 16-bit range cannot be shown.
            const size_t n = length < static_cast<size_t>(kConvertedMax) ? length : static_cast<size_t>(kConvertedMax);
            Char converted[kConvertedCapacity];
            Utf32ToUtf16(converted, kConvertedCapacity, text, static_cast<int32_t>(n));
            return emit(converted, n);
        }
    }

    // Both sides are true for 8-bit text in the 8-bit engine and both are false for 16-bit text in
    // the 16-bit engine. Either way the text already has the sink's character type.
    if ((width == kText8) == (sizeof(Char) == 1)) {
        // The engine's own width: no copy and no length limit.
        const Char* text = va_arg(*args, const Char*);
        if (text == nullptr) return emitNull();
        return emit(text, precisionGiven ? BoundedLength(text, limit) : FullLength(text));
    }

    if constexpr (sizeof(Char) == 1) {
        const char16_t* text = va_arg(*args, const char16_t*);
        if (text == nullptr) return emitNull();
        const size_t length = BoundedLength(text, limit < size_t{kConvertedCapacity} ? limit : size_t{kConvertedCapacity});
        if (length > static_cast<size_t>(kConvertedMax)) return false;
        char converted[kConvertedCapacity];
        Utf16ToUtf8(converted, kConvertedCapacity, text, static_cast<int32_t>(length));
        return emit(converted, std::strlen(converted));
    } else {
        const char* text = va_arg(*args, const char*);
        if (text == nullptr) return emitNull();
        size_t length = BoundedLength(text, limit < size_t{kConvertedCapacity} ? limit : size_t{kConvertedCapacity});
        if (length > static_cast<size_t>(kConvertedMax)) return false;
        // A precision that ends inside a sequence keeps the sequence out rather than breaking it.
        if (precisionGiven) length = WholeUtf8Prefix(text, length);
        Char converted[kConvertedCapacity];
        // Valid UTF-8 never gives more 16-bit units than it has bytes, since up to three bytes
        // give one unit and four give two, so 1031 bytes fit. A negative result refuses the
        // specification.
        const int32_t units = Utf8ToUtf16(converted, kConvertedCapacity, text, static_cast<int32_t>(length));
        if (units < 0) return false;
        return emit(converted, static_cast<size_t>(units < kConvertedMax ? units : kConvertedMax));
    }
}

template <typename Char, typename Sink>
int32_t Engine<Char, Sink>::Run(const Char* format, va_list* args) {
    // Every way out of Run goes through here, so the sink gets its End exactly once, also when
    // Begin or a write was refused.
    const auto finish = [this](bool ok) -> int32_t {
        mSink.End();
        if (!ok) return -1;
        return mCount > static_cast<uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(mCount);
    };
    if (!mSink.Begin()) return finish(false);

    const Char* p = format;
    for (;;) {
        const Char* literal = p;
        while (*p != 0 && *p != '%') ++p;
        if (p != literal && !Write(literal, static_cast<size_t>(p - literal))) return finish(false);
        if (*p == 0) break;

        const Char* start = p++;
        if (*p == '%') {
            if (!Write(p++, 1)) return finish(false);
            continue;
        }

        FormatSpec spec;
        bool left = false;
        bool zero = false;
        // Flags may come in any order and repeat. A 0 is a flag only here, before the width: %-08d
        // sets both left and zero with width 8, and left wins when the alignment is chosen.
        for (;; ++p) {
            if (*p == '-') {
                left = true;
            } else if (*p == '0') {
                zero = true;
            } else if (*p == '+') {
                spec.mSign = FormatSpec::kSignAlways;
            } else if (*p == ' ') {
                if (spec.mSign != FormatSpec::kSignAlways) spec.mSign = FormatSpec::kSignBlank;
            } else if (*p == '#') {
                spec.mAlternate = true;
            } else if (*p == '\'') {
                spec.mGrouping = true;
            } else {
                break;
            }
        }

        int64_t width = 0;
        if (*p == '*') {
            ++p;
            width = va_arg(*args, int);
            // A negative width from an argument means left-aligned, as in C. It is negated in 64
            // bits, so even INT_MIN has a positive counterpart.
            if (width < 0) {
                left = true;
                width = -width;
            }
        } else {
            for (; *p >= '0' && *p <= '9'; ++p) {
                // Further digits are still consumed but no longer added once the value has passed
                // INT32_MAX. It cannot overflow 64 bits that way and stays large enough to fail
                // the check below.
                if (width <= INT32_MAX) width = width * 10 + (*p - '0');
            }
        }
        bool invalid = width > kPrintfMaxWidth;
        spec.mWidth = invalid ? 0 : static_cast<int32_t>(width);

        bool precisionGiven = false;
        if (*p == '.') {
            ++p;
            int64_t precision = 0;
            if (*p == '*') {
                ++p;
                precision = va_arg(*args, int);
            } else {
                for (; *p >= '0' && *p <= '9'; ++p) {
                    if (precision <= INT32_MAX) precision = precision * 10 + (*p - '0');
                }
            }
            // A negative precision from an argument means none, as in C.
            if (precision >= 0) {
                precisionGiven = true;
                spec.mPrecision = precision > INT32_MAX ? INT32_MAX : static_cast<int32_t>(precision);
            }
        }

        // The units ahead are tested in order and && stops at the first mismatch, so a format that
        // ends inside a modifier is not read past its terminator.
        switch (*p) {
        case 'h':
            if (p[1] == 'h') {
                spec.mLength = PrintfLength::Char;
                p += 2;
            } else {
                spec.mLength = PrintfLength::Short;
                ++p;
            }
            break;
        case 'l':
            if (p[1] == 'l') {
                spec.mLength = PrintfLength::LongLong;
                p += 2;
            } else {
                spec.mLength = PrintfLength::Long;
                ++p;
            }
            break;
        case 'q': spec.mLength = PrintfLength::Quad; ++p; break;
        case 'j': spec.mLength = PrintfLength::IntMax; ++p; break;
        case 'z': spec.mLength = PrintfLength::Size; ++p; break;
        case 't': spec.mLength = PrintfLength::PtrDiff; ++p; break;
        case 'L': spec.mLength = PrintfLength::LongDouble; ++p; break;
        case 'I':
            if (p[1] == '8') {
                spec.mLength = PrintfLength::I8;
                p += 2;
            } else if (p[1] == '1' && p[2] == '6') {
                spec.mLength = PrintfLength::I16;
                p += 3;
            } else if (p[1] == '3' && p[2] == '2') {
                spec.mLength = PrintfLength::I32;
                p += 3;
            } else if (p[1] == '6' && p[2] == '4') {
                spec.mLength = PrintfLength::I64;
                p += 3;
            } else if (p[1] == '1' && p[2] == '2' && p[3] == '8') {
                spec.mLength = PrintfLength::I128;
                p += 4;
            } else {
                ++p;
                invalid = true;
                goto copyLiterally;
            }
            break;
        default: break;
        }

        {
            // The surrounding block ends the scope of conversion before copyLiterally. Without it
            // the goto above would jump past an initialization into its scope, which C++ forbids.
            const Char conversion = *p;
            if (conversion == 0) goto copyLiterally;
            ++p;
            if (invalid) goto copyLiterally;
            // The helpers work on this narrowed letter, but the switch tests the full unit: in
            // 16-bit text 0x0164 narrows to 0x64, the letter d, and still matches no case.
            spec.mConversion = static_cast<char>(conversion);
            // For numbers the limit keeps the digits within the fixed buffers. Strings are exempt,
            // as their precision only bounds how much is read.
            if (precisionGiven && spec.mPrecision > kPrintfMaxPrecision && conversion != 's' && conversion != 'S')
                goto copyLiterally;

            switch (conversion) {
            case 'p':
                spec.mConversion = 'x';
                spec.mLength = sizeof(void*) == 8 ? PrintfLength::I64 : PrintfLength::I32;
                spec.mAlternate = false;
                // A given precision turns the zero flag off and keeps pointers out of the quick
                // path. The unchanged conversion still says p, which is how the fetch below knows
                // to take a void pointer.
                precisionGiven = true;
                spec.mPrecision = 1;
                [[fallthrough]];
            case 'd':
            case 'i':
            case 'o':
            case 'u':
            case 'x':
            case 'X':
            case 'b': {
                if (!precisionGiven) spec.mPrecision = 1;
                // As in C, a precision switches the zero flag off, and left beats both: %08.3d of
                // 5 gives five blanks and 005.
                spec.mAlignment = left ? FormatSpec::kAlignLeft
                                       : (zero && !precisionGiven ? FormatSpec::kAlignZero : FormatSpec::kAlignRight);
                const bool isSigned = spec.mConversion == 'd' || spec.mConversion == 'i';
                uint64_t bits = 0;
                // False means that only the low 32 bits count. A signed char of -1 is kept as
                // 0xFFFFFFFF with the upper half zero, and its sign is found again through
                // int32_t.
                bool wide = false;
                switch (spec.mLength) {
                case PrintfLength::Char:
                case PrintfLength::I8: {
                    const int value = va_arg(*args, int);
                    bits = isSigned ? static_cast<uint32_t>(static_cast<int8_t>(value)) : static_cast<uint8_t>(value);
                    break;
                }
                case PrintfLength::Short:
                case PrintfLength::I16: {
                    const int value = va_arg(*args, int);
                    bits = isSigned ? static_cast<uint32_t>(static_cast<int16_t>(value)) : static_cast<uint16_t>(value);
                    break;
                }
                // long, size_t and ptrdiff_t keep their native width.
                case PrintfLength::Long:
                    bits = static_cast<uint64_t>(va_arg(*args, long));
                    wide = sizeof(long) == 8;
                    break;
                case PrintfLength::Size:
                    bits = static_cast<uint64_t>(va_arg(*args, size_t));
                    wide = sizeof(size_t) == 8;
                    break;
                case PrintfLength::PtrDiff:
                    bits = static_cast<uint64_t>(va_arg(*args, ptrdiff_t));
                    wide = sizeof(ptrdiff_t) == 8;
                    break;
                case PrintfLength::LongLong:
                case PrintfLength::Quad:
                case PrintfLength::IntMax:
                case PrintfLength::I64:
                    bits = conversion == 'p' ? reinterpret_cast<uintptr_t>(va_arg(*args, void*))
                                             : static_cast<uint64_t>(va_arg(*args, long long));
                    wide = true;
                    break;
                case PrintfLength::I128: {
                    // va_arg takes only plain types; the words read the same bytes as the class.
                    const Int128Words words = va_arg(*args, Int128Words);
                    bits = words.mWords[0] | static_cast<uint64_t>(words.mWords[1]) << 32;
                    wide = true;
                    break;
                }
                default:
                    bits = conversion == 'p' ? reinterpret_cast<uintptr_t>(va_arg(*args, void*))
                                             : static_cast<uint32_t>(va_arg(*args, int));
                    break;
                }
                const char c = spec.mConversion;
                if (!precisionGiven && !spec.mGrouping && !spec.mAlternate && spec.mWidth <= kQuickWidth &&
                    (c == 'd' || c == 'i' || c == 'u' || c == 'x' || c == 'X')) {
                    // The common forms: the same text as FormatInteger, handed over the same way.
                    uint64_t magnitude = wide ? bits : static_cast<uint32_t>(bits);
                    bool negative = false;
                    if (isSigned) {
                        negative = wide ? static_cast<int64_t>(magnitude) < 0 : static_cast<int32_t>(magnitude) < 0;
                        // Negated as unsigned, which is defined for the smallest value too:
                        // INT64_MIN becomes 9223372036854775808, where a signed negation would
                        // overflow. The 32-bit form keeps the upper half zero.
                        if (negative) magnitude = wide ? 0 - magnitude : static_cast<uint32_t>(0u - static_cast<uint32_t>(magnitude));
                    }
                    // Room for 64 characters: zero padding makes at most 40, and without it a sign
                    // and 20 digits make 21.
                    char text[kQuickWidth + 24];
                    if (!WriteAscii(spec, text, QuickInteger(text, spec, magnitude, negative))) return finish(false);
                    continue;
                }
                char text[kFormatIntBufferSize];
                const int32_t length = wide ? FormatInt64(text, spec, bits) : FormatInt32(text, spec, static_cast<uint32_t>(bits));
                if (!WriteAscii(spec, text, length)) return finish(false);
                continue;
            }
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
            case 'a':
            case 'A': {
                if (!precisionGiven) spec.mPrecision = 6;
                // A precision of 0 counts as 1 for %g, so %.0g shows one significant digit.
                if (spec.mPrecision == 0 && conversion != 'e' && conversion != 'E' && conversion != 'f' &&
                    conversion != 'F')
                    spec.mPrecision = 1;
                spec.mAlignment = left ? FormatSpec::kAlignLeft : (zero ? FormatSpec::kAlignZero : FormatSpec::kAlignRight);
                // A long double is passed by rules of its own, so it has to be fetched as that
                // type and is narrowed to double only afterwards.
                const double value = spec.mLength == PrintfLength::LongDouble
                                         ? static_cast<double>(va_arg(*args, long double))
                                         : va_arg(*args, double);
                char text[kFormatDoubleBufferSize];
                const int32_t length = FormatDouble(text, spec, value);
                if (!WriteAscii(spec, text, length)) return finish(false);
                continue;
            }
            case 'c':
            case 'C': {
                spec.mAlignment = left ? FormatSpec::kAlignLeft : FormatSpec::kAlignRight;
                bool wideChar = false;
                switch (spec.mLength) {
                case PrintfLength::None:
                case PrintfLength::Char:
                case PrintfLength::Short:
                case PrintfLength::I8: break;
                case PrintfLength::Long:
                case PrintfLength::I16:
                case PrintfLength::I32: wideChar = sizeof(Char) > 1; break;
                default: goto copyLiterally;
                }
                const int value = va_arg(*args, int);
                const Char c = static_cast<Char>(wideChar ? static_cast<uint16_t>(value) : static_cast<uint8_t>(value));
                // Written by length, not as a terminated text, so %c with the value 0 puts a zero
                // unit into the output and counts it.
                if (!WritePadded(spec, &c, 1)) return finish(false);
                continue;
            }
            case 's':
            case 'S': {
                spec.mAlignment = left ? FormatSpec::kAlignLeft : FormatSpec::kAlignRight;
                // Without a modifier `s` is the engine's own width and `S` the other one.
                const TextWidth own = sizeof(Char) == 1 ? kText8 : kText16;
                const TextWidth other = sizeof(Char) == 1 ? kText16 : kText8;
                TextWidth textWidth = own;
                // An explicit modifier overrides the letter: %hS reads 8-bit text in both engines.
                switch (spec.mLength) {
                case PrintfLength::None: textWidth = conversion == 's' ? own : other; break;
                case PrintfLength::Short:
                case PrintfLength::I8: textWidth = kText8; break;
                case PrintfLength::Long:
                case PrintfLength::I16: textWidth = kText16; break;
                case PrintfLength::I32: textWidth = kText32; break;
                default: goto copyLiterally;
                }
                bool failed = false;
                if (!WriteString(spec, textWidth, precisionGiven, args, &failed)) goto copyLiterally;
                if (failed) return finish(false);
                continue;
            }
            case 'n':
                // Storing through a pointer taken from the argument list is how format-string
                // attacks write memory: the pointer is taken and nothing is stored.
                (void)va_arg(*args, void*);
                continue;
            default: goto copyLiterally;
            }
        }

    copyLiterally:
        // p stands behind the last unit parsed, so scanning resumes there, and the copied text
        // counts towards the result like any literal.
        if (!Write(start, static_cast<size_t>(p - start))) return finish(false);
    }
    return finish(true);
}

} // namespace Zazi::StdC::PrintfDetail
