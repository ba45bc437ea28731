#include "graphics/OpenGLES20.h"

#include "graphics/OpenGLES20Ext.h"
#include "runtime/ICoreAllocator.h"

#include <cstring>
#include <new>

namespace Zazi::Graphics {

namespace {
template <typename... Args>
void Ignore(const Args&...) {}
} // namespace

OpenGLES20::OpenGLES20(Allocator::ICoreAllocator* allocator, int creationFlags)
    : mAllocator(allocator), mCreationFlags(creationFlags) {
    if (creationFlags != 0 || !allocator) return;
    // The table holds native pointers, so it is aligned for them rather than to 4 bytes.
    void* block = allocator->Alloc(sizeof(OpenGLES20Ext), nullptr, 0, alignof(OpenGLES20Ext), 0);
    if (!block) return;
    mExtensions = new (block) OpenGLES20Ext();
    mExtensions->InitExtensionTable();
}

OpenGLES20::~OpenGLES20() {
    if (mExtensions) {
        mExtensions->~OpenGLES20Ext();
        mAllocator->Free(mExtensions, 0);
        mExtensions = nullptr;
    }
}

void* OpenGLES20::QueryInterface(const char* name) {
    if (!name) return nullptr;
    if (std::strcmp(name, "Zazi::Graphics::IGraphicsContext") == 0) return static_cast<IGraphicsContext*>(this);
    if (std::strcmp(name, "Zazi::Graphics::IOpenGLES20") == 0) return static_cast<IOpenGLES20*>(this);
    if (std::strcmp(name, "Zazi::Graphics::IOpenGLES20Ext") == 0) return static_cast<IOpenGLES20Ext*>(mExtensions);
    if (std::strcmp(name, "Zazi::Graphics::IOpenGLES20Impl") == 0) return static_cast<IOpenGLES20Impl*>(this);
    return nullptr;
}

void OpenGLES20::DumpState() {}

// Every ES 2.0 slot is the platform function itself, called with the same arguments.
#define ZAZI_GLES2_SLOT(slot, ret, name, params, args) \
    ret OpenGLES20::name params { return ::name args; }
#define ZAZI_GLES2_ERROR_SLOT(slot, ret, name, params, args)
// The ES 3.0 slots do nothing on an ES 2.0 context; those with a result answer zero.
#define ZAZI_GLES3_SLOT(slot, ret, name, params, args) \
    ret OpenGLES20::name params {                      \
        Ignore args;                                   \
        using Result = ret;                            \
        return Result();                               \
    }
#include "graphics/OpenGLES20Slots.inl"
#undef ZAZI_GLES2_SLOT
#undef ZAZI_GLES2_ERROR_SLOT
#undef ZAZI_GLES3_SLOT

// glGetError is the one ES 2.0 slot that adds anything: a held-back error is answered first.
GLenum OpenGLES20::glGetError() {
    if (mPendingError != 0) {
        const GLenum error = mPendingError;
        mPendingError = 0;
        return error;
    }
    return ::glGetError();
}

int OpenGLES20::QueryValue(int) { return 0; }
int OpenGLES20::GetCreationFlags() { return mCreationFlags; }
IOpenGLES20Ext* OpenGLES20::GetExtensions() { return mExtensions; }

void OpenGLES20::OnContextLost() {}
int OpenGLES20::OnContextRestored() { return 0; }
OGLES20::State* OpenGLES20::GetState() { return nullptr; }

} // namespace Zazi::Graphics
