#pragma once
// The plain context (context type 6): passes every GL call unchanged to the platform's GL ES
// library. It keeps no GL state; the only thing it adds is an error that a wrapping managed
// context may hold back for the next glGetError.
#include "graphics/IGraphicsContext.h"
#include "graphics/IOpenGLES20.h"
#include "graphics/IOpenGLES20Impl.h"

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::Graphics {

class OpenGLES20Ext;

class OpenGLES20 : public IGraphicsContext, public IOpenGLES20, public IOpenGLES20Impl {
public:
    // Creation flags 0 build the extension table, through the allocator, from the GL context
    // current on the calling thread; any other value leaves the context without one.
    OpenGLES20(Allocator::ICoreAllocator* allocator, int creationFlags);
    ~OpenGLES20() override;

    OpenGLES20(const OpenGLES20&) = delete;
    OpenGLES20& operator=(const OpenGLES20&) = delete;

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

    // IOpenGLES20Impl
    void OnContextLost() override;
    int OnContextRestored() override;
    OGLES20::State* GetState() override;

    // Held back for the next glGetError, which answers it once without asking GL. Only a
    // managed context that wraps this one stores an error here.
    void SetPendingError(GLenum error) { mPendingError = error; }
    GLenum GetPendingError() const { return mPendingError; }

private:
    Allocator::ICoreAllocator* mAllocator;
    int mCreationFlags;
    GLenum mPendingError = 0;
    OpenGLES20Ext* mExtensions = nullptr;
};

} // namespace Zazi::Graphics
