#include "graphics/PLDriverOpenGLES20.h"

#include "graphics/IOpenGLES20.h"
#include "graphics/IOpenGLES20Ext.h"

namespace Zazi::palo2dx {

#define ZAZI_PALO_FORWARD(slot, ret, member, params, args, glName) \
    ret PLDriverOpenGLES20::member params { return mGl->glName args; }
// The vertex-array and buffer-mapping slots reach the context's extension table; the UI engine
// uses them only when it is told vertex array objects are supported, which it never is here.
// Without a table they answer zero.
#define ZAZI_PALO_EXTENSION(slot, ret, member, params, args, extName) \
    ret PLDriverOpenGLES20::member params {                          \
        using Result = ret;                                          \
        Graphics::IOpenGLES20Ext* ext = mGl->GetExtensions();        \
        if (!ext) return Result();                                   \
        return ext->extName args;                                    \
    }
#define ZAZI_PALO_EMPTY(slot)
#include "graphics/PLDriverOpenGLESSlots.inl"
#undef ZAZI_PALO_FORWARD
#undef ZAZI_PALO_EXTENSION
#undef ZAZI_PALO_EMPTY

} // namespace Zazi::palo2dx
