/*
 * Keeps one shader program and one white texel for 2D drawing. The constructor makes the texel and
 * so needs a GL context, while the program waits for the first builtProgram call. mOrthoMatrix
 * mirrors the program's matrix uniform.
 */
#include "engine3d/video/COGLES2Renderer2d.h"

#include "engine3d/video/COGLES2Gl.h"
#include "engine3d/device/EngineGlobals.h"
#include "graphics/IOpenGLES20.h"

#include <GLES2/gl2.h>

#include <cstring>

namespace Zazi::Engine3D {

namespace {

using Gles2::Gl;

// setUniform finds a uniform by its position here, so the two indices below must follow this
// order.
const char* const kRenderer2dUniforms[] = {"uOrthoMatrix", "uTextureUnit"};
constexpr uint32_t kOrthoMatrix = 0;
constexpr uint32_t kTextureUnit = 1;

} // namespace

COGLES2Renderer2d::COGLES2Renderer2d(COGLES2Driver* driver, irr::io::IFileSystem* fileSystem)
    : COGLES2SLMaterialRenderer(driver, fileSystem, nullptr, nullptr, kRenderer2dUniforms, 2, 0) {
    const uint8_t white[4] = {255, 255, 255, 255};
    Gl()->glGenTextures(1, &mBlankTexture);
    Gl()->glBindTexture(GL_TEXTURE_2D, mBlankTexture);
    Gl()->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter wants mipmaps, and without them this one-level texture would be
    // incomplete and sample black.
    Gl()->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    Gl()->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

COGLES2Renderer2d::~COGLES2Renderer2d() {
    if (Gl() && mBlankTexture) Gl()->glDeleteTextures(1, &mBlankTexture);
}

void COGLES2Renderer2d::buildProgram() {
    if (Program != 0) return;
    initProgram("/Shaders/COGLES2Renderer2D.vsh", "/Shaders/COGLES2Renderer2DSimple.fsh");
    Gl()->glUseProgram(Program);
    const GLint unit = 0;
    setUniform(kTextureUnit, &unit);
    // The kept matrix must be what the program holds, or a matrix equal to it is never sent.
    setUniform(kOrthoMatrix, mOrthoMatrix);
}

uint32_t COGLES2Renderer2d::builtProgram() {
    if (Program == 0 && !InitFailed) {
        buildProgram();
        // Remembered so that later draws do not try again.
        if (Program == 0) InitFailed = true;
    }
    return Program;
}

void COGLES2Renderer2d::setOrthoMatrix(const float (&matrix)[16]) {
    if (std::memcmp(matrix, mOrthoMatrix, sizeof(mOrthoMatrix)) == 0) return;
    // Kept even before the program exists: setUniform then sends nothing, and buildProgram sends
    // this copy.
    std::memcpy(mOrthoMatrix, matrix, sizeof(mOrthoMatrix));
    setUniform(kOrthoMatrix, mOrthoMatrix);
}

} // namespace Zazi::Engine3D
