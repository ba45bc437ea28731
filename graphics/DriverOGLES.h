#pragma once
// The operations both text drivers make the same way on their GL interface: clearing, the
// glyph-cache textures and the render-state block. GL is IOpenGLES20 or IOpenGLES11.
#include "graphics/DriverState.h"

namespace Zazi::GraphicsDriver {

template <typename GL>
class DriverOGLES : public DriverState {
public:
    void SetClearColor(float r, float g, float b, float a) override;
    void ClearDepth() override;
    void Clear(unsigned buffers) override;
    uint32_t CreateTexture(int format, int width, int height, const void* pixels) override;
    void DefineTexture(uint32_t texture, int format, int width, int height, const void* pixels) override;
    void UpdateTexture(uint32_t texture, int format, int x, int y, int width, int height,
                       const void* pixels) override;
    void SetTextureParameter(uint32_t texture, int parameter, int value) override;
    void DeleteTexture(uint32_t texture) override;
    void ApplyRenderState(uint64_t& mask, const int32_t* values) override;
    void ReadRenderState(uint64_t& mask, int32_t* values) override;

protected:
    explicit DriverOGLES(GL* gl) : mGl(gl) {}

    GL* mGl; // not owned
};

} // namespace Zazi::GraphicsDriver
