#pragma once
// The standard-C layer's string primitives in 8-bit and 16-bit forms. Case-insensitive forms
// fold only A-Z; the 16-bit forms map units below 256 through the same tables.
#include <cstddef>
#include <cstdint>

namespace Zazi::StdC {

size_t Strlen(const char* text);
size_t Strlen16(const char16_t* text);

char* Strcpy(char* dest, const char* src);
char16_t* Strcpy16(char16_t* dest, const char16_t* src);
// Copies at most n characters; when the source ends first the rest of the n are zeros.
char* Strncpy(char* dest, const char* src, size_t n);
// Copies at most size - 1 characters and a terminator (nothing when size is 0); returns the
// length of the source.
size_t Strlcpy(char* dest, const char* src, size_t size);
size_t Strlcpy16(char16_t* dest, const char16_t* src, size_t size);

// Difference of the first differing characters (as unsigned values), 0 when equal.
int32_t Strcmp(const char* a, const char* b);
int32_t Strcmp16(const char16_t* a, const char16_t* b);
// -1, 0 or 1.
int32_t Memcmp(const void* a, const void* b, size_t n);
int32_t Stricmp(const char* a, const char* b);
int32_t Stricmp16(const char16_t* a, const char16_t* b);
int32_t Strnicmp(const char* a, const char* b, size_t n);

// First case-insensitive occurrence of needle; an empty needle gives text, none gives null.
const char* Stristr(const char* text, const char* needle);
inline char* Stristr(char* text, const char* needle) {
    return const_cast<char*>(Stristr(static_cast<const char*>(text), needle));
}

// Searching for 0 finds the terminator.
const char* Strchr(const char* text, int32_t c);
inline char* Strchr(char* text, int32_t c) { return const_cast<char*>(Strchr(static_cast<const char*>(text), c)); }
const char16_t* Strchr16(const char16_t* text, char16_t c);
inline char16_t* Strchr16(char16_t* text, char16_t c) {
    return const_cast<char16_t*>(Strchr16(static_cast<const char16_t*>(text), c));
}

char16_t* Strlwr16(char16_t* text);

// Re-entrant tokeniser: pass the text first, then null to go on from *position. Each token is
// ended by a terminator written over the delimiter after it; returns null (and sets *position
// to null) when no token is left.
char* Strtok(char* text, const char* delimiters, char** position);

// Copies src (at most maxUnits units, -1: up to the terminator) up to the first delimiter into
// dest, keeping dest terminated within capacity. *consumed (when given) grows by the units read,
// the delimiter included. Returns 1 when the source was not empty, else 0.
int32_t CopyUntil16(char16_t* dest, int32_t capacity, const char16_t* src, int32_t maxUnits, char16_t delimiter,
                    int32_t* consumed);

} // namespace Zazi::StdC
