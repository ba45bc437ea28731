#pragma once
// Page images of bitmap fonts: PNG files decoded into square pages of 32-bit ARGB words.
#include <cstdint>
#include <vector>

namespace Zazi::IO {
class IStream;
}

namespace Zazi::Text {

// Reads the stream from its position to its end and decodes it as PNG into a page of
// size x size ARGB words (row stride size x 4), transparent where the image does not reach.
// False for anything that is not a PNG of at most size x size pixels.
bool DecodePageImage(IO::IStream* stream, uint32_t size, std::vector<uint8_t>& pixels);

}  // namespace Zazi::Text
