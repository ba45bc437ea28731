#pragma once
// The display module on the desktop host: bound to the GL view, window and (simulated) screen
// orientation of the application delegate; it measures the window in drawable pixels, makes
// the renderer for a graphics type and presents through it. Only GL ES 2 (type 6) is offered.
// View, context and orientation work runs on the main thread; requests from other threads are
// refused, since the window system and the GL view live on the main thread.
#include "host/Display.h"

struct SDL_Window;

namespace Zazi::Brasq {

class ES2Renderer;
class GLView;
class IOSCoreConfiguration;

class DisplayLinux : public Display {
public:
    DisplayLinux();
    ~DisplayLinux() override;

    void AddView(IView* view) override;
    void RemoveView(IView* view) override;
    void BringViewToFront(IView*) override {}
    bool IsGraphicsTypeSupported(int32_t type) override;
    bool CreateView(int32_t type) override;
    void DestroyView() override;
    bool CreateGraphicsContext(int32_t type, Allocator::ICoreAllocator* allocator) override;
    uint32_t GetPixelWidth() override;
    uint32_t GetPixelHeight() override;
    int32_t GetOrientation() override;
    bool SetOrientationAnimation(bool animate, float seconds) override;
    bool IsOrientationNative() override;
    void SetSupportedOrientations(int32_t mask) override;
    int32_t GetSupportedOrientations() override;
    void BeginRender() override;
    void StopRender() override;
    void EndRender() override;
    bool HasNativeView() override { return mGLView != nullptr; }

    void UpdateSize() override;
    void SetNativeOrientation(int32_t nativeOrientation) override;
    int32_t OrientationToNative(int32_t orientation) override;
    int32_t NativeToOrientation(int32_t nativeOrientation) override;
    uint32_t GetNativePixelWidth() override;
    uint32_t GetNativePixelHeight() override;
    void OnConnected() override;
    void OnDisconnected() override;

    bool Init(ISystem* system, IModuleInfo* info, Allocator::ICoreAllocator* allocator) override;

    ES2Renderer* GetRenderer() const { return mRenderer; }
    GLView* GetGLView() const { return mGLView; }

private:
    void BindToDelegate();
    bool IsMainThread() const;

    bool mOpenGLES2Available = false;
    GLView* mGLView = nullptr;
    SDL_Window* mWindow = nullptr;
    ES2Renderer* mRenderer = nullptr;
    IOSCoreConfiguration* mConfiguration = nullptr;
};

// Registers "Display<n>" (id 400, index n, created on request).
bool RegisterDisplayModule(int32_t n);
// Null unless n is below sys.displayCount.
Module* CreateDisplayModule(Allocator::ICoreAllocator* allocator, ISystem* system, int32_t n);

} // namespace Zazi::Brasq
