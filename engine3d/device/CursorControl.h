#pragma once
// The device's cursor control. Touch input reaches the game through the platform layer, so
// this only keeps a position and the window size it is relative to.
#include <ICursorControl.h>

#include <cstdint>

namespace Zazi::Engine3D {

class CursorControl : public irr::gui::ICursorControl {
public:
    explicit CursorControl(const irr::core::dimension2du& windowSize);

    void setVisible(bool visible) override { mVisible = visible; }
    bool isVisible() const override { return mVisible; }
    void setPosition(const irr::core::position2d<irr::f32>& pos) override { setPosition(pos.X, pos.Y); }
    // Relative to the window, rounded to the nearest pixel.
    void setPosition(irr::f32 x, irr::f32 y) override;
    void setPosition(const irr::core::position2d<irr::s32>& pos) override { setPosition(pos.X, pos.Y); }
    void setPosition(irr::s32 x, irr::s32 y) override { mPosition = irr::core::position2d<irr::s32>(x, y); }
    const irr::core::position2d<irr::s32>& getPosition() override { return mPosition; }
    irr::core::position2d<irr::f32> getRelativePosition() override;
    void setReferenceRect(irr::core::rect<irr::s32>*) override {}

    // Relative to the window, truncated toward zero (no rounding, unlike setPosition).
    void setRelativePosition(irr::f32 x, irr::f32 y);
    // A zero dimension gets a zero inverse, never an infinite one.
    void OnResize(const irr::core::dimension2du& size);

    irr::f32 getInverseWidth() const { return mInverseWidth; }
    irr::f32 getInverseHeight() const { return mInverseHeight; }

private:
    bool mVisible = false;
    uint32_t mWindowWidth = 0;
    uint32_t mWindowHeight = 0;
    irr::core::position2d<irr::s32> mPosition{0, 0};
    irr::f32 mInverseWidth = 0.0f;
    irr::f32 mInverseHeight = 0.0f;
};

} // namespace Zazi::Engine3D
