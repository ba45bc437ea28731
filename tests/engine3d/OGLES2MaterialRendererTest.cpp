// The GL ES 2 shader renderers over the recording GL: program building messages, uniform
// bounds, blending per material type, the textured vertex-list draw and the animation hook.
#include "EngineLogCapture.h"
#include "TextureAnimationCheck.h"
#include "FakeGles2.h"

#include "engine3d/device/EngineTimer.h"
#include "engine3d/device/HelperDevice.h"
#include "engine3d/io/CFileSystem.h"
#include "engine3d/scene/CAnimation.h"
#include "engine3d/scene/MaterialAnimations.h"
#include "engine3d/video/COGLES2Driver.h"
#include "engine3d/video/COGLES2FixedPipelineRenderer.h"
#include "engine3d/video/EngineFormats.h"
#include "support/EngineFolders.h"
#include "support/EngineTestDoubles.h"

#include <irrlicht.h>
#include <gtest/gtest.h>

#include <algorithm>

using namespace Zazi::Engine3D;
using TestSupport::Call;

namespace {

using TestSupport::ForeignTexture;
using TestSupport::WindowOf;

// Each test calls Make first, then drives mDriver and compares the GL calls that mGl recorded.
// Most of the checks count calls since the last time the log was cleared, so where a test clears
// it decides which draw a count belongs to.
class OGLES2RendererTest : public ::testing::Test {
protected:
    // Clearing the log drops whatever building the driver recorded, so a test that expects no
    // calls, or exactly one, sees only what it caused itself.
    void Make(irr::io::IFileSystem* files = nullptr) {
        mDriver = new COGLES2Driver(WindowOf(320, 480), files);
        mGl.mLog.mCalls.clear();
    }
    // Runs before the fixture's members are destroyed, so the driver is released while the
    // recording GL is still in place. The null check covers a test that ends before Make has built
    // a driver.
    void TearDown() override {
        if (mDriver) mDriver->drop();
    }
    // Matches the whole call, name and arguments. mGl.CountCalls goes by name alone, which suits
    // checks that a function was not called at all.
    size_t Count(const TestSupport::GlCall& call) const {
        return static_cast<size_t>(std::count(mGl.mLog.mCalls.begin(), mGl.mLog.mCalls.end(), call));
    }
    // Draws one triangle from three vertices. The material is set first because the state calls
    // that the tests count follow from the material current at the draw.
    void Draw(const irr::video::SMaterial& material) {
        const irr::video::S3DVertex vertices[3];
        const uint16_t indices[3] = {0, 1, 2};
        mDriver->setMaterial(material);
        mDriver->drawVertexPrimitiveList(vertices, 3, indices, 1, mLayout, irr::scene::EPT_TRIANGLES,
                                         irr::video::EIT_16BIT);
    }
    // createImage hands the caller a reference, so the image is dropped here once the texture
    // exists. The texture itself is the driver's, so callers must not drop it.
    irr::video::ITexture* Texture() {
        irr::video::IImage* image = mDriver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(2, 2));
        irr::video::ITexture* texture = mDriver->addTexture("t", image, nullptr);
        image->drop();
        return texture;
    }

    FakeGles2 mGl;
    // Must stay declared after mGl: members are built in declaration order and destroyed in
    // reverse, so the scope always refers to a live recorder.
    FakeGlScope mScope{mGl};
    COGLES2Driver* mDriver = nullptr;
    SVertexLayout mLayout{kVertexStandard, kComponentFloat, kColorBGRA};
};

TEST(OGLES2ShaderFilesTest, MissingShaderFilesAreReportedAndNotRetried) {
    TestSupport::EngineFolders folders;
    // Only the solid type's fragment shader is missing.
    TestSupport::EngineFolders::Write(folders.EngineAssets() + "/Shaders/COGLES2Solid.vsh", "void main() {}");
    FakeGles2 gl;
    IrrInitZaziBrasqInterface(nullptr, &gl, nullptr, folders.EngineAssets().c_str(), nullptr);
    auto* files = new CFileSystem();
    {
        // The inner block ends the capture before the file system is released and the interface is
        // shut down.
        EngineLogCapture log;
        // Set-up builds no program; each is read the first time a draw needs it.
        auto* driver = new COGLES2Driver(WindowOf(320, 480), files);
        EXPECT_EQ(log.Count("Loading shader"), 0u);
        EXPECT_EQ(log.Count("Could not open shader file : /Shaders/COGLES2Solid.fsh"), 0u);
        EXPECT_EQ(log.Count("Could not open shader file : /Shaders/COGLES2Renderer2D.vsh"), 0u);

        irr::video::SMaterial material;
        const irr::video::S3DVertex vertices[3];
        const uint16_t indices[3] = {0, 1, 2};
        driver->setMaterial(material);
        const auto draw3d = [&] {
            driver->drawVertexPrimitiveList(vertices, 3, indices, 1, SVertexLayout(kVertexStandard, kComponentFloat, kColorBGRA),
                                            irr::scene::EPT_TRIANGLES, irr::video::EIT_16BIT);
        };
        const auto draw2d = [&] { driver->draw2DRectangle(irr::video::SColor(255, 255, 0, 0), irr::core::recti(0, 0, 4, 4)); };
        // The first 3D draw builds the solid program, since a new material has the solid type.
        // Only the vertex file exists, so one load is logged. Its compile failure does not stop
        // the fragment file from being tried, so both errors appear after a single draw.
        draw3d();
        EXPECT_EQ(log.Count("Could not open shader file : /Shaders/COGLES2Solid.vsh"), 0u);
        EXPECT_EQ(log.Count("Loading shader"), 1u);
        EXPECT_EQ(log.Count("Could not open shader file : /Shaders/COGLES2Solid.fsh"), 1u);
        EXPECT_EQ(log.Count("Error reading fixed pipeline fragment shader."), 1u);
        // The fake compiles nothing, so the vertex shader fails too.
        EXPECT_EQ(log.Count("GLSL shader failed to compile : /Shaders/COGLES2Solid.vsh"), 1u);
        EXPECT_EQ(log.Count("Error reading fixed pipeline vertex shader."), 1u);
        // Other types wait for their first draw.
        EXPECT_EQ(log.Count("Could not open shader file : /Shaders/COGLES2Solid2Layer.vsh"), 0u);
        EXPECT_EQ(log.Count("Could not open shader file : /Shaders/COGLES2Renderer2D.vsh"), 0u);

        // Without this the two error messages counted below would include those of the solid
        // program and come to two instead of one.
        log.Clear();
        draw2d();
        // The 2D program's files are both missing.
        EXPECT_EQ(log.Count("Could not open shader file : /Shaders/COGLES2Renderer2D.vsh"), 1u);
        EXPECT_EQ(log.Count("Could not open shader file : /Shaders/COGLES2Renderer2DSimple.fsh"), 1u);
        EXPECT_EQ(log.Count("Error reading fixed pipeline vertex shader."), 1u);
        EXPECT_EQ(log.Count("Error reading fixed pipeline fragment shader."), 1u);

        // The fake makes no program objects: a failed build is not tried again.
        log.Clear();
        for (int i = 0; i < 2; ++i) {
            draw3d();
            draw2d();
        }
        // The log must be wholly empty, not just free of the earlier messages, so any new line
        // from either kind of draw fails the test.
        EXPECT_TRUE(log.Lines().empty());
        // The driver was given the file system, so it goes first, while that and the GL interface
        // are still there.
        driver->drop();
    }
    files->drop();
    IrrUninitZaziBrasqInterface();
}

// Opens shader files through any file system, to reach the reader's own checks.
class ShaderFileProbe : public COGLES2SLMaterialRenderer {
public:
    ShaderFileProbe(COGLES2Driver* driver, irr::io::IFileSystem* files)
        : COGLES2SLMaterialRenderer(driver, files, nullptr, nullptr, nullptr, 0, 0) {}
    // Makes the base class's loader callable from a test. It always loads as a vertex shader; the
    // checks on opening and reading the file are what is under test.
    bool Load(const char* path) { return loadShader(GL_VERTEX_SHADER, path); }
};

TEST(OGLES2ShaderFilesTest, AnEmptyShaderFileIsReportedAsEmpty) {
    TestSupport::EngineFolders folders;
    const std::string path = folders.Root() + "/empty.vsh";
    TestSupport::EngineFolders::Write(path, "");
    FakeGles2 gl;
    FakeGlScope scope(gl);
    auto* driver = new COGLES2Driver(WindowOf(320, 480), nullptr);
    // The stock file system opens empty files; the engine's own refuses them as unreadable.
    auto* probe = new ShaderFileProbe(driver, HelperDevice::GetFileSystem());
    EngineLogCapture log;
    EXPECT_FALSE(probe->Load(path.c_str()));
    EXPECT_EQ(log.Count(path + " shader file is empty"), 1u);
    EXPECT_EQ(log.Count("Could not open shader file : " + path), 0u);
    // The recorder is not cleared in this test, so zero also covers building the driver and the
    // probe. An empty file is turned down before any shader object is made for it.
    EXPECT_EQ(gl.CountCalls("glCreateShader"), 0u);
    // The probe was built on the driver, so it is released first.
    probe->drop();
    driver->drop();
}

TEST_F(OGLES2RendererTest, UniformIndicesPastTheListSetNothing) {
    Make();
    // Type 0 is the solid renderer. The cast must succeed before going on, as the pointer is used
    // in every check that follows.
    auto* solid = dynamic_cast<COGLES2SLMaterialRenderer*>(mDriver->getMaterialRenderer(0));
    ASSERT_NE(solid, nullptr);
    // No program was linked, so no uniform was resolved.
    EXPECT_TRUE(solid->getUniformInfo().empty());
    const float values[16] = {};
    // With an empty list even index 0 is past the end, so this is the boundary case; 7 and 1000
    // lie further out. Sixteen floats are enough for a 4x4 matrix, the largest uniform type in GL
    // ES 2.
    EXPECT_FALSE(solid->setUniform(0, values));
    EXPECT_FALSE(solid->setUniform(7, values));
    EXPECT_FALSE(solid->setUniform(1000, values));
    EXPECT_TRUE(mGl.mLog.mCalls.empty());
}

TEST_F(OGLES2RendererTest, BuiltInTypesRegisterInEngineOrderWithTheirTransparency) {
    Make();
    // An assertion rather than an expectation, because the loop below asks for renderers 0 to 23
    // and uses each without a null check.
    ASSERT_EQ(mDriver->getMaterialRendererCount(), 24u);
    // Indexed by material type: 12 to 16, 18, 19 and 23 are transparent. Types 21 and 22 are false
    // although their names speak of transparency, because they share the class of the solid
    // parallax type 20. Type 14 is true although it never blends.
    const bool transparent[24] = {false, false, false, false, false, false, false, false, false, false, false, false,
                                  true,  true,  true,  true,  true,  false, true,  true,  false, false, false, true};
    for (irr::u32 type = 0; type < 24; ++type) {
        EXPECT_STREQ(mDriver->getMaterialRendererName(type), irr::video::sBuiltInMaterialTypeNames[type]);
        EXPECT_EQ(mDriver->getMaterialRenderer(type)->isTransparent(), transparent[type]) << type;
        const irr::s32 capability = mDriver->getMaterialRenderer(type)->getRenderCapability();
        // The conditional operator binds more loosely than the range test, so this reads as 0 for
        // types 20 to 22 and 1 for the rest.
        EXPECT_EQ(capability, type >= 20 && type <= 22 ? 0 : 1) << type;
    }
    // Types 16, 21 and 22 are further instances of the classes of 15 and 20.
    EXPECT_NE(mDriver->getMaterialRenderer(16), mDriver->getMaterialRenderer(15));
    const irr::video::IMaterialRenderer& reflection = *mDriver->getMaterialRenderer(16);
    const irr::video::IMaterialRenderer& parallax = *mDriver->getMaterialRenderer(22);
    // typeid on a reference to a polymorphic object gives its exact class, whereas a dynamic_cast
    // would also accept a class derived from it.
    EXPECT_EQ(typeid(reflection), typeid(COGLES2TransparentAlphaVertexRenderer));
    EXPECT_EQ(typeid(parallax), typeid(COGLES2ParallaxMapRenderer));
}

TEST_F(OGLES2RendererTest, BlendingFollowsTheTypeAndItsParameter) {
    Make();
    irr::video::SMaterial material;
    material.MaterialType = irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    Draw(material);
    EXPECT_EQ(Count(Call("glBlendFunc", GL_ONE, GL_ONE_MINUS_SRC_ALPHA)), 1u);
    mGl.mLog.mCalls.clear();
    // Repeating the draw with an unchanged material must not set the blend function again.
    Draw(material);
    EXPECT_EQ(mGl.CountCalls("glBlendFunc"), 0u);
    // Only the parameter changes: blending is set again.
    material.MaterialTypeParam = 0.5f;
    Draw(material);
    // The log was last cleared before the repeated draw, which set no blending, so both counts
    // belong to the draw with parameter 0.5. Blending is enabled again even though it was already
    // on.
    EXPECT_EQ(Count(Call("glEnable", GL_BLEND)), 1u);
    EXPECT_EQ(Count(Call("glBlendFunc", GL_ONE, GL_ONE_MINUS_SRC_ALPHA)), 1u);

    // The reference variant never blends, whatever its parameter.
    material.MaterialType = irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF;
    Draw(material);
    // The switch to the reference type is drawn before this point and left out of the counts; only
    // the change of parameter from 0.5 to 0.25 is measured.
    mGl.mLog.mCalls.clear();
    material.MaterialTypeParam = 0.25f;
    Draw(material);
    EXPECT_EQ(mGl.CountCalls("glBlendFunc"), 0u);
    EXPECT_EQ(Count(Call("glEnable", GL_BLEND)), 0u);

    struct Case {
        irr::s32 mType;
        GLenum mSource;
        GLenum mDestination;
    };
    // The vertex alpha normal map type uses the add colour factors, not source alpha. Neighbouring
    // entries can share their factors, as the second and third do, and the function must still be
    // set once for each, because a change of type alone sets the state anew.
    const Case pairs[] = {
        {irr::video::EMT_TRANSPARENT_ADD_COLOR, GL_ONE, GL_ONE_MINUS_SRC_COLOR},
        {irr::video::EMT_TRANSPARENT_VERTEX_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {irr::video::EMT_TRANSPARENT_REFLECTION_2_LAYER, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {irr::video::EMT_NORMAL_MAP_TRANSPARENT_ADD_COLOR, GL_ONE, GL_ONE_MINUS_SRC_COLOR},
        {irr::video::EMT_NORMAL_MAP_TRANSPARENT_VERTEX_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_COLOR},
    };
    for (const Case& c : pairs) {
        material.MaterialType = static_cast<irr::video::E_MATERIAL_TYPE>(c.mType);
        mGl.mLog.mCalls.clear();
        Draw(material);
        EXPECT_EQ(Count(Call("glBlendFunc", c.mSource, c.mDestination)), 1u) << c.mType;
    }
    // Leaving a transparent type for solid switches blending off.
    material.MaterialType = irr::video::EMT_SOLID;
    mGl.mLog.mCalls.clear();
    Draw(material);
    EXPECT_EQ(Count(Call("glDisable", GL_BLEND)), 1u);
}

TEST_F(OGLES2RendererTest, OneTextureBlendTakesItsFactorsFromTheParameter) {
    Make();
    struct Case {
        uint32_t mSource;
        uint32_t mDestination;
        GLenum mGlSource;
        GLenum mGlDestination;
    };
    // The first two numbers are the packed factors, the last two the GL factors expected for them.
    // For example 6 and 7 give source alpha and one minus source alpha. Factors 11 and 15 have no
    // GL counterpart here and fall back to zero, with blending still switched on.
    const Case cases[] = {
        {6, 7, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, {1, 1, GL_ONE, GL_ONE},
        {2, 3, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR},  {4, 5, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR},
        {8, 9, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA},  {10, 0, GL_SRC_ALPHA_SATURATE, GL_ZERO},
        {11, 15, GL_ZERO, GL_ZERO},
    };
    for (const Case& c : cases) {
        BlendParameter blend;
        blend.mSource = c.mSource;
        blend.mDestination = c.mDestination;
        irr::video::SMaterial material;
        material.MaterialType = irr::video::EMT_ONETEXTURE_BLEND;
        // The factors travel inside the material's single float parameter, so they must be packed
        // in the form the renderer unpacks.
        material.MaterialTypeParam = PackBlendParameter(blend);
        mGl.mLog.mCalls.clear();
        Draw(material);
        EXPECT_EQ(Count(Call("glBlendFunc", c.mGlSource, c.mGlDestination)), 1u) << c.mSource << "/" << c.mDestination;
        EXPECT_EQ(Count(Call("glDisable", GL_BLEND)), 0u) << c.mSource << "/" << c.mDestination;
    }
    // One and zero draw the source as it is: blending is left off.
    BlendParameter opaque;
    // Source times one plus destination times zero is just the source. The pair of one and one
    // above differs only in its destination factor and must keep blending on.
    opaque.mSource = 1;
    opaque.mDestination = 0;
    irr::video::SMaterial material;
    material.MaterialType = irr::video::EMT_ONETEXTURE_BLEND;
    material.MaterialTypeParam = PackBlendParameter(opaque);
    mGl.mLog.mCalls.clear();
    Draw(material);
    EXPECT_EQ(Count(Call("glDisable", GL_BLEND)), 1u);
    // Replays the enable and disable calls up to the draw, because a count alone does not show
    // whether a later enable undid the disable.
    bool blending = false;
    for (const TestSupport::GlCall& call : mGl.mLog.mCalls) {
        if (call.mName == "glDrawElements") break;
        if (call == Call("glEnable", GL_BLEND)) blending = true;
        if (call == Call("glDisable", GL_BLEND)) blending = false;
    }
    EXPECT_FALSE(blending) << "blending is off for the draw";
}

TEST_F(OGLES2RendererTest, TexturedVertexListsNeedAnOwnTexture) {
    Make();
    EngineLogCapture log;
    const irr::video::S3DVertex vertices[3];
    const uint16_t indices[3] = {0, 1, 2};
    // Counts the draws since the log was last cleared, so it starts again from zero after each
    // clear below.
    auto draws = [&] { return mGl.CountCalls("glDrawElements"); };
    mDriver->drawTexturedVertexPrimitiveList(nullptr, vertices, 3, indices, 1, mLayout, irr::scene::EPT_TRIANGLES,
                                             irr::video::EIT_16BIT);
    EXPECT_EQ(draws(), 0u);
    // The index array holds only three entries, so the count of 70000 has to be refused before any
    // index is read. The limit is the largest 16-bit value, 65535.
    mDriver->drawTexturedVertexPrimitiveList(Texture(), vertices, 3, indices, 70000, mLayout,
                                             irr::scene::EPT_TRIANGLES, irr::video::EIT_16BIT);
    EXPECT_EQ(log.Count("Could not draw triangles, too many primitives(70000), maximum is 65535."), 1u);
    EXPECT_EQ(draws(), 0u);

    irr::video::ITexture* texture = Texture();
    // Creating the texture may record calls of its own, so the log is cleared after it and before
    // the draw being measured.
    mGl.mLog.mCalls.clear();
    mDriver->drawTexturedVertexPrimitiveList(texture, vertices, 3, indices, 1, mLayout, irr::scene::EPT_TRIANGLES,
                                             irr::video::EIT_16BIT);
    EXPECT_EQ(draws(), 1u);
    EXPECT_EQ(Count(Call("glDisable", GL_BLEND)), 1u);
    EXPECT_EQ(Count(Call("glTexParameterf", GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<float>(GL_REPEAT))), 1u);
    // 3D positions and normals even though the 2D program draws.
    EXPECT_EQ(Count(Call("glEnableVertexAttribArray", 1)), 1u);

    // A texture of another driver is refused with the driver's message.
    ForeignTexture foreign;
    mGl.mLog.mCalls.clear();
    mDriver->drawTexturedVertexPrimitiveList(&foreign, vertices, 3, indices, 1, mLayout, irr::scene::EPT_TRIANGLES,
                                             irr::video::EIT_16BIT);
    // The captured log is never cleared here, so a count of one also shows that the null texture
    // and the driver's own textures did not raise this message.
    EXPECT_EQ(log.Count("Fatal Error: Tried to set a texture not owned by this driver."), 1u);
    EXPECT_EQ(draws(), 0u);
}

TEST_F(OGLES2RendererTest, DrawingABufferPlaysItsTextureAnimationIntoTheTextureMatrix) {
    Make();
    ExpectDrawPlaysTextureAnimation(mDriver);
}

TEST_F(OGLES2RendererTest, AnimatedColoursReachTheBufferObject) {
    Make();
    EngineTimer* timer = new EngineTimer();
    mDriver->setTimer(timer);
    auto* buffer = new irr::scene::SMeshBuffer();
    buffer->Vertices.set_used(3);
    for (irr::u16 index : {0, 1, 2}) buffer->Indices.push_back(index);
    // Asks for the vertices to be kept in a buffer object, so a change made in client memory has
    // to be uploaded before it can show.
    buffer->setHardwareMappingHint(irr::scene::EHM_STATIC);
    auto* animation = new CColorAnimation();
    // Two keys, opaque black at 0 ms and opaque white at 1000 ms, so the expected colour depends
    // only on the time elapsed.
    animation->addKey(0, 0, 0xFF000000u, true);
    animation->addKey(0, 1000, 0xFFFFFFFFu, false);
    animation->reset();
    AcquireMaterialAnimations(buffer).SetColor(animation);
    timer->setTime(100);
    // The first draw at time 100 starts the animation and fills the buffer object; clearing the
    // log afterwards leaves that first upload out of the count.
    mDriver->drawMeshBuffer(buffer);
    mGl.mLog.mCalls.clear();
    timer->setTime(600);
    mDriver->drawMeshBuffer(buffer);
    // The colours were rewritten in client memory; the buffer object takes them again.
    EXPECT_EQ(Count(Call("glBufferSubData", GL_ARRAY_BUFFER, 0, 3 * 36, buffer->getVertices())), 1u);
    // Time runs from the first draw, so 600 - 100 = 500 ms is halfway; counted from zero it would
    // be 0.6 and give 0x99. Each key's share is cut to a whole number before adding: a colour
    // channel is 0 + 127 = 0x7F, and alpha is 127 + 127 = 254 = 0xFE, not 0xFF.
    EXPECT_EQ(buffer->Vertices[0].Color.color, 0xFE7F7F7Fu);
    // The driver and the registry both know the buffer by its address, so both entries are removed
    // before the buffer is dropped.
    mDriver->removeHardwareBuffer(buffer);
    MaterialAnimationRegistry::Get().Remove(buffer);
    animation->drop();
    buffer->drop();
    timer->drop();
}

TEST_F(OGLES2RendererTest, TwoDimensionalEdgeCases) {
    Make();
    irr::video::ITexture* texture = Texture();
    // Searches backwards for the latest draw and returns its second argument, the index count, as
    // recorded text. It gives "none" when nothing was drawn since the last clear.
    auto lastDrawCount = [&]() -> std::string {
        for (auto it = mGl.mLog.mCalls.rbegin(); it != mGl.mLog.mCalls.rend(); ++it)
            if (it->mName == "glDrawElements") return it->mArgs[1];
        return "none";
    };
    // Alpha 255 without the texture's alpha: no blending; 254: source-alpha blending.
    const irr::core::recti source(0, 0, 2, 2);
    mDriver->draw2DImage(texture, irr::core::position2di(0, 0), source, nullptr, irr::video::SColor(255, 9, 9, 9), false);
    EXPECT_EQ(Count(Call("glDisable", GL_BLEND)), 1u);
    mGl.mLog.mCalls.clear();
    mDriver->draw2DImage(texture, irr::core::position2di(0, 0), source, nullptr, irr::video::SColor(254, 9, 9, 9), false);
    EXPECT_EQ(Count(Call("glBlendFunc", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)), 1u);

    // A glyph run stops at its first invalid rectangle: two glyphs, twelve indices.
    irr::core::array<irr::core::recti> glyphs;
    glyphs.push_back(irr::core::recti(0, 0, 1, 1));
    glyphs.push_back(irr::core::recti(1, 0, 2, 1));
    // Left edge 2 lies past right edge 1, which makes this rectangle invalid.
    glyphs.push_back(irr::core::recti(2, 0, 1, 1));
    irr::core::array<irr::s32> indices;
    // The last entry names a valid glyph again, after the invalid one. Stopping gives 2 x 6 = 12
    // indices; merely skipping the bad glyph would give 18.
    for (irr::s32 index : {0, 1, 2, 0}) indices.push_back(index);
    mGl.mLog.mCalls.clear();
    mDriver->draw2DImageBatch(texture, irr::core::position2di(5, 5), glyphs, indices, 0, nullptr,
                              irr::video::SColor(255, 255, 255, 255), false);
    EXPECT_EQ(lastDrawCount(), "12");

    // A rectangle wholly outside its clip still draws, with no width.
    const irr::core::recti clip(100, 100, 120, 120);
    mGl.mLog.mCalls.clear();
    mDriver->draw2DRectangle(irr::video::SColor(255, 1, 2, 3), irr::core::recti(0, 0, 10, 10), &clip);
    // A single rectangle is drawn with four indices, unlike the glyph batch, which takes six for
    // each glyph.
    EXPECT_EQ(lastDrawCount(), "4");

    // A clip rectangle turned inside out ends the four-colour image after the state is set.
    const irr::core::recti inverted(50, 0, 40, 10);
    mGl.mLog.mCalls.clear();
    mDriver->draw2DImage(texture, irr::core::recti(0, 0, 4, 4), source, &inverted, nullptr, false);
    EXPECT_EQ(lastDrawCount(), "none");
    EXPECT_EQ(mGl.CountCalls("glScissor"), 0u);
    EXPECT_EQ(Count(Call("glDisable", GL_BLEND)), 1u);
}

TEST_F(OGLES2RendererTest, TextShaderMaterialsRegisterAfterTheBuiltInTypes) {
    Make();
    // The fake compiles nothing: the vertex text fails, so no link is tried, but the renderer
    // still takes its type.
    EngineLogCapture log;
    const irr::s32 type = mDriver->getGPUProgrammingServices()->addShaderMaterial("void main(){}", "void main(){}",
                                                                                  nullptr, irr::video::EMT_SOLID, 0);
    // The built-in types occupy 0 to 23, so the first added material gets 24, the next free index,
    // even though its program could not be built.
    EXPECT_EQ(type, 24);
    EXPECT_EQ(log.Count("GLSL shader failed to compile : "), 1u);
    // Only the vertex text reaches the compiler: its failure ends the build before the fragment
    // text. The solid program read from files behaves differently and tries both.
    EXPECT_EQ(mGl.CountCalls("glCompileShader"), 1u);
    EXPECT_EQ(mGl.CountCalls("glLinkProgram"), 0u);
}

} // namespace
