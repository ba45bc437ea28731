// The mesh command on a recording GL: its material id, how the renderer batches consecutive
// commands of one id (a batched command only draws; a command that skips batching binds its own
// buffers and leaves them unbound), and the draw counted by the director's renderer.
#include "MeshFixtures.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/Material.h"
#include "palo/renderer/MeshCommand.h"
#include "palo/renderer/Pass.h"
#include "palo/renderer/Renderer.h"
#include "palo/renderer/Technique.h"
#include "palo/runtime/DisplayLinkDirector.h"

#include <memory>
#include <string>
#include <vector>

namespace PaloRendererTests {
namespace {

using palo2d::BlendFunc;
using palo2d::MeshCommand;

class MeshCommandTest : public MeshRecordingTest {
protected:
    void SetUp() override {
        MeshRecordingTest::SetUp();
        mState = palo2d::GLProgramState::create(mProgram);
        mMaterial = palo2d::Material::createWithGLProgramState(mState);
        mMaterial->retain();
        mRenderer.initGLView();
        Calls().clear();
    }
    void TearDown() override {
        mMaterial->release();
        MeshRecordingTest::TearDown();
    }

    // A command of the material drawing 6 indices of the buffers (vbo, vbo + 100); its id from
    // the texture.
    MeshCommand* Command(uint32_t vbo, uint32_t texture, bool skipBatching) {
        mCommands.push_back(std::make_unique<MeshCommand>());
        MeshCommand* command = mCommands.back().get();
        command->init(0.0f, mMaterial, vbo, vbo + 100, GL_TRIANGLES, GL_UNSIGNED_SHORT, 6, palo2d::Mat4::IDENTITY, 0);
        command->setTransparent(false);
        command->setSkipBatching(skipBatching);
        command->genMaterialID(texture, mState, 0, 0, BlendFunc::ALPHA_NON_PREMULTIPLIED);
        return command;
    }

    // The array buffers bound, in order, as one string of names ("0" for unbinding).
    std::string ArrayBindings() const {
        std::string seen;
        for (const TestSupport::GlCall& call : CallsOf("glBindBuffer")) {
            if (call.mArgs.empty() || call.mArgs[0] != std::to_string(GL_ARRAY_BUFFER)) continue;
            seen += (seen.empty() ? "" : " ") + call.mArgs[1];
        }
        return seen;
    }

    palo2d::Renderer mRenderer;
    palo2d::GLProgramState* mState = nullptr;
    palo2d::Material* mMaterial = nullptr;
    std::vector<std::unique_ptr<MeshCommand>> mCommands;
};

TEST_F(MeshCommandTest, MaterialIdsFollowTextureProgramStateBuffersAndBlend) {
    MeshCommand a, b;
    const auto* state = reinterpret_cast<const palo2d::GLProgramState*>(uintptr_t{0x100000010});
    a.genMaterialID(3, state, 7, 8, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    b.genMaterialID(3, state, 7, 8, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_EQ(a.getMaterialID(), b.getMaterialID());
    const uint32_t same = a.getMaterialID();
    b.genMaterialID(4, state, 7, 8, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_NE(b.getMaterialID(), same) << "the texture";
    b.genMaterialID(3, state, 9, 8, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_NE(b.getMaterialID(), same) << "the vertex buffer";
    b.genMaterialID(3, state, 7, 8, BlendFunc::ADDITIVE);
    EXPECT_NE(b.getMaterialID(), same) << "the blend";
    // Two states whose addresses share their low 32 bits.
    const auto* other = reinterpret_cast<const palo2d::GLProgramState*>(uintptr_t{0x200000010});
    b.genMaterialID(3, other, 7, 8, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_NE(b.getMaterialID(), same) << "the high half of the program state's address";
}

TEST_F(MeshCommandTest, ConsecutiveCommandsOfOneIdOnlyDrawWhileSkippingOnesBindTheirBuffers) {
    struct Row {
        const char* sequence;  // A, B: ids of textures 1 and 2; S: skips batching
        const char* arrayBindings;
    };
    // Every command draws; only the skipping ones bind (vbo 1, 2, ... by position) and unbind.
    const Row rows[] = {
        {"AA", ""},
        {"AB", ""},
        {"S", "1 0"},
        {"ASA", "2 0"},
        {"SS", "1 0 2 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sequence);
        uint32_t vbo = 1;
        for (const char* c = row.sequence; *c; ++c, ++vbo) {
            mRenderer.addCommand(Command(vbo, *c == 'B' ? 2u : 1u, *c == 'S'));
        }
        Calls().clear();
        mRenderer.render();
        EXPECT_EQ(CallsOf("glDrawElements").size(), std::string(row.sequence).size());
        EXPECT_EQ(ArrayBindings(), row.arrayBindings);
    }
}

TEST_F(MeshCommandTest, ExecuteDrawsThePartCountsItAndLeavesNoBufferBound) {
    palo2d::Renderer* counting = palo2d::DisplayLinkDirector::getInstance()->getRenderer();
    counting->clearDrawStats();
    MeshCommand* command = Command(1, 1, true);
    command->execute();
    const std::vector<TestSupport::GlCall> draws = CallsOf("glDrawElements");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].mArgs[1], "6");
    EXPECT_EQ(counting->getDrawnBatches(), 1u);
    EXPECT_EQ(counting->getDrawnVertices(), 6u);
    EXPECT_EQ(ArrayBindings(), "1 0");
    std::string elementBindings;
    for (const TestSupport::GlCall& call : CallsOf("glBindBuffer")) {
        if (call.mArgs[0] == std::to_string(GL_ELEMENT_ARRAY_BUFFER)) elementBindings += call.mArgs[1] + " ";
    }
    EXPECT_EQ(elementBindings, "101 0 ");
}

} // namespace
} // namespace PaloRendererTests
