// The image front door: every kind of image file, plain or in a PLZ or gzip wrapper, decoded
// as the texture cache decodes a file (with no GPU formats, so compressed levels are decoded
// in software). A decoded image must hold the pixels its size and format promise.
#include "palo/renderer/PLImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* image = new palo2d::Image;
    if (image->initWithImageData(data, static_cast<ssize_t>(size))) {
        const auto& table = palo2d::Texture2D::getPixelFormatInfoMap();
        const auto row = table.find(image->getRenderFormat());
        if (row != table.end() && !row->second.compressed && image->getNumberOfMipmaps() <= 1) {
            const int64_t needed = int64_t(image->getWidth()) * image->getHeight() * row->second.bpp / 8;
            if (image->getDataLen() < needed) std::abort();
        }
        // Every level lies inside memory the image owns: read each one through.
        unsigned sum = 0;
        for (int i = 0; i < image->getNumberOfMipmaps(); ++i) {
            const palo2d::MipmapInfo& level = image->getMipmaps()[i];
            for (int b = 0; b < level.len; b += 61) sum += level.address[b];
        }
        if (image->getPixels() && image->getDataLen() > 0) sum += image->getPixels()[image->getDataLen() - 1];
        (void)sum;
    }
    image->release();
    return 0;
}
