#include "graphics/OpenGLES20Ext.h"

#include <EGL/egl.h>

#include <cstring>

namespace Zazi::Graphics {

namespace {

// The extension that brings each run of named slots. The platform's loader answers a stub for
// any name at all, so presence is read from the extension string, never from the loader.
struct ExtensionRun {
    int mFirst;
    int mLast;
    const char* mExtension;
    const char* mAlternative; // a second extension that brings the same functions, or null
};

constexpr ExtensionRun kRuns[] = {
    {15, 17, "GL_OES_mapbuffer", nullptr},
    {24, 27, "GL_OES_vertex_array_object", nullptr},
    {45, 45, "GL_APPLE_copy_texture_levels", nullptr},
    {46, 47, "GL_APPLE_framebuffer_multisample", nullptr},
    {48, 54, "GL_APPLE_sync", nullptr},
    {55, 56, "GL_EXT_debug_label", nullptr},
    {57, 59, "GL_EXT_debug_marker", nullptr},
    {60, 60, "GL_EXT_discard_framebuffer", nullptr},
    {61, 69, "GL_EXT_occlusion_query_boolean", "GL_EXT_disjoint_timer_query"},
    {73, 74, "GL_EXT_draw_instanced", "GL_EXT_instanced_arrays"},
    {75, 75, "GL_EXT_instanced_arrays", nullptr},
    {76, 77, "GL_EXT_map_buffer_range", nullptr},
    {89, 132, "GL_EXT_separate_shader_objects", nullptr},
    {134, 134, "GL_EXT_texture_storage", nullptr},
};

// The slot names, empty for reserved slots.
constexpr const char* kNames[IOpenGLES20Ext::kSlotCount] = {
#define ZAZI_GLES2_EXT_SLOT(slot, ret, name, params, args) #name,
#define ZAZI_GLES2_EXT_RESERVED(slot) nullptr,
#include "graphics/OpenGLES20ExtSlots.inl"
#undef ZAZI_GLES2_EXT_SLOT
#undef ZAZI_GLES2_EXT_RESERVED
};

// Whole-word match: "GL_EXT_draw_instanced" must not be found inside a longer name.
bool HasExtension(const char* list, const char* name) {
    if (!list || !name) return false;
    const size_t length = std::strlen(name);
    for (const char* at = list; (at = std::strstr(at, name)) != nullptr; at += length) {
        const bool startsWord = at == list || at[-1] == ' ';
        const bool endsWord = at[length] == ' ' || at[length] == '\0';
        if (startsWord && endsWord) return true;
    }
    return false;
}

} // namespace

OpenGLES20Ext::OpenGLES20Ext() {
    for (EntryPoint& entry : mEntries) entry = nullptr;
}

OpenGLES20Ext::~OpenGLES20Ext() = default;

void OpenGLES20Ext::InitExtensionTable() {
    for (EntryPoint& entry : mEntries) entry = nullptr;
    const char* list = reinterpret_cast<const char*>(::glGetString(GL_EXTENSIONS));
    if (!list) return;
    for (const ExtensionRun& run : kRuns) {
        if (!HasExtension(list, run.mExtension) && !HasExtension(list, run.mAlternative)) continue;
        for (int slot = run.mFirst; slot <= run.mLast; ++slot) {
            if (kNames[slot]) mEntries[slot] = ::eglGetProcAddress(kNames[slot]);
        }
    }
}

OpenGLES20Ext::EntryPoint OpenGLES20Ext::GetEntry(int slot) const {
    if (slot < 0 || slot >= kSlotCount) return nullptr;
    return mEntries[slot];
}

// An empty entry answers zero instead of jumping to null: a caller that skipped the extension
// check gets a harmless no-op rather than a crash.
#define ZAZI_GLES2_EXT_SLOT(slot, ret, name, params, args)                                    \
    ret OpenGLES20Ext::name params {                                                           \
        using Result = ret;                                                                    \
        using Function = Result(GL_APIENTRY*) params;                                          \
        if (!mEntries[slot]) return Result();                                                  \
        return reinterpret_cast<Function>(mEntries[slot]) args;                                \
    }
#define ZAZI_GLES2_EXT_RESERVED(slot) \
    void OpenGLES20Ext::Reserved##slot() {}
#include "graphics/OpenGLES20ExtSlots.inl"
#undef ZAZI_GLES2_EXT_SLOT
#undef ZAZI_GLES2_EXT_RESERVED

} // namespace Zazi::Graphics
