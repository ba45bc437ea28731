#include "data/json/JsonWriter.h"

#include "runtime/Printf.h"

#include <cmath>
#include <cstring>

namespace Zazi::Json {

namespace {

constexpr int32_t kKindObject = 9;
constexpr int32_t kKindArray = 12;
constexpr size_t kIntegerBufferSize = 64;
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

const char* EscapeFor(unsigned char c, char (&buffer)[7]) {
    switch (c) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\f': return "\\f";
    case '\r': return "\\r";
    default: break;
    }
    if (c >= 0x20) return nullptr;
    // Other control characters: written raw they would make a text no JSON reader (ours
    // included) takes back.
    static const char kHex[] = "0123456789abcdef";
    buffer[0] = '\\';
    buffer[1] = 'u';
    buffer[2] = '0';
    buffer[3] = '0';
    buffer[4] = kHex[c >> 4];
    buffer[5] = kHex[c & 0x0F];
    buffer[6] = '\0';
    return buffer;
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

bool JsonWriter::WriteRaw(const char* data, size_t length) {
    if (mStream == nullptr) return false;
    return mStream->Write(data, length);
}

bool JsonWriter::WriteSeparator() {
    if (mFirstValue) {
        mFirstValue = false;
        return true;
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
        return true;
    }

    char buffer[64];
    size_t length = 0;
    if (comma) buffer[length++] = ',';
    for (int i = 0; i < 3 && mLineEnd[i] != '\0'; ++i) buffer[length++] = mLineEnd[i];
    const int64_t wanted = static_cast<int64_t>(mDepth) * mIndentation;
    const size_t spaces = wanted < 0 ? 0 : static_cast<size_t>(wanted < 60 ? wanted : 60);
    std::memset(buffer + length, ' ', spaces);
    length += spaces;
    return WriteRaw(buffer, length);
}

bool JsonWriter::WriteEscapedText(const char* text, size_t length) {
    size_t runStart = 0;
    char buffer[7];
    for (size_t i = 0; i < length; ++i) {
        const char* escape = EscapeFor(static_cast<unsigned char>(text[i]), buffer);
        if (escape == nullptr) continue;
        if (i > runStart && !WriteRaw(text + runStart, i - runStart)) return false;
        if (!WriteRaw(escape, std::strlen(escape))) return false;
        runStart = i + 1;
    }
    if (length > runStart) return WriteRaw(text + runStart, length - runStart);
    return true;
}

bool JsonWriter::BeginContainer(int32_t kind, char bracket) {
    // Refused before anything is written, so the text stays balanced.
    if (mDepth + 1 >= kMaxLevels) return false;
    mNoLineBreak = false;
    const bool separated = WriteSeparator();
    if (!WriteRaw(&bracket, 1)) return false;
    ++mLevels[mDepth].mCount;
    ++mDepth;
    mLevels[mDepth] = Level{kind, 0};
    return separated;
}

bool JsonWriter::EndContainer(char bracket) {
    // An end without a begin would step below the root level.
    if (mDepth == 0) return false;
    --mDepth;
    mNoComma = true;
    const bool separated = WriteSeparator();
    const bool written = WriteRaw(&bracket, 1);
    return separated && written;
}

bool JsonWriter::BeginObject() { return BeginContainer(kKindObject, '{'); }
bool JsonWriter::BeginArray() { return BeginContainer(kKindArray, '['); }
bool JsonWriter::EndObject() { return EndContainer('}'); }
bool JsonWriter::EndArray() { return EndContainer(']'); }

bool JsonWriter::WriteName(const char* name, ptrdiff_t length) {
    const size_t size = name == nullptr ? 0 : length < 0 ? std::strlen(name) : static_cast<size_t>(length);
    bool ok = WriteSeparator();
    ok = WriteRaw("\"", 1) && ok;
    ok = ok && WriteEscapedText(name, size);
    ok = ok && WriteRaw("\":", 2);
    // The value goes right behind the colon, whatever happened to the name.
    mNoComma = true;
    mNoLineBreak = true;
    return ok;
}

bool JsonWriter::WriteScalar(const char* text, size_t length) {
    const bool separated = WriteSeparator();
    if (!WriteRaw(text, length)) return false;
    ++mLevels[mDepth].mCount;
    return separated;
}

bool JsonWriter::WriteInteger(int64_t value) {
    char text[kIntegerBufferSize];
    const int32_t length = Zazi::StdC::Snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    if (length <= 0 || static_cast<size_t>(length) >= sizeof text) return false;
    return WriteScalar(text, static_cast<size_t>(length));
}

bool JsonWriter::WriteDouble(double value, const char* format) {
    if (!std::isfinite(value)) return WriteScalar("null", 4);
    if (format == nullptr || !IsDoubleFormat(format)) format = "%g";

    char text[kDoubleBufferSize];
    int32_t length = Zazi::StdC::Snprintf(text, kDoubleTextLimit + 1, format, value);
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
    return WriteScalar(text, size);
}

bool JsonWriter::WriteBool(bool value) {
    if (!WriteSeparator()) return false;
    ++mLevels[mDepth].mCount;
    return value ? WriteRaw("true", 4) : WriteRaw("false", 5);
}

bool JsonWriter::WriteString(const char* text, ptrdiff_t length) {
    const size_t size = text == nullptr ? 0 : length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    const bool separated = WriteSeparator();
    bool written = WriteRaw("\"", 1);
    written = written && WriteEscapedText(text, size);
    written = written && WriteRaw("\"", 1);
    if (!written) return false;
    ++mLevels[mDepth].mCount;
    return separated;
}

bool JsonWriter::WriteNull() { return WriteScalar("null", 4); }

} // namespace Zazi::Json
