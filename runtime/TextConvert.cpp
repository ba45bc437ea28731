#include "runtime/TextConvert.h"

#include "runtime/TextTables.h"

namespace Zazi::StdC {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Room for characters before the terminator; 0 when nothing may be stored.
inline int32_t RoomOf(const void* dest, int32_t capacity) { return dest != nullptr && capacity > 0 ? capacity - 1 : 0; }

template <typename Out, typename Narrow>
int32_t DecodeUtf8(Out* dest, int32_t capacity, const char* src, int32_t srcUnits, Narrow narrow) {
    const auto* s = reinterpret_cast<const uint8_t*>(src);
    const int32_t room = RoomOf(dest, capacity);
    // Without a limit the terminator ends the text; a sequence cut by it fails the continuation
    // test before anything past it is read.
    int64_t remaining = srcUnits < 0 ? INT64_MAX : srcUnits;
    int32_t stored = 0;
    int32_t count = 0;
    int32_t result = 0;
    for (;;) {
        if (remaining == 0 || *s == 0) {
            result = count;
            break;
        }
        const uint32_t lead = *s;
        const int32_t length = Utf8LeadLength[lead];
        if (length == 0 || length > remaining) {
            result = -1;
            break;
        }
        uint32_t value = lead;
        bool broken = false;
        for (int32_t i = 1; i < length; ++i) {
            const uint32_t c = s[i];
            if ((c & 0xC0) != 0x80) {
                broken = true;
                break;
            }
            value = (value << 6) + c;
        }
        if (broken) {
            result = -1;
            break;
        }
        if (length > 1) {
            value -= Utf8MarkerSum[length];
            if (value < Utf8MinValue[length] || value >= Utf8LimitValue[length]) {
                result = count;  // overlong or beyond U+10FFFF: the text ends here
                break;
            }
        }
        s += length;
        remaining -= length;
        if (stored < room) dest[stored++] = narrow(value);
        ++count;
    }
    if (dest != nullptr && capacity > 0) dest[stored] = 0;
    return result;
}

// Bytes of the UTF-8 form of a character; values beyond Unicode become U+FFFD.
inline int32_t Utf8Length(char32_t c) {
    if (c < 0x80) return 1;
    if (c < 0x800) return 2;
    if (c < 0x10000) return 3;
    return c <= 0x10FFFF ? 4 : 3;
}

inline char* PutUtf8(char* out, char32_t c) {
    if (c > 0x10FFFF) c = kReplacement;
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

template <typename In>
int32_t EncodeUtf8(char* dest, int32_t capacity, const In* src, int32_t srcUnits) {
    const int32_t room = RoomOf(dest, capacity);
    int32_t stored = 0;
    int32_t count = 0;
    bool full = room == 0;
    for (int32_t i = 0; srcUnits < 0 || i < srcUnits; ++i) {
        const char32_t c = src[i];
        if (c == 0) break;
        const int32_t length = Utf8Length(c);
        if (!full) {
            if (stored + length <= room) {
                PutUtf8(dest + stored, c);
                stored += length;
            } else {
                full = true;
            }
        }
        count += length;
    }
    if (dest != nullptr && capacity > 0) dest[stored] = 0;
    return count;
}

template <typename Out, typename In, typename Narrow>
int32_t CopyUnits(Out* dest, int32_t capacity, const In* src, int32_t srcUnits, Narrow narrow) {
    const int32_t room = RoomOf(dest, capacity);
    int32_t count = 0;
    for (; srcUnits < 0 || count < srcUnits; ++count) {
        const char32_t c = src[count];
        if (c == 0) break;
        if (count < room) dest[count] = narrow(c);
    }
    if (dest != nullptr && capacity > 0) dest[count < room ? count : room] = 0;
    return count;
}

inline char16_t ToUcs2(char32_t c) { return static_cast<char16_t>(c > 0xFFFF ? kReplacement : c); }

} // namespace

int32_t Utf8ToUtf16(char16_t* dest, int32_t capacity, const char* src, int32_t srcUnits) {
    return DecodeUtf8(dest, capacity, src, srcUnits, ToUcs2);
}

int32_t Utf8ToUtf32(char32_t* dest, int32_t capacity, const char* src, int32_t srcUnits) {
    return DecodeUtf8(dest, capacity, src, srcUnits, [](char32_t c) { return c; });
}

int32_t Utf16ToUtf8(char* dest, int32_t capacity, const char16_t* src, int32_t srcUnits) {
    return EncodeUtf8(dest, capacity, src, srcUnits);
}

int32_t Utf32ToUtf8(char* dest, int32_t capacity, const char32_t* src, int32_t srcUnits) {
    return EncodeUtf8(dest, capacity, src, srcUnits);
}

int32_t Utf32ToUtf16(char16_t* dest, int32_t capacity, const char32_t* src, int32_t srcUnits) {
    return CopyUnits(dest, capacity, src, srcUnits, ToUcs2);
}

int32_t Utf16ToUtf32(char32_t* dest, int32_t capacity, const char16_t* src, int32_t srcUnits) {
    return CopyUnits(dest, capacity, src, srcUnits, [](char32_t c) { return c; });
}

} // namespace Zazi::StdC
