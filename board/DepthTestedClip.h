#pragma once
// The window rectangle a design-space rectangle covers: the pixels whose centres fall inside its
// image under the board's transforms, owned as the rasteriser owns a triangle's pixels (a centre
// on the left or lower edge is inside, one on the right or upper edge is not). It lets a scissor
// box cut drawing to the matrix exactly where drawing a depth mask around the matrix would.
#include <matrix4.h>

#include <cstdint>

namespace Zazi::RivoriApp {

// A window box in GL's terms: lower-left origin, whole pixels.
struct WindowBox {
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    bool operator==(const WindowBox&) const = default;
};

// viewProjection: projection times view; viewport: x, y, width, height as GL's viewport. The
// rectangle lies in the plane z (its corners at left/right, top/bottom). An empty image gives an
// empty box.
WindowBox WindowBoxOfRect(const irr::core::matrix4& viewProjection, const int32_t viewport[4], float left, float top,
                          float right, float bottom, float z);

} // namespace Zazi::RivoriApp
