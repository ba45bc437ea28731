#include "support/EngineGlFixture.h"

#include "graphics/IOpenGLES20.h"

#include <GLES2/gl2.h>

#include <cstring>

namespace {

using EngineGlFixtureTest = TestSupport::EngineGlFixture;

// The fixture later driver tests stand on: the engine port's GL global reaches a live ES 2
// context with no display.
TEST_F(EngineGlFixtureTest, TheEnginesGlInterfaceReachesALiveContext) {
    ASSERT_EQ(Zazi::Engine3D::g_GLES20Interface, Gl());
    const auto* version = reinterpret_cast<const char*>(Zazi::Engine3D::g_GLES20Interface->glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::strncmp(version, "OpenGL ES 2", 11), 0) << version;
    Gl()->glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    Gl()->glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    Gl()->glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[0], 0);
}

} // namespace
