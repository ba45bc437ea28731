/*
 * Checks the GL ES 2 driver's bookkeeping against a fake GL that records the calls made to it, so
 * that exact calls and their counts can be compared. A test puts limits and an extension string
 * into the fake, builds the driver from them, and then compares getters, return values, engine log
 * lines and recorded calls. The first test stands apart from the fixture: it asks for the GL ES 1
 * and GL ES 2 drivers with no GL interface in place. What the driver takes from GL has to be in
 * the fake before the driver is constructed, and call counts run from the last time the log was
 * cleared.
 */
#include "EngineLogCapture.h"
#include "FakeGles2.h"

#include "engine3d/device/DeviceZaziBrasq.h"
#include "engine3d/video/COGLES1Driver.h"
#include "engine3d/video/COGLES2Driver.h"
#include "engine3d/video/EngineFormats.h"
#include "support/EngineTestDoubles.h"

#include <irrlicht.h>
#include <gtest/gtest.h>

#include <GLES2/gl2ext.h>

using namespace Zazi::Engine3D;

namespace {

using TestSupport::ForeignTexture;
using TestSupport::WindowOf;

// The driver is not made in a SetUp, because the tests differ in what the fake must report at
// construction; each test calls Make, or constructs the driver itself, once the fake is ready.
class OGLES2DriverTest : public ::testing::Test {
protected:
    // Overwrites mDriver without dropping it, so a test that calls this a second time has to drop
    // the first driver itself.
    void Make(const std::string& extensions = "") {
        mGl.mExtensions = extensions;
        mDriver = new COGLES2Driver(WindowOf(320, 480, true), nullptr);
        // Construction sends GL calls of its own; clearing them lets a test expect a count of 0 or
        // 1 for what it does next.
        mGl.mLog.mCalls.clear();
    }
    // Runs before the fixture's members are destroyed, so the driver is released while the fake is
    // still there to take its calls.
    void TearDown() override {
        if (mDriver) mDriver->drop();
    }

    // Declared before mScope, which is built from it: members are made in this order and destroyed
    // in reverse, so the fake outlives the scope.
    FakeGles2 mGl;
    FakeGlScope mScope{mGl};
    COGLES2Driver* mDriver = nullptr;
};

// A plain TEST without the fixture, so no fake GL is set up around it.
TEST(OGLESDriverCreation, WithoutAGlInterfaceEitherDriverIsRefusedWithAnError) {
    struct Case {
        int32_t mType;
        // Both creators share this signature, which lets one loop run the direct call and the
        // device route for either driver.
        irr::video::IVideoDriver* (*mCreate)(const SZaziCreationParameters&, irr::io::IFileSystem*);
        void (*mRegister)();
        const char* mError;
    };
    const Case cases[] = {
        {kDriverTypeGLES1, &CreateOGLES1Driver, &RegisterOGLES1Driver,
         "Error: graphics context pointer for gl1 is NULL. Make sure to set it properly in "
         "'IrrInitZaziBrasqInterface'."},
        {kDriverTypeGLES2, &CreateOGLES2Driver, &RegisterOGLES2Driver,
         "Error: graphics context pointer for gl2 is NULL. Make sure to set it properly in "
         "'IrrInitZaziBrasqInterface'."},
    };
    for (const Case& c : cases) {
        // Repeated for each row, so that a row does not depend on what ran before it.
        IrrUninitZaziBrasqInterface();
        EngineLogCapture log;
        SZaziCreationParameters parameters;
        parameters.DriverType = c.mType;
        parameters.Stock = WindowOf(320, 480, true);
        EXPECT_EQ(c.mCreate(parameters, nullptr), nullptr) << c.mType;
        // Counted before createDevice is called below, so the single message is the one from the
        // direct creator call.
        EXPECT_EQ(log.Count(c.mError), 1u) << c.mType;

        // Through the device the same refusal gives no device rather than a driver without GL.
        c.mRegister();
        // Available means that a creator is registered for the type, not that creating will
        // succeed: this is true while the next line still gets null.
        EXPECT_TRUE(IsDriverAvailable(c.mType)) << c.mType;
        EXPECT_EQ(createDevice(parameters), nullptr) << c.mType;
        // The registration is not tied to this test's objects, so it is taken back by hand;
        // otherwise the type would stay available to tests that run later.
        SetDriverCreator(c.mType, nullptr);
    }
}

TEST_F(OGLES2DriverTest, LimitsComeFromTheContext) {
    // Set before Make; the one number comes back below as a square, 1024 by 1024.
    mGl.mIntegers[GL_MAX_TEXTURE_SIZE] = 1024;
    Make();
    EXPECT_EQ(mDriver->getMaxTextureUnits(), 4);
    EXPECT_EQ(mDriver->getMaximalDynamicLightAmount(), 8u);
    EXPECT_EQ(mDriver->getMaxVertexTextureUnits(), 16u);
    EXPECT_EQ(mDriver->getMaxTextureSize(), irr::core::dimension2du(1024, 1024));
    // Without the anisotropy extension the maximum is 1, which means no anisotropic filtering.
    EXPECT_EQ(mDriver->getMaxAnisotropy(), 1);
    EXPECT_STREQ(mDriver->getName(), L"OpenGL ES 2.0 fake");
    EXPECT_EQ(static_cast<int>(mDriver->getDriverType()), 7);
    EXPECT_EQ(mDriver->getColorFormat(), irr::video::ECF_R8G8B8);
    EXPECT_EQ(mDriver->getMaximalPrimitiveCount(), 65535u);
    EXPECT_TRUE(mDriver->queryFeature(irr::video::EVDF_STENCIL_BUFFER));
    EXPECT_TRUE(mDriver->queryFeature(irr::video::EVDF_TEXTURE_NSQUARE));
    // Make was given an empty extension string, so features that rest on an extension read as
    // absent here.
    EXPECT_FALSE(mDriver->queryFeature(irr::video::EVDF_TEXTURE_NPOT));
    EXPECT_FALSE(mDriver->queryFeature(irr::video::EVDF_FRAMEBUFFER_OBJECT));
    // The flag true means disabled, so the query turns false even though no GL state changed.
    mDriver->disableFeature(irr::video::EVDF_MIP_MAP, true);
    EXPECT_FALSE(mDriver->queryFeature(irr::video::EVDF_MIP_MAP));
    // Every built-in material type has a renderer.
    EXPECT_EQ(mDriver->getMaterialRendererCount(), 24u);
}

// The extension string is one list of names separated by spaces, and a lookup has to match a whole
// name. Searching for a substring would wrongly accept the longer name in the fourth row.
TEST_F(OGLES2DriverTest, ExtensionNamesMatchExactlyIncludingTheLast) {
    struct Case {
        const char* mExtensions;
        int mEntry;
        bool mPresent;
    };
    // The rows cover the name in last place with no space after it, in first place, in the wrong
    // letter case, as the beginning of a longer name, after a double space with another space
    // behind it, and an empty list. The rows with entry 0 also check the first slot of the table.
    const Case cases[] = {
        {"GL_OES_depth24 GL_OES_texture_npot", COGLES2ExtensionHandler::kOES_texture_npot, true},
        {"GL_OES_texture_npot GL_OES_depth24", COGLES2ExtensionHandler::kOES_texture_npot, true},
        {"GL_OES_depth24 GL_oes_texture_npot", COGLES2ExtensionHandler::kOES_texture_npot, false},
        {"GL_OES_depth24 GL_OES_texture_npot_more", COGLES2ExtensionHandler::kOES_texture_npot, false},
        {"GL_OES_depth24  GL_AMD_compressed_3DC_texture ", 0, true},
        {"", 0, false},
    };
    for (const Case& c : cases) {
        Make(c.mExtensions);
        EXPECT_EQ(mDriver->hasExtension(c.mEntry), c.mPresent) << c.mExtensions;
        mDriver->drop();
        // Cleared so that TearDown does not drop the last row's driver a second time.
        mDriver = nullptr;
    }
}

// One compression extension switches on its own feature and leaves the other off; there is no
// common switch for compressed textures.
TEST_F(OGLES2DriverTest, CompressedFormatFeaturesFollowTheirExtensions) {
    Make("GL_IMG_texture_compression_pvrtc");
    EXPECT_TRUE(mDriver->queryExtFeature(kFeaturePVRTCTextures));
    EXPECT_FALSE(mDriver->queryExtFeature(kFeatureATCTextures));
}

TEST_F(OGLES2DriverTest, AnisotropyIsSetOnlyWithItsExtension) {
    Make();
    irr::video::SMaterial material;
    material.TextureLayer[0].AnisotropicFilter = 8;
    mDriver->setBasicRenderStates(material, material, true);
    // The material asks for 8, but without the extension the parameter is not a valid one to send,
    // so no call goes out.
    EXPECT_EQ(mGl.CountCalls("glTexParameterf"), 0u);
    mDriver->drop();

    // The limit has to be in place before Make, as the new driver reports it right after
    // construction.
    mGl.mIntegers[GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT] = 4;
    Make("GL_EXT_texture_filter_anisotropic");
    EXPECT_EQ(mDriver->getMaxAnisotropy(), 4);
    mDriver->setBasicRenderStates(material, material, true);
    // Once per texture unit: layer 0 clamped to the context's maximum, the others at 1.
    EXPECT_EQ(mGl.CountCalls("glTexParameterf"), 4u);
    // Layer 0 asks for 8 and the context allows 4, so 4 is sent once; layers 1 to 3 keep the
    // default and account for the three calls with 1.
    const auto& calls = mGl.mLog.mCalls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(),
                         TestSupport::Call("glTexParameterf", GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 4.0f)),
              1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(),
                         TestSupport::Call("glTexParameterf", GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f)),
              3);
}

// Types 12, 13, 15 and 16 blend with what lies behind them and so leave depth unwritten. Type 14
// drops texels by an alpha reference instead and keeps writing depth, as do the solid types 0 and
// 17.
TEST_F(OGLES2DriverTest, DepthWritesOnTransparentTypes) {
    Make();
    struct Case {
        irr::s32 mType;
        bool mAllowOnTransparent;
        GLboolean mMask;
    };
    const Case cases[] = {
        {0, false, GL_TRUE},  {12, false, GL_FALSE}, {13, false, GL_FALSE}, {14, false, GL_TRUE},
        {15, false, GL_FALSE}, {16, false, GL_FALSE}, {13, true, GL_TRUE},   {17, false, GL_TRUE},
    };
    for (const Case& c : cases) {
        // The setting stays on the driver, so it is set for each row: the row with type 13 allowed
        // turns it on and the row after it has to turn it off again.
        mDriver->setAllowZWriteOnTransparent(c.mAllowOnTransparent);
        irr::video::SMaterial material;
        material.MaterialType = static_cast<irr::video::E_MATERIAL_TYPE>(c.mType);
        mGl.mLog.mCalls.clear();
        // The same material stands for both the new and the last one, so only the reset flag, true
        // here, makes the driver send the depth mask.
        mDriver->setBasicRenderStates(material, material, true);
        EXPECT_EQ(std::count(mGl.mLog.mCalls.begin(), mGl.mLog.mCalls.end(), TestSupport::Call("glDepthMask", c.mMask)),
                  1)
            << c.mType << (c.mAllowOnTransparent ? " allowed" : "");
    }
}

TEST_F(OGLES2DriverTest, StatesAreSentOnlyWhenTheyChange) {
    Make();
    irr::video::SMaterial material;
    // With equal materials and the reset flag off there is no difference to send, so none of the
    // states listed below may show up.
    mDriver->setBasicRenderStates(material, material, false);
    for (const char* state : {"glDepthMask", "glDepthFunc", "glCullFace", "glColorMask", "glEnable", "glDisable"}) {
        EXPECT_EQ(mGl.CountCalls(state), 0u) << state;
    }
    irr::video::SMaterial changed = material;
    // In this engine a depth function of NEVER means no depth test at all, hence glDisable rather
    // than glDepthFunc.
    changed.ZBuffer = irr::video::ECFN_NEVER;
    changed.BackfaceCulling = false;
    changed.ColorMask = irr::video::ECP_RED | irr::video::ECP_ALPHA;
    mDriver->setBasicRenderStates(changed, material, false);
    const auto& calls = mGl.mLog.mCalls;
    // Demands exactly one matching call, so a state sent twice fails as well as one left out.
    auto has = [&](const TestSupport::GlCall& call) { return std::count(calls.begin(), calls.end(), call) == 1; };
    EXPECT_TRUE(has(TestSupport::Call("glDisable", GL_DEPTH_TEST)));
    EXPECT_TRUE(has(TestSupport::Call("glDisable", GL_CULL_FACE)));
    EXPECT_TRUE(has(TestSupport::Call("glColorMask", GL_TRUE, GL_FALSE, GL_FALSE, GL_TRUE)));
    // Depth writing is the same in both materials, so its call must be missing even though other
    // states changed.
    EXPECT_EQ(mGl.CountCalls("glDepthMask"), 0u);
}

// Four texture units give four calls per axis. On S they are mirror for layer 0, edge for layer 1
// and repeat for the other two; on T, edge for layer 0 and repeat for three. They are sent
// although both materials are equal and the reset flag is off.
TEST_F(OGLES2DriverTest, WrapModesMapToCoreModes) {
    // Mesa lists no mirrored-repeat string, but the mode is core in GL ES 2.0 and is used.
    Make();
    irr::video::SMaterial material;
    material.TextureLayer[0].TextureWrapU = irr::video::ETC_MIRROR;
    material.TextureLayer[0].TextureWrapV = irr::video::ETC_CLAMP;
    // Core GL ES 2.0 has no clamp to a border colour, so this mode is expected as clamp to edge.
    material.TextureLayer[1].TextureWrapU = irr::video::ETC_CLAMP_TO_BORDER;
    mDriver->setBasicRenderStates(material, material, false);
    const auto& calls = mGl.mLog.mCalls;
    auto count = [&](GLenum axis, GLint mode) {
        return std::count(calls.begin(), calls.end(), TestSupport::Call("glTexParameteri", GL_TEXTURE_2D, axis, mode));
    };
    EXPECT_EQ(count(GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT), 1);
    EXPECT_EQ(count(GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE), 1);
    EXPECT_EQ(count(GL_TEXTURE_WRAP_S, GL_REPEAT), 2);
    EXPECT_EQ(count(GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE), 1);
    EXPECT_EQ(count(GL_TEXTURE_WRAP_T, GL_REPEAT), 3);
}

TEST_F(OGLES2DriverTest, AForeignTextureIsRefusedOnceAndThenCached) {
    Make();
    EngineLogCapture log;
    ForeignTexture foreign;
    EXPECT_FALSE(mDriver->setActiveTexture(1, &foreign));
    EXPECT_EQ(log.Count("Fatal Error: Tried to set a texture not owned by this driver."), 1u);
    // The refused pointer is still remembered for unit 1, so the second call finds it there and
    // returns true without checking, logging or binding again.
    EXPECT_TRUE(mDriver->setActiveTexture(1, &foreign));
    EXPECT_EQ(log.Count("Fatal Error: Tried to set a texture not owned by this driver."), 1u);
    EXPECT_EQ(mGl.CountCalls("glBindTexture"), 0u);
    // Units run from 0 to 3; an index past them is refused even with a null texture.
    EXPECT_FALSE(mDriver->setActiveTexture(4, nullptr));
}

TEST_F(OGLES2DriverTest, TextureBindsGoThroughTheUnitCache) {
    Make();
    irr::video::IImage* image = mDriver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(2, 2));
    ASSERT_NE(image, nullptr);
    irr::video::ITexture* texture = mDriver->addTexture("t", image, nullptr);
    // The test owns the image it created and drops it; the texture belongs to the driver and is
    // not dropped here.
    image->drop();
    // Making the texture may have left it remembered as bound. Forgetting that makes the first
    // setMaterial below bind for certain, and the second one find it in the cache.
    mDriver->invalidateRenderStates();
    mGl.mLog.mCalls.clear();
    irr::video::SMaterial material;
    material.setTexture(0, texture);
    mDriver->setMaterial(material);
    mDriver->setMaterial(material);
    EXPECT_EQ(mGl.CountCalls("glBindTexture"), 1u);
    // After state changed behind its back the driver binds again.
    mDriver->invalidateRenderStates();
    mDriver->setMaterial(material);
    EXPECT_EQ(mGl.CountCalls("glBindTexture"), 2u);
}

// Counts the three hooks by which the driver tells a material renderer that it is selected, used
// for a draw, or left.
class CountingRenderer : public irr::video::IMaterialRenderer {
public:
    void OnSetMaterial(const irr::video::SMaterial&, const irr::video::SMaterial&, bool,
                       irr::video::IMaterialRendererServices*) override {
        ++mSet;
    }
    bool OnRender(irr::video::IMaterialRendererServices*, irr::video::E_VERTEX_TYPE) override {
        ++mRender;
        // True lets the draw go ahead; false would tell the driver to skip it.
        return true;
    }
    void OnUnsetMaterial() override { ++mUnset; }
    int mSet = 0;
    int mRender = 0;
    int mUnset = 0;
};

TEST_F(OGLES2DriverTest, OneMaterialSetUpServesManyDraws) {
    Make();
    auto* renderer = new CountingRenderer;
    const irr::s32 type = mDriver->addMaterialRenderer(renderer, "counting");
    // The built-in types take 0 to 23, so an added renderer gets 24 or higher.
    ASSERT_GE(type, 24);
    irr::video::SMaterial material;
    material.MaterialType = static_cast<irr::video::E_MATERIAL_TYPE>(type);
    mDriver->setMaterial(material);
    const SVertexLayout layout(kVertexStandard, kComponentFloat, kColorBGRA);
    // The set-up happens at the first of these two calls and not at the second, while OnRender
    // runs at both.
    mDriver->setRenderStates3DMode(layout);
    mDriver->setRenderStates3DMode(layout);
    EXPECT_EQ(renderer->mSet, 1);
    EXPECT_EQ(renderer->mRender, 2);
    // Forgetting the states makes the driver set up the same material again, which brings mSet to
    // 2.
    mDriver->invalidateRenderStates();
    mDriver->setRenderStates3DMode(layout);
    EXPECT_EQ(renderer->mSet, 2);
    material.MaterialType = irr::video::EMT_SOLID;
    mDriver->setMaterial(material);
    mDriver->setRenderStates3DMode(layout);
    // The count covers the whole test, so the invalidation above did not unset the renderer; only
    // the change of type did.
    EXPECT_EQ(renderer->mUnset, 1);
    // The test keeps its own reference until here, which keeps the counters readable whatever the
    // driver does with its own.
    renderer->drop();
}

TEST_F(OGLES2DriverTest, LightsClipPlanesAndServiceMisuse) {
    Make();
    irr::video::SLight light;
    EXPECT_EQ(mDriver->addDynamicLight(light), 0);
    EXPECT_EQ(mDriver->addDynamicLight(light), 1);
    mDriver->turnLightOn(1, false);
    // There is no light 7; the call is ignored and the list keeps its two entries.
    mDriver->turnLightOn(7, false);
    ASSERT_EQ(mDriver->getRequestedLights().size(), 2u);
    EXPECT_TRUE(mDriver->getRequestedLights()[0].DesireToBeOn);
    EXPECT_FALSE(mDriver->getRequestedLights()[1].DesireToBeOn);
    // A light that is switched off still counts, as it keeps its index.
    EXPECT_EQ(mDriver->getDynamicLightCount(), 2u);
    mDriver->deleteAllDynamicLights();
    EXPECT_TRUE(mDriver->getRequestedLights().empty());
    EXPECT_EQ(mDriver->getDynamicLightCount(), 0u);

    const irr::core::plane3df plane(irr::core::vector3df(1, 0, 0), 2.0f);
    EXPECT_TRUE(mDriver->setClipPlane(0, plane, true));
    // Only index 0 is in use, so 5 would leave a gap; it is refused and the list stays at one
    // plane.
    EXPECT_FALSE(mDriver->setClipPlane(5, plane, true));
    ASSERT_EQ(mDriver->getUserClipPlanes().size(), 1u);
    EXPECT_EQ(mDriver->getUserClipPlanes()[0].Plane, plane);
    mDriver->enableClipPlane(0, false);
    mDriver->enableClipPlane(3, true);
    EXPECT_FALSE(mDriver->getUserClipPlanes()[0].Enabled);
    // Lights and clip planes are only recorded on the driver; up to this point none of it has
    // reached GL.
    EXPECT_EQ(mGl.mLog.mCalls.size(), 0u);

    EngineLogCapture log;
    const float value = 1.0f;
    // Shader constants and vertex pointers are refused on the driver itself; the log message sends
    // the caller to the services object.
    EXPECT_FALSE(mDriver->setVertexShaderConstant("u", &value, 1));
    EXPECT_EQ(log.Count("Error: Please call services->setPixelShaderConstant(), not VideoDriver->setPixelShaderConstant()."), 1u);
    EXPECT_FALSE(mDriver->setVertexPointer(nullptr, nullptr));
    EXPECT_EQ(log.Count("Error: Please call services->setVertexPointer(), not VideoDriver->setVertexPointer()."), 1u);
}

TEST_F(OGLES2DriverTest, SetUpLeavesUnitZeroSelectedAndTheVertexColourOrder) {
    // Set to the other order first, so that the BGRA found at the end can only have come from the
    // driver's construction.
    SetVertexColorFormat(kColorRGBA);
    mGl.mExtensions = "";
    // Built without Make, which would clear the very calls that this test reads.
    mDriver = new COGLES2Driver(WindowOf(320, 480, true), nullptr);
    const auto& calls = mGl.mLog.mCalls;
    auto last = std::find_if(calls.rbegin(), calls.rend(),
                             [](const TestSupport::GlCall& call) { return call.mName == "glActiveTexture"; });
    // Has to stop the test on failure, as the next line dereferences the iterator.
    ASSERT_NE(last, calls.rend());
    EXPECT_EQ(*last, TestSupport::Call("glActiveTexture", GL_TEXTURE0));
    // One unbind for each of the four texture units.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), TestSupport::Call("glBindTexture", GL_TEXTURE_2D, 0)), 4);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), TestSupport::Call("glViewport", 0, 0, 320, 480)), 1);
    EXPECT_EQ(calls.back(), TestSupport::Call("glUseProgram", 0));
    EXPECT_EQ(GetVertexColorFormat(), kColorBGRA);
}

} // namespace
