/*
 * Compiles and links a material's GLSL program, selects it when the material is set and feeds it
 * constants for each draw. Subclasses pass a table of uniform names and build through initProgram;
 * linkProgram then resolves the table into UniformInfo, which setUniform reads by index. Callbacks
 * instead set constants by name, with this object as their services. OnSetMaterial comes before
 * OnRender, since GL writes uniforms to the program in use. Renderers can be chained through
 * BaseMaterial, and a nesting counter shared by the whole chain leaves program choice and basic
 * states to the outermost one.
 */
#include "engine3d/video/COGLES2SLMaterialRenderer.h"

#include "engine3d/video/COGLES2Gl.h"
#include "engine3d/EngineLog.h"
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/device/EngineTimer.h"
#include "engine3d/video/COGLES2Driver.h"
#include "graphics/IOpenGLES20.h"

#include <IFileSystem.h>
#include <IReadFile.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace Zazi::Engine3D {

namespace {

using Gles2::Gl;

// One counter for every GL ES 2 renderer: only the outermost renderer of a base-material
// chain selects its program and applies the basic states.
int g_MaterialNesting = 0;

// Milliseconds between two wall-clock readings, across the 32-bit wrap.
int ElapsedMs(uint32_t fromMs, uint32_t toMs) { return static_cast<int>(toMs - fromMs); }

// The format must hold exactly one %s. A null name prints as nothing, and text beyond 511
// characters is cut off.
void LogWithName(const char* format, const char* name, irr::ELOG_LEVEL level) {
    char text[512];
    std::snprintf(text, sizeof(text), format, name ? name : "");
    Log(text, level);
}

void LogMs(const char* format, int ms) {
    char text[64];
    std::snprintf(text, sizeof(text), format, ms);
    Log(text, irr::ELL_INFORMATION);
}

} // namespace

// An entry's index is its attribute location, so inTexCoord0 sits at location 3. Reordering the
// names moves the locations that initProgram binds.
const char* const COGLES2SLMaterialRenderer::kAttributeNames[kAttributeCount] = {
    "inVertexPosition", "inVertexNormal",  "inVertexColor",    "inTexCoord0",
    "inTexCoord1",      "inVertexTangent", "inVertexBinormal",
};

// The name table is kept by pointer and read again at link time, so it must outlive the renderer;
// static arrays do.
COGLES2SLMaterialRenderer::COGLES2SLMaterialRenderer(COGLES2Driver* driver, irr::io::IFileSystem* fileSystem,
                                                     irr::video::IShaderConstantSetCallBack* callback,
                                                     irr::video::IMaterialRenderer* baseMaterial,
                                                     const char* const* uniformNames, uint32_t uniformCount,
                                                     irr::s32 userData)
    : Driver(driver), CallBack(callback), BaseMaterial(baseMaterial), FileSystem(fileSystem),
      CurrentLayout(kVertexStandard, kComponentFloat, GetVertexColorFormat()), UserData(userData),
      UniformNames(uniformNames), UniformCount(uniformCount) {
    // Both references are held for the renderer's lifetime and given back in the destructor.
    if (CallBack) CallBack->grab();
    if (BaseMaterial) BaseMaterial->grab();
}

// Works without a file system or a uniform table: setUniform returns false for every index here,
// and constants go in by name. A null text skips that shader stage.
COGLES2SLMaterialRenderer::COGLES2SLMaterialRenderer(COGLES2Driver* driver, irr::s32& materialType,
                                                     const char* vertexText, const char* pixelText,
                                                     irr::video::IShaderConstantSetCallBack* callback,
                                                     irr::video::IMaterialRenderer* baseMaterial, irr::s32 userData)
    : COGLES2SLMaterialRenderer(driver, nullptr, callback, baseMaterial, nullptr, 0, userData) {
    // Stands until registration, so a caller without a GL interface sees -1.
    materialType = -1;
    if (!Gl()) return;
    if (Program == 0) Program = Gl()->glCreateProgram();
    bool failed = false;
    if (vertexText) failed = !createShader(GL_VERTEX_SHADER, vertexText, "");
    if (pixelText && !failed) failed = !createShader(GL_FRAGMENT_SHADER, pixelText, "");
    if (!failed) linkProgram();
    materialType = Driver->addMaterialRenderer(this, nullptr);
}

COGLES2SLMaterialRenderer::~COGLES2SLMaterialRenderer() {
    // Without the interface the program cannot be deleted, but the callback and base material
    // references below are still dropped.
    if (!Gl()) {
        Log("GL2 interface pointer is NULL.", irr::ELL_ERROR);
    } else if (Program != 0) {
        Gl()->glDeleteProgram(Program);
        Program = 0;
    }
    if (CallBack) CallBack->drop();
    UniformInfo.clear();
    if (BaseMaterial) BaseMaterial->drop();
}

// A failed step is logged and the next one still runs, so one call can report errors in both
// shaders.
void COGLES2SLMaterialRenderer::initProgram(const char* vertexShaderPath, const char* fragmentShaderPath,
                                            const char* fragmentPrefix) {
    Program = Gl()->glCreateProgram();
    if (!loadShader(GL_VERTEX_SHADER, vertexShaderPath))
        Log("Error reading fixed pipeline vertex shader.", irr::ELL_ERROR);
    if (!loadShader(GL_FRAGMENT_SHADER, fragmentShaderPath, fragmentPrefix))
        Log("Error reading fixed pipeline fragment shader.", irr::ELL_ERROR);
    // Attribute bindings take effect only at the next link, so this loop has to stay ahead of
    // linkProgram.
    for (int location = 0; location < kAttributeCount; ++location) {
        Gl()->glBindAttribLocation(Program, static_cast<GLuint>(location), kAttributeNames[location]);
    }
    if (!linkProgram()) Log("Error linking fixed pipeline shader program.", irr::ELL_ERROR);
}

// Reads the whole file into memory, puts the prefix in front and compiles the result into Program,
// which must already exist. The file is dropped on each path once it has been opened.
bool COGLES2SLMaterialRenderer::loadShader(uint32_t type, const char* path, const char* prefix) {
    irr::io::IReadFile* file = FileSystem ? FileSystem->createAndOpenFile(path) : nullptr;
    if (!file) {
        LogWithName("Could not open shader file : %s", path, irr::ELL_ERROR);
        return false;
    }
    const long size = file->getSize();
    if (size <= 0) {
        LogWithName("%s shader file is empty", path, irr::ELL_ERROR);
        file->drop();
        return false;
    }
    const std::string head = prefix ? prefix : "";
    // The file is read in behind the prefix: with an 8-character prefix and a 100-byte file the
    // buffer has 108 characters and reading starts at offset 8. GLSL wants a #version line before
    // anything else, so a file that has one cannot take a prefix with definitions.
    std::string text = head + std::string(static_cast<size_t>(size), '\0');
    const irr::s32 read = file->read(text.data() + head.size(), static_cast<irr::u32>(size));
    file->drop();
    // A short read leaves zero bytes, which end the text where the file did.
    (void)read;
    return createShader(type, text.c_str(), path);
}

bool COGLES2SLMaterialRenderer::createShader(uint32_t type, const char* text, const char* name) {
    const GLuint shader = Gl()->glCreateShader(type);
    Log("Loading shader", name, irr::ELL_INFORMATION);
    // The null length array tells GL that the text ends at its zero byte.
    Gl()->glShaderSource(shader, 1, &text, nullptr);
    const uint32_t before = WallClockMs();
    Gl()->glCompileShader(shader);
    // The subtraction is unsigned, so a clock that wraps from 0xFFFFFFF0 to 0x10 during the
    // compile still gives 32 ms.
    LogMs("Shader compiled in %d ms.", ElapsedMs(before, WallClockMs()));
    GLint status = GL_FALSE;
    Gl()->glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE) {
        Gl()->glAttachShader(Program, shader);
        // Flagged only: GL frees the shader with the program it is attached to, so a driver
        // made anew does not leave its shader objects behind.
        Gl()->glDeleteShader(shader);
        return true;
    }
    LogWithName("GLSL shader failed to compile : %s", name, irr::ELL_ERROR);
    GLint length = 0;
    // The length counts the terminating zero, and 0 means there is no log.
    Gl()->glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length > 0) {
        std::string info(static_cast<size_t>(length), '\0');
        Gl()->glGetShaderInfoLog(shader, length, nullptr, info.data());
        Log(info.c_str(), irr::ELL_ERROR);
    }
    Gl()->glDeleteShader(shader);
    return false;
}

// Links Program and rebuilds UniformInfo in the order of the name table. Both failure returns come
// before the rebuild and leave the list as it was.
bool COGLES2SLMaterialRenderer::linkProgram() {
    const uint32_t before = WallClockMs();
    Gl()->glLinkProgram(Program);
    LogMs("Program linked in %d ms.", ElapsedMs(before, WallClockMs()));
    GLint status = GL_FALSE;
    Gl()->glGetProgramiv(Program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        Log("GLSL shader program failed to link", irr::ELL_ERROR);
        GLint length = 0;
        Gl()->glGetProgramiv(Program, GL_INFO_LOG_LENGTH, &length);
        if (length > 0) {
            std::string info(static_cast<size_t>(length), '\0');
            Gl()->glGetProgramInfoLog(Program, length, nullptr, info.data());
            Log(info.c_str(), irr::ELL_ERROR);
        }
        return false;
    }
    GLint activeCount = 0;
    GLint maxLength = 0;
    Gl()->glGetProgramiv(Program, GL_ACTIVE_UNIFORMS, &activeCount);
    Gl()->glGetProgramiv(Program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
    // With active uniforms but no name length there is nothing to match the table against.
    if (maxLength == 0 && activeCount > 0) {
        Log("GLSL: failed to retrieve uniform information", irr::ELL_ERROR);
        return false;
    }

    struct Active {
        std::string mName;
        GLenum mType;
        GLint mLocation;
    };
    std::vector<Active> active;
    active.reserve(static_cast<size_t>(activeCount > 0 ? activeCount : 0));
    // At least one character, so that name.back() below is valid even when the program reports no
    // uniforms.
    std::vector<char> name(static_cast<size_t>(maxLength > 0 ? maxLength : 1));
    for (GLint i = 0; i < activeCount; ++i) {
        std::fill(name.begin(), name.end(), '\0');
        GLint size = 0;
        GLenum type = 0;
        Gl()->glGetActiveUniform(Program, static_cast<GLuint>(i), maxLength, nullptr, &size, &type, name.data());
        // A name that fills the buffer has no terminator of its own.
        name.back() = '\0';
        active.push_back(Active{name.data(), type, Gl()->glGetUniformLocation(Program, name.data())});
    }

    UniformInfo.clear();
    UniformInfo.reserve(UniformCount);
    for (uint32_t i = 0; i < UniformCount; ++i) {
        const char* expected = UniformNames ? UniformNames[i] : nullptr;
        // A name that is not found keeps location -1 but still takes its place. If entry 1 is
        // missing, entry 2 remains at UniformInfo[2] and the callers' indices hold.
        SUniformInfo info{GL_INVALID_ENUM, -1};
        bool found = false;
        for (const Active& uniform : active) {
            if (expected && uniform.mName == expected) {
                info = SUniformInfo{uniform.mType, uniform.mLocation};
                found = true;
                break;
            }
        }
        // Only a warning: GLSL compilers drop uniforms that do not affect the output, so a valid
        // program may lack some of the table.
        if (!found) LogWithName("Unable to find uniform : %s", expected, irr::ELL_WARNING);
        UniformInfo.push_back(info);
    }
    return true;
}

// The type found at link time picks the GL call, so the caller's data must have that layout:
// floats for float, vector and matrix uniforms, GLint for the rest. The value goes to the program
// in use, which must be this one.
bool COGLES2SLMaterialRenderer::setUniform(uint32_t index, const void* data, int count) {
    // A failed link leaves the list shorter than the table.
    if (index >= UniformInfo.size()) return false;
    const SUniformInfo& info = UniformInfo[index];
    if (info.location == -1) return false;
    const auto* floats = static_cast<const GLfloat*>(data);
    switch (info.type) {
    case GL_FLOAT: Gl()->glUniform1fv(info.location, count, floats); break;
    case GL_FLOAT_VEC2: Gl()->glUniform2fv(info.location, count, floats); break;
    case GL_FLOAT_VEC3: Gl()->glUniform3fv(info.location, count, floats); break;
    case GL_FLOAT_VEC4: Gl()->glUniform4fv(info.location, count, floats); break;
    // GL ES 2 accepts no transposing here, so matrices must arrive in column-major order.
    case GL_FLOAT_MAT2: Gl()->glUniformMatrix2fv(info.location, count, GL_FALSE, floats); break;
    case GL_FLOAT_MAT3: Gl()->glUniformMatrix3fv(info.location, count, GL_FALSE, floats); break;
    case GL_FLOAT_MAT4: Gl()->glUniformMatrix4fv(info.location, count, GL_FALSE, floats); break;
    // Samplers end up here, with the texture unit as their integer. The placeholder type of a
    // missing uniform does not, because its location has already returned false.
    default: Gl()->glUniform1iv(info.location, count, static_cast<const GLint*>(data)); break;
    }
    return true;
}

void COGLES2SLMaterialRenderer::OnSetMaterial(const irr::video::SMaterial& material,
                                              const irr::video::SMaterial& lastMaterial, bool resetAll,
                                              irr::video::IMaterialRendererServices* services) {
    // The outermost renderer reads 0 and raises the counter to 1. A base of this class called
    // below reads 1 and raises it to 2, so it neither selects its own program nor sets the basic
    // states.
    const int outer = g_MaterialNesting++;
    if (material.MaterialType != lastMaterial.MaterialType || resetAll) {
        if (outer == 0 && Program != 0) Gl()->glUseProgram(Program);
        // Passing the same material twice with a forced reset makes the base apply its state even
        // though the types match. It runs before the callback, which can then override what it
        // set.
        if (BaseMaterial) BaseMaterial->OnSetMaterial(material, material, true, services);
        if (CallBack) CallBack->OnSetMaterial(material);
    }
    // Outside the type check, because two materials of one type can still differ in their basic
    // states. The base has lowered the counter again by now, so the outermost renderer sees 1.
    if (g_MaterialNesting == 1) Driver->setBasicRenderStates(material, lastMaterial, resetAll);
    --g_MaterialNesting;
}

bool COGLES2SLMaterialRenderer::OnRender(irr::video::IMaterialRendererServices* services,
                                         irr::video::E_VERTEX_TYPE vertexType) {
    return OnRender(services, SVertexLayout(static_cast<int32_t>(vertexType), kComponentFloat, GetVertexColorFormat()));
}

bool COGLES2SLMaterialRenderer::OnRender(irr::video::IMaterialRendererServices*, const SVertexLayout& layout) {
    // True is returned on failure too, so the result does not tell whether a program exists.
    if (InitFailed) return true;
    if (Program == 0) {
        // The base version does nothing; a subclass builds its program here on the first draw. If
        // there is still none, InitFailed stops further attempts.
        buildProgram();
        if (Program == 0) {
            InitFailed = true;
            return true;
        }
    }
    // Stored before the callbacks run, so that they can read this draw's layout through
    // getCurrentLayout.
    CurrentLayout = layout;
    if (CallBack) {
        // Constants go through this renderer, which knows the program; the driver's own
        // constant setters only complain.
        if (auto* extended = dynamic_cast<IShaderConstantSetCallBackExt*>(CallBack)) {
            extended->OnSetAttributes(this, UserData);
        }
        CallBack->OnSetConstants(this, UserData);
    }
    return true;
}

bool COGLES2SLMaterialRenderer::OnPostRender(irr::video::IMaterialRendererServices*, const SVertexLayout&) {
    // OnRender returns before its callbacks when there is no program, so the hook after the draw
    // is skipped as well.
    if (CallBack && Program != 0) {
        if (auto* extended = dynamic_cast<IShaderConstantSetCallBackExt*>(CallBack)) {
            extended->OnPostRenderCallback(this, UserData);
        }
    }
    return true;
}

void COGLES2SLMaterialRenderer::OnUnsetMaterial() {
    // The base goes first and may change the program in use; whatever it leaves, no program is
    // selected afterwards.
    if (BaseMaterial) BaseMaterial->OnUnsetMaterial();
    Gl()->glUseProgram(0);
}

bool COGLES2SLMaterialRenderer::isTransparent() const { return BaseMaterial ? BaseMaterial->isTransparent() : false; }

void COGLES2SLMaterialRenderer::setBasicRenderStates(const irr::video::SMaterial& material,
                                                     const irr::video::SMaterial& lastMaterial, bool resetAll) {
    Driver->setBasicRenderStates(material, lastMaterial, resetAll);
}

// A GL uniform belongs to the linked program and not to one shader stage, so the vertex setters
// share the pixel setters' code.
bool COGLES2SLMaterialRenderer::setVertexShaderConstant(const irr::c8* name, const irr::f32* floats, int count) {
    return setPixelShaderConstant(name, floats, count);
}

bool COGLES2SLMaterialRenderer::setVertexShaderConstant(const irr::c8* name, const bool* bools, int count) {
    return setPixelShaderConstant(name, bools, count);
}

bool COGLES2SLMaterialRenderer::setVertexShaderConstant(const irr::c8* name, const irr::s32* ints, int count) {
    return setPixelShaderConstant(name, ints, count);
}

// Constants addressed by register have no counterpart in GLSL, so nothing is set.
void COGLES2SLMaterialRenderer::setVertexShaderConstant(const irr::f32*, irr::s32, irr::s32) {
    Log("Cannot set constant, please use high level shader call instead.", irr::ELL_WARNING);
}

// The count alone picks the GL type: 4 is a vec4, 9 a mat3 and 16 a mat4. A count of 1 is sent as
// a float, which GL rejects for a sampler, so texture units belong in the integer overload.
bool COGLES2SLMaterialRenderer::setPixelShaderConstant(const irr::c8* name, const irr::f32* floats, int count) {
    const GLint location = Gl()->glGetUniformLocation(Program, name);
    if (location == -1) return false;
    switch (count) {
    case 1: Gl()->glUniform1fv(location, 1, floats); break;
    case 2: Gl()->glUniform2fv(location, 1, floats); break;
    case 3: Gl()->glUniform3fv(location, 1, floats); break;
    case 4: Gl()->glUniform4fv(location, 1, floats); break;
    case 9: Gl()->glUniformMatrix3fv(location, 1, GL_FALSE, floats); break;
    case 16: Gl()->glUniformMatrix4fv(location, 1, GL_FALSE, floats); break;
    default: {
        // For other counts only the first value is sent, cut to an integer: 2.7 becomes 2.
        const GLint value = static_cast<GLint>(floats[0]);
        Gl()->glUniform1iv(location, 1, &value);
        break;
    }
    }
    return true;
}

bool COGLES2SLMaterialRenderer::setPixelShaderConstant(const irr::c8* name, const irr::s32* ints, int count) {
    const GLint location = Gl()->glGetUniformLocation(Program, name);
    if (location == -1 || count < 1) return false;
    switch (count) {
    case 2: Gl()->glUniform2iv(location, 1, ints); break;
    case 3: Gl()->glUniform3iv(location, 1, ints); break;
    case 4: Gl()->glUniform4iv(location, 1, ints); break;
    // Covers a single integer, and for counts above 4 sends just the first.
    default: Gl()->glUniform1iv(location, 1, ints); break;
    }
    return true;
}

bool COGLES2SLMaterialRenderer::setPixelShaderConstant(const irr::c8* name, const bool* bools, int count) {
    // GL has no call that takes bools, so they are widened to 0 or 1. At most four are used: a
    // count of 6 sends the first four, and a count of 0 is refused by the integer overload.
    GLint ints[4] = {};
    for (int i = 0; i < count && i < 4; ++i) ints[i] = bools[i] ? 1 : 0;
    return setPixelShaderConstant(name, ints, count < 4 ? count : 4);
}

void COGLES2SLMaterialRenderer::setPixelShaderConstant(const irr::f32*, irr::s32, irr::s32) {
    Log("Cannot set constant, use high level shader call.", irr::ELL_WARNING);
}

irr::video::IVideoDriver* COGLES2SLMaterialRenderer::getVideoDriver() { return Driver; }

} // namespace Zazi::Engine3D
