// The window's drawable: panels that clip by stencil need stencil bits in the context the host
// asks for.
#include "host/GLView.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

TEST(HostDrawable, TheContextHasAStencilBufferForClippingPanels) {
    // Never the user's display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    Zazi::Brasq::GLView::ConfigureDrawable(false);
    SDL_Window* window = SDL_CreateWindow("drawable", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        const std::string failure = SDL_GetError();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no GL context: " << failure;
    }
    int stencilBits = 0;
    EXPECT_EQ(SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencilBits), 0) << SDL_GetError();
    EXPECT_GE(stencilBits, 8);
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
