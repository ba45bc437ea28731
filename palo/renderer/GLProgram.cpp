/*
 * Builds a GL ES program in steps that must run in this order: initWithSources() compiles and
 * attaches the stages, link() fixes attribute locations and reads back what is active, and
 * locateBuiltinUniforms() records which engine uniforms the linker kept. Those locations, and the
 * flags drawn from them, decide what setBuiltinUniforms() computes for a draw. The setters ask
 * cacheUniformValue() before uploading; its byte cache mirrors the values held by the program
 * object, so it is emptied when a new one is built. reset() takes a built object back to the start
 * of this sequence.
 */
#include "palo/renderer/GLProgram.h"

#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Mat4.h"
#include "palo/runtime/StringUtils.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace palo2d {

namespace gles = Zazi::palo2dx;

// Indexed by the UNIFORM_ slots, so the order here must match that enum. PL_AmbientColor has a
// slot but no line in the declarations below and no feeding code in setBuiltinUniforms(); a shader
// that wants it declares it itself, and its value is set by other callers.
const char* const GLProgram::BUILTIN_UNIFORM_NAMES[UNIFORM_MAX] = {
    "PL_AmbientColor", "PL_PMatrix", "PL_MVMatrix", "PL_MVPMatrix", "PL_NormalMatrix",
    "PL_Time",         "PL_SinTime", "PL_CosTime",  "PL_Random01",  "PL_Texture0",
    "PL_Texture1",     "PL_Texture2", "PL_Texture3",
};

const char* const GLProgram::VERTEX_PRECISION = "precision highp float;\n precision highp int;\n";
// GLSL ES gives fragment shaders no default float precision, so a stage using a plain float would
// not compile without this line.
const char* const GLProgram::FRAGMENT_PRECISION = "precision mediump float;\n precision mediump int;\n";
// Declaring a uniform a shader does not use is harmless: the linker drops it, its location comes
// back as -1, and locateBuiltinUniforms() leaves it out of the flags.
const char* const GLProgram::BUILTIN_UNIFORM_DECLARATIONS =
    "uniform mat4 PL_PMatrix;\n"
    "uniform mat4 PL_MVMatrix;\n"
    "uniform mat4 PL_MVPMatrix;\n"
    "uniform mat3 PL_NormalMatrix;\n"
    "uniform vec4 PL_Time;\n"
    "uniform vec4 PL_SinTime;\n"
    "uniform vec4 PL_CosTime;\n"
    "uniform vec4 PL_Random01;\n"
    "uniform sampler2D PL_Texture0;\n"
    "uniform sampler2D PL_Texture1;\n"
    "uniform sampler2D PL_Texture2;\n"
    "uniform sampler2D PL_Texture3;\n"
    "//CC INCLUDES END\n\n";

namespace {

// The fixed attribute locations, bound before every link in this order.
struct FixedAttribute {
    const char* name;
    GLuint location;
};
// Binding a name the shader lacks is no error in GL, so one table serves programs with any subset
// of these attributes.
constexpr FixedAttribute kFixedAttributes[] = {
    {GLProgram::ATTRIBUTE_NAME_POSITION, GLProgram::VERTEX_ATTRIB_POSITION},
    {GLProgram::ATTRIBUTE_NAME_COLOR, GLProgram::VERTEX_ATTRIB_COLOR},
    {GLProgram::ATTRIBUTE_NAME_TEX_COORD, GLProgram::VERTEX_ATTRIB_TEX_COORD},
    {GLProgram::ATTRIBUTE_NAME_TEX_COORD1, GLProgram::VERTEX_ATTRIB_TEX_COORD1},
    {GLProgram::ATTRIBUTE_NAME_TEX_COORD2, GLProgram::VERTEX_ATTRIB_TEX_COORD2},
    {GLProgram::ATTRIBUTE_NAME_TEX_COORD3, GLProgram::VERTEX_ATTRIB_TEX_COORD3},
    {GLProgram::ATTRIBUTE_NAME_NORMAL, GLProgram::VERTEX_ATTRIB_NORMAL},
};

// "A;B C;" gives "\n#define A\n#define B C\n"; nothing at all for an empty list.
kelvstl::string DefinesText(const kelvstl::string& defines) {
    kelvstl::string text;
    if (defines.empty()) return text;
    kelvstl::string list = defines;
    // The loop emits an item only on reaching a separator, so "A;B" needs a closing one or B would
    // be lost.
    if (list.back() != ';') list += ';';
    kelvstl::string item;
    for (const char c : list) {
        if (c == ';') {
            // Skips the empty items that doubled or leading separators produce: "A;;B" defines
            // just A and B.
            if (!item.empty()) {
                text += "\n#define ";
                text += item;
                item.clear();
            }
        } else {
            item += c;
        }
    }
    // The shader text follows directly, so the last define needs its own line end or the first
    // source line would become part of it.
    text += "\n";
    return text;
}

// The compiler's or linker's log as one engine log line. The text is GL's, never a format.
void LogInfo(const char* what, uint32_t object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        gles::glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        gles::glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    kelvstl::string text;
    // GL's length counts the terminating zero, so 1 means an empty log and there is nothing to
    // fetch.
    if (length > 1) {
        text.resize(static_cast<size_t>(length));
        GLsizei written = 0;
        if (isProgram) {
            gles::glGetProgramInfoLog(object, length, &written, text.data());
        } else {
            gles::glGetShaderInfoLog(object, length, &written, text.data());
        }
        // The written count leaves out the terminator: a length of 20 normally comes back as 19
        // characters. A count outside the buffer's range, or none at all, gives an empty text and
        // so "(no log)".
        text.resize(written > 0 && written < length ? static_cast<size_t>(written) : 0);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    }
    log("palo2d: %s: %s", what, text.empty() ? "(no log)" : text.c_str());
}

} // namespace

GLProgram::GLProgram() : mDirector(DisplayLinkDirector::getInstance()) {}

// After link() the shader handles are already 0, and after reset() the program handle is too; the
// zero checks then leave nothing to delete.
GLProgram::~GLProgram() {
    clearShader(&mVertShader);
    clearShader(&mFragShader);
    if (mProgram != 0) GL::deleteProgram(mProgram);
}

// Zeroing the handle makes a second call harmless, which matters because link() and the destructor
// both clear the same two shaders.
void GLProgram::clearShader(uint32_t* shader) {
    if (*shader != 0) gles::glDeleteShader(*shader);
    *shader = 0;
}

bool GLProgram::initWithSources(const char* vertexSource, const char* fragmentSource) {
    return initWithSources(vertexSource, fragmentSource, kelvstl::string());
}

// Overwrites the three GL handles without looking at them, so call it on a fresh object or after
// reset(). When a stage fails, the program object exists but the stages are not attached; a
// following link() then fails, deletes it and sets the handle to 0.
bool GLProgram::initWithSources(const char* vertexSource, const char* fragmentSource,
                                const kelvstl::string& defines) {
    mProgram = gles::glCreateProgram();
    const kelvstl::string definesText = DefinesText(defines);
    mVertShader = 0;
    mFragShader = 0;
    if (vertexSource && !compileShader(&mVertShader, GL_VERTEX_SHADER, vertexSource, definesText)) return false;
    if (fragmentSource && !compileShader(&mFragShader, GL_FRAGMENT_SHADER, fragmentSource, definesText)) return false;
    if (mVertShader != 0) gles::glAttachShader(mProgram, mVertShader);
    if (mFragShader != 0) gles::glAttachShader(mProgram, mFragShader);
    // A new program object starts with its uniforms at zero. Values remembered from an earlier one
    // would make the setters skip uploads this one needs.
    mUniformValueCache.clear();
    return true;
}

bool GLProgram::compileShader(uint32_t* shader, uint32_t type, const char* source,
                              const kelvstl::string& definesText) {
    if (!source) return false;
    *shader = gles::glCreateShader(type);
    // GL joins these pieces into one text in array order. The defines come after the declarations,
    // so they affect the stage's own source but not the preamble.
    const GLchar* sources[] = {
        type == GL_VERTEX_SHADER ? VERTEX_PRECISION : FRAGMENT_PRECISION,
        BUILTIN_UNIFORM_DECLARATIONS,
        definesText.c_str(),
        source,
    };
    // A null length array tells GL that each piece ends at its zero byte. GL copies the text
    // during the call, so the strings may go away afterwards.
    gles::glShaderSource(*shader, 4, sources, nullptr);
    gles::glCompileShader(*shader);
    // Starts as failure, so a query that writes nothing, for instance because no shader object
    // could be created, is not taken for success.
    GLint status = GL_FALSE;
    gles::glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        // The failed stage keeps its object; the destructor deletes it.
        LogInfo(type == GL_VERTEX_SHADER ? "vertex stage failed to compile" : "fragment stage failed to compile",
                *shader, false);
        return false;
    }
    return true;
}

bool GLProgram::link() {
    // Attribute bindings take effect only when a program is linked, so this has to come before
    // glLinkProgram.
    for (const FixedAttribute& attribute : kFixedAttributes) {
        gles::glBindAttribLocation(mProgram, attribute.location, attribute.name);
    }
    gles::glLinkProgram(mProgram);
    GLint status = GL_FALSE;
    gles::glGetProgramiv(mProgram, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        LogInfo("program failed to link", mProgram, true);
        // Only the program object goes here. The shader handles stay set on this path and are
        // deleted by the destructor.
        GL::deleteProgram(mProgram);
        mProgram = 0;
        return false;
    }
    // The locations read here exist only after a successful link, so both parse steps stay behind
    // the status check.
    parseVertexAttribs();
    parseUniforms();
    // Deleting an attached shader only marks it: GL keeps it until the program lets go of it, so
    // the linked program is unaffected.
    clearShader(&mVertShader);
    clearShader(&mFragShader);
    return true;
}

void GLProgram::parseVertexAttribs() {
    GLint count = 0;
    gles::glGetProgramiv(mProgram, GL_ACTIVE_ATTRIBUTES, &count);
    if (count < 1) return;
    GLint maxLength = 0;
    gles::glGetProgramiv(mProgram, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &maxLength);
    if (maxLength < 1) return;
    // One byte more than GL's longest name, kept at zero, so that the buffer always ends in a
    // terminator.
    kelvstl::vector<GLchar> buffer(static_cast<size_t>(maxLength) + 1, 0);
    for (GLint i = 0; i < count; ++i) {
        VertexAttrib attribute;
        GLint size = 0;
        GLenum type = 0;
        gles::glGetActiveAttrib(mProgram, static_cast<GLuint>(i), maxLength, nullptr, &size, &type, buffer.data());
        buffer[static_cast<size_t>(maxLength)] = 0;
        attribute.size = size;
        attribute.type = type;
        attribute.name = buffer.data();
        // The loop counter is the position in GL's list of active attributes, not the location, so
        // the location is asked for by name. For "a_color" it is 1 wherever it stands in the list,
        // because link() bound it there.
        attribute.index = static_cast<uint32_t>(gles::glGetAttribLocation(mProgram, buffer.data()));
        // A record that exists keeps its address: program states point at it.
        mVertexAttribs[attribute.name] = attribute;
    }
}

void GLProgram::parseUniforms() {
    GLint count = 0;
    gles::glGetProgramiv(mProgram, GL_ACTIVE_UNIFORMS, &count);
    if (count < 1) return;
    GLint maxLength = 0;
    gles::glGetProgramiv(mProgram, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
    if (maxLength < 1) return;
    kelvstl::vector<GLchar> buffer(static_cast<size_t>(maxLength) + 1, 0);
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        gles::glGetActiveUniform(mProgram, static_cast<GLuint>(i), maxLength, nullptr, &size, &type, buffer.data());
        buffer[static_cast<size_t>(maxLength)] = 0;
        // Engine uniforms are kept by slot instead. The test is on the prefix alone, so
        // PL_alpha_value is skipped as well: getUniform() returns null for it, while
        // getUniformLocation() can still find it.
        if (std::strncmp(buffer.data(), "PL_", 3) == 0) continue;
        kelvstl::string name = buffer.data();
        // An array is reported as "name[0]" and kept under its bare name.
        if (maxLength > 3) {
            // For example, "u_colors[0]" is stored as "u_colors", and getUniform() must be given
            // that bare name.
            const size_t bracket = name.rfind('[');
            if (bracket != kelvstl::string::npos) name.resize(bracket);
        }
        Uniform uniform;
        uniform.size = size;
        uniform.type = type;
        uniform.name = name;
        // GL accepts the bare name of an array and returns the location of its first element.
        uniform.location = gles::glGetUniformLocation(mProgram, name.c_str());
        // Takes one pending error off GL, so that a later check does not blame it on another call.
        gles::glGetError();
        // Assigning into an existing entry updates the record in place, so after a rebuild a
        // holder of its pointer sees the new location.
        mUserUniforms[name] = uniform;
    }
}

// Needs a linked program, and must run again after each relink because locations may change. It
// also leaves this program current, which callers that had another one in use must allow for.
void GLProgram::locateBuiltinUniforms() {
    for (int slot = 0; slot < UNIFORM_MAX; ++slot) {
        mBuiltInUniforms[slot] = gles::glGetUniformLocation(mProgram, BUILTIN_UNIFORM_NAMES[slot]);
    }
    mFlags.usesP = mBuiltInUniforms[UNIFORM_P_MATRIX] != -1;
    mFlags.usesMV = mBuiltInUniforms[UNIFORM_MV_MATRIX] != -1;
    mFlags.usesMVP = mBuiltInUniforms[UNIFORM_MVP_MATRIX] != -1;
    mFlags.usesNormal = mBuiltInUniforms[UNIFORM_NORMAL_MATRIX] != -1;
    // One flag covers the three time vectors. If a shader uses only one, the other two keep
    // location -1 and their uploads are dropped by cacheUniformValue().
    mFlags.usesTime = mBuiltInUniforms[UNIFORM_TIME] != -1 || mBuiltInUniforms[UNIFORM_SIN_TIME] != -1 ||
                      mBuiltInUniforms[UNIFORM_COS_TIME] != -1;
    mFlags.usesRandom = mBuiltInUniforms[UNIFORM_RANDOM01] != -1;
    // glUniform calls write to the current program, so it has to be made current before the
    // samplers are set.
    use();
    for (int unit = 0; unit < 4; ++unit) {
        // Relies on the four sampler slots being consecutive in the enum: unit 2 reads slot
        // UNIFORM_SAMPLER0 + 2.
        const int32_t location = mBuiltInUniforms[UNIFORM_SAMPLER0 + unit];
        if (location != -1) setUniform1i(location, unit);
    }
}

void GLProgram::use() { GL::useProgram(mProgram); }

Uniform* GLProgram::getUniform(const kelvstl::string& name) {
    const auto found = mUserUniforms.find(name);
    return found == mUserUniforms.end() ? nullptr : &found->second;
}

VertexAttrib* GLProgram::getVertexAttrib(const kelvstl::string& name) {
    const auto found = mVertexAttribs.find(name);
    return found == mVertexAttribs.end() ? nullptr : &found->second;
}

int32_t GLProgram::getUniformLocation(const char* name) const { return gles::glGetUniformLocation(mProgram, name); }

// link() binds the fixed names again, so an index given here for one of those, such as "a_color",
// is replaced; other names keep theirs.
void GLProgram::bindAttribLocation(const char* name, uint32_t index) const {
    gles::glBindAttribLocation(mProgram, index, name);
}

// The -1 for a slot out of range can be passed straight on to the setters, which ignore negative
// locations.
int32_t GLProgram::getBuiltinUniformLocation(int slot) const {
    return slot >= 0 && slot < UNIFORM_MAX ? mBuiltInUniforms[slot] : -1;
}

// The new bytes are stored before the upload happens, so a caller that gets true must upload them;
// otherwise the next equal value would be skipped and GL would keep the old one.
bool GLProgram::cacheUniformValue(int32_t location, const void* data, uint32_t bytes) {
    if (location < 0) return false;
    const auto found = mUniformValueCache.find(location);
    if (found == mUniformValueCache.end()) {
        CachedValue& value = mUniformValueCache[location];
        value.bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
        return true;
    }
    kelvstl::vector<uint8_t>& stored = found->second.bytes;
    // A longer value than the one stored counts as new, and the entry grows to hold it.
    if (stored.size() < bytes) {
        stored.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
        return true;
    }
    // A shorter value is compared with the front of a longer one and copied over it.
    if (std::memcmp(stored.data(), data, bytes) == 0) return false;
    // The bytes past the new value stay, as they do in GL when fewer array elements are uploaded.
    // With floats {1, 2} stored, uploading {3} leaves {3, 2}. The comparison is on bits, so 0.0
    // and -0.0 count as different.
    std::memcpy(stored.data(), data, bytes);
    return true;
}

void GLProgram::setUniform1i(int32_t location, int32_t i1) {
    if (cacheUniformValue(location, &i1, sizeof(i1))) gles::glUniform1i(location, i1);
}

void GLProgram::setUniform1f(int32_t location, float f1) {
    if (cacheUniformValue(location, &f1, sizeof(f1))) gles::glUniform1f(location, f1);
}

void GLProgram::setUniform2f(int32_t location, float f1, float f2) {
    const float values[] = {f1, f2};
    if (cacheUniformValue(location, values, sizeof(values))) gles::glUniform2f(location, f1, f2);
}

void GLProgram::setUniform3f(int32_t location, float f1, float f2, float f3) {
    const float values[] = {f1, f2, f3};
    if (cacheUniformValue(location, values, sizeof(values))) gles::glUniform3f(location, f1, f2, f3);
}

void GLProgram::setUniform4f(int32_t location, float f1, float f2, float f3, float f4) {
    const float values[] = {f1, f2, f3, f4};
    if (cacheUniformValue(location, values, sizeof(values))) gles::glUniform4f(location, f1, f2, f3, f4);
}

// The count is in array elements, not floats, in this and the other array setters. For
// setUniform3fv, a count of 2 means 6 floats or 24 bytes.
void GLProgram::setUniform1fv(int32_t location, const float* values, uint32_t count) {
    if (cacheUniformValue(location, values, sizeof(float) * count)) {
        gles::glUniform1fv(location, static_cast<GLsizei>(count), values);
    }
}

void GLProgram::setUniform2fv(int32_t location, const float* values, uint32_t count) {
    if (cacheUniformValue(location, values, sizeof(float) * 2 * count)) {
        gles::glUniform2fv(location, static_cast<GLsizei>(count), values);
    }
}

void GLProgram::setUniform3fv(int32_t location, const float* values, uint32_t count) {
    if (cacheUniformValue(location, values, sizeof(float) * 3 * count)) {
        gles::glUniform3fv(location, static_cast<GLsizei>(count), values);
    }
}

void GLProgram::setUniform4fv(int32_t location, const float* values, uint32_t count) {
    if (cacheUniformValue(location, values, sizeof(float) * 4 * count)) {
        gles::glUniform4fv(location, static_cast<GLsizei>(count), values);
    }
}

void GLProgram::setUniformMatrix4fv(int32_t location, const float* values, uint32_t count) {
    if (cacheUniformValue(location, values, sizeof(float) * 16 * count)) {
        // ES 2.0 accepts only GL_FALSE for transpose, so the matrices have to be column-major
        // already.
        gles::glUniformMatrix4fv(location, static_cast<GLsizei>(count), GL_FALSE, values);
    }
}

void GLProgram::setBuiltinUniforms() {
    setBuiltinUniforms(mDirector->getMatrix(DisplayLinkDirector::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW));
}

// Call it after use(), with this program current. The projection is read from the director's stack
// on each call, so that stack must be set before the draw. Only matrices the shader uses are
// computed.
void GLProgram::setBuiltinUniforms(const Mat4& modelView) {
    const Mat4& projection = mDirector->getMatrix(DisplayLinkDirector::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    if (mFlags.usesP) setUniformMatrix4fv(mBuiltInUniforms[UNIFORM_P_MATRIX], projection.m, 1);
    if (mFlags.usesMV) setUniformMatrix4fv(mBuiltInUniforms[UNIFORM_MV_MATRIX], modelView.m, 1);
    if (mFlags.usesMVP) {
        Mat4 modelViewProjection;
        // Projection stands on the left, so a vertex is transformed by the model-view matrix
        // first.
        Mat4::multiply(projection, modelView, &modelViewProjection);
        setUniformMatrix4fv(mBuiltInUniforms[UNIFORM_MVP_MATRIX], modelViewProjection.m, 1);
    }
    if (mFlags.usesNormal) {
        // Normals need the inverse transpose to stay perpendicular to a surface under uneven
        // scale: scaling x by 2 scales the normal's x by 0.5. The translation is cleared since
        // directions do not move.
        Mat4 normalMatrix = modelView;
        normalMatrix.m[12] = 0.0f;
        normalMatrix.m[13] = 0.0f;
        normalMatrix.m[14] = 0.0f;
        normalMatrix.inverse();
        normalMatrix.transpose();
        // Takes the upper-left 3x3 part column by column, skipping elements 3, 7 and 11, the
        // fourth row of the column-major matrix.
        const float normal[9] = {
            normalMatrix.m[0], normalMatrix.m[1], normalMatrix.m[2], normalMatrix.m[4], normalMatrix.m[5],
            normalMatrix.m[6], normalMatrix.m[8], normalMatrix.m[9], normalMatrix.m[10],
        };
        const int32_t location = mBuiltInUniforms[UNIFORM_NORMAL_MATRIX];
        if (cacheUniformValue(location, normal, sizeof(normal))) gles::glUniformMatrix3fv(location, 1, GL_FALSE, normal);
    }
    if (mFlags.usesTime) {
        // Time is derived from the frame count, not a clock. With an interval of 1/60, frame 120
        // gives 2, so PL_Time becomes (0.2, 2, 4, 8). In the other two vectors only w holds a sine
        // or cosine; x, y and z are the plain fractions 0.25, 0.5 and 1.
        const float time = static_cast<float>(mDirector->getFrameCount()) *
                           static_cast<float>(mDirector->getAnimationInterval());
        setUniform4f(mBuiltInUniforms[UNIFORM_TIME], time / 10.0f, time, time * 2.0f, time * 4.0f);
        setUniform4f(mBuiltInUniforms[UNIFORM_SIN_TIME], time / 8.0f, time / 4.0f, time / 2.0f, std::sin(time));
        setUniform4f(mBuiltInUniforms[UNIFORM_COS_TIME], time / 8.0f, time / 4.0f, time / 2.0f, std::cos(time));
    }
    if (mFlags.usesRandom) {
        // 2^-31: rand's range [0, 2^31) onto [0, 1).
        constexpr float kScale = 1.0f / 2147483648.0f;
        const float x = static_cast<float>(std::rand()) * kScale;
        const float y = static_cast<float>(std::rand()) * kScale;
        const float z = static_cast<float>(std::rand()) * kScale;
        const float w = static_cast<float>(std::rand()) * kScale;
        setUniform4f(mBuiltInUniforms[UNIFORM_RANDOM01], x, y, z, w);
    }
}

// The destructor deletes nothing for handles dropped here, so this suits objects whose GL names
// are to be abandoned.
void GLProgram::reset() {
    mVertShader = 0;
    mFragShader = 0;
    mProgram = 0;
    // Zero is a valid location to the setters, which refuse only negative ones. Run
    // locateBuiltinUniforms() before drawing with the program again.
    for (int32_t& location : mBuiltInUniforms) location = 0;
    mUniformValueCache.clear();
}

// Shader handles of 0 are normal here once link() has succeeded.
kelvstl::string GLProgram::getDescription() const {
    return StringUtils::format("<GLProgram = %08zX | Program = %i, VertexShader = %i, FragmentShader = %i>",
                               reinterpret_cast<size_t>(this), static_cast<int>(mProgram),
                               static_cast<int>(mVertShader), static_cast<int>(mFragShader));
}

} // namespace palo2d
