// A mesh in real GL buffers drawn through a material's pass and a vertex-attribute binding on
// the pbuffer: the binding points the linked program's own attributes at the right bytes of the
// vertex (skipping an attribute the program lacks), and the picture shows it. The picture is
// saved in the build folder's test-screenshots/ for a person to look at.
#include "PaloRendererFixtures.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/Material.h"
#include "palo/renderer/Pass.h"
#include "palo/renderer/Technique.h"
#include "palo/renderer/VertexAttribBinding.h"
#include "palo/renderer/VertexBuffer.h"
#include "palo/runtime/Mat4.h"
#include "support/MeshDataDoubles.h"
#include "support/PngShot.h"
#include "support/SourceTree.h"

#include <sys/stat.h>

using PaloRendererTests::PaloGlTest;

namespace {

namespace gles = Zazi::palo2dx;

// Position, a blend weight no 2D program reads, colour: 44 bytes.
struct MeshVertex {
    float x, y, z;
    float weight[4];
    float r, g, b, a;
};

class MeshBindingPixelTest : public PaloGlTest {};

TEST_F(MeshBindingPixelTest, ABoundMeshDrawsWithEachAttributeReadFromItsOwnBytes) {
    palo2d::Mat4 projection;
    palo2d::Mat4::createOrthographicOffCenter(0.0f, kWidth, 0.0f, kHeight, -1.0f, 1.0f, &projection);
    palo2d::DisplayLinkDirector::getInstance()->loadMatrix(
        palo2d::DisplayLinkDirector::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);

    // The left half of the pbuffer in orange; the weights hold values that would show as
    // another colour if the colour were read from their bytes.
    const float w = kWidth / 2.0f, h = kHeight;
    const MeshVertex vertices[4] = {{0, 0, 0, {0, 1, 1, 1}, 1.0f, 0.5f, 0.0f, 1.0f},
                                    {w, 0, 0, {0, 1, 1, 1}, 1.0f, 0.5f, 0.0f, 1.0f},
                                    {0, h, 0, {0, 1, 1, 1}, 1.0f, 0.5f, 0.0f, 1.0f},
                                    {w, h, 0, {0, 1, 1, 1}, 1.0f, 0.5f, 0.0f, 1.0f}};
    const uint16_t indices[6] = {0, 1, 2, 3, 2, 1};
    palo2d::VertexBuffer* vertexBuffer = palo2d::VertexBuffer::create(sizeof(MeshVertex), 4, GL_STATIC_DRAW);
    palo2d::IndexBuffer* indexBuffer =
        palo2d::IndexBuffer::create(palo2d::IndexBuffer::IndexType::INDEX_16, 6, GL_STATIC_DRAW);
    ASSERT_TRUE(vertexBuffer && indexBuffer);
    ASSERT_TRUE(vertexBuffer->updateVertices(vertices, 4, 0));
    ASSERT_TRUE(indexBuffer->updateIndices(indices, 6, 0));
    auto* mesh = new TestSupport::FakeMeshData(vertexBuffer, indexBuffer,
                                               {{3, GL_FLOAT, 0, 12}, {4, GL_FLOAT, 7, 16}, {4, GL_FLOAT, 1, 16}});

    palo2d::GLProgram* program = Cache()->getGLProgram(palo2d::GLProgram::SHADER_NAME_POSITION_COLOR);
    ASSERT_NE(program, nullptr);
    palo2d::GLProgramState* state = palo2d::GLProgramState::create(program);
    palo2d::Material* material = palo2d::Material::createWithGLProgramState(state);
    palo2d::Pass* pass = material->getTechnique()->getPassByIndex(0);
    palo2d::VertexAttribBinding* binding = palo2d::VertexAttribBinding::create(mesh, state);
    ASSERT_NE(binding, nullptr);
    pass->setVertexAttribBinding(binding);

    // The flags are the linked program's own locations of the two attributes it has.
    const GLint position = Managed()->glGetAttribLocation(program->getProgram(), "a_position");
    const GLint colour = Managed()->glGetAttribLocation(program->getProgram(), "a_color");
    ASSERT_GE(position, 0);
    ASSERT_GE(colour, 0);
    EXPECT_EQ(binding->getVertexAttribsFlags(), (1u << position) | (1u << colour));

    gles::glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    gles::glClear(GL_COLOR_BUFFER_BIT);
    pass->bind(palo2d::Mat4::IDENTITY);

    // What GL holds for the colour attribute is what the mesh layout says.
    GLint stride = 0, enabled = 0, size = 0, bufferBinding = 0;
    void* pointer = nullptr;
    Managed()->glGetVertexAttribiv(colour, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
    Managed()->glGetVertexAttribiv(colour, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    Managed()->glGetVertexAttribiv(colour, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    Managed()->glGetVertexAttribiv(colour, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &bufferBinding);
    Managed()->glGetVertexAttribPointerv(colour, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    EXPECT_EQ(stride, static_cast<GLint>(sizeof(MeshVertex)));
    EXPECT_EQ(enabled, GL_TRUE);
    EXPECT_EQ(size, 4);
    // The attribute query passes the driver's own buffer name through, which is the managed
    // name only while no other buffer has been made; the driver's name of the bound vertex
    // buffer is what it must match.
    GLint boundVertexBuffer = 0;
    ::glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &boundVertexBuffer);
    GLint managedVertexBuffer = 0;
    Managed()->glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &managedVertexBuffer);
    EXPECT_EQ(static_cast<GLuint>(managedVertexBuffer), vertexBuffer->getVBO());
    EXPECT_EQ(bufferBinding, boundVertexBuffer);
    EXPECT_EQ(reinterpret_cast<intptr_t>(pointer), 28) << "behind the position and the blend weight";

    gles::glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    pass->unbind();
    EXPECT_EQ(gles::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint arrayBinding = -1;
    Managed()->glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBinding);
    EXPECT_EQ(arrayBinding, 0) << "unbinding the pass unbinds the mesh";

    const std::vector<uint8_t> pixels = ReadPixels();
    const std::string shots = TestSupport::BuildDir() + "/test-screenshots";
    ::mkdir(shots.c_str(), 0755);
    TestSupport::WriteGlPixelsAsPng(shots + "/palo_renderer_mesh_binding.png", kWidth, kHeight, pixels);
    const auto at = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
        return std::vector<int>{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    };
    const std::vector<int> orange = at(16, 32);
    EXPECT_EQ(orange[0], 255);
    EXPECT_NEAR(orange[1], 128, 1);
    EXPECT_EQ(orange[2], 0);
    EXPECT_EQ(at(48, 32), (std::vector<int>{128, 128, 128, 255})) << "the right half keeps the clear colour";
    mesh->release();
}

} // namespace
