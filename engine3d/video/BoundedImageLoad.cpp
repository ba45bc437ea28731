#include "engine3d/video/BoundedImageLoad.h"

#include "engine3d/EngineLog.h"
#include "engine3d/io/MemoryReadFile.h"
#include "graphics/ImageFileBounds.h"
#include "graphics/KeptPictures.h"

#include <IImage.h>
#include <IVideoDriver.h>

#include <utility>
#include <vector>

namespace Zazi::Engine3D {

irr::video::IImage* LoadBoundedImage(irr::video::IVideoDriver* decoder, irr::io::IReadFile* file, bool lendKept) {
    if (!decoder || !file) return nullptr;
    const long size = file->getSize();
    if (size <= 0 || size > long(Graphics::kMaxImageFileBytes)) {
        Log("Image file refused: larger than any image can be", file->getFileName().c_str(), irr::ELL_WARNING);
        return nullptr;
    }
    std::vector<char> bytes(static_cast<size_t>(size));
    if (!file->seek(0, false) || file->read(bytes.data(), static_cast<irr::u32>(bytes.size())) != static_cast<irr::s32>(size)) {
        return nullptr;
    }
    return LoadBoundedImage(decoder, bytes.data(), bytes.size(), file->getFileName(), lendKept);
}

irr::video::IImage* LoadBoundedImage(irr::video::IVideoDriver* decoder, const char* bytes, size_t size, const irr::io::path& name,
                                     bool lendKept) {
    if (!decoder || !bytes || size == 0) return nullptr;
    if (!Graphics::ImageFileWithinBounds(reinterpret_cast<const unsigned char*>(bytes), size, name.c_str())) {
        Log("Image file refused: it claims more than it holds or than an image may be", name.c_str(), irr::ELL_WARNING);
        return nullptr;
    }
    const auto* file = reinterpret_cast<const unsigned char*>(bytes);
    // The name this loader's pictures are kept under (see graphics/KeptPictures.h).
    constexpr const char* kKept = "engine image";
    if (const Graphics::KeptPicture* kept = Graphics::FindKeptPicture(kKept, file, size)) {
        // Lent to a reader that promises not to write (a copy each launch of a window test was
        // fresh memory faulted in page by page), else copied: the kept pixels stay as they are.
        return decoder->createImageFromData(static_cast<irr::video::ECOLOR_FORMAT>(kept->mFormat),
                                            irr::core::dimension2d<irr::u32>(irr::u32(kept->mWidth), irr::u32(kept->mHeight)),
                                            const_cast<unsigned char*>(kept->mPixels.data()), lendKept, !lendKept);
    }
    // The loader reads through the file; it is ours, on the caller's stack.
    MemoryReadFile reader(bytes, static_cast<long>(size), name, nullptr);
    irr::video::IImage* image = decoder->createImageFromFile(&reader);
    if (image && Graphics::KeepsDecodedPictures()) {
        const auto* pixels = static_cast<const unsigned char*>(image->lock());
        if (pixels) {
            Graphics::KeptPicture picture;
            picture.mPixels.assign(pixels, pixels + image->getImageDataSizeInBytes());
            picture.mWidth = static_cast<int32_t>(image->getDimension().Width);
            picture.mHeight = static_cast<int32_t>(image->getDimension().Height);
            picture.mFormat = static_cast<int32_t>(image->getColorFormat());
            Graphics::KeepPicture(kKept, file, size, std::move(picture));
        }
        image->unlock();
    }
    return image;
}

} // namespace Zazi::Engine3D
