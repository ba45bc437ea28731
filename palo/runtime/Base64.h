#pragma once
// Base64 text (the standard alphabet) to bytes, for images embedded in particle definitions,
// tile-map layers and sprites made from text.
namespace palo2d {

// Decodes up to the first '=' of the first length bytes; other bytes outside the alphabet
// (line breaks, spaces) are skipped. 1 to 3 symbols left over without padding are dropped; a
// single symbol before the padding is an error. Returns the byte count with a malloc block in
// *out that the caller frees, or 0 with *out null (nothing decoded, or an error).
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

} // namespace palo2d
