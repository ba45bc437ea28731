#pragma once
// The one program every 2D draw of the GL ES 2 driver runs: pixel positions through an
// orthographic matrix, the vertex colour times the texture. Untextured draws sample a white
// texel kept here, so they never pick up whatever texture was bound last.
#include "engine3d/video/COGLES2SLMaterialRenderer.h"

namespace Zazi::Engine3D {

class COGLES2Renderer2d : public COGLES2SLMaterialRenderer {
public:
    // Builds no program: a run that never draws in 2D keeps no program for it on the driver.
    COGLES2Renderer2d(COGLES2Driver* driver, irr::io::IFileSystem* fileSystem);
    ~COGLES2Renderer2d() override;

    void OnSetMaterial(const irr::video::SMaterial&, const irr::video::SMaterial&, bool,
                       irr::video::IMaterialRendererServices*) override {}
    void OnUnsetMaterial() override {}
    void buildProgram() override;
    // The program, built the first time a 2D draw needs it.
    uint32_t builtProgram();

    // Sends the matrix when it differs from the one the program has.
    void setOrthoMatrix(const float (&matrix)[16]);
    uint32_t getBlankTexture() const { return mBlankTexture; }

private:
    float mOrthoMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    uint32_t mBlankTexture = 0;
};

} // namespace Zazi::Engine3D
