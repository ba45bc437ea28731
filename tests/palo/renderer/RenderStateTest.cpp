// Render-state blocks keep a bit for each value away from the defaults, apply only what GL does
// not hold yet, and keep the default state's record of GL true.
#include "PaloRendererFixtures.h"
#include "palo/renderer/GLStateFunctions.h"

using PaloRendererTests::PaloRecordingTest;
using TestSupport::Call;
using TestSupport::GlCall;

namespace {

using palo2d::RenderState;
using Block = palo2d::RenderState::StateBlock;

// Each test compares the list of recorded GL calls with the exact calls expected, and clears that
// list after its preparations so that only the step under test is seen.
class RenderStateTest : public PaloRecordingTest {
protected:
    // The default state doubles as the record of what GL holds: bind and restore compare against
    // it. It is null once RenderState::finalize has run.
    static Block* Record() { return Block::getDefaultState(); }
};

TEST_F(RenderStateTest, EachSetterKeepsItsBitExactlyWhileAwayFromTheDefault) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing and convert to
        // it.
        void (*set)(Block*);
        // The whole mask is compared, so a setter that also touches another value's bit fails. The
        // table shows the defaults: blending on with factors (1, 0), culling off with side back,
        // depth test on, depth writes off, depth function less. Blending off is therefore what
        // sets a bit, not blending on.
        uint32_t bits;
    };
    const Case cases[] = {
        {"blending off", [](Block* b) { b->setBlend(false); }, Block::RS_BLEND},
        {"blending back on", [](Block* b) { b->setBlend(false); b->setBlend(true); }, 0},
        {"factors (1, 0)", [](Block* b) { b->setBlendFunc(GL_ONE, GL_ZERO); }, 0},
        {"other factors", [](Block* b) { b->setBlendFunc(GL_SRC_ALPHA, GL_ONE); }, Block::RS_BLEND_FUNC},
        {"source then back", [](Block* b) { b->setBlendSrc(GL_DST_COLOR); b->setBlendSrc(GL_ONE); }, 0},
        {"destination only", [](Block* b) { b->setBlendDst(GL_ONE); }, Block::RS_BLEND_FUNC},
        {"culling on", [](Block* b) { b->setCullFace(true); }, Block::RS_CULL_FACE},
        {"culled side front", [](Block* b) { b->setCullFaceSide(GL_FRONT); }, Block::RS_CULL_FACE_SIDE},
        {"culled side back", [](Block* b) { b->setCullFaceSide(GL_BACK); }, 0},
        {"depth test off", [](Block* b) { b->setDepthTest(false); }, Block::RS_DEPTH_TEST},
        {"depth writes on", [](Block* b) { b->setDepthWrite(true); }, Block::RS_DEPTH_WRITE},
        {"depth function lequal", [](Block* b) { b->setDepthFunction(GL_LEQUAL); }, Block::RS_DEPTH_FUNC},
        {"depth function less", [](Block* b) { b->setDepthFunction(GL_LESS); }, 0},
    };
    for (const Case& c : cases) {
        // A new block for each case, so no bits carry over from the one before.
        Block* block = Block::create();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->getBits(), 0u) << "a new block";
        c.set(block);
        EXPECT_EQ(block->getBits(), c.bits) << c.name;
    }
    EXPECT_TRUE(Calls().empty()) << "setters make no GL call";
}

TEST_F(RenderStateTest, BindingAppliesOnlyWhatGlDoesNotHold) {
    Block* block = Block::create();
    block->setCullFace(true);
    block->bind();
    EXPECT_EQ(Calls(), (std::vector<GlCall>{Call("glEnable", GL_CULL_FACE)}));
    EXPECT_TRUE(Record()->isCullFaceEnabled());
    // The record follows the same bit rule as other blocks, so its mask lists what GL currently
    // holds away from the defaults. restore uses it to find what has to go back.
    EXPECT_EQ(Record()->getBits(), static_cast<uint32_t>(Block::RS_CULL_FACE));

    Calls().clear();
    block->bind();
    EXPECT_TRUE(Calls().empty()) << "GL already culls";

    // The block itself is left unchanged; restore works from the record and turns off what the
    // record says is on.
    Block::restore(0);
    EXPECT_EQ(Calls(), (std::vector<GlCall>{Call("glDisable", GL_CULL_FACE)}));
    EXPECT_FALSE(Record()->isCullFaceEnabled());
    EXPECT_EQ(Record()->getBits(), 0u);
    Calls().clear();
    Block::restore(0);
    EXPECT_TRUE(Calls().empty()) << "nothing left away from the defaults";
}

TEST_F(RenderStateTest, BindGoesInItsFixedOrderAndRestoresOthersFirst) {
    Block* first = Block::create();
    // Leaves GL with depth writes on, a value the second block does not set. Its bind has to undo
    // this first, or the setting would leak into the next draw.
    first->setDepthWrite(true);
    first->bind();
    Calls().clear();

    Block* block = Block::create();
    // The setters run in exactly the reverse of the order expected from bind, which shows that the
    // GL calls follow bind's fixed sequence and not the order of the setters.
    block->setDepthFunction(GL_LEQUAL);
    block->setDepthTest(false);
    block->setCullFaceSide(GL_FRONT);
    block->setCullFace(true);
    block->setBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    block->bind();
    const std::vector<GlCall> expected = {
        // Depth writes are not this block's: back to the default first.
        Call("glDepthMask", GL_FALSE),
        Call("glEnable", GL_BLEND),
        Call("glBlendFunc", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA),
        Call("glEnable", GL_CULL_FACE),
        Call("glCullFace", GL_FRONT),
        Call("glDisable", GL_DEPTH_TEST),
        Call("glDepthFunc", GL_LEQUAL),
    };
    EXPECT_EQ(Calls(), expected);

    // Keeping the depth state of the block, everything else goes back.
    Calls().clear();
    // The mask names the values to leave alone. No glBlendFunc is expected in return: going back
    // to (GL_ONE, GL_ZERO) takes the form of a glDisable.
    Block::restore(Block::RS_DEPTH_TEST | Block::RS_DEPTH_FUNC);
    const std::vector<GlCall> restored = {
        Call("glDisable", GL_BLEND),
        Call("glDisable", GL_CULL_FACE),
        Call("glCullFace", GL_BACK),
    };
    EXPECT_EQ(Calls(), restored);
    // The blend factors were restored through the blend function, which switches blending
    // off; the record says so.
    EXPECT_FALSE(Record()->isBlendEnabled());
    // RS_BLEND appears although the block did not set it: the default is blending on, and GL now
    // has it off. RS_BLEND_FUNC is gone because the factors count as default again.
    EXPECT_EQ(Record()->getBits(), static_cast<uint32_t>(Block::RS_BLEND | Block::RS_DEPTH_TEST | Block::RS_DEPTH_FUNC));
}

TEST_F(RenderStateTest, ABlockThatWantsBlendingOffKeepsItOffWithItsFactors) {
    Block* block = Block::create();
    // An explicit off wins over the factors. Without this line, setting factors away from (1, 0)
    // makes bind enable blending, as in the test of the fixed order.
    block->setBlend(false);
    block->setBlendFunc(GL_SRC_ALPHA, GL_ONE);
    block->bind();
    EXPECT_EQ(Calls(), (std::vector<GlCall>{Call("glDisable", GL_BLEND), Call("glBlendFunc", GL_SRC_ALPHA, GL_ONE)}));
    EXPECT_FALSE(Record()->isBlendEnabled());
    EXPECT_EQ(Record()->getBlendSrc(), static_cast<uint32_t>(GL_SRC_ALPHA));
}

TEST_F(RenderStateTest, DirectBlendChangesAreSeenByTheNextBind) {
    Block* block = Block::create();
    block->setBlendFunc(GL_SRC_ALPHA, GL_ONE);
    palo2d::GL::blendFunc(GL_SRC_ALPHA, GL_ONE);
    Calls().clear();
    // bindNoRestore skips the step that returns other values to their defaults, so an empty list
    // means the block's own values were found in the record.
    block->bindNoRestore();
    EXPECT_TRUE(Calls().empty()) << "GL::blendFunc recorded the pair";

    // The pair (GL_ONE, GL_ZERO) switches blending off, so the next block has to enable it again
    // as well as set its factors.
    palo2d::GL::blendFunc(GL_ONE, GL_ZERO);
    Calls().clear();
    Block* on = Block::create();
    on->setBlendFunc(GL_ONE, GL_ONE);
    on->bindNoRestore();
    EXPECT_EQ(Calls(), (std::vector<GlCall>{Call("glEnable", GL_BLEND), Call("glBlendFunc", GL_ONE, GL_ONE)}));
}

TEST_F(RenderStateTest, CloneIntoCopiesEveryValueAndTheBits) {
    Block* source = Block::create();
    // Apart from the destination factor, each value set here differs from its default, so a field
    // that the copy leaves out shows up as the default in the checks below. Comparing the bits
    // alone would not reveal a wrong value behind a set bit.
    source->setBlend(false);
    source->setBlendFunc(GL_DST_COLOR, GL_ZERO);
    source->setCullFace(true);
    source->setCullFaceSide(GL_FRONT_AND_BACK);
    source->setDepthTest(false);
    source->setDepthWrite(true);
    source->setDepthFunction(GL_GEQUAL);
    Block* copy = Block::create();
    source->cloneInto(copy);
    EXPECT_EQ(copy->getBits(), source->getBits());
    EXPECT_FALSE(copy->isBlendEnabled());
    EXPECT_EQ(copy->getBlendSrc(), static_cast<uint32_t>(GL_DST_COLOR));
    EXPECT_EQ(copy->getBlendDst(), static_cast<uint32_t>(GL_ZERO));
    EXPECT_TRUE(copy->isCullFaceEnabled());
    EXPECT_EQ(copy->getCullFaceSide(), static_cast<uint32_t>(GL_FRONT_AND_BACK));
    EXPECT_FALSE(copy->isDepthTestEnabled());
    EXPECT_TRUE(copy->isDepthWriteEnabled());
    EXPECT_EQ(copy->getDepthFunction(), static_cast<uint32_t>(GL_GEQUAL));
    // Front face is not set on the source; the copy has to show the default winding.
    EXPECT_EQ(copy->getFrontFace(), static_cast<uint32_t>(GL_CCW));
}

TEST_F(RenderStateTest, TheDefaultStateLivesBetweenInitializeAndFinalize) {
    Block* record = Record();
    ASSERT_NE(record, nullptr);
    RenderState::initialize();
    // Keeping the same block matters because it carries the record; a new one would start at the
    // defaults while GL might hold something else.
    EXPECT_EQ(Record(), record) << "a second initialize keeps the block";
    RenderState::finalize();
    EXPECT_EQ(Record(), nullptr);
    Block* block = Block::create();
    block->setCullFace(true);
    // With the record gone, bind and restore return without touching GL, although the block has a
    // bit set.
    block->bind();
    Block::restore(0);
    EXPECT_TRUE(Calls().empty()) << "without a record nothing can be compared";
}

} // namespace
