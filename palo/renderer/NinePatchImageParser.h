#pragma once
// Reads the stretchable middle of a nine-patch image (a name ending in ".9.png") from its
// one-pixel border: opaque pixels along the top edge mark the stretchable columns, along the
// left edge the stretchable rows. The result is the cap-inset rectangle in points.
#include "palo/runtime/Geometry.h"
#include "runtime/kelvstl/string.h"

namespace palo2d {

class Image;

class NinePatchImageParser {
public:
    NinePatchImageParser() = default;
    NinePatchImageParser(Image* image, const Rect& frame, bool rotated);
    virtual ~NinePatchImageParser() = default;

    static bool isNinePatchImage(const kelvstl::string& path);

    void setSpriteFrameInfo(Image* image, const Rect& frame, bool rotated);
    // The zero rectangle when the image is not RGBA8888 or the frame's corner lies outside it;
    // the scans stop at the image's edge.
    // An edge whose opaque run never returns to transparency has no insets along it (the
    // rectangle's position and size on that axis are 0) instead of a negative size.
    Rect parseCapInset() const;

private:
    struct Run {
        int start = 0;
        int end = 0;
    };
    // The scan along one edge: count + 1 pixels from (x, y), step (dx, dy).
    Run scan(int x, int y, int count, int dx, int dy) const;

    Image* mImage = nullptr;
    Rect mImageFrame;
    bool mIsRotated = false;
};

} // namespace palo2d
