// The model loader over our own writers' files: one cube model in every version family, in both
// forms, loads into the same records (meshes, materials, nodes, skin, animation), the layouts
// each version picks are honoured, and damaged files (cut short anywhere, sections placed past
// the end, counts far larger than the file, indices past the vertices, bone links that loop) are
// refused without a read outside the file. OBJ models become one part per material used.
#include "palo/scene3d/Bundle3D.h"
#include "support/ModelBundleWriter.h"
#include "support/ModelFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using palo2d::Bundle3D;
using TestSupport::CubeModel;
using TestSupport::ModelVersionIs;
using TestSupport::ModelFolder;

// Lets unique_ptr return the bundle through destroyBundle. A failing ASSERT leaves its function at
// once, so cleanup written at the end of a test would be skipped.
struct BundleDeleter {
    void operator()(Bundle3D* bundle) const { Bundle3D::destroyBundle(bundle); }
};
using BundlePtr = std::unique_ptr<Bundle3D, BundleDeleter>;

// Holds the outcome of each load call next to the record it filled, so a test can tell a refused
// section from one that loaded empty. The flags start out false and stay so for calls that were
// not reached.
struct LoadedModel {
    bool loaded = false;
    bool meshesLoaded = false, materialsLoaded = false, nodesLoaded = false, skinLoaded = false;
    bool animationLoaded = false, namedAnimationLoaded = false;
    palo2d::MeshDatas meshes;
    palo2d::MaterialDatas materials;
    palo2d::NodeDatas nodes;
    palo2d::SkinData skin;
    palo2d::Animation3DData animation;
    palo2d::Animation3DData namedAnimation;
};

// Fills the model through a reference because ASSERT macros need a function that returns void. The
// bundle is destroyed on return, so callers examine records that must stand without it.
void LoadEverything(const std::string& path, LoadedModel& model) {
    BundlePtr bundle(Bundle3D::createBundle());
    ASSERT_TRUE(bundle);
    model.loaded = bundle->load(path.c_str());
    // A refused file is a valid outcome here, not a test failure: the damage tests check the flag
    // themselves.
    if (!model.loaded) return;
    model.meshesLoaded = bundle->loadMeshes(model.meshes);
    model.materialsLoaded = bundle->loadMaterials(model.materials);
    model.nodesLoaded = bundle->loadNodes(model.nodes);
    model.skinLoaded = bundle->loadSkinData("", model.skin);
    // The animation is asked for twice, by the empty id and by its own id "take", so that both
    // ways of finding it are exercised on each file.
    model.animationLoaded = bundle->loadAnimationData("", model.animation);
    model.namedAnimationLoaded = bundle->loadAnimationData("take", model.namedAnimation);
}

// The reference to an array of 16 makes the compiler reject an array of another length. ASSERT
// stops at the first element that differs, but it leaves just this helper, and the caller carries
// on with its next check.
void ExpectMatrix(const palo2d::Mat4& matrix, const float (&expected)[16], const std::string& what) {
    for (int i = 0; i < 16; ++i) ASSERT_EQ(matrix.m[i], expected[i]) << what << ", element " << i;
}

void ExpectIdentity(const palo2d::Mat4& matrix, const std::string& what) {
    float identity[16];
    CubeModel::Moved(identity, 0, 0, 0);
    ExpectMatrix(matrix, identity, what);
}

// The single flag marks the layouts that hold one mesh without named parts, and binary tells the
// two file forms apart. Together they decide which counters the loader fills; vertices,
// attributes, indices and boxes must be the same in every case.
void ExpectCubeMesh(const palo2d::MeshDatas& meshes, bool single, bool binary, const std::string& what) {
    const CubeModel cube;
    ASSERT_EQ(meshes.meshes.size(), 1u) << what;
    const palo2d::MeshData& mesh = *meshes.meshes[0];
    EXPECT_EQ(std::vector<float>(mesh.vertices.begin(), mesh.vertices.end()), cube.vertices) << what;
    // Two attributes of 3 floats make 6 floats, or 24 bytes, a vertex, so 48 floats are 8
    // vertices.
    EXPECT_EQ(mesh.vertexFloatCount, 48) << what;
    ASSERT_EQ(mesh.attributes.size(), 2u) << what;
    EXPECT_EQ(mesh.attributes[0].attributeId, 0) << what;
    EXPECT_EQ(mesh.attributes[1].attributeId, 6) << what;
    for (const auto& attribute : mesh.attributes) {
        EXPECT_EQ(attribute.components, 3) << what;
        EXPECT_EQ(attribute.sizeInBytes, 12) << what;
        // 5126 is OpenGL's value for GL_FLOAT.
        EXPECT_EQ(attribute.glType, 5126u) << what;
    }
    EXPECT_EQ(mesh.getVertexSizeInBytes(), 24) << what;
    // The attribute list is filled in each layout, but this separate counter stays 0 in the binary
    // single mesh layout. The size of the list is therefore the count to rely on.
    EXPECT_EQ(mesh.attributeCount, single && binary ? 0 : 2) << what;
    ASSERT_EQ(mesh.partIndices.size(), 1u) << what;
    EXPECT_EQ(std::vector<uint16_t>(mesh.partIndices[0].begin(), mesh.partIndices[0].end()), cube.indices) << what;
    ASSERT_EQ(mesh.partBoxes.size(), 1u) << what;
    EXPECT_EQ(mesh.partBoxes[0].min.x, -1.0f) << what;
    EXPECT_EQ(mesh.partBoxes[0].max.z, 1.0f) << what;
    if (single) {
        EXPECT_TRUE(mesh.partIds.empty()) << what;
        EXPECT_EQ(mesh.partCount, 0) << what;
    } else {
        ASSERT_EQ(mesh.partIds.size(), 1u) << what;
        EXPECT_EQ(mesh.partIds[0], "cube_part") << what;
        EXPECT_EQ(mesh.partCount, 1) << what;
    }
}

// The old layouts carry a texture path and little else, so ids stay empty and both wrap modes take
// the default. The newer ones name the material and its wrap modes, here a different one for each
// direction, which would reveal the two being swapped.
void ExpectCubeMaterials(const palo2d::MaterialDatas& materials, bool oldLayout, bool binary, const std::string& folder,
                         const std::string& what) {
    ASSERT_EQ(materials.materials.size(), 1u) << what;
    const palo2d::MaterialData& material = materials.materials[0];
    ASSERT_EQ(material.textures.size(), 1u) << what;
    const palo2d::TextureData* texture = material.getTextureData(palo2d::TextureUsage::Diffuse);
    ASSERT_NE(texture, nullptr) << what;
    EXPECT_EQ(texture->filename, (folder + "/cube.png").c_str()) << what;
    EXPECT_EQ(texture->wrapS, 33071u) << what;
    if (oldLayout) {
        EXPECT_EQ(material.id, "") << what;
        EXPECT_EQ(texture->wrapT, 33071u) << what << ": the old layouts name no wrap mode";
        EXPECT_EQ(texture->id, "") << what;
    } else {
        EXPECT_EQ(material.id, "cubeskin") << what;
        EXPECT_EQ(texture->wrapT, 10497u) << what;
        // The texture's own id comes through from the binary form alone; the text form leaves it
        // empty.
        EXPECT_EQ(texture->id, binary ? "tex" : "") << what;
        // Comparing addresses shows that the lookup returns the element inside the list and not a
        // copy, so the pointer is good only as long as that list is not changed.
        EXPECT_EQ(materials.getMaterialData("cubeskin"), &material) << what;
    }
}

// With fromSkin the version has no node section to read, and the loader builds the nodes from the
// skin. The bone tree is the same either way, but the drawn node then has no id, and its part
// names neither mesh part nor material.
void ExpectCubeNodes(const palo2d::NodeDatas& nodes, bool fromSkin, const std::string& what) {
    const CubeModel cube;
    ASSERT_EQ(nodes.skeleton.size(), 1u) << what;
    const palo2d::NodeData& root = *nodes.skeleton[0];
    EXPECT_EQ(root.id, "root") << what;
    ExpectMatrix(root.transform, cube.rootTransform, what + ", root");
    ASSERT_EQ(root.children.size(), 1u) << what;
    EXPECT_EQ(root.children[0]->id, "bone") << what;
    ExpectMatrix(root.children[0]->transform, cube.boneTransform, what + ", bone");
    ASSERT_EQ(nodes.nodes.size(), 1u) << what;
    const palo2d::NodeData& drawn = *nodes.nodes[0];
    EXPECT_EQ(drawn.id, fromSkin ? "" : "cube") << what;
    // A skinned node of the 0.x versions keeps no transform of its own.
    ExpectIdentity(drawn.transform, what + ", drawn node");
    ASSERT_EQ(drawn.modelParts.size(), 1u) << what;
    const palo2d::ModelData& part = *drawn.modelParts[0];
    EXPECT_EQ(part.meshPartId, fromSkin ? "" : "cube_part") << what;
    EXPECT_EQ(part.materialId, fromSkin ? "" : "cubeskin") << what;
    ASSERT_EQ(part.bones.size(), 1u) << what;
    EXPECT_EQ(part.bones[0], "bone") << what;
    ASSERT_EQ(part.inverseBindPoses.size(), 1u) << what;
    ExpectMatrix(part.inverseBindPoses[0], cube.bindPose, what + ", bind pose");
}

// Bones are split into those that deform the mesh and those that are just nodes of the tree.
// Indices run over the skin bones first and the node bones after them: "bone" is 0 and "root" is
// 1. Hence the root index is 1, and the child map has the one entry 1 -> {0}.
void ExpectCubeSkin(const palo2d::SkinData& skin, const std::string& what) {
    const CubeModel cube;
    ASSERT_EQ(skin.skinBoneNames.size(), 1u) << what;
    EXPECT_EQ(skin.skinBoneNames[0], "bone") << what;
    ASSERT_EQ(skin.nodeBoneNames.size(), 1u) << what;
    EXPECT_EQ(skin.nodeBoneNames[0], "root") << what;
    ASSERT_EQ(skin.inverseBindPoses.size(), 1u) << what;
    ExpectMatrix(skin.inverseBindPoses[0], cube.bindPose, what);
    ASSERT_EQ(skin.skinBoneTransforms.size(), 1u) << what;
    ExpectMatrix(skin.skinBoneTransforms[0], cube.boneTransform, what);
    ASSERT_EQ(skin.nodeBoneTransforms.size(), 1u) << what;
    ExpectMatrix(skin.nodeBoneTransforms[0], cube.rootTransform, what);
    EXPECT_EQ(skin.rootBoneIndex, 1) << what;
    ASSERT_EQ(skin.boneChildren.size(), 1u) << what;
    ASSERT_EQ(skin.boneChildren.count(1), 1u) << what;
    EXPECT_EQ(std::vector<int32_t>(skin.boneChildren.at(1).begin(), skin.boneChildren.at(1).end()),
              std::vector<int32_t>({0}))
        << what;
}

void ExpectCubeAnimation(const palo2d::Animation3DData& animation, const std::string& what) {
    EXPECT_EQ(animation.totalTime, 0.5f) << what;
    // Checked before the calls to at(), which throw when the bone has no entry. The sizes are
    // asserted in the same way before the loop indexes into the lists.
    ASSERT_EQ(animation.rotationKeys.count("bone"), 1u) << what;
    const auto& rotations = animation.rotationKeys.at("bone");
    const auto& scales = animation.scaleKeys.at("bone");
    const auto& translations = animation.translationKeys.at("bone");
    ASSERT_EQ(rotations.size(), 2u) << what;
    ASSERT_EQ(scales.size(), 2u) << what;
    ASSERT_EQ(translations.size(), 2u) << what;
    for (int k = 0; k < 2; ++k) {
        const TestSupport::CubeKey& key = TestSupport::kCubeKeys[k];
        EXPECT_EQ(rotations[k].time, key.time) << what;
        EXPECT_EQ(rotations[k].key.z, key.rotation[2]) << what;
        EXPECT_EQ(rotations[k].key.w, key.rotation[3]) << what;
        EXPECT_EQ(scales[k].key.x, key.scale[0]) << what;
        EXPECT_EQ(translations[k].time, key.time) << what;
        EXPECT_EQ(translations[k].key.y, key.translation[1]) << what;
    }
}

const char* const kVersionFamilies[] = {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "1.2"};

TEST(Bundle3DTest, CubeInEveryVersionLoadsIntoTheSameRecordsInBothForms) {
    ModelFolder folder;
    for (const char* version : kVersionFamilies) {
        for (const bool binary : {false, true}) {
            const std::string what = std::string(binary ? "binary " : "text ") + version;
            // The text files get an upper case extension, so this also checks that the form is
            // picked without regard to case.
            const std::string path =
                binary ? folder.Write(std::string("cube") + version + ".c3b", TestSupport::CubeBundleBinary(version))
                       : folder.Write(std::string("cube") + version + ".C3T", TestSupport::CubeBundleText(version));
            LoadedModel model;
            LoadEverything(path, model);
            ASSERT_TRUE(model.loaded) << what;
            ASSERT_TRUE(model.meshesLoaded) << what;
            ASSERT_TRUE(model.materialsLoaded) << what;
            ASSERT_TRUE(model.nodesLoaded) << what;
            ASSERT_TRUE(model.skinLoaded) << what;
            ASSERT_TRUE(model.animationLoaded) << what;
            ASSERT_TRUE(model.namedAnimationLoaded) << what;
            // The two forms do not switch layouts at the same versions. Version 0.1 has the single
            // mesh layout in binary but the list layout in text, and 1.2 is the other way round;
            // 0.2 is single in both. The same flag selects the old material layout.
            const bool single = binary ? ModelVersionIs(version, {"0.1", "0.2"}) : ModelVersionIs(version, {"1.2", "0.2"});
            ExpectCubeMesh(model.meshes, single, binary, what);
            ExpectCubeMaterials(model.materials, single, binary, folder.Root(), what);
            // Unlike the mesh layout, the choice to build nodes from the skin depends on the
            // version alone, not on the form.
            ExpectCubeNodes(model.nodes, ModelVersionIs(version, {"0.1", "1.2", "0.2"}), what);
            ExpectCubeSkin(model.skin, what);
            ExpectCubeAnimation(model.animation, what);
            ExpectCubeAnimation(model.namedAnimation, what + ", by id");
        }
    }
}

TEST(Bundle3DTest, LoadPicksTheFormByExtensionAndKeepsTheFolder) {
    ModelFolder folder;
    const std::string binary = folder.Write("cube.c3b", TestSupport::CubeBundleBinary("0.6"));
    // One bundle serves the whole test, so each load also checks what the loader keeps or drops
    // from the file before it.
    BundlePtr bundle(Bundle3D::createBundle());
    EXPECT_FALSE(bundle->load(""));
    ASSERT_TRUE(bundle->load(binary.c_str()));
    EXPECT_TRUE(bundle->isBinary());
    EXPECT_EQ(bundle->getVersion(), "0.6");
    EXPECT_EQ(bundle->getModelPath(), (folder.Root() + "/").c_str());
    // The cube file holds five sections: mesh, material, node, skin and animation.
    EXPECT_EQ(bundle->getReferenceCount(), 5u);
    // The same path again is not read again: the file may be gone.
    std::filesystem::remove(binary);
    EXPECT_TRUE(bundle->load(binary.c_str()));
    const std::string other = folder.Write("cube.obj3", "x");
    EXPECT_FALSE(bundle->load(other.c_str()));
    // A failed load must also forget the path. If the old path stayed, loading that file again
    // would count as already done although its data is gone.
    EXPECT_EQ(bundle->getPath(), "");
    // Version bytes 1 and 2 read as "1.2", which builds its nodes from the skin.
    const std::string old = folder.Write("old.c3b", TestSupport::CubeBundleBinary("1.2"));
    ASSERT_TRUE(bundle->load(old.c_str()));
    EXPECT_EQ(bundle->getVersion(), "1.2");
    // Just the four leading bytes change and the rest is a sound file, so the refusal can come
    // from nothing but the magic.
    const std::string wrongMagic = folder.Write("magic.c3b", "C3BX" + TestSupport::CubeBundleBinary("0.6").substr(4));
    EXPECT_FALSE(bundle->load(wrongMagic.c_str()));
    EXPECT_EQ(bundle->getReferenceCount(), 0u);
    palo2d::MeshDatas meshes;
    EXPECT_FALSE(bundle->loadMeshes(meshes)) << "a failed load leaves no table";
    const std::string broken = folder.Write("broken.c3t", "{\"version\":\"0.3\",");
    EXPECT_FALSE(bundle->load(broken.c_str()));

    // A binary file, then a text file: the binary file's table goes with it (the sanitizers'
    // leak check sees it otherwise), and the text file's sections load.
    ASSERT_TRUE(bundle->load(old.c_str()));
    EXPECT_EQ(bundle->getReferenceCount(), 5u);
    const std::string text = folder.Write("cube.c3t", TestSupport::CubeBundleText("0.4"));
    ASSERT_TRUE(bundle->load(text.c_str()));
    EXPECT_FALSE(bundle->isBinary());
    // The reference table belongs to the binary form, so a text file reports no references even
    // though its sections load.
    EXPECT_EQ(bundle->getReferenceCount(), 0u);
    EXPECT_TRUE(bundle->loadMeshes(meshes));
    EXPECT_EQ(meshes.meshes.size(), 1u);
}

// Every file cut short: either a section fails or it holds exactly what the whole file holds.
TEST(Bundle3DTest, TruncatedBinaryFilesAreRefusedOrReadWhole) {
    ModelFolder folder;
    const CubeModel cube;
    for (const char* version : {"0.1", "0.3", "0.6"}) {
        const std::string whole = TestSupport::CubeBundleBinary(version);
        // Tries each length from the empty file up to one byte short of the whole, so the cut
        // falls inside every field of the file once.
        for (size_t length = 0; length < whole.size(); ++length) {
            const std::string what = std::string(version) + " cut at " + std::to_string(length);
            const std::string path = folder.Write("cut.c3b", whole.substr(0, length));
            LoadedModel model;
            LoadEverything(path, model);
            // The header takes ten bytes: four of magic, two of version and four for the number of
            // references. A shorter file cannot load. From ten bytes on, load may succeed or fail,
            // depending on how much of the reference table is left.
            if (length < 10) {
                EXPECT_FALSE(model.loaded) << what;
                continue;
            }
            // The meshes may load when the cut lies behind their section, but then they must be
            // complete.
            if (model.meshesLoaded) {
                ASSERT_EQ(model.meshes.meshes.size(), 1u) << what;
                ASSERT_EQ(model.meshes.meshes[0]->vertices.size(), cube.vertices.size()) << what;
                ASSERT_EQ(model.meshes.meshes[0]->partIndices[0].size(), cube.indices.size()) << what;
            } else {
                // A refusal halfway through must not leave a partly filled mesh behind.
                EXPECT_TRUE(model.meshes.meshes.empty()) << what;
            }
            if (model.skinLoaded) {
                EXPECT_EQ(model.skin.skinBoneNames.size(), 1u) << what;
            }
        }
    }
}

TEST(Bundle3DTest, SectionsPastTheEndAndCountsLargerThanTheFileAreRefused) {
    ModelFolder folder;
    auto sections = TestSupport::CubeBundleSections("0.6");
    // Builds a 0.6 file whose first section, the mesh, is replaced by the given bytes. It works on
    // a copy, so the cases do not affect each other and the sections after the mesh stay sound.
    const auto withMesh = [&](const std::string& mesh) {
        auto changed = sections;
        changed[0].bytes = mesh;
        return TestSupport::ModelBundleBytes(0, 6, changed);
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    using TestSupport::BundleBytes;
    // The sizes are chosen so that 32-bit byte arithmetic would wrap: 0x40000000 floats of 4 bytes
    // are exactly 2^32 bytes, which wraps to 0, and 0xFFFFFFF0 indices of 2 bytes also exceed 32
    // bits. In the index case, 3 floats at 3 a vertex make one vertex, so 0 is the sole valid
    // index and 1 is the first one past the end.
    const Case cases[] = {
        {"a vertex count of four billion", withMesh(BundleBytes().U32(1).U32(1).U32(3).String("GL_FLOAT")
                                                        .String("VERTEX_ATTRIB_POSITION").U32(0xFFFFFFFFu).Bytes())},
        {"an index count of four billion",
         withMesh(BundleBytes().U32(1).U32(1).U32(3).String("GL_FLOAT").String("VERTEX_ATTRIB_POSITION").U32(3)
                      .Float(0).Float(0).Float(0).U32(1).String("p").U32(0xFFFFFFF0u).Bytes())},
        {"an attribute count of four billion", withMesh(BundleBytes().U32(1).U32(0xFFFFFFFFu).Bytes())},
        {"an index past the vertices",
         withMesh(BundleBytes().U32(1).U32(1).U32(3).String("GL_FLOAT").String("VERTEX_ATTRIB_POSITION").U32(3)
                      .Float(0).Float(0).Float(0).U32(1).String("p").U32(3).U16(0).U16(0).U16(1)
                      .Float(0).Float(0).Float(0).Float(0).Float(0).Float(0).Bytes())},
        {"an attribute of a billion floats",
         withMesh(BundleBytes().U32(1).U32(1).U32(0x40000000u).String("GL_FLOAT").String("VERTEX_ATTRIB_POSITION")
                      .U32(3).Float(0).Float(0).Float(0).U32(1).String("p").U32(3).U16(0).U16(0).U16(0).Bytes())},
    };
    for (const Case& c : cases) {
        LoadedModel model;
        LoadEverything(folder.Write("damaged.c3b", c.bytes), model);
        // The load itself still succeeds, because the reference table is intact and the damage
        // appears when the mesh section is read.
        ASSERT_TRUE(model.loaded) << c.name;
        EXPECT_FALSE(model.meshesLoaded) << c.name;
        EXPECT_TRUE(model.meshes.meshes.empty()) << c.name;
        EXPECT_TRUE(model.materialsLoaded) << c.name << ": the other sections still load";
    }

    // A reference table that claims more entries than the file can hold.
    std::string table = TestSupport::CubeBundleBinary("0.6");
    // Bytes 6 to 9 hold the number of references, low byte first. They become 0x7FFFFFFF, the
    // largest count that is still positive as a signed 32-bit number, so a test for negative
    // values would not catch it.
    table[6] = table[7] = table[8] = '\xFF';
    table[9] = '\x7F';
    LoadedModel refused;
    LoadEverything(folder.Write("table.c3b", table), refused);
    EXPECT_FALSE(refused.loaded);

    // A section offset past the end: the seek is taken, the first read comes back short.
    for (auto& section : sections) {
        auto moved = sections;
        std::string bytes = TestSupport::ModelBundleBytes(0, 6, moved);
        // Find the reference and point it far away.
        const size_t at = bytes.find(section.id) + section.id.size() + 4;
        bytes[at] = bytes[at + 1] = '\x00';
        bytes[at + 2] = '\x00';
        // The offset is stored low byte first, so this high byte makes it 0x70000000, about 1.8
        // billion, far beyond the file yet positive as a signed number.
        bytes[at + 3] = '\x70';
        LoadedModel model;
        LoadEverything(folder.Write("offset.c3b", bytes), model);
        ASSERT_TRUE(model.loaded) << section.id;
        // The type codes pick the one loader that reads the moved section: 34 meshes, 16
        // materials, 36 skin, 2 nodes and 3 animations.
        if (section.type == 34) {
            EXPECT_FALSE(model.meshesLoaded) << section.id;
        }
        if (section.type == 16) {
            EXPECT_FALSE(model.materialsLoaded) << section.id;
        }
        if (section.type == 36) {
            EXPECT_FALSE(model.skinLoaded) << section.id;
        }
        if (section.type == 2) {
            // Nodes are judged by their empty lists and not by the returned flag, because
            // loadNodes can return true while leaving out a node it could not read.
            EXPECT_TRUE(model.nodes.nodes.empty() && model.nodes.skeleton.empty()) << section.id;
        }
        if (section.type == 3) {
            EXPECT_FALSE(model.animationLoaded) << section.id;
        }
    }
}

TEST(Bundle3DTest, DamagedTextMeshesAreRefused) {
    ModelFolder folder;
    // A single position attribute of three floats makes [1,2,3] exactly one vertex, so 0 is the
    // sole valid index in the cases below.
    const std::string attributes =
        "\"attributes\":[{\"size\":3,\"type\":\"GL_FLOAT\",\"attribute\":\"VERTEX_ATTRIB_POSITION\"}]";
    struct Case {
        const char* name;
        std::string json;
        bool loads;
    };
    // The sound case comes first and shows that the shared layout loads; the 0.2 cases after it
    // each change one value of it. A vertexsize of 2000000000 floats would be 8 billion bytes,
    // more than 32 bits can count. An attribute of size 0 gives a vertex no length, so there is
    // nothing to count vertices by.
    const Case cases[] = {
        {"sound", "{\"version\":\"0.2\",\"mesh\":[{" + attributes +
                       ",\"body\":[{\"vertexsize\":3,\"vertices\":[1,2,3],\"indexnum\":1,\"indices\":[0]}]}]}",
         true},
        {"more vertex floats than given", "{\"version\":\"0.2\",\"mesh\":[{" + attributes +
                                              ",\"body\":[{\"vertexsize\":2000000000,\"vertices\":[1,2,3],"
                                              "\"indexnum\":1,\"indices\":[0]}]}]}",
         false},
        {"more indices than given", "{\"version\":\"0.2\",\"mesh\":[{" + attributes +
                                        ",\"body\":[{\"vertexsize\":3,\"vertices\":[1,2,3],\"indexnum\":7,"
                                        "\"indices\":[0]}]}]}",
         false},
        {"a negative count", "{\"version\":\"0.2\",\"mesh\":[{" + attributes +
                                 ",\"body\":[{\"vertexsize\":-3,\"vertices\":[1,2,3],\"indexnum\":1,\"indices\":[0]}]}]}",
         false},
        {"an index past the vertices", "{\"version\":\"0.2\",\"mesh\":[{" + attributes +
                                           ",\"body\":[{\"vertexsize\":3,\"vertices\":[1,2,3],\"indexnum\":1,"
                                           "\"indices\":[1]}]}]}",
         false},
        {"a list mesh with an index past the vertices",
         "{\"version\":\"0.3\",\"meshes\":[{" + attributes + ",\"vertices\":[1,2,3],\"parts\":[{\"id\":\"a\","
                                                             "\"indices\":[0,0,5]}]}]}",
         false},
        {"an attribute of no floats", "{\"version\":\"0.3\",\"meshes\":[{\"attributes\":[{\"size\":0}],"
                                      "\"vertices\":[1,2,3],\"parts\":[{\"id\":\"a\",\"indices\":[0]}]}]}",
         false},
        {"no mesh at all", "{\"version\":\"1.2\"}", false},
    };
    for (const Case& c : cases) {
        BundlePtr bundle(Bundle3D::createBundle());
        // Each document is valid JSON, so load accepts it, and the refusal has to come from
        // loadMeshes.
        ASSERT_TRUE(bundle->load(folder.Write(std::string(c.name) + ".c3t", c.json).c_str())) << c.name;
        palo2d::MeshDatas meshes;
        EXPECT_EQ(bundle->loadMeshes(meshes), c.loads) << c.name;
        EXPECT_EQ(meshes.meshes.size(), c.loads ? 1u : 0u) << c.name;
    }
}

// A bone tree that names the root as a child, a bone twice, or a bone as its own ancestor would
// make node trees that own a node twice or contain themselves.
TEST(Bundle3DTest, BoneLinksThatLoopOrRepeatAreLeftOut) {
    ModelFolder folder;
    // Version 0.2 builds its nodes from the skin. The links read root -> a, a -> root, a -> b, b
    // -> a and root -> b. Dropping the link to the root, the one back to an ancestor and the
    // second parent of b leaves the chain root -> a -> b.
    const std::string json =
        "{\"version\":\"0.2\",\"skin\":[{\"bones\":[{\"node\":\"a\"},{\"node\":\"b\"}]},"
        "{\"id\":\"root\",\"children\":[{\"id\":\"a\",\"children\":[{\"id\":\"root\"},{\"id\":\"b\","
        "\"children\":[{\"id\":\"a\"}]}]},{\"id\":\"b\"}]}]}";
    BundlePtr bundle(Bundle3D::createBundle());
    ASSERT_TRUE(bundle->load(folder.Write("loop.c3t", json).c_str()));
    palo2d::NodeDatas nodes;
    ASSERT_TRUE(bundle->loadNodes(nodes));
    ASSERT_EQ(nodes.skeleton.size(), 1u);
    const palo2d::NodeData& root = *nodes.skeleton[0];
    EXPECT_EQ(root.id, "root");
    ASSERT_EQ(root.children.size(), 1u) << "b is a child of a already";
    const palo2d::NodeData& a = *root.children[0];
    EXPECT_EQ(a.id, "a");
    ASSERT_EQ(a.children.size(), 1u) << "the root is nobody's child";
    EXPECT_EQ(a.children[0]->id, "b");
    EXPECT_TRUE(a.children[0]->children.empty()) << "a is b's ancestor";
}

TEST(Bundle3DTest, ObjWithTwoMaterialsGivesOnePartPerMaterialUsed) {
    ModelFolder folder;
    // Material ids are positions in this file, so red is "0" and blue is "1", whatever order the
    // faces use them in.
    folder.Write("two.mtl", "newmtl red\nKd 1 0 0\nmap_Kd red.png\nnewmtl blue\nKd 0 0 1\n");
    // The first object switches from blue to red and back to blue. Its two blue faces must be
    // gathered into one part of 6 indices, with the red part of 3 indices placed before it.
    const std::string path = folder.Write(
        "two.obj",
        "mtllib two.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nvt 0 0\nvt 1 0\nvt 0 1\n"
        "o first\nusemtl blue\nf 1/1 2/2 3/3\nusemtl red\nf 1/1 3/3 4/1\nusemtl blue\nf 2/2 3/3 4/1\n"
        "o second\nusemtl blue\nf 1/1 2/2 4/1\n");
    palo2d::MeshDatas meshes;
    palo2d::MaterialDatas materials;
    palo2d::NodeDatas nodes;
    ASSERT_TRUE(Bundle3D::loadObj(meshes, materials, nodes, path.c_str(), nullptr));
    ASSERT_EQ(materials.materials.size(), 2u);
    EXPECT_EQ(materials.materials[0].id, "0");
    EXPECT_EQ(materials.materials[0].textures[0].filename, (folder.Root() + "/red.png").c_str());
    EXPECT_EQ(materials.materials[0].textures[0].wrapS, 33071u);
    // A material without a texture still gets a texture entry, with an empty file name.
    EXPECT_EQ(materials.materials[1].textures[0].filename, "") << "no diffuse texture";
    ASSERT_EQ(meshes.meshes.size(), 2u);
    ASSERT_EQ(nodes.nodes.size(), 2u);
    EXPECT_EQ(nodes.nodes[0]->id, "first");
    EXPECT_EQ(nodes.nodes[1]->id, "second");
    const palo2d::MeshData& first = *meshes.meshes[0];
    ASSERT_EQ(first.partIndices.size(), 2u) << "two materials, two parts";
    EXPECT_EQ(first.partIds[0], "0");
    EXPECT_EQ(first.partIds[1], "1");
    EXPECT_EQ(first.partIndices[0].size(), 3u) << "material 0 (red) first";
    EXPECT_EQ(first.partIndices[1].size(), 6u);
    ASSERT_EQ(nodes.nodes[0]->modelParts.size(), 2u);
    EXPECT_EQ(nodes.nodes[0]->modelParts[0]->materialId, "0");
    EXPECT_EQ(nodes.nodes[0]->modelParts[1]->materialId, "1");
    EXPECT_EQ(nodes.nodes[0]->modelParts[1]->meshPartId, "1");
    ASSERT_EQ(meshes.meshes[1]->partIds.size(), 1u);
    // In the first object part ids and material ids happen to be equal. Here they differ, part "2"
    // with material "1", which would reveal one being used for the other.
    EXPECT_EQ(meshes.meshes[1]->partIds[0], "2") << "part ids run over the whole file";
    EXPECT_EQ(nodes.nodes[1]->modelParts[0]->materialId, "1");
    // Positions and texture coordinates, no normals: five floats a vertex.
    ASSERT_EQ(first.attributes.size(), 2u);
    EXPECT_EQ(first.attributes[1].attributeId, 2);
    // Three position floats and two texture coordinate floats of 4 bytes each.
    EXPECT_EQ(first.getVertexSizeInBytes(), 20);
    // OBJ loading leaves these counters at 0 although the lists are filled, so code that uses such
    // meshes has to take the sizes of the lists.
    EXPECT_EQ(first.partCount, 0);
    EXPECT_EQ(first.vertexFloatCount, 0);
    // Every index names a vertex the mesh holds.
    for (const auto& part : first.partIndices) {
        for (uint16_t index : part) EXPECT_LT(index * 5u, first.vertices.size());
    }
    // Part 0 is the red face over vertices 1, 3 and 4, and vertex 4 is the one at z = 1.
    EXPECT_EQ(first.partBoxes[0].max.z, 1.0f);
}

TEST(Bundle3DTest, ObjFacesWithoutMaterialComeFirstAndMaterialFilesStayInTheirFolder) {
    ModelFolder folder;
    // The model sits one folder down, so that "../outside.mtl" names a file that really exists. An
    // empty material list then means the file was not read, not that it was missing.
    std::filesystem::create_directories(folder.Root() + "/models");
    folder.Write("outside.mtl", "newmtl hidden\nmap_Kd hidden.png\n");
    const std::string path =
        folder.Write("models/plain.obj", "mtllib ../outside.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nusemtl hidden\nf 3 2 1\n");
    palo2d::MeshDatas meshes;
    palo2d::MaterialDatas materials;
    palo2d::NodeDatas nodes;
    ASSERT_TRUE(Bundle3D::loadObj(meshes, materials, nodes, path.c_str(), nullptr));
    EXPECT_TRUE(materials.materials.empty()) << "the material file outside the model's folder is not read";
    ASSERT_EQ(meshes.meshes.size(), 1u);
    ASSERT_EQ(nodes.nodes[0]->modelParts.size(), 1u);
    // "hidden" was never defined, so the face after usemtl falls back to no material and shares a
    // part with the face before it.
    EXPECT_EQ(nodes.nodes[0]->modelParts[0]->materialId, "");
    EXPECT_EQ(meshes.meshes[0]->attributes.size(), 1u) << "positions only";
    // Both faces use the same three vertices in opposite order. They are stored once, giving 3 * 3
    // = 9 floats rather than 18.
    EXPECT_EQ(meshes.meshes[0]->vertices.size(), 9u);

    // A face naming a vertex that is not there.
    const std::string broken = folder.Write("broken.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n");
    EXPECT_FALSE(Bundle3D::loadObj(meshes, materials, nodes, broken.c_str(), nullptr));
    // The records still held the previous model when this call was made, so a failed load must
    // empty what it was given and not just add nothing.
    EXPECT_TRUE(meshes.meshes.empty() && nodes.nodes.empty() && materials.materials.empty());
    EXPECT_FALSE(Bundle3D::loadObj(meshes, materials, nodes, (folder.Root() + "/none.obj").c_str(), nullptr));
}

} // namespace
