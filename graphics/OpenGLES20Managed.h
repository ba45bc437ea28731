#pragma once
// The managed context (context type 7): wraps the plain context and keeps a shadow of all GL
// state and objects, so that the whole state can be rebuilt on a fresh GL context, redundant
// state calls never reach GL and binding queries are answered without a GL round trip. The
// application sees client names (indices into the shadow's tables), GL sees its own names.
// Every GL call runs under one process-wide recursive lock.
#include "graphics/IGraphicsContext.h"
#include "graphics/IOpenGLES20.h"
#include "graphics/IOpenGLES20Ext.h"
#include "graphics/IOpenGLES20ManagedImpl.h"

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::Graphics {

class OpenGLES20;

class OpenGLES20Managed : public IGraphicsContext,
                          public IOpenGLES20,
                          public IOpenGLES20Ext,
                          public IOpenGLES20ManagedImpl {
public:
    OpenGLES20Managed(Allocator::ICoreAllocator* allocator, int creationFlags);
    // Wraps the given plain context instead of building one: it must have been built through
    // the same allocator with the same creation flags, and the managed context takes it over
    // (a context that watches what reaches GL, for instance).
    OpenGLES20Managed(Allocator::ICoreAllocator* allocator, int creationFlags, OpenGLES20* wrapped);
    ~OpenGLES20Managed() override;

    OpenGLES20Managed(const OpenGLES20Managed&) = delete;
    OpenGLES20Managed& operator=(const OpenGLES20Managed&) = delete;

    // IGraphicsContext
    void* QueryInterface(const char* name) override;
    void DumpState() override;

    // IOpenGLES20
#define ZAZI_GLES2_SLOT(slot, ret, name, params, args) ret name params override;
#define ZAZI_GLES3_SLOT(slot, ret, name, params, args) ret name params override;
#include "graphics/OpenGLES20Slots.inl"
#undef ZAZI_GLES2_SLOT
#undef ZAZI_GLES3_SLOT
    int QueryValue(int key) override;
    int GetCreationFlags() override;
    IOpenGLES20Ext* GetExtensions() override;

    // IOpenGLES20Ext
#define ZAZI_GLES2_EXT_SLOT(slot, ret, name, params, args) ret name params override;
#define ZAZI_GLES2_EXT_RESERVED(slot) void Reserved##slot() override;
#include "graphics/OpenGLES20ExtSlots.inl"
#undef ZAZI_GLES2_EXT_SLOT
#undef ZAZI_GLES2_EXT_RESERVED

    // IOpenGLES20ManagedImpl
    void OnContextLost() override;
    void OnContextRestored() override;
    OGLES20::State* GetState() override;

    // The process-wide lock, for tests and for callers that batch several calls.
    static void LockAll();
    static void UnlockAll();

    struct Special;  // the calls that do more than forward

private:
    friend struct Special;
    Allocator::ICoreAllocator* mAllocator;
    OpenGLES20* mWrapped;
    OGLES20::State* mState;
};

} // namespace Zazi::Graphics
