/*
 * Ties display 0 to the SDL window and GL view held by the host's delegate, and makes the renderer
 * that draws into them. With automatic rotation configured, orientation and size are read live
 * from the simulated status bar and the window. Without it, a requested orientation is simulated:
 * raw orientation and size messages are posted and come back through Display::HandleMessage. The
 * functions at the end let the module registry make displays by number.
 */
#include "host/DisplayLinux.h"

#include "platform/CoreConfiguration.h"
#include "platform/DeviceServices.h"
#include "platform/ISystem.h"
#include "platform/ModuleRegistry.h"
#include "platform/OrientationHelper.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformObject.h"
#include "host/AppDelegate.h"
#include "host/ES2Renderer.h"
#include "host/GLView.h"
#include "runtime/MessageServer.h"

#include <SDL2/SDL.h>

#include <cstdio>

namespace Zazi::Brasq {

// SDL's video state is sampled here, so video must be started before the display is constructed,
// or CreateView will refuse GL ES 2.
DisplayLinux::DisplayLinux() {
    mConfiguration = static_cast<IOSCoreConfiguration*>(GetCoreConfiguration()->AsInterface(kIIDIOSCoreConfiguration));
    // Mesa gives GL ES 2 wherever the window system gives GL at all; the renderer finds out
    // for certain when it makes its context.
    mOpenGLES2Available = SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

DisplayLinux::~DisplayLinux() = default;

bool DisplayLinux::IsMainThread() const {
    AppDelegate* delegate = AppDelegate::GetShared();
    return !delegate || delegate->IsMainThread();
}

void DisplayLinux::BindToDelegate() {
    AppDelegate* delegate = AppDelegate::GetShared();
    if (delegate && GetIndex() == 0) {
        mGLView = delegate->GetGLView();
        mWindow = delegate->GetWindow();
    } else {
        // No secondary screens here.
        mGLView = nullptr;
        mWindow = nullptr;
    }
}

// Display::Init measures the window through UpdateSize, so the binding has to exist by then;
// without it the first size would read 0 by 0.
bool DisplayLinux::Init(ISystem* system, IModuleInfo* info, Allocator::ICoreAllocator* allocator) {
    mModuleInfo = info;  // the index decides what to bind to
    BindToDelegate();
    return Display::Init(system, info, allocator);
}

bool DisplayLinux::IsGraphicsTypeSupported(int32_t type) {
    return type == GraphicsType::kOpenGLES2 && mOpenGLES2Available;
}

bool DisplayLinux::IsOrientationNative() { return mConfiguration && mConfiguration->mAutoRotate && GetIndex() == 0; }

int32_t DisplayLinux::GetOrientation() {
    if (!IsOrientationNative()) return mOrientation;
    AppDelegate* delegate = AppDelegate::GetShared();
    return NativeToOrientation(delegate ? delegate->GetStatusBarOrientation() : 1);
}

bool DisplayLinux::SetOrientationAnimation(bool animate, float seconds) {
    mAnimateRotations = animate;
    mRotationDuration = seconds;
    return true;
}

void DisplayLinux::SetSupportedOrientations(int32_t mask) {
    if (mConfiguration) mConfiguration->mOrientationMask = mask;
}

int32_t DisplayLinux::GetSupportedOrientations() { return mConfiguration ? mConfiguration->mOrientationMask : 0; }

int32_t DisplayLinux::NativeToOrientation(int32_t nativeOrientation) {
    return OrientationHelper::RawToStdOrientation(nativeOrientation);
}

// Bits 2 and 4 do not keep their order: 2 becomes 3 and 4 becomes 2. Anything else, combined masks
// such as 3 included, becomes 0, for which SetNativeOrientation posts nothing.
int32_t DisplayLinux::OrientationToNative(int32_t orientation) {
    switch (orientation) {
    case 1: return 1;
    case 2: return 3;
    case 4: return 2;
    case 8: return 4;
    default: return 0;
    }
}

// Window points times the view's scale, with the fraction cut off: 333 points at 1.5 give 499
// pixels. Unbound, the answer is 0.
uint32_t DisplayLinux::GetNativePixelWidth() {
    if (!mGLView || !mWindow) return 0;
    int width = 0;
    SDL_GetWindowSize(mWindow, &width, nullptr);
    const auto points = static_cast<uint32_t>(width > 0 ? width : 0);
    return static_cast<uint32_t>(static_cast<float>(points) * mGLView->GetContentScaleFactor());
}

uint32_t DisplayLinux::GetNativePixelHeight() {
    if (!mGLView || !mWindow) return 0;
    int height = 0;
    SDL_GetWindowSize(mWindow, nullptr, &height);
    const auto points = static_cast<uint32_t>(height > 0 ? height : 0);
    return static_cast<uint32_t>(static_cast<float>(points) * mGLView->GetContentScaleFactor());
}

// 0xA picks bits 2 and 8, for which the axes swap: a 640 by 1136 window at scale 1 and orientation
// 8 is 1136 wide. Otherwise the stored size is used unswapped, because raw size messages arrive
// already turned.
uint32_t DisplayLinux::GetPixelWidth() {
    if (!IsOrientationNative()) return mWidth;
    return (GetOrientation() & 0xA) ? GetNativePixelHeight() : GetNativePixelWidth();
}

uint32_t DisplayLinux::GetPixelHeight() {
    if (!IsOrientationNative()) return mHeight;
    return (GetOrientation() & 0xA) ? GetNativePixelWidth() : GetNativePixelHeight();
}

void DisplayLinux::UpdateSize() {
    if (!IsOrientationNative()) {
        Display::UpdateSize();
        return;
    }
    ApplySize(GetPixelWidth(), GetPixelHeight());
}

// Asking again for the existing type succeeds; another type fails until DestroyView. mViewType is
// set last, so a failed renderer leaves it 0 and the call can be repeated, reusing the main view
// already made.
bool DisplayLinux::CreateView(int32_t type) {
    if (!IsMainThread()) return false;
    if (!mGLView) return false;
    if (mViewType == type) return true;
    if (mViewType != 0) return false;
    if (!IsGraphicsTypeSupported(type)) return false;
    if (!mMainView && mAllocator) {
        View* view = CreateObject<View>(mAllocator, "ZaziMCore::DisplayLinux::mMainView", mGLView, mAllocator);
        if (view) view->SetRect(0, 0, GetPixelWidth(), GetPixelHeight());
        mMainView = view;
    }
    if (type == GraphicsType::kOpenGLES2) mRenderer = ES2Renderer::InitUsingSharedContext(mWindow, true);
    if (!mRenderer) return false;
    mRenderer->ResizeFromLayer(mWindow);
    mGLView->SetRenderer(mRenderer);
    mViewType = type;
    return true;
}

// The GL view lets go of the renderer before it is deleted, or it would be left with a dangling
// pointer.
void DisplayLinux::DestroyView() {
    if (!mRenderer) return;
    if (mGLView) mGLView->SetRenderer(nullptr);
    delete mRenderer;
    mRenderer = nullptr;
    mViewType = 0;
    if (mMainView) {
        DestroyObject(mAllocator, static_cast<View*>(mMainView));
        mMainView = nullptr;
    }
}

bool DisplayLinux::CreateGraphicsContext(int32_t type, Allocator::ICoreAllocator* allocator) {
    if (!IsMainThread()) return false;
    return Display::CreateGraphicsContext(type, allocator);
}

void DisplayLinux::AddView(IView* view) {
    if (!view || view == mMainView) return;
    Display::AddView(view);
}

void DisplayLinux::RemoveView(IView* view) {
    if (!view || view == mMainView) return;
    Display::RemoveView(view);
}

void DisplayLinux::BeginRender() {
    if (mRenderer) mRenderer->BeginRender();
}

void DisplayLinux::StopRender() {
    if (mRenderer) mRenderer->StopRender();
}

void DisplayLinux::EndRender() {
    if (mRenderer) mRenderer->EndRender();
}

// Rebinding comes first because the size is read through the window. A changed size is announced
// before the connection, whose message then carries the new numbers.
void DisplayLinux::OnConnected() {
    BindToDelegate();
    UpdateSize();
    Display::OnConnected();
}

void DisplayLinux::OnDisconnected() {
    mGLView = nullptr;
    mWindow = nullptr;
    Display::OnDisconnected();
}

// During Init there is no renderer yet, so this returns before touching the status bar. Later, a
// 640 by 1136 window at scale 1 turned to 3 gives k = 1 and a posted size of 1136 by 640.
void DisplayLinux::SetNativeOrientation(int32_t nativeOrientation) {
    if (!mGLView || !mRenderer) return;
    if (!IsMainThread()) return;
    AppDelegate* delegate = AppDelegate::GetShared();
    // The window keeps its shape: the orientation is the simulated status bar's, and the
    // drawable's size is reported turned, as the device's would be.
    if (delegate) delegate->SetStatusBarOrientation(nativeOrientation);
    const uint32_t native[2] = {GetNativePixelWidth(), GetNativePixelHeight()};
    if (nativeOrientation < 1 || nativeOrientation > 4) return;
    const int k = (nativeOrientation == 3 || nativeOrientation == 4) ? 1 : 0;
    if (!mMsgDispatcher || !mMsgAllocator) return;
    // A posted message must outlive this call, so it is allocated, unlike the stack messages in
    // Display::Notify.
    if (auto* orientation = MessageRC::Create<MessageOrientation>(mMsgAllocator, "ZaziMCore::DisplayLinux::Orientation")) {
        // HandleMessage compares this with its own index and ignores the message when they differ.
        orientation->mSourceIndex = GetIndex();
        orientation->mOrientation = nativeOrientation;
        mMsgDispatcher->MessagePost(DisplayId::kRawOrientation, orientation, 0, nullptr);
    }
    if (auto* size = MessageRC::Create<MessageCoord2i>(mMsgAllocator, "ZaziMCore::DisplayLinux::Size")) {
        size->mSourceIndex = GetIndex();
        size->mX = static_cast<int32_t>(native[k]);
        size->mY = static_cast<int32_t>(native[1 - k]);
        mMsgDispatcher->MessagePost(DisplayId::kRawSize, size, 0, nullptr);
    }
}

// Display numbers count from 0: with a display count of 1, n = 0 is accepted and n = 1 gives null.
// The new object still needs its Init.
Module* CreateDisplayModule(Allocator::ICoreAllocator* allocator, ISystem* system, int32_t n) {
    if (!system) return nullptr;
    const int32_t count = system->GetPropertyInt("sys.displayCount");
    if (count < 0 || n >= count) return nullptr;
    return CreateObject<DisplayLinux>(allocator, "ZaziMCore::DisplayLinux");
}

// For n = 0 the name is "Display0". Both buffers hold any int: the longer text needs 8 characters,
// up to 11 for the number and a terminator, 20 of 32. Displays share one module id and are told
// apart by n.
bool RegisterDisplayModule(int32_t n) {
    char name[32];
    char description[32];
    std::snprintf(name, sizeof(name), "Display%d", n);
    std::snprintf(description, sizeof(description), "display %d", n);
    ModuleRegistryEntry entry{nullptr, nullptr, 0, ModuleInfo(n, name, description, DisplayId::kModuleId, n)};
    entry.mFactoryWithParameter = &CreateDisplayModule;
    return ModuleRegistry::Register(name, entry);
}

} // namespace Zazi::Brasq
