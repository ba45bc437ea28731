// What the window's renderer hands GL as it presents: every frame's commands, before its swap, on
// an offscreen surface, whose swap hands none over (a display's swap hands them over itself, and
// the renderer leaves that to it), and leave to free the shader compiler's tables
// between the bursts of program builds (at the end of the first frame, of a frame a load asked it
// for, and of every sixtieth frame), after which a program built still links.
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
std::vector<uint64_t>* gFlushes = nullptr;
const Zazi::Brasq::ES2Renderer* gListened = nullptr;

} // namespace

// Stand in for the library's entry points in this program, and hand every call on to them.
extern "C" GL_APICALL void GL_APIENTRY glFlush(void) {
    using Entry = void (*)();
    static const Entry library = reinterpret_cast<Entry>(dlsym(RTLD_NEXT, "glFlush"));
    if (gFlushes && gListened) gFlushes->push_back(gListened->GetPresentedFrameCount());
    if (library) library();
}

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

// A renderer on a hidden window of SDL's offscreen driver (or of the driver named), as the game's
// window makes it; the renderer is null, with the reason, where this machine has no GL ES 2
// context there.
struct WindowRenderer {
    SDL_Window* window = nullptr;
    Zazi::Brasq::ES2Renderer* renderer = nullptr;
    std::string failure;

    explicit WindowRenderer(const char* driver = "offscreen") {
        setenv("SDL_VIDEODRIVER", driver, 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            failure = SDL_GetError();
            return;
        }
        Zazi::Brasq::GLView::ConfigureDrawable(false);
        window = SDL_CreateWindow("renderer", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        renderer = window ? Zazi::Brasq::ES2Renderer::InitUsingSharedContext(window, false) : nullptr;
        if (!renderer) failure = SDL_GetError();
    }
    ~WindowRenderer() {
        delete renderer;
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

TEST(HostCompilerRelease, GlMayFreeItsCompilerAfterTheFirstFrameAnAskedOneAndEverySixtiethAndProgramsStillLinkAfter) {
    struct Case {
        const char* mWhat;
        // Frames (counted before each is handed over) during which a release is asked for.
        std::vector<uint64_t> mAsked;
        std::vector<uint64_t> mReleases;
    };
    const Case cases[] = {
        {"none asked: the first frame, the 60th and the 120th", {}, {0, 59, 119}},
        {"asked once: that frame alone besides", {10}, {0, 10, 59, 119}},
        {"asked twice in one frame: one release", {30, 30}, {0, 30, 59, 119}},
        {"asked in a sixtieth frame: one release", {59}, {0, 59, 119}},
        {"asked in the first frame: one release", {0}, {0, 59, 119}},
    };
    for (const Case& test : cases) {
        // A renderer of its own counts its frames from 0.
        WindowRenderer made;
        if (!made.renderer) GTEST_SKIP() << "no GL context: " << made.failure;
        Zazi::Brasq::ES2Renderer* renderer = made.renderer;
        std::vector<uint64_t> releases;
        gReleases = &releases;
        gListened = renderer;
        renderer->BeginRender();
        EXPECT_TRUE(LinksANewProgram()) << test.mWhat;
        for (uint64_t frame = 0; frame < 150; ++frame) {
            for (const uint64_t asked : test.mAsked) {
                if (asked == frame) Zazi::Brasq::ES2Renderer::ReleaseCompilerAtFrameEnd();
            }
            renderer->EndRender();
        }
        EXPECT_EQ(releases, test.mReleases) << test.mWhat;
        EXPECT_TRUE(LinksANewProgram()) << test.mWhat << ": the compiler is built again for a program after the release";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << test.mWhat;
        gReleases = nullptr;
        gListened = nullptr;
    }
}

// The flushes a renderer on the driver's window makes over six frames, each counted before its
// frame is handed over; empty with the reason where the driver has no GL context here.
std::vector<uint64_t> FlushesOverSixFrames(const char* driver, std::string* failure) {
    WindowRenderer made(driver);
    std::vector<uint64_t> flushes;
    if (!made.renderer) {
        *failure = made.failure;
        return flushes;
    }
    gFlushes = &flushes;
    gListened = made.renderer;
    made.renderer->BeginRender();
    for (int frame = 0; frame < 6; ++frame) {
        glClearColor(0.25f * static_cast<float>(frame % 4), 0.5f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        made.renderer->EndRender();
    }
    EXPECT_EQ(made.renderer->GetPresentedFrameCount(), 6u) << driver;
    gFlushes = nullptr;
    gListened = nullptr;
    return flushes;
}

TEST(HostPresent, EveryFramesCommandsAreHandedToGlBeforeItsSwapOnAnOffscreenSurface) {
    std::string failure;
    const std::vector<uint64_t> flushes = FlushesOverSixFrames("offscreen", &failure);
    if (!failure.empty()) GTEST_SKIP() << "no GL context: " << failure;
    // Once in every frame, none left for the next.
    EXPECT_EQ(flushes, (std::vector<uint64_t>{0, 1, 2, 3, 4, 5}));
}

// A window on an X display leaves the frame to its swap, which hands the commands over itself: a
// flush of its own before it is the software renderer's work twice. Run where an X server answers
// (the window's pictures' display, or xvfb-run by hand).
TEST(HostPresent, AWindowOnAnXDisplayLeavesTheFramesCommandsToItsSwap) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display";
    std::string failure;
    const std::vector<uint64_t> flushes = FlushesOverSixFrames("x11", &failure);
    if (!failure.empty()) GTEST_SKIP() << "no GL context on the display: " << failure;
    EXPECT_TRUE(flushes.empty()) << flushes.size() << " flushes";
}

TEST(HostPresent, OnlyADriverWithoutAScreenLeavesTheFramesCommandsAfterItsSwap) {
    struct Case {
        const char* mDriver;
        bool mLeaves;
    };
    const Case cases[] = {
        {"offscreen", true}, {"dummy", true}, {nullptr, true}, {"x11", false}, {"wayland", false}, {"KMSDRM", false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Zazi::Brasq::ES2Renderer::SwapLeavesCommands(test.mDriver), test.mLeaves)
            << (test.mDriver ? test.mDriver : "no driver");
}

} // namespace
