/*
 * Checks State, the shadow copy of a context's settings, bindings and objects, and how it is
 * rebuilt on a fresh context. Objects sit in tables indexed by the name the caller knows, and
 * their records hold the name GL knows. Rebuilding takes two steps in order: RegenerateNames gives
 * live records new GL names, then RestoreAll replays contents, bindings and render state under
 * those names. The GL underneath only logs its calls, so the tests compare the log.
 */
#include "graphics/GlObjects.h"
#include "graphics/State.h"
#include "runtime/ICoreAllocator.h"
#include "support/RecordingGl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Zazi::Graphics::OGLES20;
using TestSupport::Call;
using TestSupport::GlCall;
using TestSupport::CountOf;
using TestSupport::RecordingGl;

namespace {


// Hands out GL names from 100 upwards and answers limits, as a fresh context would.
class NamingGl : public RecordingGl {
public:
    // Buffers and textures draw from one counter, so a name given to one kind cannot turn up for
    // the other.
    GLuint mNext = 100;
    void glGenBuffers(GLsizei n, GLuint* names) override {
        RecordingGl::glGenBuffers(n, names);
        for (GLsizei i = 0; i < n; ++i) names[i] = mNext++;
    }
    void glGenTextures(GLsizei n, GLuint* names) override {
        RecordingGl::glGenTextures(n, names);
        for (GLsizei i = 0; i < n; ++i) names[i] = mNext++;
    }
    void glGetIntegerv(GLenum pname, GLint* data) override {
        RecordingGl::glGetIntegerv(pname, data);
        *data = pname == GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS ? 8 : pname == GL_MAX_VERTEX_ATTRIBS ? 8 : 0;
    }
};

// The slot index is the caller's name, and slots in between are filled with null. mLive must match
// the number of records, so the slot has to be free beforehand.
template <typename T>
void Put(ObjectTable<T>& table, GLuint name, T* record) {
    if (table.mSlots.size() <= name) table.mSlots.resize(name + 1, nullptr);
    table.mSlots[name] = record;
    ++table.mLive;
}

// Default textures count as live records, two for ES 2 and four for ES 3, so name 1 exists in a
// fresh ES 2 state and name 3 in an ES 3 one.
TEST(GlState, ResetHoldsDefaultTextures) {
    State es2(Zazi::Allocator::GetDefaultAllocator(), 0, 0x7FF);
    EXPECT_EQ(es2.mTextures.mLive, 2);
    EXPECT_TRUE(es2.IsTexture(1));
    EXPECT_FALSE(es2.IsTexture(2));
    EXPECT_EQ(es2.DefaultTexture(GL_TEXTURE_CUBE_MAP)->mTarget, static_cast<GLenum>(GL_TEXTURE_CUBE_MAP));
    EXPECT_TRUE(es2.mCapabilities[State::kDither]);
    EXPECT_FALSE(es2.mCapabilities[State::kBlend]);
    EXPECT_EQ(es2.mUnpack[5], 4);
    EXPECT_EQ(es2.mStencilValueMask[1], 0xFFFFFFFFu);

    State es3(Zazi::Allocator::GetDefaultAllocator(), 1, 0x7FF);
    EXPECT_EQ(es3.mTextures.mLive, 4);
    EXPECT_TRUE(es3.IsTexture(3));
    EXPECT_EQ(es3.DefaultTexture(GL_TEXTURE_2D_ARRAY)->mTarget, static_cast<GLenum>(GL_TEXTURE_2D_ARRAY));
    EXPECT_TRUE(es3.IsVertexArray(0));
}

TEST(GlState, BoundTextureLookups) {
    State state(Zazi::Allocator::GetDefaultAllocator(), 0, 0x7FF);
    state.mActiveTexture = GL_TEXTURE0 + 3;
    state.ActiveUnit().mTextureCube = 7;
    // A face target resolves to the cube map binding of the active unit. 0 means nothing is bound,
    // and -1 that the target is not a texture target.
    EXPECT_EQ(state.BoundTexture(GL_TEXTURE_CUBE_MAP_NEGATIVE_Y), 7);
    EXPECT_EQ(state.BoundTexture(GL_TEXTURE_2D), 0);
    EXPECT_EQ(state.BoundTexture(GL_RENDERBUFFER), -1);
    EXPECT_EQ(state.mUnits[3].mTextureCube, 7u);
}

TEST(GlState, RegenerateAsksOnceForAllLiveBuffers) {
    State state(Zazi::Allocator::GetDefaultAllocator(), 0, 0x7FF);
    for (GLuint name : {1u, 2u, 5u}) Put(state.mBuffers, name, new Buffer(Zazi::Allocator::GetDefaultAllocator()));
    NamingGl gl;
    // The three live buffers are named by one call in slot order, so slots 1, 2 and 5 get 100, 101
    // and 102; the empty slots between them get nothing.
    state.RegenerateNames(gl);
    EXPECT_EQ(CountOf(gl, "glGenBuffers"), 1u);
    EXPECT_EQ(gl.mLog.mCalls[0].mArgs[0], "3");
    EXPECT_EQ(state.mBuffers.mSlots[1]->mGlName, 100u);
    EXPECT_EQ(state.mBuffers.mSlots[5]->mGlName, 102u);
    EXPECT_EQ(CountOf(gl, "glGenTextures"), 0u);  // only the defaults
}

TEST(GlState, RestoreRebindsBuffersUnderNewNames) {
    State state(Zazi::Allocator::GetDefaultAllocator(), 0, 0x7FF);
    Put(state.mBuffers, 1, new Buffer(Zazi::Allocator::GetDefaultAllocator()));  // never given data
    Put(state.mBuffers, 5, new Buffer(Zazi::Allocator::GetDefaultAllocator()));
    state.mBuffers.mSlots[5]->SetData(0, nullptr, GL_STATIC_DRAW);
    state.mBufferBindings[State::kArrayBuffer] = 5;
    NamingGl gl;
    state.RegenerateNames(gl);
    // Needs the names made just before: slot 1 has 100 and slot 5 has 101, so the binding recorded
    // as 5 must reach GL as 101.
    state.RestoreAll(gl);
    const auto& calls = gl.mLog.mCalls;
    EXPECT_EQ(CountOf(gl, "glBufferData"), 1u);  // the size-0 buffer, not the empty one
    EXPECT_NE(std::find(calls.begin(), calls.end(), Call("glBufferData", GL_ARRAY_BUFFER, 0, nullptr, GL_STATIC_DRAW)),
              calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), Call("glBindBuffer", GL_ARRAY_BUFFER, 101u)), calls.end());
    // The recorded bindings go back under the new names, array buffer then element array.
    auto element = std::find(calls.begin(), calls.end(), Call("glBindBuffer", GL_ELEMENT_ARRAY_BUFFER, 0u));
    ASSERT_NE(element, calls.end());
    ASSERT_NE(element, calls.begin());
    EXPECT_EQ(*(element - 1), Call("glBindBuffer", GL_ARRAY_BUFFER, 101u));
}

TEST(GlState, RenderStateSkipsUnsetScissorAndEndsWithProgramZero) {
    State state(Zazi::Allocator::GetDefaultAllocator(), 0, 0x7FF);
    NamingGl gl;
    state.RestoreAll(gl);
    // A scissor box or viewport that was never set is left alone, because GL takes its initial one
    // from the surface and the shadow does not know it.
    EXPECT_EQ(CountOf(gl, "glScissor"), 0u);
    EXPECT_EQ(CountOf(gl, "glViewport"), 0u);
    const auto& calls = gl.mLog.mCalls;
    auto lastUse = std::find_if(calls.rbegin(), calls.rend(), [](const GlCall& c) { return c.mName == "glUseProgram"; });
    ASSERT_NE(lastUse, calls.rend());
    EXPECT_EQ(*lastUse, Call("glUseProgram", 0u));
    EXPECT_EQ(CountOf(gl, "glVertexAttrib4fv"), 8u);  // the limit GL answered
    // Nine capabilities are replayed, and each is either enabled or disabled.
    EXPECT_EQ(CountOf(gl, "glEnable") + CountOf(gl, "glDisable"), 9u);

    state.mScissor[2] = 10;
    state.mScissorSet = true;
    NamingGl again;
    state.ApplyRenderState(again);
    EXPECT_EQ(CountOf(again, "glScissor"), 1u);
    // Capabilities go out in a fixed order, blend first and dither fourth; dither is the one that
    // starts enabled.
    EXPECT_EQ(again.mLog.mCalls[0], Call("glDisable", GL_BLEND));
    EXPECT_EQ(again.mLog.mCalls[3], Call("glEnable", GL_DITHER));
}

TEST(GlState, LimitOfZeroIsReadAgain) {
    State state(Zazi::Allocator::GetDefaultAllocator(), 0, 0x7FF);
    RecordingGl gl;  // answers 0
    EXPECT_EQ(state.VertexAttribs(gl), 0);
    // A stored limit of 0 counts as not read yet, so the second request asks GL again.
    EXPECT_EQ(state.VertexAttribs(gl), 0);
    EXPECT_EQ(CountOf(gl, "glGetIntegerv"), 2u);
    EXPECT_EQ(state.ColorAttachments(gl), 1);  // ES 2 without asking
    EXPECT_EQ(CountOf(gl, "glGetIntegerv"), 2u);
}

// Dump hands the user pointer back with each line. The line is copied into a string here, so it
// need not outlive the call.
void Collect(const char* line, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(line); }

TEST(GlState, DumpLines) {
    State state(Zazi::Allocator::GetDefaultAllocator(), 0, 0x7FF);
    state.mDepthFunc = GL_LEQUAL;
    std::vector<std::string> lines;
    state.Dump(Collect, &lines);
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_EQ(lines.front(), "GL_BLEND: Disabled");
    EXPECT_TRUE(has("GL_DITHER: Enabled"));
    EXPECT_FALSE(has("GL_RASTERIZER_DISCARD: Disabled"));  // ES 3 only
    EXPECT_TRUE(has("GL_DEPTH_FUNC: GL_LEQUAL"));
    EXPECT_TRUE(has("GL_FRONT_FACE: GL_CCW"));
    EXPECT_TRUE(has("GL_DEPTH_WRITEMASK: GL_TRUE"));
    // The mask starts with all 32 bits set and is printed unsigned, not as -1.
    EXPECT_TRUE(has("GL_STENCIL_BACK_VALUE_MASK: 4294967295"));
    EXPECT_TRUE(has("GL_TEXTURE31 {"));
    EXPECT_TRUE(has("GL_FRAMEBUFFER: 0"));
    EXPECT_TRUE(has("#15: 0 0 0 1 GLfloat"));
    EXPECT_EQ(lines.back(), "}");
    state.Dump(nullptr, nullptr);  // a null sink drops every line
}

} // namespace
