/*
 * Checks how Collada text becomes mesh buffers, materials, textures, scene nodes and animation
 * records, and which damaged documents are refused. Tests take one of two routes: Load writes a
 * whole document into a temporary asset folder and asks the scene manager for it, while Element
 * puts an XML reader on a first tag so that one parse method can be called alone. Small string
 * builders make the documents, and expected values are worked out by hand. The mesh cache and the
 * captured log last for a whole test, so loops that reuse a file name or count warnings clear them
 * between cases.
 */
#include "EngineLogCapture.h"
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/device/HelperDevice.h"
#include "engine3d/device/SceneManagerShim.h"
#include "engine3d/io/CFileSystem.h"
#include "engine3d/io/MemoryReadFile.h"
#include "engine3d/scene/CAnimation.h"
#include "engine3d/scene/CColladaFileLoader.h"
#include "engine3d/scene/ColladaAnimation.h"
#include "engine3d/scene/ColladaPrefabs.h"
#include "engine3d/scene/MaterialAnimations.h"
#include "engine3d/scene/MeshLoaders.h"
#include "support/ColladaDocuments.h"
#include "support/EngineFolders.h"
#include "support/X3gDocuments.h"

#include <irrlicht.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zazi::Engine3D;
using namespace TestSupport;

namespace {

// Positions of a unit right triangle and its square's fourth corner.
const std::vector<float> kSquare = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};

// Writes one primitive element. The count attribute is 1 whatever the indices hold; with "0 1 2 0
// 2 3" the tests still expect two triangles, so the loader goes by the indices. An empty material
// leaves the attribute out, and element lets the same body be written as polygons.
std::string Triangles(const std::string& inputs, const std::string& indices, const std::string& material = "",
                      const std::string& element = "triangles") {
    const std::string attribute = material.empty() ? "" : " material=\"" + material + "\"";
    return "<" + element + " count=\"1\"" + attribute + ">" + inputs + "<p>" + indices + "</p></" + element + ">";
}

// The ids "pos" and "vtx" are fixed, and the VERTEX inputs in the tests refer to "vtx". A test
// that needs more inputs in the vertex declaration writes its own instead.
std::string PositionsOnly(const std::vector<float>& positions = kSquare) {
    return ColladaSource("pos", positions, 3) + "<vertices id=\"vtx\">" + ColladaInput("POSITION", "pos") + "</vertices>";
}

// The extra libraries go in front of the geometry, so images, effects and materials have been read
// by the time a primitive names one.
std::string OneGeometry(const std::string& meshBody, const std::string& more = "") {
    return ColladaDocument(more + ColladaLibrary("geometries", ColladaGeometry("shape", meshBody)));
}

// The fixture owns one reference to the file system, the scene manager and, once Element has run,
// the reader and loader. The folders are the first member, so they are there before the
// constructor body needs them and are destroyed last.
class ColladaLoaderTest : public ::testing::Test {
protected:
    // The engine is started first, with the temporary folder as its asset root, and the file
    // system and scene manager are built on it. The mesh loaders are added to a scene manager that
    // already has the stock ones.
    ColladaLoaderTest() {
        IrrInitZaziBrasqInterface(nullptr, nullptr, nullptr, mFolders.EngineAssets().c_str(), nullptr);
        mFiles = new CFileSystem();
        mScene = CreateStockSceneManager(HelperDevice::GetDriver(), mFiles, nullptr, nullptr);
        RegisterMeshLoaders(mScene);
    }
    // Takes things down in the reverse order: the loader was made from the scene manager and file
    // system, so it goes before them. The animation registry is shared by the whole process and is
    // emptied, so that no entry for this test's buffers is left for the next one.
    ~ColladaLoaderTest() override {
        if (mLoader) mLoader->drop();
        if (mXml) mXml->drop();
        mScene->drop();
        MaterialAnimationRegistry::Get().Clear();
        mFiles->drop();
        IrrUninitZaziBrasqInterface();
    }

    std::string Asset(const std::string& name) const { return mFolders.EngineAssets() + "/" + name; }

    // The scene manager caches meshes by file name, so a second Load under the same name returns
    // the earlier mesh unless the cache is cleared first. The result belongs to the cache and must
    // not be dropped by the caller.
    irr::scene::IAnimatedMesh* Load(const std::string& text, const std::string& name = "Meshes/shape.dae") {
        EngineFolders::Write(Asset(name), text);
        return mScene->getMesh(Asset(name).c_str());
    }
    // Null means either that the load failed or that the mesh does not have exactly one buffer, so
    // a caller's null check covers both. It is not for documents that become scene nodes or hold
    // no geometry: their getMesh(0) is null and is used here unchecked.
    irr::scene::IMeshBuffer* OnlyBuffer(const std::string& text) {
        irr::scene::IAnimatedMesh* mesh = Load(text);
        if (!mesh || mesh->getMesh(0)->getMeshBufferCount() != 1) return nullptr;
        return mesh->getMesh(0)->getMeshBuffer(0);
    }
    // Has to be called before Load. With the attribute set, a document's scene is built as nodes
    // under the scene manager and the returned mesh has no getMesh(0).
    void MakeSceneNodes() { mScene->getParameters()->setAttribute(irr::scene::COLLADA_CREATE_SCENE_INSTANCES, true); }

    // A loader of its own over one element: the reader stands on the text's first start tag.
    CColladaFileLoader* Element(const std::string& text) {
        // The file below is given a pointer to the characters, so they are kept in a member;
        // callers often pass a temporary.
        mText = text;
        auto* file = new MemoryReadFile(mText.data(), static_cast<long>(mText.size()), "mem.dae", nullptr);
        mXml = mFiles->createCheckedXMLReaderUTF8(file);
        // The reader has been made from the file, so the creator's own reference is given up here.
        file->drop();
        // The parse methods are called with the reader already on their element, so anything
        // before the first start tag is skipped.
        while (mXml->read() && mXml->getNodeType() != irr::io::EXN_ELEMENT) {
        }
        // Both members are overwritten without a drop. A test that calls Element again must first
        // drop mLoader and mXml and set them to null, as the loops below do.
        mLoader = new CColladaFileLoader(mScene, mFiles);
        return mLoader;
    }

    // Reads the indices as 16-bit values, so the buffer must use 16-bit indices.
    static std::vector<irr::u16> Indices(irr::scene::IMeshBuffer* buffer) {
        return std::vector<irr::u16>(buffer->getIndices(), buffer->getIndices() + buffer->getIndexCount());
    }
    // Valid only for EVT_STANDARD buffers. Other vertex types have another size, so the index
    // would land in the middle of a vertex; the test with two coordinate sets does its own cast.
    static const irr::video::S3DVertex& Vertex(irr::scene::IMeshBuffer* buffer, irr::u32 i) {
        return static_cast<const irr::video::S3DVertex*>(buffer->getVertices())[i];
    }

    EngineFolders mFolders;
    EngineLogCapture mLog;
    CFileSystem* mFiles = nullptr;
    irr::scene::ISceneManager* mScene = nullptr;
    std::string mText;
    // Null unless Element has been called; the destructor drops the reader and the loader only
    // when they are set.
    irr::io::IXMLReaderUTF8* mXml = nullptr;
    CColladaFileLoader* mLoader = nullptr;
};

// Case does not matter. A name that ends in a bare dot is accepted, while a name with no dot at
// all is not.
TEST_F(ColladaLoaderTest, FileExtensions) {
    CColladaFileLoader* loader = Element("<a/>");
    EXPECT_TRUE(loader->isALoadableFileExtension("scene.DAE"));
    EXPECT_TRUE(loader->isALoadableFileExtension("scene.xml"));
    EXPECT_TRUE(loader->isALoadableFileExtension("scene."));
    EXPECT_FALSE(loader->isALoadableFileExtension("scene.obj"));
    EXPECT_FALSE(loader->isALoadableFileExtension("scene"));
}

// The major number counts 10000 and the minor 100, and the third number is left out: 1.4.1 gives
// 10400 and 1.3.1 gives 10300. A root without the attribute gives 0, which createMesh refuses.
TEST_F(ColladaLoaderTest, VersionOfTheDocument) {
    struct Case {
        const char* root;
        uint32_t version;
    };
    const Case cases[] = {{"<COLLADA version=\"1.4.1\"></COLLADA>", 10400},
                          {"<COLLADA version=\"1.3.1\"></COLLADA>", 10300},
                          {"<COLLADA></COLLADA>", 0}};
    for (const Case& c : cases) {
        CColladaFileLoader* loader = Element(c.root);
        loader->parseRoot(mXml);
        EXPECT_EQ(loader->getVersion(), c.version) << c.root;
        // Dropped and set to null so that the next Element call loses nothing and the destructor
        // does not drop them a second time.
        mLoader->drop();
        mLoader = nullptr;
        mXml->drop();
        mXml = nullptr;
    }
}

// One loader object reads both files, so anything the refused document left in it would show up in
// the second result.
TEST_F(ColladaLoaderTest, ADocumentWithoutVersionGivesNoMeshAndLeavesNothingForTheNext) {
    const std::string body = ColladaLibrary("geometries", ColladaGeometry("lost", PositionsOnly() +
        Triangles(ColladaInput("VERTEX", "vtx", 0), "0 1 2")));
    // Straight to our loader: the scene manager would hand a refused document on to the stock one.
    CColladaFileLoader* loader = nullptr;
    // The scene manager lists its loaders through their common interface, so ours is found by its
    // type; the loop stops at the first match.
    for (irr::u32 i = 0; i < mScene->getMeshLoaderCount() && !loader; ++i)
        loader = dynamic_cast<CColladaFileLoader*>(mScene->getMeshLoader(i));
    ASSERT_NE(loader, nullptr);
    auto open = [&](const std::string& name, const std::string& text) {
        EngineFolders::Write(Asset(name), text);
        return mFiles->createAndOpenFile(Asset(name).c_str());
    };
    // The geometry in this document is sound. Only the missing version makes it fail, so there is
    // a real mesh that could leak into the next load.
    irr::io::IReadFile* lost = open("Meshes/a.dae", "<COLLADA>" + body + "</COLLADA>");
    EXPECT_EQ(loader->createMesh(lost), nullptr);
    lost->drop();
    EXPECT_EQ(mLog.Count("CColladaFileLoader: No version found."), 1u);
    // The next document has no geometry: its result is an empty mesh, not the lost one.
    irr::io::IReadFile* file = open("Meshes/b.dae", ColladaDocument(""));
    irr::scene::IAnimatedMesh* next = loader->createMesh(file);
    file->drop();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getMesh(0), nullptr);
    // createMesh hands its caller a reference, unlike getMesh, whose result stays with the cache.
    next->drop();
}

TEST_F(ColladaLoaderTest, DocumentsOurLoaderRefusesNeverReachTheStockLoader) {
    // The stock loader stays registered behind ours and was handed every document ours
    // refused: it crashed on some (a polygon list with a bare input), ran for seconds on others,
    // and filed every geometry after the first in the mesh cache although it made no mesh.
    const std::string shape = PositionsOnly() + Triangles(ColladaInput("VERTEX", "vtx", 0), "0 1 2");
    const std::string geometry =
        ColladaLibrary("geometries", ColladaGeometry("lost", shape) + ColladaGeometry("second", shape));
    // None of the three has a version, so our loader refuses each of them. They differ in what a
    // second loader would then meet: a bare input, a scene that instances a geometry, and two
    // plain geometries.
    const std::string documents[] = {
        "<COLLADA><library_geometries><geometry id=\"g\"><mesh><polygons count=\"1\"><input/><p>0 1 2</p>"
        "</polygons></mesh></geometry></library_geometries></COLLADA>",
        "<COLLADA>" + geometry + "<library_visual_scenes><visual_scene id=\"s\"><node><instance_geometry url=\"#lost\">"
        "<bind_material><technique_common><instance_material symbol=\"m\" target=\"#none\"/></technique_common>"
        "</bind_material></instance_geometry></node></visual_scene></library_visual_scenes></COLLADA>",
        "<COLLADA>" + geometry + "</COLLADA>",
    };
    // Both extensions belong to Collada, and the upper-case one shows that the refusal does not
    // depend on case.
    const char* names[] = {"Meshes/refused.dae", "Meshes/refused.XML"};
    for (const std::string& text : documents) {
        for (const char* name : names) {
            mLog.Clear();
            // Emptied so that the count of 0 below speaks for this document alone.
            mScene->getMeshCache()->clear();
            EXPECT_EQ(Load(text, name), nullptr) << name << ": " << text;
            EXPECT_EQ(mScene->getMeshCache()->getMeshCount(), 0u) << name << ": " << text;
            EXPECT_EQ(mLog.Count("CColladaFileLoader: No version found."), 1u) << name;
            // Shows that another loader did ask for the document and was turned away by the file
            // system; a null mesh alone would not tell that from a loader that was not asked.
            EXPECT_EQ(mLog.Count("CFileSystem: Collada documents are read by the engine's own loader only"), 1u)
                << name;
        }
    }
    // A document our loader takes still loads through the same path.
    mScene->getMeshCache()->clear();
    // The control case: the guard must not also stop documents that our loader accepts.
    EXPECT_NE(Load(ColladaDocument(geometry), "Meshes/taken.dae"), nullptr);
}

TEST_F(ColladaLoaderTest, OneTriangleIsReversedAndGetsNormals) {
    // The indices come in pairs, position then normal, because the two inputs have offsets 0 and
    // 1: "0 0 1 0 2 0" is corners 0, 1 and 2, all with normal 0.
    irr::scene::IMeshBuffer* buffer = OnlyBuffer(OneGeometry(
        PositionsOnly({1, 2, 3, 4, 5, 6, 1, 2, 4}) + ColladaSource("nrm", {0, 0, 1}, 3) +
        Triangles(ColladaInput("VERTEX", "vtx", 0) + ColladaInput("NORMAL", "nrm", 1), "0 0 1 0 2 0")));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->getVertexType(), irr::video::EVT_STANDARD);
    ASSERT_EQ(buffer->getVertexCount(), 3u);
    // Negating z mirrors the triangle and so turns its winding round; reversing the corners turns
    // it back.
    EXPECT_EQ(Indices(buffer), (std::vector<irr::u16>{2, 1, 0}));
    // Y up: z is negated.
    EXPECT_EQ(Vertex(buffer, 0).Pos, irr::core::vector3df(1, 2, -3));
    // The declaration has no normals, so they are computed from the triangle, not read.
    EXPECT_NE(Vertex(buffer, 0).Normal, irr::core::vector3df(0, 0, -1));
    EXPECT_NEAR(Vertex(buffer, 0).Normal.getLength(), 1.0f, 1e-4f);
    EXPECT_EQ(Vertex(buffer, 0).Color.color, 0xFFFFFFFFu);
}

// Equal corners share one vertex and each triangle's corners come out reversed. "0 1 2 0 2 3" has
// six corners but only four different ones, and gives 2 1 0 and 3 2 0. The second triangle of "0 1
// 2 2 1 0" adds no vertex. A polylist of four splits the same way as the shared edge, while a
// polygons element is fanned from its first corner as 0 3 2 and 0 2 1.
TEST_F(ColladaLoaderTest, CornersAndTriangulation) {
    struct Case {
        const char* name;
        std::string primitive;
        size_t vertices;
        std::vector<irr::u16> indices;
    };
    const std::string vertex = ColladaInput("VERTEX", "vtx", 0);
    const Case cases[] = {
        {"shared edge", Triangles(vertex, "0 1 2 0 2 3"), 4, {2, 1, 0, 3, 2, 0}},
        {"equal corners", Triangles(vertex, "0 1 2 2 1 0"), 3, {2, 1, 0, 0, 1, 2}},
        {"polygon of four", Triangles(vertex, "0 1 2 3", "", "polygons"), 4, {0, 3, 2, 0, 2, 1}},
        {"polylist", "<polylist count=\"1\">" + vertex + "<vcount>4</vcount><p>0 1 2 3</p></polylist>", 4,
         {2, 1, 0, 3, 2, 0}},
    };
    for (const Case& c : cases) {
        // OnlyBuffer uses the same file name in each pass; without this, later cases would be
        // handed the first case's mesh.
        mScene->getMeshCache()->clear();
        irr::scene::IMeshBuffer* buffer = OnlyBuffer(OneGeometry(PositionsOnly() + c.primitive));
        ASSERT_NE(buffer, nullptr) << c.name;
        EXPECT_EQ(buffer->getVertexCount(), c.vertices) << c.name;
        EXPECT_EQ(Indices(buffer), c.indices) << c.name;
    }
}

TEST_F(ColladaLoaderTest, UpAxisTexcoordsAndColours) {
    // TEXCOORD and COLOR share offset 1, so the second number of each pair picks both the
    // coordinate and the colour.
    const std::string mesh = PositionsOnly({1, 2, 3, 0, 0, 0, 1, 1, 1}) + ColladaSource("uv", {0.25f, 0.25f}, 2) +
                             ColladaSource("col", {1, 0.5f, 0, 1}, 4) +
                             Triangles(ColladaInput("VERTEX", "vtx", 0) + ColladaInput("TEXCOORD", "uv", 1) +
                                           ColladaInput("COLOR", "col", 1),
                                       "0 0 1 0 2 0");
    irr::scene::IMeshBuffer* buffer =
        OnlyBuffer(ColladaDocument(ColladaLibrary("geometries", ColladaGeometry("shape", mesh)), "1.4.1", "Z_UP"));
    ASSERT_NE(buffer, nullptr);
    // With Z up nothing is negated; y and z change places, so (1, 2, 3) becomes (1, 3, 2).
    EXPECT_EQ(Vertex(buffer, 0).Pos, irr::core::vector3df(1, 3, 2));
    // The second coordinate is turned over: 1 - 0.25 = 0.75.
    EXPECT_EQ(Vertex(buffer, 0).TCoords, irr::core::vector2df(0.25f, 0.75f));
    // A vertex colour is cut, not rounded, to a byte: 0.5 x 255 = 127.5 becomes 127, or 0x7F.
    EXPECT_EQ(Vertex(buffer, 0).Color.color, 0xFFFF7F00u);
}

// The texture is found through a chain: the diffuse names the sampler, the sampler its surface,
// the surface an image, and the image a file. The triangles reach the effect through the material
// "mat".
TEST_F(ColladaLoaderTest, MaterialsColourTheirVerticesAndTakeTheirTexture) {
    // A sampler names a surface whose image is a file beside the mesh.
    const std::string effect =
        "<effect id=\"fx\"><profile_COMMON>"
        "<newparam sid=\"surf\"><surface type=\"2D\"><init_from>img</init_from></surface></newparam>"
        "<newparam sid=\"samp\"><sampler2D><source>surf</source><wrap_s>WRAP</wrap_s>"
        "<minfilter>LINEAR_MIPMAP_LINEAR</minfilter><magfilter>LINEAR</magfilter><mipfilter>NONE</mipfilter>"
        "</sampler2D></newparam>"
        "<technique sid=\"c\"><phong><diffuse><color>0.5 0.5 0.5 1</color></diffuse></phong>"
        "<lambert><diffuse><texture texture=\"#samp\" texcoord=\"uv\"/></diffuse></lambert></technique>"
        "</profile_COMMON></effect>";
    // The symbol "mat" is also the id of the material, so no scene binding is needed for the
    // buffer to find it.
    const std::string mesh = PositionsOnly() + ColladaSource("col", {1, 0.5f, 0, 1}, 4) +
                             Triangles(ColladaInput("VERTEX", "vtx", 0) + ColladaInput("COLOR", "col", 1),
                                       "0 0 1 0 2 0", "mat");
    // A 1x1 TGA beside the mesh, named in the image with a folder that does not exist.
    const std::string tga("\0\0\2\0\0\0\0\0\0\0\0\0\1\0\1\0\x20\x08\xFF\0\0\xFF", 22);
    EngineFolders::Write(Asset("Meshes/tex.tga"), tga);
    irr::scene::IMeshBuffer* buffer = OnlyBuffer(OneGeometry(
        mesh, ColladaLibrary("images", "<image id=\"img\"><init_from>elsewhere/tex.tga</init_from></image>") +
                  ColladaLibrary("effects", effect) + ColladaLibrary("materials", ColladaMaterial("mat", "fx"))));
    ASSERT_NE(buffer, nullptr);
    const irr::video::SMaterial& material = buffer->getMaterial();
    // Material colours are rounded where vertex colours are cut, so 0.5 becomes 128, or 0x80,
    // here. Multiplied in, it gives the vertex 255 x 128 / 255 = 128 and 127 x 128 / 255 = 63.7,
    // kept as 63, or 0x3F.
    EXPECT_EQ(material.DiffuseColor.color, 0xFF808080u);
    // The effect gives no ambient, so the ambient takes the diffuse colour.
    EXPECT_EQ(material.AmbientColor.color, 0xFF808080u);
    EXPECT_FALSE(material.GouraudShading); // the lambert after the phong
    ASSERT_NE(material.getTexture(0), nullptr);
    // The folder in the image's path does not exist, so the file can only have been found by its
    // base name in the mesh's own folder.
    EXPECT_NE(std::string(material.getTexture(0)->getName().getPath().c_str()).find("Meshes/tex.tga"), std::string::npos);
    // The sampler's settings are expected on the first four layers, although only layer 0 is
    // checked for a texture. LINEAR_MIPMAP_LINEAR turns trilinear filtering on and bilinear off.
    for (irr::u32 layer = 0; layer < 4; ++layer) {
        EXPECT_EQ(material.TextureLayer[layer].TextureWrapU, irr::video::ETC_REPEAT);
        EXPECT_TRUE(material.TextureLayer[layer].TrilinearFilter);
        EXPECT_FALSE(material.TextureLayer[layer].BilinearFilter);
        EXPECT_EQ(material.TextureLayer[layer].AnisotropicFilter, 255);
    }
    // (255, 255, 127, 0) times the diffuse (255, 128, 128, 128).
    EXPECT_EQ(Vertex(buffer, 0).Color.color, 0xFF803F00u);
    EXPECT_EQ(mLog.Count("COLLADA find material - no texture - "), 0u);
}

// Guards the choice of the diffuse colour. Vertex colours are multiplied by it, so if the black
// ambient stood in for the missing diffuse colour, the red, green and blue of every vertex would
// become 0.
TEST_F(ColladaLoaderTest, ATexturedEffectWithABlackAmbientLeavesItsVertexColoursAsTheyAre) {
    const std::string effect =
        "<effect id=\"fx\"><profile_COMMON>"
        "<newparam sid=\"surf\"><surface type=\"2D\"><init_from>img</init_from></surface></newparam>"
        "<newparam sid=\"samp\"><sampler2D><source>surf</source></sampler2D></newparam>"
        "<technique sid=\"c\"><phong><emission><color>0 0 0 1</color></emission>"
        "<ambient><color>0 0 0 1</color></ambient><diffuse><texture texture=\"samp\" texcoord=\"uv\"/></diffuse>"
        "</phong></technique></profile_COMMON></effect>";
    const std::string mesh = PositionsOnly() + ColladaSource("col", {1, 0.5f, 0, 1}, 4) +
                             Triangles(ColladaInput("VERTEX", "vtx", 0) + ColladaInput("COLOR", "col", 1),
                                       "0 0 1 0 2 0", "mat");
    const std::string tga("\0\0\2\0\0\0\0\0\0\0\0\0\1\0\1\0\x20\x08\xFF\0\0\xFF", 22);
    EngineFolders::Write(Asset("Meshes/tex.tga"), tga);
    // The effect names its sampler as "samp" without a leading "#", and the texture is found all
    // the same.
    irr::scene::IMeshBuffer* buffer = OnlyBuffer(OneGeometry(
        mesh, ColladaLibrary("images", "<image id=\"img\"><init_from>tex.tga</init_from></image>") +
                  ColladaLibrary("effects", effect) + ColladaLibrary("materials", ColladaMaterial("mat", "fx"))));
    ASSERT_NE(buffer, nullptr);
    EXPECT_NE(buffer->getMaterial().getTexture(0), nullptr);
    EXPECT_EQ(buffer->getMaterial().DiffuseColor.color, 0xFFFFFFFFu);
    EXPECT_EQ(buffer->getMaterial().AmbientColor.color, 0xFF000000u);
    // (1, 0.5, 0, 1) as read, times a white diffuse.
    EXPECT_EQ(Vertex(buffer, 0).Color.color, 0xFFFF7F00u);
}

// Each row is a bare effect parsed on its own, so the expected values come from the effect rules
// alone, with no mesh or binding involved.
TEST_F(ColladaLoaderTest, ShadingTransparencyAndDoubleSides) {
    struct Case {
        const char* effect;
        float transparency;
        bool gouraud;
        bool backfaceCulling;
        irr::u32 diffuse;
        irr::u32 ambient;
    };
    constexpr irr::u32 kWhite = 0xFFFFFFFFu;
    // A colour given for only one of diffuse and ambient serves for both, unless it is a black
    // ambient. Transparency is the float times the alpha of the transparent colour where there is
    // one: 0.25 x 0.5 = 0.125. Lambert and constant shade flat; phong, blinn and an effect with no
    // shader element keep Gouraud shading. An ambient of 0.2 is 0.2 x 255 = 51, or 0x33.
    const Case cases[] = {
        {"<effect id=\"e\"><phong><diffuse><color>1 0 0 1</color></diffuse></phong></effect>", 1.0f, true, true,
         0xFFFF0000u, 0xFFFF0000u},
        {"<effect id=\"e\"><lambert><ambient><color>0 0 1 1</color></ambient></lambert></effect>", 1.0f, false, true,
         0xFF0000FFu, 0xFF0000FFu},
        // Without colours the engine's white stays.
        {"<effect id=\"e\"><blinn><transparency><float>0.5</float></transparency></blinn></effect>", 0.5f, true, true,
         kWhite, kWhite},
        {"<effect id=\"e\"><constant><transparent><color>0 0 0 0.25</color></transparent>"
         "<transparency><float>0.5</float></transparency></constant></effect>",
         0.125f, false, true, kWhite, kWhite},
        {"<effect id=\"e\"><constant><transparency><float>0</float></transparency></constant>"
         "<extra><technique><double_sided>1</double_sided></technique></extra></effect>",
         0.0f, false, false, kWhite, kWhite},
        {"<effect id=\"e\"><extra><technique><double_sided>0</double_sided></technique></extra></effect>", 1.0f, true,
         true, kWhite, kWhite},
        // A black ambient (whatever its alpha) never stands in for the diffuse: beside a
        // textured diffuse the diffuse stays white.
        {"<effect id=\"e\"><profile_COMMON><technique sid=\"c\"><lambert><ambient><color>0 0 0 1</color></ambient>"
         "<diffuse><texture texture=\"s\" texcoord=\"uv\"/></diffuse></lambert></technique></profile_COMMON></effect>",
         1.0f, false, true, kWhite, 0xFF000000u},
        {"<effect id=\"e\"><lambert><ambient><color>0 0 0 0.5</color></ambient></lambert></effect>", 1.0f, false, true,
         kWhite, 0x80000000u},
        {"<effect id=\"e\"><phong><ambient><color>0 0 0 1</color></ambient><diffuse><color>0 1 0 1</color></diffuse>"
         "</phong></effect>",
         1.0f, true, true, 0xFF00FF00u, 0xFF000000u},
        // An ambient with any colour still does.
        {"<effect id=\"e\"><lambert><ambient><color>0 0 0.2 1</color></ambient></lambert></effect>", 1.0f, false, true,
         0xFF000033u, 0xFF000033u},
    };
    for (const Case& c : cases) {
        CColladaFileLoader* loader = Element(c.effect);
        loader->parseEffect(mXml, nullptr);
        ASSERT_EQ(loader->getEffectEntries().size(), 1u) << c.effect;
        const SColladaEffectEntry& effect = loader->getEffectEntries()[0];
        EXPECT_FLOAT_EQ(effect.Transparency, c.transparency) << c.effect;
        // Both ends of the range count as solid, so a transparency of 0 is not drawn as an
        // invisible surface: it keeps the solid material type and goes on writing depth.
        const bool translucent = c.transparency != 0.0f && c.transparency != 1.0f;
        EXPECT_EQ(effect.Mat.MaterialType, translucent ? irr::video::EMT_TRANSPARENT_VERTEX_ALPHA : irr::video::EMT_SOLID)
            << c.effect;
        EXPECT_EQ(effect.Mat.ZWriteEnable, !translucent) << c.effect;
        EXPECT_EQ(effect.Mat.GouraudShading, c.gouraud) << c.effect;
        EXPECT_EQ(effect.Mat.BackfaceCulling, c.backfaceCulling) << c.effect;
        EXPECT_EQ(effect.Mat.DiffuseColor.color, c.diffuse) << c.effect;
        EXPECT_EQ(effect.Mat.AmbientColor.color, c.ambient) << c.effect;
        // No wrap parameter was ever recorded: the layers clamp.
        EXPECT_EQ(effect.Mat.TextureLayer[0].TextureWrapU, irr::video::ETC_CLAMP) << c.effect;
        mLoader->drop();
        mLoader = nullptr;
        mXml->drop();
        mXml = nullptr;
    }
}

TEST_F(ColladaLoaderTest, TextureReferencesEndAndStayUnderTheAssetRoot) {
    // A chain through parameters that leads back to itself, one ending at a float, and images
    // that name files outside the asset folders.
    EngineFolders::Write(mFolders.Root() + "/outside.tga", "not read");
    const std::string tga("\0\0\2\0\0\0\0\0\0\0\0\0\1\0\1\0\x20\x08\xFF\0\0\xFF", 22);
    EngineFolders::Write(Asset("Meshes/near.tga"), tga);
    // Inside the asset folders, but reached only by climbing out of the mesh's folder.
    EngineFolders::Write(Asset("near.tga"), tga);
    // Looking up "a" leads to "b" and back to "a", so the search has to notice the circle to end
    // at all. "f" holds a number, which leads to no image.
    const std::string params = "<newparam sid=\"a\"><sampler2D><source>b</source></sampler2D></newparam>"
                               "<newparam sid=\"b\"><surface><init_from>a</init_from></surface></newparam>"
                               "<newparam sid=\"f\"><float>1</float></newparam>";
    const std::string document = ColladaDocument(
        ColladaLibrary("images", "<image id=\"up\"><init_from>../../../outside.tga</init_from></image>"
                                 "<image id=\"abs\"><init_from>" + mFolders.Root() + "/outside.tga</init_from></image>"
                                 "<image id=\"climb\"><init_from>../near.tga</init_from></image>") +
        ColladaLibrary("effects", "<effect id=\"e\"><profile_COMMON>" + params + "</profile_COMMON></effect>"));
    CColladaFileLoader* loader = Element(document);
    // Set before any lookup, because images are looked for beside the file named here.
    loader->setSourceFileName(Asset("Meshes/shape.dae").c_str());
    loader->parseRoot(mXml);
    // The lookup takes an id with or without the leading "#"; the ones below are written without.
    EXPECT_EQ(loader->lookupTexture("#a"), nullptr);
    EXPECT_EQ(mLog.Count("COLLADA loader warning: texture parameters lead in a circle"), 1u);
    EXPECT_EQ(loader->lookupTexture("f"), nullptr);
    // The file outside does exist, so null here and for "abs" means that the path was not
    // followed. Nothing of that base name lies beside the mesh either.
    EXPECT_EQ(loader->lookupTexture("up"), nullptr);
    EXPECT_EQ(loader->lookupTexture("abs"), nullptr);
    // Only the base name is looked for beside the mesh.
    irr::video::ITexture* near = loader->lookupTexture("climb");
    ASSERT_NE(near, nullptr);
    EXPECT_NE(std::string(near->getName().getPath().c_str()).find("Meshes/near.tga"), std::string::npos);
}

// The size an image claims is checked against the data it carries. "dot" has two values for its 2
// x 1 pixels; "huge" claims 100000 x 100000 pixels with a single byte and must be refused before a
// texture of that size is made.
TEST_F(ColladaLoaderTest, EmbeddedPixelsBecomeATextureWithinTheirData) {
    const std::string document = ColladaDocument(ColladaLibrary(
        "images", "<image id=\"dot\" width=\"2\" height=\"1\"><data>FFFF0000 FF00FF00</data></image>"
                  "<image id=\"huge\" width=\"100000\" height=\"100000\"><data>FF</data></image>"));
    CColladaFileLoader* loader = Element(document);
    loader->setSourceFileName("pix.dae");
    loader->parseRoot(mXml);
    irr::video::ITexture* texture = loader->lookupTexture("dot");
    ASSERT_NE(texture, nullptr);
    // An embedded image has no file of its own, so its texture is named by the document, "#" and
    // the image id.
    EXPECT_STREQ(texture->getName().getPath().c_str(), "pix.dae#dot");
    EXPECT_EQ(loader->lookupTexture("huge"), nullptr);
    EXPECT_EQ(mLog.Count("COLLADA loader warning: embedded image larger than its data"), 1u);
    // The driver is shared and outlives the fixture, so the texture would otherwise stay there
    // under its name for later tests.
    HelperDevice::GetDriver()->removeTexture(texture);
}

// Both coordinate sets stand in the vertex declaration, and that changes the layout: corners are
// not merged and their order is not reversed. The six corners of the two triangles become six
// vertices with indices 0 to 5.
TEST_F(ColladaLoaderTest, TwoCoordinateSetsKeepEveryCorner) {
    const std::string mesh =
        ColladaSource("pos", kSquare, 3) + ColladaSource("uv0", {0.25f, 0.25f, 1, 1, 0, 0, 0, 0}, 2) +
        ColladaSource("uv1", {0.5f, 0.0f, 0, 0, 0, 0, 0, 0}, 2) + "<vertices id=\"vtx\">" + ColladaInput("POSITION", "pos") +
        ColladaInput("TEXCOORD", "uv0") + ColladaInput("TEXCOORD", "uv1") + "</vertices>" +
        Triangles(ColladaInput("VERTEX", "vtx", 0), "0 1 2 0 2 3");
    irr::scene::IMeshBuffer* buffer = OnlyBuffer(OneGeometry(mesh));
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->getVertexType(), irr::video::EVT_2TCOORDS);
    ASSERT_EQ(buffer->getVertexCount(), 6u);
    EXPECT_EQ(Indices(buffer), (std::vector<irr::u16>{0, 1, 2, 3, 4, 5}));
    const auto* vertices = static_cast<const irr::video::S3DVertex2TCoords*>(buffer->getVertices());
    EXPECT_EQ(vertices[0].Color.color, 0x64FFFFFFu);
    EXPECT_EQ(vertices[0].TCoords, irr::core::vector2df(0.25f, 0.75f));
    // The second set is turned over like the first: 1 - 0 = 1.
    EXPECT_EQ(vertices[0].TCoords2, irr::core::vector2df(0.5f, 1.0f));
    // The fourth corner is position 0 again, at the start of the second triangle; it has its own
    // vertex instead of sharing vertex 0.
    EXPECT_EQ(vertices[3].Pos, irr::core::vector3df(0, 0, 0));
}

TEST_F(ColladaLoaderTest, BadPrimitivesAreRejectedWithAWarning) {
    struct Case {
        const char* name;
        std::string mesh;
        const char* warning;
        size_t buffers;
        size_t indices;
    };
    const std::string vertex = ColladaInput("VERTEX", "vtx", 0);
    // A fault in the corners themselves drops the whole primitive: the square has positions 0 to
    // 3, so index 4 is one too far, and two inputs need six numbers where "0 0 1 0 2" has five. A
    // missing normal source costs only the normals, and the triangle stays. Five corners make one
    // triangle, with the last two left over.
    const Case cases[] = {
        {"index past the source", PositionsOnly() + Triangles(vertex, "0 1 4"),
         "COLLADA Warning, index past the end of its source", 0, 0},
        {"negative index", PositionsOnly() + Triangles(vertex, "0 -1 2"), "COLLADA Warning, index past the end of its source",
         0, 0},
        {"tuple cut short", PositionsOnly() + ColladaSource("nrm", {0, 0, 1}, 3) +
                                Triangles(vertex + ColladaInput("NORMAL", "nrm", 1), "0 0 1 0 2"),
         "COLLADA Warning, index past the end of its source", 0, 0},
        {"source without accessor",
         PositionsOnly() + "<source id=\"bare\"><float_array count=\"3\">0 0 1</float_array></source>" +
             Triangles(vertex + ColladaInput("NORMAL", "bare", 0), "0 1 2"),
         "COLLADA Warning, polygon input source has no accessor", 1, 3},
        {"no vertex declaration", ColladaSource("pos", kSquare, 3) + Triangles(vertex, "0 1 2"),
         "COLLADA Warning, vertex input without a vertex declaration", 0, 0},
        {"short last group", PositionsOnly() + Triangles(vertex, "0 1 2 3 0"),
         "COLLADA Warning, primitive ends with a short group of corners", 1, 3},
        {"unknown source", PositionsOnly() + Triangles(vertex + ColladaInput("NORMAL", "none", 0), "0 1 2"),
         "COLLADA Warning, polygon input source not found", 1, 3},
    };
    for (const Case& c : cases) {
        mLog.Clear();
        mScene->getMeshCache()->clear();
        irr::scene::IAnimatedMesh* mesh = Load(OneGeometry(c.mesh));
        // Even with its only primitive dropped the document still loads, giving a mesh with 0
        // buffers.
        ASSERT_NE(mesh, nullptr) << c.name;
        EXPECT_EQ(mLog.Count(c.warning), 1u) << c.name;
        ASSERT_EQ(mesh->getMesh(0)->getMeshBufferCount(), c.buffers) << c.name;
        if (c.buffers) EXPECT_EQ(mesh->getMesh(0)->getMeshBuffer(0)->getIndexCount(), c.indices) << c.name;
    }
}

// The array promises six numbers and holds five, split over two lines, so the last is filled with
// 0. The accessor reads them in threes: position 0 is (1, 2, 3) and position 1 is (4, 5, 0). The
// indices begin with 1, so vertex 0 is position 1.
TEST_F(ColladaLoaderTest, ArraysPadAndStopAtTheirCount) {
    const std::string mesh = "<source id=\"s\"><float_array count=\"6\">1 2 3\n4 5</float_array>"
                             "<technique_common><accessor count=\"2\" stride=\"3\"/></technique_common></source>"
                             "<source id=\"t\"><array type=\"bool\" count=\"2\">1 1</array></source>"
                             "<vertices id=\"vtx\"><input semantic=\"POSITION\" source=\"#s\"/></vertices>" +
                             Triangles(ColladaInput("VERTEX", "vtx", 0), "1 0 0");
    irr::scene::IMeshBuffer* buffer = OnlyBuffer(OneGeometry(mesh));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(Vertex(buffer, 0).Pos, irr::core::vector3df(4, 5, 0)); // the padded 0, negated
    EXPECT_EQ(Vertex(buffer, 1).Pos, irr::core::vector3df(1, 2, -3));
}

// A document gives back only its first geometry. The others are reached through the mesh cache,
// under the file name, "#" and the id just as written, so "Box-lib" keeps its ending there.
TEST_F(ColladaLoaderTest, GeometriesAreCachedUnderTheFileNameAndTheirIds) {
    const std::string triangle = PositionsOnly() + Triangles(ColladaInput("VERTEX", "vtx", 0), "0 1 2");
    const std::string document =
        ColladaDocument(ColladaLibrary("geometries", ColladaGeometry("a", triangle) + ColladaGeometry("Box-lib", triangle)));
    irr::scene::IAnimatedMesh* mesh = Load(document, "Meshes/f.dae");
    ASSERT_NE(mesh, nullptr);
    irr::scene::IMeshCache* cache = mScene->getMeshCache();
    const std::string file = Asset("Meshes/f.dae");
    irr::scene::IAnimatedMesh* first = cache->getMeshByName((file + "#a").c_str());
    irr::scene::IAnimatedMesh* second = cache->getMeshByName((file + "#Box-lib").c_str());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first, mesh);
    EXPECT_NE(second, mesh);
    EXPECT_EQ(mesh->getAnimationSpeed(), 30.0f);
}

// The flag acts on the buffers made so far. Read before the primitives it finds none to change,
// and the buffer made afterwards keeps its culling.
TEST_F(ColladaLoaderTest, DoubleSidedAfterThePrimitivesOnly) {
    const std::string triangle = Triangles(ColladaInput("VERTEX", "vtx", 0), "0 1 2");
    const std::string sides = "<extra><technique><double_sided>1</double_sided></technique></extra>";
    irr::scene::IMeshBuffer* after = OnlyBuffer(OneGeometry(PositionsOnly() + triangle + sides));
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(after->getMaterial().BackfaceCulling);
    mScene->getMeshCache()->clear();
    irr::scene::IMeshBuffer* before = OnlyBuffer(OneGeometry(sides + PositionsOnly() + triangle));
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(before->getMaterial().BackfaceCulling);
}

// Each element is read alone into a matrix whose translation lies in M[12] to M[14].
TEST_F(ColladaLoaderTest, TransformElements) {
    struct Case {
        const char* element;
        bool zUp;
        std::vector<float> expected; // M[0..15]
    };
    // With Y up a translation's z is negated, and with Z up y and z change places, for a scale
    // too: "1 2 3" scales by 1, 3, 2. A rotation by 0 degrees and an empty scale both give the
    // identity, not a matrix of zeros. A matrix element is turned from rows to columns, which
    // moves 5 6 7 to M[12] to M[14], and its z is not negated.
    const Case cases[] = {
        {"<translate>1 2 3</translate>", false, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, -3, 1}},
        {"<translate>1 2 3</translate>", true, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 3, 2, 1}},
        {"<rotate>0 1 0 90</rotate>", false, {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1}},
        {"<rotate>0 0 1 0</rotate>", false, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"<scale>1 2 3</scale>", true, {1, 0, 0, 0, 0, 3, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}},
        {"<scale/>", false, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"<matrix>1 0 0 5 0 1 0 6 0 0 1 7 0 0 0 1</matrix>", false, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}},
    };
    for (const Case& c : cases) {
        CColladaFileLoader* loader = Element(c.element);
        loader->setZUp(c.zUp);
        irr::core::matrix4 m;
        ASSERT_TRUE(loader->readTransform(mXml, m)) << c.element;
        // Compared within a tolerance, because the cosine of 90 degrees does not come out as
        // exactly 0.
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], c.expected[static_cast<size_t>(i)], 1e-5f) << c.element << " M" << i;
        mLoader->drop();
        mLoader = nullptr;
        mXml->drop();
        mXml = nullptr;
    }
}

// Parts shared by the scene tests. The triangles carry the symbol "sym", which is no material's
// id, so only a binding in the scene can give them "green". Building this string reads kSquare
// through a default argument, so kSquare must stay defined above it: globals in one file are
// initialised in the order they are written.
const std::string kSceneLibraries =
    ColladaLibrary("geometries", ColladaGeometry("tri", PositionsOnly() + Triangles(ColladaInput("VERTEX", "vtx", 0),
                                                                                    "0 1 2", "sym"))) +
    ColladaLibrary("effects", ColladaEffect("fx", "lambert", "<diffuse><color>0 1 0 1</color></diffuse>")) +
    ColladaLibrary("materials", ColladaMaterial("green", "fx")) +
    ColladaLibrary("cameras", "<camera id=\"cam\"><optics><technique_common><perspective><yfov>45</yfov>"
                              "<znear>0.1</znear><zfar>50</zfar></perspective></technique_common></optics></camera>") +
    ColladaLibrary("lights", "<light id=\"lamp\"><technique_common><spot><color>1 0 0 1</color>"
                             "<falloff_angle>90</falloff_angle></spot></technique_common></light>");

// One document covers transforms, geometry, material binding, a camera and a light. Instances
// become nodes named after what they instance, so the tests look for "tri", "cam" and "lamp" and
// not only for the nodes that hold them.
TEST_F(ColladaLoaderTest, ScenesBecomeNamedNodes) {
    MakeSceneNodes();
    const std::string scene =
        "<library_visual_scenes><visual_scene id=\"world\">"
        "<node id=\"holder\"><translate>1 2 3</translate><rotate>0 1 0 90</rotate>"
        "<instance_geometry url=\"#tri\"><bind_material><technique_common>"
        "<instance_material symbol=\"sym\" target=\"#green\"/></technique_common></bind_material></instance_geometry>"
        "<instance_geometry url=\"#tri\"/></node>"
        "<node id=\"eye\"><instance_camera url=\"#cam\"/><instance_node url=\"#cam\"/></node>"
        "<node id=\"lit\"><instance_light url=\"#lamp\"/></node>"
        "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#world\"/></scene>";
    irr::scene::IAnimatedMesh* result = Load(ColladaDocument(kSceneLibraries + scene));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getMesh(0), nullptr); // the scene was made as nodes

    irr::scene::ISceneNode* world = mScene->getSceneNodeFromName("world");
    ASSERT_NE(world, nullptr);
    irr::scene::ISceneNode* holder = mScene->getSceneNodeFromName("holder");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getType(), irr::scene::ESNT_DUMMY_TRANSFORMATION);
    // One child for each instance_geometry; the first is the one with a material binding.
    ASSERT_EQ(holder->getChildren().size(), 2u);
    const irr::core::matrix4& transform =
        static_cast<irr::scene::IDummyTransformationSceneNode*>(holder)->getRelativeTransformationMatrix();
    // Translate x rotate: the rotation acts first, the translation stays as written.
    EXPECT_NEAR(transform[12], 1.0f, 1e-5f);
    EXPECT_NEAR(transform[14], -3.0f, 1e-5f);
    EXPECT_NEAR(transform[2], 1.0f, 1e-5f);
    irr::scene::ISceneNode* meshNode = *holder->getChildren().begin();
    EXPECT_STREQ(meshNode->getName(), "tri");
    ASSERT_EQ(meshNode->getType(), irr::scene::ESNT_MESH);
    // The binding gave the instanced buffers the green material.
    irr::scene::IMesh* mesh = static_cast<irr::scene::IMeshSceneNode*>(meshNode)->getMesh();
    ASSERT_NE(mesh, nullptr);
    // The colour is the diffuse of the effect behind "green": instance_material links the symbol
    // "sym" on the triangles to that material.
    EXPECT_EQ(mesh->getMeshBuffer(0)->getMaterial().DiffuseColor.color, 0xFF00FF00u);

    auto* camera = static_cast<irr::scene::ICameraSceneNode*>(mScene->getSceneNodeFromName("cam"));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(mScene->getActiveCamera(), camera);
    EXPECT_NEAR(camera->getFOV(), 1.2566371f, 1e-6f); // the yfov parameters are not read
    // The document asks for 0.1 and 50, so these values show that the camera keeps the engine's
    // own near and far planes.
    EXPECT_FLOAT_EQ(camera->getNearValue(), 1.0f);
    EXPECT_FLOAT_EQ(camera->getFarValue(), 3000.0f);

    auto* light = static_cast<irr::scene::ILightSceneNode*>(mScene->getSceneNodeFromName("lamp"));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getLightData().Type, irr::video::ELT_SPOT);
    EXPECT_EQ(light->getLightData().DiffuseColor.toSColor().color, 0xFFFF0000u);
    // The falloff angle is written in degrees and compared in radians: 90 gives about 1.5708.
    EXPECT_NEAR(light->getLightData().OuterCone, 90.0f * 0.017453292f, 1e-5f);
}

TEST_F(ColladaLoaderTest, LaterGeometriesFillForwardPrefabsAndCyclesAreRefused) {
    MakeSceneNodes();
    // The geometry is instanced before it is read; the second node instances itself through a
    // child, which would make nodes forever.
    const std::string scene =
        "<library_visual_scenes><visual_scene id=\"world\">"
        "<node id=\"early\"><instance_geometry url=\"#late\"/></node>"
        "<node id=\"loop\"><node id=\"inner\"><instance_node url=\"#loop\"/></node></node>"
        "</visual_scene><node id=\"stray\"/></library_visual_scenes>"
        "<library_geometries>" +
        ColladaGeometry("late", PositionsOnly() + Triangles(ColladaInput("VERTEX", "vtx", 0), "0 1 2")) +
        "</library_geometries><scene><instance_visual_scene url=\"#world\"/></scene>";
    // Neither the circle nor the stray node makes the load fail; each is skipped with one warning
    // and the rest of the scene is built.
    ASSERT_NE(Load(ColladaDocument(scene)), nullptr);
    EXPECT_EQ(mLog.Count("COLLADA loader warning: instance refers back to its own node"), 1u);
    EXPECT_EQ(mLog.Count("COLLADA loader warning: Wrong tag usage found"), 1u); // the node outside a scene
    irr::scene::ISceneNode* late = mScene->getSceneNodeFromName("late");
    ASSERT_NE(late, nullptr);
    ASSERT_EQ(late->getType(), irr::scene::ESNT_MESH);
    // The instance was made when the geometry had not been read, so a mesh here shows that the
    // later geometry filled in the prefab the instance already referred to.
    EXPECT_NE(static_cast<irr::scene::IMeshSceneNode*>(late)->getMesh(), nullptr);
    // The refused instance leaves the inner node empty, so it makes no node of its own.
    EXPECT_NE(mScene->getSceneNodeFromName("loop"), nullptr);
    EXPECT_EQ(mScene->getSceneNodeFromName("inner"), nullptr);
}

TEST_F(ColladaLoaderTest, RunawayInstancesAndNestingAreCut) {
    MakeSceneNodes();
    // Each library node instances the one before it twice: the last would make 2^18 nodes.
    std::string nodes = "<node id=\"n0\"><instance_light url=\"#lamp\"/></node>";
    // The document grows by one short node a step while the result doubles: n1 reaches the lamp
    // twice, n2 four times and n17 2^17 = 131072 times. A bound on the text alone would therefore
    // not help.
    for (int k = 1; k <= 17; ++k) {
        const std::string previous = "#n" + std::to_string(k - 1);
        nodes += "<node id=\"n" + std::to_string(k) + "\"><instance_node url=\"" + previous +
                 "\"/><instance_node url=\"" + previous + "\"/></node>";
    }
    // And a hierarchy nested far deeper than any real scene.
    std::string deep;
    for (int k = 0; k < 300; ++k) deep += "<node id=\"d" + std::to_string(k) + "\">";
    for (int k = 0; k < 300; ++k) deep += "</node>";
    const std::string document = ColladaDocument(
        kSceneLibraries + ColladaLibrary("nodes", nodes) +
        "<library_visual_scenes><visual_scene id=\"world\"><node id=\"top\"><instance_node url=\"#n17\"/></node>" +
        deep + "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#world\"/></scene>");
    ASSERT_NE(Load(document), nullptr);
    EXPECT_EQ(mLog.Count("COLLADA loader warning: instance too large, not made"), 1u);
    // The refusal covers the whole scene, so not even its root node is left behind.
    EXPECT_EQ(mScene->getSceneNodeFromName("world"), nullptr);
    // Comes from the nested nodes, which are skipped past some depth. The exact depth and the
    // number of messages are left open.
    EXPECT_GE(mLog.Count("COLLADA skipping section"), 1u);
}

// Needs no fixture: the prefabs are given null for both arguments, so these calls must return
// before using either. A scene with nothing in it makes no node, even when it has a transform of
// its own.
TEST(ColladaPrefabTest, TypeNamesAndEmptyScenes) {
    auto* camera = new CCameraPrefab("c");
    auto* base = new CPrefab("p");
    EXPECT_STREQ(camera->getTypeName().c_str(), "CCameraPrefab");
    EXPECT_STREQ(base->getTypeName().c_str(), "CPrefab");
    EXPECT_EQ(base->instantiate(nullptr, nullptr), nullptr);
    auto* scene = new CScenePrefab("s");
    scene->Transform.setTranslation(irr::core::vector3df(1, 2, 3));
    EXPECT_EQ(scene->instantiate(nullptr, nullptr), nullptr);
    scene->drop();
    base->drop();
    camera->drop();
}

TEST_F(ColladaLoaderTest, AnimationRecordsAndTheirReferences) {
    const std::string source = "<source id=\"times\"><float_array id=\"times-array\" count=\"2\">0 1</float_array>"
                               "<technique_common><accessor source=\"#times-array\" count=\"2\"/></technique_common></source>";
    const std::string sampler = "<sampler id=\"smp\"><input semantic=\"INPUT\" source=\"#times\"/>"
                                "<input semantic=\"OUTPUT\" source=\"#times\"/></sampler>";
    // In the first animation both channels name the same sampler, once with "#" and once without.
    // The second holds one fault of each kind: an input outside any sampler, a source with no
    // values, an input naming a missing source and a channel naming a missing sampler.
    CColladaFileLoader* loader = Element(
        "<library_animations><animation id=\"a\">" + source + sampler +
        "<channel source=\"#smp\" target=\"box/rotate\"/><channel source=\"smp\" target=\"box/translate\"/></animation>"
        "<animation id=\"b\"><input semantic=\"INPUT\" source=\"#x\"/><source id=\"empty\">"
        "<float_array count=\"0\"/><technique_common><accessor source=\"#empty-array\"/></technique_common></source>"
        "<sampler id=\"s2\"><input semantic=\"INPUT\" source=\"#empty\"/><input source=\"#gone\"/></sampler>"
        "<channel source=\"#nowhere\"/><channel source=\"#s2\"/></animation></library_animations>");
    // Set by hand, because there is no root element here to read it from, and animations are
    // refused below 1.4.
    loader->setVersion(10400);
    loader->parseLibrary(mXml);
    ASSERT_EQ(loader->getAnimations().size(), 2u);
    // References are settled once the library has been read, so no record may still be waiting for
    // its target.
    EXPECT_EQ(loader->getPendingAnimationRecordCount(), 0u);

    SColladaAnimation* first = loader->getAnimations()[0];
    ASSERT_NE(first->Channel, nullptr);
    EXPECT_EQ(first->Channel->Target, "box/translate"); // the second channel wins
    // This channel names its sampler without "#", so the reference is found in that form too.
    ASSERT_NE(first->Channel->Sampler, nullptr);
    ASSERT_EQ(first->Channel->Sampler->Inputs.size(), 2u);
    SColladaAnimationSource* times = first->Channel->Sampler->Inputs[0]->SourceRef;
    ASSERT_NE(times, nullptr);
    // Both inputs name one source and must point to the same record, not to a copy each.
    EXPECT_EQ(first->Channel->Sampler->Inputs[1]->SourceRef, times);
    ASSERT_NE(times->Data, nullptr);
    EXPECT_EQ(times->Data->Kind, 0u);
    EXPECT_EQ(times->Data->Count, 2);
    // The numbers are kept as the text they were written in.
    EXPECT_EQ(times->Data->Text, "0 1");
    EXPECT_EQ(times->AccessorSource, "#times-array");

    // Each fault in the second animation is reported once, and none of them stops the library from
    // being read to its end.
    EXPECT_EQ(mLog.Count("COLLADA reading animation: no sampler to associate with."), 1u);
    EXPECT_EQ(mLog.Count("COLLADA reading animation: channel source undefined"), 1u);
    EXPECT_EQ(mLog.Count("COLLADA reading animation: input source empty"), 1u);
    EXPECT_EQ(mLog.Count("COLLADA reading animation: input source undefined"), 1u);
    SColladaAnimation* second = loader->getAnimations()[1];
    ASSERT_NE(second->Channel, nullptr);
    ASSERT_NE(second->Channel->Sampler, nullptr);
    EXPECT_NE(second->Channel->Sampler->Inputs[0]->SourceRef, nullptr); // empty, but kept
}

// The version is checked before any record is made, so the list stays empty although the library
// holds an animation.
TEST_F(ColladaLoaderTest, AnimationsNeedVersionOneFour) {
    CColladaFileLoader* loader = Element("<library_animations><animation id=\"a\"/></library_animations>");
    loader->setVersion(10300);
    loader->parseLibrary(mXml);
    EXPECT_TRUE(loader->getAnimations().empty());
    EXPECT_EQ(mLog.Count("COLLADA reading animation: invalid collada version (< 1.4)"), 1u);
}

TEST_F(ColladaLoaderTest, SideFilesAnimateTheLoadedBuffers) {
    // The side file names the geometry "board" (its id less "-lib"); corner 3 is the first
    // corner of the second triangle, merged with corner 0.
    const std::string document = ColladaDocument(ColladaLibrary(
        "geometries", ColladaGeometry("board-lib", PositionsOnly() + Triangles(ColladaInput("VERTEX", "vtx", 0),
                                                                               "0 1 2 0 2 3"))));
    // The side file has to be in place before Load, which looks for it under the mesh's name with
    // the .x3g ending.
    EngineFolders::Write(Asset("Meshes/board.x3g"),
                         X3gDocument(kX3gScrolling + "<Geometry id=\"board\"><ColorChannel id=\"0\" material_id=\"0\" "
                                                     "vertex_id=\"3;5\"><KeyFrame timestamp=\"1\"><Color>1 0 0 1</Color>"
                                                     "</KeyFrame></ColorChannel></Geometry>"));
    irr::scene::IAnimatedMesh* mesh = Load(document, "Meshes/board.dae");
    ASSERT_NE(mesh, nullptr);
    irr::scene::IMeshBuffer* buffer = mesh->getMesh(0)->getMeshBuffer(0);
    MaterialAnimations* animations = FindMaterialAnimations(buffer);
    ASSERT_NE(animations, nullptr);
    // The animations are handed out through a base type, so the cast also checks that slot 0 holds
    // a texture animation.
    auto* texture = dynamic_cast<CTextureAnimation*>(animations->GetTexture(0));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->KeyTimes, (std::vector<uint32_t>{0, 500, 1000}));
    auto* color = dynamic_cast<CColorAnimation*>(animations->GetColor());
    ASSERT_NE(color, nullptr);
    // One track for each of the two corners in "3;5".
    ASSERT_EQ(color->getTracks().size(), 2u);
    // Corner 3 became vertex 0 (merged), corner 5 vertex 3.
    EXPECT_EQ(color->getTracks()[0].Vertex, 0u);
    EXPECT_EQ(color->getTracks()[1].Vertex, 3u);
    // Played on a controlled clock, vertex 3 takes the key's colour.
    ApplyColorAnimation(1000, buffer);
    // The key stands at timestamp 1 and the clock at 1000, so its colour applies in full: opaque
    // red replaces the white the vertex was loaded with.
    EXPECT_EQ(Vertex(buffer, 3).Color.color, 0xFFFF0000u);
}

TEST_F(ColladaLoaderTest, XMeshesGetTheirSideFilesToo) {
    // A text .x file of one triangle; the side file names the mesh by the file's base name.
    const std::string x = "xof 0303txt 0032\nMesh {\n 3;\n 0.0;0.0;0.0;,\n 1.0;0.0;0.0;,\n 0.0;1.0;0.0;;\n"
                          " 1;\n 3;0,1,2;;\n}\n";
    EngineFolders::Write(Asset("Meshes/tri.x3g"),
                         X3gDocument("<Geometry id=\"tri\"><ColorChannel id=\"0\" material_id=\"0\" vertex_id=\"2\">"
                                     "<KeyFrame timestamp=\"0\"><Color>0 0 1 1</Color></KeyFrame></ColorChannel>"
                                     "</Geometry>"));
    // Goes through a different loader from the Collada tests, so the side file and the animation
    // speed of 30 are shown not to depend on the mesh format.
    irr::scene::IAnimatedMesh* mesh = Load(x, "Meshes/tri.x");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getAnimationSpeed(), 30.0f);
    ASSERT_GE(mesh->getMesh(0)->getMeshBufferCount(), 1u);
    MaterialAnimations* animations = FindMaterialAnimations(mesh->getMesh(0)->getMeshBuffer(0));
    ASSERT_NE(animations, nullptr);
    auto* color = dynamic_cast<CColorAnimation*>(animations->GetColor());
    ASSERT_NE(color, nullptr);
    ASSERT_EQ(color->getTracks().size(), 1u);
    // The side file's corner 2 is vertex 2 here, as the triangle's corners are all different.
    EXPECT_EQ(color->getTracks()[0].Vertex, 2u);
}

TEST_F(ColladaLoaderTest, DocumentsEndingInsideATagAreRefused) {
    const std::string whole = ColladaGrid(2, false);
    // Adding 2 to the position of "<p>" keeps "<p" and cuts the ">", so the text ends inside a
    // tag.
    EXPECT_EQ(Load(whole.substr(0, whole.find("<p>") + 2)), nullptr);
    EXPECT_EQ(mLog.Count("CColladaFileLoader: No xml reader found."), 1u);
}

TEST_F(ColladaLoaderTest, XmlReadersStopInsideTheirCopy) {
    // Complete markup whose last attribute name has neither "=" nor a blank after it: the
    // stock reader's scan for one ran off the end of its buffer (found by fuzzing).
    const std::string text = "<COLLADA version=\"1.4.1\"><source id=\"g\"ra>";
    EngineFolders::Write(Asset("Meshes/odd.dae"), text);
    irr::io::IReadFile* file = mFiles->createAndOpenFile(Asset("Meshes/odd.dae").c_str());
    ASSERT_NE(file, nullptr);
    irr::io::IXMLReaderUTF8* reader = mFiles->createCheckedXMLReaderUTF8(file);
    file->drop();
    ASSERT_NE(reader, nullptr);
    int elements = 0;
    // The loop ending at all is part of the check, and both start tags must be reported, including
    // the one with the odd attribute.
    while (reader->read())
        if (reader->getNodeType() == irr::io::EXN_ELEMENT) ++elements;
    reader->drop();
    EXPECT_EQ(elements, 2);
    // Such a document still loads: it has a version and, like one without any geometry, gives an
    // empty mesh.
    EXPECT_NE(Load(text, "Meshes/odd.dae"), nullptr);
}

TEST_F(ColladaLoaderTest, OverAStockFileSystemTheLoaderGuardsItsOwnReader) {
    // Built on the stock file system, so the checks of our own CFileSystem are not in play and the
    // loader has to make them itself.
    auto* loader = new CColladaFileLoader(mScene, HelperDevice::GetFileSystem());
    const std::string grid = ColladaGrid(2, false);
    // The first two are refused, the third gives a mesh without geometry, and the last loads in
    // full.
    const std::string documents[] = {grid.substr(0, grid.find("<p>") + 2), "<COLLADA version=\"1.4.1\"><a><!x></a>",
                                     "<COLLADA version=\"1.4.1\"><source id=\"g\"ra>", grid};
    for (const std::string& text : documents) {
        auto* file = new MemoryReadFile(text.data(), static_cast<long>(text.size()), "stock.dae", nullptr);
        irr::scene::IAnimatedMesh* mesh = loader->createMesh(file);
        file->drop();
        // Rows are told apart by their address in the array, so the order of the documents and
        // these numbers must be changed together.
        if (&text == &documents[3]) {
            ASSERT_NE(mesh, nullptr);
            // A grid of 2 x 2 cells has 3 x 3 = 9 distinct corners.
            EXPECT_EQ(mesh->getMesh(0)->getMeshBuffer(0)->getVertexCount(), 9u);
        } else if (&text == &documents[2]) {
            EXPECT_NE(mesh, nullptr);
        } else {
            EXPECT_EQ(mesh, nullptr);
        }
        if (mesh) mesh->drop();
    }
    // One message for each of the two refused documents.
    EXPECT_EQ(mLog.Count("CColladaFileLoader: No xml reader found."), 2u);
    loader->drop();
}

TEST_F(ColladaLoaderTest, GeneratedGridsLoadInBothLayouts) {
    struct Case {
        bool declaredSets;
        irr::video::E_VERTEX_TYPE type;
        irr::u32 vertices;
    };
    // A 4x4 grid has 25 distinct corners; without merging each of the 96 corners is a vertex.
    const Case cases[] = {{false, irr::video::EVT_STANDARD, 25}, {true, irr::video::EVT_2TCOORDS, 96}};
    // Sixteen cells of two triangles make 96 indices in both layouts; the layouts differ in how
    // many vertices those indices share.
    for (const Case& c : cases) {
        mScene->getMeshCache()->clear();
        irr::scene::IMeshBuffer* buffer = OnlyBuffer(ColladaGrid(4, c.declaredSets));
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->getVertexType(), c.type);
        EXPECT_EQ(buffer->getVertexCount(), c.vertices);
        EXPECT_EQ(buffer->getIndexCount(), 96u);
    }
}

} // namespace
