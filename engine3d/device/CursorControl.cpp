/*
 * Keeps the cursor in whole pixels and converts to and from fractions of the window size, which
 * OnResize stores with its inverses.
 */
#include "engine3d/device/CursorControl.h"

#include <cmath>

namespace Zazi::Engine3D {

CursorControl::CursorControl(const irr::core::dimension2du& windowSize) { OnResize(windowSize); }

void CursorControl::setPosition(irr::f32 x, irr::f32 y) {
    // Half a pixel is added before floor: 0.5 of an 801-pixel width is 400.5 and gives 401, where
    // setRelativePosition gives 400.
    setPosition(static_cast<irr::s32>(std::floor(x * static_cast<irr::f32>(mWindowWidth) + 0.5f)),
                static_cast<irr::s32>(std::floor(y * static_cast<irr::f32>(mWindowHeight) + 0.5f)));
}

irr::core::position2d<irr::f32> CursorControl::getRelativePosition() {
    // Through the inverses, so a zero-sized window gives 0 rather than a division by zero.
    return {static_cast<irr::f32>(mPosition.X) * mInverseWidth, static_cast<irr::f32>(mPosition.Y) * mInverseHeight};
}

void CursorControl::setRelativePosition(irr::f32 x, irr::f32 y) {
    mPosition.X = static_cast<irr::s32>(x * static_cast<irr::f32>(mWindowWidth));
    mPosition.Y = static_cast<irr::s32>(y * static_cast<irr::f32>(mWindowHeight));
}

void CursorControl::OnResize(const irr::core::dimension2du& size) {
    mWindowWidth = size.Width;
    mWindowHeight = size.Height;
    mInverseWidth = size.Width ? 1.0f / static_cast<irr::f32>(size.Width) : 0.0f;
    mInverseHeight = size.Height ? 1.0f / static_cast<irr::f32>(size.Height) : 0.0f;
}

} // namespace Zazi::Engine3D
