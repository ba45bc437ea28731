#pragma once
// The text library's driver on the GL ES 2.0 interface. It draws with five small programs of
// its own and applies the pending render-state changes just before each draw.
#include "graphics/Driver.h"

namespace Zazi::Graphics {
class IOpenGLES20;
}

namespace Zazi::GraphicsDriver {

struct VertexArray {
    uint8_t mEnabled = 0;
    int32_t mSize = 0;   // components per vertex
    int32_t mType = 4;   // vertex type index; 4 is float
    int32_t mStride = 0;
    const void* mPointer = nullptr;
};

class DriverOGLES20 : public Driver {
public:
    // Compiles and links the programs on the interface's current context.
    explicit DriverOGLES20(Graphics::IOpenGLES20* gl);
    ~DriverOGLES20() override;

    DriverOGLES20(const DriverOGLES20&) = delete;
    DriverOGLES20& operator=(const DriverOGLES20&) = delete;

    void SetClearColor(float r, float g, float b, float a) override;
    void ClearDepth() override;
    void Clear(unsigned buffers) override;
    void BeginDraw() override;
    void EndDraw() override;
    void SaveProgram() override;
    void RestoreProgram() override;
    uint32_t CreateTexture(int format, int width, int height, const void* pixels) override;
    void UpdateTexture(uint32_t texture, int format, int x, int y, int width, int height,
                       const void* pixels) override;
    void SetTextureParameter(uint32_t texture, int parameter, int value) override;
    void DeleteTexture(uint32_t texture) override;
    void DrawArrays(int first, int count) override;
    void DrawElements(int count, int indexType, const void* indices) override;
    void ApplyRenderState(uint64_t& mask, const int32_t* values) override;
    void ReadRenderState(uint64_t& mask, int32_t* values) override;

    // The calls the text library makes between draws; an index outside its range is ignored.
    void SetPendingState(int index, int32_t value);
    void SaveState(int index);
    void RestoreState();
    void SetTransform(const float* matrix);
    void EnableVertexArray(int array, bool enabled);
    void SetVertexArray(int array, int size, int typeIndex, int stride, const void* pointer);
    void SetTexture(uint32_t texture) { mTexture = texture; }
    void SetConstantColor(uint32_t color) { mConstantColor = color; }

    // Programs in the order vertex colour, constant colour, texture, texture times vertex
    // colour, texture times constant colour.
    enum ProgramIndex : int {
        kProgramVertexColor = 0,
        kProgramConstantColor,
        kProgramTexture,
        kProgramTextureVertexColor,
        kProgramTextureConstantColor,
        kProgramCount,
    };
    uint32_t GetProgram(int index) const;

private:
    struct Program {
        uint32_t mName = 0;
        int32_t mMvpMatrix = -1;
        int32_t mTexture0 = -1;
        int32_t mConstantColor = -1;
    };

    void PrepareDraw();
    const Program& PickProgram() const;

    uint64_t mPendingMask = 0;
    int32_t mPendingValues[kRenderStateCount] = {};
    uint64_t mSavedMask = 0;
    int32_t mSavedValues[kRenderStateCount] = {};
    VertexArray mArrays[kVertexArrayCount];
    float mTransform[16] = {};
    uint32_t mTexture = 0;
    uint32_t mConstantColor = 0;
    int32_t mSavedProgram = 0;
    Graphics::IOpenGLES20* mGl;
    Program mPrograms[kProgramCount];
};

} // namespace Zazi::GraphicsDriver
