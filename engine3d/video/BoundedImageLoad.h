#pragma once
// Images decoded by the stock loaders, held to the image bounds first. The stock loaders take a
// header's claims as they stand: a PNG's chunk lengths, a picture's width and height. So the
// file's bytes are read whole (no more than the largest image file can be) and checked before a
// loader sees them; a file out of bounds gives no image and a log line.
#include <IReadFile.h>

#include <cstddef>

namespace irr::video {
class IImage;
class IVideoDriver;
} // namespace irr::video

namespace Zazi::Engine3D {

// With lendKept, an image of a kept picture (graphics/KeptPictures.h) reads the kept pixels instead
// of a copy: only for a caller that writes nothing into it and lets no one else have it (a
// texture made from it copies before it keeps it, see IsKeptPixels).
irr::video::IImage* LoadBoundedImage(irr::video::IVideoDriver* decoder, irr::io::IReadFile* file, bool lendKept = false);
irr::video::IImage* LoadBoundedImage(irr::video::IVideoDriver* decoder, const char* bytes, size_t size, const irr::io::path& name,
                                     bool lendKept = false);

} // namespace Zazi::Engine3D
