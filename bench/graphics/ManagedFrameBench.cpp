// One recorded frame of GL calls (state, binding, uniform and draw calls, the mix a game frame
// makes) replayed through the plain context and through the managed context on the same
// surfaceless GL ES 2.0 context. The managed context should cost at most 1.5 times the plain.
#include "graphics/IOpenGLES20.h"
#include "graphics/OpenGLES20.h"
#include "graphics/OpenGLES20Managed.h"
#include "runtime/ICoreAllocator.h"
#include "support/EglContext.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using Zazi::Graphics::IOpenGLES20;

const char* kVertex = "attribute vec2 a_pos; void main() { gl_Position = vec4(a_pos, 0.0, 1.0); }";
const char* kFragment = "precision mediump float; uniform vec4 u_c; uniform sampler2D u_t;"
                        " void main() { gl_FragColor = u_c * texture2D(u_t, vec2(0.5)); }";

// The objects a frame uses, made through the context that replays it.
struct Objects {
    GLuint programs[2] = {};
    GLint colour[2] = {};
    GLuint textures[4] = {};
    GLuint buffers[4] = {};
};

Objects Make(IOpenGLES20& gl) {
    Objects o;
    for (int p = 0; p < 2; ++p) {
        const GLuint vs = gl.glCreateShader(GL_VERTEX_SHADER);
        const GLuint fs = gl.glCreateShader(GL_FRAGMENT_SHADER);
        gl.glShaderSource(vs, 1, &kVertex, nullptr);
        gl.glShaderSource(fs, 1, &kFragment, nullptr);
        gl.glCompileShader(vs);
        gl.glCompileShader(fs);
        o.programs[p] = gl.glCreateProgram();
        gl.glAttachShader(o.programs[p], vs);
        gl.glAttachShader(o.programs[p], fs);
        gl.glBindAttribLocation(o.programs[p], 0, "a_pos");
        gl.glLinkProgram(o.programs[p]);
        o.colour[p] = gl.glGetUniformLocation(o.programs[p], "u_c");
    }
    const unsigned char texel[4] = {255, 255, 255, 255};
    gl.glGenTextures(4, o.textures);
    for (GLuint t : o.textures) {
        gl.glBindTexture(GL_TEXTURE_2D, t);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    }
    const GLfloat tri[6] = {-1, -1, 1, -1, 0, 1};
    gl.glGenBuffers(4, o.buffers);
    for (GLuint b : o.buffers) {
        gl.glBindBuffer(GL_ARRAY_BUFFER, b);
        gl.glBufferData(GL_ARRAY_BUFFER, sizeof(tri), tri, GL_STATIC_DRAW);
    }
    gl.glViewport(0, 0, 1, 1);  // draws cost GL little; the calls are what is measured
    return o;
}

// About 3,600 calls: 300 draws, each with the state and bindings a sprite batch sets,
// half of them unchanged from the draw before, as in a real frame.
void Frame(IOpenGLES20& gl, const Objects& o) {
    for (int i = 0; i < 300; ++i) {
        const int p = (i / 50) % 2;
        gl.glUseProgram(o.programs[p]);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, o.textures[(i / 10) % 4]);
        gl.glBindBuffer(GL_ARRAY_BUFFER, o.buffers[(i / 25) % 4]);
        gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        gl.glEnableVertexAttribArray(0);
        gl.glUniform4f(o.colour[p], 1.0f, 0.5f, 0.25f, 1.0f);
        if (i % 3 == 0)
            gl.glEnable(GL_BLEND);
        else
            gl.glDisable(GL_BLEND);
        gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.glDepthMask(GL_FALSE);
        gl.glDisable(GL_DEPTH_TEST);
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    gl.glFlush();
}

void Replay(benchmark::State& state, IOpenGLES20& gl) {
    const Objects objects = Make(gl);
    for (auto _ : state) Frame(gl, objects);
    gl.glFinish();
    state.SetItemsProcessed(state.iterations() * 3601);
}

void FramePlain(benchmark::State& state) {
    if (!TestSupport::EglContext::Shared().IsReady()) {
        state.SkipWithError("no GL ES 2.0 context");
        return;
    }
    Zazi::Graphics::OpenGLES20 gl(Zazi::Allocator::GetDefaultAllocator(), 0);
    Replay(state, gl);
}
BENCHMARK(FramePlain)->Unit(benchmark::kMicrosecond);

void FrameManaged(benchmark::State& state) {
    if (!TestSupport::EglContext::Shared().IsReady()) {
        state.SkipWithError("no GL ES 2.0 context");
        return;
    }
    Zazi::Graphics::OpenGLES20Managed gl(Zazi::Allocator::GetDefaultAllocator(), 0);
    Replay(state, gl);
}
BENCHMARK(FrameManaged)->Unit(benchmark::kMicrosecond);

} // namespace
