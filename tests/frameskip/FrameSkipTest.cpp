// The frame-skipping library in a small GL context: CTest runs these cases three ways, with the
// library loaded and skipping asked for, with it loaded and not asked for, and without it. What
// a test holds drawn, what is drawn into a framebuffer object, and every picture read without
// skipping are the same all three ways; with skipping, a draw or a clear into the window no hold
// covers is left out, and a read of the window it left undrawn ends the process with the message.
#include "support/EglContext.h"
#include "support/WindowDrawing.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <dlfcn.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using TestSupport::EglContext;
using TestSupport::WindowDrawing;
using Rgb = std::array<int, 3>;

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kGreen{0, 255, 0};
constexpr const char* kUndrawnRead = "read a window frame that was not drawn";

// Whether this run leaves out the window's undrawn frames.
bool Skipping() {
    const char* asked = std::getenv("VUDUDA_SKIP_UNREAD_FRAMES");
    return asked && std::strcmp(asked, "1") == 0 && dlsym(RTLD_DEFAULT, "VududaTestDrawing") != nullptr;
}

// The pixel in the middle of the bound framebuffer.
Rgb Centre() {
    std::array<uint8_t, 4> p{};
    glReadPixels(EglContext::kWidth / 2, EglContext::kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return {p[0], p[1], p[2]};
}

// A framebuffer object over a texture (its colour), bound for as long as it lives; the one bound
// before comes back after it.
class TextureTarget {
public:
    // Over a new texture of the window's size.
    TextureTarget() : TextureTarget(NewTexture()) {}
    // Over the texture, which it then owns.
    explicit TextureTarget(GLuint texture) : mTexture(texture) {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &mBefore);
        glGenFramebuffers(1, &mFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mTexture, 0);
    }
    ~TextureTarget() {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(mBefore));
        glDeleteFramebuffers(1, &mFramebuffer);
        glDeleteTextures(1, &mTexture);
    }
    TextureTarget(const TextureTarget&) = delete;
    TextureTarget& operator=(const TextureTarget&) = delete;

    static GLuint NewTexture(int width = EglContext::kWidth, int height = EglContext::kHeight) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        return texture;
    }

private:
    GLuint mTexture;
    GLuint mFramebuffer = 0;
    GLint mBefore = 0;
};

// The middle pixel of the bound framebuffer copied into a texture (whole or into part of one)
// and read back through a framebuffer object.
Rgb CopiedCentre(bool sub) {
    const int x = EglContext::kWidth / 2;
    const int y = EglContext::kHeight / 2;
    GLuint texture = 0;
    if (sub) {
        texture = TextureTarget::NewTexture(1, 1);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, 1, 1);
    } else {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, x, y, 1, 1, 0);
    }
    TextureTarget copy(texture);
    std::array<uint8_t, 4> p{};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return {p[0], p[1], p[2]};
}

class FrameSkipTest : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EglContext& context = EglContext::Shared();
        ASSERT_TRUE(context.IsReady()) << context.GetFailure();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, EglContext::kWidth, EglContext::kHeight);
        mProgram = Program();
        ASSERT_NE(mProgram, 0u);
    }
    void TearDown() override {
        glDeleteProgram(mProgram);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }

    static GLuint Shader(GLenum type, const char* source) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    }
    static GLuint Program() {
        const GLuint program = glCreateProgram();
        glAttachShader(program, Shader(GL_VERTEX_SHADER, "attribute vec2 p; void main() { gl_Position = vec4(p, 0.0, 1.0); }"));
        glAttachShader(program, Shader(GL_FRAGMENT_SHADER, "precision mediump float; void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }"));
        glBindAttribLocation(program, 0, "p");
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        return linked ? program : 0;
    }
    static void ClearBlue() {
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    static void ClearGreen() {
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // A red square over the whole viewport, drawn one way or the other.
    void DrawRed(bool elements) const {
        static const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        static const GLushort order[] = {0, 1, 2, 3};
        glUseProgram(mProgram);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
        glEnableVertexAttribArray(0);
        if (elements) {
            glDrawElements(GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_SHORT, order);
        } else {
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
    }
    // A frame no hold covers: cleared blue, a red square drawn.
    void UnheldFrame(bool elements = false) const {
        ASSERT_FALSE(WindowDrawing::IsHeld());
        ClearBlue();
        DrawRed(elements);
    }

    GLuint mProgram = 0;
};

// Each way the window's pixels are read, with what it answers of the middle pixel.
struct WindowRead {
    const char* mName;
    Rgb (*mRead)();
};
const WindowRead kWindowReads[] = {
    {"glReadPixels", &Centre},
    {"glCopyTexImage2D", [] { return CopiedCentre(false); }},
    {"glCopyTexSubImage2D", [] { return CopiedCentre(true); }},
};

TEST_F(FrameSkipTest, AHeldFrameIsDrawnWholeEveryWay) {
    for (bool elements : {false, true}) {
        WindowDrawing drawn;
        ClearBlue();
        DrawRed(elements);
        for (const WindowRead& read : kWindowReads) EXPECT_EQ(read.mRead(), kRed) << read.mName << (elements ? " after glDrawElements" : "");
    }
}

// Nested holds: the inner one's end leaves the outer one's drawing on.
TEST_F(FrameSkipTest, AHoldEndingInsideAnotherLeavesDrawingOn) {
    WindowDrawing outer;
    { WindowDrawing inner; }
    EXPECT_TRUE(WindowDrawing::IsHeld());
    ClearBlue();
    DrawRed(false);
    EXPECT_EQ(Centre(), kRed);
}

// A render target drawn while the window's draws are left out holds its picture, read from it
// and copied out of it.
TEST_F(FrameSkipTest, DrawsIntoAFramebufferObjectAlwaysGoThrough) {
    TextureTarget target;
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    for (bool elements : {false, true}) {
        ASSERT_FALSE(WindowDrawing::IsHeld());
        ClearBlue();
        DrawRed(elements);
        EXPECT_EQ(Centre(), kRed) << (elements ? "glDrawElements" : "glDrawArrays");
        EXPECT_EQ(CopiedCentre(true), kRed) << (elements ? "glDrawElements" : "glDrawArrays");
    }
}

// Without skipping asked for (or without the library) nothing is left out: an unheld frame reads
// as drawn.
TEST_F(FrameSkipTest, WithoutSkippingAnUnheldFrameIsDrawn) {
    if (Skipping()) GTEST_SKIP() << "skipping is asked for in this run";
    UnheldFrame();
    for (const WindowRead& read : kWindowReads) EXPECT_EQ(read.mRead(), kRed) << read.mName;
}

// With skipping, the unheld frame is left out and every read of it ends the process with the
// message (the X server's copy of the window too, by the frame the window last showed).
TEST_F(FrameSkipTest, WithSkippingAReadOfAnUnheldFrameEndsTheProgram) {
    if (!Skipping()) GTEST_SKIP() << "skipping is not asked for in this run";
    for (const WindowRead& read : kWindowReads) {
        EXPECT_DEATH({
            UnheldFrame();
            (void)read.mRead();
        }, kUndrawnRead) << read.mName;
    }
    EXPECT_DEATH({
        UnheldFrame(true);
        (void)Centre();
    }, kUndrawnRead) << "glReadPixels after glDrawElements";
    EXPECT_DEATH({
        UnheldFrame();
        using Function = void* (*)(void*, unsigned long, int, int, unsigned, unsigned, unsigned long, int);
        reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, "XGetImage"))(nullptr, 0, 0, 0, 1, 1, 0, 2);
    }, kUndrawnRead) << "XGetImage";
    // A frame of a clear alone, no hold covering it, is left out too.
    EXPECT_DEATH({
        {
            WindowDrawing drawn;
            ClearGreen();
        }
        ClearBlue();
        (void)Centre();
    }, kUndrawnRead) << "a clear alone";
    // A read of a framebuffer object is no read of the window.
    UnheldFrame();
    TextureTarget target;
    ClearBlue();
    EXPECT_EQ(Centre(), kBlue);
}

// With skipping, an unheld frame's clear and draws into the window are left out: read past the
// library (by the GL library's own entry), the window still shows what the last held frame drew
// (green); a held frame's clear and draws go through.
TEST_F(FrameSkipTest, WithSkippingAnUnheldFramesDrawsAreLeftOut) {
    if (!Skipping()) GTEST_SKIP() << "skipping is not asked for in this run";
    using ReadPixels = void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
    const auto read = reinterpret_cast<ReadPixels>(eglGetProcAddress("glReadPixels"));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(reinterpret_cast<void*>(read), dlsym(RTLD_DEFAULT, "glReadPixels")) << "the entry is the library's";
    auto centre = [&] {
        std::array<uint8_t, 4> p{};
        read(EglContext::kWidth / 2, EglContext::kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return Rgb{p[0], p[1], p[2]};
    };
    for (bool elements : {false, true}) {
        {
            WindowDrawing drawn;
            ClearGreen();
        }
        UnheldFrame(elements);
        EXPECT_EQ(centre(), kGreen) << (elements ? "glDrawElements" : "glDrawArrays");
        WindowDrawing drawn;
        ClearBlue();
        EXPECT_EQ(centre(), kBlue) << (elements ? "glDrawElements" : "glDrawArrays");
        DrawRed(elements);
        EXPECT_EQ(centre(), kRed) << (elements ? "glDrawElements" : "glDrawArrays");
    }
}

// After a left-out frame, the next held frame reads whole once it began with a clear of the
// window's whole colour; a clear of part of it (scissored) or of some channels leaves the
// window undrawn, and the read still ends the program.
TEST_F(FrameSkipTest, OnlyAWholeColourClearMakesTheWindowDrawnAgain) {
    struct Clear {
        const char* mName;
        void (*mSetUp)();
        bool mWhole;
    };
    const Clear clears[] = {
        {"whole", [] {}, true},
        {"scissored", [] { glEnable(GL_SCISSOR_TEST); glScissor(0, 0, EglContext::kWidth, EglContext::kHeight); }, false},
        {"without alpha", [] { glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE); }, false},
    };
    for (const Clear& clear : clears) {
        auto frames = [&] {
            UnheldFrame();
            WindowDrawing drawn;
            clear.mSetUp();
            ClearBlue();
            glDisable(GL_SCISSOR_TEST);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            DrawRed(false);
            return Centre();
        };
        if (clear.mWhole || !Skipping()) {
            EXPECT_EQ(frames(), kRed) << clear.mName;
        } else {
            EXPECT_DEATH((void)frames(), kUndrawnRead) << clear.mName;
        }
    }
}

} // namespace
