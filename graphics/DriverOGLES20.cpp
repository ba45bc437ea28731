/*
 * Draws triangles by choosing one of five small programs from the state that the setters left
 * behind. Both draw calls go through PrepareDraw, which applies pending render state, picks a
 * program from the enabled arrays and the constant colour, and hands GL the arrays, the uniforms
 * and the texture. Built links a program the first time its index is asked for and keeps it until
 * the destructor. The five programs share one vertex stage, made in the constructor. GL calls are
 * made from construction to destruction, so the same context has to be current throughout.
 */
#include "graphics/DriverOGLES20.h"

#include "graphics/IOpenGLES20.h"
#include "graphics/RenderStateTables.h"

namespace Zazi::GraphicsDriver {

using namespace RenderTables;

namespace {

// The shader texts. The vertex shader is one line whose statements are parted by tab pairs.
const char kVertexShader[] =
    "\t\tattribute vec2 inVertexPosition;\t\tattribute vec4 inVertexColor;\t\tattribute vec2 inTexCoord0;"
    "\t\tuniform mediump mat4 uMvpMatrix;\t\tvarying mediump vec2 varTexCoord0;\t\tvarying lowp vec4 varColor;"
    "\t\tvoid main(void)\t\t{\t\tgl_Position = uMvpMatrix*vec4(inVertexPosition, 0.0, 1.0);"
    "\t\tvarTexCoord0 = inTexCoord0;\t\tvarColor = inVertexColor; \t\t}";

// Indexed by ProgramIndex, so the order here must match the enum. The uniform names texture0 and
// constantColor are the ones Built looks up.
const char* const kFragmentShaders[DriverOGLES20::kProgramCount] = {
    "varying lowp vec4 varColor;                                         \n"
    "void main()                                                         \n"
    "{                                                                   \n"
    "    gl_FragColor = varColor;                                        \n"
    "}                                                                   \n",

    "uniform lowp vec4 constantColor;                                    \n"
    "void main()                                                         \n"
    "{                                                                   \n"
    "    gl_FragColor = constantColor;                                   \n"
    "}                                                                   \n",

    "uniform sampler2D texture0;                                         \n"
    "varying mediump vec2 varTexCoord0;                                  \n"
    "void main()                                                         \n"
    "{                                                                   \n"
    "    gl_FragColor = texture2D(texture0, varTexCoord0);               \n"
    "}                                                                   \n",

    "uniform sampler2D texture0;                                         \n"
    "varying mediump vec2 varTexCoord0;                                  \n"
    "varying lowp vec4 varColor;                                         \n"
    "void main()                                                         \n"
    "{                                                                   \n"
    "    gl_FragColor = varColor*texture2D(texture0, varTexCoord0);      \n"
    "}                                                                   \n",

    "uniform sampler2D texture0;                                         \n"
    "varying mediump vec2 varTexCoord0;                                  \n"
    "uniform lowp vec4 constantColor;                                    \n"
    "void main()                                                         \n"
    "{                                                                   \n"
    "    gl_FragColor = constantColor*texture2D(texture0, varTexCoord0); \n"
    "}                                                                   \n",
};

GLuint CompileShader(Graphics::IOpenGLES20* gl, GLuint shader, const char* text) {
    // A null length array makes GL read the text up to its terminating zero.
    gl->glShaderSource(shader, 1, &text, nullptr);
    gl->glCompileShader(shader);
    // Failures are not reported; the driver goes on with what GL gave.
    GLint status = 0;
    gl->glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    return shader;
}

} // namespace

DriverOGLES20::DriverOGLES20(Graphics::IOpenGLES20* gl) : DriverOGLES(gl) {
    mVertexShader = CompileShader(mGl, mGl->glCreateShader(GL_VERTEX_SHADER), kVertexShader);
}

DriverOGLES20::~DriverOGLES20() {
    // GL only marks a program for deletion while it is current, so it is unbound first. Likewise a
    // shader lives on while attached to a program, which is why the shared vertex stage is deleted
    // after the programs.
    mGl->glUseProgram(0);
    for (const Program& program : mPrograms) {
        if (program.mName != 0) mGl->glDeleteProgram(program.mName);
    }
    mGl->glDeleteShader(mVertexShader);
}

// A program is linked the first time a draw or a caller needs it: the driver keeps compiled code
// for every program linked, and text is drawn with one or two of the five.
const DriverOGLES20::Program& DriverOGLES20::Built(int index) const {
    Program& program = mPrograms[index];
    // The name doubles as the mark for "already built", so later calls return here with the cached
    // uniform locations.
    if (program.mName != 0) return program;
    const GLuint fragment = CompileShader(mGl, mGl->glCreateShader(GL_FRAGMENT_SHADER), kFragmentShaders[index]);
    program.mName = mGl->glCreateProgram();
    mGl->glAttachShader(program.mName, mVertexShader);
    mGl->glAttachShader(program.mName, fragment);
    // Attribute locations take effect at link time, so these bindings must come before
    // glLinkProgram. Fixing them to the kArray indices lets PrepareDraw use its loop index as the
    // attribute location in whichever program is picked.
    mGl->glBindAttribLocation(program.mName, kArrayPosition, "inVertexPosition");
    mGl->glBindAttribLocation(program.mName, kArrayColor, "inVertexColor");
    mGl->glBindAttribLocation(program.mName, kArrayTexCoord, "inTexCoord0");
    mGl->glLinkProgram(program.mName);
    GLint status = 0;
    mGl->glGetProgramiv(program.mName, GL_LINK_STATUS, &status);
    mGl->glValidateProgram(program.mName);
    mGl->glGetProgramiv(program.mName, GL_VALIDATE_STATUS, &status);
    // A uniform the program does not have gives -1, and PrepareDraw skips it. The vertex colour
    // program, for example, has -1 for both texture0 and constantColor.
    program.mMvpMatrix = mGl->glGetUniformLocation(program.mName, "uMvpMatrix");
    program.mTexture0 = mGl->glGetUniformLocation(program.mName, "texture0");
    program.mConstantColor = mGl->glGetUniformLocation(program.mName, "constantColor");
    // The program keeps the stage it was linked with; the name goes with the program.
    mGl->glDeleteShader(fragment);
    return program;
}

uint32_t DriverOGLES20::GetProgram(int index) const {
    // May compile and link although it is const, so it needs the current context just as a draw
    // does.
    return index >= 0 && index < kProgramCount ? Built(index).mName : 0;
}

// The model-view and projection matrices are fixed-function state; the programs take the whole
// transform as a uniform, so a batch has nothing to set up or tear down.
void DriverOGLES20::BeginDraw() {}
void DriverOGLES20::EndDraw() {}

// There is one slot, so a second save replaces the first. Without a save the slot holds 0, and
// RestoreProgram then leaves no program in use.
void DriverOGLES20::SaveProgram() { mGl->glGetIntegerv(GL_CURRENT_PROGRAM, &mSavedProgram); }

void DriverOGLES20::RestoreProgram() { mGl->glUseProgram(static_cast<GLuint>(mSavedProgram)); }

// Enabled vertex colours win over the constant colour: with both arrays on, the constant colour is
// not used at all.
const DriverOGLES20::Program& DriverOGLES20::PickProgram() const {
    const bool colors = mArrays[kArrayColor].mEnabled != 0;
    if (!mArrays[kArrayTexCoord].mEnabled) {
        return Built(colors ? kProgramVertexColor : kProgramConstantColor);
    }
    if (colors) return Built(kProgramTextureVertexColor);
    // Multiplying by opaque white changes nothing, so 0xFFFFFFFF takes the cheaper plain texture
    // program. With 0x80FFFFFF the product is needed to halve the alpha.
    return Built(mConstantColor == 0xFFFFFFFFu ? kProgramTexture : kProgramTextureConstantColor);
}

void DriverOGLES20::PrepareDraw() {
    ApplyRenderState(mPendingMask, mPendingValues);
    const Program& program = PickProgram();
    // The glUniform calls below write to the current program, so it has to be in use before them.
    mGl->glUseProgram(program.mName);
    for (int i = 0; i < kVertexArrayCount; ++i) {
        const VertexArray& array = mArrays[i];
        if (array.mEnabled) {
            mGl->glEnableVertexAttribArray(i);
            // Colours are normalised, so a byte of 255 reaches the shader as 1.0, while positions
            // and texture coordinates keep their value and 255 stays 255.0. GL takes mPointer as
            // an offset if a buffer is bound to GL_ARRAY_BUFFER, else as a client address; no
            // buffer is bound in this loop.
            mGl->glVertexAttribPointer(i, array.mSize, Pick(kVertexTypes, array.mType, GLenum{GL_FLOAT}),
                                       i == kArrayColor ? GL_TRUE : GL_FALSE, array.mStride, array.mPointer);
        } else {
            // An array left on by an earlier draw would still be fetched through its old pointer.
            mGl->glDisableVertexAttribArray(i);
        }
    }
    if (program.mMvpMatrix != -1) mGl->glUniformMatrix4fv(program.mMvpMatrix, 1, GL_FALSE, mTransform);
    // Sampler value 0 means texture unit 0, the unit that mTexture is bound to below.
    if (program.mTexture0 != -1) mGl->glUniform1i(program.mTexture0, 0);
    if (program.mConstantColor != -1) {
        // Red sits in the lowest byte.
        const GLfloat color[4] = {
            static_cast<GLfloat>(mConstantColor & 0xFFu) / 255.0f,
            static_cast<GLfloat>((mConstantColor >> 8) & 0xFFu) / 255.0f,
            static_cast<GLfloat>((mConstantColor >> 16) & 0xFFu) / 255.0f,
            static_cast<GLfloat>((mConstantColor >> 24) & 0xFFu) / 255.0f,
        };
        // For 0x80FF0000 this passes red 0, green 0, blue 1.0 and alpha 128 / 255, about 0.5.
        mGl->glUniform4fv(program.mConstantColor, 1, color);
    }
    // Unit 0 stays active and mTexture stays bound after the draw.
    if (mArrays[kArrayTexCoord].mEnabled) {
        mGl->glActiveTexture(GL_TEXTURE0);
        mGl->glBindTexture(GL_TEXTURE_2D, mTexture);
    }
}

void DriverOGLES20::DrawArrays(int first, int count) {
    PrepareDraw();
    mGl->glDrawArrays(GL_TRIANGLES, first, count);
}

void DriverOGLES20::DrawElements(int count, int indexType, const void* indices) {
    PrepareDraw();
    // The index type is a position in the same type table the vertex arrays use, not a GL enum.
    mGl->glDrawElements(GL_TRIANGLES, count, Pick(kVertexTypes, indexType, GLenum{GL_FLOAT}), indices);
}

} // namespace Zazi::GraphicsDriver
