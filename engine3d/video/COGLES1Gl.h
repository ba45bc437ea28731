#pragma once
// For the GL ES 1 driver family's sources only: the engine port's GL ES 1.1 interface and the
// fixed-function GL names. Not for headers, which stay free of GL.
#include "engine3d/device/EngineGlobals.h"
#include "graphics/IOpenGLES11.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

namespace Zazi::Engine3D::Gles1 {

inline Graphics::IOpenGLES11* Gl11() { return g_GLES11Interface; }

// Desktop GL's index limit, which some GL ES 1 contexts answer; others leave the value alone.
constexpr GLenum kMaxElementsIndices = 0x80E9;

} // namespace Zazi::Engine3D::Gles1
