#pragma once
// The platform's GL ES extension entry points, one slot per entry (OpenGLES20ExtSlots.inl).
// Whether an extension is there is read from the GL extension string before its entries are
// used; an entry the platform lacks is empty.
#include "graphics/GlTypes.h"

namespace Zazi::Graphics {

class IOpenGLES20Ext {
public:
    static constexpr int kSlotCount = 185;

#define ZAZI_GLES2_EXT_SLOT(slot, ret, name, params, args) virtual ret name params = 0;
#define ZAZI_GLES2_EXT_RESERVED(slot) virtual void Reserved##slot() = 0;
#include "graphics/OpenGLES20ExtSlots.inl"
#undef ZAZI_GLES2_EXT_SLOT
#undef ZAZI_GLES2_EXT_RESERVED

protected:
    ~IOpenGLES20Ext() = default;
};

} // namespace Zazi::Graphics
