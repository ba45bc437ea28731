#include "host/ES2Renderer.h"

#include "runtime/Trace.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <malloc.h>

#include <atomic>

namespace Zazi::Brasq {

namespace {

SDL_GLContext gSharedContext = nullptr;
int32_t gSharedUsers = 0;
std::atomic<bool> gCompilerReleaseAsked{false};

} // namespace

bool ES2Renderer::SwapLeavesCommands(const char* videoDriver) {
    // SDL's drivers without a screen: their surfaces are never shown, so their swap shows nothing.
    return !videoDriver || SDL_strcmp(videoDriver, "offscreen") == 0 || SDL_strcmp(videoDriver, "dummy") == 0;
}

void* ES2Renderer::GetSharedContext() { return gSharedContext; }
int32_t ES2Renderer::GetSharedUserCount() { return gSharedUsers; }

void ES2Renderer::ReleaseCompilerAtFrameEnd() { gCompilerReleaseAsked.store(true, std::memory_order_relaxed); }

ES2Renderer* ES2Renderer::InitUsingSharedContext(SDL_Window* window, bool shared) {
    if (!window) return nullptr;
    auto* renderer = new ES2Renderer();
    renderer->mWindow = window;
    renderer->mSwapLeavesCommands = SwapLeavesCommands(SDL_GetCurrentVideoDriver());
    renderer->mUsingSharedContext = shared;
    if (shared) {
        if (!gSharedContext) gSharedContext = SDL_GL_CreateContext(window);
        renderer->mMainContext = gSharedContext;
        ++gSharedUsers;
    } else {
        renderer->mMainContext = SDL_GL_CreateContext(window);
    }
    if (!renderer->mMainContext || SDL_GL_MakeCurrent(window, renderer->mMainContext) != 0) {
        ZAZI_TRACE(2, "Platform", 0, "ES2Renderer: no GL ES 2 context: %s", SDL_GetError());
        delete renderer;
        return nullptr;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, renderer->mDefaultFramebuffer);
    renderer->mWorkingContext = renderer->mMainContext;
    return renderer;
}

ES2Renderer::~ES2Renderer() {
    SDL_GLContext current = SDL_GL_GetCurrentContext();
    if (current && (current == mMainContext || current == mWorkingContext)) SDL_GL_MakeCurrent(mWindow, nullptr);
    if (mUsingSharedContext) {
        // The shared context goes with its last user.
        const int32_t users = gSharedUsers;
        if (gSharedUsers > 0) --gSharedUsers;
        if (users < 2) {
            if (gSharedContext) SDL_GL_DeleteContext(gSharedContext);
            gSharedContext = nullptr;
        }
    } else if (mMainContext) {
        SDL_GL_DeleteContext(mMainContext);
    }
    mMainContext = nullptr;
    mWorkingContext = nullptr;
}

void ES2Renderer::BeginRender() {
    SDL_GL_MakeCurrent(mWindow, mWorkingContext);
    glBindFramebuffer(GL_FRAMEBUFFER, mDefaultFramebuffer);
}

void ES2Renderer::StopRender() { SDL_GL_MakeCurrent(mWindow, nullptr); }

void ES2Renderer::EndRender() {
    // A swap of a window on a display hands the frame's commands to GL itself; on an offscreen
    // surface the swap does nothing, and the software renderer would go on collecting the
    // commands of frame after frame, holding them all, until something else flushes. There each
    // frame is handed over here as a window's swap hands it over, so an offscreen window holds
    // and draws what a window on a display does; a display's window leaves it to its swap.
    if (mSwapLeavesCommands) glFlush();
    // Programs are linked at the first draws that use them, in bursts: a screen's first frames,
    // the board's. Between the bursts the compiler's own tables are dead weight (the software
    // renderer keeps 6.5 MB of them from the first compile on), so GL is told every two seconds
    // or so that it may free them; a compile after that builds them again, once. The launch's
    // burst ends with the first frame, and a load says where its own ends: there the tables go
    // at once, and the pages they took go back to the system rather than stay with the C
    // library's free blocks, so that the rest of the load grows from a smaller heap.
    const bool asked = gCompilerReleaseAsked.exchange(false, std::memory_order_relaxed) || mPresentedFrames == 0;
    if (asked || mPresentedFrames % kFramesPerCompilerRelease == kFramesPerCompilerRelease - 1) glReleaseShaderCompiler();
    if (asked) malloc_trim(0);
    SDL_GL_SwapWindow(mWindow);
    ++mPresentedFrames;
}

bool ES2Renderer::ResizeFromLayer(SDL_Window* layer) {
    if (!layer) return false;
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(layer, &width, &height);
    mBackingWidth = width;
    mBackingHeight = height;
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        ZAZI_TRACE(2, "Platform", 0, "Failed to make complete framebuffer object %x", static_cast<unsigned>(status));
        return false;
    }
    return true;
}

} // namespace Zazi::Brasq
