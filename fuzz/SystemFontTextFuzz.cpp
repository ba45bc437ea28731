// Text from string tables and from other players (names, messages) drawn into a bitmap by the
// UI engine's device: decoding, wrapping and drawing must hold for any bytes and any box.
#include "fuzz/FuzzSupport.h"
#include "fuzz/SystemFontTextInput.h"
#include "palo/runtime/Device.h"
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/FontDefinition.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool fontsFound = [] {
        palo2d::FileUtils::getInstance()->addSearchPath(
            (std::string(FuzzSupport::PackageFolder()) + "/Assets/Fonts/").c_str(), true);
        return true;
    }();
    (void)fontsFound;
    SystemFontTextInput input;
    if (!ReadSystemFontTextInput(data, size, input)) return 0;
    palo2d::FontDefinition definition;
    definition._fontName = "DejaVuSans.ttf";
    definition._fontSize = input.fontSize;
    definition._dimensions = palo2d::Size(input.boxWidth, input.boxHeight);
    definition._stroke._strokeEnabled = input.strokeSize > 0.0f;
    definition._stroke._strokeSize = input.strokeSize;
    int width = -1;
    int height = -1;
    bool premultiplied = false;
    const palo2d::Data bitmap =
        palo2d::Device::getTextureDataForText(input.text.c_str(), definition, input.align, width, height, premultiplied);
    if (bitmap.isNull()) return 0;
    // A bitmap is exactly its rows, at least the box, and premultiplied.
    if (width <= 0 || height <= 0 || bitmap.getSize() != static_cast<ssize_t>(width) * height * 4) std::abort();
    if (width < static_cast<int>(input.boxWidth) || height < static_cast<int>(input.boxHeight) || !premultiplied)
        std::abort();
    const unsigned char* pixels = bitmap.getBytes();
    for (ssize_t i = 0; i < bitmap.getSize(); i += 4) {
        if (pixels[i] > pixels[i + 3] || pixels[i + 1] > pixels[i + 3] || pixels[i + 2] > pixels[i + 3]) std::abort();
    }
    return 0;
}
