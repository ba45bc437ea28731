/*
 * Runs the GL ES 1 driver against a fake GL that records calls, and judges it by those calls,
 * their arguments and the state it reports, not by pixels. The fixture keeps the fake in place for
 * a test, and Make() builds a driver on it and then empties the log. Version, extensions and
 * limits are read while the driver is built, so a test that varies them sets up the fake first and
 * builds one driver per case. Such a test drops each driver and nulls the pointer before the next,
 * because Make() overwrites it and TearDown() drops whatever is left.
 */
#include "EngineLogCapture.h"
#include "TextureAnimationCheck.h"
#include "FakeGles1.h"
#include "support/EngineTestDoubles.h"

#include "engine3d/device/DeviceZaziBrasq.h"
#include "engine3d/device/EngineTimer.h"
#include "engine3d/scene/CAnimation.h"
#include "engine3d/scene/MaterialAnimations.h"
#include "engine3d/video/COGLES1Driver.h"
#include "engine3d/video/COGLES1Texture.h"
#include "engine3d/video/EngineFormats.h"

#include <irrlicht.h>
#include <gtest/gtest.h>

#include <GLES/glext.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Zazi::Engine3D;
using TestSupport::Call;
using TestSupport::WindowOf;

namespace {

// The fake is declared before the scope object that refers to it, so it is built earlier and
// destroyed later. TearDown() runs before either is destroyed, which lets the driver release its
// GL objects while the fake is still there.
class OGLES1DriverTest : public ::testing::Test {
protected:
    void Make(const std::string& extensions = "") {
        mGl.mExtensions = extensions;
        mDriver = new COGLES1Driver(WindowOf(320, 480, true), nullptr);
        // Building a driver makes GL calls of its own; clearing them lets tests count just what
        // they cause.
        mGl.mLog.mCalls.clear();
    }
    void TearDown() override {
        if (mDriver) mDriver->drop();
        // The driver sets the process-wide colour order; other tests expect the GL ES 2 one.
        SetVertexColorFormat(kColorBGRA);
    }
    // The texture returned belongs to the driver, so tests do not drop it; one that must outlive
    // the driver needs a grab().
    irr::video::ITexture* Texture(const char* name) {
        return mDriver->addTexture(irr::core::dimension2du(4, 4), name, irr::video::ECF_A8R8G8B8);
    }
    // One triangle of the material's type, drawn through the material set-up.
    void DrawWith(const irr::video::SMaterial& material) {
        mDriver->setMaterial(material);
        const irr::video::S3DVertex vertices[3];
        const uint16_t indices[3] = {0, 1, 2};
        mDriver->drawVertexPrimitiveList(vertices, 3, indices, 1, SVertexLayout(kVertexStandard, kComponentFloat, kColorBGRA),
                                         irr::scene::EPT_TRIANGLES, irr::video::EIT_16BIT);
    }
    size_t Count(const TestSupport::GlCall& call) const { return mGl.Count(call); }

    FakeGles1 mGl;
    FakeGles1Scope mScope{mGl};
    COGLES1Driver* mDriver = nullptr;
};

// ---- Creation and limits -----------------------------------------------------------------------

TEST_F(OGLES1DriverTest, VersionProfileAndClipPlanesFollowTheVersionString) {
    struct Case {
        const char* mVersion;
        const char* mExtensions;
        uint16_t mNumber;
        bool mCommon;
        uint8_t mClipPlanes;
    };
    // The number is major x 100 + minor, so 1.1 gives 101. CM marks the common profile and CL the
    // other one. Six clip planes come with version 1.1, or with the extension on 1.0; otherwise
    // there are none.
    const Case cases[] = {
        {"OpenGL ES-CM 1.1 fake", "", 101, true, 6},
        {"OpenGL ES-CL 1.0 fake", "", 100, false, 0},
        // Some drivers name the clip-plane extension with a final s.
        {"OpenGL ES-CL 1.0 fake", "GL_IMG_user_clip_planes", 100, false, 6},
        {"OpenGL ES-CM 1.0 fake", "GL_IMG_user_clip_plane", 100, true, 6},
    };
    for (const Case& c : cases) {
        FakeGles1 gl;
        gl.mVersion = c.mVersion;
        gl.mExtensions = c.mExtensions;
        // Puts this case's own fake in place of the fixture's. The driver must be dropped before
        // the interface is taken away, and both must happen before gl goes out of scope at the end
        // of the pass.
        IrrInitZaziBrasqInterface(&gl, nullptr, nullptr, "", nullptr);
        auto* driver = new COGLES1Driver(WindowOf(320, 480, true), nullptr);
        EXPECT_EQ(driver->getVersion(), c.mNumber) << c.mVersion;
        EXPECT_EQ(driver->isCommonProfile(), c.mCommon) << c.mVersion;
        EXPECT_EQ(driver->getMaxUserClipPlanes(), c.mClipPlanes) << c.mVersion << " " << c.mExtensions;
        EXPECT_EQ(driver->queryFeature(irr::video::EVDF_MIP_MAP_AUTO_UPDATE), c.mNumber > 100) << c.mVersion;
        driver->drop();
        IrrUninitZaziBrasqInterface();
    }
}

TEST_F(OGLES1DriverTest, ExtensionNamesMatchWholeAndEmptyNamesAreOnlyLogged) {
    EngineLogCapture log;
    // The first name only begins like a known one and must not match it. The two spaces in a row
    // leave an empty name between them, which is logged like any unknown name and switches nothing
    // on. The log has to exist before the driver, since the names are read during creation.
    Make("GL_OES_point_sprite_x GL_SOMETHING_else  GL_OES_point_sprite");
    for (int entry = 0; entry < COGLES1ExtensionHandler::kExtensionCount; ++entry) {
        EXPECT_EQ(mDriver->hasExtension(entry), entry == COGLES1ExtensionHandler::kOES_point_sprite) << entry;
    }
    EXPECT_EQ(log.Count(""), 1u);
    EXPECT_EQ(log.Count("GL_SOMETHING_else"), 1u);
}

TEST_F(OGLES1DriverTest, UnitsAreCappedAtFourAndFeaturesFollowTheTable) {
    // The fake offers eight units, more than the driver is ready to use.
    mGl.mIntegers[GL_MAX_TEXTURE_UNITS] = 8;
    Make("GL_IMG_texture_compression_pvrtc");
    EXPECT_EQ(mDriver->getMaxTextureUnits(), 4u);
    // Each compression feature depends on its own extension: naming one format must not switch on
    // another.
    EXPECT_TRUE(mDriver->queryExtFeature(kFeaturePVRTCTextures));
    EXPECT_FALSE(mDriver->queryExtFeature(kFeatureATCTextures));
    EXPECT_TRUE(mDriver->queryFeature(irr::video::EVDF_TEXTURE_NSQUARE));
    EXPECT_FALSE(mDriver->queryFeature(irr::video::EVDF_TEXTURE_NPOT));
    EXPECT_FALSE(mDriver->queryFeature(irr::video::EVDF_FRAMEBUFFER_OBJECT));
    EXPECT_EQ(mDriver->getDriverType(), static_cast<irr::video::E_DRIVER_TYPE>(6));
    EXPECT_EQ(mDriver->getColorFormat(), irr::video::ECF_R8G8B8);
    // Colour arrays of GL ES 1 take the bytes R, G, B, A.
    EXPECT_EQ(GetVertexColorFormat(), kColorRGBA);
}

TEST_F(OGLES1DriverTest, ClipPlanesBeyondTheLimitAreRefused) {
    Make();
    EngineLogCapture log;
    const irr::core::plane3df plane(irr::core::vector3df(0, 0, 0), irr::core::vector3df(0, 1, 0));
    // Planes count from 0, so with six of them 5 is the last valid index. setClipPlane() refuses 6
    // by its return value alone; enableClipPlane() returns nothing that is checked here and logs
    // instead.
    EXPECT_FALSE(mDriver->setClipPlane(6, plane, true));
    EXPECT_TRUE(log.Lines().empty());
    mDriver->enableClipPlane(6, true);
    EXPECT_EQ(log.Count("Trying to enable clip plane 6 while only 6 clip planes are available."), 1u);
    EXPECT_EQ(mGl.CountCalls("glClipPlanef"), 0u);

    EXPECT_TRUE(mDriver->setClipPlane(5, plane, true));
    EXPECT_EQ(Count(Call("glEnable", GL_CLIP_PLANE5)), 1u);
    // Planes follow the view.
    mGl.mLog.mCalls.clear();
    // GL converts a plane with the modelview matrix current when glClipPlanef is called, so a new
    // view makes the old planes stale. Only the one plane in use is sent again.
    mDriver->setTransform(irr::video::ETS_VIEW, irr::core::matrix4());
    EXPECT_EQ(mGl.CountCalls("glClipPlanef"), 1u);
}

TEST_F(OGLES1DriverTest, LightsTakeFreeGlLightsAndHandThemOn) {
    Make();
    irr::video::SLight spot;
    spot.Type = irr::video::ELT_SPOT;
    spot.Falloff = 3.0f;
    spot.OuterCone = 40.0f;
    EXPECT_EQ(mDriver->addDynamicLight(spot), 0);
    EXPECT_EQ(Count(Call("glLightf", GL_LIGHT0, GL_SPOT_EXPONENT, 3.0f)), 1u);
    EXPECT_EQ(Count(Call("glLightf", GL_LIGHT0, GL_SPOT_CUTOFF, 40.0f)), 1u);

    irr::video::SLight point;
    // Lights 1 to 8 join the spot light, making nine. The first eight take GL_LIGHT0 to GL_LIGHT7,
    // and the last one is kept with hardware index -1 until a GL light is free.
    for (int i = 1; i < 9; ++i) mDriver->addDynamicLight(point);
    // Eight GL lights: the ninth waits.
    EXPECT_EQ(mDriver->getRequestedLights()[8].HardwareLightIndex, -1);
    // Switching off light 0 frees GL_LIGHT0, which passes at once to the waiting light 8.
    mDriver->turnLightOn(0, false);
    EXPECT_EQ(mDriver->getRequestedLights()[0].HardwareLightIndex, -1);
    EXPECT_EQ(mDriver->getRequestedLights()[8].HardwareLightIndex, static_cast<int32_t>(GL_LIGHT0));
}

// ---- Textures ----------------------------------------------------------------------------------

TEST_F(OGLES1DriverTest, TexturesLetGlBuildMipLevelsFromVersion11AndUploadBgraWhenTheyMay) {
    struct Case {
        const char* mVersion;
        const char* mExtensions;
        GLint mGenerate;
        size_t mUploads;
        GLenum mFormat;
    };
    const Case cases[] = {
        {"OpenGL ES-CM 1.1 fake", "GL_EXT_texture_format_BGRA8888", GL_TRUE, 1, GL_BGRA_EXT},
        // Without automatic mip maps the 4 x 4 texture's 2 x 2 and 1 x 1 levels go up by hand.
        {"OpenGL ES-CM 1.0 fake", "", GL_FALSE, 3, GL_RGBA},
    };
    for (const Case& c : cases) {
        mGl.mVersion = c.mVersion;
        Make(c.mExtensions);
        mDriver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, true);
        ASSERT_NE(Texture("mipmapped"), nullptr);
        // The parameter is sent in both cases, once, with true or false; it is not left at
        // whatever GL has by default.
        EXPECT_EQ(Count(Call("glTexParameteri", GL_TEXTURE_2D, GL_GENERATE_MIPMAP, c.mGenerate)), 1u) << c.mVersion;
        EXPECT_EQ(mGl.CountCalls("glTexImage2D"), c.mUploads) << c.mVersion;
        const auto upload = std::find_if(mGl.mLog.mCalls.begin(), mGl.mLog.mCalls.end(),
                                         [](const TestSupport::GlCall& call) { return call.mName == "glTexImage2D"; });
        ASSERT_NE(upload, mGl.mLog.mCalls.end());
        // Arguments are recorded as text, so the constant is turned into text as well. Counting
        // from 0, number 6 of glTexImage2D is the format of the pixel data.
        EXPECT_EQ(upload->mArgs[6], std::to_string(c.mFormat)) << c.mVersion;
        mDriver->drop();
        mDriver = nullptr;
    }
}

TEST_F(OGLES1DriverTest, ATextureOutlivingTheGlInterfaceIsReleasedWithoutGl) {
    Make();
    irr::video::ITexture* texture = Texture("kept");
    // The extra reference keeps the texture alive after the driver has gone.
    texture->grab();
    mDriver->drop();
    mDriver = nullptr;
    IrrUninitZaziBrasqInterface();
    // Cleared after the driver's own clean-up, so the count below covers only the texture's last
    // drop(), which finds no interface to call.
    mGl.mLog.mCalls.clear();
    texture->drop();
    EXPECT_EQ(mGl.CountCalls("glDeleteTextures"), 0u);
}

// ---- Drawing -----------------------------------------------------------------------------------

TEST_F(OGLES1DriverTest, TooManyPrimitivesAreRefusedWithTheirCount) {
    Make();
    EngineLogCapture log;
    std::vector<irr::video::S3DVertex> vertices(4);
    // 70000 triangles need 210000 indices. The array really has that length, so the arguments are
    // valid and only the primitive limit can refuse the draw.
    std::vector<uint16_t> indices(210000, 0);
    mDriver->drawVertexPrimitiveList(vertices.data(), 4, indices.data(), 70000,
                                     SVertexLayout(kVertexStandard, kComponentFloat, kColorRGBA),
                                     irr::scene::EPT_TRIANGLES, irr::video::EIT_16BIT);
    EXPECT_EQ(log.Count("Could not draw triangles, too many primitives(70000), maximum is 65535."), 1u);
    EXPECT_EQ(mGl.CountCalls("glDrawElements"), 0u);
}

TEST_F(OGLES1DriverTest, ThirtyTwoBitIndicesAreConvertedOrRefusedWithoutTheExtension) {
    struct Case {
        const char* mExtensions;
        uint32_t mLargest;
        bool mDrawn;
        GLenum mType;
    };
    const Case cases[] = {
        {"", 3, true, GL_UNSIGNED_SHORT},
        {"", 65535, true, GL_UNSIGNED_SHORT},
        {"", 65536, false, 0},
        {"GL_OES_element_index_uint", 70000, true, GL_UNSIGNED_INT},
    };
    std::vector<irr::video::S3DVertex> vertices(4);
    for (const Case& c : cases) {
        Make(c.mExtensions);
        EngineLogCapture log;
        // The third index is the one under test: 65535 is the largest that fits in 16 bits, and
        // 65536 the first that needs the extension.
        const uint32_t indices[3] = {0, 2, c.mLargest};
        mDriver->drawVertexPrimitiveList(vertices.data(), 4, indices, 1,
                                         SVertexLayout(kVertexStandard, kComponentFloat, kColorRGBA),
                                         irr::scene::EPT_TRIANGLES, irr::video::EIT_32BIT);
        ASSERT_EQ(mGl.CountCalls("glDrawElements"), c.mDrawn ? 1u : 0u) << c.mLargest;
        if (c.mDrawn) {
            const auto draw = std::find_if(mGl.mLog.mCalls.begin(), mGl.mLog.mCalls.end(),
                                           [](const TestSupport::GlCall& call) { return call.mName == "glDrawElements"; });
            EXPECT_EQ(draw->mArgs[2], std::to_string(c.mType)) << c.mLargest;
            if (c.mType == GL_UNSIGNED_SHORT) {
                // The fake kept the indices GL was given, so this compares the converted 16-bit
                // values themselves.
                EXPECT_EQ(mGl.mLastIndices, (std::vector<uint16_t>{0, 2, static_cast<uint16_t>(c.mLargest)}));
            } else {
                // With the extension there is no conversion: GL gets the address of the caller's
                // own array.
                EXPECT_EQ(draw->mArgs[3], TestSupport::FormatGlArg(static_cast<const void*>(indices)));
            }
        } else {
            EXPECT_EQ(log.Count("Could not draw: 32-bit indices beyond 65535 without GL_OES_element_index_uint."), 1u);
            // A refused draw must not be added to the primitive statistics either.
            EXPECT_EQ(mDriver->getPrimitiveCountDrawn(1), 0u);
        }
        mDriver->drop();
        mDriver = nullptr;
    }
}

TEST_F(OGLES1DriverTest, ColoursInAnotherOrderGoThroughTheColourBuffer) {
    Make();
    // One vertex colour with alpha 128, red 255, green 64, blue 32, stored as the engine's
    // 32-bit value (bytes B, G, R, A).
    irr::video::S3DVertex vertices[3];
    for (auto& vertex : vertices) vertex.Color = irr::video::SColor(128, 255, 64, 32);
    const uint16_t indices[3] = {0, 1, 2};
    mDriver->drawVertexPrimitiveList(vertices, 3, indices, 1, SVertexLayout(kVertexStandard, kComponentFloat, kColorBGRA),
                                     irr::scene::EPT_TRIANGLES, irr::video::EIT_16BIT);
    // Stride 0 means tightly packed colours, so the pointer leads to a separate converted array
    // and not into the 36-byte vertices. The bytes arrive as red 255, green 64, blue 32, alpha
    // 128; the fake's copy holds the first two vertices.
    EXPECT_EQ(mGl.mColorStride, 0);
    EXPECT_EQ(mGl.mLastColors, (std::vector<uint8_t>{255, 64, 32, 128, 255, 64, 32, 128}));

    // In the order GL wants the vertices are used in place.
    mDriver->drawVertexPrimitiveList(vertices, 3, indices, 1, SVertexLayout(kVertexStandard, kComponentFloat, kColorRGBA),
                                     irr::scene::EPT_TRIANGLES, irr::video::EIT_16BIT);
    // The same vertices, now declared as R, G, B, A, need no conversion. GL reads them where they
    // are, with the vertex size as stride and the colour 24 bytes in, after position and normal.
    EXPECT_EQ(mGl.mColorStride, 36);
    EXPECT_EQ(mGl.mColorPointer, reinterpret_cast<const uint8_t*>(vertices) + 24);
}

TEST_F(OGLES1DriverTest, ShortTextureCoordinatesAreScaledByTheTextureMatrix) {
    Make();
    // Three standard vertices of 20 bytes each in the short format.
    std::vector<uint8_t> vertices(3 * 20, 0);
    const uint16_t indices[3] = {0, 1, 2};
    mDriver->drawVertexPrimitiveList(vertices.data(), 3, indices, 1,
                                     SVertexLayout(kVertexStandard, kComponentShort, kColorRGBA),
                                     irr::scene::EPT_TRIANGLES, irr::video::EIT_16BIT);
    const auto& calls = mGl.mLog.mCalls;
    // Short texture coordinates are stored times 256, and GL takes them as plain integers, so the
    // texture matrix has to divide by 256. The searches run on from one hit to the next and so
    // check the order as well: push, scale, draw, pop. Without the pop the scale would stay on for
    // later draws.
    const auto scale = std::find(calls.begin(), calls.end(), Call("glScalef", 1.0f / 256.0f, 1.0f / 256.0f, 1.0f));
    ASSERT_NE(scale, calls.end());
    EXPECT_EQ(*(scale - 1), Call("glPushMatrix"));
    const auto draw = std::find(scale, calls.end(), Call("glDrawElements", GL_TRIANGLES, 3, GL_UNSIGNED_SHORT,
                                                         static_cast<const void*>(indices)));
    ASSERT_NE(draw, calls.end());
    EXPECT_NE(std::find(draw, calls.end(), Call("glPopMatrix")), calls.end());
    EXPECT_EQ(Count(Call("glVertexPointer", 3, GL_SHORT, 20, static_cast<const void*>(vertices.data()))), 1u);
}

TEST_F(OGLES1DriverTest, WireframeTrianglesAreDrawnAsLines) {
    Make();
    irr::video::SMaterial material;
    material.Wireframe = true;
    DrawWith(material);
    EXPECT_EQ(mGl.CountCalls("glDrawElements"), 1u);
    EXPECT_EQ(mGl.mLog.mCalls[0].mName.empty(), false);
    const auto& calls = mGl.mLog.mCalls;
    const auto draw = std::find_if(calls.begin(), calls.end(),
                                   [](const TestSupport::GlCall& call) { return call.mName == "glDrawElements"; });
    // GL ES has no polygon mode, so wireframe has to be done through the primitive type passed to
    // the draw call, the first argument.
    EXPECT_EQ(draw->mArgs[0], std::to_string(GL_LINES));
    EXPECT_EQ(draw->mArgs[1], "3");
}

TEST_F(OGLES1DriverTest, RenderTargetsAreScreenBoundPowersOfTwo) {
    Make();
    irr::video::ITexture* small = mDriver->addRenderTargetTexture(irr::core::dimension2du(100, 30), "a",
                                                                  irr::video::ECF_A8R8G8B8);
    irr::video::ITexture* large = mDriver->addRenderTargetTexture(irr::core::dimension2du(300, 700), "b",
                                                                  irr::video::ECF_A8R8G8B8);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    // Each side is rounded down to a power of two after being limited to the 320 x 480 screen: 100
    // x 30 gives 64 x 16, and 300 x 700 is first cut to 300 x 480 and then gives 256 x 256.
    EXPECT_EQ(small->getSize(), irr::core::dimension2du(64, 16));
    EXPECT_EQ(large->getSize(), irr::core::dimension2du(256, 256));
    EXPECT_TRUE(small->isRenderTarget());

    ASSERT_TRUE(mDriver->setRenderTarget(small, true, true, irr::video::SColor(0)));
    EXPECT_EQ(mDriver->getCurrentRenderTargetSize(), irr::core::dimension2du(64, 16));
    EXPECT_EQ(Count(Call("glViewport", 0, 0, 64, 16)), 1u);
    mGl.mLog.mCalls.clear();
    // The picture is drawn into the frame buffer and copied to the texture when the target is
    // left, which is why a target cannot be larger than the screen. Leaving also sets the viewport
    // back to the full frame.
    ASSERT_TRUE(mDriver->setRenderTarget(nullptr, false, false, irr::video::SColor(0)));
    EXPECT_EQ(mDriver->getCurrentRenderTargetSize(), irr::core::dimension2du(320, 480));
    EXPECT_EQ(Count(Call("glCopyTexSubImage2D", GL_TEXTURE_2D, 0, 0, 0, 0, 0, 64, 16)), 1u);
    EXPECT_EQ(Count(Call("glViewport", 0, 0, 320, 480)), 1u);
}

TEST_F(OGLES1DriverTest, ABatchIsOneDrawOfTwoTrianglesPerQuad) {
    Make();
    irr::video::ITexture* texture = Texture("batch");
    irr::core::array<irr::core::rect<irr::s32>> sources;
    sources.push_back(irr::core::rect<irr::s32>(0, 0, 2, 2));
    sources.push_back(irr::core::rect<irr::s32>(1, 1, 4, 4));
    irr::core::array<irr::s32> indices;
    // Each index picks a source rectangle, and one may be used again: 0, 1, 0 makes three quads
    // from two rectangles.
    for (irr::s32 index : {0, 1, 0}) indices.push_back(index);
    mGl.mLog.mCalls.clear();
    mDriver->draw2DImageBatch(texture, irr::core::position2di(10, 10), sources, indices, 0, nullptr,
                              irr::video::SColor(255, 255, 255, 255), false);
    EXPECT_EQ(mGl.CountCalls("glDrawElements"), 1u);
    // Quad n owns the vertices 4n to 4n + 3 and is split into 4n, 4n + 1, 4n + 2 and 4n, 4n + 2,
    // 4n + 3.
    EXPECT_EQ(mGl.mLastIndices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11}));

    // The batch stops at the first index that names no rectangle.
    indices.push_back(7);
    indices.push_back(0);
    mDriver->draw2DImageBatch(texture, irr::core::position2di(10, 10), sources, indices, 0, nullptr,
                              irr::video::SColor(255, 255, 255, 255), false);
    // The indices are now 0, 1, 0, 7, 0. Drawing ends at the 7, so the valid 0 behind it is left
    // out too and there are still 3 x 6 = 18.
    EXPECT_EQ(mGl.mLastIndices.size(), 18u);
}

TEST_F(OGLES1DriverTest, ViewportsFollowTheTopLeftAndResize) {
    Make();
    mDriver->setViewPort(irr::core::recti(10, 20, 110, 220));
    // The engine counts y from the top and GL from the bottom, so the lower edge 220 becomes 480 -
    // 220 = 260. Width and height, 100 and 200, stay as they are. getViewPort() still answers in
    // the engine's own coordinates.
    EXPECT_EQ(Count(Call("glViewport", 10, 260, 100, 200)), 1u);
    EXPECT_EQ(mDriver->getViewPort(), irr::core::recti(10, 20, 110, 220));
    // Clipped to the frame; nothing left, nothing sent.
    mGl.mLog.mCalls.clear();
    // x starts at 400 on a screen 320 wide, so nothing is left after clipping.
    mDriver->setViewPort(irr::core::recti(400, 0, 500, 100));
    EXPECT_EQ(mGl.CountCalls("glViewport"), 0u);
    // A viewport over the whole screen follows a resize.
    mDriver->setViewPort(irr::core::recti(0, 0, 320, 480));
    mDriver->OnResize(irr::core::dimension2du(640, 960));
    EXPECT_EQ(mDriver->getViewPort(), irr::core::recti(0, 0, 640, 960));
    EXPECT_EQ(Count(Call("glViewport", 0, 0, 640, 960)), 1u);
}

TEST_F(OGLES1DriverTest, BufferObjectsUploadOnlyWhatChanged) {
    Make();
    auto* mesh = new irr::scene::SMeshBuffer;
    for (int i = 0; i < 4; ++i) mesh->Vertices.push_back(irr::video::S3DVertex());
    for (irr::u16 index : {0, 1, 2, 0, 2, 3}) mesh->Indices.push_back(index);
    // Buffer objects are made only for buffers with a mapping hint; the default hint would have
    // the arrays drawn from memory.
    mesh->setHardwareMappingHint(irr::scene::EHM_STATIC);
    mDriver->drawMeshBuffer(mesh);
    EXPECT_EQ(mGl.CountCalls("glGenBuffers"), 2u);
    EXPECT_EQ(mGl.CountCalls("glBufferData"), 2u);
    // With an index buffer bound, the last argument is an offset into it, so null means its
    // beginning.
    EXPECT_EQ(Count(Call("glDrawElements", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr)), 1u);

    mGl.mLog.mCalls.clear();
    mDriver->drawMeshBuffer(mesh);
    // The driver compares the buffer's change numbers with those of its last upload; neither has
    // moved, so no data is sent.
    EXPECT_EQ(mGl.CountCalls("glBufferData") + mGl.CountCalls("glBufferSubData"), 0u);
    // Raising the change number is what makes the driver look at the vertices again. They are
    // still four, so they fit in the existing object and are written over in place.
    mesh->setDirty(irr::scene::EBT_VERTEX);
    mDriver->drawMeshBuffer(mesh);
    EXPECT_EQ(mGl.CountCalls("glBufferSubData"), 1u);
    EXPECT_EQ(mGl.CountCalls("glBufferData"), 0u);
    // Grown past the buffer object: made anew.
    mesh->Vertices.push_back(mesh->Vertices[0]);
    mesh->setDirty(irr::scene::EBT_VERTEX);
    mDriver->drawMeshBuffer(mesh);
    // Only the vertex object is made anew for the fifth vertex; the indices have not changed and
    // are not sent.
    EXPECT_EQ(mGl.CountCalls("glBufferData"), 1u);

    mGl.mLog.mCalls.clear();
    // One vertex and one index object are deleted, while the mesh they belong to still exists.
    mDriver->removeHardwareBuffer(mesh);
    EXPECT_EQ(mGl.CountCalls("glDeleteBuffers"), 2u);
    mesh->drop();
}

TEST_F(OGLES1DriverTest, StencilShadowsNeedAStencilBufferAndWrapWithTheExtension) {
    irr::core::array<irr::core::vector3df> triangles;
    for (int i = 0; i < 3; ++i) triangles.push_back(irr::core::vector3df(static_cast<float>(i), 0, 0));
    // This driver is built by hand because Make() offers no way to change the window's parameters.
    irr::SIrrlichtCreationParameters parameters = WindowOf(320, 480, true);
    parameters.Stencilbuffer = false;
    mDriver = new COGLES1Driver(parameters, nullptr);
    mGl.mLog.mCalls.clear();
    mDriver->drawStencilShadowVolume(triangles, false, 0);
    mDriver->drawStencilShadow(true, 0, 0, 0, 0);
    // Without a stencil buffer both calls return before they touch any GL state.
    EXPECT_TRUE(mGl.mLog.mCalls.empty());
    mDriver->drop();
    mDriver = nullptr;

    struct Case {
        const char* mExtensions;
        GLenum mIncrement;
        GLenum mDecrement;
    };
    // The wrapping operations keep the count right when it passes 0 or the maximum; the plain ones
    // stop there and are used where the extension is absent.
    const Case cases[] = {{"GL_OES_stencil_wrap", GL_INCR_WRAP_OES, GL_DECR_WRAP_OES}, {"", GL_INCR, GL_DECR}};
    for (const Case& c : cases) {
        Make(c.mExtensions);
        mDriver->drawStencilShadowVolume(triangles, true, 0);
        // The middle argument of glStencilOp applies where the depth test fails, and that is where
        // this variant counts. The volume is drawn twice, once counting up and once down, hence
        // the two glDrawArrays calls.
        EXPECT_EQ(Count(Call("glStencilOp", GL_KEEP, c.mIncrement, GL_KEEP)), 1u) << c.mExtensions;
        EXPECT_EQ(Count(Call("glStencilOp", GL_KEEP, c.mDecrement, GL_KEEP)), 1u) << c.mExtensions;
        EXPECT_EQ(Count(Call("glDrawArrays", GL_TRIANGLES, 0, 3)), 2u) << c.mExtensions;
        mDriver->drop();
        mDriver = nullptr;
    }
}

// ---- Material renderers ------------------------------------------------------------------------

TEST_F(OGLES1DriverTest, LightmapTypesPickTheirCombinerAndScale) {
    struct Case {
        irr::video::E_MATERIAL_TYPE mType;
        GLint mUnit0;
        GLint mCombine;
        float mScale;
    };
    // The lighting types let unit 0 modulate the texture with the vertex colour, where the others
    // replace it. Unit 1 then combines the light map, and M2 and M4 show up as an RGB scale of 2
    // or 4.
    const Case cases[] = {
        {irr::video::EMT_LIGHTMAP, GL_REPLACE, GL_MODULATE, 1.0f},
        {irr::video::EMT_LIGHTMAP_ADD, GL_REPLACE, GL_ADD_SIGNED, 1.0f},
        {irr::video::EMT_LIGHTMAP_M2, GL_REPLACE, GL_MODULATE, 2.0f},
        {irr::video::EMT_LIGHTMAP_M4, GL_REPLACE, GL_MODULATE, 4.0f},
        {irr::video::EMT_LIGHTMAP_LIGHTING, GL_MODULATE, GL_MODULATE, 1.0f},
        {irr::video::EMT_LIGHTMAP_LIGHTING_M2, GL_MODULATE, GL_MODULATE, 2.0f},
        {irr::video::EMT_LIGHTMAP_LIGHTING_M4, GL_MODULATE, GL_MODULATE, 4.0f},
    };
    for (const Case& c : cases) {
        Make();
        irr::video::SMaterial material;
        material.MaterialType = c.mType;
        material.setTexture(0, Texture("base"));
        material.setTexture(1, Texture("light"));
        // Creating textures binds them too, so those calls have to be out of the log before the
        // binds of the draw are counted.
        mGl.mLog.mCalls.clear();
        DrawWith(material);
        const auto& calls = mGl.mLog.mCalls;
        // glTexEnv works on the active unit, so the order matters. Each search starts from the
        // last hit: unit 0's mode first, then the switch to unit 1, then unit 1's combiner and
        // scale.
        const auto unit0 = std::find(calls.begin(), calls.end(),
                                     Call("glTexEnvi", GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, c.mUnit0));
        ASSERT_NE(unit0, calls.end()) << c.mType;
        const auto unit1 = std::find(unit0, calls.end(), Call("glActiveTexture", GL_TEXTURE1));
        ASSERT_NE(unit1, calls.end()) << c.mType;
        EXPECT_NE(std::find(unit1, calls.end(), Call("glTexEnvi", GL_TEXTURE_ENV, GL_COMBINE_RGB, c.mCombine)),
                  calls.end())
            << c.mType;
        EXPECT_NE(std::find(unit1, calls.end(), Call("glTexEnvf", GL_TEXTURE_ENV, GL_RGB_SCALE, c.mScale)), calls.end())
            << c.mType;
        // Both textures are bound.
        EXPECT_EQ(mGl.CountCalls("glBindTexture"), 2u) << c.mType;
        mDriver->drop();
        mDriver = nullptr;
    }
}

TEST_F(OGLES1DriverTest, WithoutMultitexturingTwoLayerTypesBindBothButSetNoSecondUnit) {
    Make();
    // With the feature off the type draws without its second stage: both textures are still bound,
    // but no combiner and no scale of 4 are set, so the light map has no such effect.
    mDriver->disableFeature(irr::video::EVDF_MULTITEXTURE, true);
    irr::video::SMaterial material;
    material.MaterialType = irr::video::EMT_LIGHTMAP_M4;
    material.setTexture(0, Texture("base"));
    material.setTexture(1, Texture("light"));
    mGl.mLog.mCalls.clear();
    DrawWith(material);
    EXPECT_EQ(mGl.CountCalls("glBindTexture"), 2u);
    EXPECT_EQ(Count(Call("glTexEnvi", GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE)), 0u);
    EXPECT_EQ(Count(Call("glTexEnvf", GL_TEXTURE_ENV, GL_RGB_SCALE, 4.0f)), 0u);
}

TEST_F(OGLES1DriverTest, AlphaChannelReferenceFollowsTheParameter) {
    Make();
    irr::video::SMaterial material;
    material.MaterialType = irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    material.MaterialTypeParam = 0.3f;
    DrawWith(material);
    // The material parameter is used directly as the alpha test's reference value.
    EXPECT_EQ(Count(Call("glAlphaFunc", GL_GREATER, 0.3f)), 1u);
    EXPECT_EQ(Count(Call("glEnable", GL_BLEND)), 1u);
    // The same material again sends nothing; only the parameter changed sends it all again.
    mGl.mLog.mCalls.clear();
    DrawWith(material);
    EXPECT_EQ(mGl.CountCalls("glAlphaFunc"), 0u);
    material.MaterialTypeParam = 0.6f;
    // The type is the same as before, so a check of the type alone would miss this change; the
    // parameter has to be compared as well.
    DrawWith(material);
    EXPECT_EQ(Count(Call("glAlphaFunc", GL_GREATER, 0.6f)), 1u);
    // Another type unsets blending and the alpha test.
    mGl.mLog.mCalls.clear();
    material.MaterialType = irr::video::EMT_SOLID;
    DrawWith(material);
    // Leaving a type undoes what it switched on, otherwise the solid draw would still be blended
    // and tested.
    EXPECT_EQ(Count(Call("glDisable", GL_ALPHA_TEST)), 1u);
    EXPECT_EQ(Count(Call("glDisable", GL_BLEND)), 1u);
}

TEST_F(OGLES1DriverTest, OneTextureBlendUnpacksItsParameter) {
    struct Case {
        BlendParameter mBlend;
        GLenum mSource;
        GLenum mDestination;
        float mScale;
        size_t mAlphaCombines;
    };
    BlendParameter oneOverAlpha;
    // Factors are given by number: 1 stands for GL_ONE and 7 for GL_ONE_MINUS_SRC_ALPHA. The
    // second factor reads alpha, so the alpha combiner is set once.
    oneOverAlpha.mSource = 1;
    oneOverAlpha.mDestination = 7;
    oneOverAlpha.mModulate = 2;
    oneOverAlpha.mAlphaSource = 2;
    BlendParameter outOfRange;
    // 12 is beyond the known factors and falls back to GL_ZERO.
    outOfRange.mSource = 12;
    outOfRange.mDestination = 4;
    outOfRange.mModulate = 1;
    outOfRange.mAlphaSource = 3;
    const Case cases[] = {
        {oneOverAlpha, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, 2.0f, 1},
        // No factor reads alpha: the alpha combiner is left alone.
        {outOfRange, GL_ZERO, GL_SRC_COLOR, 1.0f, 0},
    };
    for (const Case& c : cases) {
        Make();
        irr::video::SMaterial material;
        material.MaterialType = irr::video::EMT_ONETEXTURE_BLEND;
        // The four fields travel to the renderer packed into the material's single float
        // parameter, so this also checks that packing and unpacking agree.
        material.MaterialTypeParam = PackBlendParameter(c.mBlend);
        DrawWith(material);
        EXPECT_EQ(Count(Call("glBlendFunc", c.mSource, c.mDestination)), 1u) << c.mBlend.mSource;
        EXPECT_EQ(Count(Call("glTexEnvf", GL_TEXTURE_ENV, GL_RGB_SCALE, c.mScale)), 1u) << c.mBlend.mSource;
        EXPECT_EQ(Count(Call("glTexEnvi", GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE)), c.mAlphaCombines)
            << c.mBlend.mSource;
        mDriver->drop();
        mDriver = nullptr;
    }
}

TEST_F(OGLES1DriverTest, NormalAndParallaxTypesDrawAsSolid) {
    auto callsFor = [this](irr::video::E_MATERIAL_TYPE type) {
        // Each type gets a new driver, so no material state remembered from the type before can
        // suppress a call and make the lists differ.
        Make();
        irr::video::SMaterial material;
        material.MaterialType = type;
        DrawWith(material);
        // Copied before the driver is dropped, so that its clean-up calls are not part of the
        // comparison.
        std::vector<TestSupport::GlCall> calls = mGl.mLog.mCalls;
        // Addresses of the draw's own arrays say nothing about the type.
        for (auto& call : calls) {
            for (auto& arg : call.mArgs) {
                // Recorded pointers begin with 0x; they may differ from draw to draw, so they are
                // all replaced by the same word.
                if (arg.rfind("0x", 0) == 0) arg = "address";
            }
        }
        mDriver->drop();
        mDriver = nullptr;
        return calls;
    };
    const std::vector<TestSupport::GlCall> solid = callsFor(irr::video::EMT_SOLID);
    for (int type = 17; type <= 22; ++type) {
        EXPECT_EQ(callsFor(static_cast<irr::video::E_MATERIAL_TYPE>(type)), solid) << type;
    }
}

TEST_F(OGLES1DriverTest, ShaderMaterialsAreRefused) {
    Make();
    EngineLogCapture log;
    // Both ways of adding a shader return -1, the value for no material, and each refusal logs its
    // own line, two in all.
    EXPECT_EQ(mDriver->getGPUProgrammingServices()->addShaderMaterial("v", "p"), -1);
    EXPECT_EQ(mDriver->getGPUProgrammingServices()->addHighLevelShaderMaterial("v", "main", irr::video::EVST_VS_1_1, "p"),
              -1);
    EXPECT_EQ(log.Count("No shader support."), 2u);
}

TEST_F(OGLES1DriverTest, DrawingABufferPlaysItsTextureAnimationIntoTheTextureMatrix) {
    Make();
    ExpectDrawPlaysTextureAnimation(mDriver);
}

} // namespace
