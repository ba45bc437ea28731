#pragma once
// Readable text for GL values: enum names, bit masks, and a printf-like formatter whose
// conversions know the GL types. Used for diagnostic dumps of the managed context's state.
//
// A conversion is "@", an optional count (digits, optionally "+") or "*", and a two-letter
// code: bi bo by cf ch en fl fx i6 ie in ip pt sh si sp sy sz u6 ub ui us. Without a count
// one argument is formatted; with a count or "*" the argument is a pointer to an array.
#include <cstddef>
#include <cstdint>

namespace Zazi::Graphics::OGLES20 {

// The enum's GL name, "0"/"1" for 0 and 1, else the value as 0x%04X. Texts that are not
// table names live in a ring of eight buffers: valid until seven more such texts were made.
const char* EnumName(uint32_t value);

// The names of the set bits joined by "|"; bits without a name (or no named bit at all)
// follow as 32 binary digits and "b". Answers the characters written; the buffer must
// hold at least 256 bytes.
int FormatBitfield(char* buffer, uint32_t bits);

// Formats into buffer (null only counts) and terminates it within capacity; answers the
// length of the whole result, as snprintf does.
int FormatGL(char* buffer, size_t capacity, const char* format, ...);

} // namespace Zazi::Graphics::OGLES20
