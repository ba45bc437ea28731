// Vertex and index buffers keep the size they were made with and clamp every update to it;
// vertex data point each attribute into its buffer; primitives draw by their indices or their
// vertices; primitive commands draw in the renderer's turn.
#include "MeshFixtures.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/Primitive.h"
#include "palo/renderer/PrimitiveCommand.h"
#include "palo/renderer/Renderer.h"
#include "palo/renderer/VertexBuffer.h"
#include "palo/renderer/VertexData.h"
#include "palo/runtime/Mat4.h"

#include <cstdint>

using PaloRendererTests::MeshRecordingTest;
using TestSupport::Call;
using TestSupport::GlCall;

namespace {

using palo2d::IndexBuffer;
using palo2d::VertexBuffer;
using palo2d::VertexData;
using palo2d::VertexStreamAttribute;

// With a buffer bound, GL takes byte offsets in a pointer argument. These values are only compared
// with recorded ones and never read through.
const void* Offset(intptr_t bytes) { return reinterpret_cast<const void*>(bytes); }

class VertexDataTest : public MeshRecordingTest {};

// The size in bytes is element size times count, and both factors have to be positive. Refusal
// means a null result with no GL call made, so the owner has to check the pointer before using the
// buffer.
TEST_F(VertexDataTest, BuffersAreMadeWithTheirWholeSizeOnlyForPositiveCountsThatFit) {
    struct Case {
        int32_t elementSize;
        int32_t count;
        bool made;
    };
    // Only the first case is made, and the 1200 bytes expected in the loop are its 12 * 100.
    // Another case that is made would need its own size there. 65536 * 65536 is 2 to the power of
    // 32, which would wrap to 0 in 32 bits.
    const Case vertexCases[] = {
        {12, 100, true}, {0, 100, false}, {12, 0, false}, {-12, 100, false}, {12, -1, false},
        // 4 GiB does not fit GL ES's size: a buffer of another size would be made.
        {65536, 65536, false},
    };
    for (const Case& c : vertexCases) {
        Calls().clear();
        VertexBuffer* buffer = VertexBuffer::create(c.elementSize, c.count, GL_STATIC_DRAW);
        EXPECT_EQ(buffer != nullptr, c.made) << c.elementSize << " x " << c.count;
        if (!c.made) {
            EXPECT_TRUE(Calls().empty()) << "no GL buffer for a refused size";
            continue;
        }
        EXPECT_EQ(buffer->getVBO(), 7u);
        EXPECT_EQ(buffer->getVertexNumber(), c.count);
        EXPECT_EQ(CountOf("glGenBuffers"), 1u);
        const std::vector<GlCall> data = CallsOf("glBufferData");
        ASSERT_EQ(data.size(), 1u);
        // The null data pointer reserves storage without filling it; the contents arrive later
        // through updates.
        EXPECT_EQ(data[0], Call("glBufferData", GL_ARRAY_BUFFER, 1200, nullptr, GL_STATIC_DRAW));
        // The binding goes back to 0 after the buffer is made, so later GL calls don't touch it by
        // accident.
        EXPECT_EQ(CallsOf("glBindBuffer"),
                  (std::vector<GlCall>{Call("glBindBuffer", GL_ARRAY_BUFFER, 7), Call("glBindBuffer", GL_ARRAY_BUFFER, 0)}));
        // The recorder counts buffer names upwards. Starting again at 7 gives the next buffer made
        // the name that the expectations are written for.
        mGl.mNextBuffer = 7;
    }

    IndexBuffer* wide = IndexBuffer::create(IndexBuffer::IndexType::INDEX_32, 6, GL_DYNAMIC_DRAW);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->getSizePerIndex(), 4);
    // The log still holds the calls of the buffers made before, so the newest entry is the one to
    // look at. Six indices take 6 * 4 = 24 bytes here and 6 * 2 = 12 for the narrow buffer.
    EXPECT_EQ(CallsOf("glBufferData").back(), Call("glBufferData", GL_ELEMENT_ARRAY_BUFFER, 24, nullptr, GL_DYNAMIC_DRAW));
    IndexBuffer* narrow = IndexBuffer::create(IndexBuffer::IndexType::INDEX_16, 6, GL_STATIC_DRAW);
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(CallsOf("glBufferData").back(), Call("glBufferData", GL_ELEMENT_ARRAY_BUFFER, 12, nullptr, GL_STATIC_DRAW));
    EXPECT_EQ(IndexBuffer::create(IndexBuffer::IndexType::INDEX_16, 0, GL_STATIC_DRAW), nullptr);
    EXPECT_EQ(IndexBuffer::create(IndexBuffer::IndexType::INDEX_32, -3, GL_STATIC_DRAW), nullptr);
}

TEST_F(VertexDataTest, UpdatesAreClampedToTheBufferAndRangesOutsideItAreRefused) {
    VertexBuffer* buffer = VertexBuffer::create(12, 100, GL_DYNAMIC_DRAW);
    ASSERT_NE(buffer, nullptr);
    // The source is just as long as the buffer. The cases that ask for more than 100 vertices
    // therefore need their count cut down before a size is passed on, or GL would read past this
    // array.
    const uint8_t bytes[1200] = {};
    struct Case {
        const void* data;
        int32_t count;
        int32_t first;
        bool uploaded;
        int32_t offset;  // bytes
        int32_t size;    // bytes
    };
    // An update keeps what fits between its first vertex and the end of the buffer: 10 at 95
    // leaves 5, which is 60 bytes at offset 1140. A negative first is moved to 0 and the count
    // stays whole, so 10 at -3 writes 10 vertices and not 7.
    const Case cases[] = {
        {bytes, 10, 95, true, 95 * 12, 5 * 12},
        {bytes, 10, -3, true, 0, 10 * 12},
        {bytes, 100, 0, true, 0, 1200},
        {bytes, 500, 50, true, 50 * 12, 50 * 12},
        {bytes, 10, 99, true, 99 * 12, 12},
        // Nothing of the range lies in the buffer: a negative size would reach GL.
        {bytes, 10, 100, false, 0, 0},
        {bytes, 10, 1000, false, 0, 0},
        {bytes, 0, 5, false, 0, 0},
        {bytes, -4, 5, false, 0, 0},
        {nullptr, 10, 0, false, 0, 0},
        // first + count past the 32-bit range.
        {bytes, 0x7FFFFFFF, 90, true, 90 * 12, 10 * 12},
    };
    for (const Case& c : cases) {
        Calls().clear();
        // For 0x7FFFFFFF at 90 the sum of count and first doesn't fit 32 bits, so the clamp has to
        // compare the count with the room left, 100 - 90 = 10, and not add first.
        EXPECT_EQ(buffer->updateVertices(c.data, c.count, c.first), c.uploaded) << c.count << " at " << c.first;
        if (!c.uploaded) {
            EXPECT_TRUE(Calls().empty()) << c.count << " at " << c.first;
            continue;
        }
        // The whole log is compared, so an update is these three calls and nothing else. The data
        // pointer is passed on unmoved: first shifts the place in the buffer, never the place in
        // the source.
        EXPECT_EQ(Calls(), (std::vector<GlCall>{Call("glBindBuffer", GL_ARRAY_BUFFER, 7),
                                                Call("glBufferSubData", GL_ARRAY_BUFFER, c.offset, c.size, c.data),
                                                Call("glBindBuffer", GL_ARRAY_BUFFER, 0)}))
            << c.count << " at " << c.first;
    }

    IndexBuffer* indices = IndexBuffer::create(IndexBuffer::IndexType::INDEX_32, 10, GL_STATIC_DRAW);
    ASSERT_NE(indices, nullptr);
    Calls().clear();
    // Two of the four indices fit from index 8 of 10, which gives 8 bytes at offset 32. Index 10
    // below is one past the end and leaves nothing to write.
    EXPECT_TRUE(indices->updateIndices(bytes, 4, 8));
    EXPECT_EQ(CallsOf("glBufferSubData"), (std::vector<GlCall>{Call("glBufferSubData", GL_ELEMENT_ARRAY_BUFFER, 32, 8, static_cast<const void*>(bytes))}));
    EXPECT_FALSE(indices->updateIndices(bytes, 4, 10));
    EXPECT_FALSE(indices->updateIndices(nullptr, 4, 0));
}

TEST_F(VertexDataTest, BuffersDeleteTheirGlBufferWhenDestroyed) {
    VertexBuffer* vertices = VertexBuffer::create(8, 4, GL_STATIC_DRAW);
    IndexBuffer* indices = IndexBuffer::create(IndexBuffer::IndexType::INDEX_16, 6, GL_STATIC_DRAW);
    // The created buffers are held by the autorelease pool. Taking a reference before clearing it
    // makes the test their last owner, so the releases below destroy them at once and not whenever
    // the pool is next emptied.
    vertices->retain();
    indices->retain();
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    Calls().clear();
    vertices->release();
    indices->release();
    EXPECT_EQ(CountOf("glDeleteBuffers"), 2u);
}

TEST_F(VertexDataTest, StreamsPointIntoTheirBuffersBindingEachBufferOnceInARow) {
    VertexBuffer* a = VertexBuffer::create(20, 4, GL_STATIC_DRAW);  // name 7
    VertexBuffer* b = VertexBuffer::create(8, 4, GL_STATIC_DRAW);   // name 8
    VertexData* data = VertexData::create();
    ASSERT_TRUE(a && b && data);
    // Without a buffer the stream is refused, and it isn't counted among the four below.
    EXPECT_FALSE(data->setStream(nullptr, VertexStreamAttribute{}));
    // Given out of order: the streams are used by ascending location.
    EXPECT_TRUE(data->setStream(a, {false, 16, 6, GL_FLOAT, 1}));
    // The braces hold the normalize flag, the byte offset, the location, the type and the number
    // of components. {true, 12, 1, GL_UNSIGNED_BYTE, 4} comes back below as location 1 with four
    // normalized bytes at offset 12.
    EXPECT_TRUE(data->setStream(b, {false, 0, 2, GL_FLOAT, 2}));
    EXPECT_TRUE(data->setStream(a, {true, 12, 1, GL_UNSIGNED_BYTE, 4}));
    EXPECT_TRUE(data->setStream(a, {false, 0, 0, GL_FLOAT, 3}));
    EXPECT_EQ(data->getStreamCount(), 4u);

    Calls().clear();
    data->use();
    std::vector<GlCall> pointing;
    // The enabling calls are left out and checked by themselves, so the test doesn't fix how they
    // are mixed with the pointers.
    for (const GlCall& call : Calls()) {
        if (call.mName == "glBindBuffer" || call.mName == "glVertexAttribPointer") pointing.push_back(call);
    }
    // Locations 0 and 1 share one bind of buffer 7. Location 6 needs it bound again because buffer
    // 8 came in between: a bind is saved only between neighbours. The stride is the element size
    // of the buffer, 20 or 8.
    EXPECT_EQ(pointing, (std::vector<GlCall>{
                            Call("glBindBuffer", GL_ARRAY_BUFFER, 7),
                            Call("glVertexAttribPointer", 0, 3, GL_FLOAT, GL_FALSE, 20, Offset(0)),
                            Call("glVertexAttribPointer", 1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 20, Offset(12)),
                            Call("glBindBuffer", GL_ARRAY_BUFFER, 8),
                            Call("glVertexAttribPointer", 2, 2, GL_FLOAT, GL_FALSE, 8, Offset(0)),
                            Call("glBindBuffer", GL_ARRAY_BUFFER, 7),
                            Call("glVertexAttribPointer", 6, 1, GL_FLOAT, GL_FALSE, 20, Offset(16)),
                        }));
    std::vector<GlCall> enabled = CallsOf("glEnableVertexAttribArray");
    // Just the locations that have a stream are enabled; the gap from 3 to 5 stays untouched.
    EXPECT_EQ(enabled, (std::vector<GlCall>{Call("glEnableVertexAttribArray", 0), Call("glEnableVertexAttribArray", 1),
                                            Call("glEnableVertexAttribArray", 2),
                                            Call("glEnableVertexAttribArray", 6)}));

    // Replacing a stream hands its old buffer back.
    const uint32_t held = b->getReferenceCount();
    // Location 2 was read from b and now reads from a. The count of b is compared with the one
    // taken just before, since other owners hold references too, and the number of streams stays
    // at 4 because the location was already in use.
    EXPECT_TRUE(data->setStream(a, {false, 4, 2, GL_FLOAT, 2}));
    EXPECT_EQ(b->getReferenceCount(), held - 1);
    EXPECT_EQ(data->getStreamBuffer(2), a);
    EXPECT_EQ(data->getStreamAttribute(2)->offset, 4);
    EXPECT_EQ(data->getStreamCount(), 4u);
}

TEST_F(VertexDataTest, PrimitivesDrawByTheirIndicesOrTheirVerticesAndUnbindAfterwards) {
    VertexBuffer* vertices = VertexBuffer::create(12, 8, GL_STATIC_DRAW);  // 7
    IndexBuffer* wide = IndexBuffer::create(IndexBuffer::IndexType::INDEX_32, 12, GL_STATIC_DRAW);  // 8
    IndexBuffer* narrow = IndexBuffer::create(IndexBuffer::IndexType::INDEX_16, 12, GL_STATIC_DRAW);  // 9
    VertexData* data = VertexData::create();
    data->setStream(vertices, {false, 0, 0, GL_FLOAT, 3});
    // Vertex data are required, while the index buffer may be null, as the last case below shows.
    EXPECT_EQ(palo2d::Primitive::create(nullptr, wide, GL_TRIANGLES), nullptr);

    struct Case {
        IndexBuffer* indices;
        GlCall draw;
    };
    // All three draw 6 elements from start 3. With indices the start becomes a byte offset, 3 * 4
    // = 12 for 32-bit and 3 * 2 = 6 for 16-bit ones; without them it is the first vertex itself.
    const Case cases[] = {
        {wide, Call("glDrawElements", GL_TRIANGLES, 6, GL_UNSIGNED_INT, Offset(12))},
        {narrow, Call("glDrawElements", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, Offset(6))},
        {nullptr, Call("glDrawArrays", GL_TRIANGLES, 3, 6)},
    };
    for (const Case& c : cases) {
        palo2d::Primitive* primitive = palo2d::Primitive::create(data, c.indices, GL_TRIANGLES);
        ASSERT_NE(primitive, nullptr);
        primitive->setStart(3);
        primitive->setCount(6);
        Calls().clear();
        primitive->draw();
        std::vector<GlCall> tail;
        bool drawn = false;
        // Everything from the draw onwards is collected, so the comparison also fails if an unbind
        // is missing, comes in another order or is followed by a further call.
        for (const GlCall& call : Calls()) {
            if (call.mName == "glDrawElements" || call.mName == "glDrawArrays") drawn = true;
            if (drawn) tail.push_back(call);
        }
        EXPECT_EQ(tail, (std::vector<GlCall>{c.draw, Call("glBindBuffer", GL_ELEMENT_ARRAY_BUFFER, 0),
                                             Call("glBindBuffer", GL_ARRAY_BUFFER, 0)}));
        if (c.indices) {
            // The vertex data have a single buffer, so its bind is entry 0 and the index buffer is
            // entry 1. A second vertex buffer would move that place.
            EXPECT_EQ(CallsOf("glBindBuffer")[1], Call("glBindBuffer", GL_ELEMENT_ARRAY_BUFFER, c.indices->getVBO()))
                << "the index buffer is bound for the draw";
        }
    }
}

TEST_F(VertexDataTest, PrimitiveCommandsDrawInTheRenderersTurnWithTheirTextureBlendAndProgram) {
    VertexBuffer* vertices = VertexBuffer::create(12, 3, GL_STATIC_DRAW);
    VertexData* data = VertexData::create();
    data->setStream(vertices, {false, 0, 0, GL_FLOAT, 3});
    palo2d::Primitive* primitive = palo2d::Primitive::create(data, nullptr, GL_TRIANGLES);
    // The start is left unset, so the draw is expected from vertex 0.
    primitive->setCount(3);
    palo2d::GLProgramState* state = palo2d::GLProgramState::create(mProgram);

    palo2d::Renderer renderer;
    renderer.initGLView();
    palo2d::PrimitiveCommand command;
    EXPECT_EQ(command.getType(), palo2d::RenderCommand::Type::PRIMITIVE_COMMAND);
    command.init(0.0f, 42, state, palo2d::BlendFunc::ADDITIVE, primitive, palo2d::Mat4::IDENTITY, 0);
    palo2d::PrimitiveCommand unfilled;
    // The unfilled command is queued ahead of the real one, so the renderer has to pass over it
    // and still reach the next.
    renderer.addCommand(&unfilled);
    renderer.addCommand(&command);
    // Setting up the renderer and its resources may call GL too; from here on the log holds only
    // what render() does.
    Calls().clear();
    renderer.render();

    const std::vector<std::string> names = mGl.mLog.Names();
    // Gives the place of the first call with that name, or -1 if there is none. The draw is
    // asserted to exist first, so the order checks compare against a real place.
    const auto at = [&](const char* name) {
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name) return static_cast<int>(i);
        }
        return -1;
    };
    ASSERT_GE(at("glDrawArrays"), 0) << "the command was drawn";
    EXPECT_EQ(CountOf("glDrawArrays"), 1u) << "the command its owner never filled draws nothing";
    EXPECT_EQ(CallsOf("glDrawArrays")[0], Call("glDrawArrays", GL_TRIANGLES, 0, 3));
    EXPECT_LT(at("glBindTexture"), at("glDrawArrays"));
    EXPECT_LT(at("glUseProgram"), at("glDrawArrays"));
    // 42 is the texture name given to init. Only the first bind, blend and program calls are
    // looked at, so state that the renderer restores after the draw doesn't matter here.
    EXPECT_EQ(CallsOf("glBindTexture").front(), Call("glBindTexture", GL_TEXTURE_2D, 42));
    // Additive blending adds the source, weighted by its alpha, to what is already there.
    EXPECT_EQ(CallsOf("glBlendFunc").front(), Call("glBlendFunc", GL_SRC_ALPHA, GL_ONE));
    EXPECT_EQ(CallsOf("glUseProgram").front(), Call("glUseProgram", mProgram->getProgram()));
}

} // namespace
