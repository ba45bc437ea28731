#pragma once
// Conversions between UTF-8, 16-bit code units (UCS-2) and UTF-32.
//
// Every converter takes a destination with its capacity in units (terminator included) and a
// source with a maximum number of source units (-1: up to the terminator). At most capacity - 1
// units are stored and a terminator follows them; the return value is the number of units the
// whole source needs, without the terminator, so a null destination only counts. 16-bit text
// holds one unit per character: characters above U+FFFF become U+FFFD there.
#include <cstdint>

namespace Zazi::StdC {

// Returns -1 for an invalid lead byte, a truncated sequence or a bad continuation byte. An
// overlong sequence or a value above U+10FFFF ends the conversion: the count so far is returned.
int32_t Utf8ToUtf16(char16_t* dest, int32_t capacity, const char* src, int32_t srcUnits = -1);
int32_t Utf8ToUtf32(char32_t* dest, int32_t capacity, const char* src, int32_t srcUnits = -1);

// A character is stored only when all of its bytes fit with room left for the terminator; after
// the first one that does not fit nothing more is stored, but the count covers the whole source.
int32_t Utf16ToUtf8(char* dest, int32_t capacity, const char16_t* src, int32_t srcUnits = -1);
int32_t Utf32ToUtf8(char* dest, int32_t capacity, const char32_t* src, int32_t srcUnits = -1);

int32_t Utf32ToUtf16(char16_t* dest, int32_t capacity, const char32_t* src, int32_t srcUnits = -1);
int32_t Utf16ToUtf32(char32_t* dest, int32_t capacity, const char16_t* src, int32_t srcUnits = -1);

} // namespace Zazi::StdC
