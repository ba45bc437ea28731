#include "graphics/OpenGLES11.h"

#include <EGL/egl.h>
#include <dlfcn.h>

#include <type_traits>

namespace Zazi::Graphics {

namespace {

// Opened once and kept to the end of the process: GL libraries are not safe to unload while
// a context may still dispatch through them.
void* GlesLibrary() {
    static void* const library = [] {
        void* handle = dlopen("libGLESv1_CM.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!handle) handle = dlopen("libGLESv1_CM.so", RTLD_NOW | RTLD_LOCAL);
        return handle;
    }();
    return library;
}

// Stands in for an entry point the platform does not have.
template <typename Function>
struct Missing;
template <typename Result, typename... Args>
struct Missing<Result(Args...)> {
    static Result Call(Args...) {
        if constexpr (!std::is_void_v<Result>) return Result();
    }
};

template <typename Function>
void Resolve(Function*& entry, void* address) {
    entry = address ? reinterpret_cast<Function*>(address) : &Missing<Function>::Call;
}

} // namespace

OpenGLES11::OpenGLES11() {
    void* library = GlesLibrary();
    mAvailable = library != nullptr;
    // Extension entry points are not exported by the library; EGL hands them out. Without the
    // library they stay missing too, so an unavailable context never reaches GL.
#define ZAZI_GLES11_SLOT(slot, ret, name, params, args) \
    Resolve(mEntries.name, library ? dlsym(library, #name) : nullptr);
#define ZAZI_GLES11_EXT_SLOT(slot, ret, name, params, args) \
    Resolve(mEntries.name, library ? reinterpret_cast<void*>(eglGetProcAddress(#name)) : nullptr);
#include "graphics/OpenGLES11Slots.inl"
#undef ZAZI_GLES11_SLOT
#undef ZAZI_GLES11_EXT_SLOT
}

#define ZAZI_GLES11_SLOT(slot, ret, name, params, args) \
    ret OpenGLES11::name params { return mEntries.name args; }
#include "graphics/OpenGLES11Slots.inl"
#undef ZAZI_GLES11_SLOT

} // namespace Zazi::Graphics
