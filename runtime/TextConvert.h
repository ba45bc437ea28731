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

// UTF-8 to full UTF-16 (characters above U+FFFF as surrogate pairs) under the published
// reference rules, for text that must either convert whole or not at all.

enum class Utf16Conversion : int32_t {
    Ok = 0,
    SourceExhausted = 1,  // a sequence runs past the end of the input
    TargetExhausted = 2,  // no room for the next character
    SourceIllegal = 3,
};

// Bytes of the sequence a lead byte announces, 1 to 6, by the reference's classes: 0x00-0xBF
// count 1 (a stray continuation byte too), 0xF8-0xFB 5 and 0xFC-0xFF 6. Legality is a separate
// question.
int32_t Utf8SequenceLength(uint8_t lead);

// Whether the length bytes form one legal sequence: continuation bytes in 0x80-0xBF, no
// overlong form, no encoded surrogate, nothing above U+10FFFF, no 5- or 6-byte form.
bool IsLegalUtf8Sequence(const uint8_t* bytes, int32_t length);

// Converts from *source up to sourceEnd into *target up to targetEnd, character by character,
// and leaves both positions where it stopped: on a failure the source position is at the first
// byte of the character that failed. Strict: an encoded surrogate or a value above U+10FFFF is
// SourceIllegal; lenient: it becomes U+FFFD.
Utf16Conversion ConvertUtf8ToUtf16(const uint8_t** source, const uint8_t* sourceEnd, char16_t** target,
                                   char16_t* targetEnd, bool lenient);

// Characters of a zero-terminated text; 0 for an empty or null text and for any text holding an
// illegal or cut sequence (the whole text is refused).
int32_t CountUtf8Characters(const char* text);

} // namespace Zazi::StdC
