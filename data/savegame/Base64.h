#pragma once
// Base64 with the standard alphabet and '=' padding, broken into lines of 76 characters by
// CR LF, as the save-game JSON body carries binary and text values.
#include <cstdint>

namespace Zazi::SGSystem {

// The output capacity Base64Encode needs for n input bytes (a little more than it writes).
// Saturates at 0xFFFFFFFF for inputs no buffer could take.
uint32_t Base64EncodedSize(uint32_t n);

// Returns the number of characters written, no terminator, or -1 (writing nothing) when
// outCapacity is below Base64EncodedSize(n) or the arguments are unusable.
int32_t Base64Encode(const void* bytes, uint32_t n, char* out, uint32_t outCapacity);

// The output capacity Base64Decode needs for a text of n characters.
uint32_t Base64DecodedSize(uint32_t n);

// Characters outside the alphabet (line breaks, '=', anything else) are skipped. Every 4
// symbols give 3 bytes; a final 3 give 2 and a final 2 give 1; a single final symbol carries
// no whole byte and is dropped. Returns the number of bytes written, or -1 (writing nothing)
// when outCapacity is below Base64DecodedSize(n) or the arguments are unusable.
int32_t Base64Decode(const char* text, uint32_t n, uint8_t* out, uint32_t outCapacity);

} // namespace Zazi::SGSystem
