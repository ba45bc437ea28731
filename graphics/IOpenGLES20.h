#pragma once
// The one GL ES interface through which everything in the game draws. Slot n is line n of
// OpenGLES20Slots.inl; each GL slot takes the arguments of the GL function of the same name
// and answers its result. There is no destructor: contexts are destroyed through
// IGraphicsContext.
#include "graphics/GlTypes.h"

namespace Zazi::Graphics {

class IOpenGLES20Ext;

class IOpenGLES20 {
public:
#define ZAZI_GLES2_SLOT(slot, ret, name, params, args) virtual ret name params = 0;
#define ZAZI_GLES3_SLOT(slot, ret, name, params, args) virtual ret name params = 0;
#include "graphics/OpenGLES20Slots.inl"
#undef ZAZI_GLES2_SLOT
#undef ZAZI_GLES3_SLOT

    // 246: a context-specific value by key. 247: the integer the context was made with.
    // 248: the extension table, or null.
    virtual int QueryValue(int key) = 0;
    virtual int GetCreationFlags() = 0;
    virtual IOpenGLES20Ext* GetExtensions() = 0;

protected:
    ~IOpenGLES20() = default;
};

} // namespace Zazi::Graphics
