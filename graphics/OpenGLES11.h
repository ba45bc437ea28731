#pragma once
// The plain GL ES 1.1 context: passes every call unchanged to the platform's GL ES 1.1 library
// (Mesa's libGLESv1_CM through GLVND) on whatever ES 1.1 context is current on the calling
// thread. It keeps no GL state. The library is opened at run time rather than linked, because
// the GL ES 2 library the rest of the game links exports many of the same names.
#include "graphics/IOpenGLES11.h"

namespace Zazi::Graphics {

class OpenGLES11 final : public IOpenGLES11 {
public:
    // Resolves every entry point. When the library or an extension entry point is missing, its
    // slot does nothing and answers zero.
    OpenGLES11();
    ~OpenGLES11() = default;

    OpenGLES11(const OpenGLES11&) = delete;
    OpenGLES11& operator=(const OpenGLES11&) = delete;

    // False when the platform has no GL ES 1.1 library; no slot reaches GL then.
    bool IsAvailable() const { return mAvailable; }

#define ZAZI_GLES11_SLOT(slot, ret, name, params, args) ret name params override;
#include "graphics/OpenGLES11Slots.inl"
#undef ZAZI_GLES11_SLOT

private:
    struct EntryPoints {
#define ZAZI_GLES11_SLOT(slot, ret, name, params, args) ret(*name) params;
#include "graphics/OpenGLES11Slots.inl"
#undef ZAZI_GLES11_SLOT
    };

    EntryPoints mEntries;
    bool mAvailable = false;
};

} // namespace Zazi::Graphics
