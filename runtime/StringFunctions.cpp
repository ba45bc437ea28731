#include "runtime/StringFunctions.h"

#include <cstring>

#include "runtime/TextTables.h"

namespace Zazi::StdC {
namespace {

// The word scans read whole aligned words, which may reach past the terminator but never past
// the word holding it, so never into another page. The address checker cannot know that.
#define ZAZI_WORD_SCAN __attribute__((no_sanitize("address")))

using Word = uint32_t __attribute__((may_alias));

inline bool HasZeroByte(uint32_t w) { return ((w - 0x01010101u) & ~w & 0x80808080u) != 0; }
inline bool HasZeroUnit(uint32_t w) { return ((w - 0x00010001u) & ~w & 0x80008000u) != 0; }
inline bool IsAligned(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 3) == 0; }
inline bool SameAlignment(const void* a, const void* b) {
    return ((reinterpret_cast<uintptr_t>(a) ^ reinterpret_cast<uintptr_t>(b)) & 3) == 0;
}
ZAZI_WORD_SCAN inline uint32_t LoadWord(const void* p) { return *static_cast<const Word*>(p); }

inline uint32_t Lower(uint32_t c) { return c < 256 ? LowerCaseTable[c] : c; }

} // namespace

ZAZI_WORD_SCAN size_t Strlen(const char* text) {
    const char* p = text;
    for (; !IsAligned(p); ++p) {
        if (*p == 0) return static_cast<size_t>(p - text);
    }
    while (!HasZeroByte(LoadWord(p))) p += 4;
    while (*p != 0) ++p;
    return static_cast<size_t>(p - text);
}

ZAZI_WORD_SCAN size_t Strlen16(const char16_t* text) {
    const char16_t* p = text;
    if (!IsAligned(p)) {
        if (*p == 0) return 0;
        ++p;
    }
    while (!HasZeroUnit(LoadWord(p))) p += 2;
    while (*p != 0) ++p;
    return static_cast<size_t>(p - text);
}

char* Strcpy(char* dest, const char* src) {
    std::memcpy(dest, src, Strlen(src) + 1);
    return dest;
}

char16_t* Strcpy16(char16_t* dest, const char16_t* src) {
    std::memcpy(dest, src, (Strlen16(src) + 1) * sizeof(char16_t));
    return dest;
}

char* Strncpy(char* dest, const char* src, size_t n) {
    size_t i = 0;
    for (; i < n && src[i] != 0; ++i) dest[i] = src[i];
    for (; i < n; ++i) dest[i] = 0;
    return dest;
}

size_t Strlcpy(char* dest, const char* src, size_t size) {
    const size_t length = Strlen(src);
    if (size > 0) {
        const size_t n = length < size - 1 ? length : size - 1;
        std::memcpy(dest, src, n);
        dest[n] = 0;
    }
    return length;
}

size_t Strlcpy16(char16_t* dest, const char16_t* src, size_t size) {
    const size_t length = Strlen16(src);
    if (size > 0) {
        const size_t n = length < size - 1 ? length : size - 1;
        std::memcpy(dest, src, n * sizeof(char16_t));
        dest[n] = 0;
    }
    return length;
}

ZAZI_WORD_SCAN int32_t Strcmp(const char* a, const char* b) {
    const auto* pa = reinterpret_cast<const uint8_t*>(a);
    const auto* pb = reinterpret_cast<const uint8_t*>(b);
    if (SameAlignment(pa, pb)) {
        for (; !IsAligned(pa); ++pa, ++pb) {
            if (*pa != *pb || *pa == 0) return *pa - *pb;
        }
        for (;;) {
            const uint32_t wa = LoadWord(pa);
            if (wa != LoadWord(pb) || HasZeroByte(wa)) break;
            pa += 4;
            pb += 4;
        }
    }
    while (*pa == *pb && *pa != 0) {
        ++pa;
        ++pb;
    }
    return *pa - *pb;
}

ZAZI_WORD_SCAN int32_t Strcmp16(const char16_t* a, const char16_t* b) {
    if (SameAlignment(a, b)) {
        if (!IsAligned(a)) {
            if (*a != *b || *a == 0) return *a - *b;
            ++a;
            ++b;
        }
        for (;;) {
            const uint32_t wa = LoadWord(a);
            if (wa != LoadWord(b) || HasZeroUnit(wa)) break;
            a += 2;
            b += 2;
        }
    }
    while (*a == *b && *a != 0) {
        ++a;
        ++b;
    }
    return *a - *b;
}

int32_t Memcmp(const void* a, const void* b, size_t n) {
    const int r = n == 0 ? 0 : std::memcmp(a, b, n);
    return (r > 0) - (r < 0);
}

int32_t Stricmp(const char* a, const char* b) {
    const auto* pa = reinterpret_cast<const uint8_t*>(a);
    const auto* pb = reinterpret_cast<const uint8_t*>(b);
    for (;; ++pa, ++pb) {
        const int32_t ca = LowerCaseTable[*pa];
        const int32_t cb = LowerCaseTable[*pb];
        if (ca != cb || ca == 0) return ca - cb;
    }
}

int32_t Stricmp16(const char16_t* a, const char16_t* b) {
    for (;; ++a, ++b) {
        const int32_t ca = static_cast<int32_t>(Lower(*a));
        const int32_t cb = static_cast<int32_t>(Lower(*b));
        if (ca != cb || ca == 0) return ca - cb;
    }
}

int32_t Strnicmp(const char* a, const char* b, size_t n) {
    const auto* pa = reinterpret_cast<const uint8_t*>(a);
    const auto* pb = reinterpret_cast<const uint8_t*>(b);
    for (size_t i = 0; i < n; ++i) {
        const int32_t ca = LowerCaseTable[pa[i]];
        const int32_t cb = LowerCaseTable[pb[i]];
        if (ca != cb || ca == 0) return ca - cb;
    }
    return 0;
}

const char* Stristr(const char* text, const char* needle) {
    if (*needle == 0) return text;
    const uint8_t first = LowerCaseTable[static_cast<uint8_t>(*needle)];
    for (; *text != 0; ++text) {
        if (LowerCaseTable[static_cast<uint8_t>(*text)] != first) continue;
        size_t i = 1;
        while (needle[i] != 0 && LowerCaseTable[static_cast<uint8_t>(text[i])] == LowerCaseTable[static_cast<uint8_t>(needle[i])])
            ++i;
        if (needle[i] == 0) return text;
    }
    return nullptr;
}

const char* Strchr(const char* text, int32_t c) {
    const char wanted = static_cast<char>(c);
    for (;; ++text) {
        if (*text == wanted) return text;
        if (*text == 0) return nullptr;
    }
}

const char16_t* Strchr16(const char16_t* text, char16_t c) {
    for (;; ++text) {
        if (*text == c) return text;
        if (*text == 0) return nullptr;
    }
}

char16_t* Strlwr16(char16_t* text) {
    for (char16_t* p = text; *p != 0; ++p) {
        if (*p < 256) *p = LowerCaseTable[*p];
    }
    return text;
}

char* Strtok(char* text, const char* delimiters, char** position) {
    char* unused = nullptr;
    if (position == nullptr) position = &unused;
    char* p = text != nullptr ? text : *position;
    if (p == nullptr) return nullptr;
    const auto isDelimiter = [delimiters](char c) {
        return c != 0 && delimiters != nullptr && Strchr(delimiters, static_cast<uint8_t>(c)) != nullptr;
    };
    while (isDelimiter(*p)) ++p;
    if (*p == 0) {
        *position = nullptr;
        return nullptr;
    }
    char* token = p;
    while (*p != 0 && !isDelimiter(*p)) ++p;
    if (*p != 0) {
        *p = 0;
        *position = p + 1;
    } else {
        *position = p;
    }
    return token;
}

int32_t CopyUntil16(char16_t* dest, int32_t capacity, const char16_t* src, int32_t maxUnits, char16_t delimiter,
                    int32_t* consumed) {
    const int32_t room = dest != nullptr && capacity > 0 ? capacity - 1 : 0;
    int32_t read = 0;
    int32_t stored = 0;
    while ((maxUnits < 0 || read < maxUnits) && src[read] != 0) {
        const char16_t c = src[read++];
        if (c == delimiter) break;
        if (stored < room) dest[stored++] = c;
    }
    if (dest != nullptr && capacity > 0) dest[stored] = 0;
    if (consumed != nullptr) *consumed += read;
    return read > 0 ? 1 : 0;
}

} // namespace Zazi::StdC
