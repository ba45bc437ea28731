#pragma once
// The UI engine's GL driver interface. Each GL slot takes the arguments of the GL ES function of
// the same name and answers its result; the slot order is fixed (PLDriverOpenGLESSlots.inl)
// and holds a few slots no caller uses, kept so that the order stays put.
#include "graphics/GlTypes.h"

namespace Zazi::palo2dx {

class PLDriverOpenGLES {
public:
    virtual ~PLDriverOpenGLES() = default;
    virtual int GetVersion() = 0;

#define ZAZI_PALO_FORWARD(slot, ret, member, params, args, glName) virtual ret member params = 0;
#define ZAZI_PALO_EXTENSION(slot, ret, member, params, args, extName) virtual ret member params = 0;
#define ZAZI_PALO_EMPTY(slot) virtual void Unused##slot() = 0;
#include "graphics/PLDriverOpenGLESSlots.inl"
#undef ZAZI_PALO_FORWARD
#undef ZAZI_PALO_EXTENSION
#undef ZAZI_PALO_EMPTY
};

} // namespace Zazi::palo2dx
