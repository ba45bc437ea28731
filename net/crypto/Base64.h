#pragma once
// Base64 with the standard alphabet and '=' padding, as certificates, private keys and the
// certificate service carry DER. The encoder writes one line; the decoder skips the blanks and
// line breaks of PEM text.
#include <cstdint>

namespace Zazi::Net::Base64 {

// Encodes length bytes and a terminating zero into out. Returns the encoded length (without
// the terminator), or -1, writing nothing, when outSize is not larger than that length plus
// one, or an argument is unusable.
int32_t Encode(const void* data, int32_t length, char* out, int32_t outSize);

// Decodes length characters. Tabs, line feeds, carriage returns and spaces are skipped; any
// other character outside the alphabet (a zero byte too) makes the input invalid. A group
// ending in "==" gives one byte and one ending in a single '=' two; either ends the decoding
// (what follows is ignored). Without padding the input must end on a whole group. Returns the
// decoded length, or 0 for invalid input or a result larger than outSize (nothing is written
// then). A null out only measures.
int32_t Decode(const char* data, int32_t length, void* out, int32_t outSize);

} // namespace Zazi::Net::Base64
