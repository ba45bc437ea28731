#pragma once
// The GL ES 1.1 interface: the 3D engine's fixed-function driver and the text library's ES 1.1
// driver issue every GL call through it. Slot n is line n of OpenGLES11Slots.inl; each slot
// takes the arguments of the GL function of the same name and answers its result, and does
// nothing beyond calling it.
#include "graphics/GlTypes.h"

namespace Zazi::Graphics {

class IOpenGLES11 {
public:
#define ZAZI_GLES11_SLOT(slot, ret, name, params, args) virtual ret name params = 0;
#include "graphics/OpenGLES11Slots.inl"
#undef ZAZI_GLES11_SLOT

protected:
    ~IOpenGLES11() = default;
};

} // namespace Zazi::Graphics
