/*
 * Keeps one shared dictionary of build facts and GPU capabilities, and holds the engine's log
 * function and version text. The constructor stores the build facts; gatherGPUInfo then asks the
 * GL and writes its numbers and flags both to a member, for the typed getters, and to the
 * dictionary, for getValue. The GL answers depend on a current context, so gathering has to come
 * after one exists. The log function uses none of this state.
 */
#include "palo/runtime/Configuration.h"

#include "palo/runtime/Event.h"

#include "graphics/PaloGlEntryPoints.h"
#include "runtime/Printf.h"

#include <GLES2/gl2.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace palo2d {

namespace {

Configuration* gConfiguration = nullptr;

// Defined here because the GLES2 header included above has no such name in its core set.
constexpr GLenum kGlMaxSamples = 0x8D57;
constexpr size_t kLogBufferSize = 16384;

const char* GlText(GLenum name) { return reinterpret_cast<const char*>(Zazi::palo2dx::glGetString(name)); }

int GlInteger(GLenum name) {
    // Starts at 0, so a query the GL rejects without writing anything reads as 0.
    GLint value = 0;
    Zazi::palo2dx::glGetIntegerv(name, &value);
    return value;
}

// A GL text that is not there is stored as an empty one.
Value TextValue(const char* text) { return Value(text ? text : ""); }

} // namespace

Configuration::Configuration() : mLoadedEvent(new EventCustom("config_file_loaded")) {
    mValueDict["palo2d.x.version"] = Value(palo2dVersion());
    mValueDict["palo2d.x.compiled_with_profiler"] = Value(false);
    mValueDict["palo2d.x.compiled_with_gl_state_cache"] = Value(false);
    mValueDict["palo2d.x.build_type"] = Value("RELEASE");
}

// Gives back the reference that came with the new in the constructor.
Configuration::~Configuration() { mLoadedEvent->release(); }

Configuration* Configuration::getInstance() {
    if (!gConfiguration) gConfiguration = new Configuration();
    return gConfiguration;
}

void Configuration::destroyInstance() {
    if (!gConfiguration) return;
    Configuration* configuration = gConfiguration;
    // The global is cleared before the release, so a getInstance call made during destruction
    // cannot hand out the dying object.
    gConfiguration = nullptr;
    configuration->release();
}

// A plain substring search, which lets a name without its vendor prefix, such as
// "vertex_array_object", match any vendor's version of the extension.
bool Configuration::checkForGLExtension(const char* name) const {
    return mGlExtensions != nullptr && std::strstr(mGlExtensions, name) != nullptr;
}

// Writes the member and the dictionary entry together, so the typed getter and getValue work from
// the same answer.
void Configuration::storeFlag(const char* key, bool* field, bool value) {
    *field = value;
    mValueDict[key] = Value(value);
}

void Configuration::gatherGPUInfo() {
    mValueDict["gl.vendor"] = TextValue(GlText(GL_VENDOR));
    mValueDict["gl.renderer"] = TextValue(GlText(GL_RENDERER));
    mValueDict["gl.version"] = TextValue(GlText(GL_VERSION));
    // Must be set before the storeFlag calls below, which search this text. The pointer is the
    // GL's own string, neither copied nor freed here.
    mGlExtensions = GlText(GL_EXTENSIONS);

    mMaxTextureSize = GlInteger(GL_MAX_TEXTURE_SIZE);
    mValueDict["gl.max_texture_size"] = Value(mMaxTextureSize);
    mMaxTextureUnits = GlInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    mValueDict["gl.max_texture_units"] = Value(mMaxTextureUnits);
    mMaxSamplesAllowed = GlInteger(kGlMaxSamples);
    mValueDict["gl.max_samples_allowed"] = Value(mMaxSamplesAllowed);

    storeFlag("gl.supports_ETC1", &mSupportsETC1, checkForGLExtension("GL_OES_compressed_ETC1_RGB8_texture"));
    storeFlag("gl.supports_S3TC", &mSupportsS3TC, checkForGLExtension("GL_EXT_texture_compression_s3tc"));
    storeFlag("gl.supports_ATITC", &mSupportsATITC, checkForGLExtension("GL_AMD_compressed_ATC_texture"));
    storeFlag("gl.supports_PVRTC", &mSupportsPVRTC, checkForGLExtension("GL_IMG_texture_compression_pvrtc"));
    // Taken as given, without asking the GL.
    storeFlag("gl.supports_NPOT", &mSupportsNPOT, true);
    storeFlag("gl.supports_BGRA8888", &mSupportsBGRA8888, checkForGLExtension("GL_IMG_texture_format_BGRA888"));
    storeFlag("gl.supports_discard_framebuffer", &mSupportsDiscardFramebuffer,
              checkForGLExtension("GL_EXT_discard_framebuffer"));
    // Records what the GPU offers; supportsShareableVAO does not read this field.
    storeFlag("gl.supports_vertex_array_object", &mSupportsShareableVAO, checkForGLExtension("vertex_array_object"));
    storeFlag("gl.supports_OES_map_buffer", &mSupportsOESMapBuffer, checkForGLExtension("GL_OES_mapbuffer"));
    storeFlag("gl.supports_OES_depth24", &mSupportsOESDepth24, checkForGLExtension("GL_OES_depth24"));
    storeFlag("gl.supports_OES_packed_depth_stencil", &mSupportsOESPackedDepthStencil,
              checkForGLExtension("GL_OES_packed_depth_stencil"));
}

Value Configuration::getValue(const kelvstl::string& key, const Value& defaultValue) const {
    // Looks up with find, not operator[], so asking for an unknown key does not add an entry to
    // the dictionary.
    const auto found = mValueDict.find(key);
    return found == mValueDict.end() ? defaultValue : found->second;
}

void log(const char* format, ...) {
    // A message is dropped silently when this allocation fails. The buffer is taken and freed
    // within the call, so calls share no state.
    char* buffer = static_cast<char*>(std::malloc(kLogBufferSize));
    if (!buffer) return;
    va_list args;
    va_start(args, format);
    // Three bytes short of the buffer: room for the line feed and the terminator.
    const int32_t length = Zazi::StdC::Vsnprintf(buffer, kLogBufferSize - 3, format, args);
    va_end(args);
    // A format the printer refuses fails the same way however large the buffer, so there is no
    // second attempt.
    if (length >= 0) {
        std::strcat(buffer, "\n");
        // Standard output is the program's own (the headless game's summary); the engine's log
        // is diagnostics.
        std::fputs(buffer, stderr);
    }
    std::free(buffer);
}

const char* palo2dVersion() { return "palo2d-x-3.13"; }

} // namespace palo2d
