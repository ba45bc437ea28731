// The nine-patch border of a ".9.png" image or of a sprite frame in a sheet: byte 0 the width,
// byte 1 the height (1 to 32), bytes 2 to 5 the frame's x, y, width and height, byte 6 whether
// it is rotated, then the RGBA pixels (missing ones transparent). The frame comes from a sheet
// file, so it may lie anywhere.
#include "palo/renderer/NinePatchImageParser.h"
#include "palo/renderer/PLImage.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 7) return 0;
    const int width = data[0] % 32 + 1, height = data[1] % 32 + 1;
    const palo2d::Rect frame(float(int8_t(data[2])), float(int8_t(data[3])), float(data[4] % 40), float(data[5] % 40));
    std::vector<uint8_t> pixels(size_t(width) * height * 4, 0);
    for (size_t i = 7; i < size && i - 7 < pixels.size(); ++i) pixels[i - 7] = data[i];
    auto* image = new palo2d::Image;
    if (image->initWithRawData(pixels.data(), ssize_t(pixels.size()), width, height, 8)) {
        const palo2d::NinePatchImageParser parser(image, frame, data[6] & 1);
        const palo2d::Rect insets = parser.parseCapInset();
        if (!std::isfinite(insets.size.width) || !std::isfinite(insets.size.height)) std::abort();
    }
    image->release();
    palo2d::NinePatchImageParser::isNinePatchImage(kelvstl::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
