/*
 * Finds the stretchable area of a nine-patch image from the alpha of its marker pixels.
 * parseCapInset checks the image and the frame, lets scan walk one row and one column for the
 * first closed run of non-transparent pixels, and turns the two runs into a rectangle divided by
 * the director's content scale. Unsuitable input gives a default Rect.
 */
#include "palo/renderer/NinePatchImageParser.h"

#include "palo/renderer/PLImage.h"
#include "palo/runtime/DisplayLinkDirector.h"

#include <algorithm>

namespace palo2d {

NinePatchImageParser::NinePatchImageParser(Image* image, const Rect& frame, bool rotated)
    : mImage(image), mImageFrame(frame), mIsRotated(rotated) {}

bool NinePatchImageParser::isNinePatchImage(const kelvstl::string& path) {
    static constexpr char kSuffix[] = ".9.png";
    // At least one character must precede the suffix: "a.9.png" has 7 and passes, ".9.png" has 6
    // and does not.
    return path.size() >= 7 && path.compare(path.size() - 6, 6, kSuffix) == 0;
}

void NinePatchImageParser::setSpriteFrameInfo(Image* image, const Rect& frame, bool rotated) {
    mImage = image;
    mImageFrame = frame;
    mIsRotated = rotated;
}

NinePatchImageParser::Run NinePatchImageParser::scan(int x, int y, int count, int dx, int dy) const {
    Run run;
    if (count < 0) return run;
    const int width = mImage->getWidth();
    const unsigned char* pixels = mImage->getPixels();
    auto alphaAt = [&](int i) { return pixels[(static_cast<size_t>(y + dy * i) * width + (x + dx * i)) * 4 + 3]; };
    int previous = alphaAt(0);
    bool closed = false;
    // The pixel at count is read too. Alphas 0, 0, 255, 255, 0 with count 4 give start 2 and end
    // 4, so end is one past the run.
    for (int i = 0; i <= count; ++i) {
        const int alpha = alphaAt(i);
        if (alpha != previous) {
            if (alpha == 0) {
                run.end = i;
                closed = true;
                break;
            }
            run.start = i;
        }
        previous = alpha;
    }
    // A run that never ends would give a negative size: no insets along this edge.
    if (!closed || run.end < run.start) run = Run();
    return run;
}

Rect NinePatchImageParser::parseCapInset() const {
    if (!mImage || !mImage->getPixels() || mImage->getRenderFormat() != Texture2D::PixelFormat::RGBA8888) return Rect();
    const int width = mImage->getWidth(), height = mImage->getHeight();
    // Widened to 64 bits so that the product cannot overflow an int; scan indexes the pixels with
    // no check of its own.
    if (static_cast<int64_t>(width) * height * 4 > mImage->getDataLen()) return Rect();
    const int x0 = static_cast<int>(mImageFrame.origin.x), y0 = static_cast<int>(mImageFrame.origin.y);
    const int frameWidth = static_cast<int>(mImageFrame.size.width);
    const int frameHeight = static_cast<int>(mImageFrame.size.height);
    // A rotated frame lies on its side: 20 by 30 covers 30 pixels across and 20 down, and its
    // marker column is the last one, x0 + 29.
    const int lengthH = mIsRotated ? frameHeight : frameWidth;
    const int lengthV = mIsRotated ? frameWidth : frameHeight;
    // The scans run one pixel past the frame; at the image's edge they stop at its last pixel
    // instead of reading past the row or the pixels.
    const int endH = std::min(static_cast<int>(mImageFrame.origin.x + static_cast<float>(lengthH)), width - 1);
    const int endV = std::min(static_cast<int>(mImageFrame.origin.y + static_cast<float>(lengthV)), height - 1);
    const int column = mIsRotated ? x0 + frameHeight - 1 : x0;
    // Every pixel the two scans read must lie inside the image.
    if (x0 < 0 || y0 < 0 || column < 0 || column >= width || y0 >= height) return Rect();
    const Run horizontal = endH < x0 ? Run() : scan(x0, y0, endH - x0, 1, 0);
    const Run vertical = endV < y0 ? Run() : scan(column, y0, endV - y0, 0, 1);
    Rect insets;
    if (!mIsRotated) {
        insets = Rect(static_cast<float>(horizontal.start), static_cast<float>(vertical.start),
                      static_cast<float>(horizontal.end - horizontal.start),
                      static_cast<float>(vertical.end - vertical.start));
    } else {
        // The vertical run gives the width and the horizontal run the height. The y origin counts
        // from the far end: height 30 and a run ending at 12 give 18.
        insets = Rect(static_cast<float>(vertical.end), static_cast<float>(frameHeight - horizontal.end),
                      static_cast<float>(vertical.end - vertical.start),
                      static_cast<float>(horizontal.end - horizontal.start));
    }
    DisplayLinkDirector* director = DisplayLinkDirector::peekInstance();
    float scale = director ? director->getContentScaleFactor() : 1.0f;
    // Written as a negation to catch NaN as well as zero and negative factors before the
    // divisions.
    if (!(scale > 0)) scale = 1.0f;
    return Rect(insets.origin.x / scale, insets.origin.y / scale, insets.size.width / scale,
                insets.size.height / scale);
}

} // namespace palo2d
