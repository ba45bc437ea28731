/*
 * Checks a mesh buffer that packs its vertices as float, fixed-point, short or byte components,
 * together with the mesh that holds such buffers and the places where a buffer's material
 * animations are kept. Values go in through typed setters and come back through getters, or are
 * read as raw bytes where the stored form matters. Accesses outside the buffer and overflowing
 * positions show up as log lines, which tests count after clearing the log of their set-up.
 * Buffers, meshes and animations are reference counted, and several tests check the counts
 * directly to see who owns what.
 */
#include "EngineLogCapture.h"

#include "engine3d/scene/CAnimation.h"
#include "engine3d/scene/CMeshExtBuffer.h"
#include "engine3d/scene/IMeshExt.h"
#include "engine3d/scene/MaterialAnimations.h"

#include <CMeshBuffer.h>
#include <gtest/gtest.h>

#include <cstring>

using namespace Zazi::Engine3D;

namespace {

// The log is searched for these texts, so a message reworded in the engine has to be changed here
// too.
constexpr const char* kReadOutside = "Reading from outside buffer range.";
constexpr const char* kWriteOutside = "Writing to outside buffer range.";
constexpr const char* kOverflow = "CMeshExtBuffer: value overflow.";

// Buffers are reference counted; tests own one reference.
struct BufferHolder {
    // Takes over the reference that new gave, without a grab(), so the caller must not drop the
    // buffer as well.
    explicit BufferHolder(CMeshExtBuffer* buffer) : mBuffer(buffer) {}
    ~BufferHolder() { mBuffer->drop(); }
    CMeshExtBuffer* operator->() const { return mBuffer; }
    CMeshExtBuffer* get() const { return mBuffer; }
    CMeshExtBuffer* mBuffer;
};

CMeshExtBuffer* MakeBuffer(int32_t vertexType, int32_t componentType, uint32_t vertices,
                           int32_t colorFormat = kColorBGRA) {
    auto* buffer = new CMeshExtBuffer(vertexType, componentType, colorFormat);
    // Null data with a count makes that many vertices which read as zero, so a test needs to write
    // only the attributes it looks at.
    buffer->setVertices(nullptr, vertices);
    return buffer;
}

void ExpectNear3(const irr::core::vector3df& got, float x, float y, float z, float tolerance, const char* what) {
    EXPECT_NEAR(got.X, x, tolerance) << what;
    EXPECT_NEAR(got.Y, y, tolerance) << what;
    EXPECT_NEAR(got.Z, z, tolerance) << what;
}

// The values are chosen to survive even the byte format, which is why the tolerance is 0. Byte
// texture coordinates are stored times 16, so 0.25 becomes 4 and 0.125 becomes 2; a value such as
// 0.1 would not come back exactly.
TEST(MeshExtBufferTest, EveryAttributeRoundTripsForEveryComponentType) {
    const int32_t types[] = {kComponentFloat, kComponentFixed, kComponentShort, kComponentByte};
    for (int32_t componentType : types) {
        SCOPED_TRACE(testing::Message() << "component type " << componentType);
        BufferHolder tangents(MakeBuffer(kVertexTangents, componentType, 2));
        tangents->setPositionValue(1, {3.0f, -2.0f, 1.0f});
        tangents->setNormalValue(1, {0.0f, 1.0f, -1.0f});
        tangents->setTCoordsValue(1, {0.5f, 0.25f});
        tangents->setTangentValue(1, {1.0f, 2.0f, 3.0f});
        tangents->setBinormalValue(1, {-1.0f, -2.0f, -3.0f});
        tangents->setVertexColor(1, 0x80FF4020u);
        ExpectNear3(tangents->getPositionValue(1), 3.0f, -2.0f, 1.0f, 0.0f, "position");
        ExpectNear3(tangents->getNormalValue(1), 0.0f, 1.0f, -1.0f, 0.0f, "normal");
        EXPECT_EQ(tangents->getTCoordsValue(1), irr::core::vector2df(0.5f, 0.25f));
        ExpectNear3(tangents->getTangentValue(1), 1.0f, 2.0f, 3.0f, 0.0f, "tangent");
        ExpectNear3(tangents->getBinormalValue(1), -1.0f, -2.0f, -3.0f, 0.0f, "binormal");
        EXPECT_EQ(tangents->getVertexColor(1), 0x80FF4020u);
        // Vertex 0 was never written.
        ExpectNear3(tangents->getPositionValue(0), 0.0f, 0.0f, 0.0f, 0.0f, "untouched");

        BufferHolder twoCoords(MakeBuffer(kVertex2TCoords, componentType, 1));
        twoCoords->setTCoords2Value(0, {0.75f, 0.125f});
        EXPECT_EQ(twoCoords->getTCoords2Value(0), irr::core::vector2df(0.75f, 0.125f));

        BufferHolder flat(MakeBuffer(kVertex2D, componentType, 1));
        // The z of 7 has no place in a 2D vertex: it is dropped on writing and reads back as 0.
        flat->setPositionValue(0, {5.0f, 6.0f, 7.0f});
        ExpectNear3(flat->getPositionValue(0), 5.0f, 6.0f, 0.0f, 0.0f, "2D position has no third component");
    }
}

TEST(MeshExtBufferTest, CompactComponentsAreStoredScaled) {
    BufferHolder shorts(MakeBuffer(kVertexStandard, kComponentShort, 1));
    // A standard short vertex takes 6 bytes of position, 6 of normal, 4 of colour and 4 of texture
    // coordinates, 20 in all. The normal therefore starts at byte 6.
    EXPECT_EQ(shorts->getVertexPitch(), 20u);
    shorts->setNormalValue(0, {0.0f, 0.0f, 1.0f});
    int16_t normal[3];
    std::memcpy(normal, static_cast<const uint8_t*>(shorts->getVertex(0)) + 6, sizeof(normal));
    EXPECT_EQ(normal[0], 0);
    // Normals use the whole range of the type: 1.0 is stored as 32767, the largest short.
    EXPECT_EQ(normal[2], 32767);
    EXPECT_NEAR(shorts->getNormalValue(0).Z, 1.0f, 1.0f / 32767.0f);

    BufferHolder bytes(MakeBuffer(kVertexStandard, kComponentByte, 1));
    bytes->setTCoordsValue(0, {0.5f, 1.0f});
    const auto* vertex = static_cast<const int8_t*>(bytes->getVertex(0));
    // In the byte format 3 bytes of position, 3 of normal and 4 of colour come first, so texture
    // coordinates start at byte 10. They are stored times 16: 0.5 becomes 8 and 1.0 becomes 16.
    EXPECT_EQ(vertex[10], 8);
    EXPECT_EQ(vertex[11], 16);

    BufferHolder fixed(MakeBuffer(kVertexStandard, kComponentFixed, 1));
    fixed->setPositionValue(0, {1.5f, 0.0f, -2.0f});
    int32_t position[3];
    std::memcpy(position, fixed->getVertex(0), sizeof(position));
    // Fixed-point values have 16 fraction bits: 1.5 x 65536 = 98304, or 0x18000, and -2 x 65536 =
    // -0x20000.
    EXPECT_EQ(position[0], 0x18000);
    EXPECT_EQ(position[2], -0x20000);
}

TEST(MeshExtBufferTest, ColoursAreStoredInTheBuffersByteOrder) {
    const struct {
        int32_t mFormat;
        uint8_t mBytes[4];
    } cases[] = {{kColorRGBA, {255, 64, 32, 128}},
                 {kColorBGRA, {32, 64, 255, 128}},
                 {kColorARGB, {128, 255, 64, 32}},
                 {kColorABGR, {128, 32, 64, 255}}};
    for (const auto& c : cases) {
        BufferHolder buffer(MakeBuffer(kVertexStandard, kComponentShort, 1, c.mFormat));
        // The setter takes alpha, red, green, blue from the highest byte down: 80 is 128, FF is
        // 255, 40 is 64 and 20 is 32. All four differ, so two swapped channels cannot go
        // unnoticed.
        buffer->setVertexColor(0, 0x80FF4020u);
        const auto* color = static_cast<const uint8_t*>(buffer->getVertex(0)) + buffer->getColorOffset();
        EXPECT_EQ(0, std::memcmp(color, c.mBytes, 4)) << "format " << c.mFormat;
        EXPECT_EQ(buffer->getVertexColor(0), 0x80FF4020u) << "format " << c.mFormat;
    }
}

TEST(MeshExtBufferTest, ReadsOutsideGiveZeroAndWritesOutsideChangeNothing) {
    EngineLogCapture log;
    BufferHolder buffer(MakeBuffer(kVertexTangents, kComponentFloat, 2));
    buffer->setPositionValue(1, {1.0f, 1.0f, 1.0f});
    buffer->setVertexColor(1, 0xFFFFFFFFu);
    log.Clear();

    ExpectNear3(buffer->getPositionValue(2), 0.0f, 0.0f, 0.0f, 0.0f, "position");
    ExpectNear3(buffer->getNormalValue(2), 0.0f, 0.0f, 0.0f, 0.0f, "normal");
    ExpectNear3(buffer->getTangentValue(7), 0.0f, 0.0f, 0.0f, 0.0f, "tangent");
    EXPECT_EQ(buffer->getVertexColor(2), 0u);
    EXPECT_EQ(buffer->getTCoordsValue(99), irr::core::vector2df(0.0f, 0.0f));
    // One message for each of the five calls above, however many components the attribute has.
    EXPECT_EQ(log.Count(kReadOutside), 5u);

    buffer->setPositionValue(2, {9.0f, 9.0f, 9.0f});
    buffer->setVertexColor(2, 0x12345678u);
    EXPECT_EQ(log.Count(kWriteOutside), 2u);
    // The attribute setters never grow the buffer, unlike setVertex(), which extends it up to the
    // index given.
    EXPECT_EQ(buffer->getVertexCount(), 2u);
    EXPECT_EQ(buffer->getVertex(2), nullptr);

    // An attribute the vertex type lacks reads zero without a message, except past the end.
    BufferHolder standard(MakeBuffer(kVertexStandard, kComponentFloat, 1));
    log.Clear();
    EXPECT_EQ(standard->getTCoords2Value(0), irr::core::vector2df(0.0f, 0.0f));
    ExpectNear3(standard->getTangentValue(0), 0.0f, 0.0f, 0.0f, 0.0f, "tangent of a standard vertex");
    EXPECT_TRUE(log.Lines().empty());
    standard->getTCoords2Value(1);
    EXPECT_EQ(log.Count(kReadOutside), 1u);
}

// Position components are range-checked before they are narrowed. A value out of range is still
// written, cut to the low bits: 40000 is stored as 40000 - 65536 = -25536.
TEST(MeshExtBufferTest, OverflowingValuesAreLoggedAndStoredWrapped) {
    EngineLogCapture log;
    BufferHolder buffer(MakeBuffer(kVertexStandard, kComponentShort, 1));
    buffer->setPositionValue(0, {40000.0f, 0.0f, 0.0f});
    EXPECT_EQ(log.Count(kOverflow), 1u);
    int16_t stored;
    std::memcpy(&stored, buffer->getVertex(0), sizeof(stored));
    EXPECT_EQ(stored, static_cast<int16_t>(40000 - 65536));

    log.Clear();
    // The limits leave room for a fraction, since 32767.5 and -32768.5 truncate to 32767 and
    // -32768, which fit. 32768 is the first value above that counts as overflow.
    buffer->setPositionValue(0, {32767.5f, -32768.5f, 32767.5f});
    EXPECT_EQ(log.Count(kOverflow), 0u);
    buffer->setPositionValue(0, {0.0f, 0.0f, 32768.0f});
    EXPECT_EQ(log.Count(kOverflow), 1u);

    BufferHolder bytes(MakeBuffer(kVertexStandard, kComponentByte, 1));
    log.Clear();
    bytes->setPositionValue(0, {127.5f, -128.5f, 0.0f});
    EXPECT_EQ(log.Count(kOverflow), 0u);
    bytes->setPositionValue(0, {128.0f, 0.0f, 0.0f});
    EXPECT_EQ(log.Count(kOverflow), 1u);
    // 128 does not fit in a signed byte and wraps to 128 - 256 = -128.
    EXPECT_EQ(static_cast<const int8_t*>(bytes->getVertex(0))[0], -128);

    // Texture coordinates have no range check: they wrap silently.
    log.Clear();
    // 100 x 16 = 1600 is far outside a byte, yet nothing is logged.
    bytes->setTCoordsValue(0, {100.0f, 0.0f});
    EXPECT_EQ(log.Count(kOverflow), 0u);
}

TEST(MeshExtBufferTest, TrianglesOfListsStripsAndFans) {
    BufferHolder buffer(MakeBuffer(kVertexStandard, kComponentFloat, 20));
    // The index values start at 10 so that they cannot be mistaken for positions in the index
    // array.
    const irr::u16 indices[] = {10, 11, 12, 13};
    buffer->setIndices(indices, 4);
    uint32_t out[3] = {};
    buffer->setPrimitiveType(irr::scene::EPT_TRIANGLE_STRIP);
    EXPECT_EQ(buffer->getPrimitiveCount(), 2u);
    buffer->getTriangle(1, out);
    // Every second triangle of a strip has its last two corners swapped to keep the winding:
    // positions 1, 2, 3 are returned as 11, 13, 12. Triangle 0 stays in order.
    EXPECT_EQ(out[0], 11u);
    EXPECT_EQ(out[1], 13u);
    EXPECT_EQ(out[2], 12u);
    buffer->getTriangle(0, out);
    EXPECT_EQ(out[1], 11u);
    EXPECT_EQ(out[2], 12u);

    buffer->setPrimitiveType(irr::scene::EPT_TRIANGLE_FAN);
    buffer->getTriangle(1, out);
    // A fan's triangle n is the first index followed by those at n + 1 and n + 2, here positions
    // 0, 2 and 3.
    EXPECT_EQ(out[0], 10u);
    EXPECT_EQ(out[1], 12u);
    EXPECT_EQ(out[2], 13u);

    buffer->setPrimitiveType(irr::scene::EPT_TRIANGLES);
    // Four indices hold one whole triangle; the one left over is not counted, though
    // getTriangle(1) below still reads it as its first corner.
    EXPECT_EQ(buffer->getPrimitiveCount(), 1u);
    buffer->getTriangle(0, out);
    EXPECT_EQ(out[0], 10u);
    EXPECT_EQ(out[2], 12u);
    // Past the indices: 0.
    buffer->getTriangle(1, out);
    EXPECT_EQ(out[0], 13u);
    EXPECT_EQ(out[1], 0u);

    buffer->setPrimitiveType(irr::scene::EPT_LINES);
    // 77 is a marker: for a type without triangles the output array is left as it was.
    out[0] = 77;
    buffer->getTriangle(0, out);
    EXPECT_EQ(out[0], 77u);
    EXPECT_EQ(buffer->getPrimitiveCount(), 0u);
}

TEST(MeshExtBufferTest, AppendOffsetsIndicesAndExtendsTheBox) {
    BufferHolder buffer(MakeBuffer(kVertexStandard, kComponentShort, 2));
    buffer->setPositionValue(0, {0.0f, 0.0f, 0.0f});
    buffer->setPositionValue(1, {1.0f, 1.0f, 1.0f});
    const irr::u16 first[] = {0, 1, 0};
    buffer->setIndices(first, 3);
    // append() extends the box the buffer already has, so that box must be right beforehand. The
    // result keeps y = 0 as minimum and z = 1 as maximum from these first two vertices.
    buffer->recalculateBoundingBox();

    BufferHolder other(MakeBuffer(kVertexStandard, kComponentShort, 2));
    other->setPositionValue(0, {-4.0f, 2.0f, 0.0f});
    other->setPositionValue(1, {3.0f, 5.0f, -6.0f});
    const irr::u16 second[] = {1, 0, 1};
    buffer->append(other->getVertices(), 2, second, 3);

    EXPECT_EQ(buffer->getVertexCount(), 4u);
    ASSERT_EQ(buffer->getIndexCount(), 6u);
    // Appended indices are raised by the vertex count before the append, 2 here, so 1, 0, 1 become
    // 3, 2, 3.
    EXPECT_EQ(buffer->getIndex(3), 3u);
    EXPECT_EQ(buffer->getIndex(4), 2u);
    ExpectNear3(buffer->getPositionValue(3), 3.0f, 5.0f, -6.0f, 0.0f, "appended vertex");
    const irr::core::aabbox3df& box = buffer->getBoundingBox();
    ExpectNear3(box.MinEdge, -4.0f, 0.0f, -6.0f, 0.0f, "box minimum");
    ExpectNear3(box.MaxEdge, 3.0f, 5.0f, 1.0f, 0.0f, "box maximum");

    // Onto itself: nothing.
    buffer->append(buffer->getVertices(), 4, second, 3);
    EXPECT_EQ(buffer->getVertexCount(), 4u);
    EXPECT_EQ(buffer->getIndexCount(), 6u);
}

TEST(MeshExtBufferTest, BuildingOneVertexAndIndexAtATime) {
    BufferHolder buffer(new CMeshExtBuffer(kVertexStandard, kComponentByte, kColorRGBA));
    // Twelve bytes are one standard vertex of byte components, and byte 0 is its x position.
    uint8_t vertex[12] = {};
    vertex[0] = 5;
    buffer->addVertex(vertex);
    vertex[0] = 6;
    // Writing vertex 3 of a buffer with one vertex grows it to four. setIndex(4, ...) below does
    // the same for the indices, going from one to five.
    buffer->setVertex(3, vertex);
    EXPECT_EQ(buffer->getVertexCount(), 4u);
    EXPECT_EQ(buffer->getPositionValue(3).X, 6.0f);
    EXPECT_EQ(buffer->getPositionValue(0).X, 5.0f);
    buffer->addIndex(2);
    buffer->setIndex(4, 9);
    EXPECT_EQ(buffer->getIndexCount(), 5u);
    EXPECT_EQ(buffer->getIndex(4), 9u);
    EXPECT_EQ(buffer->getIndex(0), 2u);
    EXPECT_EQ(buffer->getIndex(5), 0u);
    EXPECT_EQ(buffer->getComponentSize(), 1u);
    const SIndexLayout indexLayout = buffer->getIndexLayout();
    EXPECT_EQ(indexLayout.PrimitiveType, irr::scene::EPT_TRIANGLES);
    EXPECT_EQ(indexLayout.IndexType, irr::video::EIT_16BIT);
    buffer->setDirty(irr::scene::EBT_INDEX);
    // Both change numbers start at 1. Adding vertices and indices has not moved them; only
    // setDirty() has, and just for the kind it names.
    EXPECT_EQ(buffer->getChangedID_Vertex(), 1u);
    EXPECT_EQ(buffer->getChangedID_Index(), 2u);
}

using CountingTextureAnimation = CTextureAnimation;

TEST(MeshExtBufferTest, AReplacedTextureAnimationIsReleased) {
    auto* first = new CountingTextureAnimation();
    auto* second = new CountingTextureAnimation();
    {
        BufferHolder buffer(MakeBuffer(kVertexStandard, kComponentFloat, 1));
        EXPECT_EQ(buffer->getTextureAnimation(0), nullptr);
        buffer->setTextureAnimation(0, first);
        // One reference is the test's and one the buffer's. Replacing the animation gives the
        // buffer's back, and the refused layer 4 takes none.
        EXPECT_EQ(first->getReferenceCount(), 2);
        buffer->setTextureAnimation(0, second);
        EXPECT_EQ(first->getReferenceCount(), 1);
        EXPECT_EQ(buffer->getTextureAnimation(0), second);
        buffer->setTextureAnimation(4, first);
        EXPECT_EQ(first->getReferenceCount(), 1);
        EXPECT_EQ(buffer->getTextureAnimation(4), nullptr);
        // For this buffer type the general lookup returns the buffer's own set of animations.
        EXPECT_EQ(FindMaterialAnimations(buffer.get()), buffer->getMaterialAnimations());
    }
    // The buffer died with the block above and released the animation it still held.
    EXPECT_EQ(second->getReferenceCount(), 1);
    first->drop();
    second->drop();
}

TEST(MeshExtBufferTest, StockBuffersKeepTheirAnimationsInTheRegistry) {
    MaterialAnimationRegistry& registry = MaterialAnimationRegistry::Get();
    // The registry is shared by the whole process, so entries from other tests would upset the
    // counts below.
    registry.Clear();
    auto* stock = new irr::scene::SMeshBuffer();
    auto* animation = new CountingTextureAnimation();
    registry.Acquire(stock).SetTexture(1, animation);
    EXPECT_EQ(stock->getReferenceCount(), 2);
    ASSERT_NE(FindMaterialAnimations(stock), nullptr);
    EXPECT_EQ(FindMaterialAnimations(stock)->GetTexture(1), animation);

    registry.Purge();  // the test still holds the buffer
    EXPECT_EQ(registry.GetCount(), 1u);
    stock->drop();
    // Purge() removes entries whose buffer nobody else holds. The buffer is freed here, so stock
    // must not be used from now on, and the animation loses the entry's reference.
    registry.Purge();  // now only the registry does
    EXPECT_EQ(registry.GetCount(), 0u);
    EXPECT_EQ(animation->getReferenceCount(), 1);
    animation->drop();
}

TEST(MeshExtBufferTest, LayoutOfStockBuffersFollowsTheirStructure) {
    auto* standard = new irr::scene::SMeshBuffer();
    auto* lightMap = new irr::scene::SMeshBufferLightMap();
    auto* tangents = new irr::scene::SMeshBufferTangents();
    EXPECT_EQ(layoutOf(standard).Stride, static_cast<uint32_t>(sizeof(irr::video::S3DVertex)));
    // Stock vertices are all floats: 12 bytes each of position and normal put the colour at 24,
    // and the first texture coordinates follow at 28. Either the second coordinates or the tangent
    // come at 36, and after a 12-byte tangent the binormal is at 48.
    EXPECT_EQ(layoutOf(standard).ColorOffset, 24u);
    EXPECT_EQ(layoutOf(lightMap).Stride, static_cast<uint32_t>(sizeof(irr::video::S3DVertex2TCoords)));
    EXPECT_EQ(layoutOf(lightMap).TCoords2Offset, 36u);
    EXPECT_EQ(layoutOf(tangents).Stride, static_cast<uint32_t>(sizeof(irr::video::S3DVertexTangents)));
    EXPECT_EQ(layoutOf(tangents).BinormalOffset, 48u);
    standard->drop();
    lightMap->drop();
    tangents->drop();

    BufferHolder compact(MakeBuffer(kVertexStandard, kComponentByte, 1));
    EXPECT_EQ(layoutOf(compact.get()).Stride, 12u);
}

} // namespace

namespace {

TEST(MeshExtTest, BuffersBySlotAndByMaterial) {
    auto* mesh = new SMeshExt();
    auto* first = new CMeshExtBuffer(kVertexStandard, kComponentShort, kColorBGRA);
    auto* second = new CMeshExtBuffer(kVertexStandard, kComponentShort, kColorBGRA);
    auto* stock = new irr::scene::SMeshBuffer();
    first->getMaterial().MaterialType = irr::video::EMT_SOLID;
    second->getMaterial().MaterialType = irr::video::EMT_SOLID;
    stock->getMaterial().MaterialType = irr::video::EMT_TRANSPARENT_ADD_COLOR;
    mesh->addMeshBuffer(first);
    // Setting slot 2 of a mesh with one buffer makes it three slots long; slot 1 stays empty until
    // the next line fills it.
    mesh->setMeshBuffer(2, stock);
    mesh->setMeshBuffer(1, second);
    EXPECT_EQ(mesh->getMeshBufferCount(), 3u);
    EXPECT_EQ(mesh->getMeshExtBuffer(1), second);
    // A stock buffer sits in slot 2, and as it is not a CMeshExtBuffer the answer is null, the
    // same as for slot 3 past the end.
    EXPECT_EQ(mesh->getMeshExtBuffer(2), nullptr);
    EXPECT_EQ(mesh->getMeshExtBuffer(3), nullptr);
    // The last buffer with an equal material.
    EXPECT_EQ(mesh->getMeshBuffer(first->getMaterial()), second);
    mesh->setMaterialFlag(irr::video::EMF_LIGHTING, false);
    EXPECT_FALSE(first->getMaterial().Lighting);
    EXPECT_FALSE(stock->getMaterial().Lighting);
    mesh->setDirty(irr::scene::EBT_VERTEX);
    EXPECT_EQ(second->getChangedID_Vertex(), 2u);

    first->setVertices(nullptr, 1);
    first->setPositionValue(0, {-2.0f, 0.0f, 0.0f});
    first->recalculateBoundingBox();
    second->setVertices(nullptr, 1);
    second->setPositionValue(0, {0.0f, 3.0f, 0.0f});
    second->recalculateBoundingBox();
    stock->BoundingBox.reset(0.0f, 0.0f, 4.0f);
    // The mesh joins the boxes of its buffers and does not look at vertices, so each buffer's box
    // is brought up to date first. The points (-2,0,0), (0,3,0) and (0,0,4) give the two corners
    // checked below.
    mesh->recalculateBoundingBox();
    EXPECT_EQ(mesh->getBoundingBox().MinEdge, irr::core::vector3df(-2.0f, 0.0f, 0.0f));
    EXPECT_EQ(mesh->getBoundingBox().MaxEdge, irr::core::vector3df(0.0f, 3.0f, 4.0f));

    first->drop();
    second->drop();
    stock->drop();
    // The mesh holds a reference of its own to each buffer, which is why first may still be read
    // after the test's drop().
    EXPECT_EQ(first->getReferenceCount(), 1);
    mesh->drop();
}

} // namespace
