/*
 * Runs the driver against a recorder instead of real GL and checks which GL calls come out, with
 * which arguments and in what order. The fixture scripts the names GL hands back, creates the one
 * global driver and normally asks for its programs up front, so tests can name programs by number.
 * A test then sets state through the GraphicsDriver functions, empties the log, draws or calls,
 * and compares the log with a written list. Because the log keeps growing and the driver remembers
 * state between calls, where a test empties the log and the order of its steps both matter.
 */
#include "VirtualSlot.h"
#include "graphics/DriverOGLES20.h"
#include "graphics/GraphicsDriver.h"
#include "support/CountingAllocator.h"
#include "support/RecordingGl.h"

#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using TestSupport::Call;
using TestSupport::GlCall;
using TestSupport::RecordingGl;
namespace GD = Zazi::GraphicsDriver;

namespace {

// The driver on a recording interface: programs are named 101 to 105 in creation order,
// shaders 201 on, and every program has uMvpMatrix at 1, texture0 at 2, constantColor at 3.
// The fixture asks for the five programs in their order once the driver is made, so that
// program 101 is the first of them, and keeps the calls the making alone gave.
class TextDriverFakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The answers must be in place before CreateDriver, because making the driver already
        // creates the vertex shader that the tests expect as 201. Uniform locations simply cycle
        // 1, 2, 3, so they match the uniforms only while each program makes exactly three queries
        // in the same order: the fourth query, the second program's first, counts from 3 and gives
        // 1 again. Other calls answer 0.
        mGl.mLog.mAnswer = [this](const GlCall& call) -> intptr_t {
            if (call.mName == "glCreateProgram") return 101 + mPrograms++;
            if (call.mName == "glCreateShader") return 201 + mShaders++;
            if (call.mName == "glGetUniformLocation") return 1 + mUniforms++ % 3;
            return 0;
        };
        // The cast to the interface comes first because the parameter is an untyped pointer, with
        // the name saying what it points to. Without the cast, the address of the whole recorder
        // would be passed, which need not be the address of its interface part.
        ASSERT_TRUE(GD::CreateDriver(&mAllocator, static_cast<Zazi::Graphics::IOpenGLES20*>(&mGl),
                                     "Zazi::Graphics::IOpenGLES20"));
        // This is a copy, taken before any program is asked for, so it stays the same when the
        // live log grows or is emptied.
        mMakingCalls = Calls();
        if (!BuildsEveryProgram()) return;
        auto* driver = static_cast<GD::DriverOGLES20*>(GD::GetDriver());
        // GetProgram is called for its side effect of linking; the returned name is dropped. Going
        // through the indices in order is what makes index i program 101 + i, and the expected
        // numbers in the tests rest on that.
        for (int i = 0; i < GD::DriverOGLES20::kProgramCount; ++i) driver->GetProgram(i);
    }
    // A subclass overrides this to keep programs unlinked. SetUp runs after the object is fully
    // constructed, so the virtual call does reach the override.
    virtual bool BuildsEveryProgram() const { return true; }
    // The driver is global and makes GL calls as it ends, so it has to go while mGl and mAllocator
    // still exist. Tests that destroy it themselves are fine: destroying when there is no driver
    // does nothing and answers true.
    void TearDown() override { GD::DestroyDriver(); }

    // Hands out the live log by reference, so clear() on it empties the recorder itself. Entries
    // reached through it are gone after a clear, whereas CallsNamed returns copies that survive
    // one.
    std::vector<GlCall>& Calls() { return mGl.mLog.mCalls; }

    // The calls a draw makes before it picks its program: the pending render state.
    std::vector<GlCall> StateCallsOfNextDraw() {
        Calls().clear();
        GD::DrawArrays(0, 3);
        std::vector<GlCall> state;
        for (const GlCall& call : Calls()) {
            // The driver applies pending state before glUseProgram, so the first such call ends
            // the part wanted. The program, attribute and draw calls after it are left out.
            if (call.mName == "glUseProgram") break;
            state.push_back(call);
        }
        return state;
    }

    std::vector<GlCall> CallsNamed(const std::string& name) const {
        std::vector<GlCall> found;
        for (const GlCall& call : mGl.mLog.mCalls) {
            if (call.mName == name) found.push_back(call);
        }
        return found;
    }

    TestSupport::CountingAllocator mAllocator;
    RecordingGl mGl;
    std::vector<GlCall> mMakingCalls;
    // These counters are advanced by the answering lambda, which captures this. They start at zero
    // for each test because gtest builds a new fixture object every time.
    int mPrograms = 0;
    int mShaders = 0;
    int mUniforms = 0;
};

// Pins six virtual methods to fixed positions. Adding, removing or moving a virtual method ahead
// of one of them shifts its number and fails here, even though everything still compiles.
TEST(TextDriverSlots, DriverKeepsItsSlotOrder) {
    EXPECT_EQ(VirtualSlot(&GD::Driver::SetClearColor), 2);
    EXPECT_EQ(VirtualSlot(&GD::Driver::BeginDraw), 5);
    EXPECT_EQ(VirtualSlot(&GD::Driver::CreateTexture), 9);
    EXPECT_EQ(VirtualSlot(&GD::Driver::DrawArrays), 13);
    EXPECT_EQ(VirtualSlot(&GD::Driver::ApplyRenderState), 15);
    EXPECT_EQ(VirtualSlot(&GD::Driver::ReadRenderState), 16);
}

TEST_F(TextDriverFakeTest, TheFiveProgramsAreBuiltOnOneVertexShader) {
    // Making the driver compiles the shared vertex stage and links nothing.
    const std::vector<GlCall> making = {Call("glCreateShader", GL_VERTEX_SHADER), Call("glShaderSource"),
                                        Call("glCompileShader", 201), Call("glGetShaderiv")};
    // The size is asserted first so that the indexing below stays in range. The expected
    // glShaderSource and glGetShaderiv entries carry no arguments, so all four calls are matched
    // by name and only the other two are compared whole.
    ASSERT_EQ(mMakingCalls.size(), making.size());
    for (size_t i = 0; i < making.size(); ++i) EXPECT_EQ(mMakingCalls[i].mName, making[i].mName) << i;
    EXPECT_EQ(mMakingCalls[0], making[0]);
    EXPECT_EQ(mMakingCalls[2], making[2]);

    const auto shaders = CallsNamed("glCreateShader");
    // One vertex shader plus five fragment shaders, so the fragment shaders are named 202 to 206.
    ASSERT_EQ(shaders.size(), 6u);
    EXPECT_EQ(shaders[0], Call("glCreateShader", GL_VERTEX_SHADER));
    for (size_t i = 1; i < shaders.size(); ++i) EXPECT_EQ(shaders[i], Call("glCreateShader", GL_FRAGMENT_SHADER));
    EXPECT_EQ(CallsNamed("glCreateProgram").size(), 5u);
    const auto attaches = CallsNamed("glAttachShader");
    // Two attaches per program, the vertex shader first. Program 101 + i owns entries 2i and 2i +
    // 1 and takes fragment shader 202 + i: for 105, i is 4, which gives entries 8 and 9 and shader
    // 206.
    ASSERT_EQ(attaches.size(), 10u);
    EXPECT_EQ(attaches[0], Call("glAttachShader", 101, 201));
    EXPECT_EQ(attaches[1], Call("glAttachShader", 101, 202));
    EXPECT_EQ(attaches[8], Call("glAttachShader", 105, 201));
    EXPECT_EQ(attaches[9], Call("glAttachShader", 105, 206));
    const auto binds = CallsNamed("glBindAttribLocation");
    // Three attributes for each of five programs, bound to locations 0, 1 and 2 in that order. The
    // log keeps arguments as text, hence to_string. Entry 7, for instance, is the third program's
    // location 1.
    ASSERT_EQ(binds.size(), 15u);
    for (size_t i = 0; i < binds.size(); ++i) EXPECT_EQ(binds[i].mArgs[1], std::to_string(i % 3)) << i;
    EXPECT_EQ(CallsNamed("glLinkProgram").size(), 5u);
    EXPECT_EQ(CallsNamed("glValidateProgram").size(), 5u);
    // Each fragment stage goes once its program is linked; the vertex stage stays for the next.
    EXPECT_EQ(CallsNamed("glDeleteShader").size(), 5u);

    Calls().clear();
    GD::DestroyDriver();
    // Program 0 is made current first, since GL only marks a program for deletion while it is
    // still in use. The shared vertex shader goes last, after the programs it is attached to.
    const std::vector<GlCall> expected = {Call("glUseProgram", 0),       Call("glDeleteProgram", 101),
                                          Call("glDeleteProgram", 102), Call("glDeleteProgram", 103),
                                          Call("glDeleteProgram", 104), Call("glDeleteProgram", 105),
                                          Call("glDeleteShader", 201)};
    EXPECT_EQ(Calls(), expected);
}

// The driver keeps compiled code for every program linked: a program is linked the first time a
// draw picks it, once, and the driver's end deletes only those.
class TextDriverFirstUseTest : public TextDriverFakeTest {
protected:
    // With nothing linked in SetUp, program numbers follow first use instead of index: whichever
    // program a test needs first becomes 101.
    bool BuildsEveryProgram() const override { return false; }
};

TEST_F(TextDriverFirstUseTest, AProgramIsLinkedWhenADrawFirstPicksIt) {
    EXPECT_TRUE(CallsNamed("glCreateProgram").empty());
    GD::EnableVertexArray(GD::kArrayPosition, true);
    GD::EnableVertexArray(GD::kArrayColor, true);
    GD::EnableVertexArray(GD::kArrayTexCoord, true);
    // The same draw is made twice with unchanged arrays. The first links program 101, the second
    // finds it linked and only uses it.
    for (int draw = 0; draw < 2; ++draw) {
        Calls().clear();
        GD::DrawArrays(0, 3);
        EXPECT_EQ(CallsNamed("glLinkProgram").size(), draw == 0 ? 1u : 0u) << draw;
        ASSERT_FALSE(CallsNamed("glUseProgram").empty());
        EXPECT_EQ(CallsNamed("glUseProgram")[0], Call("glUseProgram", 101)) << "texture times vertex colour";
    }
    GD::EnableVertexArray(GD::kArrayColor, false);
    // With the colour array off, an all-ones constant colour selects the plain texture program. It
    // is the second to be linked, so it is 102 here, though it was 103 when all five were built in
    // order.
    GD::SetConstantColor(0xFFFFFFFFu);
    Calls().clear();
    GD::DrawArrays(0, 3);
    EXPECT_EQ(CallsNamed("glLinkProgram"), std::vector<GlCall>{Call("glLinkProgram", 102)});
    EXPECT_EQ(static_cast<GD::DriverOGLES20*>(GD::GetDriver())->GetProgram(GD::DriverOGLES20::kProgramTexture), 102u);
    // kProgramCount is one past the last index, and asking for it gives 0 instead of a program.
    // The line before asks for a program already linked and gets its existing name, 102.
    EXPECT_EQ(static_cast<GD::DriverOGLES20*>(GD::GetDriver())->GetProgram(GD::DriverOGLES20::kProgramCount), 0u);

    Calls().clear();
    GD::DestroyDriver();
    // In the order of the five: the texture program, then texture times vertex colour.
    const std::vector<GlCall> expected = {Call("glUseProgram", 0), Call("glDeleteProgram", 102),
                                          Call("glDeleteProgram", 101), Call("glDeleteShader", 201)};
    EXPECT_EQ(Calls(), expected);
}

// A load that builds its programs ahead links the two text draws with: a textured draw, plain or
// times a constant colour, links nothing after it, and nothing else was linked.
TEST_F(TextDriverFirstUseTest, PreparingTheTextProgramsLinksTheTwoTextIsDrawnWith) {
    GD::PrepareTextPrograms();
    EXPECT_EQ(CallsNamed("glLinkProgram"), (std::vector<GlCall>{Call("glLinkProgram", 101), Call("glLinkProgram", 102)}));
    auto* driver = static_cast<GD::DriverOGLES20*>(GD::GetDriver());
    EXPECT_EQ(driver->GetProgram(GD::DriverOGLES20::kProgramTexture), 101u);
    EXPECT_EQ(driver->GetProgram(GD::DriverOGLES20::kProgramTextureConstantColor), 102u);
    GD::EnableVertexArray(GD::kArrayPosition, true);
    GD::EnableVertexArray(GD::kArrayTexCoord, true);
    // White needs no multiplication and takes the plain texture program, 101. The other colour
    // takes the constant colour program, 102. The log is emptied after the colour is set, so a
    // link found in it could only come from the draw.
    for (const uint32_t color : {0xFFFFFFFFu, 0x80FF00FFu}) {
        GD::SetConstantColor(color);
        Calls().clear();
        GD::DrawArrays(0, 3);
        EXPECT_TRUE(CallsNamed("glLinkProgram").empty()) << std::hex << color;
        ASSERT_FALSE(CallsNamed("glUseProgram").empty());
        EXPECT_EQ(CallsNamed("glUseProgram")[0], Call("glUseProgram", color == 0xFFFFFFFFu ? 101 : 102)) << std::hex << color;
    }
    Calls().clear();
    GD::PrepareTextPrograms();
    EXPECT_TRUE(Calls().empty()) << "once linked, preparing again asks GL nothing";
}

TEST_F(TextDriverFakeTest, DrawWithNothingPendingStartsWithTheProgram) {
    GD::EnableVertexArray(GD::kArrayPosition, true);
    Calls().clear();
    GD::DrawArrays(0, 6);
    ASSERT_FALSE(Calls().empty());
    // Enabling an array does not count as render state. Its attribute calls come after
    // glUseProgram, so with no state bit set nothing may precede the program.
    EXPECT_EQ(Calls()[0].mName, "glUseProgram");
    EXPECT_EQ(Calls().back(), Call("glDrawArrays", GL_TRIANGLES, 0, 6));
}

TEST_F(TextDriverFakeTest, PendingStateIsAppliedOnceByTheNextDraw) {
    // The depth functions run from 0 to 7, so 9 matches none of them and falls back to GL_LESS.
    // The second draw gives no state calls because the first one used up the pending change.
    GD::SetRenderStateBit(GD::kStateDepthFunc, 9);
    EXPECT_EQ(StateCallsOfNextDraw(), std::vector<GlCall>{Call("glDepthFunc", GL_LESS)});
    EXPECT_TRUE(StateCallsOfNextDraw().empty());
}

// Each group of indices becomes its GL call with the value tables' mapping; groups go in
// index order whatever order the bits were set in.
TEST_F(TextDriverFakeTest, PendingStateBecomesTheTablesGlCalls) {
    // mBits holds index and value pairs in the order they are set; mExpected is the whole list of
    // state calls the next draw must make, so an extra call fails the row too.
    struct Row {
        std::vector<std::pair<int, int>> mBits;
        std::vector<GlCall> mExpected;
    };
    // All rows run on one driver and values carry over, so their order matters. After the row
    // setting index 3 to 2, the row setting only index 4 to -1 still gives glPolygonOffset(-1, 2):
    // index 4 is the factor, index 3 the units. Polygon offset is disabled once both are 0.
    // Likewise the row with only index 8 repeats the GL_ZERO and GL_INCR_WRAP chosen just before
    // it.
    const std::vector<Row> rows = {
        {{{0, 1}}, {Call("glEnable", GL_DEPTH_TEST)}},
        {{{0, 0}}, {Call("glDisable", GL_DEPTH_TEST)}},
        {{{1, 0}}, {Call("glDepthMask", GL_FALSE)}},
        {{{1, 1}}, {Call("glDepthMask", GL_TRUE)}},
        {{{2, 0}}, {Call("glDepthFunc", GL_NEVER)}},
        {{{2, 7}}, {Call("glDepthFunc", GL_ALWAYS)}},
        {{{2, -1}}, {Call("glDepthFunc", GL_LESS)}},
        {{{3, 2}, {4, 0}}, {Call("glEnable", GL_POLYGON_OFFSET_FILL), Call("glPolygonOffset", 0.0f, 2.0f)}},
        {{{4, -1}}, {Call("glEnable", GL_POLYGON_OFFSET_FILL), Call("glPolygonOffset", -1.0f, 2.0f)}},
        {{{3, 0}, {4, 0}}, {Call("glDisable", GL_POLYGON_OFFSET_FILL)}},
        {{{5, 3}}, {Call("glEnable", GL_STENCIL_TEST)}},
        {{{6, 1}, {7, 6}, {8, 9}}, {Call("glStencilOp", GL_ZERO, GL_INCR_WRAP, GL_KEEP)}},
        {{{8, 7}}, {Call("glStencilOp", GL_ZERO, GL_INCR_WRAP, GL_DECR_WRAP)}},
        {{{9, 3}, {10, 5}, {11, 255}}, {Call("glStencilFunc", GL_LEQUAL, 5, 255)}},
        {{{12, 15}}, {Call("glStencilMask", 15)}},
        {{{13, 0}}, {Call("glDisable", GL_BLEND)}},
        {{{14, 10}, {15, 15}}, {Call("glBlendFunc", GL_CONSTANT_COLOR, GL_ZERO)}},
        {{{14, 11}, {15, 14}}, {Call("glBlendFunc", GL_ONE_MINUS_CONSTANT_ALPHA, GL_SRC_ALPHA_SATURATE)}},
        {{{14, 6}, {15, 7}}, {Call("glBlendFunc", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)}},
        {{{16, 0}}, {Call("glDisable", GL_CULL_FACE)}},
        {{{16, 1}}, {Call("glEnable", GL_CULL_FACE), Call("glCullFace", GL_BACK)}},
        {{{16, 2}}, {Call("glEnable", GL_CULL_FACE), Call("glCullFace", GL_FRONT)}},
        {{{16, 3}}, {Call("glEnable", GL_CULL_FACE), Call("glCullFace", GL_FRONT_AND_BACK)}},
        {{{17, 1}}, {Call("glEnable", GL_SCISSOR_TEST)}},
        {{{13, 1}, {5, 0}, {2, 3}},
         {Call("glDepthFunc", GL_LEQUAL), Call("glDisable", GL_STENCIL_TEST), Call("glEnable", GL_BLEND)}},
        // Indices outside the block are ignored rather than written past it.
        {{{18, 1}, {-1, 1}, {63, 1}}, {}},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        for (const auto& [index, value] : rows[i].mBits) GD::SetRenderStateBit(index, value);
        // Each draw consumes what is pending, so a row sees only the groups it touched, even
        // though the values in those groups may come from earlier rows.
        EXPECT_EQ(StateCallsOfNextDraw(), rows[i].mExpected) << "row " << i;
    }
}

TEST_F(TextDriverFakeTest, ArraysPickTheProgramAndItsAttributes) {
    struct Row {
        bool mColors;
        bool mTexCoords;
        uint32_t mConstantColor;
        int mProgram;
    };
    // The colour array outranks the constant colour: with both arrays on, 0xFF0000FF still picks
    // 104. Without it, a textured draw takes 103 only for exactly 0xFFFFFFFF; 0xFEFFFFFF, one step
    // less in the top byte, already needs 105. With neither array, even white uses the constant
    // colour program, 102.
    const Row rows[] = {
        {true, false, 0xFFFFFFFFu, 101},  {false, false, 0xFFFFFFFFu, 102}, {false, true, 0xFFFFFFFFu, 103},
        {true, true, 0xFFFFFFFFu, 104},   {true, true, 0xFF0000FFu, 104},   {false, true, 0xFF0000FFu, 105},
        {false, true, 0xFEFFFFFFu, 105},
    };
    for (const Row& row : rows) {
        GD::EnableVertexArray(GD::kArrayPosition, true);
        GD::EnableVertexArray(GD::kArrayColor, row.mColors);
        GD::EnableVertexArray(GD::kArrayTexCoord, row.mTexCoords);
        GD::SetConstantColor(row.mConstantColor);
        Calls().clear();
        GD::DrawArrays(0, 3);
        ASSERT_FALSE(Calls().empty());
        EXPECT_EQ(Calls()[0], Call("glUseProgram", row.mProgram))
            << row.mColors << row.mTexCoords << std::hex << row.mConstantColor;
    }

    const float positions[6] = {};
    const unsigned char colors[12] = {};
    // The arguments after the array are component count, element type and stride: type 4 becomes
    // GL_FLOAT and type 1 GL_UNSIGNED_BYTE. Colours are passed normalised and positions are not.
    // Only the addresses are compared, so the contents stay zero.
    GD::SetVertexArray(GD::kArrayPosition, 2, 4, 0, positions);
    GD::SetVertexArray(GD::kArrayColor, 4, 1, 0, colors);
    GD::EnableVertexArray(GD::kArrayColor, true);
    GD::EnableVertexArray(GD::kArrayTexCoord, false);
    // The texture is remembered though this draw does not sample it. The indexed draw further
    // down, with texture coordinates on, is the one that binds 77.
    GD::SetTexture(77);
    Calls().clear();
    GD::DrawArrays(3, 6);
    const std::vector<GlCall> expected = {
        Call("glUseProgram", 101),
        Call("glEnableVertexAttribArray", 0),
        Call("glVertexAttribPointer", 0, 2, GL_FLOAT, GL_FALSE, 0, static_cast<const void*>(positions)),
        Call("glEnableVertexAttribArray", 1),
        Call("glVertexAttribPointer", 1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, static_cast<const void*>(colors)),
        Call("glDisableVertexAttribArray", 2),
    };
    // Only the start of the log is compared, as other calls may stand between the attributes and
    // the draw. The assertion keeps the iterator range below within the log.
    ASSERT_GE(Calls().size(), expected.size());
    EXPECT_EQ(std::vector<GlCall>(Calls().begin(), Calls().begin() + expected.size()), expected);
    // No texture is bound for an untextured draw.
    EXPECT_TRUE(CallsNamed("glBindTexture").empty());
    EXPECT_EQ(Calls().back(), Call("glDrawArrays", GL_TRIANGLES, 3, 6));

    GD::EnableVertexArray(GD::kArrayTexCoord, true);
    Calls().clear();
    const unsigned short indices[6] = {};
    GD::GetDriver()->DrawElements(6, 3, indices);
    EXPECT_EQ(CallsNamed("glBindTexture"), std::vector<GlCall>{Call("glBindTexture", GL_TEXTURE_2D, 77)});
    EXPECT_EQ(Calls().back(), Call("glDrawElements", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, static_cast<const void*>(indices)));
}

TEST_F(TextDriverFakeTest, ClearMapsItsBitsToOneGlClear) {
    Calls().clear();
    GD::Driver& driver = *GD::GetDriver();
    // Clears go to GL at once instead of waiting for a draw. 7 holds all three buffer bits and 2
    // is depth alone; 8 maps to no buffer, yet glClear is still called, with 0. ClearDepth takes
    // no value and sets 1.0.
    driver.Clear(7);
    driver.Clear(2);
    driver.Clear(8);
    driver.ClearDepth();
    driver.SetClearColor(0.5f, 0.25f, 0.0f, 1.0f);
    const std::vector<GlCall> expected = {
        Call("glClear", GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT),
        Call("glClear", GL_DEPTH_BUFFER_BIT),
        Call("glClear", 0),
        Call("glClearDepthf", 1.0f),
        Call("glClearColor", 0.5f, 0.25f, 0.0f, 1.0f),
    };
    EXPECT_EQ(Calls(), expected);
}

TEST_F(TextDriverFakeTest, TextureCallsUseTheFormatFilterAndWrapTables) {
    mGl.mLog.mAnswer = [](const GlCall&) -> intptr_t { return 0; };
    Calls().clear();
    GD::CreateTexture(8, 256, 128, nullptr);
    ASSERT_EQ(Calls().size(), 4u);
    // Compared by name alone, since its pointer argument is not known here. No texture name is
    // filled in by the recorder, so the bind two calls later carries 0.
    EXPECT_EQ(Calls()[0].mName, "glGenTextures");
    EXPECT_EQ(Calls()[1], Call("glActiveTexture", GL_TEXTURE0));
    EXPECT_EQ(Calls()[2], Call("glBindTexture", GL_TEXTURE_2D, 0));
    EXPECT_EQ(Calls()[3], Call("glTexImage2D", GL_TEXTURE_2D, 0, GL_RGBA, 256, 128, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
    // A texture's level 0 given anew: the same upload, on the name given.
    Calls().clear();
    GD::DefineTexture(7, 8, 64, 32, nullptr);
    EXPECT_EQ(Calls(), (std::vector<GlCall>{Call("glActiveTexture", GL_TEXTURE0), Call("glBindTexture", GL_TEXTURE_2D, 7),
                                            Call("glTexImage2D", GL_TEXTURE_2D, 0, GL_RGBA, 64, 32, 0, GL_RGBA,
                                                 GL_UNSIGNED_BYTE, nullptr)}));

    struct Row {
        int mFormat;
        int mWidth;
        int mHeight;
        GlCall mUpload;
    };
    // The number before the final nullptr of a compressed upload is its byte count. DXT sizes
    // round up to whole 4 x 4 blocks: 5 x 5 in DXT1 is 2 x 2 blocks of 8 bytes, 32. PVRTC has a
    // minimum size instead: 4 x 4 at 4 bits per pixel counts as 8 x 8, and at 2 bits as 16 x 8,
    // both 32 bytes.
    const Row uploads[] = {
        {0, 4, 4, Call("glTexImage2D", GL_TEXTURE_2D, 0, GL_ALPHA, 4, 4, 0, GL_ALPHA, GL_UNSIGNED_BYTE, nullptr)},
        {4, 4, 4, Call("glTexImage2D", GL_TEXTURE_2D, 0, GL_RGB, 4, 4, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr)},
        {5, 4, 4, Call("glTexImage2D", GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, nullptr)},
        {6, 4, 4, Call("glTexImage2D", GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, nullptr)},
        {9, 4, 4, Call("glCompressedTexImage2D", GL_TEXTURE_2D, 0, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 4, 4, 0, 32, nullptr)},
        {10, 4, 4, Call("glCompressedTexImage2D", GL_TEXTURE_2D, 0, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 4, 4, 0, 32, nullptr)},
        {11, 16, 16, Call("glCompressedTexImage2D", GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 16, 16, 0, 128, nullptr)},
        {12, 32, 8, Call("glCompressedTexImage2D", GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 32, 8, 0, 64, nullptr)},
        {13, 5, 5, Call("glCompressedTexImage2D", GL_TEXTURE_2D, 0, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 5, 5, 0, 32, nullptr)},
        {14, 4, 4, Call("glCompressedTexImage2D", GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 4, 4, 0, 8, nullptr)},
        {15, 8, 4, Call("glCompressedTexImage2D", GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 8, 4, 0, 32, nullptr)},
        {16, 4, 8, Call("glCompressedTexImage2D", GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 4, 8, 0, 32, nullptr)},
        {17, 4, 4, Call("glCompressedTexImage2D", GL_TEXTURE_2D, 0, 0x8C92, 4, 4, 0, 8, nullptr)},
        {18, 4, 4, Call("glCompressedTexImage2D", GL_TEXTURE_2D, 0, 0x8C93, 4, 4, 0, 16, nullptr)},
        {19, 9, 4, Call("glCompressedTexImage2D", GL_TEXTURE_2D, 0, 0x87EE, 9, 4, 0, 48, nullptr)},
    };
    for (const Row& row : uploads) {
        Calls().clear();
        GD::CreateTexture(row.mFormat, row.mWidth, row.mHeight, nullptr);
        // A creation is always generate, activate, bind, upload, so the upload is entry 3. The
        // assertion stops the test before that index could run past the log.
        ASSERT_EQ(Calls().size(), 4u) << row.mFormat;
        EXPECT_EQ(Calls()[3], row.mUpload) << row.mFormat;
    }

    Calls().clear();
    GD::UpdateTexture(9, 8, 16, 32, 4, 2, nullptr);
    GD::UpdateTexture(9, 13, 16, 32, 8, 8, nullptr);
    const std::vector<GlCall> updates = {
        Call("glActiveTexture", GL_TEXTURE0),
        Call("glBindTexture", GL_TEXTURE_2D, 9),
        Call("glTexSubImage2D", GL_TEXTURE_2D, 0, 16, 32, 4, 2, GL_RGBA, GL_UNSIGNED_BYTE, nullptr),
        Call("glActiveTexture", GL_TEXTURE0),
        Call("glBindTexture", GL_TEXTURE_2D, 9),
        Call("glCompressedTexSubImage2D", GL_TEXTURE_2D, 0, 0, 0, 8, 8, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 32, nullptr),
    };
    EXPECT_EQ(Calls(), updates);

    Calls().clear();
    // The second argument picks the parameter: 0 minifying filter, 1 magnifying filter, 2 wrap S,
    // 3 wrap T. The texture is bound before the parameter is looked at, so the unknown parameter 4
    // still gives a bind but no glTexParameteri.
    GD::SetTextureParameter(5, 0, 0);
    GD::SetTextureParameter(5, 1, 9);
    GD::SetTextureParameter(5, 2, 2);
    GD::SetTextureParameter(5, 3, 1);
    GD::SetTextureParameter(5, 3, 7);
    GD::SetTextureParameter(5, 4, 0);
    GD::DeleteTexture(5);
    const std::vector<GlCall> parameters = {
        Call("glBindTexture", GL_TEXTURE_2D, 5), Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST),
        Call("glBindTexture", GL_TEXTURE_2D, 5), Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR),
        Call("glBindTexture", GL_TEXTURE_2D, 5), Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT),
        Call("glBindTexture", GL_TEXTURE_2D, 5), Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT),
        Call("glBindTexture", GL_TEXTURE_2D, 5), Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE),
        Call("glBindTexture", GL_TEXTURE_2D, 5),
    };
    // The one extra call is glDeleteTextures. It takes a pointer, so it is left out of the full
    // comparison and checked by name.
    ASSERT_EQ(Calls().size(), parameters.size() + 1);
    EXPECT_EQ(std::vector<GlCall>(Calls().begin(), Calls().end() - 1), parameters);
    EXPECT_EQ(Calls().back().mName, "glDeleteTextures");
}

TEST_F(TextDriverFakeTest, OnlyTheFirstDriverIsKept) {
    GD::Driver* first = GD::GetDriver();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(mAllocator.GetLiveCount(), 1);
    RecordingGl other;
    // True here means that a driver exists, not that this call made one. The second interface is
    // ignored: it receives no calls, and the live allocation count stays at 1.
    EXPECT_TRUE(GD::CreateDriver(&mAllocator, static_cast<Zazi::Graphics::IOpenGLES20*>(&other),
                                 "Zazi::Graphics::IOpenGLES20"));
    EXPECT_EQ(GD::GetDriver(), first);
    EXPECT_TRUE(other.mLog.mCalls.empty());
    EXPECT_EQ(mAllocator.GetLiveCount(), 1);

    EXPECT_TRUE(GD::DestroyDriver());
    EXPECT_EQ(GD::GetDriver(), nullptr);
    EXPECT_EQ(mAllocator.GetLiveCount(), 0);
    EXPECT_TRUE(GD::DestroyDriver());
}

// A name with no driver of its own leaves the system without one, and says so.
TEST_F(TextDriverFakeTest, CreateDriverAnswersFalseWhenItCreatedNothing) {
    // The fixture's driver has to go first, because CreateDriver answers true whenever a driver
    // already exists, whatever name it is given.
    GD::DestroyDriver();
    // The interface name has to match exactly: the right name in lower case is refused just like
    // that of another GL version.
    for (const char* name : {"Zazi::Graphics::IOpenGLES30", "zazi::graphics::iopengles20", "Zazi::Graphics::IOpenGLES11 ", ""}) {
        EXPECT_FALSE(GD::CreateDriver(&mAllocator, static_cast<Zazi::Graphics::IOpenGLES20*>(&mGl), name)) << name;
        EXPECT_EQ(GD::GetDriver(), nullptr) << name;
    }
    // Still one allocation after all the refused names, so a name is turned down before any memory
    // is asked for.
    EXPECT_EQ(mAllocator.GetAllocCount(), 1u); // the fixture's driver only
    // Every entry point is then a no-op.
    Calls().clear();
    GD::SetRenderStateBit(2, 1);
    GD::SaveRenderState(2);
    GD::RestoreRenderState();
    GD::DrawArrays(0, 3);
    // Without a driver, texture creation answers 0, the name GL never gives to a generated
    // texture.
    EXPECT_EQ(GD::CreateTexture(8, 4, 4, nullptr), 0u);
    EXPECT_TRUE(Calls().empty());
}

} // namespace
