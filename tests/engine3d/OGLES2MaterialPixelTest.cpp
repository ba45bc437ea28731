// The GL ES 2 driver's shader renderers and 2D drawing on a real context, with the shipped
// shader files: expected colours per material family, read back with a tolerance.
#include "EngineLogCapture.h"

#include "engine3d/device/EngineTimer.h"
#include "engine3d/device/SceneManagerShim.h"
#include "engine3d/io/MemoryReadFile.h"
#include "engine3d/io/CFileSystem.h"
#include "engine3d/scene/CAnimation.h"
#include "engine3d/scene/MaterialAnimations.h"
#include "engine3d/scene/MeshLoaders.h"
#include "engine3d/video/COGLES2Driver.h"
#include "engine3d/video/COGLES2Renderer2d.h"
#include "engine3d/video/COGLES2SLMaterialRenderer.h"
#include "engine3d/video/EngineFormats.h"
#include "support/ColladaDocuments.h"
#include "support/CountingGl.h"
#include "support/EngineGlFixture.h"

#include "runtime/ICoreAllocator.h"
#include "support/EngineTestDoubles.h"
#include "support/SourceTree.h"

#include <irrlicht.h>
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <array>
#include <functional>
#include <cstdlib>
#include <string>

using namespace Zazi::Engine3D;

namespace {

using TestSupport::WindowOf;

using Rgb = std::array<int, 3>;

::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance = 3) {
    // Compares channel by channel, so an error in one is not hidden by the others. With the
    // default of 3, an expected 100 accepts 97 to 103; that leaves room for the rounding of
    // blending and of shader precision. The first channel that is out ends the check, but the
    // message shows all three.
    for (int i = 0; i < 3; ++i) {
        if (std::abs(actual[i] - expected[i]) > tolerance) {
            return ::testing::AssertionFailure() << "got (" << actual[0] << ", " << actual[1] << ", " << actual[2]
                                                 << "), expected (" << expected[0] << ", " << expected[1] << ", "
                                                 << expected[2] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// Gives each test a driver of its own on a real context, with a 64 by 64 target, and the helpers
// to fill it and read it back.
class OGLES2PixelTest : public TestSupport::EngineGlFixture {
protected:
    void SetUp() override {
        EngineGlFixture::SetUp();
        // A skip inside the base SetUp only returns from that function, so it has to be asked for
        // here; going on would build a driver without a context.
        if (IsSkipped()) return;
        // The engine's assets are the shipped ones, so the renderers read the real shader files.
        IrrUninitZaziBrasqInterface();
        IrrInitZaziBrasqInterface(nullptr, Gl(), nullptr, (TestSupport::SourceDir() + "/assets/Assets/Irrlicht").c_str(), nullptr);
        mFiles = new CFileSystem();
        // Made after the interface call above, which hands over the GL functions the driver works
        // with.
        mDriver = new COGLES2Driver(WindowOf(64, 64), mFiles);
        ASSERT_TRUE(mDriver->isReady());
    }

    // The driver was built on the file system and the context, so it goes first, then the files,
    // then the context through the base class. The null checks cover a SetUp that was left early
    // by a skip.
    void TearDown() override {
        if (mDriver) mDriver->drop();
        if (mFiles) mFiles->drop();
        EngineGlFixture::TearDown();
    }

    // The returned texture belongs to the driver, so callers do not drop it. One colour all over
    // means that texture coordinates and filtering cannot change what a test reads.
    irr::video::ITexture* SolidTexture(const char* name, irr::video::SColor color, irr::u32 size = 4) {
        irr::video::IImage* image = mDriver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(size, size));
        for (irr::u32 y = 0; y < size; ++y)
            for (irr::u32 x = 0; x < size; ++x) image->setPixel(x, y, color);
        irr::video::ITexture* texture = mDriver->addTexture(name, image, nullptr);
        // Only the test's reference to the source image ends here; the texture stays valid.
        image->drop();
        return texture;
    }

    // Clears depth as well as colour, so a quad drawn at the same depth in an earlier pass cannot
    // hide the next one. The tests read pixels back without ending the scene.
    void Begin(irr::video::SColor clear) {
        mDriver->beginScene(true, true, clear, irr::video::SExposedVideoData(), nullptr);
    }

    // A quad over the whole target in clip space, front-facing for the driver's clockwise
    // front faces.
    void DrawScreenQuad(const irr::video::SMaterial& material, irr::video::SColor vertexColor) {
        // The positions are clip space because the driver's matrices are identity unless a test
        // sets them. The texture's v is 0 at the top edge and 1 at the bottom, so an image's first
        // row shows at the top of the target. The normals face -z, towards the viewer and the
        // lights placed there.
        const irr::video::S3DVertex vertices[4] = {
            irr::video::S3DVertex(-1, -1, 0, 0, 0, -1, vertexColor, 0, 1),
            irr::video::S3DVertex(-1, 1, 0, 0, 0, -1, vertexColor, 0, 0),
            irr::video::S3DVertex(1, 1, 0, 0, 0, -1, vertexColor, 1, 0),
            irr::video::S3DVertex(1, -1, 0, 0, 0, -1, vertexColor, 1, 1),
        };
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        mDriver->setMaterial(material);
        // The count given after the indices is of primitives, two triangles here, not of the six
        // indices. The layout takes the colour order from the current global setting, so the
        // vertex colours are read in the order the driver has chosen.
        mDriver->drawVertexPrimitiveList(vertices, 4, indices, 2,
                                         SVertexLayout(kVertexStandard, kComponentFloat, GetVertexColorFormat()),
                                         irr::scene::EPT_TRIANGLES, irr::video::EIT_16BIT);
    }

    // The pixel at (x, y) counted from the top left, as 2D drawing counts.
    Rgb Pixel(int x, int y) {
        // Stays black if the read fails, because GL leaves the buffer alone on an error.
        uint8_t rgba[4] = {};
        // GL counts rows from the bottom, so y is turned over: with a height of 64, y = 4 reads
        // row 59.
        Gl()->glReadPixels(x, TestSupport::EglContext::kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }

    CFileSystem* mFiles = nullptr;
    COGLES2Driver* mDriver = nullptr;
};

TEST_F(OGLES2PixelTest, EveryBuiltInTypeLinksItsShippedProgramAndFindsItsUniforms) {
    // Opened before the first draw, because the programs are built, and complain, while drawing.
    EngineLogCapture log;
    irr::video::ITexture* white = SolidTexture("white", irr::video::SColor(255, 255, 255, 255));
    // The built-in types are numbered without gaps from 0 to 23, with the one-texture blend as the
    // last.
    for (irr::u32 type = 0; type <= irr::video::EMT_ONETEXTURE_BLEND; ++type) {
        irr::video::SMaterial material;
        material.MaterialType = static_cast<irr::video::E_MATERIAL_TYPE>(type);
        material.setTexture(0, white);
        material.setTexture(1, white);
        Begin(irr::video::SColor(255, 0, 0, 0));
        // Drawing is what gets the type's program built; before it getProgram would have nothing
        // to show.
        DrawScreenQuad(material, irr::video::SColor(255, 255, 255, 255));
        auto* renderer = dynamic_cast<COGLES2SLMaterialRenderer*>(mDriver->getMaterialRenderer(type));
        ASSERT_NE(renderer, nullptr) << type;
        ASSERT_NE(renderer->getProgram(), 0u) << type;
        // Starts as false, so a query that fails and writes nothing counts as not linked.
        GLint linked = GL_FALSE;
        Gl()->glGetProgramiv(renderer->getProgram(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << mDriver->getMaterialRendererName(type);
    }
    GLint linked = GL_FALSE;
    // No 2D draw has taken place in this test, so the 2D program has to be obtained through
    // builtProgram rather than found as a by-product.
    Gl()->glGetProgramiv(mDriver->getRenderer2d()->builtProgram(), GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    // A program can link and still miss a uniform its renderer expects, which shows only in the
    // log; hence the search for these three messages after everything was drawn.
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find("Unable to find uniform"), std::string::npos) << line;
        EXPECT_EQ(line.find("failed"), std::string::npos) << line;
        EXPECT_EQ(line.find("Could not open"), std::string::npos) << line;
    }
}

TEST_F(OGLES2PixelTest, MaterialFamiliesColourAndBlendAsTheirTypesSay) {
    // One draw per row: two solid layers, a vertex colour and a clear colour go in, and the colour
    // at the centre comes out. mParameter becomes the material's type parameter, which here
    // carries the packed blend factors of type 23. mName labels a failure and is also the stem of
    // the names of the row's two textures.
    struct Case {
        const char* mName;
        irr::s32 mType;
        irr::video::SColor mLayer0;
        irr::video::SColor mLayer1;
        irr::video::SColor mVertex;
        irr::video::SColor mClear;
        float mParameter;
        Rgb mExpected;
    };
    const irr::video::SColor white(255, 255, 255, 255);
    const irr::video::SColor black(255, 0, 0, 0);
    const irr::video::SColor blue(255, 0, 0, 255);
    // Both factors one: source and target simply add, so red 100 over blue 100 gives (100, 0,
    // 100).
    BlendParameter additive;
    additive.mSource = 1;       // one
    additive.mDestination = 1;  // one
    // Blended by source alpha, the alpha taken from the vertex colour (1), the texel (2), both
    // (3) or neither (0, opaque).
    const auto byAlpha = [](uint32_t alphaSource) {
        // With source alpha a, the result is a times the source plus (1 - a) times the target.
        // Half red (alpha 128) over blue by the texel alpha gives red 128 and blue 127. By both
        // alphas a is 128/255 * 64/255, about 0.126, which gives red 32 and blue 223.
        BlendParameter blend;
        blend.mSource = 6;       // source alpha
        blend.mDestination = 7;  // one minus source alpha
        blend.mAlphaSource = alphaSource;
        return PackBlendParameter(blend);
    };
    // The same, the vertices vouched white: their colour is left out, whatever they hold.
    const auto byAlphaOfWhite = [](uint32_t alphaSource) {
        // Same factors as above; only the white flag differs. In the row with green vertices of
        // alpha 64, multiplying by the vertex colour would take red to 0, so the expected (128, 0,
        // 127) shows that it was left out.
        BlendParameter blend;
        blend.mSource = 6;
        blend.mDestination = 7;
        blend.mAlphaSource = alphaSource;
        blend.mWhiteVertices = true;
        return PackBlendParameter(blend);
    };
    const irr::video::SColor halfRed(128, 255, 0, 0);
    const irr::video::SColor quarterWhite(64, 255, 255, 255);
    // The lightmap rows use 128/255, about one half: 200 becomes 100 when multiplied, 200 when
    // doubled, and 50 becomes 100 when multiplied by four. The adding row gives 100 + 128 = 228.
    // Vertex alpha 64 leaves 64 of green and 191 of blue. For the alpha reference, 64 falls below
    // the threshold and 200 lies above it, and what is kept is drawn opaque.
    const Case cases[] = {
        {"solid takes the texel", 0, {255, 200, 40, 90}, white, white, black, 0.0f, {200, 40, 90}},
        {"vertex colours are read in engine byte order", 0, white, white, {255, 255, 0, 0}, black, 0.0f, {255, 0, 0}},
        {"two layers blend by vertex alpha", 1, {255, 200, 40, 90}, {255, 0, 255, 0}, white, black, 0.0f, {200, 40, 90}},
        {"lightmap multiplies", 2, {255, 200, 100, 50}, {255, 128, 128, 128}, white, black, 0.0f, {100, 50, 25}},
        {"lightmap adds", 3, {255, 100, 50, 25}, {255, 128, 128, 128}, white, black, 0.0f, {228, 178, 153}},
        {"lightmap doubles", 4, {255, 200, 100, 50}, {255, 128, 128, 128}, white, black, 0.0f, {200, 100, 50}},
        {"additive colour", 12, {255, 100, 100, 0}, white, white, {255, 0, 0, 200}, 0.0f, {100, 100, 200}},
        {"alpha channel", 13, {128, 255, 0, 0}, white, white, blue, 0.0f, {128, 0, 127}},
        {"alpha reference drops low alpha", 14, {64, 255, 0, 0}, white, white, blue, 0.0f, {0, 0, 255}},
        {"alpha reference keeps high alpha", 14, {200, 255, 0, 0}, white, white, blue, 0.0f, {255, 0, 0}},
        {"vertex alpha", 15, white, white, {64, 0, 255, 0}, blue, 0.0f, {0, 64, 191}},
        {"reflection with transparency draws as vertex alpha", 16, white, white, {64, 0, 255, 0}, blue, 0.0f,
         {0, 64, 191}},
        {"one-texture blend with its own factors", 23, {255, 100, 0, 0}, white, white, {255, 0, 0, 100},
         PackBlendParameter(additive), {100, 0, 100}},
        {"one-texture blend opaque without an alpha source", 23, halfRed, white, quarterWhite, blue, byAlpha(0),
         {255, 0, 0}},
        {"one-texture blend by the vertex alpha", 23, halfRed, white, quarterWhite, blue, byAlpha(1), {64, 0, 191}},
        {"one-texture blend by the texel alpha", 23, halfRed, white, quarterWhite, blue, byAlpha(2), {128, 0, 127}},
        {"one-texture blend by both alphas", 23, halfRed, white, quarterWhite, blue, byAlpha(3), {32, 0, 223}},
        {"one-texture blend of white vertices by both alphas", 23, halfRed, white, white, blue, byAlphaOfWhite(3),
         {128, 0, 127}},
        {"one-texture blend of vertices vouched white leaves their colour out", 23, halfRed, white,
         {64, 0, 255, 0}, blue, byAlphaOfWhite(3), {128, 0, 127}},
        {"one-texture blend of white vertices by the texel alpha", 23, halfRed, white, white, blue, byAlphaOfWhite(2),
         {128, 0, 127}},
        {"lightmap times four", 5, {255, 50, 25, 12}, {255, 128, 128, 128}, white, black, 0.0f, {100, 50, 24}},
        {"lit lightmap", 6, {255, 200, 100, 50}, {255, 128, 128, 128}, white, black, 0.0f, {100, 50, 25}},
        {"lit lightmap doubles", 7, {255, 200, 100, 50}, {255, 128, 128, 128}, white, black, 0.0f, {200, 100, 50}},
        {"lit lightmap times four", 8, {255, 50, 25, 12}, {255, 128, 128, 128}, white, black, 0.0f, {100, 50, 24}},
        {"detail map adds around the middle grey", 9, {255, 200, 100, 50}, {255, 128, 128, 128}, white, black, 0.0f,
         {200, 100, 50}},
        {"sphere map", 10, {255, 200, 40, 90}, white, white, black, 0.0f, {200, 40, 90}},
        {"reflection multiplies its layers", 11, {255, 200, 100, 50}, {255, 128, 128, 128}, white, black, 0.0f,
         {100, 50, 25}},
        // A flat normal map facing the light: the diffuse texel under a white light.
        {"normal map", 17, {255, 200, 40, 90}, {255, 128, 128, 255}, white, black, 0.0f, {200, 40, 90}},
        {"normal map adding its colour", 18, {255, 100, 40, 0}, {255, 128, 128, 255}, white, {255, 0, 0, 200}, 0.0f,
         {100, 40, 200}},
        {"normal map with vertex alpha", 19, {255, 100, 40, 0}, {255, 128, 128, 255}, white, {255, 0, 0, 200}, 0.0f,
         {100, 40, 200}},
        {"parallax map", 20, {255, 200, 40, 90}, {255, 128, 128, 255}, white, black, 0.0f, {200, 40, 90}},
        {"parallax map, second instance", 22, {255, 200, 40, 90}, {255, 128, 128, 255}, white, black, 0.0f,
         {200, 40, 90}},
    };
    // The normal and parallax maps light per pixel from the dynamic lights: one white light far
    // in front of the quad (its normals face -z), so distance barely dims it.
    irr::video::SLight light;
    light.Position = irr::core::vector3df(0, 0, -10);
    light.DiffuseColor = irr::video::SColorf(1, 1, 1);
    light.Radius = 10000.0f;
    // Added once before the loop, since the driver keeps its lights from draw to draw.
    mDriver->addDynamicLight(light);
    for (const Case& c : cases) {
        // The row's name keeps the texture names apart; a name used twice could be mistaken for
        // the same texture.
        irr::video::ITexture* layer0 = SolidTexture((std::string(c.mName) + "0").c_str(), c.mLayer0);
        irr::video::ITexture* layer1 = SolidTexture((std::string(c.mName) + "1").c_str(), c.mLayer1);
        irr::video::SMaterial material;
        material.MaterialType = static_cast<irr::video::E_MATERIAL_TYPE>(c.mType);
        material.MaterialTypeParam = c.mParameter;
        // Lighting is off for all rows, the ones named lit included, so the expected values depend
        // on the textures, the vertex colour and the blending. The normal and parallax rows still
        // get their light from the one added above.
        material.Lighting = false;
        material.setTexture(0, layer0);
        material.setTexture(1, layer1);
        Begin(c.mClear);
        DrawScreenQuad(material, c.mVertex);
        // Layers and vertex colour are the same over the whole quad, so a single pixel speaks for
        // all of it.
        EXPECT_TRUE(Near(Pixel(32, 32), c.mExpected)) << c.mName;
    }
}

// An atlas of 5 rows whose coordinates count 8 (its last rows left out): a quad over the whole
// target with v from 0 to 1 shows each of the 5 rows in its eighth of the height, as the
// texture of 8 rows it stands for would, whether GL stores 5 rows or 8.
TEST_F(OGLES2PixelTest, AnAtlasWithItsLastRowsLeftOutShowsEachRowWhereItsCoordinatesPutIt) {
    const irr::video::SColor rows[5] = {{255, 255, 0, 0}, {255, 0, 255, 0}, {255, 0, 0, 255}, {255, 255, 255, 0}, {255, 0, 255, 255}};
    mDriver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);
    // A mode of the driver that has to be on while the texture is made. It is switched off right
    // after, so that it touches no other texture.
    mDriver->setRowsPastImageLeftOut(true);
    irr::video::IImage* image = mDriver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(4, 5));
    for (irr::u32 y = 0; y < 5; ++y)
        for (irr::u32 x = 0; x < 4; ++x) image->setPixel(x, y, rows[y]);
    irr::video::ITexture* texture = mDriver->addTexture("rows left out", image, nullptr);
    image->drop();
    mDriver->setRowsPastImageLeftOut(false);
    ASSERT_NE(texture, nullptr);
    // Reports the 8 rows that coordinates count, not the 5 that the image holds; code that turns
    // pixel positions into coordinates depends on this.
    EXPECT_EQ(texture->getSize(), irr::core::dimension2du(4, 8));
    BlendParameter opaque;
    // One and zero replace the target, so the colours read back are those of the texels.
    opaque.mSource = 1;       // one
    opaque.mDestination = 0;  // zero
    irr::video::SMaterial material;
    material.MaterialType = irr::video::EMT_ONETEXTURE_BLEND;
    material.MaterialTypeParam = PackBlendParameter(opaque);
    material.Lighting = false;
    // Nearest sampling keeps neighbouring rows from mixing at their borders.
    material.TextureLayer[0].BilinearFilter = false;
    material.setTexture(0, texture);
    Begin(irr::video::SColor(255, 0, 0, 0));
    DrawScreenQuad(material, irr::video::SColor(255, 255, 255, 255));
    // Each of the 8 rows covers 64 / 8 = 8 pixels, and the sample is taken in its middle: y = 4
    // for row 0, y = 36 for row 4. Had the 5 rows been stretched over the whole height, each would
    // cover almost 13 pixels and row 1 at y = 12 would still show row 0. The area of the three
    // rows left out is not checked.
    for (int row = 0; row < 5; ++row) {
        const irr::video::SColor& c = rows[row];
        EXPECT_TRUE(Near(Pixel(32, 8 * row + 4), {static_cast<uint8_t>(c.getRed()), static_cast<uint8_t>(c.getGreen()),
                                                  static_cast<uint8_t>(c.getBlue())}))
            << "row " << row;
    }
}

TEST_F(OGLES2PixelTest, ATexturedCubeInPerspective) {
    irr::video::ITexture* texture = SolidTexture("cube", irr::video::SColor(255, 30, 160, 220));
    irr::scene::SMeshBuffer* cube = new irr::scene::SMeshBuffer();
    // The outward normals of the six faces; everything else about a face is worked out from its
    // normal.
    const float faces[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    for (const auto& n : faces) {
        const irr::core::vector3df normal(n[0], n[1], n[2]);
        // Rotating the components of an axis gives another axis, so u is perpendicular to the
        // normal and the cross product completes the frame. For (0, 0, -1), u is (0, -1, 0) and v
        // is (-1, 0, 0).
        irr::core::vector3df u(normal.Y, normal.Z, normal.X);
        irr::core::vector3df v = normal.crossProduct(u);
        // Taken before the face's vertices are added: the third face starts at 8, so its indices
        // are 8, 9, 10, 8, 10, 11.
        const irr::u16 base = static_cast<irr::u16>(cube->Vertices.size());
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (const auto& corner : corners) {
            // The normal plus or minus u and v lands on the corners of a cube that reaches from -1
            // to 1 on each axis.
            const irr::core::vector3df position = normal + u * corner[0] + v * corner[1];
            cube->Vertices.push_back(irr::video::S3DVertex(position, normal, irr::video::SColor(255, 255, 255, 255),
                                                           irr::core::vector2df(corner[0] * 0.5f + 0.5f, corner[1] * 0.5f + 0.5f)));
        }
        for (irr::u16 index : {0, 1, 2, 0, 2, 3}) cube->Indices.push_back(static_cast<irr::u16>(base + index));
    }
    irr::core::matrix4 projection;
    // The field of view is 1 radian, so half of it is about 28.6 degrees. The camera stands about
    // 5.12 from the centre and the cube's corners 1.73, which spans at most about 20 degrees to
    // each side. That is why the cube covers the centre of the target but leaves its corners
    // clear.
    projection.buildProjectionMatrixPerspectiveFovLH(1.0f, 1.0f, 0.5f, 20.0f);
    irr::core::matrix4 view;
    view.buildCameraLookAtMatrixLH(irr::core::vector3df(2.5f, 2.0f, -4.0f), irr::core::vector3df(0, 0, 0),
                                   irr::core::vector3df(0, 1, 0));
    mDriver->setTransform(irr::video::ETS_PROJECTION, projection);
    mDriver->setTransform(irr::video::ETS_VIEW, view);
    mDriver->setTransform(irr::video::ETS_WORLD, irr::core::matrix4());
    irr::video::SMaterial material;
    material.Lighting = false;
    // Faces are drawn from both sides, so the test does not depend on the winding that the
    // construction above gives them.
    material.BackfaceCulling = false;
    material.setTexture(0, texture);
    Begin(irr::video::SColor(255, 10, 10, 10));
    mDriver->setMaterial(material);
    mDriver->drawMeshBuffer(cube);
    EXPECT_TRUE(Near(Pixel(32, 32), {30, 160, 220}));
    // The clear colour is not black, so an untouched corner can be told from one drawn or read
    // wrongly.
    EXPECT_TRUE(Near(Pixel(1, 1), {10, 10, 10}));
    EXPECT_TRUE(Near(Pixel(62, 62), {10, 10, 10}));
    cube->drop();
}

// A model as exporters write it: a black ambient beside a textured diffuse. Drawn lit by a white
// ambient light, it shows its texture.
TEST_F(OGLES2PixelTest, ATexturedColladaModelWithABlackAmbientShowsItsTexture) {
    using namespace TestSupport;
    // A square of four corners that share a single texture coordinate. The index list holds pairs
    // of vertex and coordinate: "0 0 1 0 2 0" is the triangle 0, 1, 2 with coordinate 0 each time.
    const std::string mesh =
        ColladaSource("pos", {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0}, 3) +
        "<vertices id=\"vtx\">" + ColladaInput("POSITION", "pos") + "</vertices>" +
        ColladaSource("uv", {0.5f, 0.5f}, 2) +
        "<triangles count=\"2\" material=\"mat\">" + ColladaInput("VERTEX", "vtx", 0) + ColladaInput("TEXCOORD", "uv", 1) +
        "<p>0 0 1 0 2 0 0 0 2 0 3 0</p></triangles>";
    // The black ambient is the point of the test: taken as it stands, it would wipe out the
    // ambient light, the only light here, and the square would be black.
    const std::string effect =
        "<effect id=\"fx\"><profile_COMMON><technique sid=\"c\"><lambert>"
        "<ambient><color>0 0 0 1</color></ambient><diffuse><texture texture=\"img\" texcoord=\"uv\"/></diffuse>"
        "</lambert></technique></profile_COMMON></effect>";
    // The image is a single texel written as hex bytes in the order alpha, red, green, blue: FF 1E
    // A0 DC is opaque (30, 160, 220), the colour expected at the end.
    const std::string document = ColladaDocument(
        ColladaLibrary("images", "<image id=\"img\" width=\"1\" height=\"1\"><data>FF1EA0DC</data></image>") +
        ColladaLibrary("effects", effect) + ColladaLibrary("materials", ColladaMaterial("mat", "fx")) +
        ColladaLibrary("geometries", ColladaGeometry("shape", mesh)));
    irr::scene::ISceneManager* scene = CreateStockSceneManager(mDriver, mFiles, nullptr, nullptr);
    ASSERT_NE(scene, nullptr);
    // The loaders have to be registered before getMesh, which looks among them for one that takes
    // the file.
    RegisterMeshLoaders(scene);
    auto* file = new MemoryReadFile(document.data(), static_cast<long>(document.size()), "black-ambient.dae", nullptr);
    irr::scene::IAnimatedMesh* model = scene->getMesh(file);
    // Reading is over once getMesh returns. Dropping the file before the assertions means that a
    // failed one does not leave it behind. The mesh itself is not dropped, as getMesh does not
    // hand over a reference.
    file->drop();
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->getMesh(0)->getMeshBufferCount(), 1u);
    irr::scene::IMeshBuffer* buffer = model->getMesh(0)->getMeshBuffer(0);
    irr::video::SMaterial material = buffer->getMaterial();
    ASSERT_NE(material.getTexture(0), nullptr);
    // The loaded material has to be lit; with lighting off the black ambient would not be put to
    // the test.
    EXPECT_TRUE(material.Lighting);
    // Changed on the test's copy of the material. The document's triangles run counter-clockwise,
    // while the driver takes clockwise ones as the front, so culling would remove them.
    material.BackfaceCulling = false;

    // With three identity matrices the document's corners at -1 and 1 are clip space and fill the
    // target.
    mDriver->setTransform(irr::video::ETS_PROJECTION, irr::core::matrix4());
    mDriver->setTransform(irr::video::ETS_VIEW, irr::core::matrix4());
    mDriver->setTransform(irr::video::ETS_WORLD, irr::core::matrix4());
    mDriver->setAmbientLight(irr::video::SColorf(1.0f, 1.0f, 1.0f, 1.0f));
    Begin(irr::video::SColor(255, 0, 0, 0));
    mDriver->setMaterial(material);
    mDriver->drawMeshBuffer(buffer);
    EXPECT_TRUE(Near(Pixel(32, 32), {30, 160, 220}));
    mDriver->setAmbientLight(irr::video::SColorf(0.0f, 0.0f, 0.0f, 0.0f));
    // The scene manager was made on the driver and the file system, so it goes before TearDown
    // drops those.
    scene->drop();
}

TEST_F(OGLES2PixelTest, ClientMemoryAndBufferObjectsShowTheSameVertexColours) {
    // The same quad is drawn once with a hint that keeps it in client memory and once with one
    // that allows buffer objects; the vertex colours must be read in the same byte order on both
    // paths.
    for (irr::scene::E_HARDWARE_MAPPING hint : {irr::scene::EHM_NEVER, irr::scene::EHM_STATIC}) {
        irr::scene::SMeshBuffer* quad = new irr::scene::SMeshBuffer();
        // Three different channels, with red and blue far apart, so a swapped byte order would
        // show (10, 120, 250).
        const irr::video::SColor orange(255, 250, 120, 10);
        quad->Vertices.push_back(irr::video::S3DVertex(-1, -1, 0, 0, 0, -1, orange, 0, 1));
        quad->Vertices.push_back(irr::video::S3DVertex(-1, 1, 0, 0, 0, -1, orange, 0, 0));
        quad->Vertices.push_back(irr::video::S3DVertex(1, 1, 0, 0, 0, -1, orange, 1, 0));
        quad->Vertices.push_back(irr::video::S3DVertex(1, -1, 0, 0, 0, -1, orange, 1, 1));
        for (irr::u16 index : {0, 1, 2, 0, 2, 3}) quad->Indices.push_back(index);
        quad->setHardwareMappingHint(hint);
        irr::video::SMaterial material;
        material.Lighting = false;
        Begin(irr::video::SColor(255, 0, 0, 0));
        mDriver->setMaterial(material);
        mDriver->drawMeshBuffer(quad);
        // No texture on the layer: the vertex colour alone, not a texture left bound before.
        EXPECT_TRUE(Near(Pixel(32, 32), {250, 120, 10})) << (hint == irr::scene::EHM_NEVER ? "client" : "buffer");
        // What the driver holds for this mesh buffer is released while the mesh buffer still
        // exists; the next pass makes a new one.
        mDriver->removeHardwareBuffer(quad);
        quad->drop();
    }
}

TEST_F(OGLES2PixelTest, ColourAnimationsPlayWhenTheBufferIsDrawn) {
    EngineTimer* timer = new EngineTimer();
    // The driver gets its time from this timer, so the test can set the moment of each draw
    // instead of waiting for it.
    mDriver->setTimer(timer);
    irr::scene::SMeshBuffer* quad = new irr::scene::SMeshBuffer();
    // The quad's own colours are white, so green or red in the target can only come from the
    // animation.
    for (const auto& corner : {std::array<float, 2>{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}) {
        quad->Vertices.push_back(irr::video::S3DVertex(corner[0], corner[1], 0, 0, 0, -1,
                                                       irr::video::SColor(255, 255, 255, 255), 0, 0));
    }
    for (irr::u16 index : {0, 1, 2, 0, 2, 3}) quad->Indices.push_back(index);
    auto* animation = new CColorAnimation();
    // Each of the four vertices has its own keys: green at 0, red at 500 and blue at 1000 ms. With
    // the same keys on all of them the quad has one colour at any moment.
    for (irr::u32 vertex = 0; vertex < 4; ++vertex) {
        animation->addKey(vertex, 0, 0xFF00FF00u, false);
        animation->addKey(vertex, 500, 0xFFFF0000u, false);
        animation->addKey(vertex, 1000, 0xFF0000FFu, false);
    }
    animation->reset();
    // Attached to the mesh buffer and not to the material or the driver; the draw looks the
    // animation up by its buffer.
    AcquireMaterialAnimations(quad).SetColor(animation);
    irr::video::SMaterial material;
    material.Lighting = false;
    timer->setTime(100);
    Begin(irr::video::SColor(255, 0, 0, 0));
    mDriver->setMaterial(material);
    mDriver->drawMeshBuffer(quad);
    // At the first draw the animation is at its start, although the timer already shows 100.
    EXPECT_TRUE(Near(Pixel(32, 32), {0, 255, 0}));
    timer->setTime(700);  // 600 ms into the animation: past the second key
    Begin(irr::video::SColor(255, 0, 0, 0));
    mDriver->drawMeshBuffer(quad);
    // Pure red at 600 ms: the last key passed is held, not mixed with the blue key at 1000, which
    // would already add some blue by then.
    EXPECT_TRUE(Near(Pixel(32, 32), {255, 0, 0}));
    // The registry is global and knows the animations by their buffer, so the entry has to go
    // before the buffer does.
    MaterialAnimationRegistry::Get().Remove(quad);
    animation->drop();
    quad->drop();
    timer->drop();
}

TEST_F(OGLES2PixelTest, TwoDimensionalImagesRectanglesAndLines) {
    irr::video::ITexture* red = SolidTexture("red", irr::video::SColor(255, 255, 0, 0));
    Begin(irr::video::SColor(255, 0, 0, 0));
    // The 2D shapes are all drawn first and read afterwards, so they lie apart from each other or
    // are sampled where they do not overlap. Rectangles leave out their right and lower edges:
    // this one covers x from 0 to 15.
    mDriver->draw2DRectangle(irr::video::SColor(255, 0, 255, 0), irr::core::recti(0, 0, 16, 64));
    mDriver->draw2DImage(red, irr::core::position2di(20, 4), irr::core::recti(0, 0, 4, 4), nullptr,
                         irr::video::SColor(255, 255, 255, 255), false);
    // A rectangle after an image samples white, not the image's texture.
    mDriver->draw2DRectangle(irr::video::SColor(255, 0, 0, 255), irr::core::recti(30, 0, 40, 10));
    // Clipped to the right half of its source.
    const irr::core::recti clip(50, 0, 64, 64);
    // The image covers x from 48 to 51 and the clip begins at 50, so 49 stays black and 51 is red.
    mDriver->draw2DImage(red, irr::core::position2di(48, 20), irr::core::recti(0, 0, 4, 4), &clip,
                         irr::video::SColor(255, 255, 255, 255), false);
    // The colours are given in the order upper left, upper right, lower left, lower right, so the
    // change from red to blue runs downwards.
    mDriver->draw2DRectangle(irr::core::recti(0, 40, 64, 64), irr::video::SColor(255, 255, 0, 0),
                             irr::video::SColor(255, 255, 0, 0), irr::video::SColor(255, 0, 0, 255),
                             irr::video::SColor(255, 0, 0, 255));
    mDriver->draw2DLine(irr::core::position2di(20, 30), irr::core::position2di(40, 30), irr::video::SColor(255, 255, 255, 0));

    EXPECT_TRUE(Near(Pixel(8, 20), {0, 255, 0}));
    EXPECT_TRUE(Near(Pixel(17, 20), {0, 0, 0}));
    EXPECT_TRUE(Near(Pixel(21, 5), {255, 0, 0}));
    // The 4 by 4 image at (20, 4) ends at x = 23, so 25 has to be untouched.
    EXPECT_TRUE(Near(Pixel(25, 5), {0, 0, 0}));
    EXPECT_TRUE(Near(Pixel(35, 5), {0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(49, 21), {0, 0, 0}));
    EXPECT_TRUE(Near(Pixel(51, 21), {255, 0, 0}));
    EXPECT_TRUE(Near(Pixel(30, 30), {255, 255, 0}));
    // Four corner colours: red on top, blue below.
    EXPECT_GT(Pixel(32, 41)[0], 200);
    // Looser than Near, because rows 41 and 62 lie just inside a gradient 24 rows high and still
    // hold about 6 percent of the other end's colour.
    EXPECT_GT(Pixel(32, 62)[2], 200);
    // Half-transparent colour blends.
    mDriver->draw2DRectangle(irr::video::SColor(128, 255, 255, 255), irr::core::recti(0, 0, 16, 16));
    // White at alpha 128 over the green of the first rectangle: red and blue rise to 128 and green
    // stays at 255.
    EXPECT_TRUE(Near(Pixel(8, 8), {128, 255, 128}));
}

// Clipping goes through GL's scissor test, a state that outlasts the draw; left on, it would cut
// every later draw to the old clip.
TEST_F(OGLES2PixelTest, AClippedImageDrawLeavesNoClipBehindForTheNextDraw) {
    irr::video::ITexture* red = SolidTexture("red", irr::video::SColor(255, 255, 0, 0), 8);
    // The clip ends at x = 32, and each shape below reaches across that line at the height of the
    // samples.
    const irr::core::recti leftHalf(0, 0, 32, 64);
    const irr::video::SColor white(255, 255, 255, 255);
    struct Case {
        const char* mName;
        std::function<void()> mDraw;
    };
    irr::core::array<irr::core::recti> sources;
    sources.push_back(irr::core::recti(0, 0, 8, 8));
    irr::core::array<irr::s32> run;
    // Eight entries that all point to source 0: eight glyphs of 8 pixels side by side fill the
    // width of 64.
    for (int i = 0; i < 8; ++i) run.push_back(0);
    // A batch pairs each position with a source rectangle of its own.
    irr::core::array<irr::core::position2di> positions;
    irr::core::array<irr::core::recti> eachSource;
    for (int i = 0; i < 8; ++i) {
        // At x = 0, 8, up to 56, which covers the same strip as the glyph run.
        positions.push_back(irr::core::position2di(i * 8, 28));
        eachSource.push_back(irr::core::recti(0, 0, 8, 8));
    }
    // Four equal corner colours, so the overload that takes an array can be judged by the same
    // pixels as the others.
    const irr::video::SColor corners[4] = {white, white, white, white};
    const Case cases[] = {
        {"a glyph run", [&] { mDriver->draw2DImageBatch(red, irr::core::position2di(0, 28), sources, run, 0, &leftHalf, white, false); }},
        {"a batch of positions", [&] { mDriver->draw2DImageBatch(red, positions, eachSource, &leftHalf, white, false); }},
        {"an image with four colours",
         [&] { mDriver->draw2DImage(red, irr::core::recti(0, 28, 64, 36), irr::core::recti(0, 0, 8, 8), &leftHalf, corners, false); }},
        {"an image", [&] { mDriver->draw2DImage(red, irr::core::position2di(28, 28), irr::core::recti(0, 0, 8, 8), &leftHalf, white, false); }},
    };
    for (const Case& c : cases) {
        Begin(irr::video::SColor(255, 0, 0, 0));
        c.mDraw();
        // Red inside the clip, nothing outside it.
        EXPECT_TRUE(Near(Pixel(30, 31), {255, 0, 0})) << c.mName;
        // Each shape reaches past x = 34; even the single image, the narrowest, covers 28 to 35.
        // Black here is therefore the clip's work.
        EXPECT_TRUE(Near(Pixel(34, 31), {0, 0, 0})) << c.mName;
        EXPECT_FALSE(Gl()->glIsEnabled(GL_SCISSOR_TEST)) << c.mName;
        // The next draw covers the whole target again.
        mDriver->draw2DRectangle(irr::video::SColor(255, 0, 0, 255), irr::core::recti(0, 0, 64, 16));
        // Looks at x = 60, outside the old clip, where a scissor left on would show the black
        // clear colour.
        EXPECT_TRUE(Near(Pixel(60, 8), {0, 0, 255})) << c.mName;
        EXPECT_TRUE(Near(Pixel(2, 8), {0, 0, 255})) << c.mName;
    }
}

TEST_F(OGLES2PixelTest, ARenderTargetDrawnAsAnImageStandsUpright) {
    irr::video::ITexture* target =
        mDriver->addRenderTargetTexture(irr::core::dimension2du(32, 32), "rt", irr::video::ECF_A8R8G8B8);
    ASSERT_NE(target, nullptr);
    Begin(irr::video::SColor(255, 0, 0, 0));
    // Already in 2D state on the screen: the target's own size must still reach the 2D matrix.
    mDriver->draw2DRectangle(irr::video::SColor(255, 0, 0, 0), irr::core::recti(0, 0, 1, 1));
    // The target is cleared to red and then gets a green upper half, so up and down can be told
    // apart.
    ASSERT_TRUE(mDriver->setRenderTarget(target, true, true, irr::video::SColor(255, 255, 0, 0)));
    mDriver->draw2DRectangle(irr::video::SColor(255, 0, 255, 0), irr::core::recti(0, 0, 32, 16));
    // Back to the screen before the target is used as a texture: a texture that is drawn into and
    // sampled at the same time gives undefined results.
    ASSERT_TRUE(mDriver->setRenderTarget(nullptr, true, true, irr::video::SColor(255, 0, 0, 0)));
    mDriver->draw2DImage(target, irr::core::position2di(0, 0), irr::core::recti(0, 0, 32, 32), nullptr,
                         irr::video::SColor(255, 255, 255, 255), false);
    // GL stores the rows of a target from the bottom up, unlike an image that was loaded, so the
    // 2D path has to turn it over for green to be on top.
    EXPECT_TRUE(Near(Pixel(10, 4), {0, 255, 0}));
    EXPECT_TRUE(Near(Pixel(10, 28), {255, 0, 0}));
    EXPECT_TRUE(Near(Pixel(40, 40), {0, 0, 0}));

    // On a solid 3D material the target stands upright too; the additive type takes the
    // texture as it is, bottom row first.
    irr::video::SMaterial material;
    material.Lighting = false;
    material.setTexture(0, target);
    Begin(irr::video::SColor(255, 0, 0, 0));
    DrawScreenQuad(material, irr::video::SColor(255, 255, 255, 255));
    EXPECT_TRUE(Near(Pixel(32, 8), {0, 255, 0}));
    EXPECT_TRUE(Near(Pixel(32, 56), {255, 0, 0}));
    // Over a black clear, adding shows the texture's own colours, so this draw differs from the
    // one before only in which way up the target stands.
    material.MaterialType = irr::video::EMT_TRANSPARENT_ADD_COLOR;
    Begin(irr::video::SColor(255, 0, 0, 0));
    DrawScreenQuad(material, irr::video::SColor(255, 255, 255, 255));
    EXPECT_TRUE(Near(Pixel(32, 8), {255, 0, 0}));
    EXPECT_TRUE(Near(Pixel(32, 56), {0, 255, 0}));
}

TEST_F(OGLES2PixelTest, SolidFeedsLightsAmbientAndTheScaledTextureMatrix) {
    mDriver->setAmbientLight(irr::video::SColorf(0.25f, 0.5f, 0.125f, 0.0f));
    irr::video::SMaterial material;
    material.Lighting = false;
    Begin(irr::video::SColor(255, 0, 0, 0));
    DrawScreenQuad(material, irr::video::SColor(255, 255, 255, 255));
    // Asked for after the draw above, as the program is built when it is first used.
    const GLuint program = dynamic_cast<COGLES2SLMaterialRenderer*>(mDriver->getMaterialRenderer(0))->getProgram();
    // Reads a uniform back from the program itself. The buffer has room for a 4 by 4 matrix, the
    // largest value read here, and the result is cut to the count asked for so that whole vectors
    // can be compared.
    auto read = [&](const char* name, int count) {
        std::array<float, 16> values{};
        Gl()->glGetUniformfv(program, Gl()->glGetUniformLocation(program, name), values.data());
        return std::vector<float>(values.begin(), values.begin() + count);
    };
    // Lighting off adds one to every ambient component; no light gives black with 1 in w.
    EXPECT_EQ(read("uLightAmbient", 4), (std::vector<float>{1.25f, 1.5f, 1.125f, 1.0f}));
    EXPECT_EQ(read("uLightColor0", 4), (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(read("uLightPos0", 4), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));

    material.Lighting = true;
    // Texture coordinates stored as shorts count in steps of 1/256, so the driver has to scale
    // them back; here it does so through the texture matrix.
    SVertexLayout compact(kVertexStandard, kComponentShort, GetVertexColorFormat());
    compact.TCoordsScale = 256;
    // Three vertices of zeros make a triangle without area. Nothing is drawn, but the uniforms are
    // sent all the same.
    std::vector<uint8_t> vertices(compact.Stride * 3, 0);
    const uint16_t indices[3] = {0, 1, 2};
    mDriver->setMaterial(material);
    mDriver->drawVertexPrimitiveList(vertices.data(), 3, indices, 1, compact, irr::scene::EPT_TRIANGLES,
                                     irr::video::EIT_16BIT);
    // With lighting on, the ambient light arrives as it was set. Exact comparison is fine here, as
    // these fractions have exact float values.
    EXPECT_EQ(read("uLightAmbient", 4), (std::vector<float>{0.25f, 0.5f, 0.125f, 0.0f}));
    const std::vector<float> texture = read("uTexMatrix0", 16);
    // Elements 0 and 5 of the matrix scale u and v; element 15 has to stay 1, or the scale would
    // be undone or distorted.
    EXPECT_FLOAT_EQ(texture[0], 1.0f / 256.0f);
    EXPECT_FLOAT_EQ(texture[5], 1.0f / 256.0f);
    EXPECT_FLOAT_EQ(texture[15], 1.0f);
}

TEST_F(OGLES2PixelTest, StencilShadowsDarkenOnlyInsideTheVolume) {
    // The stencil buffer is a creation parameter, so the fixture's driver is replaced by one that
    // asks for it. TearDown drops the new one.
    mDriver->drop();
    irr::SIrrlichtCreationParameters parameters = WindowOf(64, 64);
    parameters.Stencilbuffer = true;
    mDriver = new COGLES2Driver(parameters, mFiles);
    irr::video::SMaterial material;
    material.Lighting = false;
    Begin(irr::video::SColor(255, 200, 200, 200));
    Gl()->glClearStencil(0);
    // Begin asks for colour and depth to be cleared; the stencil is cleared here by hand so that
    // counting starts from zero.
    Gl()->glClear(GL_STENCIL_BUFFER_BIT);
    // Lays down the grey and the depth that the volume is then tested against.
    DrawScreenQuad(material, irr::video::SColor(255, 200, 200, 200));
    // One front face over the upper left (clockwise on screen), in front of the quad, with
    // identity matrices.
    irr::core::array<irr::core::vector3df> volume;
    // In pixels the corners are (0, 64), (0, 0) and (32, 0). At y = 20 the slanted edge runs
    // through x = 22, so (4, 20) lies inside and (56, 40) lies outside.
    volume.push_back(irr::core::vector3df(-1, -1, -0.5f));
    volume.push_back(irr::core::vector3df(-1, 1, -0.5f));
    volume.push_back(irr::core::vector3df(0, 1, -0.5f));
    mDriver->drawStencilShadowVolume(volume, false, 0);
    const irr::video::SColor shadow(128, 0, 0, 0);
    // Black at alpha 128 goes over the marked pixels only: 200 * 127 / 255 is about 100. The four
    // equal colours make the shadow even.
    mDriver->drawStencilShadow(true, shadow, shadow, shadow, shadow);
    EXPECT_TRUE(Near(Pixel(4, 20), {100, 100, 100}));
    EXPECT_TRUE(Near(Pixel(56, 40), {200, 200, 200}));
    // The next 3D draw selects its own program again.
    DrawScreenQuad(material, irr::video::SColor(255, 0, 0, 250));
    EXPECT_TRUE(Near(Pixel(4, 20), {0, 0, 250}));
}

TEST_F(OGLES2PixelTest, LightsEyeAndScalesReachTheirUniforms) {
    irr::core::matrix4 world;
    // The world is moved so that a position passed on without conversion to object space would
    // give different numbers.
    world.setTranslation(irr::core::vector3df(1, 2, 3));
    mDriver->setTransform(irr::video::ETS_WORLD, world);
    irr::video::SLight light;
    light.Position = irr::core::vector3df(5, 5, 5);
    light.Direction = irr::core::vector3df(0.5f, 0, 1);
    light.DiffuseColor = irr::video::SColorf(0.5f, 0.25f, 1.0f);
    light.Radius = 2.0f;
    mDriver->addDynamicLight(light);
    // Takes the material type as well, since each type has a program of its own.
    auto read = [&](irr::u32 type, const char* name, int count) {
        const GLuint program = dynamic_cast<COGLES2SLMaterialRenderer*>(mDriver->getMaterialRenderer(type))->getProgram();
        std::array<float, 16> values{};
        Gl()->glGetUniformfv(program, Gl()->glGetUniformLocation(program, name), values.data());
        return std::vector<float>(values.begin(), values.begin() + count);
    };
    irr::video::SMaterial material;
    // This type has the number 20, which is used in the reads below. The world matrix shifts the
    // quad, but only the uniforms matter here.
    material.MaterialType = irr::video::EMT_PARALLAX_MAP_SOLID;
    DrawScreenQuad(material, irr::video::SColor(255, 255, 255, 255));
    // The light in object space (the world moved by (1, 2, 3)); w carries the direction's x.
    EXPECT_EQ(read(20, "uLightPos0", 4), (std::vector<float>{4, 3, 2, 0.5f}));
    // The w of 0.25 equals 1 / (2 * 2) for the radius of 2, so it follows the light's range and
    // not its colour.
    EXPECT_EQ(read(20, "uLightColor0", 4), (std::vector<float>{0.5f, 0.25f, 1.0f, 0.25f}));
    EXPECT_EQ(read(20, "uLightColor1", 4), (std::vector<float>{0, 0, 0, 1}));
    // The camera sits at the view's origin: identity view, so (0, 0, 0) moved into object space.
    EXPECT_EQ(read(20, "uEyePos", 3), (std::vector<float>{-1, -2, -3}));
    // A type parameter of 0 gets the default height scale of 0.02; the draw below shows that any
    // other value given, here 0.05, is passed through.
    EXPECT_EQ(read(20, "uHeightScale", 1), (std::vector<float>{0.02f}));
    material.MaterialTypeParam = 0.05f;
    DrawScreenQuad(material, irr::video::SColor(255, 255, 255, 255));
    EXPECT_EQ(read(20, "uHeightScale", 1), (std::vector<float>{0.05f}));

    // Like the compact layout in the test before, but this material receives the scale as one
    // number in uTexScale instead of in a texture matrix.
    SVertexLayout compact(kVertex2TCoords, kComponentShort, GetVertexColorFormat());
    compact.TCoordsScale = 256;
    std::vector<uint8_t> vertices(compact.Stride * 3, 0);
    const uint16_t indices[3] = {0, 1, 2};
    material.MaterialType = irr::video::EMT_LIGHTMAP_M4;
    mDriver->setMaterial(material);
    mDriver->drawVertexPrimitiveList(vertices.data(), 3, indices, 1, compact, irr::scene::EPT_TRIANGLES,
                                     irr::video::EIT_16BIT);
    EXPECT_EQ(read(5, "uTexScale", 1), (std::vector<float>{1.0f / 256.0f}));
}

// Builds a program from texts with its own table of expected uniforms.
class UniformTableProbe : public COGLES2SLMaterialRenderer {
public:
    // Each name stands for one case: a uniform in use, one the shader declares but does not use,
    // an array, and the first name again. The position in this table is the index that setUniform
    // takes.
    static constexpr const char* kNames[] = {"uUsed", "uRemoved", "uArray", "uUsed"};
    explicit UniformTableProbe(COGLES2Driver* driver)
        : COGLES2SLMaterialRenderer(driver, nullptr, nullptr, nullptr, kNames, 4, 0) {}
    // The program object comes first, since the shaders are made for it. Linking comes last, as
    // only then does GL know which uniforms remain and where they are.
    void buildProgram() override {
        Program = Gl()->glCreateProgram();
        createShader(GL_VERTEX_SHADER,
                     "attribute vec4 inVertexPosition; uniform vec4 uUsed; uniform vec4 uRemoved; uniform vec4 uArray[3];\n"
                     "void main() { gl_Position = inVertexPosition * uUsed + uArray[2]; }\n",
                     "probe");
        createShader(GL_FRAGMENT_SHADER, "void main() { gl_FragColor = vec4(1.0); }\n", "probe");
        linkProgram();
    }
    // Goes through the global interface, the same one that the driver's own renderers use.
    static Zazi::Graphics::IOpenGLES20* Gl() { return g_GLES20Interface; }
};

TEST_F(OGLES2PixelTest, ExpectedUniformsResolveByExactName) {
    auto* probe = new UniformTableProbe(mDriver);
    // Opened before buildProgram, because the names are looked up and reported while linking.
    EngineLogCapture log;
    probe->buildProgram();
    const auto& info = probe->getUniformInfo();
    // Names that were not found keep their entries, so the indices still match the table.
    ASSERT_EQ(info.size(), 4u);
    EXPECT_NE(info[0].location, -1);
    EXPECT_EQ(info[0].type, static_cast<uint32_t>(GL_FLOAT_VEC4));
    // Removed by the compiler, and an array reported as "uArray[0]": neither is found.
    EXPECT_EQ(info[1].location, -1);
    EXPECT_EQ(info[2].location, -1);
    EXPECT_EQ(log.Count("Unable to find uniform : uRemoved"), 1u);
    EXPECT_EQ(log.Count("Unable to find uniform : uArray"), 1u);
    // Two names for one uniform resolve to the same place.
    EXPECT_EQ(info[3].location, info[0].location);
    const float values[4] = {1, 2, 3, 4};
    // An entry without a location is refused, so a caller learns that the value went nowhere.
    EXPECT_FALSE(probe->setUniform(1, values));
    EXPECT_TRUE(probe->setUniform(0, values));
    probe->drop();
}

// Counts the GL calls the driver makes on the real context.
class OGLES2CountingTest : public OGLES2PixelTest {
protected:
    // Takes the place of the base SetUp and does not call it: the driver has to be made with the
    // counting interface from the start, so that the calls of its construction are counted too.
    void SetUp() override {
        TestSupport::EglContext& context = TestSupport::EglContext::Shared();
        if (!context.IsReady()) GTEST_SKIP() << "no EGL";
        mCounting = TestSupport::MakeCountingGl(Zazi::Allocator::GetDefaultAllocator(), 0);
        IrrInitZaziBrasqInterface(nullptr, mCounting, nullptr, (TestSupport::SourceDir() + "/assets/Assets/Irrlicht").c_str(), nullptr);
        mFiles = new CFileSystem();
        mDriver = new COGLES2Driver(WindowOf(64, 64), mFiles);
        ASSERT_TRUE(mDriver->isReady());
    }
    // The driver's release still makes GL calls, so it goes while the counting interface is in
    // place. The interface is unregistered next, and only then is its object destroyed. A skipped
    // SetUp leaves all three pointers null.
    void TearDown() override {
        if (mDriver) mDriver->drop();
        mDriver = nullptr;
        if (mFiles) mFiles->drop();
        mFiles = nullptr;
        IrrUninitZaziBrasqInterface();
        if (mCounting) {
            // The object lives in memory from the allocator, so it is destroyed by hand and the
            // memory is given back with its size; delete would not match.
            mCounting->~CountingGl();
            Zazi::Allocator::GetDefaultAllocator()->Free(mCounting, sizeof(TestSupport::CountingGl));
        }
    }
    TestSupport::CountingGl* mCounting = nullptr;
};

TEST_F(OGLES2CountingTest, TwoImagesInARowSelectTheProgramAndSendTheMatrixOnce) {
    irr::video::ITexture* red = SolidTexture("red", irr::video::SColor(255, 255, 0, 0));
    // Brings the driver into its 2D state first; the counts that matter begin after the reset.
    mDriver->draw2DImage(red, irr::core::position2di(0, 0), irr::core::recti(0, 0, 4, 4), nullptr,
                         irr::video::SColor(255, 255, 255, 255), false);
    mCounting->Reset();
    mDriver->draw2DImage(red, irr::core::position2di(8, 0), irr::core::recti(0, 0, 4, 4), nullptr,
                         irr::video::SColor(255, 255, 255, 255), false);
    EXPECT_EQ(mCounting->Count("glUseProgram"), 0);
    EXPECT_EQ(mCounting->Count("glUniformMatrix4fv"), 0);
    EXPECT_EQ(mCounting->Count("glBindTexture"), 0);
    // A transform change makes the next 2D set-up select the program again; the matrix is the
    // same, so it is not sent.
    mDriver->setTransform(irr::video::ETS_WORLD, irr::core::matrix4());
    mDriver->draw2DImage(red, irr::core::position2di(8, 0), irr::core::recti(0, 0, 4, 4), nullptr,
                         irr::video::SColor(255, 255, 255, 255), false);
    // The counters were not reset in between, so these totals cover both draws: the second image
    // added nothing and the third selected the program once.
    EXPECT_EQ(mCounting->Count("glUseProgram"), 1);
    EXPECT_EQ(mCounting->Count("glUniformMatrix4fv"), 0);
}

// The driver keeps memory for every program linked, drawn with or not: a new driver links none,
// and each draw links the one program it draws with.
TEST_F(OGLES2CountingTest, ANewDriverLinksNoProgramUntilADrawUsesIt) {
    // Reads through mCounting, the interface this fixture's driver was made with, and hides the
    // fixture's helper of the same name.
    const auto Pixel = [this](int x, int y) {
        uint8_t rgba[4] = {};
        mCounting->glReadPixels(x, TestSupport::EglContext::kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return Rgb{rgba[0], rgba[1], rgba[2]};
    };
    // There is no reset in this test, so the count starts with the driver's construction and goes
    // on from 0 to 1 to 2.
    EXPECT_EQ(mCounting->Count("glLinkProgram"), 0) << "the driver made";
    irr::video::SMaterial material;
    material.Lighting = false;
    Begin(irr::video::SColor(255, 0, 0, 255));
    DrawScreenQuad(material, irr::video::SColor(255, 0, 255, 0));
    EXPECT_EQ(mCounting->Count("glLinkProgram"), 1) << "the solid material's draw";
    EXPECT_TRUE(Near(Pixel(8, 8), {0, 255, 0}));

    irr::video::ITexture* red = SolidTexture("red", irr::video::SColor(255, 255, 0, 0));
    mDriver->draw2DImage(red, irr::core::position2di(0, 0), irr::core::recti(0, 0, 4, 4), nullptr,
                         irr::video::SColor(255, 255, 255, 255), false);
    EXPECT_EQ(mCounting->Count("glLinkProgram"), 2) << "the first 2D draw";
    EXPECT_TRUE(Near(Pixel(1, 1), {255, 0, 0}));
    // The image covers only x and y from 0 to 3, so the green of the 3D draw still shows here.
    EXPECT_TRUE(Near(Pixel(8, 8), {0, 255, 0}));
}

TEST_F(OGLES2CountingTest, ShaderObjectsGoWithTheirPrograms) {
    irr::video::SMaterial material;
    material.MaterialType = irr::video::EMT_LIGHTMAP;
    // Only the shaders of the draw below are counted: one vertex and one fragment shader for the
    // program it needs.
    mCounting->Reset();
    DrawScreenQuad(material, irr::video::SColor(255, 255, 255, 255));
    EXPECT_EQ(mCounting->Count("glCreateShader"), 2);
    // Flagged for deletion once attached: GL frees them with the program.
    EXPECT_EQ(mCounting->Count("glDeleteShader"), 2);
}

// A one-texture blend builds a program for each set of factors its shader multiplies in: white
// vertices leave the vertex alpha out of the text, so naming it among their alpha sources builds
// no program of its own, while vertices that are not white take it in their own program.
TEST_F(OGLES2CountingTest, WhiteVerticesByTheirAlphaAndByTheTexelsShareOneProgram) {
    irr::video::ITexture* halfRed = SolidTexture("half red", irr::video::SColor(128, 255, 0, 0));
    // Factors 6 and 7 blend by source alpha; only the alpha source and the white flag differ
    // between rows.
    const auto blendOf = [](uint32_t alphaSource, bool white) {
        BlendParameter blend;
        blend.mSource = 6;
        blend.mDestination = 7;
        blend.mAlphaSource = alphaSource;
        blend.mWhiteVertices = white;
        return PackBlendParameter(blend);
    };
    struct Case {
        uint32_t mAlphaSource;
        bool mWhite;
        int mNewPrograms;
    };
    // In order: each row after the first draws with the programs the rows above built, or one more.
    const Case cases[] = {{2, true, 1}, {3, true, 0}, {2, true, 0}, {3, false, 1}, {2, false, 1}, {3, false, 0}};
    // With white vertices, sources 2 and 3 come down to the texel alpha, so the first row builds a
    // program and the next two reuse it. Without the flag, source 3 multiplies in the vertex alpha
    // and source 2 leaves it out, which makes two more programs; the last row finds the one for
    // source 3 again.
    for (const Case& c : cases) {
        irr::video::SMaterial material;
        material.MaterialType = irr::video::EMT_ONETEXTURE_BLEND;
        material.MaterialTypeParam = blendOf(c.mAlphaSource, c.mWhite);
        material.Lighting = false;
        material.setTexture(0, halfRed);
        // Reset for each row, so the count is of the programs that this row added.
        mCounting->Reset();
        Begin(irr::video::SColor(255, 0, 0, 255));
        // The vertices are white and opaque in every row, flagged or not, so multiplying by them
        // changes nothing and all rows expect the same colour: half red over blue.
        DrawScreenQuad(material, irr::video::SColor(255, 255, 255, 255));
        EXPECT_EQ(mCounting->Count("glLinkProgram"), c.mNewPrograms) << c.mAlphaSource << (c.mWhite ? " white" : "");
        uint8_t rgba[4] = {};
        mCounting->glReadPixels(32, TestSupport::EglContext::kHeight - 33, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        EXPECT_TRUE(Near({rgba[0], rgba[1], rgba[2]}, {128, 0, 127})) << c.mAlphaSource << (c.mWhite ? " white" : "");
    }
}

TEST_F(OGLES2CountingTest, OneMaterialServesManyDrawsWithOnlyTheUniformsPerDraw) {
    irr::video::SMaterial material;
    material.Lighting = false;
    // Takes the one-time work out of the count: building the program, looking up its uniforms and
    // setting the states.
    DrawScreenQuad(material, irr::video::SColor(255, 255, 255, 255));
    mCounting->Reset();
    // Each call also sets the material again; being equal to the last one, it must not cause
    // states to be sent.
    DrawScreenQuad(material, irr::video::SColor(255, 255, 255, 255));
    DrawScreenQuad(material, irr::video::SColor(255, 255, 255, 255));
    EXPECT_EQ(mCounting->Count("glUseProgram"), 0);
    EXPECT_EQ(mCounting->Count("glDepthFunc"), 0);
    EXPECT_EQ(mCounting->Count("glBindTexture"), 0);
    // Locations are looked up when a program is built and kept, since asking GL at each draw would
    // be slow.
    EXPECT_EQ(mCounting->Count("glGetUniformLocation"), 0);
    EXPECT_EQ(mCounting->Count("glDrawElements"), 2);
    // Solid sends its matrices per draw: the MVP and the texture matrix.
    EXPECT_EQ(mCounting->Count("glUniformMatrix4fv"), 4);
}

} // namespace
