/*
 * Turns a printf-like format and its arguments into text in a buffer of limited size. FormatText
 * walks the format, gathers flags, width, precision and length in a NetSpec, takes the matching
 * argument and renders it, mostly in a local scratch array. NetPutPadded then adds sign and
 * padding and feeds a NetFormatSink, which goes on counting when the buffer is full, so the result
 * tells how long the whole text is. NetFixedPoint produces floating-point digits with integer
 * arithmetic, and socket addresses are built by calling the formatter again.
 */
#include "net/NetText.h"

#include "net/NetAddr.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace Zazi::Net {
namespace {

// Widths beyond this are taken as this: no caller pads further, and a count from an argument
// cannot make a pass write billions of characters.
constexpr int32_t kNetFormatMaxWidth = 65535;
// Digits after the point beyond this are not produced.
constexpr int32_t kNetFormatMaxPrecision = 500;
// The lowest bit of a double stands for 2^-1074, so 1074 fraction bits, rounded up to whole words,
// are enough: 1105 / 32 gives 34 words or 1088 bits.
constexpr int32_t kNetFractionWords = (1074 + 31) / 32;
constexpr int32_t kNetFormatDefaultPrecision = 6;

const char kNetDigitsLower[] = "0123456789abcdef";
const char kNetDigitsUpper[] = "0123456789ABCDEF";

// The output: characters beyond the buffer are counted, not written.
struct NetFormatSink {
    // May be null; the text is then only measured.
    char* mBuffer;
    int64_t mSize;
    // Where the next character belongs, whether or not it was written. It is 64 bits wide because
    // it can pass INT32_MAX before the callers clamp it.
    int64_t mPosition;

    void Put(char c) {
        // The last place is kept for the terminator: a size of 8 takes seven characters, a size of
        // 0 or 1 takes none.
        if (mBuffer != nullptr && mPosition < mSize - 1) mBuffer[mPosition] = c;
        ++mPosition;
    }
    void Repeat(char c, int64_t count) {
        for (int64_t i = 0; i < count; ++i) Put(c);
    }
};

// Writes text of length characters with its padding and sign.
void NetPutPadded(NetFormatSink& sink, const void* text, int64_t length, int32_t width, bool rightJustified,
                  bool wide, char pad, char sign) {
    // A width no greater than the length gives no padding; the text is never cut to the width.
    int64_t padCount = width > length ? width - length : 0;
    const auto putText = [&] {
        for (int64_t i = 0; i < length; ++i) {
            // Wide text keeps just the low byte of each unit, so U+0041 and U+0141 both come out
            // as 'A'.
            sink.Put(wide ? static_cast<char>(static_cast<const char16_t*>(text)[i] & 0xff)
                          : static_cast<const char*>(text)[i]);
        }
    };
    if (sign != 0 && padCount > 0) --padCount;  // the sign takes one place of the padding
    if (rightJustified) {
        // Zeros go between the sign and the digits, spaces before the sign: -42 in width 5 gives
        // "-0042" or "  -42".
        if (sign != 0 && pad != ' ') {
            sink.Put(sign);
            sink.Repeat(pad, padCount);
        } else {
            sink.Repeat(pad, padCount);
            if (sign != 0) sink.Put(sign);
        }
        putText();
    } else {
        if (sign != 0) sink.Put(sign);
        putText();
        sink.Repeat(pad, padCount);
    }
}

// Length in 16-bit units up to the zero. The text must not be null, so the callers test for that
// first.
int64_t NetWideLength(const char16_t* text) {
    int64_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

enum class NetLength { None, Char, Short, Long, LongLong, Size, PtrDiff, IntMax, LongDouble };

// One conversion as read from the format. It is made anew for each %, so nothing carries over from
// the one before.
struct NetSpec {
    bool mLeft = false;
    bool mPlus = false;
    bool mZero = false;
    int32_t mWidth = 0;
    // Only the floating-point conversions read it.
    int32_t mPrecision = -1;  // none given
    NetLength mLength = NetLength::None;
    bool mWideText = false;   // "ls"
};

// Decimal, octal or hexadecimal digits of value into the end of buffer; returns the first.
char* NetUnsignedDigits(uint64_t value, uint32_t base, const char* digits, char* end) {
    // Digits come out lowest first, so they are stored backwards from end. The space before end
    // must take the longest number, 22 octal digits for 64 bits.
    char* p = end;
    // The body runs once even for 0, which gives the text "0".
    do {
        *--p = digits[value % base];
        value /= base;
    } while (value != 0);
    return p;
}

// Takes one argument and widens it to 64 bits. The list comes by reference so that the caller's
// position moves on; if the type read is not the one passed, the arguments after it fall out of
// step.
int64_t NetSignedArgument(const NetSpec& spec, va_list& args) {
    switch (spec.mLength) {
    // Types narrower than int arrive as int through an ellipsis, so they are read as int and then
    // cut: 300 under hh gives 44.
    case NetLength::Char: return static_cast<signed char>(va_arg(args, int));
    case NetLength::Short: return static_cast<short>(va_arg(args, int));
    case NetLength::Long: return va_arg(args, long);
    case NetLength::LongLong:
    // L before an integer conversion counts as long long.
    case NetLength::LongDouble: return va_arg(args, long long);
    case NetLength::Size: return static_cast<int64_t>(va_arg(args, size_t));
    case NetLength::PtrDiff: return va_arg(args, ptrdiff_t);
    case NetLength::IntMax: return va_arg(args, intmax_t);
    case NetLength::None: break;
    }
    return va_arg(args, int);
}

uint64_t NetUnsignedArgument(const NetSpec& spec, va_list& args) {
    switch (spec.mLength) {
    // The cut drops whatever lies above the low eight bits: 0x1ff under hh becomes 255.
    case NetLength::Char: return static_cast<unsigned char>(va_arg(args, unsigned));
    case NetLength::Short: return static_cast<unsigned short>(va_arg(args, unsigned));
    case NetLength::Long: return va_arg(args, unsigned long);
    case NetLength::LongLong:
    case NetLength::LongDouble: return va_arg(args, unsigned long long);
    case NetLength::Size: return va_arg(args, size_t);
    case NetLength::PtrDiff: return static_cast<uint64_t>(va_arg(args, ptrdiff_t));
    case NetLength::IntMax: return static_cast<uint64_t>(va_arg(args, uintmax_t));
    case NetLength::None: break;
    }
    return va_arg(args, unsigned);
}

// Fixed-point text of a double: the integer part, then exactly precision digits of the
// fraction, the first dropped digit rounding the last kept one half up. Magnitudes from 2^64
// on (and infinities and NaNs) print "(BIG)". Returns the length; text holds no sign.
int32_t NetFixedPoint(double value, int32_t precision, char* text) {
    const double magnitude = std::fabs(value);
    // 2^64 no longer fits the 64-bit integer part. Below it the left shift further down is at most
    // 11, which keeps the 53-bit mantissa within 64 bits.
    if (!std::isfinite(value) || magnitude >= 18446744073709551616.0) {
        // No terminator is added, here or at the end; the returned length alone bounds the text.
        std::memcpy(text, "(BIG)", 5);
        return 5;
    }
    const uint64_t bits = std::bit_cast<uint64_t>(magnitude);
    const int32_t biased = static_cast<int32_t>((bits >> 52) & 0x7ff);
    uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
    int32_t exponent;
    // From here on the magnitude is mantissa * 2^exponent. A biased exponent of 0 marks zero and
    // subnormals, which lack the implied top bit and share the scale of biased exponent 1, 1 -
    // 1075 = -1074. The 1075 is the bias of 1023 plus the 52 stored mantissa bits.
    if (biased == 0) {
        exponent = -1074;
    } else {
        mantissa |= uint64_t{1} << 52;
        exponent = biased - 1075;
    }

    // The fraction exactly, as a number of 32-bit words over 2^(32 * words): a double's
    // fraction ends at most 1074 bits below the point, so every digit it has is produced.
    uint64_t integer = 0;
    uint32_t fraction[kNetFractionWords] = {};
    int32_t words = 0;
    if (exponent >= 0) {
        integer = mantissa << exponent;
    } else {
        // For example, 2.5 has mantissa 5 * 2^50 and exponent -51: shifting right by 51 leaves 2,
        // and the low 51 bits hold 2^50, which is one half of 2^51.
        const int32_t shift = -exponent;
        // Shifting a 64-bit value by 64 or more is undefined, and a 53-bit mantissa that far below
        // the point is all fraction anyway.
        integer = shift < 64 ? mantissa >> shift : 0;
        const uint64_t fractionBits = shift < 64 ? mantissa & ((uint64_t{1} << shift) - 1) : mantissa;
        words = (shift + 31) / 32;
        // Moves the fraction up until the point lies on a word boundary: a shift of 51 needs two
        // words, so the bits go up by 13. The result has at most 53 + 31 = 84 bits, so the three
        // lowest words hold it and the others stay zero.
        const unsigned __int128 placed = static_cast<unsigned __int128>(fractionBits) << (32 * words - shift);
        for (int32_t i = 0; i < words && i < 3; ++i) fraction[i] = static_cast<uint32_t>(placed >> (32 * i));
    }
    // The next decimal digit of the fraction, which is multiplied by 10.
    const auto nextDigit = [&fraction, words] {
        // Works from the lowest word up; what carries out of the top word is the digit. One word
        // of 0x80000000, a half, times 10 gives carry 5 and leaves 0.
        uint64_t carry = 0;
        for (int32_t i = 0; i < words; ++i) {
            const uint64_t product = static_cast<uint64_t>(fraction[i]) * 10u + carry;
            fraction[i] = static_cast<uint32_t>(product);
            carry = product >> 32;
        }
        return static_cast<int32_t>(carry);
    };

    char digits[kNetFormatMaxPrecision];
    for (int32_t i = 0; i < precision; ++i) digits[i] = static_cast<char>('0' + nextDigit());
    // Has to come after the kept digits, since each call uses one up.
    const int32_t dropped = nextDigit();
    // Nines become zeros while the carry moves left, and a carry past the first digit goes to the
    // integer part: 9.96875 at precision 1 has the digit 9, then 6, and becomes 10.0. At precision
    // 0 the carry goes there directly, so 2.5 gives 3. The integer cannot overflow, as a double
    // with a fraction is below 2^53.
    if (dropped >= 5) {
        int32_t i = precision - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            ++integer;
        }
    }

    // A 64-bit integer has at most 20 decimal digits.
    char integerDigits[24];
    char* const end = integerDigits + sizeof(integerDigits);
    const char* first = NetUnsignedDigits(integer, 10, kNetDigitsLower, end);
    int32_t length = static_cast<int32_t>(end - first);
    std::memcpy(text, first, static_cast<size_t>(length));
    // Precision 0 leaves out the point as well.
    if (precision > 0) {
        text[length++] = '.';
        std::memcpy(text + length, digits, static_cast<size_t>(precision));
        length += precision;
    }
    return length;
}

// The text of a socket address for %A.
int32_t NetSocketAddressText(const sockaddr* address, char* text, int32_t size) {
    uint16_t port = 0;
    int32_t length = 0;
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        const uint8_t* b = v6->sin6_addr.s6_addr;
        port = ntohs(v6->sin6_port);
        // The last four bytes, high byte first, are the IPv4 address carried inside a mapped or
        // NAT64 address.
        const uint32_t embedded = (static_cast<uint32_t>(b[12]) << 24) | (static_cast<uint32_t>(b[13]) << 16) |
                                  (static_cast<uint32_t>(b[14]) << 8) | b[15];
        if (NetAddr::IsV4Mapped(address)) {
            length = NetText::Format(text, size, "[%a]", embedded);
        } else if (NetAddr::IsNat64(address)) {
            length = NetText::Format(text, size, "[64:ff9b::%a]", embedded);
        } else {
            unsigned groups[8];
            // All eight groups are printed, without "::" for a run of zeros.
            for (int32_t i = 0; i < 8; ++i) groups[i] = (static_cast<unsigned>(b[2 * i]) << 8) | b[2 * i + 1];
            length = NetText::Format(text, size, "[%x:%x:%x:%x:%x:%x:%x:%x]", groups[0], groups[1], groups[2],
                                     groups[3], groups[4], groups[5], groups[6], groups[7]);
        }
    } else {
        port = NetAddr::GetPort(address);
        length = NetText::Format(text, size, "[%a]", NetAddr::GetAddress(address));
    }
    // Port 0 is left out. The length test keeps size - length positive and text + length inside
    // the buffer.
    if (port != 0 && length < size) length += NetText::Format(text + length, size - length, ":%d", port);
    return length < size ? length : size - 1;
}

} // namespace

// Continues text at position and returns where the next call goes on, counting characters that did
// not fit. It writes no terminator.
int32_t NetText::PutPadded(char* buffer, int32_t size, const void* text, int32_t position, int32_t width,
                           bool rightJustified, bool wide, char pad, char sign) {
    NetFormatSink sink{buffer, size, position};
    if (text == nullptr) {
        // The replacement is narrow text, so wide must be cleared before the length is taken.
        text = "(null)";
        wide = false;
    }
    const int64_t length = wide ? NetWideLength(static_cast<const char16_t*>(text))
                                : static_cast<int64_t>(std::strlen(static_cast<const char*>(text)));
    NetPutPadded(sink, text, length, width, rightJustified, wide, pad, sign);
    return sink.mPosition > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sink.mPosition);
}

int32_t NetText::FormatChecked(char* buffer, int32_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int32_t result = FormatText(buffer, size, format, args);
    va_end(args);
    return result;
}

int32_t NetText::FormatV(char* buffer, int32_t size, NetFormat format, va_list args) {
    return FormatText(buffer, size, format.Text(), args);
}

// Returns the length of the whole text without its terminator, even if the buffer is null or too
// small: "%d" of 12345 with size 4 writes "123" and returns 5.
int32_t NetText::FormatText(char* buffer, int32_t size, const char* format, va_list incoming) {
    va_list args;
    // Where va_list is an array type, the parameter has become a pointer and could not bind to the
    // va_list& of the argument readers; a local copy can.
    va_copy(args, incoming);
    NetFormatSink sink{buffer, size > 0 ? size : 0, 0};
    const char* f = format;
    while (*f != 0) {
        if (*f != '%') {
            sink.Put(*f++);
            continue;
        }
        ++f;
        if (*f == '%') {
            sink.Put(*f++);
            continue;
        }

        NetSpec spec;
        // Flags may come in any order and repeat; # is accepted without effect.
        for (;; ++f) {
            if (*f == '-') spec.mLeft = true;
            else if (*f == '+') spec.mPlus = true;
            else if (*f == '0') spec.mZero = true;
            else if (*f != '#') break;
        }
        if (*f == '*') {
            spec.mWidth = va_arg(args, int);
            // A negative width means left-justified, as in C. INT32_MIN cannot be negated in 32
            // bits, so it goes straight to the maximum.
            if (spec.mWidth < 0) {
                spec.mLeft = true;
                spec.mWidth = spec.mWidth == INT32_MIN ? kNetFormatMaxWidth : -spec.mWidth;
            }
            ++f;
        } else {
            while (*f >= '0' && *f <= '9') {
                // Past the limit the value stops growing, at 655359 at most, so a long run of
                // digits is passed over without overflow.
                spec.mWidth = spec.mWidth > kNetFormatMaxWidth ? spec.mWidth : spec.mWidth * 10 + (*f - '0');
                ++f;
            }
        }
        if (spec.mWidth > kNetFormatMaxWidth) spec.mWidth = kNetFormatMaxWidth;
        if (*f == '.') {
            ++f;
            if (*f == '*') {
                // A negative value here counts as no precision given.
                spec.mPrecision = va_arg(args, int);
                ++f;
            } else {
                // A point without digits means precision 0.
                spec.mPrecision = 0;
                while (*f >= '0' && *f <= '9') {
                    spec.mPrecision = spec.mPrecision > kNetFormatMaxPrecision ? spec.mPrecision
                                                                               : spec.mPrecision * 10 + (*f - '0');
                    ++f;
                }
            }
        }
        if (*f == 'h') {
            spec.mLength = NetLength::Short;
            if (*++f == 'h') {
                spec.mLength = NetLength::Char;
                ++f;
            }
        } else if (*f == 'l') {
            spec.mLength = NetLength::Long;
            if (*++f == 'l') {
                spec.mLength = NetLength::LongLong;
                ++f;
            } else if (*f == 's') {
                // f stays on the s, which is also the conversion letter.
                spec.mWideText = true;
            }
        } else if (*f == 'q') {
            spec.mLength = NetLength::LongLong;
            ++f;
        } else if (f[0] == 'I' && f[1] == '6' && f[2] == '4') {
            // The tests run left to right and stop at the first mismatch, so they do not read past
            // the terminator.
            spec.mLength = NetLength::LongLong;
            f += 3;
        } else if (*f == 'L') {
            spec.mLength = NetLength::LongDouble;
            ++f;
        } else if (*f == 'j') {
            spec.mLength = NetLength::IntMax;
            ++f;
        } else if (*f == 't') {
            spec.mLength = NetLength::PtrDiff;
            ++f;
        } else if (*f == 'z') {
            spec.mLength = NetLength::Size;
            ++f;
        }
        const char conversion = *f;
        // A format that stops inside a conversion ends the output there: "50%" prints "50".
        if (conversion == 0) break;
        ++f;

        const bool right = !spec.mLeft;
        // Zeros pad only on the left: after a left-justified number they would change it.
        const char pad = spec.mZero && right ? '0' : ' ';
        // The longest fixed-point text takes 20 integer digits, the point and 500 more digits, 521
        // of these 532 characters.
        char text[kNetFormatMaxPrecision + 32];
        char* const textEnd = text + sizeof(text);
        switch (conversion) {
        case 'd':
        case 'i': {
            const int64_t value = NetSignedArgument(spec, args);
            // Negated as unsigned, because INT64_MIN has no positive int64_t: 0 - 2^63 wraps to
            // 2^63.
            const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
            const char* first = NetUnsignedDigits(magnitude, 10, kNetDigitsLower, textEnd);
            const char sign = value < 0 ? '-' : (spec.mPlus ? '+' : 0);
            NetPutPadded(sink, first, textEnd - first, spec.mWidth, right, false, pad, sign);
            break;
        }
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            const uint64_t value = NetUnsignedArgument(spec, args);
            const uint32_t base = conversion == 'u' ? 10 : (conversion == 'o' ? 8 : 16);
            const char* first =
                NetUnsignedDigits(value, base, conversion == 'X' ? kNetDigitsUpper : kNetDigitsLower, textEnd);
            NetPutPadded(sink, first, textEnd - first, spec.mWidth, right, false, pad, 0);
            break;
        }
        case 'c': {
            const char c = static_cast<char>(va_arg(args, int));
            // The explicit length of 1 lets a zero character through.
            NetPutPadded(sink, &c, 1, spec.mWidth, right, false, pad, 0);
            break;
        }
        case 's':
        case 'S': {
            if (conversion == 'S' || spec.mWideText) {
                const char16_t* wide = va_arg(args, const char16_t*);
                if (wide != nullptr) {
                    NetPutPadded(sink, wide, NetWideLength(wide), spec.mWidth, right, true, pad, 0);
                    break;
                }
                NetPutPadded(sink, "(null)", 6, spec.mWidth, right, false, pad, 0);
                break;
            }
            const char* narrow = va_arg(args, const char*);
            if (narrow == nullptr) narrow = "(null)";
            NetPutPadded(sink, narrow, static_cast<int64_t>(std::strlen(narrow)), spec.mWidth, right, false, pad, 0);
            break;
        }
        case 'p': {
            const void* pointer = va_arg(args, const void*);
            if (pointer == nullptr) {
                NetPutPadded(sink, "(null)", 6, spec.mWidth, right, false, pad, 0);
                break;
            }
            // Gives $ and at least eight digits: 0x1a2b prints as "$00001a2b", and longer values
            // print in full.
            char* first = NetUnsignedDigits(reinterpret_cast<uintptr_t>(pointer), 16, kNetDigitsLower, textEnd);
            while (textEnd - first < 8) *--first = '0';
            *--first = '$';
            NetPutPadded(sink, first, textEnd - first, spec.mWidth, right, false, pad, 0);
            break;
        }
        case 'n':
            // Taken so that the arguments after it stay in step; nothing is stored.
            (void)va_arg(args, void*);
            break;
        case 'e':
        case 'f':
        case 'g':
        case 'E':
        case 'F':
        case 'G': {
            // The two types are passed differently, so the one read must be the one the format
            // names.
            const double value = spec.mLength == NetLength::LongDouble ? static_cast<double>(va_arg(args, long double))
                                                                        : va_arg(args, double);
            int32_t precision = spec.mPrecision < 0 ? kNetFormatDefaultPrecision : spec.mPrecision;
            if (precision > kNetFormatMaxPrecision) precision = kNetFormatMaxPrecision;
            const int32_t length = NetFixedPoint(value, precision, text);
            // Only "(BIG)" starts with a parenthesis, and it gets neither sign nor zero padding.
            // Otherwise the sign comes from the value before rounding, so -0.001 at precision 2
            // prints "-0.00".
            const bool big = text[0] == '(';
            const char sign = big ? 0 : (value < 0 ? '-' : (spec.mPlus ? '+' : 0));
            NetPutPadded(sink, text, length, spec.mWidth, right, false, big ? ' ' : pad, sign);
            break;
        }
        case 'a': {
            const uint32_t address = va_arg(args, uint32_t);
            NetAddr::FormatDotted(address, text, static_cast<int32_t>(sizeof(text)));
            NetPutPadded(sink, text, static_cast<int64_t>(std::strlen(text)), spec.mWidth, right, false, pad, 0);
            break;
        }
        case 'A': {
            const auto* address = va_arg(args, const sockaddr*);
            if (address == nullptr) {
                NetPutPadded(sink, "(null)", 6, spec.mWidth, right, false, pad, 0);
                break;
            }
            const int32_t length = NetSocketAddressText(address, text, static_cast<int32_t>(sizeof(text)));
            NetPutPadded(sink, text, length, spec.mWidth, right, false, pad, 0);
            break;
        }
        case 'C': {
            const uint32_t code = va_arg(args, uint32_t);
            char chars[4];
            for (int32_t i = 0; i < 4; ++i) {
                // High byte first, with bytes outside printable ASCII shown as *: 0x61620063
                // prints "ab*c".
                const uint8_t byte = static_cast<uint8_t>(code >> (24 - 8 * i));
                chars[i] = byte >= 0x20 && byte < 0x7f ? static_cast<char>(byte) : '*';
            }
            NetPutPadded(sink, chars, 4, spec.mWidth, right, false, pad, 0);
            break;
        }
        default:
            // An unknown conversion prints nothing and takes no argument.
            break;
        }
    }
    va_end(args);
    // The position may lie beyond the buffer; the terminator then takes the last place.
    if (buffer != nullptr && size > 0) buffer[sink.mPosition < size ? sink.mPosition : size - 1] = 0;
    return sink.mPosition > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sink.mPosition);
}

} // namespace Zazi::Net
