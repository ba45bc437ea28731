// The GL state functions pass every call to GL, remember nothing, and keep the render-state
// defaults' record of blending true.
#include "PaloRendererFixtures.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/runtime/Mat4.h"

using PaloRendererTests::PaloRecordingTest;
using TestSupport::Call;
using TestSupport::GlCall;

namespace {

using palo2d::RenderState;
namespace GL = palo2d::GL;

// Calls the free functions of palo2d::GL and compares the logged GL calls exactly, which shows
// that a repeated call is passed on again and not filtered. Blending is the one setting here with
// a second record, the default StateBlock, and it is read back after each change. The texture and
// matrix tests set up real Texture2D objects and the director's stacks, then clear the log or look
// past it to the state that is left.
class GLStateFunctionsTest : public PaloRecordingTest {};

TEST_F(GLStateFunctionsTest, BlendFunctionSwitchesBlendingAndKeepsTheRecord) {
    // The record is read through this pointer after each call, so it must exist before anything
    // else is tested.
    RenderState::StateBlock* record = RenderState::StateBlock::getDefaultState();
    ASSERT_NE(record, nullptr);

    // Source times one plus destination times zero simply replaces the destination, so blending
    // can be switched off.
    GL::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_EQ(Calls(), (std::vector<GlCall>{Call("glDisable", GL_BLEND)})) << "no factors are set for (1, 0)";
    EXPECT_FALSE(record->isBlendEnabled());
    EXPECT_EQ(record->getBits(), static_cast<uint32_t>(RenderState::StateBlock::RS_BLEND));

    Calls().clear();
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GlCall enable = Call("glEnable", GL_BLEND);
    const GlCall factors = Call("glBlendFunc", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(Calls(), (std::vector<GlCall>{enable, factors, enable, factors})) << "nothing is skipped";
    EXPECT_TRUE(record->isBlendEnabled());
    EXPECT_EQ(record->getBlendSrc(), static_cast<uint32_t>(GL_SRC_ALPHA));
    EXPECT_EQ(record->getBlendDst(), static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));
    // Turning blending on again takes RS_BLEND out of the bits, and the factors put RS_BLEND_FUNC
    // in. The exact comparison would show a bit left over from the first half.
    EXPECT_EQ(record->getBits(), static_cast<uint32_t>(RenderState::StateBlock::RS_BLEND_FUNC));
}

TEST_F(GLStateFunctionsTest, BlendFunctionWorksWithoutARecord) {
    // With the default state gone, the GL calls must still be made: one glDisable for (1, 0), then
    // glEnable and glBlendFunc for (1, 1), three in all.
    RenderState::finalize();
    GL::blendFunc(GL_ONE, GL_ZERO);
    GL::blendFunc(GL_ONE, GL_ONE);
    EXPECT_EQ(Calls().size(), 3u);
}

TEST_F(GLStateFunctionsTest, VertexAttributeArraysAreOnlyEverEnabled) {
    struct Case {
        const char* name;
        uint32_t flags;
        std::vector<GlCall> calls;
    };
    // Bit n of the flags stands for array n, and the calls go from low to high: 0x8040 has bits 6
    // and 15 set and enables 6, then 15. 0x10000 is bit 16, one past the last that counts.
    const Case cases[] = {
        {"position, colour, texture coordinate", 0x7,
         {Call("glEnableVertexAttribArray", 0), Call("glEnableVertexAttribArray", 1),
          Call("glEnableVertexAttribArray", 2)}},
        {"position again; 1 and 2 stay as they are", 0x1, {Call("glEnableVertexAttribArray", 0)}},
        {"bits above 15 are ignored", 0x10000, {}},
        {"bit 15 is the last", 0x8040, {Call("glEnableVertexAttribArray", 6), Call("glEnableVertexAttribArray", 15)}},
        {"nothing", 0, {}},
    };
    for (const Case& c : cases) {
        Calls().clear();
        GL::enableVertexAttribs(c.flags);
        // The whole log is compared, so a row that switched an array off would fail here.
        EXPECT_EQ(Calls(), c.calls) << c.name;
    }
    EXPECT_EQ(CountOf("glDisableVertexAttribArray"), 0u);
}

TEST_F(GLStateFunctionsTest, NoVertexArrayObjectIsEverBound) {
    GL::bindVAO(0);
    GL::bindVAO(7);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(GLStateFunctionsTest, TextureBindingsSelectTheirUnit) {
    // A bare texture name goes to unit 0. The other two functions name their unit, and the last
    // one its target as well.
    GL::bindTexture2D(5u);
    GL::bindTexture2DToUnit(3, 9);
    GL::bindTextureToUnit(2, 4, GL_TEXTURE_CUBE_MAP);
    GL::deleteTexture(9);
    GL::useProgram(12);
    GL::deleteProgram(12);
    const std::vector<GlCall> expected = {
        Call("glActiveTexture", GL_TEXTURE0),     Call("glBindTexture", GL_TEXTURE_2D, 5),
        Call("glActiveTexture", GL_TEXTURE0 + 3), Call("glBindTexture", GL_TEXTURE_2D, 9),
        Call("glActiveTexture", GL_TEXTURE0 + 2), Call("glBindTexture", GL_TEXTURE_CUBE_MAP, 4),
    };
    // Nine calls are needed before places 6, 7 and 8 can be read below.
    ASSERT_GE(Calls().size(), expected.size() + 3);
    EXPECT_EQ(std::vector<GlCall>(Calls().begin(), Calls().begin() + 6), expected);
    EXPECT_EQ(Calls()[6].mName, "glDeleteTextures");
    EXPECT_EQ(Calls()[7], Call("glUseProgram", 12));
    EXPECT_EQ(Calls()[8], Call("glDeleteProgram", 12));
}

TEST_F(GLStateFunctionsTest, TextureObjectBindsItsAlphaTextureOnUnitOne) {
    const uint8_t pixel[4] = {1, 2, 3, 4};
    auto* colour = new palo2d::Texture2D();
    auto* alpha = new palo2d::Texture2D();
    // This texture is never given data, so it has no GL name. It serves later as an alpha texture
    // that cannot be bound.
    auto* empty = new palo2d::Texture2D();
    ASSERT_TRUE(colour->initWithData(pixel, 4, palo2d::Texture2D::PixelFormat::RGBA8888, 1, 1, palo2d::Size(1, 1)));
    ASSERT_TRUE(alpha->initWithData(pixel, 4, palo2d::Texture2D::PixelFormat::RGBA8888, 1, 1, palo2d::Size(1, 1)));
    const uint32_t colourName = colour->getName();
    const uint32_t alphaName = alpha->getName();
    ASSERT_NE(colourName, 0u);
    ASSERT_NE(alphaName, colourName);

    Calls().clear();
    GL::bindTexture2D(colour);
    EXPECT_EQ(Calls(), (std::vector<GlCall>{Call("glActiveTexture", GL_TEXTURE0),
                                            Call("glBindTexture", GL_TEXTURE_2D, colourName)}))
        << "without an alpha texture unit 0 only, and it stays active";

    colour->setAlphaTexture(alpha);
    // Taking an alpha texture marks the colour texture as premultiplied.
    EXPECT_TRUE(colour->hasPremultipliedAlpha());
    Calls().clear();
    GL::bindTexture2D(colour);
    EXPECT_EQ(Calls(), (std::vector<GlCall>{Call("glActiveTexture", GL_TEXTURE0),
                                            Call("glBindTexture", GL_TEXTURE_2D, colourName),
                                            Call("glActiveTexture", GL_TEXTURE1),
                                            Call("glBindTexture", GL_TEXTURE_2D, alphaName)}))
        << "unit 1 stays active";

    // An alpha texture without a name is not bound.
    colour->setAlphaTexture(empty);
    Calls().clear();
    GL::bindTexture2D(colour);
    // Two calls mean that unit 1 is not even selected when there is nothing to bind to it.
    EXPECT_EQ(Calls().size(), 2u);

    alpha->release();
    empty->release();
    // Cleared after alpha is released, so that its own deletion is not counted. The one deletion
    // left belongs to colour.
    Calls().clear();
    colour->release();
    EXPECT_EQ(CountOf("glDeleteTextures"), 1u) << "the empty alpha texture had no name to delete";
}

TEST_F(GLStateFunctionsTest, ResetStateGivesEveryMatrixStackOneIdentity) {
    using Stack = palo2d::DisplayLinkDirector::MATRIX_STACK_TYPE;
    palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::getInstance();
    palo2d::Mat4 moved;
    palo2d::Mat4::createTranslation(1.0f, 2.0f, 3.0f, &moved);
    for (Stack stack : {Stack::MATRIX_STACK_MODELVIEW, Stack::MATRIX_STACK_PROJECTION, Stack::MATRIX_STACK_TEXTURE}) {
        // Each stack ends up as a translation with an identity pushed on top of it.
        director->loadMatrix(stack, moved);
        director->pushMatrix(stack);
        director->loadIdentityMatrix(stack);
    }
    GL::resetState();
    for (Stack stack : {Stack::MATRIX_STACK_MODELVIEW, Stack::MATRIX_STACK_PROJECTION, Stack::MATRIX_STACK_TEXTURE}) {
        // Without the reset this pop would uncover the translation, and the comparison of the 16
        // elements would fail.
        director->popMatrix(stack);
        const palo2d::Mat4& top = director->getMatrix(stack);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(top.m[i], palo2d::Mat4::IDENTITY.m[i]) << i;
    }
    GL::markProjectionChanged();
    // Neither the reset, the stack calls nor markProjectionChanged talks to GL.
    EXPECT_TRUE(Calls().empty());
}

} // namespace
