#pragma once
// The text library's driver on the GL ES 2.0 interface. It draws with five small programs of
// its own, each linked when first needed, and applies the pending render-state changes just
// before each draw.
#include "graphics/DriverOGLES.h"

namespace Zazi::Graphics {
class IOpenGLES20;
}

namespace Zazi::GraphicsDriver {

class DriverOGLES20 : public DriverOGLES<Graphics::IOpenGLES20> {
public:
    // Compiles the programs' shared vertex stage on the interface's current context; each
    // program is linked on that context when first needed.
    explicit DriverOGLES20(Graphics::IOpenGLES20* gl);
    ~DriverOGLES20() override;

    DriverOGLES20(const DriverOGLES20&) = delete;
    DriverOGLES20& operator=(const DriverOGLES20&) = delete;

    void BeginDraw() override;
    void EndDraw() override;
    void SaveProgram() override;
    void RestoreProgram() override;
    void DrawArrays(int first, int count) override;
    void DrawElements(int count, int indexType, const void* indices) override;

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
    // The program's GL name, linked now if it was not yet; 0 for an index outside the five.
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
    // The program of a valid index, linked on first use.
    const Program& Built(int index) const;

    uint32_t mVertexShader = 0;
    // Name 0 until linked.
    mutable Program mPrograms[kProgramCount];
};

} // namespace Zazi::GraphicsDriver
