// The plain GL ES 1.1 context and the fixed-function driver on a real GL ES 1.1 context: what
// reaches the pixels of a frame, compared with expected colours within a small tolerance.
#include "engine3d/EngineLog.h"
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/video/COGLES1Driver.h"
#include "engine3d/video/COGLES1Texture.h"
#include "graphics/OpenGLES11.h"
#include "support/EglContext.h"

#include <irrlicht.h>
#include <gtest/gtest.h>

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace Zazi::Engine3D;

namespace {

// Used for both width and height, so the frame is treated as square. The coordinates in the tests
// assume 64 pixels.
constexpr irr::u32 kSize = TestSupport::EglContext::kWidth;
// Largest accepted difference per channel, which leaves room for rounding in blending and in the
// frame's colour depth.
constexpr int kTolerance = 3;

using Rgba = std::array<int, 4>;

// Gives each test a new GL wrapper and driver on one shared EGL context. The tests draw through
// mDriver and read the result back through mGl, without ending the scene, so the pixels come from
// the frame still being drawn.
class OGLES1OnContext : public ::testing::Test {
protected:
    // The order matters: a ready context first, then the library wrapper, then the engine globals
    // that point to it, and the driver last. A machine without EGL or the ES 1.1 library skips the
    // tests instead of failing them.
    void SetUp() override {
        TestSupport::EglContext& context = TestSupport::EglContext::SharedEs1();
        if (!context.IsReady()) GTEST_SKIP() << "no EGL: " << context.GetFailure();
        mGl = std::make_unique<Zazi::Graphics::OpenGLES11>();
        if (!mGl->IsAvailable()) GTEST_SKIP() << "no GL ES 1.1 library";
        // The globals receive a raw pointer while mGl keeps ownership, so the wrapper has to live
        // until TearDown has cleared them.
        IrrInitZaziBrasqInterface(mGl.get(), nullptr, nullptr, "", nullptr);
        // The driver logs every extension name at set-up.
        mLogLevel = EngineLogger::Get()->getLogLevel();
        EngineLogger::Get()->setLogLevel(irr::ELL_NONE);
        irr::SIrrlichtCreationParameters parameters;
        parameters.WindowSize = irr::core::dimension2du(kSize, kSize);
        parameters.Stencilbuffer = true;
        mDriver = new COGLES1Driver(parameters, nullptr);
        ASSERT_TRUE(mDriver->isReady());
    }
    // GoogleTest calls this even when SetUp skipped or failed, hence the null check. The driver
    // goes first, while the GL interface it was created with is still installed.
    void TearDown() override {
        if (mDriver) mDriver->drop();
        IrrUninitZaziBrasqInterface();
        EngineLogger::Get()->setLogLevel(mLogLevel);
        // The colour order is an engine-wide setting, so the next test starts from BGRA whatever
        // this one left behind.
        SetVertexColorFormat(kColorBGRA);
    }

    // The pixel at x, y counted from the top left, as GL holds it.
    Rgba Pixel(int x, int y) {
        uint8_t bytes[4] = {};
        // GL counts rows from the bottom. In a 64-pixel frame, y 4 from the top is row 64 - 1 - 4
        // = 59.
        mGl->glReadPixels(x, static_cast<GLint>(kSize) - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
        return {bytes[0], bytes[1], bytes[2], bytes[3]};
    }
    // Compares red, green and blue, and alpha just on request. The calls in these tests leave
    // withAlpha off, so the fourth number of their expected colours has no effect.
    static bool Near(const Rgba& actual, const Rgba& expected, bool withAlpha = false) {
        for (int i = 0; i < (withAlpha ? 4 : 3); ++i) {
            if (std::abs(actual[static_cast<size_t>(i)] - expected[static_cast<size_t>(i)]) > kTolerance) return false;
        }
        return true;
    }
    static std::string Text(const Rgba& c) {
        return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," + std::to_string(c[3]);
    }
    void Clear(irr::video::SColor color) {
        // Clears by starting a scene. A failed ASSERT here leaves this helper but not the calling
        // test.
        ASSERT_TRUE(mDriver->beginScene(true, true, color, irr::video::SExposedVideoData(), nullptr));
    }
    // A texture of the given colours, row by row from the top.
    irr::video::ITexture* Texture(const char* name, irr::u32 width, irr::u32 height,
                                  std::initializer_list<irr::video::SColor> colors) {
        irr::video::IImage* image = mDriver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(width, height));
        irr::u32 i = 0;
        for (irr::video::SColor color : colors) {
            // Colour i lands in column i % width and row i / width: in a 2 by 2 image the third
            // colour, i = 2, goes to (0, 1). The list should hold width times height colours.
            image->setPixel(i % width, i / width, color);
            ++i;
        }
        irr::video::ITexture* texture = mDriver->addTexture(name, image, nullptr);
        // The texture has been made from the image by now, so the creation reference can go. The
        // driver keeps the returned texture, and callers do not drop it.
        image->drop();
        return texture;
    }
    // Two triangles over the whole frame with identity transforms.
    void DrawFullFrame(const irr::video::SMaterial& material, irr::video::SColor color) {
        mDriver->setMaterial(material);
        // Under identity transforms, -1 to 1 spans the frame in both directions. The top corners
        // have v = 0, so the first texture row appears at the top. Both coordinate sets are the
        // same, so two texture layers line up.
        irr::video::S3DVertex2TCoords vertices[4] = {
            irr::video::S3DVertex2TCoords(-1, 1, 0, color, 0, 0, 0, 0),
            irr::video::S3DVertex2TCoords(1, 1, 0, color, 1, 0, 1, 0),
            irr::video::S3DVertex2TCoords(1, -1, 0, color, 1, 1, 1, 1),
            irr::video::S3DVertex2TCoords(-1, -1, 0, color, 0, 1, 0, 1),
        };
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        // The count after the indices is in triangles, not indices: 6 indices make 2.
        mDriver->drawVertexPrimitiveList(vertices, 4, indices, 2, irr::video::EVT_2TCOORDS, irr::scene::EPT_TRIANGLES,
                                         irr::video::EIT_16BIT);
    }
    // A material without lighting, culling or depth test, so the pixel depends on vertex colour,
    // texture and blending alone, whatever the winding of the triangles.
    static irr::video::SMaterial Flat(irr::video::E_MATERIAL_TYPE type) {
        irr::video::SMaterial material;
        material.MaterialType = type;
        material.Lighting = false;
        material.BackfaceCulling = false;
        // Here this value switches the depth test off rather than making each pixel fail, which is
        // why the draws below do reach the frame.
        material.ZBuffer = irr::video::ECFN_NEVER;
        return material;
    }

    std::unique_ptr<Zazi::Graphics::OpenGLES11> mGl;
    COGLES1Driver* mDriver = nullptr;
    // TearDown sets this level even when SetUp skipped before reading the real one, so it needs a
    // usable initial value.
    irr::ELOG_LEVEL mLogLevel = irr::ELL_INFORMATION;
};

TEST_F(OGLES1OnContext, ThePlainContextReachesTheEs1LibraryAndItsExtensions) {
    const auto* version = reinterpret_cast<const char*>(mGl->glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    // Searching backwards from position 0 can match just at the start, so this is a prefix test.
    // ES 1.x common profiles report a version that begins this way, unlike ES 2 and later.
    EXPECT_EQ(std::string(version).rfind("OpenGL ES-C", 0), 0u) << version;
    // The fixed-function matrix stack is there: an ES 2 library would not have it.
    mGl->glMatrixMode(GL_MODELVIEW);
    mGl->glLoadIdentity();
    mGl->glScalef(2.0f, 3.0f, 4.0f);
    GLfloat matrix[16] = {};
    mGl->glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    // The matrix is column-major, so the three scale factors sit on the diagonal at 0, 5 and 10.
    EXPECT_FLOAT_EQ(matrix[0], 2.0f);
    EXPECT_FLOAT_EQ(matrix[5], 3.0f);
    EXPECT_FLOAT_EQ(matrix[10], 4.0f);
    mGl->glLoadIdentity();
    EXPECT_EQ(mGl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The framebuffer-object entry points come through EGL.
    const std::string extensions = reinterpret_cast<const char*>(mGl->glGetString(GL_EXTENSIONS));
    // Framebuffer objects are an optional extension in ES 1.1. The matrix checks above have
    // already run when the test skips here.
    if (extensions.find("GL_OES_framebuffer_object") == std::string::npos) GTEST_SKIP() << "no framebuffer objects";
    GLuint texture = 0;
    mGl->glGenTextures(1, &texture);
    mGl->glBindTexture(GL_TEXTURE_2D, texture);
    // A null pointer reserves the 4 by 4 storage without filling it, which is enough for an
    // attachment.
    mGl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLuint framebuffer = 0;
    mGl->glGenFramebuffersOES(1, &framebuffer);
    EXPECT_NE(framebuffer, 0u);
    mGl->glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
    // A framebuffer with nothing attached is incomplete. Seeing the status change after the
    // attachment shows that the calls really reach GL.
    EXPECT_NE(mGl->glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_OES));
    mGl->glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, texture, 0);
    EXPECT_EQ(mGl->glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_OES));
    // Goes back to the default framebuffer before the objects are deleted.
    mGl->glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
    mGl->glDeleteTextures(1, &texture);
    mGl->glDeleteFramebuffersOES(1, &framebuffer);
}

TEST_F(OGLES1OnContext, TheDriverReadsTheContextsVersion) {
    // Version 1.1 is held as major times 100 plus minor, so 1 * 100 + 1 = 101.
    EXPECT_EQ(mDriver->getVersion(), 101u);
    EXPECT_TRUE(mDriver->isCommonProfile());
    // ES 1.1 guarantees two texture units, and the lightmap materials need both.
    EXPECT_GE(mDriver->getMaxTextureUnits(), 2u);
    EXPECT_GT(mDriver->getMaximalDynamicLightAmount(), 0u);
}

TEST_F(OGLES1OnContext, ClearAndScreenshotKeepTheColour) {
    Clear(irr::video::SColor(255, 200, 40, 10));
    EXPECT_TRUE(Near(Pixel(0, 0), {200, 40, 10, 255})) << Text(Pixel(0, 0));
    // The unknown format leaves the choice of pixel format to the driver, so the byte order has to
    // be worked out below before comparing.
    irr::video::IImage* shot = mDriver->createScreenShot(irr::video::ECF_UNKNOWN, irr::video::ERT_FRAME_BUFFER);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getDimension(), irr::core::dimension2du(kSize, kSize));
    // Stored as read, in the order the context reads fastest: R, G, B, A or B, G, R, A.
    GLint format = GL_RGBA;
    mGl->glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT_OES, &format);
    const bool bgra = format == GL_BGRA_EXT;
    const auto* bytes = static_cast<const uint8_t*>(shot->lock());
    // The first pixel stands for the whole picture, because the frame holds a single colour. Red
    // and blue trade places in the BGRA case, while green stays in the middle.
    EXPECT_LE(std::abs(bytes[0] - (bgra ? 10 : 200)), kTolerance);
    EXPECT_LE(std::abs(bytes[1] - 40), kTolerance);
    EXPECT_LE(std::abs(bytes[2] - (bgra ? 200 : 10)), kTolerance);
    shot->unlock();
    // The screenshot comes with a reference that belongs to the caller.
    shot->drop();
}

TEST_F(OGLES1OnContext, RectanglesLandFromTheTopLeftInTheirColours) {
    Clear(irr::video::SColor(255, 0, 0, 255));
    // Covers x 0 to 31 and y 0 to 15. The two blue samples lie to the right of it and below it;
    // with the origin at the bottom left, the sample at (4, 4) would stay blue.
    mDriver->draw2DRectangle(irr::video::SColor(255, 250, 120, 5), irr::core::rect<irr::s32>(0, 0, 32, 16), nullptr);
    EXPECT_TRUE(Near(Pixel(4, 4), {250, 120, 5, 255})) << Text(Pixel(4, 4));
    EXPECT_TRUE(Near(Pixel(40, 4), {0, 0, 255, 255})) << Text(Pixel(40, 4));
    EXPECT_TRUE(Near(Pixel(4, 40), {0, 0, 255, 255})) << Text(Pixel(4, 40));

    // Four corner colours; a clip rectangle keeps the rest out.
    const irr::core::rect<irr::s32> clip(0, 32, 16, 64);
    mDriver->draw2DRectangle(irr::core::rect<irr::s32>(0, 32, 32, 64), irr::video::SColor(255, 0, 255, 0),
                             irr::video::SColor(255, 0, 255, 0), irr::video::SColor(255, 0, 255, 0),
                             irr::video::SColor(255, 0, 255, 0), &clip);
    // The rectangle reaches x 32 but the clip ends at 16, so x 8 is green and x 24 keeps the clear
    // colour.
    EXPECT_TRUE(Near(Pixel(8, 48), {0, 255, 0, 255})) << Text(Pixel(8, 48));
    EXPECT_TRUE(Near(Pixel(24, 48), {0, 0, 255, 255})) << Text(Pixel(24, 48));

    // Half-transparent colours blend with the frame.
    mDriver->draw2DRectangle(irr::video::SColor(128, 255, 0, 0), irr::core::rect<irr::s32>(32, 32, 64, 64), nullptr);
    // Alpha 128 keeps 128/255 of the red and 127/255 of the blue underneath, giving 128 and 127.
    EXPECT_TRUE(Near(Pixel(48, 48), {128, 0, 127, 255})) << Text(Pixel(48, 48));
}

TEST_F(OGLES1OnContext, ImagesShowTheirTexelsTheRightWayUp) {
    Clear(irr::video::SColor(255, 0, 0, 0));
    irr::video::ITexture* texture =
        Texture("quadrants", 2, 2,
                {irr::video::SColor(255, 255, 0, 0), irr::video::SColor(255, 0, 255, 0),
                 irr::video::SColor(255, 0, 0, 255), irr::video::SColor(255, 255, 255, 0)});
    ASSERT_NE(texture, nullptr);
    // Each texel grows to a 16 by 16 block, and the samples at 8 and 24 lie in the middle of the
    // blocks. A vertical flip would swap red with blue and green with yellow.
    mDriver->draw2DImage(texture, irr::core::rect<irr::s32>(0, 0, 32, 32), irr::core::rect<irr::s32>(0, 0, 2, 2), nullptr,
                         nullptr, false);
    EXPECT_TRUE(Near(Pixel(8, 8), {255, 0, 0, 255})) << Text(Pixel(8, 8));
    EXPECT_TRUE(Near(Pixel(24, 8), {0, 255, 0, 255})) << Text(Pixel(24, 8));
    EXPECT_TRUE(Near(Pixel(8, 24), {0, 0, 255, 255})) << Text(Pixel(8, 24));
    EXPECT_TRUE(Near(Pixel(24, 24), {255, 255, 0, 255})) << Text(Pixel(24, 24));

    // The position form draws the texels at their size, tinted by the colour.
    mDriver->draw2DImage(texture, irr::core::position2di(40, 40), irr::core::rect<irr::s32>(1, 0, 2, 1), nullptr,
                         irr::video::SColor(255, 255, 255, 255), false);
    // The source rectangle picks the single texel at (1, 0), the green one, so one pixel is drawn
    // and (42, 42) stays black.
    EXPECT_TRUE(Near(Pixel(40, 40), {0, 255, 0, 255})) << Text(Pixel(40, 40));
    EXPECT_TRUE(Near(Pixel(42, 42), {0, 0, 0, 255})) << Text(Pixel(42, 42));

    // Cut at the frame's top left: the source moves with the cut, so the last texel shows.
    Clear(irr::video::SColor(255, 0, 0, 0));
    mDriver->draw2DImage(texture, irr::core::position2di(-1, -1), irr::core::rect<irr::s32>(0, 0, 2, 2), nullptr,
                         irr::video::SColor(255, 255, 255, 255), false);
    // Texel (1, 1) lands on -1 + 1 = 0 and is the one left visible. Moving the destination without
    // the source would show the red first texel here.
    EXPECT_TRUE(Near(Pixel(0, 0), {255, 255, 0, 255})) << Text(Pixel(0, 0));
    EXPECT_TRUE(Near(Pixel(1, 1), {0, 0, 0, 255})) << Text(Pixel(1, 1));
}

TEST_F(OGLES1OnContext, AClippedGlyphRunLeavesNoClipBehindForTheNextDraw) {
    Clear(irr::video::SColor(255, 0, 0, 0));
    irr::video::ITexture* texture = Texture("white", 1, 1, {irr::video::SColor(255, 255, 255, 255)});
    ASSERT_NE(texture, nullptr);
    irr::core::array<irr::core::rect<irr::s32>> glyphs;
    glyphs.push_back(irr::core::rect<irr::s32>(0, 0, 1, 1));
    irr::core::array<irr::s32> run;
    // Repeats glyph 0, one pixel wide, 64 times from x 0, so without the clip the run would also
    // cover x 24.
    for (int i = 0; i < 64; ++i) run.push_back(0);
    const irr::core::rect<irr::s32> clip(0, 0, 16, 64);
    mDriver->draw2DImageBatch(texture, irr::core::position2di(0, 8), glyphs, run, 0, &clip,
                              irr::video::SColor(255, 255, 255, 255), false);
    EXPECT_TRUE(Near(Pixel(8, 8), {255, 255, 255, 255})) << Text(Pixel(8, 8));
    EXPECT_TRUE(Near(Pixel(24, 8), {0, 0, 0, 255})) << Text(Pixel(24, 8));
    mDriver->draw2DRectangle(irr::video::SColor(255, 0, 0, 255), irr::core::rect<irr::s32>(0, 32, 64, 64), nullptr);
    // This pixel lies right of the old clip edge at 16. It would stay black if the clip of the
    // glyph run were still active.
    EXPECT_TRUE(Near(Pixel(48, 48), {0, 0, 255, 255})) << Text(Pixel(48, 48));
}

TEST_F(OGLES1OnContext, VertexColoursReachTheFrameInTheirOwnOrder) {
    Clear(irr::video::SColor(255, 0, 0, 0));
    // Three clearly different channel values, so swapping red and blue on the way to GL would
    // show.
    DrawFullFrame(Flat(irr::video::EMT_SOLID), irr::video::SColor(255, 200, 40, 10));
    EXPECT_TRUE(Near(Pixel(32, 32), {200, 40, 10, 255})) << Text(Pixel(32, 32));

    // A 3D line across the middle, after 2D state.
    mDriver->draw2DRectangle(irr::video::SColor(255, 0, 0, 0), irr::core::rect<irr::s32>(0, 0, 64, 64), nullptr);
    // The 2D call above changes the render state, so the 3D material is set again before the line.
    mDriver->setMaterial(Flat(irr::video::EMT_SOLID));
    mDriver->draw3DLine(irr::core::vector3df(-1, 0.01f, 0), irr::core::vector3df(1, 0.01f, 0),
                        irr::video::SColor(255, 0, 255, 0));
    int lit = 0;
    // A height of 0.01 falls at 32 - 0.32 = 31.68 pixels from the top, just off the boundary
    // between two rows. Which row gets lit depends on rasterisation, so a band of eight is
    // searched and one hit is enough.
    for (int y = 28; y < 36; ++y) lit += Near(Pixel(32, y), {0, 255, 0, 255});
    EXPECT_GE(lit, 1);
}

TEST_F(OGLES1OnContext, TransparentVertexAlphaBlendsOverTheFrame) {
    Clear(irr::video::SColor(255, 0, 0, 255));
    DrawFullFrame(Flat(irr::video::EMT_TRANSPARENT_VERTEX_ALPHA), irr::video::SColor(128, 255, 0, 0));
    // Source alpha 128 weighs the red by 128/255 and the blue beneath by 127/255.
    EXPECT_TRUE(Near(Pixel(32, 32), {128, 0, 127, 255})) << Text(Pixel(32, 32));
    // Back to solid: blending is off again.
    DrawFullFrame(Flat(irr::video::EMT_SOLID), irr::video::SColor(128, 0, 255, 0));
    // The vertex alpha is still 128, so leftover blending would give about (64, 128, 63) instead
    // of pure green.
    EXPECT_TRUE(Near(Pixel(32, 32), {0, 255, 0, 255})) << Text(Pixel(32, 32));
}

TEST_F(OGLES1OnContext, LightmapsModulateAndScaleTheSecondLayer) {
    struct Case {
        irr::video::E_MATERIAL_TYPE mType;
        int mExpected;
    };
    // Expected grey with both layers at 128. Solid ignores the second layer and stays at 128. The
    // plain lightmap gives 128 * 128 / 255 = 64, M2 doubles that to 128, and M4 reaches 257, which
    // saturates at 255.
    const Case cases[] = {
        {irr::video::EMT_SOLID, 128},
        {irr::video::EMT_LIGHTMAP, 64},
        {irr::video::EMT_LIGHTMAP_M2, 128},
        {irr::video::EMT_LIGHTMAP_M4, 255},
    };
    irr::video::ITexture* base = Texture("base", 1, 1, {irr::video::SColor(255, 128, 128, 128)});
    irr::video::ITexture* light = Texture("light", 1, 1, {irr::video::SColor(255, 128, 128, 128)});
    for (const Case& c : cases) {
        Clear(irr::video::SColor(255, 0, 0, 0));
        irr::video::SMaterial material = Flat(c.mType);
        material.setTexture(0, base);
        material.setTexture(1, light);
        // White vertices leave the product of the two layers unchanged.
        DrawFullFrame(material, irr::video::SColor(255, 255, 255, 255));
        EXPECT_TRUE(Near(Pixel(32, 32), {c.mExpected, c.mExpected, c.mExpected, 255})) << c.mType << " " << Text(Pixel(32, 32));
    }
}

TEST_F(OGLES1OnContext, ThirtyTwoBitIndicesDraw) {
    Clear(irr::video::SColor(255, 0, 0, 0));
    mDriver->setMaterial(Flat(irr::video::EMT_SOLID));
    const irr::video::SColor color(255, 10, 220, 30);
    irr::video::S3DVertex vertices[4] = {
        irr::video::S3DVertex(-1, 1, 0, 0, 0, 1, color, 0, 0), irr::video::S3DVertex(1, 1, 0, 0, 0, 1, color, 1, 0),
        irr::video::S3DVertex(1, -1, 0, 0, 0, 1, color, 1, 1), irr::video::S3DVertex(-1, -1, 0, 0, 0, 1, color, 0, 1)};
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    // The index array is passed without its type, so the last argument has to match its 32-bit
    // elements. Core ES 1.1 takes just byte and short indices, yet the driver must draw these as
    // well.
    mDriver->drawVertexPrimitiveList(vertices, 4, indices, 2, irr::video::EVT_STANDARD, irr::scene::EPT_TRIANGLES,
                                     irr::video::EIT_32BIT);
    EXPECT_TRUE(Near(Pixel(32, 32), {10, 220, 30, 255})) << Text(Pixel(32, 32));
}

TEST_F(OGLES1OnContext, BufferObjectsDrawTheSameColours) {
    Clear(irr::video::SColor(255, 0, 0, 0));
    // Set once for both draws below, which pass just the buffer.
    mDriver->setMaterial(Flat(irr::video::EMT_SOLID));
    auto* buffer = new irr::scene::SMeshBuffer;
    const irr::video::SColor color(255, 220, 30, 90);
    buffer->Vertices.push_back(irr::video::S3DVertex(-1, 1, 0, 0, 0, 1, color, 0, 0));
    buffer->Vertices.push_back(irr::video::S3DVertex(1, 1, 0, 0, 0, 1, color, 1, 0));
    buffer->Vertices.push_back(irr::video::S3DVertex(1, -1, 0, 0, 0, 1, color, 1, 1));
    buffer->Vertices.push_back(irr::video::S3DVertex(-1, -1, 0, 0, 0, 1, color, 0, 1));
    for (irr::u16 index : {0, 1, 2, 0, 2, 3}) buffer->Indices.push_back(index);
    // The static hint asks the driver to keep the geometry in buffer objects.
    buffer->setHardwareMappingHint(irr::scene::EHM_STATIC);
    mDriver->drawMeshBuffer(buffer);
    EXPECT_TRUE(Near(Pixel(32, 32), {220, 30, 90, 255})) << Text(Pixel(32, 32));
    // The same buffer from client memory.
    buffer->setHardwareMappingHint(irr::scene::EHM_NEVER);
    // Discards what the driver may hold for this buffer, so the second draw cannot reuse it.
    mDriver->removeHardwareBuffer(buffer);
    // Wipes the first result; otherwise the second check could pass on old pixels.
    Clear(irr::video::SColor(255, 0, 0, 0));
    mDriver->drawMeshBuffer(buffer);
    EXPECT_TRUE(Near(Pixel(32, 32), {220, 30, 90, 255})) << Text(Pixel(32, 32));
    buffer->drop();
}

TEST_F(OGLES1OnContext, ARenderTargetTakesTheRenderedFrame) {
    irr::video::ITexture* target =
        mDriver->addRenderTargetTexture(irr::core::dimension2du(16, 16), "target", irr::video::ECF_A8R8G8B8);
    ASSERT_NE(target, nullptr);
    // The target is cleared to red, and the next call paints its top 8 of 16 rows green.
    ASSERT_TRUE(mDriver->setRenderTarget(target, true, true, irr::video::SColor(255, 255, 0, 0)));
    mDriver->draw2DRectangle(irr::video::SColor(255, 0, 255, 0), irr::core::rect<irr::s32>(0, 0, 16, 8), nullptr);
    // A null target selects the frame again, which is cleared to blue so that areas outside the
    // image can be told apart.
    ASSERT_TRUE(mDriver->setRenderTarget(nullptr, true, true, irr::video::SColor(255, 0, 0, 255)));
    EXPECT_EQ(mDriver->getCurrentRenderTargetSize(), irr::core::dimension2du(kSize, kSize));

    // Drawn back as an image, upright: the target's top half green, its bottom half red. The
    // 2D projection follows the switch back to the whole frame.
    mDriver->draw2DImage(target, irr::core::rect<irr::s32>(0, 0, 32, 32), irr::core::rect<irr::s32>(0, 0, 16, 16), nullptr,
                         nullptr, false);
    // The 16 rows are stretched to 32, so y 4 shows row 2, in the green half, and y 28 shows row
    // 14, in the red half. Rendered textures start at the bottom row in GL, so a draw that ignored
    // this would swap the two.
    EXPECT_TRUE(Near(Pixel(16, 4), {0, 255, 0, 255})) << Text(Pixel(16, 4));
    EXPECT_TRUE(Near(Pixel(16, 28), {255, 0, 0, 255})) << Text(Pixel(16, 28));
    // With the 16 by 16 projection still in place, the 32 by 32 image would cover the whole frame
    // and hide the blue here.
    EXPECT_TRUE(Near(Pixel(48, 48), {0, 0, 255, 255})) << Text(Pixel(48, 48));
}

} // namespace
