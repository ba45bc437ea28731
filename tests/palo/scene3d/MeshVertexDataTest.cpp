// A model mesh laid into GL buffers on the pbuffer context: the stream offsets follow the layout,
// parts take their ids and boxes (boxes computed from the vertices when the model's box list
// does not match the parts), and a mesh without a layout is refused.
#include "../scene/SceneGlFixture.h"
#include "palo/renderer/VertexBuffer.h"
#include "palo/renderer/VertexData.h"
#include "palo/scene3d/MeshVertexData.h"

#include <GLES2/gl2.h>

namespace PaloScene3dTests {
namespace {

// Position, normal and texture coordinate: 32 bytes a vertex; four vertices on a unit square
// lifted to z 1 and a far one at (5, 5, 5) that only the second part draws.
palo2d::MeshData SquareMesh(size_t parts, size_t ids, size_t boxes) {
    palo2d::MeshData mesh;
    mesh.attributes = {{3, GL_FLOAT, 0, 12}, {3, GL_FLOAT, 6, 12}, {2, GL_FLOAT, 2, 8}};
    const float corners[5][3] = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}, {5, 5, 5}};
    for (const auto& c : corners) mesh.vertices.insert(mesh.vertices.end(), {c[0], c[1], c[2], 0, 0, 1, 0, 0});
    const kelvstl::vector<uint16_t> lists[3] = {{0, 1, 2, 3, 2, 1}, {1, 3, 4}, {0, 1, 2}};
    for (size_t i = 0; i < parts; ++i) mesh.partIndices.push_back(lists[i]);
    for (size_t i = 0; i < ids; ++i) mesh.partIds.push_back(i == 0 ? "body" : "head");
    for (size_t i = 0; i < boxes; ++i) mesh.partBoxes.push_back(palo2d::AABB({-9, -9, -9}, {9, 9, 9}));
    return mesh;
}

bool SameVec(const palo2d::Vec3& a, const palo2d::Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

using MeshVertexDataTest = PaloSceneTests::SceneGlTest;

TEST_F(MeshVertexDataTest, StreamsFollowTheLayoutAndEveryVertexIsUploaded) {
    palo2d::MeshVertexData* data = palo2d::MeshVertexData::create(SquareMesh(1, 1, 1));
    ASSERT_NE(data, nullptr);
    palo2d::VertexBuffer* buffer = data->getVertexBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->getSizePerVertex(), 32);
    EXPECT_EQ(buffer->getVertexNumber(), 5);
    EXPECT_EQ(buffer->getUsage(), static_cast<uint32_t>(GL_STATIC_DRAW));
    const struct {
        int32_t semantic, offset, size;
    } streams[] = {{0, 0, 3}, {6, 12, 3}, {2, 24, 2}};
    for (const auto& expected : streams) {
        const palo2d::VertexStreamAttribute* stream = data->getVertexData()->getStreamAttribute(expected.semantic);
        ASSERT_NE(stream, nullptr) << expected.semantic;
        EXPECT_EQ(stream->offset, expected.offset) << expected.semantic;
        EXPECT_EQ(stream->size, expected.size) << expected.semantic;
        EXPECT_EQ(data->getVertexData()->getStreamBuffer(expected.semantic), buffer);
    }
    EXPECT_TRUE(data->hasVertexAttrib(6));
    EXPECT_FALSE(data->hasVertexAttrib(7));
    ASSERT_EQ(data->getMeshIndexDataCount(), 1u);
    palo2d::MeshIndexData* part = data->getMeshIndexDataByIndex(0);
    EXPECT_EQ(part->getIndexBuffer()->getIndexNumber(), 6);
    EXPECT_EQ(part->getVertexBuffer(), buffer);
    EXPECT_EQ(part->getPrimitiveType(), static_cast<uint32_t>(GL_TRIANGLES));
    EXPECT_EQ(part->getMeshVertexAttribs().size(), 3u);
    EXPECT_EQ(part->getMeshVertexAttribs()[2].attribSizeBytes, 8);
}

TEST_F(MeshVertexDataTest, PartsTakeTheirIdsAndMatchingBoxes) {
    // Two parts and one box: both boxes come from the vertices the parts draw.
    palo2d::MeshVertexData* computed = palo2d::MeshVertexData::create(SquareMesh(2, 2, 1));
    ASSERT_NE(computed, nullptr);
    ASSERT_EQ(computed->getMeshIndexDataCount(), 2u);
    const palo2d::AABB& square = computed->getMeshIndexDataByIndex(0)->getAABB();
    EXPECT_TRUE(SameVec(square.min, {0, 0, 1}));
    EXPECT_TRUE(SameVec(square.max, {1, 1, 1}));
    const palo2d::AABB& far = computed->getMeshIndexDataByIndex(1)->getAABB();
    EXPECT_TRUE(SameVec(far.min, {1, 0, 1}));
    EXPECT_TRUE(SameVec(far.max, {5, 5, 5}));

    // Three parts, two ids, three boxes: the boxes are the model's, the third id empty.
    palo2d::MeshVertexData* given = palo2d::MeshVertexData::create(SquareMesh(3, 2, 3));
    ASSERT_NE(given, nullptr);
    ASSERT_EQ(given->getMeshIndexDataCount(), 3u);
    EXPECT_TRUE(SameVec(given->getMeshIndexDataByIndex(0)->getAABB().max, {9, 9, 9}));
    EXPECT_EQ(given->getMeshIndexDataByIndex(2)->getId(), "");
    EXPECT_EQ(given->getMeshIndexDataById("head"), given->getMeshIndexDataByIndex(1));
    EXPECT_EQ(given->getMeshIndexDataById("hea"), nullptr) << "a prefix is not the id";
    EXPECT_EQ(given->getMeshIndexDataById("heads"), nullptr);
}

TEST_F(MeshVertexDataTest, AMeshWithoutAVertexLayoutIsRefused) {
    palo2d::MeshData empty = SquareMesh(1, 1, 1);
    empty.attributes.clear();
    EXPECT_EQ(palo2d::MeshVertexData::create(empty), nullptr);
    palo2d::MeshData zeroSized = SquareMesh(1, 1, 1);
    for (auto& attribute : zeroSized.attributes) attribute.sizeInBytes = 0;
    EXPECT_EQ(palo2d::MeshVertexData::create(zeroSized), nullptr);
}

} // namespace
} // namespace PaloScene3dTests
