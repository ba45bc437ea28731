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

int32_t Utf8SequenceLength(uint8_t lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF8) return 4;
    return lead < 0xFC ? 5 : 6;
}

bool IsLegalUtf8Sequence(const uint8_t* bytes, int32_t length) {
    if (length < 1 || length > 4) return false;
    const uint8_t lead = bytes[0];
    if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4) return false;
    if (length != Utf8SequenceLength(lead)) return false;
    for (int32_t i = 2; i < length; ++i) {
        if (bytes[i] < 0x80 || bytes[i] > 0xBF) return false;
    }
    if (length == 1) return true;
    // The second byte carries the limits that keep out overlong forms, surrogates and values
    // beyond U+10FFFF.
    const uint8_t second = bytes[1];
    switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return second >= 0x80 && second <= 0xBF;
    }
}

Utf16Conversion ConvertUtf8ToUtf16(const uint8_t** source, const uint8_t* sourceEnd, char16_t** target,
                                   char16_t* targetEnd, bool lenient) {
    const uint8_t* s = *source;
    char16_t* t = *target;
    Utf16Conversion result = Utf16Conversion::Ok;
    while (s < sourceEnd) {
        const int32_t length = Utf8SequenceLength(*s);
        if (length > sourceEnd - s) {
            result = Utf16Conversion::SourceExhausted;
            break;
        }
        if (!IsLegalUtf8Sequence(s, length)) {
            result = Utf16Conversion::SourceIllegal;
            break;
        }
        uint32_t value = 0;
        for (int32_t i = 0; i < length; ++i) value = (value << 6) + s[i];
        value -= Utf8MarkerSum[length];
        if (t >= targetEnd) {
            result = Utf16Conversion::TargetExhausted;
            break;
        }
        if (value <= 0xFFFF) {
            if (value >= 0xD800 && value <= 0xDFFF) {
                if (!lenient) {
                    result = Utf16Conversion::SourceIllegal;
                    break;
                }
                *t++ = static_cast<char16_t>(kReplacement);
            } else {
                *t++ = static_cast<char16_t>(value);
            }
        } else if (value > 0x10FFFF) {
            if (!lenient) {
                result = Utf16Conversion::SourceIllegal;
                break;
            }
            *t++ = static_cast<char16_t>(kReplacement);
        } else {
            if (targetEnd - t < 2) {
                result = Utf16Conversion::TargetExhausted;
                break;
            }
            value -= 0x10000;
            *t++ = static_cast<char16_t>(0xD800 + (value >> 10));
            *t++ = static_cast<char16_t>(0xDC00 + (value & 0x3FF));
        }
        s += length;
    }
    *source = s;
    *target = t;
    return result;
}

int32_t CountUtf8Characters(const char* text) {
    if (text == nullptr) return 0;
    const auto* s = reinterpret_cast<const uint8_t*>(text);
    const uint8_t* end = s;
    while (*end != 0) ++end;
    int32_t count = 0;
    while (s < end) {
        const int32_t length = Utf8SequenceLength(*s);
        if (length > end - s || !IsLegalUtf8Sequence(s, length)) return 0;
        s += length;
        ++count;
    }
    return count;
}

} // namespace Zazi::StdC
