// The window's renderer lets GL free its shader compiler's tables between the bursts of program
// builds: a call every sixtieth presented frame, and a program built after it still links.
#include "host/ES2Renderer.h"
#include "host/GLView.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The presented-frame count at each call the renderer made, while a test listens.
std::vector<uint64_t>* gReleases = nullptr;
const Zazi::Brasq::ES2Renderer* gListened = nullptr;

} // namespace

// Stands in for the library's entry point in this program, and hands every call on to it.
extern "C" GL_APICALL void GL_APIENTRY glReleaseShaderCompiler(void) {
    using Entry = void (*)();
    static const Entry library = reinterpret_cast<Entry>(dlsym(RTLD_NEXT, "glReleaseShaderCompiler"));
    if (gReleases && gListened) gReleases->push_back(gListened->GetPresentedFrameCount());
    if (library) library();
}

namespace {

GLuint Compiled(GLenum kind, const char* text) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// Links a program of two new stages; true when GL says it linked.
bool LinksANewProgram() {
    const GLuint program = glCreateProgram();
    const GLuint vertex = Compiled(GL_VERTEX_SHADER, "attribute vec2 aPos; void main() { gl_Position = vec4(aPos, 0.0, 1.0); }");
    const GLuint fragment = Compiled(GL_FRAGMENT_SHADER, "precision mediump float; void main() { gl_FragColor = vec4(1.0); }");
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    glDeleteProgram(program);
    return linked == GL_TRUE;
}

TEST(HostCompilerRelease, EverySixtiethFrameGlMayFreeItsCompilerAndProgramsStillLinkAfter) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    Zazi::Brasq::GLView::ConfigureDrawable(false);
    SDL_Window* window = SDL_CreateWindow("compiler", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    Zazi::Brasq::ES2Renderer* renderer = window ? Zazi::Brasq::ES2Renderer::InitUsingSharedContext(window, false) : nullptr;
    if (!renderer) {
        const std::string failure = SDL_GetError();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no GL context: " << failure;
    }
    std::vector<uint64_t> releases;
    gReleases = &releases;
    gListened = renderer;
    renderer->BeginRender();
    EXPECT_TRUE(LinksANewProgram());
    for (int frame = 0; frame < 150; ++frame) renderer->EndRender();
    // Counted before each frame is handed over: the 60th and the 120th.
    EXPECT_EQ(releases, (std::vector<uint64_t>{59, 119}));
    EXPECT_TRUE(LinksANewProgram()) << "the compiler is built again for a program after the release";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    gReleases = nullptr;
    gListened = nullptr;
    delete renderer;
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
