#pragma once
// The UI engine's GL driver on the game's GL ES 2.0 interface: every GL slot is the interface
// call of the same name, so the UI engine draws on the same context as the rest of the game.
#include "graphics/PLDriverOpenGLES.h"

namespace Zazi::Graphics {
class IOpenGLES20;
}

namespace Zazi::palo2dx {

class PLDriverOpenGLES20 : public PLDriverOpenGLES {
public:
    // The interface is not owned.
    explicit PLDriverOpenGLES20(Graphics::IOpenGLES20* gl) : mGl(gl) {}
    ~PLDriverOpenGLES20() override = default;

    int GetVersion() override { return 2; }

#define ZAZI_PALO_FORWARD(slot, ret, member, params, args, glName) ret member params override;
#define ZAZI_PALO_EXTENSION(slot, ret, member, params, args, extName) ret member params override;
#define ZAZI_PALO_EMPTY(slot) void Unused##slot() override {}
#include "graphics/PLDriverOpenGLESSlots.inl"
#undef ZAZI_PALO_FORWARD
#undef ZAZI_PALO_EXTENSION
#undef ZAZI_PALO_EMPTY

private:
    Graphics::IOpenGLES20* const mGl;
};

} // namespace Zazi::palo2dx
