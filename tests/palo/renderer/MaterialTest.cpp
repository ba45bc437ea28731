// Materials, techniques and passes: binding a pass applies the state blocks of its chain from
// the material down after putting back what nobody in the chain asks for; unbinding leaves GL
// at the defaults; clones share bindings but not program states. Vertex-attribute bindings are
// shared per mesh and program state and point only the attributes the program has.
#include "MeshFixtures.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/Material.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/Pass.h"
#include "palo/renderer/Technique.h"
#include "palo/renderer/VertexAttribBinding.h"
#include "palo/renderer/VertexBuffer.h"
#include "palo/runtime/Mat4.h"
#include "palo/scene/Node.h"
#include "support/MeshDataDoubles.h"

using PaloRendererTests::MeshRecordingTest;
using TestSupport::Call;
using TestSupport::GlCall;

namespace {

using palo2d::GLProgramState;
using palo2d::Material;
using palo2d::MeshVertexAttrib;
using palo2d::Pass;
using palo2d::Technique;
using palo2d::VertexAttribBinding;
using Block = palo2d::RenderState::StateBlock;

// GL takes an attribute's offset into the bound buffer as a pointer, so expected calls need the
// byte count in that type to compare equal with the logged argument.
const void* ByteOffset(intptr_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Gives each test one program state and one interleaved mesh, with a call log that starts empty.
// Tests clear the log again before the step they measure, so that setup calls don't mix with the
// expected ones.
class MaterialTest : public MeshRecordingTest {
protected:
    void SetUp() override {
        MeshRecordingTest::SetUp();
        mState = GLProgramState::create(mProgram);
        // The vertex buffer has to be created before the index buffer, and no other buffer before
        // either: the tests compare against the literal names 7 and 8.
        mVertices = palo2d::VertexBuffer::create(48, 4, GL_STATIC_DRAW);   // buffer 7
        mIndices = palo2d::IndexBuffer::create(palo2d::IndexBuffer::IndexType::INDEX_16, 6, GL_STATIC_DRAW);  // 8
        // Position, a blend weight the program lacks, normal, texture coordinate: 48 bytes.
        mMesh = new TestSupport::FakeMeshData(mVertices, mIndices,
                                              {{3, GL_FLOAT, 0, 12}, {4, GL_FLOAT, 7, 16}, {3, GL_FLOAT, 6, 12},
                                               {2, GL_FLOAT, 2, 8}});
        // Drops the calls made while creating the buffers; the check that making a material
        // touches no GL relies on this.
        Calls().clear();
    }
    void TearDown() override {
        // The mesh was made with new, so the fixture owns this reference and gives it up before
        // the base class tears down.
        mMesh->release();
        MeshRecordingTest::TearDown();
    }

    // The calls that change fixed-function state, in order.
    std::vector<GlCall> StateCalls() const {
        // Filters the log by name but keeps order and repeats, since the tests check both. A state
        // function missing from this list would be invisible to them, so extend it when a block
        // learns to set something new.
        std::vector<GlCall> calls;
        for (const GlCall& call : mGl.mLog.mCalls) {
            const std::string& n = call.mName;
            if (n == "glEnable" || n == "glDisable" || n == "glDepthMask" || n == "glDepthFunc" || n == "glCullFace" ||
                n == "glFrontFace" || n == "glBlendFunc") {
                calls.push_back(call);
            }
        }
        return calls;
    }

    // Comes from create() and is not released here, unlike mMesh.
    GLProgramState* mState = nullptr;
    palo2d::VertexBuffer* mVertices = nullptr;
    palo2d::IndexBuffer* mIndices = nullptr;
    TestSupport::FakeMeshData* mMesh = nullptr;
};

TEST_F(MaterialTest, AMaterialStartsWithOneTechniqueOfOnePassDrawingWithTheState) {
    Material* material = Material::createWithGLProgramState(mState);
    ASSERT_NE(material, nullptr);
    ASSERT_EQ(material->getTechniqueCount(), 1u);
    Technique* technique = material->getTechnique();
    EXPECT_EQ(technique, material->getTechniqueByIndex(0));
    EXPECT_EQ(technique->getParent(), material);
    ASSERT_EQ(technique->getPassCount(), 1u);
    Pass* pass = technique->getPassByIndex(0);
    EXPECT_EQ(pass->getParent(), technique);
    EXPECT_EQ(pass->getGLProgramState(), mState);
    EXPECT_EQ(pass->getVertexAttributeBinding(), nullptr);
    // The only pass has index 0, so 1 is just past the end and answers null rather than failing.
    EXPECT_EQ(technique->getPassByIndex(1), nullptr);
    EXPECT_EQ(material->getTechniqueByName(""), technique);
    EXPECT_EQ(material->getTechniqueByName("lit"), nullptr);
    for (palo2d::RenderState* level : {static_cast<palo2d::RenderState*>(material), static_cast<palo2d::RenderState*>(technique),
                                       static_cast<palo2d::RenderState*>(pass)}) {
        ASSERT_NE(level->getStateBlock(), nullptr);
        // The bits record which states a block asks for. Zero means that a fresh level has a block
        // but overrides nothing.
        EXPECT_EQ(level->getStateBlock()->getBits(), 0u);
    }
    EXPECT_TRUE(Calls().empty()) << "making a material touches no GL";
}

TEST_F(MaterialTest, BindingAPassRestoresWhatNobodyAsksForThenAppliesTheChainFromTheTop) {
    Material* material = Material::createWithGLProgramState(mState);
    Technique* technique = material->getTechnique();
    Pass* pass = technique->getPassByIndex(0);
    material->getStateBlock()->setDepthFunction(GL_LEQUAL);
    technique->getStateBlock()->setDepthWrite(true);
    technique->getStateBlock()->setDepthFunction(GL_GREATER);
    pass->getStateBlock()->setCullFace(true);

    // GL holds a front-face culling side from elsewhere, which nobody in the chain asks for.
    Block* elsewhere = Block::create();
    elsewhere->setCullFaceSide(GL_FRONT);
    elsewhere->bind();
    Calls().clear();

    pass->bind(palo2d::Mat4::IDENTITY);
    // The restoring call must come before the chain is applied, otherwise it could undo what a
    // level has just set. The last depth function sent is GL_GREATER, so the level nearest the
    // pass wins.
    EXPECT_EQ(StateCalls(), (std::vector<GlCall>{
                                Call("glCullFace", GL_BACK),
                                // The material's block first; the technique's overrides its
                                // depth function afterwards.
                                Call("glDepthFunc", GL_LEQUAL),
                                Call("glDepthMask", GL_TRUE),
                                Call("glDepthFunc", GL_GREATER),
                                Call("glEnable", GL_CULL_FACE),
                            }));
    EXPECT_EQ(CallsOf("glUseProgram"), (std::vector<GlCall>{Call("glUseProgram", mProgram->getProgram())}));

    Calls().clear();
    pass->bind(palo2d::Mat4::IDENTITY);
    // GL holds GL_GREATER after the first bind. The material's GL_LEQUAL differs from that and is
    // sent, then the technique's GL_GREATER differs from GL_LEQUAL and is sent too. Depth writing
    // and culling already match, so they produce no call.
    EXPECT_EQ(StateCalls(), (std::vector<GlCall>{Call("glDepthFunc", GL_LEQUAL), Call("glDepthFunc", GL_GREATER)}))
        << "GL holds the rest already; only the state two levels ask for is set again, in the same order";

    Calls().clear();
    pass->unbind();
    // The cull side went back to GL_BACK during the first bind, so it needs no call here. The
    // default for depth writing is off in this renderer, unlike GL's own initial value, which is
    // why unbinding sends GL_FALSE.
    EXPECT_EQ(StateCalls(), (std::vector<GlCall>{Call("glDisable", GL_CULL_FACE), Call("glDepthMask", GL_FALSE),
                                                 Call("glDepthFunc", GL_LESS)}));
    // With everything put back, the shared default state records no difference any more, so the
    // next bind starts with nothing to restore.
    EXPECT_EQ(Block::getDefaultState()->getBits(), 0u);
}

TEST_F(MaterialTest, APassBindsItsAttributesAndTextureAndDrawsWithItsMaterialsTargetWhenItHasNoState) {
    // A null program state is accepted: the material still gets its technique and pass, and the
    // choice of program is left until the pass is bound.
    Material* material = Material::createWithGLProgramState(nullptr);
    ASSERT_NE(material, nullptr);
    Pass* pass = material->getTechnique()->getPassByIndex(0);

    // No state and no target: nothing to draw with, and nothing breaks.
    pass->bind(palo2d::Mat4::IDENTITY);
    EXPECT_EQ(CountOf("glUseProgram"), 0u);

    palo2d::Node* node = palo2d::Node::create();
    // The state is given to the node alone. The pass has none, so its bind has to go up through
    // the technique and material to the target to find a program.
    node->setGLProgramState(mState);
    material->setTarget(node);
    VertexAttribBinding* binding = VertexAttribBinding::create(mMesh, mState);
    ASSERT_NE(binding, nullptr);
    pass->setVertexAttribBinding(binding);
    Calls().clear();
    pass->bind(palo2d::Mat4::IDENTITY);
    const std::vector<std::string> names = mGl.mLog.Names();
    // Stops the test here if nothing was logged, because front() on an empty vector is undefined.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(Calls().front(), Call("glBindBuffer", GL_ARRAY_BUFFER, 7)) << "the attributes come first";
    EXPECT_EQ(CallsOf("glUseProgram"), (std::vector<GlCall>{Call("glUseProgram", mProgram->getProgram())}))
        << "the target node's program";

    Calls().clear();
    // The second argument says whether to bind the attributes as well; with false the caller keeps
    // whatever attribute setup is current.
    pass->bind(palo2d::Mat4::IDENTITY, false);
    EXPECT_EQ(CountOf("glVertexAttribPointer"), 0u) << "attributes left alone when not asked";

    Calls().clear();
    pass->unbind();
    // Both buffer targets go back to 0, so later code can't draw from or write to this mesh's
    // buffers by accident.
    EXPECT_EQ(CallsOf("glBindBuffer"), (std::vector<GlCall>{Call("glBindBuffer", GL_ARRAY_BUFFER, 0),
                                                            Call("glBindBuffer", GL_ELEMENT_ARRAY_BUFFER, 0)}));
}

TEST_F(MaterialTest, ClonesKeepNamesAndBlocksShareBindingsAndGetProgramStatesOfTheirOwn) {
    Material* material = Material::createWithGLProgramState(mState);
    material->setName("stone");
    Technique* technique = material->getTechnique();
    technique->setName("lit");
    Pass* pass = technique->getPassByIndex(0);
    pass->getStateBlock()->setDepthWrite(true);
    technique->getStateBlock()->setCullFace(true);
    VertexAttribBinding* binding = VertexAttribBinding::create(mMesh, mState);
    pass->setVertexAttribBinding(binding);
    // The original needs a target of its own, or the null target expected of the copy would prove
    // nothing.
    material->setTarget(palo2d::Node::create());

    Material* copy = material->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, material);
    EXPECT_EQ(copy->getName(), "stone");
    EXPECT_EQ(copy->getTarget(), nullptr) << "the target is not copied";
    ASSERT_EQ(copy->getTechniqueCount(), 1u);
    Technique* copiedTechnique = copy->getTechniqueByIndex(0);
    EXPECT_NE(copiedTechnique, technique);
    EXPECT_EQ(copiedTechnique->getName(), "lit");
    EXPECT_EQ(copiedTechnique->getParent(), copy);
    EXPECT_EQ(copy->getTechnique(), copiedTechnique) << "the current technique found again by name";
    EXPECT_TRUE(copiedTechnique->getStateBlock()->isCullFaceEnabled());
    // The block is copied by value into a separate object; sharing the pointer would let a change
    // to one material show up in the other.
    EXPECT_NE(copiedTechnique->getStateBlock(), technique->getStateBlock());

    Pass* copiedPass = copiedTechnique->getPassByIndex(0);
    ASSERT_NE(copiedPass, nullptr);
    EXPECT_EQ(copiedPass->getParent(), copiedTechnique);
    EXPECT_EQ(copiedPass->getVertexAttributeBinding(), binding) << "the binding is shared";
    EXPECT_NE(copiedPass->getGLProgramState(), mState) << "a program state of its own";
    EXPECT_EQ(copiedPass->getGLProgramState()->getGLProgram(), mProgram);
    // Exactly the one bit set on the original pass is carried over. The technique's culling bit
    // stays at its own level and is not merged into the pass.
    EXPECT_EQ(copiedPass->getStateBlock()->getBits(), static_cast<uint32_t>(Block::RS_DEPTH_WRITE));

    // Changing the copy leaves the original alone.
    copiedPass->getStateBlock()->setDepthWrite(false);
    EXPECT_TRUE(pass->getStateBlock()->isDepthWriteEnabled());
}

TEST_F(MaterialTest, ARenderStatesTextureIsBoundToUnitZeroAndHeldWhileSet) {
    // The reference from new belongs to the test. The pass adds a second while the texture is set,
    // so the count goes 1, 2, still 2 on the repeated set, 1 after setting null, and the final
    // release ends it.
    auto* texture = new palo2d::Texture2D();
    Material* material = Material::createWithGLProgramState(mState);
    Pass* pass = material->getTechnique()->getPassByIndex(0);
    pass->setTexture(texture);
    EXPECT_EQ(texture->getReferenceCount(), 2u);
    pass->setTexture(texture);
    EXPECT_EQ(texture->getReferenceCount(), 2u) << "setting the same texture again takes no reference";
    Calls().clear();
    pass->bind(palo2d::Mat4::IDENTITY);
    EXPECT_EQ(CallsOf("glBindTexture").back(), Call("glBindTexture", GL_TEXTURE_2D, texture->getName()));
    pass->setTexture(nullptr);
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    texture->release();
}

TEST_F(MaterialTest, ABindingIsSharedPerMeshAndStateAndPointsOnlyTheProgramsAttributes) {
    VertexAttribBinding* binding = VertexAttribBinding::create(mMesh, mState);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(VertexAttribBinding::create(mMesh, mState), binding) << "the same pair answers the same binding";
    // Uses the same program on purpose: the two bindings must differ because the cache looks at
    // the program state, not at the program behind it.
    GLProgramState* other = GLProgramState::create(mProgram);
    VertexAttribBinding* second = VertexAttribBinding::create(mMesh, other);
    EXPECT_NE(second, binding);
    EXPECT_EQ(VertexAttribBinding::getCachedBindingCount(), 2u);
    EXPECT_EQ(VertexAttribBinding::create(nullptr, mState), nullptr);
    EXPECT_EQ(VertexAttribBinding::create(mMesh, nullptr), nullptr);

    // The blend weight the program lacks sets no bit, and the attributes after it still count
    // its bytes.
    EXPECT_EQ(binding->getVertexAttribsFlags(), (1u << 0) | (1u << 6) | (1u << 2));
    EXPECT_EQ(binding->getVertexAttribValue("a_blendWeight"), nullptr);
    Calls().clear();
    binding->bind();
    EXPECT_EQ(CallsOf("glBindBuffer"), (std::vector<GlCall>{Call("glBindBuffer", GL_ARRAY_BUFFER, 7),
                                                            Call("glBindBuffer", GL_ELEMENT_ARRAY_BUFFER, 8)}));
    std::vector<GlCall> pointers = CallsOf("glVertexAttribPointer");
    // The order in which the attributes are pointed is not part of the contract, so the calls are
    // sorted by attribute number before comparing.
    std::sort(pointers.begin(), pointers.end(), [](const GlCall& a, const GlCall& b) { return a.mArgs[0] < b.mArgs[0]; });
    // The normal starts at 12 + 16 = 28 and the texture coordinate at 28 + 12 = 40. Skipping the
    // blend weight's 16 bytes would put them at 12 and 24, and both would read the wrong data.
    EXPECT_EQ(pointers, (std::vector<GlCall>{
                            Call("glVertexAttribPointer", 0, 3, GL_FLOAT, GL_FALSE, 48, ByteOffset(0)),
                            Call("glVertexAttribPointer", 2, 2, GL_FLOAT, GL_FALSE, 48, ByteOffset(40)),
                            Call("glVertexAttribPointer", 6, 3, GL_FLOAT, GL_FALSE, 48, ByteOffset(28)),
                        }));

    // A binding leaves the cache when it goes.
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(VertexAttribBinding::getCachedBindingCount(), 0u);
}

TEST_F(MaterialTest, AMeshAttributeNumberOutsideTheTableNamesNothingButKeepsItsBytes) {
    // Numbers -1 and 11 lie below and above the table of attribute names. Their 8 + 4 bytes still
    // move the position to offset 12, while the stride stays at the vertex buffer's 48 although
    // these entries add up to only 24.
    TestSupport::FakeMeshData* odd = new TestSupport::FakeMeshData(
        mVertices, mIndices, {{2, GL_FLOAT, -1, 8}, {1, GL_FLOAT, 11, 4}, {3, GL_FLOAT, 0, 12}});
    VertexAttribBinding* binding = VertexAttribBinding::create(odd, mState);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->getVertexAttribsFlags(), 1u);
    binding->bind();
    // The log has not been cleared since SetUp, so finding a single pointer call also shows that
    // creating the binding points nothing; only bind() does.
    EXPECT_EQ(CallsOf("glVertexAttribPointer"),
              (std::vector<GlCall>{Call("glVertexAttribPointer", 0, 3, GL_FLOAT, GL_FALSE, 48, ByteOffset(12))}));
    odd->release();
}

} // namespace
