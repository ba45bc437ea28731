#pragma once
// The bounds every image reader holds a file to, whichever decoder reads it (the UI engine's
// own readers or the 3D engine's stock loaders): no side longer than kMaxImageSide, no more
// pixels than kMaxImagePixels (64 MiB as RGBA), and no part of the file claiming more bytes than
// follow it. Decoders take a header's claims as they stand and ask for that much memory first,
// so these are checked on the bytes before a decoder sees them; nothing here allocates.
#include <cstddef>
#include <cstdint>

namespace Zazi::Graphics {

inline constexpr int kMaxImageSide = 8192;
inline constexpr int64_t kMaxImagePixels = int64_t{4096} * 4096;
// The largest image file worth reading: the biggest picture stored raw, and a megabyte more.
inline constexpr int64_t kMaxImageFileBytes = kMaxImagePixels * 4 + (int64_t{1} << 20);

bool ImageSizeAllowed(int64_t width, int64_t height);
// Every PNG chunk's length within the bytes that follow it, up to the end chunk.
bool PngChunksFit(const unsigned char* data, size_t size);
// False for a PNG whose chunks do not fit or whose header's size is not allowed, a JPEG whose
// frame's size is not allowed, a BMP or TGA (named by its extension, as it has no signature)
// whose header's size is not allowed; true for anything else, which its decoder judges.
bool ImageFileWithinBounds(const unsigned char* data, size_t size, const char* fileName);

} // namespace Zazi::Graphics
