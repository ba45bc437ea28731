#include "data/json/JsonWriter.h"

#include "runtime/Printf.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace Zazi::Json {

namespace {

constexpr int32_t kKindObject = 9;
constexpr int32_t kKindArray = 12;
// Room for the longest accepted text plus the ".0" that may follow it and a terminator.
constexpr size_t kDoubleTextLimit = 323;
constexpr size_t kDoubleBufferSize = kDoubleTextLimit + 3;

// The character printf puts between the integer and fraction digits, asked once.
char DecimalPoint() {
    static const char point = [] {
        char text[16] = {};
        Zazi::StdC::Snprintf(text, sizeof text, "%f", 0.0);
        return text[1] != '\0' ? text[1] : '.';
    }();
    return point;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A caller's format must be one floating-point conversion and nothing else: any other text,
// a '+' or '0' flag, or a second conversion would make the output something other than a JSON
// number (or read an argument that is not there).
bool IsDoubleFormat(const char* format) {
    const char* p = format;
    if (*p++ != '%') return false;
    while (*p == '-' || *p == '#' || *p == ' ') ++p;
    for (int digits = 0; IsDigit(*p); ++p) {
        if (++digits > 3) return false;
    }
    if (*p == '.') {
        ++p;
        for (int digits = 0; IsDigit(*p); ++p) {
            if (++digits > 3) return false;
        }
    }
    if (*p == 'l') ++p;
    if (*p == '\0' || std::strchr("eEfFgG", *p) == nullptr) return false;
    return p[1] == '\0';
}

// The format engine's "%g" (six significant digits, the shorter of the fixed and the exponent
// form) without the engine, into a buffer of kDoubleTextLimit bytes. The engine rounds a value
// lying exactly halfway between two six-digit texts away from zero, where the standard
// conversion rounds it to even; such a value has exactly seven significant digits in its
// shortest text, the last a 5, and for those (and the few others that look alike, and zeros)
// this answers false, leaving them to the engine.
bool DefaultDoubleText(double value, char* text, int32_t* length) {
    // The engine writes a negative zero without its sign.
    if (value == 0.0) return false;
    char shortest[32];
    const std::to_chars_result made = std::to_chars(shortest, shortest + sizeof shortest, value);
    if (made.ec != std::errc()) return false;
    int32_t digits = 0;     // significant digits so far, trailing zeros included
    int32_t nonZero = 0;    // the same up to the last digit that is not a zero
    char last = '0';
    for (const char* p = shortest; p < made.ptr && *p != 'e'; ++p) {
        if (*p < '0' || *p > '9' || (digits == 0 && *p == '0')) continue;
        ++digits;
        if (*p != '0') {
            nonZero = digits;
            last = *p;
        }
    }
    if (nonZero == 7 && last == '5') return false;
    const std::to_chars_result written = std::to_chars(text, text + kDoubleTextLimit, value, std::chars_format::general, 6);
    if (written.ec != std::errc()) return false;
    *length = static_cast<int32_t>(written.ptr - text);
    return true;
}

// The same text as DefaultDoubleText followed by the whole-number ".0", straight from the
// value's bits: the value scaled to six digits by one exact power of ten, rounded, and laid out
// as "%g" lays it out. The scaled value (below 1e6) is off the exact one by one rounding, less
// than 2e-10, so its rounding is the exact value's unless it lies within kHalfBand of a half;
// then (and for zeros, values past the exact powers of ten and a point other than '.') this
// answers false and the slower paths decide.
bool SixDigitText(double value, char* text, size_t* length) {
    static constexpr double kHalfBand = 1e-8;
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int32_t biased = static_cast<int32_t>((bits >> 52) & 0x7FF);
    // Zeros, subnormals, infinities and NaN.
    if (biased == 0 || biased == 0x7FF) return false;
    const double magnitude = value < 0 ? -value : value;
    // floor(log10(magnitude)) or one less: 78913 / 2^18 lies just under log10(2).
    int32_t exponent = ((biased - 1023) * 78913) >> 18;
    double scaled = 0;
    for (int tries = 0; tries < 3; ++tries) {
        const int32_t power = 5 - exponent;
        if (power > 22 || power < -22) return false;
        scaled = power >= 0 ? magnitude * kPowers[power] : magnitude / kPowers[-power];
        // Near the halves where the digit count changes, the exponent itself is uncertain.
        if (std::fabs(scaled - 999999.5) < kHalfBand || std::fabs(scaled - 99999.5) < kHalfBand) return false;
        if (scaled >= 999999.5) {
            ++exponent;
        } else if (scaled < 99999.5) {
            --exponent;
        } else {
            break;
        }
    }
    if (scaled >= 999999.5 || scaled < 99999.5) return false;
    const double whole = static_cast<double>(static_cast<uint32_t>(scaled));
    const double fraction = scaled - whole;
    if (fraction > 0.5 - kHalfBand && fraction < 0.5 + kHalfBand) return false;
    uint32_t digits = static_cast<uint32_t>(whole) + (fraction > 0.5 ? 1u : 0u);
    if (digits >= 1000000) {
        digits /= 10;
        ++exponent;
    }
    if (DecimalPoint() != '.') return false;

    char six[6];
    for (int i = 5; i >= 0; --i) {
        six[i] = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    int32_t kept = 6; // significant digits left once trailing zeros go
    while (kept > 1 && six[kept - 1] == '0') --kept;

    char* p = text;
    if (value < 0) *p++ = '-';
    if (exponent >= -4 && exponent < 6) {
        if (exponent >= 0) {
            const int32_t integerDigits = exponent + 1;
            std::memcpy(p, six, static_cast<size_t>(integerDigits));
            p += integerDigits;
            *p++ = '.';
            if (kept > integerDigits) {
                std::memcpy(p, six + integerDigits, static_cast<size_t>(kept - integerDigits));
                p += kept - integerDigits;
            } else {
                // A whole number keeps a double a double when read back.
                *p++ = '0';
            }
        } else {
            *p++ = '0';
            *p++ = '.';
            for (int32_t i = -1; i > exponent; --i) *p++ = '0';
            std::memcpy(p, six, static_cast<size_t>(kept));
            p += kept;
        }
    } else {
        *p++ = six[0];
        if (kept > 1) {
            *p++ = '.';
            std::memcpy(p, six + 1, static_cast<size_t>(kept - 1));
            p += kept - 1;
        }
        *p++ = 'e';
        uint32_t magnitudeOfExponent;
        if (exponent < 0) {
            *p++ = '-';
            magnitudeOfExponent = static_cast<uint32_t>(-exponent);
        } else {
            *p++ = '+';
            magnitudeOfExponent = static_cast<uint32_t>(exponent);
        }
        if (magnitudeOfExponent >= 100) *p++ = static_cast<char>('0' + magnitudeOfExponent / 100);
        *p++ = static_cast<char>('0' + magnitudeOfExponent / 10 % 10);
        *p++ = static_cast<char>('0' + magnitudeOfExponent % 10);
    }
    *p = '\0';
    *length = static_cast<size_t>(p - text);
    return true;
}

} // namespace

JsonWriter::JsonWriter() {
    for (Level& level : mLevels) level = Level{0, 0};
    mLevels[0] = Level{kKindArray, 0};
}

void JsonWriter::Reset() {
    mDepth = 0;
    mLevels[0] = Level{kKindArray, 0};
    mFirstValue = true;
    mNoLineBreak = false;
    mNoComma = false;
}

void JsonWriter::WritePending() {
    const size_t length = mPendingLength;
    mPendingLength = 0;
    if (length == 0) return;
    if (mStream == nullptr || !mStream->Write(mPending, length)) mRefused = true;
}

void JsonWriter::PutEscapedRuns(const char* text, size_t length) {
    size_t runStart = 0;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const uint8_t escapeLength = WriterText::kEscapes.mLength[c];
        if (escapeLength == 0) continue;
        Put(text + runStart, i - runStart);
        Put(WriterText::kEscapes.mText[c], escapeLength);
        runStart = i + 1;
    }
    Put(text + runStart, length - runStart);
}

void JsonWriter::PutLarge(const char* data, size_t length) {
    // Fills the pending text up and hands it over, a buffer at a time.
    while (length > 0) {
        if (mPendingLength == kPendingSize) WritePending();
        const size_t room = kPendingSize - mPendingLength;
        const size_t part = length < room ? length : room;
        std::memcpy(mPending + mPendingLength, data, part);
        mPendingLength += part;
        data += part;
        length -= part;
    }
}

bool JsonWriter::EndOperation() {
    if (mStream == nullptr) {
        // Nothing can take the text: it is dropped, and the operation failed.
        mPendingLength = 0;
        mRefused = false;
        return false;
    }
    if (!mCollect) WritePending();
    const bool refused = mRefused;
    mRefused = false;
    return !refused;
}

bool JsonWriter::Flush() {
    WritePending();
    const bool refused = mRefused;
    mRefused = false;
    return !refused;
}

void JsonWriter::PutSeparator() {
    if (mFirstValue) {
        mFirstValue = false;
        return;
    }
    bool comma;
    if (mNoComma) {
        mNoComma = false;
        comma = false;
    } else {
        comma = mLevels[mDepth].mCount > 0;
    }
    // Set only together with the no-comma flag: the comma decided above is never lost here.
    if (mNoLineBreak) {
        mNoLineBreak = false;
        return;
    }
    if (comma) PutChar(',');
    PutChar('\n');
}

bool JsonWriter::BeginContainer(int32_t kind, char bracket) {
    // Refused before anything is written, so the text stays balanced.
    if (mDepth + 1 >= kMaxLevels) return false;
    mNoLineBreak = false;
    PutSeparator();
    PutChar(bracket);
    if (!EndOperation()) return false;
    ++mLevels[mDepth].mCount;
    ++mDepth;
    mLevels[mDepth] = Level{kind, 0};
    return true;
}

bool JsonWriter::EndContainer(char bracket) {
    // An end without a begin would step below the root level.
    if (mDepth == 0) return false;
    --mDepth;
    mNoComma = true;
    PutSeparator();
    PutChar(bracket);
    return EndOperation();
}

bool JsonWriter::BeginObject() { return BeginContainer(kKindObject, '{'); }
bool JsonWriter::BeginArray() { return BeginContainer(kKindArray, '['); }
bool JsonWriter::EndObject() { return EndContainer('}'); }
bool JsonWriter::EndArray() { return EndContainer(']'); }

bool JsonWriter::WriteName(const char* name, ptrdiff_t length) {
    const size_t size = name == nullptr ? 0 : length < 0 ? std::strlen(name) : static_cast<size_t>(length);
    PutSeparator();
    PutChar('"');
    PutEscapedText(name, size);
    Put("\":", 2);
    // The value goes right behind the colon, whatever happened to the name.
    mNoComma = true;
    mNoLineBreak = true;
    return EndOperation();
}

bool JsonWriter::WriteScalar(const char* text, size_t length) {
    PutSeparator();
    Put(text, length);
    if (!EndOperation()) return false;
    ++mLevels[mDepth].mCount;
    return true;
}

bool JsonWriter::WriteInteger(int64_t value) {
    PutSeparator();
    PutInteger(value);
    if (!EndOperation()) return false;
    ++mLevels[mDepth].mCount;
    return true;
}

bool JsonWriter::WriteDouble(double value, const char* format) {
    char text[kDoubleTextSize];
    size_t size;
    // A value no format can spell is refused before anything is written.
    if (!FormatDouble(value, format, text, &size)) return false;
    return WriteScalar(text, size);
}

bool JsonWriter::FormatDouble(double value, const char* format, char* text, size_t* textSize) {
    static_assert(kDoubleTextSize >= kDoubleBufferSize);
    if ((format == nullptr || (format[0] == '%' && format[1] == 'g' && format[2] == '\0')) &&
        SixDigitText(value, text, textSize)) {
        return true;
    }
    if (!std::isfinite(value)) {
        std::memcpy(text, "null", 4);
        *textSize = 4;
        return true;
    }
    if (format == nullptr || !IsDoubleFormat(format)) format = "%g";

    int32_t length;
    const bool plain = format[0] == '%' && format[1] == 'g' && format[2] == '\0';
    if (!plain || !DefaultDoubleText(value, text, &length)) length = Zazi::StdC::Snprintf(text, kDoubleTextLimit + 1, format, value);
    // A wide field or a long fixed-point text would be cut; six significant digits always fit.
    if (length <= 0 || static_cast<size_t>(length) > kDoubleTextLimit) {
        length = Zazi::StdC::Snprintf(text, kDoubleTextLimit + 1, "%g", value);
        if (length <= 0 || static_cast<size_t>(length) > kDoubleTextLimit) return false;
    }
    size_t size = static_cast<size_t>(length);

    // Keeps a double a double when read back: a whole number gets ".0", and fixed-point zeros
    // beyond the first after the point go.
    if (std::memchr(text, 'e', size) == nullptr && std::memchr(text, 'E', size) == nullptr) {
        const char point = DecimalPoint();
        const char* found = static_cast<const char*>(std::memchr(text, point, size));
        if (found == nullptr) {
            text[size++] = point;
            text[size++] = '0';
        } else {
            const size_t pointAt = static_cast<size_t>(found - text);
            while (size > pointAt + 2 && text[size - 1] == '0') --size;
        }
        text[size] = '\0';
    }
    *textSize = size;
    return true;
}

bool JsonWriter::WriteBool(bool value) { return value ? WriteScalar("true", 4) : WriteScalar("false", 5); }

bool JsonWriter::WriteString(const char* text, ptrdiff_t length) {
    const size_t size = text == nullptr ? 0 : length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    PutSeparator();
    PutChar('"');
    PutEscapedText(text, size);
    PutChar('"');
    if (!EndOperation()) return false;
    ++mLevels[mDepth].mCount;
    return true;
}

bool JsonWriter::WriteNull() { return WriteScalar("null", 4); }

} // namespace Zazi::Json
