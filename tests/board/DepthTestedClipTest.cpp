// The matrix's window box against the depth mask it stands for: on the tests' GL ES 2 context,
// eight triangles write depth over the viewport outside a design rectangle, a quad behind them
// is drawn with a depth test, and the pixels it reaches must be the box's, at design-to-window
// scales that put the rectangle's edges between pixels, on pixel centres and on whole pixels.
#include "board/DepthTestedClip.h"
#include "support/EglContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using TestSupport::EglContext;
using Zazi::RivoriApp::WindowBox;
using Zazi::RivoriApp::WindowBoxOfRect;

// Positions arrive already in clip space with w fixed at 1, so under the default depth range a
// vertex's z is stored as (z + 1) / 2.
constexpr char kClipVertex[] = "attribute vec3 aPos; void main() { gl_Position = vec4(aPos, 1.0); }";
// White everywhere, so a nonzero red byte is enough to tell a drawn pixel from the cleared
// background.
constexpr char kClipFragment[] = "precision mediump float; void main() { gl_FragColor = vec4(1.0); }";

GLuint ClipTestProgram() {
    auto compile = [](GLenum kind, const char* text) {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        return shader;
    };
    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, kClipVertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, kClipFragment));
    // A bound location takes effect only when the program is linked, so this must precede
    // glLinkProgram; the drawing code relies on location 0.
    glBindAttribLocation(program, 0, "aPos");
    glLinkProgram(program);
    return program;
}

// Design space (y down, the design area w x h) to clip space, as the board's camera maps it.
irr::core::matrix4 DesignToClip(float w, float h) {
    // Starts as the identity, so z and w pass through unchanged. For w = 640, x = 120 becomes 240
    // / 640 - 1 = -0.625; y = 0 becomes 1, the top edge, and y = h becomes -1.
    irr::core::matrix4 m;
    m[0] = 2.0f / w;
    m[12] = -1.0f;
    m[5] = -2.0f / h;
    m[13] = 1.0f;
    return m;
}

// The rectangle is in design units with y down, while the viewport is x, y, width and height in
// window pixels counted from the bottom left.
struct ClipCase {
    const char* mName;
    float mDesignW, mDesignH;
    float mLeft, mTop, mRight, mBottom;
    int32_t mViewport[4];
};

TEST(DepthTestedClipTest, TheBoxHoldsExactlyThePixelsTheDepthMaskLeftOpen) {
    EglContext& context = EglContext::Shared();
    if (!context.IsReady()) GTEST_SKIP() << "no EGL: " << context.GetFailure();
    // The scale is viewport size over design size. In the three quarters case the top edge lands
    // at 162 * 0.75 = 121.5, exactly on a pixel centre, while the left edge lands at 120 * 0.75 =
    // 90, between two centres. A centre lying on an edge is the delicate case, since the box must
    // give it to the same side as the rasteriser does.
    const ClipCase cases[] = {
        {"one design unit a pixel", 640, 1136, 120, 162, 520, 1002, {0, 0, 640, 1136}},
        {"three quarters: edges on pixel centres", 640, 1136, 120, 162, 520, 1002, {0, 0, 480, 852}},
        {"an odd scale: edges anywhere", 640, 1136, 121, 163, 519, 1001, {0, 0, 333, 591}},
        {"larger than the design", 320, 568, 60, 81, 260, 501, {0, 0, 750, 1334}},
        {"a viewport off the corner", 640, 1136, 120, 162, 520, 1002, {13, 7, 401, 713}},
        {"edges on pixel centres, off the corner", 400, 400, 100.5f, 99.5f, 300.5f, 299.5f, {2, 3, 400, 400}},
    };
    const GLuint program = ClipTestProgram();
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.mName);
        // Leaves a margin of three pixels right of and above the viewport, which is compared too
        // and must stay unlit. The viewport 13, 7, 401, 713 gives a target of 417 by 723.
        const int32_t width = c.mViewport[0] + c.mViewport[2] + 3;
        const int32_t height = c.mViewport[1] + c.mViewport[3] + 3;
        GLuint framebuffer = 0, colour = 0, depth = 0;
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &colour);
        glGenRenderbuffers(1, &depth);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 0);
        glClearDepthf(1.0f);
        // glClear does not touch depth while depth writes are off, and the previous case ended
        // with them off, so they are turned on first.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glViewport(c.mViewport[0], c.mViewport[1], c.mViewport[2], c.mViewport[3]);
        glUseProgram(program);
        // With no buffer bound, glVertexAttribPointer takes plain memory addresses, so the mask
        // and quad arrays must stay alive until their draw calls.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnableVertexAttribArray(0);
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);

        // The mask: the design area's corners to the rectangle's, depth only, in front.
        const irr::core::matrix4 toClip = DesignToClip(c.mDesignW, c.mDesignH);
        auto clip = [&](float x, float y, float z, std::vector<float>& out) {
            float p[4] = {x, y, 0.0f, 1.0f};
            toClip.multiplyWith1x4Matrix(p);
            out.insert(out.end(), {p[0], p[1], z});
        };
        const float outer[4][2] = {{0, 0}, {c.mDesignW, 0}, {c.mDesignW, c.mDesignH}, {0, c.mDesignH}};
        // Lists the corners in the same order as the outer rectangle, so that index i names
        // matching corners in both.
        const float inner[4][2] = {{c.mLeft, c.mTop}, {c.mRight, c.mTop}, {c.mRight, c.mBottom}, {c.mLeft, c.mBottom}};
        std::vector<float> mask;
        // Each pass fills the strip along one side with two triangles. j wraps from 3 to 0 to
        // close the ring, which gives 4 * 6 = 24 vertices.
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            clip(outer[i][0], outer[i][1], 0.0f, mask);
            clip(outer[j][0], outer[j][1], 0.0f, mask);
            clip(inner[i][0], inner[i][1], 0.0f, mask);
            clip(outer[j][0], outer[j][1], 0.0f, mask);
            clip(inner[j][0], inner[j][1], 0.0f, mask);
            clip(inner[i][0], inner[i][1], 0.0f, mask);
        }
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        // Depth is written only while the depth test is enabled, so the test stays on and
        // GL_ALWAYS lets every fragment pass.
        glDepthFunc(GL_ALWAYS);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, mask.data());
        glDrawArrays(GL_TRIANGLES, 0, 24);

        // Behind the mask, over the whole viewport.
        const float quad[] = {-1, -1, 0.5f, 1, -1, 0.5f, -1, 1, 0.5f, 1, 1, 0.5f};
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_FALSE);
        // The mask's z of 0 is stored as 0.5 and the quad's 0.5 as 0.75. Over the mask 0.75 <= 0.5
        // fails; in the opening 0.75 <= 1.0, the cleared depth, passes.
        glDepthFunc(GL_LEQUAL);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, quad);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisable(GL_DEPTH_TEST);
        glDisableVertexAttribArray(0);

        std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
        // Rows come back bottom first, the direction in which the box counts y, so the comparison
        // needs no flip.
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        const WindowBox box = WindowBoxOfRect(toClip, c.mViewport, c.mLeft, c.mTop, c.mRight, c.mBottom, 0.0f);
        int32_t drawn = 0, wrong = 0;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const bool lit = pixels[(static_cast<size_t>(y) * width + x) * 4] != 0;
                const bool inBox = x >= box.mX && x < box.mX + box.mWidth && y >= box.mY && y < box.mY + box.mHeight;
                drawn += lit ? 1 : 0;
                // Counts every mismatch but describes only the first four, so a shifted edge does
                // not flood the log.
                if (lit != inBox && ++wrong <= 4) ADD_FAILURE() << "pixel " << x << ", " << y << (lit ? " drawn" : " masked");
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(drawn, 0);
        // The loop sees only pixels inside the target, so this also catches a box that reaches
        // beyond it.
        EXPECT_EQ(drawn, box.mWidth * box.mHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &colour);
        glDeleteRenderbuffers(1, &depth);
        glDeleteFramebuffers(1, &framebuffer);
    }
    glUseProgram(0);
    glDeleteProgram(program);
    // The context is shared and the loop leaves depth writes off, so they are restored for later
    // users.
    glDepthMask(GL_TRUE);
}

TEST(DepthTestedClipTest, ARectangleWithNoPixelCentreOrBehindTheEyeGivesAnEmptyBox) {
    const int32_t viewport[4] = {0, 0, 100, 100};
    const irr::core::matrix4 toClip = DesignToClip(100, 100);
    // Pixel centres lie at 10.5 and 11.5, and the span from 10.6 to 11.4 contains neither.
    EXPECT_EQ(WindowBoxOfRect(toClip, viewport, 10.6f, 10, 11.4f, 20, 0), WindowBox{}) << "between two pixel centres";
    EXPECT_EQ(WindowBoxOfRect(toClip, viewport, 30, 30, 30, 60, 0), WindowBox{}) << "no width";
    // Widened to 10.4 and 11.6, the span takes in both centres: x 10, width 2. Design rows 10 to
    // 20 counted from the top become 80 to 90 from the bottom.
    EXPECT_EQ(WindowBoxOfRect(toClip, viewport, 10.4f, 10, 11.6f, 20, 0), (WindowBox{10, 80, 2, 10}));
    irr::core::matrix4 behind = toClip;
    // Makes w equal to -1 for all four corners, which puts the whole rectangle behind the eye.
    behind[15] = -1.0f;
    EXPECT_EQ(WindowBoxOfRect(behind, viewport, 10, 10, 50, 50, 0), WindowBox{});
}

} // namespace
