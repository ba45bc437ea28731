#pragma once
// The GL ES 1.1 interface the text library's ES 1.1 driver draws through. No context of the game
// offers it; it holds the fixed-function calls that driver makes and nothing else.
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
