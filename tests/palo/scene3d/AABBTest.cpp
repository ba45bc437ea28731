// The bounding box: the empty box gives way to the first box or point merged into it, a
// transform boxes the eight moved corners, and the name tables and records that loaders share.
#include "palo/runtime/Mat4.h"
#include "palo/runtime/Quaternion.h"
#include "palo/scene3d/AABB.h"
#include "palo/scene3d/Bundle3D.h"
#include "palo/scene3d/Bundle3DData.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using palo2d::AABB;
using palo2d::Vec3;

// Compares all six bounds; the label tells which step failed. For the 99999 of an empty box the
// tolerance amounts to exact equality, since neighbouring floats there are about 0.008 apart.
void ExpectBox(const AABB& box, Vec3 min, Vec3 max, const char* what) {
    EXPECT_NEAR(box.min.x, min.x, 1e-5f) << what;
    EXPECT_NEAR(box.min.y, min.y, 1e-5f) << what;
    EXPECT_NEAR(box.min.z, min.z, 1e-5f) << what;
    EXPECT_NEAR(box.max.x, max.x, 1e-5f) << what;
    EXPECT_NEAR(box.max.y, max.y, 1e-5f) << what;
    EXPECT_NEAR(box.max.z, max.z, 1e-5f) << what;
}

// One box is carried through the first steps, so each expected result builds on the one before and
// the order of the calls matters.
TEST(AABBTest, EmptyBoxGivesWayAndTransformsBoxTheMovedCorners) {
    AABB box;
    // Empty means min above max on every axis, so the first merge replaces both bounds.
    ExpectBox(box, Vec3(99999, 99999, 99999), Vec3(-99999, -99999, -99999), "empty");
    box.merge(AABB(Vec3(0, 0, 0), Vec3(1, 1, 1)));
    ExpectBox(box, Vec3(0, 0, 0), Vec3(1, 1, 1), "merged into the empty box");
    // This box is flat in z at 0.5, inside the present 0..1, so z stays while x grows down to -2
    // and y up to 3.
    box.merge(AABB(Vec3(-2, 0.5f, 0.5f), Vec3(0, 3, 0.5f)));
    ExpectBox(box, Vec3(-2, 0, 0), Vec3(1, 3, 1), "merged");

    // A null array is accepted with a count of 0 and must leave the box as it was.
    box.updateMinMax(nullptr, 0);
    ExpectBox(box, Vec3(-2, 0, 0), Vec3(1, 3, 1), "no points");
    const Vec3 points[2] = {Vec3(5, -1, 0), Vec3(0, 0, 9)};
    // The points extend the box and do not restart it: x min -2 and y max 3 survive from the
    // merge, while the points bring y min -1, x max 5 and z max 9.
    box.updateMinMax(points, 2);
    ExpectBox(box, Vec3(-2, -1, 0), Vec3(5, 3, 9), "points");

    AABB turned(Vec3(0, 0, 0), Vec3(1, 1, 1));
    palo2d::Mat4 rotation;
    // A quaternion holds the half angle: 0.7853982 is pi / 4, for a turn of pi / 2.
    palo2d::Mat4::createRotation(palo2d::Quaternion(0, 0, std::sin(0.7853982f), std::cos(0.7853982f)), &rotation);
    turned.transform(rotation);
    // The turn takes (1, 0) to (0, 1) and (0, 1) to (-1, 0), so the unit square moves to x -1..0
    // and z is untouched.
    ExpectBox(turned, Vec3(-1, 0, 0), Vec3(0, 1, 1), "a quarter turn about z");

    AABB empty;
    empty.transform(palo2d::Mat4::IDENTITY);
    // The new bounds are the least and greatest of the moved corners, so even the identity swaps
    // the reversed bounds of an empty box. The result is huge and no longer gives way to what is
    // merged into it.
    ExpectBox(empty, Vec3(-99999, -99999, -99999), Vec3(99999, 99999, 99999), "the empty box turned inside out");
}

TEST(Bundle3DNamesTest, NameTablesTakeWholeCaseSensitiveNames) {
    using palo2d::Bundle3D;
    // The results are the numeric values of the OpenGL constants; REPEAT and CLAMP are names
    // without the GL_ prefix, and CLAMP means clamp to edge.
    EXPECT_EQ(Bundle3D::parseGLEnum("GL_FLOAT"), 5126u);
    EXPECT_EQ(Bundle3D::parseGLEnum("GL_UNSIGNED_SHORT"), 5123u);
    EXPECT_EQ(Bundle3D::parseGLEnum("REPEAT"), 10497u);
    EXPECT_EQ(Bundle3D::parseGLEnum("CLAMP"), 33071u);
    // An unknown name gives 0. The samples cover wrong case, a missing prefix, an empty name and
    // one letter too many, so neither prefix nor partial matches count.
    for (const char* other : {"gl_float", "FLOAT", "", "GL_FLOATS"}) EXPECT_EQ(Bundle3D::parseGLEnum(other), 0u) << other;
    EXPECT_EQ(Bundle3D::parseVertexAttribute("VERTEX_ATTRIB_POSITION"), 0);
    EXPECT_EQ(Bundle3D::parseVertexAttribute("VERTEX_ATTRIB_TEX_COORD"), 2);
    EXPECT_EQ(Bundle3D::parseVertexAttribute("VERTEX_ATTRIB_NORMAL"), 6);
    EXPECT_EQ(Bundle3D::parseVertexAttribute("VERTEX_ATTRIB_BINORMAL"), 10);
    // Not found is -1 here, because 0 is the position attribute.
    for (const char* other : {"VERTEX_ATTRIB_TEX_COOR", "VERTEX_ATTRIB_TEX_COORDS", ""})
        EXPECT_EQ(Bundle3D::parseVertexAttribute(other), -1) << other;
    EXPECT_EQ(Bundle3D::parseTextureUsage("DIFFUSE"), palo2d::TextureUsage::Diffuse);
    EXPECT_EQ(Bundle3D::parseTextureUsage("BUMP"), palo2d::TextureUsage::Bump);
    EXPECT_EQ(Bundle3D::parseTextureUsage("NONE"), palo2d::TextureUsage::None);
    EXPECT_EQ(Bundle3D::parseTextureUsage("REFLECTION"), palo2d::TextureUsage::Reflection);
    // An unrecognised name gives Unknown, which is distinct from None, the result for the known
    // name NONE.
    EXPECT_EQ(Bundle3D::parseTextureUsage("Diffuse"), palo2d::TextureUsage::Unknown);
}

TEST(Bundle3DNamesTest, ComputedBoxesLookOnlyAtIndexedPositionsInsideTheVertices) {
    using palo2d::Bundle3D;
    // Two vertices of five floats: a position and a texture coordinate.
    const kelvstl::vector<float> vertices = {1, 2, 3, 9, 9, -1, 5, 0, 9, 9};
    // The stride is in bytes: five floats of 4 bytes are 20. Without indices the box stays empty
    // even though vertices exist.
    ExpectBox(Bundle3D::computeAABB(vertices, 20, {}), Vec3(99999, 99999, 99999), Vec3(-99999, -99999, -99999),
              "no indices");
    // Vertex 1 starts at float 5, so its position is (-1, 5, 0); the 9s are texture coordinates
    // and must never show up in a box.
    ExpectBox(Bundle3D::computeAABB(vertices, 20, {1}), Vec3(-1, 5, 0), Vec3(-1, 5, 0), "one vertex");
    ExpectBox(Bundle3D::computeAABB(vertices, 20, {0, 1}), Vec3(-1, 2, 0), Vec3(1, 5, 3), "both");
    // An index past the vertices names no position.
    ExpectBox(Bundle3D::computeAABB(vertices, 20, {0, 7}), Vec3(1, 2, 3), Vec3(1, 2, 3), "past the end");
}

// Adding a name again neither repeats nor moves it, which keeps indices already handed out valid.
TEST(Bundle3DRecordsTest, BoneNamesKeepTheirFirstPlaceAndNodeTreesDeleteWhatTheyOwn) {
    palo2d::SkinData skin;
    skin.addSkinBoneName("arm");
    skin.addSkinBoneName("leg");
    skin.addSkinBoneName("arm");
    skin.addNodeBoneName("hip");
    skin.addNodeBoneName("arm");
    skin.addNodeBoneName("hip");
    EXPECT_EQ(skin.skinBoneNames.size(), 2u);
    EXPECT_EQ(skin.nodeBoneNames.size(), 2u);
    EXPECT_EQ(skin.getBoneNameIndex("arm"), 0) << "a skin bone is found first";
    // Node bones are numbered after the skin bones: two skin names plus place 0 in the node list
    // gives 2.
    EXPECT_EQ(skin.getBoneNameIndex("hip"), 2);
    // The skin-only lookup does not go on to the node bones.
    EXPECT_EQ(skin.getSkinBoneNameIndex("hip"), -1);
    EXPECT_EQ(skin.getBoneNameIndex("tail"), -1);
    skin.rootBoneIndex = 2;
    skin.resetData();
    EXPECT_EQ(skin.rootBoneIndex, -1);
    EXPECT_TRUE(skin.skinBoneNames.empty());

    // Under the sanitizers: every child and part is deleted once and a null entry is skipped.
    auto* node = new palo2d::NodeData();
    node->children.push_back(new palo2d::NodeData());
    node->children.push_back(nullptr);
    node->children.back() = nullptr;
    node->children.push_back(new palo2d::NodeData());
    // The null entry keeps place 1, so the third child is at index 2. Its part checks that
    // deletion reaches below the first level.
    node->children[2]->modelParts.push_back(new palo2d::ModelData());
    node->modelParts.push_back(nullptr);
    node->id = "root";
    // Deletes the owned children and parts and empties the lists, so the delete that follows finds
    // nothing to free a second time.
    node->resetData();
    EXPECT_TRUE(node->id.empty());
    EXPECT_TRUE(node->children.empty());
    delete node;

    palo2d::ModelData part;
    part.meshPartId = "p";
    part.bones.push_back("arm");
    part.inverseBindPoses.emplace_back();
    part.resetData();
    // Unlike a node, which loses its id, a part keeps its mesh part id on reset; only the bones
    // and their bind poses are cleared.
    EXPECT_EQ(part.meshPartId, "p");
    EXPECT_TRUE(part.bones.empty() && part.inverseBindPoses.empty());
}

} // namespace
