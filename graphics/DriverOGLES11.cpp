/*
 * Draws glyph batches with fixed-function GL. Each draw call first passes through PrepareDraw,
 * which sends the state gathered in the base class, and this overwrites both matrices; BeginDraw
 * and EndDraw therefore have to enclose the draws.
 */
#include "graphics/DriverOGLES11.h"

#include "graphics/IOpenGLES11.h"
#include "graphics/RenderStateTables.h"

namespace Zazi::GraphicsDriver {

using namespace RenderTables;

namespace {

// Fixed-function names the ES 2.0 header lacks.
constexpr GLenum kModelView = 0x1700;
constexpr GLenum kProjection = 0x1701;
constexpr GLenum kModelViewMatrix = 0x0BA6;
constexpr GLenum kProjectionMatrix = 0x0BA7;
constexpr GLenum kVertexArray = 0x8074;
constexpr GLenum kColorArray = 0x8076;
constexpr GLenum kTexCoordArray = 0x8078;
constexpr GLenum kTextureEnv = 0x2300;
constexpr GLenum kTextureEnvMode = 0x2200;
constexpr GLint kModulate = 0x2100;

} // namespace

// Must precede EndDraw: the saved matrices start as all zeros, and EndDraw would load those.
void DriverOGLES11::BeginDraw() {
    mGl->glGetFloatv(kModelViewMatrix, mSavedModelView);
    mGl->glGetFloatv(kProjectionMatrix, mSavedProjection);
}

void DriverOGLES11::EndDraw() {
    mGl->glMatrixMode(kProjection);
    mGl->glLoadMatrixf(mSavedProjection);
    mGl->glMatrixMode(kModelView);
    mGl->glLoadMatrixf(mSavedModelView);
}

void DriverOGLES11::PrepareDraw() {
    // The handled bits are cleared in mPendingMask itself, so a second draw without new changes
    // sends no render state; arrays and matrices are sent every time.
    ApplyRenderState(mPendingMask, mPendingValues);
    const VertexArray& positions = mArrays[kArrayPosition];
    mGl->glVertexPointer(positions.mSize, Pick(kVertexTypes, positions.mType, GLenum{GL_FLOAT}), positions.mStride,
                         positions.mPointer);
    mGl->glEnableClientState(kVertexArray);

    const VertexArray& colors = mArrays[kArrayColor];
    if (colors.mEnabled) {
        mGl->glColorPointer(colors.mSize, Pick(kVertexTypes, colors.mType, GLenum{GL_FLOAT}), colors.mStride,
                            colors.mPointer);
        mGl->glEnableClientState(kColorArray);
    } else {
        // With the array off, GL takes one current colour for all vertices: 0x80FF4020 gives red
        // 0x20, green 0x40, blue 0xFF and alpha 0x80.
        mGl->glDisableClientState(kColorArray);
        // Red sits in the lowest byte.
        mGl->glColor4ub(static_cast<GLubyte>(mConstantColor), static_cast<GLubyte>(mConstantColor >> 8),
                        static_cast<GLubyte>(mConstantColor >> 16), static_cast<GLubyte>(mConstantColor >> 24));
    }

    const VertexArray& texCoords = mArrays[kArrayTexCoord];
    if (texCoords.mEnabled) {
        mGl->glTexCoordPointer(texCoords.mSize, Pick(kVertexTypes, texCoords.mType, GLenum{GL_FLOAT}),
                               texCoords.mStride, texCoords.mPointer);
        mGl->glEnableClientState(kTexCoordArray);
        mGl->glEnable(GL_TEXTURE_2D);
        mGl->glActiveTexture(GL_TEXTURE0);
        mGl->glBindTexture(GL_TEXTURE_2D, mTexture);
        // Modulating multiplies the texture with the colour set above, which is how the glyphs get
        // their tint and opacity.
        mGl->glTexEnvi(kTextureEnv, kTextureEnvMode, kModulate);
    } else {
        mGl->glDisableClientState(kTexCoordArray);
        mGl->glDisable(GL_TEXTURE_2D);
    }

    // The whole transform is the projection; the model-view is left as identity.
    mGl->glMatrixMode(kProjection);
    // Loading acts on the matrix chosen by glMatrixMode, so each load has to follow its own mode
    // call.
    mGl->glLoadMatrixf(mTransform);
    mGl->glMatrixMode(kModelView);
    mGl->glLoadIdentity();
}

void DriverOGLES11::DrawArrays(int first, int count) {
    PrepareDraw();
    mGl->glDrawArrays(GL_TRIANGLES, first, count);
}

// The count is of indices, three to a triangle. GL reads the pointer as a memory address, or as a
// byte offset if an element buffer is bound.
void DriverOGLES11::DrawElements(int count, int indexType, const void* indices) {
    PrepareDraw();
    mGl->glDrawElements(GL_TRIANGLES, count, Pick(kVertexTypes, indexType, GLenum{GL_FLOAT}), indices);
}

} // namespace Zazi::GraphicsDriver
