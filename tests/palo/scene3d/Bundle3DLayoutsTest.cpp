// What each version's layouts mean beyond the cube: how animations are found by id, which key
// transforms a binary key carries, where a marked bone sends its root, which node transforms
// the old versions drop, and how a node that cannot be read is left out.
#include "palo/scene3d/Bundle3D.h"
#include "support/ModelBundleWriter.h"
#include "support/ModelFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using palo2d::Bundle3D;
using TestSupport::BundleBytes;
using TestSupport::ModelBundleBytes;
using TestSupport::ModelSection;

class LayoutBundle {
public:
    explicit LayoutBundle(const std::string& path) : mBundle(Bundle3D::createBundle()) { mLoaded = mBundle->load(path.c_str()); }
    ~LayoutBundle() { Bundle3D::destroyBundle(mBundle); }
    LayoutBundle(const LayoutBundle&) = delete;
    LayoutBundle& operator=(const LayoutBundle&) = delete;
    Bundle3D* operator->() const { return mBundle; }
    bool loaded() const { return mLoaded; }

private:
    Bundle3D* mBundle;
    bool mLoaded = false;
};

// One animation of one bone "b" whose keys are (time, flags) pairs; every flagged transform is
// written with the values 1, 2, 3(, 4).
std::string AnimationBytes(const std::string& id, float length, std::initializer_list<std::pair<float, int>> keys,
                           bool flagsByte) {
    BundleBytes out;
    out.String(id).Float(length).U32(1).String("b").U32(static_cast<uint32_t>(keys.size()));
    for (const auto& [time, flags] : keys) {
        out.Float(time);
        if (flagsByte) out.U8(static_cast<uint8_t>(flags));
        if (flags & 1) out.Float(1).Float(2).Float(3).Float(4);
        if (flags & 2) out.Float(1).Float(2).Float(3);
        if (flags & 4) out.Float(1).Float(2).Float(3);
    }
    return out.Bytes();
}

TEST(Bundle3DLayoutsTest, BinaryAnimationsAreFoundByTheirVersionsRules) {
    TestSupport::ModelFolder folder;
    // Version 0.4: the first animation section whatever its id; the file's animations are
    // scanned for the wanted one.
    const std::string list = BundleBytes().U32(2).Bytes() + AnimationBytes("walk", 1.0f, {{0.0f, 7}}, true) +
                             AnimationBytes("take", 2.0f, {{0.0f, 4}, {1.0f, 0}}, true);
    LayoutBundle old(folder.Write("old.c3b", ModelBundleBytes(0, 4, {{"whatever", 3, list}})));
    ASSERT_TRUE(old.loaded());
    palo2d::Animation3DData animation;
    ASSERT_TRUE(old->loadAnimationData("take", animation));
    EXPECT_EQ(animation.totalTime, 2.0f);
    ASSERT_EQ(animation.translationKeys.at("b").size(), 1u) << "flags 4: a translation only";
    EXPECT_EQ(animation.translationKeys.at("b")[0].key.z, 3.0f);
    EXPECT_TRUE(animation.rotationKeys.at("b").empty()) << "flags 0: nothing but the time";
    EXPECT_TRUE(animation.scaleKeys.at("b").empty());
    ASSERT_TRUE(old->loadAnimationData("", animation));
    EXPECT_EQ(animation.totalTime, 1.0f) << "the empty id takes the first";
    EXPECT_FALSE(old->loadAnimationData("run", animation));
    EXPECT_EQ(animation.totalTime, 0.0f) << "no match empties the record";
    EXPECT_TRUE(animation.rotationKeys.empty());

    // Version 0.5: the section whose id is the wanted id followed by "animation", one animation
    // in it, which must carry the wanted id itself.
    LayoutBundle later(folder.Write(
        "later.c3b", ModelBundleBytes(0, 5, {{"walkanimation", 3, AnimationBytes("walk", 1.0f, {{0.0f, 1}}, true)},
                                             {"takeanimation", 3, AnimationBytes("other", 2.0f, {{0.0f, 1}}, true)}})));
    ASSERT_TRUE(later.loaded());
    ASSERT_TRUE(later->loadAnimationData("walk", animation));
    ASSERT_EQ(animation.rotationKeys.at("b").size(), 1u);
    EXPECT_EQ(animation.rotationKeys.at("b")[0].key.w, 4.0f);
    EXPECT_FALSE(later->loadAnimationData("take", animation)) << "the section's animation is another";
    EXPECT_FALSE(later->loadAnimationData("run", animation)) << "no section of that id";

    // Version 0.3 keys carry all three transforms and no flags byte.
    LayoutBundle oldest(folder.Write(
        "oldest.c3b", ModelBundleBytes(0, 3, {{"a", 3, BundleBytes().U32(1).Bytes() +
                                                           AnimationBytes("take", 1.0f, {{0.5f, 7}}, false)}})));
    ASSERT_TRUE(oldest->loadAnimationData("", animation));
    EXPECT_EQ(animation.scaleKeys.at("b").size(), 1u);
    EXPECT_EQ(animation.translationKeys.at("b")[0].time, 0.5f);

    // A key cut short fails at once.
    const std::string cut = AnimationBytes("take", 1.0f, {{0.0f, 7}}, true);
    LayoutBundle shortKey(folder.Write("short.c3b", ModelBundleBytes(0, 6, {{"takeanimation", 3, cut.substr(0, cut.size() - 2)}})));
    EXPECT_FALSE(shortKey->loadAnimationData("", animation));
}

float kMoved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};

TEST(Bundle3DLayoutsTest, BinaryNodesFollowTheirMarksAndOldVersionsDropSkinnedTransforms) {
    TestSupport::ModelFolder folder;
    BundleBytes nodes;
    nodes.U32(2);
    // A root left unmarked whose child is marked as a bone, and a drawn node with one bone.
    nodes.String("hips").U8(0).Matrix(kMoved).U32(0).U32(1);
    nodes.String("spine").U8(1).Matrix(kMoved).U32(0).U32(0);
    nodes.String("body").U8(0).Matrix(kMoved).U32(1).String("p").String("m").U32(1).String("spine").Matrix(kMoved);
    nodes.U32(1).U32(2).U32(9).U32(9).U32(0);
    for (const auto& [minor, keepsSkinnedTransform] : {std::pair{6, false}, std::pair{7, true}}) {
        LayoutBundle bundle(folder.Write("nodes" + std::to_string(minor) + ".c3b",
                                         ModelBundleBytes(0, static_cast<uint8_t>(minor), {{"n", 2, nodes.Bytes()}})));
        palo2d::NodeDatas result;
        ASSERT_TRUE(bundle->loadNodes(result));
        ASSERT_EQ(result.skeleton.size(), 1u) << minor;
        EXPECT_EQ(result.skeleton[0]->id, "hips") << "a marked bone sends its root to the skeleton";
        ASSERT_EQ(result.nodes.size(), 1u) << minor;
        const palo2d::NodeData& body = *result.nodes[0];
        ASSERT_EQ(body.modelParts.size(), 1u);
        EXPECT_EQ(body.modelParts[0]->bones[0], "spine");
        EXPECT_EQ(body.transform.m[12], keepsSkinnedTransform ? 5.0f : 0.0f) << minor;
        EXPECT_EQ(result.skeleton[0]->transform.m[12], 5.0f) << "an unskinned node of two keeps its transform";
    }

    // A part without a material is no node; its list stops there.
    BundleBytes broken;
    broken.U32(2).String("a").U8(0).Matrix(kMoved).U32(1).String("p").String("").U32(0).U32(0).U32(0);
    LayoutBundle refused(folder.Write("broken.c3b", ModelBundleBytes(0, 6, {{"n", 2, broken.Bytes()}})));
    palo2d::NodeDatas none;
    EXPECT_TRUE(refused->loadNodes(none));
    EXPECT_TRUE(none.nodes.empty() && none.skeleton.empty());
}

TEST(Bundle3DLayoutsTest, OldBinaryMeshesMapUsageCodesAndMaterialListsStopAtAnEmptyPath) {
    TestSupport::ModelFolder folder;
    BundleBytes mesh;
    mesh.U32(2).U32(3).U32(3).U32(9).U32(1).U32(4);
    for (int i = 0; i < 4; ++i) mesh.Float(static_cast<float>(i));
    mesh.U32(0);
    BundleBytes materials;
    materials.U32(3).String("a.png").String("").String("c.png");
    LayoutBundle bundle(folder.Write("old.c3b", ModelBundleBytes(0, 2, {{"m", 34, mesh.Bytes()}, {"t", 16, materials.Bytes()}})));
    palo2d::MeshDatas meshes;
    ASSERT_TRUE(bundle->loadMeshes(meshes));
    EXPECT_EQ(meshes.meshes[0]->attributes[0].attributeId, 6) << "usage 3 is the normal";
    EXPECT_EQ(meshes.meshes[0]->attributes[1].attributeId, 9) << "usage 9 stays";
    palo2d::MaterialDatas loaded;
    ASSERT_TRUE(bundle->loadMaterials(loaded));
    ASSERT_EQ(loaded.materials.size(), 1u);
    EXPECT_EQ(loaded.materials[0].textures[0].filename, (folder.Root() + "/a.png").c_str());

    // The mesh list layout of version 0.6 must carry its part's box: cut inside it, no meshes.
    const std::string whole = TestSupport::CubeBundleSections("0.6")[0].bytes;
    LayoutBundle cut(folder.Write("cut.c3b", ModelBundleBytes(0, 6, {{"m", 34, whole.substr(0, whole.size() - 3)}})));
    EXPECT_FALSE(cut->loadMeshes(meshes));
    EXPECT_TRUE(meshes.meshes.empty());
}

TEST(Bundle3DLayoutsTest, TextNodesAnimationsAndSkinlessOldFiles) {
    TestSupport::ModelFolder folder;
    const std::string moved = "[1,0,0,0,0,1,0,0,0,0,1,0,5,6,7,1]";
    const std::string json =
        "{\"version\":\"0.3\",\"nodes\":[{\"id\":\"lost\",\"parts\":[{\"meshpartid\":\"p\",\"materialid\":\"\"}]},"
        "{\"id\":\"kept\",\"transform\":" + moved + ",\"children\":[{\"id\":\"child\",\"transform\":" + moved +
        "}]}],\"animations\":[{\"id\":\"a\",\"length\":1},{\"id\":\"a\",\"length\":2,\"bones\":[{\"boneId\":\"b\","
        "\"keyframes\":[{\"keytime\":0.25,\"rotation\":[0,0,0,1]}]}]}]}";
    LayoutBundle bundle(folder.Write("nodes.c3t", json));
    ASSERT_TRUE(bundle.loaded());
    palo2d::NodeDatas nodes;
    ASSERT_TRUE(bundle->loadNodes(nodes));
    ASSERT_EQ(nodes.nodes.size(), 1u) << "the node whose part names no material is left out";
    EXPECT_EQ(nodes.nodes[0]->id, "kept");
    EXPECT_EQ(nodes.nodes[0]->transform.m[12], 5.0f);
    palo2d::Animation3DData animation;
    ASSERT_TRUE(bundle->loadAnimationData("a", animation));
    EXPECT_EQ(animation.totalTime, 2.0f) << "the later of two equal ids";
    EXPECT_EQ(animation.rotationKeys.at("b").size(), 1u);
    EXPECT_TRUE(animation.translationKeys.at("b").empty()) << "present but empty";
    EXPECT_FALSE(bundle->loadAnimationData("z", animation));

    // The only node of a version 0.3 file drops its transform; version 0.7 keeps it.
    for (const char* version : {"0.3", "0.7"}) {
        LayoutBundle single(folder.Write(std::string("single") + version + ".c3t",
                                         std::string("{\"version\":\"") + version +
                                             "\",\"nodes\":[{\"id\":\"n\",\"transform\":" + moved + "}]}"));
        palo2d::NodeDatas one;
        ASSERT_TRUE(single->loadNodes(one));
        ASSERT_EQ(one.nodes.size(), 1u);
        EXPECT_EQ(one.nodes[0]->transform.m[12], std::string(version) == "0.7" ? 5.0f : 0.0f) << version;
    }

    // A version 1.2 document without a skin still gives one node with one part.
    LayoutBundle skinless(folder.Write("skinless.c3t", "{\"version\":[1,2]}"));
    palo2d::NodeDatas plain;
    ASSERT_TRUE(skinless->loadNodes(plain));
    ASSERT_EQ(plain.nodes.size(), 1u);
    ASSERT_EQ(plain.nodes[0]->modelParts.size(), 1u);
    EXPECT_EQ(plain.nodes[0]->modelParts[0]->meshPartId, "");
    EXPECT_TRUE(plain.skeleton.empty());
}

} // namespace
