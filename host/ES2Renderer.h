#pragma once
// Renderers own the GL drawing surface of the GL view: the GL context all drawing happens in,
// made on the view's window, and its framebuffer (the window's own, with a 16-bit depth
// buffer). The display makes one when it creates its view and presents through it.
#include <cstdint>

struct SDL_Window;

namespace Zazi::Brasq {

class ESRenderer {
public:
    virtual ~ESRenderer() = default;
    // Makes the working context current on the calling thread and binds the framebuffer.
    virtual void BeginRender() = 0;
    // Leaves the calling thread without a current context.
    virtual void StopRender() = 0;
    // Shows the frame.
    virtual void EndRender() = 0;
    // Reads the drawable's size back; false when the framebuffer is not complete.
    virtual bool ResizeFromLayer(SDL_Window* layer) = 0;
};

class ES2Renderer : public ESRenderer {
public:
    static constexpr int kApiVersion = 2;

    ~ES2Renderer() override;
    ES2Renderer(const ES2Renderer&) = delete;
    ES2Renderer& operator=(const ES2Renderer&) = delete;

    // Null when the context cannot be made or made current. Shared renderers use one main
    // context, made by the first and forgotten when the last goes.
    static ES2Renderer* InitUsingSharedContext(SDL_Window* window, bool shared);

    void BeginRender() override;
    void StopRender() override;
    void EndRender() override;
    bool ResizeFromLayer(SDL_Window* layer) override;

    int32_t GetBackingWidth() const { return mBackingWidth; }
    int32_t GetBackingHeight() const { return mBackingHeight; }
    void* GetMainContext() const { return mMainContext; }
    void* GetWorkingContext() const { return mWorkingContext; }
    uint32_t GetFramebuffer() const { return mDefaultFramebuffer; }
    // Frames handed to the window so far.
    uint64_t GetPresentedFrameCount() const { return mPresentedFrames; }

    // Asks that the frame being drawn end with GL told that it may free its shader compiler's
    // tables and with the C library's free pages handed back to the system: for the end of a
    // load's last burst of program builds, where the tables would otherwise be held through the
    // rest of the load (the window's peak) until the next sixtieth frame.
    static void ReleaseCompilerAtFrameEnd();

    // Whether a swap on a window of the SDL video driver named leaves the frame's commands with
    // the renderer (a driver without a screen), so that the present must hand them to GL itself.
    static bool SwapLeavesCommands(const char* videoDriver);

    // The class's shared main context and its user count (tests).
    static void* GetSharedContext();
    static int32_t GetSharedUserCount();

private:
    // Every this many frames GL may let go of what its shader compiler keeps between compiles;
    // and at the end of the first frame, whose programs were built by the launch.
    static constexpr uint64_t kFramesPerCompilerRelease = 60;

    ES2Renderer() = default;

    SDL_Window* mWindow = nullptr;
    bool mUsingSharedContext = false;
    void* mMainContext = nullptr;
    // The window's own framebuffer is the drawable: its colour buffer is what the window
    // shows, so there is no framebuffer object of our own to make.
    uint32_t mDefaultFramebuffer = 0;
    void* mWorkingContext = nullptr;
    int32_t mBackingWidth = 0;
    int32_t mBackingHeight = 0;
    uint64_t mPresentedFrames = 0;
    bool mSwapLeavesCommands = true;
};

} // namespace Zazi::Brasq
