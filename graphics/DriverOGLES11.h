#pragma once
// The text library's driver on a GL ES 1.1 interface: the fixed-function pipeline draws the
// glyphs, so there are no programs; the transform goes in as the projection matrix and the
// caller's matrices are put back after the batch.
#include "graphics/DriverOGLES.h"

namespace Zazi::Graphics {
class IOpenGLES11;
}

namespace Zazi::GraphicsDriver {

class DriverOGLES11 : public DriverOGLES<Graphics::IOpenGLES11> {
public:
    explicit DriverOGLES11(Graphics::IOpenGLES11* gl) : DriverOGLES(gl) {}
    ~DriverOGLES11() override = default;

    DriverOGLES11(const DriverOGLES11&) = delete;
    DriverOGLES11& operator=(const DriverOGLES11&) = delete;

    void BeginDraw() override;
    void EndDraw() override;
    void SaveProgram() override {}
    void RestoreProgram() override {}
    void DrawArrays(int first, int count) override;
    void DrawElements(int count, int indexType, const void* indices) override;

private:
    void PrepareDraw();

    float mSavedModelView[16] = {};
    float mSavedProjection[16] = {};
};

} // namespace Zazi::GraphicsDriver
