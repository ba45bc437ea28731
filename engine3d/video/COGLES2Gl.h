#pragma once
// For the GL ES 2 driver family's sources only: the engine port's GL ES 2.0 interface, in one
// place so that the sources can be compiled together.
#include "engine3d/device/EngineGlobals.h"
#include "graphics/IOpenGLES20.h"

namespace Zazi::Engine3D::Gles2 {

inline Graphics::IOpenGLES20* Gl() { return g_GLES20Interface; }

} // namespace Zazi::Engine3D::Gles2
