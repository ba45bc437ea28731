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

irr::video::IImage* LoadBoundedImage(irr::video::IVideoDriver* decoder, irr::io::IReadFile* file);
irr::video::IImage* LoadBoundedImage(irr::video::IVideoDriver* decoder, const char* bytes, size_t size, const irr::io::path& name);

} // namespace Zazi::Engine3D
