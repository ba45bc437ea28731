/*
 * Runs the ES 1.1 driver against a recording GL and compares the calls it makes, in order, with
 * written lists. The fixture creates the driver through the GraphicsDriver functions, and the
 * tests then set state, draw and read the log. Vertex arrays, colour, texture and transform are
 * only stored when set and reach GL at the next draw, so the draw test reads them all from one
 * list. Pointers are logged as text, which lets a test check which buffer was passed.
 */
#include "graphics/DriverOGLES11.h"
#include "graphics/GraphicsDriver.h"
#include "support/CountingAllocator.h"
#include "support/RecordingGl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TestSupport::Call;
using TestSupport::GlCall;
using TestSupport::RecordingGl11;
namespace GD = Zazi::GraphicsDriver;

namespace {

// Fixed-function names, as the ES 1.1 header has them.
constexpr GLenum kModelView = 0x1700;
constexpr GLenum kProjection = 0x1701;
// These two names are for reading a matrix back with glGetFloatv; the two above select a matrix
// for glMatrixMode and are not interchangeable with them.
constexpr GLenum kModelViewMatrix = 0x0BA6;
constexpr GLenum kProjectionMatrix = 0x0BA7;
constexpr GLenum kVertexArray = 0x8074;
constexpr GLenum kColorArray = 0x8076;
constexpr GLenum kTexCoordArray = 0x8078;
constexpr GLenum kBlendDst = 0x0BE0;
constexpr GLenum kBlendSrc = 0x0BE1;

class TextDriver11Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(GD::CreateDriver(&mAllocator, static_cast<Zazi::Graphics::IOpenGLES11*>(&mGl),
                                     "Zazi::Graphics::IOpenGLES11"));
    }
    // Also runs after the test that has already destroyed the driver itself, so destroying has to
    // be harmless when no driver is left.
    void TearDown() override { GD::DestroyDriver(); }

    std::vector<GlCall>& Calls() { return mGl.mLog.mCalls; }

    TestSupport::CountingAllocator mAllocator;
    RecordingGl11 mGl;
};

TEST_F(TextDriver11Test, MakingAndDestroyingTheDriverCallsNoGl) {
    EXPECT_NE(GD::GetDriver(), nullptr);
    // The driver is a single block from the caller's allocator, and the count of 0 at the end
    // shows that it was given back.
    EXPECT_EQ(mAllocator.GetLiveCount(), 1);
    GD::SaveProgram();
    GD::RestoreProgram();
    GD::DestroyDriver();
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(mAllocator.GetLiveCount(), 0);
}

// The caller's matrices are read at the start of a batch and each goes back to its own mode.
TEST_F(TextDriver11Test, BatchPutsBackTheCallersMatrices) {
    GD::BeginDraw();
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].mName, "glGetFloatv");
    EXPECT_EQ(Calls()[0].mArgs[0], std::to_string(kModelViewMatrix));
    EXPECT_EQ(Calls()[1].mArgs[0], std::to_string(kProjectionMatrix));
    // The second argument is the buffer that GL writes the matrix to. The test holds no matrix
    // values: it checks that the two buffers differ and that EndDraw loads each one under its own
    // mode, ending on the model-view mode.
    const std::string modelView = Calls()[0].mArgs[1];
    const std::string projection = Calls()[1].mArgs[1];
    EXPECT_NE(modelView, projection);

    Calls().clear();
    GD::EndDraw();
    const std::vector<GlCall> expected = {
        Call("glMatrixMode", kProjection), GlCall{"glLoadMatrixf", {projection}},
        Call("glMatrixMode", kModelView), GlCall{"glLoadMatrixf", {modelView}},
    };
    EXPECT_EQ(Calls(), expected);
}

TEST_F(TextDriver11Test, DrawSetsTheFixedFunctionArraysAndTransform) {
    const float positions[12] = {};
    const unsigned char colors[24] = {};
    const float texCoords[12] = {};
    const float transform[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GD::SetTransform(transform);
    // The expected calls show how the type codes are translated: 4 becomes GL_FLOAT and 1 becomes
    // GL_UNSIGNED_BYTE. The contents of the arrays are never looked at, only their addresses.
    GD::SetVertexArray(GD::kArrayPosition, 2, 4, 0, positions);
    GD::SetVertexArray(GD::kArrayColor, 4, 1, 0, colors);
    GD::SetVertexArray(GD::kArrayTexCoord, 2, 4, 8, texCoords);
    GD::EnableVertexArray(GD::kArrayPosition, true);
    GD::EnableVertexArray(GD::kArrayTexCoord, true);
    // The lowest byte is red and the highest is alpha, so 0x800000FF is sent as FF, 00, 00, 80.
    // The constant is used because the colour array has been set but not enabled.
    GD::SetConstantColor(0x800000FFu);
    GD::SetTexture(42);
    GD::SetRenderStateBit(GD::kStateBlend, 1);

    GD::DrawArrays(0, 6);
    std::vector<GlCall> expected = {
        Call("glEnable", GL_BLEND),
        Call("glVertexPointer", 2, GL_FLOAT, 0, static_cast<const void*>(positions)),
        Call("glEnableClientState", kVertexArray),
        Call("glDisableClientState", kColorArray),
        Call("glColor4ub", 0xFF, 0x00, 0x00, 0x80),
        Call("glTexCoordPointer", 2, GL_FLOAT, 8, static_cast<const void*>(texCoords)),
        Call("glEnableClientState", kTexCoordArray),
        Call("glEnable", GL_TEXTURE_2D),
        Call("glActiveTexture", GL_TEXTURE0),
        Call("glBindTexture", GL_TEXTURE_2D, 42),
        Call("glTexEnvi", 0x2300, 0x2200, 0x2100),
        Call("glMatrixMode", kProjection),
        Call("glLoadMatrixf", static_cast<const void*>(nullptr)), // the driver's own copy
        Call("glMatrixMode", kModelView),
        Call("glLoadIdentity"),
        Call("glDrawArrays", GL_TRIANGLES, 0, 6),
    };
    ASSERT_EQ(Calls().size(), expected.size());
    // The driver loads the transform from its own storage, whose address the test can't know, so
    // the recorded argument is copied into the expected call. The size is asserted first so that
    // index 12 exists, and the check below still rules out a null pointer.
    expected[12].mArgs = Calls()[12].mArgs;
    EXPECT_EQ(Calls(), expected);
    EXPECT_NE(Calls()[12].mArgs[0], "null");

    // Colours on, texture coordinates off: the colour array replaces the constant colour.
    GD::EnableVertexArray(GD::kArrayColor, true);
    GD::EnableVertexArray(GD::kArrayTexCoord, false);
    Calls().clear();
    const unsigned short indices[3] = {};
    GD::GetDriver()->DrawElements(3, 3, indices);
    const std::vector<GlCall> untextured = {
        Call("glVertexPointer", 2, GL_FLOAT, 0, static_cast<const void*>(positions)),
        Call("glEnableClientState", kVertexArray),
        Call("glColorPointer", 4, GL_UNSIGNED_BYTE, 0, static_cast<const void*>(colors)),
        Call("glEnableClientState", kColorArray),
        Call("glDisableClientState", kTexCoordArray),
        Call("glDisable", GL_TEXTURE_2D),
    };
    // Only the start of the list and the last call are compared. The blend enable is missing from
    // the start, since that state has not changed since the first draw, while the array pointers
    // are sent again.
    ASSERT_GE(Calls().size(), untextured.size());
    EXPECT_EQ(std::vector<GlCall>(Calls().begin(), Calls().begin() + untextured.size()), untextured);
    EXPECT_EQ(Calls().back(), Call("glDrawElements", GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, static_cast<const void*>(indices)));
}

// ES 1.1 names the blend factors without the colour suffix.
TEST_F(TextDriver11Test, BlendFactorsAreReadUnderTheFixedFunctionNames) {
    // Asking for the source factor alone reads the destination too, because glBlendFunc takes both
    // and the restore has to supply the pair.
    GD::SaveRenderState(GD::kStateBlendSource);
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].mArgs[0], std::to_string(kBlendSrc));
    EXPECT_EQ(Calls()[1].mArgs[0], std::to_string(kBlendDst));
    Calls().clear();
    GD::RestoreRenderState();
    EXPECT_EQ(Calls(), std::vector<GlCall>{Call("glBlendFunc", GL_ZERO, GL_ZERO)});
}

} // namespace
