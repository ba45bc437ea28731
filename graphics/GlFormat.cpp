/*
 * Turns GL values into text for dumps. FormatGL walks its format string, copies plain text
 * through, and for each conversion fetches one argument whose C type follows from the two-letter
 * code. Scalars go straight to FormatValue, while arrays are read element by element through
 * FormatElement, which widens each one and mostly passes it on to FormatValue. The text is
 * gathered in a Writer, which cuts it to the buffer but goes on counting. EnumName and
 * FormatBitfield serve the formatter and can also be called alone.
 */
#include "graphics/GlFormat.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Zazi::Graphics::OGLES20 {

namespace {

// Values from here up have no slot, and EnumName prints them as hex.
constexpr uint32_t kEnumTableSize = 0x9FFF;

const char* const* EnumTable() {
    // Built once on first use; the dump runs on the GL thread, the static guard keeps a
    // second thread from seeing a half-filled table.
    static const char* const* table = [] {
        // Static storage starts out as null pointers, which is how EnumName tells a value without
        // a name. If the list gives one value two names, the later assignment stays.
        static const char* names[kEnumTableSize] = {};
#define ZAZI_GL_ENUM_NAME(value, name) names[value] = name;
#include "graphics/GlEnumNames.inl"
#undef ZAZI_GL_ENUM_NAME
        return names;
    }();
    return table;
}

char gRing[8][32];
unsigned gRingNext = 0;

char* NextRingBuffer() {
    // The 32 bytes are ample for what EnumName writes, at most "0xFFFFFFFF" and its terminator.
    char* buffer = gRing[gRingNext];
    gRingNext = (gRingNext + 1) % 8;
    return buffer;
}

struct BitName {
    uint32_t bit;
    const char* name;
};

// The order here is the order of the names in the output. All nine names with their bars take 203
// characters; a bar, 32 digits, "b" and the terminator bring the longest result to 238 bytes.
constexpr BitName kBitNames[] = {
    {0x00000100, "GL_DEPTH_BUFFER_BIT"},      {0x00000400, "GL_STENCIL_BUFFER_BIT"},
    {0x00004000, "GL_COLOR_BUFFER_BIT"},      {0x0001, "GL_MAP_READ_BIT"},
    {0x0002, "GL_MAP_WRITE_BIT"},             {0x0004, "GL_MAP_INVALIDATE_RANGE_BIT"},
    {0x0008, "GL_MAP_INVALIDATE_BUFFER_BIT"}, {0x0010, "GL_MAP_FLUSH_EXPLICIT_BIT"},
    {0x0020, "GL_MAP_UNSYNCHRONIZED_BIT"},
};

// Appends to a bounded buffer while counting the whole length.
class Writer {
public:
    // A null buffer counts as capacity 0, so Put and Finish write nothing and the length is still
    // counted.
    Writer(char* buffer, size_t capacity) : mBuffer(buffer), mCapacity(buffer ? capacity : 0) {}

    void Put(const char* text, size_t length) {
        // One byte is held back for the terminator. With capacity 8 and 5 characters written, room
        // is 2. Once the buffer is full, later pieces only add to the length, so the kept text is
        // an unbroken start of the whole.
        if (mLength + 1 < mCapacity) {
            size_t room = mCapacity - 1 - mLength;
            std::memcpy(mBuffer + mLength, text, length < room ? length : room);
        }
        mLength += length;
    }
    void Put(const char* text) { Put(text, std::strlen(text)); }

    // The attribute counts the hidden this as argument 1, hence 2 for the format and 3 for the
    // first value.
    __attribute__((format(printf, 2, 3))) void Printf(const char* format, ...) {
        char local[320];
        va_list args;
        va_start(args, format);
        int n = std::vsnprintf(local, sizeof(local), format, args);
        va_end(args);
        if (n > 0) Put(local, static_cast<size_t>(n) < sizeof(local) ? n : sizeof(local) - 1);
    }

    int Finish() {
        // With capacity 8 and a length of 12 the terminator goes to index 7 and 12 is returned,
        // which tells the caller that the text was cut.
        if (mCapacity > 0) mBuffer[mLength < mCapacity ? mLength : mCapacity - 1] = '\0';
        return static_cast<int>(mLength);
    }

private:
    char* mBuffer;
    size_t mCapacity;
    size_t mLength = 0;
};

bool IsCode(const char* c, const char* code) { return c[0] == code[0] && c[1] == code[1]; }

constexpr const char* kCodes[] = {"bi", "bo", "by", "cf", "fl", "ch", "en", "fx", "i6", "ie",
                                  "in", "si", "ip", "sp", "pt", "sy", "sh", "sz", "u6", "ub",
                                  "ui", "us"};

// Reads two characters, so the caller must make sure that both exist.
bool KnownCode(const char* c) {
    for (const char* code : kCodes)
        if (IsCode(c, code)) return true;
    return false;
}

// Byte size of one array element of a code.
size_t ElementSize(const char* c) {
    if (IsCode(c, "bo") || IsCode(c, "by") || IsCode(c, "ch") || IsCode(c, "ub")) return 1;
    if (IsCode(c, "sh") || IsCode(c, "us")) return 2;
    if (IsCode(c, "i6") || IsCode(c, "u6")) return 8;
    if (IsCode(c, "pt") || IsCode(c, "sz") || IsCode(c, "sy")) return sizeof(void*);
    return 4;
}

// One value, given as its widest form: integers in `word`, floats in `real`.
void FormatValue(Writer& out, const char* c, uint64_t word, double real, const void* pointer) {
    // Narrowing to the code's own width brings back the sign: a "by" value of 0xFF prints as -1, a
    // "ub" value of 0xFF as 255.
    uint32_t w32 = static_cast<uint32_t>(word);
    if (IsCode(c, "bi")) {
        char bits[400];
        out.Put(bits, static_cast<size_t>(FormatBitfield(bits, w32)));
    } else if (IsCode(c, "bo")) {
        out.Put(w32 != 0 ? "GL_TRUE" : "GL_FALSE");
    } else if (IsCode(c, "by")) {
        out.Printf("%d", static_cast<int8_t>(w32));
    } else if (IsCode(c, "cf") || IsCode(c, "fl")) {
        out.Printf("%gf", real);
    } else if (IsCode(c, "ch")) {
        out.Printf("'%c'", static_cast<char>(w32));
    } else if (IsCode(c, "en") || IsCode(c, "ie")) {
        out.Put(EnumName(w32));
    } else if (IsCode(c, "fx")) {
        int32_t fixed = static_cast<int32_t>(w32);
        // Fixed point has 16 fraction bits, so 98304 prints as FIXED(1.5)=98304.
        out.Printf("FIXED(%g)=%d", fixed / 65536.0, fixed);
    } else if (IsCode(c, "i6") || IsCode(c, "ip") || IsCode(c, "sp")) {
        out.Printf("%lld", static_cast<long long>(word));
    } else if (IsCode(c, "in") || IsCode(c, "si")) {
        out.Printf("%d", static_cast<int32_t>(w32));
    } else if (IsCode(c, "pt") || IsCode(c, "sy")) {
        out.Printf("0x%p", pointer);
    } else if (IsCode(c, "sh")) {
        out.Printf("%d", static_cast<int16_t>(w32));
    } else if (IsCode(c, "sz")) {
        const char* text = static_cast<const char*>(pointer);
        if (text == nullptr) text = "";
        // Longer strings are cut to 32 characters and dots, which also keeps them well inside
        // Printf's local buffer.
        if (std::strlen(text) <= 32)
            out.Printf("\"%s\"", text);
        else
            out.Printf("\"%.32s...\"", text);
    } else if (IsCode(c, "u6")) {
        out.Printf("%llu", static_cast<unsigned long long>(word));
    } else if (IsCode(c, "ub")) {
        out.Printf("%u", static_cast<unsigned>(static_cast<uint8_t>(w32)));
    } else if (IsCode(c, "us")) {
        out.Printf("%u", static_cast<unsigned>(static_cast<uint16_t>(w32)));
    } else {  // ui
        out.Printf("%u", w32);
    }
}

void FormatElement(Writer& out, const char* c, const unsigned char* at) {
    switch (ElementSize(c)) {
    case 1: FormatValue(out, c, at[0], 0.0, nullptr); return;
    case 2: {
        uint16_t v;
        // Elements are copied out with memcpy because the array address need not be aligned for
        // the type.
        std::memcpy(&v, at, 2);
        FormatValue(out, c, v, 0.0, nullptr);
        return;
    }
    case 8:
        if (IsCode(c, "i6") || IsCode(c, "u6")) {
            uint64_t v;
            std::memcpy(&v, at, 8);
            FormatValue(out, c, v, 0.0, nullptr);
            return;
        }
        // On 64-bit targets pointers are 8 bytes as well; they leave the switch here and are
        // printed below.
        break;
    default: break;
    }
    if (IsCode(c, "pt") || IsCode(c, "sz") || IsCode(c, "sy")) {
        const void* p;
        std::memcpy(&p, at, sizeof(p));
        // Strings inside an array are shown by address; their text is not read.
        out.Printf("0x%p", p);
        return;
    }
    uint32_t v;
    std::memcpy(&v, at, 4);
    if (IsCode(c, "cf") || IsCode(c, "fl")) {
        float f;
        std::memcpy(&f, at, 4);
        FormatValue(out, c, v, f, nullptr);
    } else if (IsCode(c, "ip") || IsCode(c, "sp")) {
        FormatValue(out, c, static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(v))),
                    0.0, nullptr);
    } else {
        FormatValue(out, c, v, 0.0, nullptr);
    }
}

} // namespace

const char* EnumName(uint32_t value) {
    // 0 and 1 are left out of the table because many GL names share them, so they print as plain
    // digits.
    if (value > 1 && value < kEnumTableSize) {
        const char* name = EnumTable()[value];
        if (name != nullptr) return name;
    }
    char* buffer = NextRingBuffer();
    if (value <= 1)
        std::snprintf(buffer, 32, "%u", value);
    else
        std::snprintf(buffer, 32, "0x%04X", value);
    return buffer;
}

int FormatBitfield(char* buffer, uint32_t bits) {
    int length = 0;
    uint32_t rest = bits;
    for (const BitName& entry : kBitNames) {
        if ((bits & entry.bit) == 0) continue;
        if (length > 0) buffer[length++] = '|';
        size_t n = std::strlen(entry.name);
        std::memcpy(buffer + length, entry.name, n);
        length += static_cast<int>(n);
        // What is left in rest at the end has no name in the table. For 0x4100 nothing is left and
        // the text is GL_DEPTH_BUFFER_BIT|GL_COLOR_BUFFER_BIT; for 0 the length stays 0 and 32
        // zeros and "b" are written.
        rest &= ~entry.bit;
    }
    if (rest != 0 || length == 0) {
        if (length > 0) buffer[length++] = '|';
        for (int bit = 31; bit >= 0; --bit) buffer[length++] = ((rest >> bit) & 1u) ? '1' : '0';
        buffer[length++] = 'b';
    }
    buffer[length] = '\0';
    return length;
}

int FormatGL(char* buffer, size_t capacity, const char* format, ...) {
    Writer out(buffer, capacity);
    va_list args;
    va_start(args, format);
    const char* p = format;
    while (*p != '\0') {
        if (*p != '@') {
            const char* run = p;
            while (*p != '\0' && *p != '@') ++p;
            out.Put(run, static_cast<size_t>(p - run));
            continue;
        }
        const char* start = p++;
        bool isArray = false, star = false, plus = false;
        long count = 0;
        if (*p == '*') {
            isArray = star = true;
            ++p;
        } else if (*p >= '0' && *p <= '9') {
            isArray = true;
            while (*p >= '0' && *p <= '9') count = count * 10 + (*p++ - '0');
            if (*p == '+') {
                plus = true;
                ++p;
            }
        }
        if (p[0] == '\0' || p[1] == '\0' || !KnownCode(p)) {
            // Not a conversion after all: the text stays as it was written.
            size_t n = std::strlen(p) < 2 ? std::strlen(p) : 2;
            // The sign, any count and up to two more characters are copied, and no argument is
            // used up. "@xyz" gives "@xy" here and "z" as plain text on the next round.
            out.Put(start, static_cast<size_t>(p - start) + n);
            p += n;
            continue;
        }
        const char* code = p;
        p += 2;
        if (isArray) {
            const unsigned char* array = va_arg(args, const unsigned char*);
            out.Printf("0x%p", static_cast<const void*>(array));
            // "@*in", a count of 0 and a null array all print just the address.
            if (star || count < 1 || array == nullptr) continue;
            out.Put(":{");
            // At most 16 elements are printed: "@20in" shows 16 and then ", ...". A "+" adds the
            // dots even when the whole count was shown, as in "@4+in".
            long shown = count < 16 ? count : 16;
            size_t size = ElementSize(code);
            for (long i = 0; i < shown; ++i) {
                if (i > 0) out.Put(", ");
                FormatElement(out, code, array + static_cast<size_t>(i) * size);
            }
            if (count > 16 || plus) out.Put(", ...");
            out.Put("}");
            continue;
        }
        if (IsCode(code, "cf") || IsCode(code, "fl")) {
            // A float passed through an ellipsis arrives as a double, so it has to be fetched as
            // one.
            FormatValue(out, code, 0, va_arg(args, double), nullptr);
        } else if (IsCode(code, "i6") || IsCode(code, "u6")) {
            FormatValue(out, code, static_cast<uint64_t>(va_arg(args, long long)), 0.0, nullptr);
        } else if (IsCode(code, "ip") || IsCode(code, "sp")) {
            FormatValue(out, code, static_cast<uint64_t>(static_cast<int64_t>(va_arg(args, intptr_t))),
                        0.0, nullptr);
        } else if (IsCode(code, "pt") || IsCode(code, "sy") || IsCode(code, "sz")) {
            FormatValue(out, code, 0, 0.0, va_arg(args, const void*));
        } else {
            FormatValue(out, code, va_arg(args, uint32_t), 0.0, nullptr);
        }
    }
    va_end(args);
    return out.Finish();
}

} // namespace Zazi::Graphics::OGLES20
