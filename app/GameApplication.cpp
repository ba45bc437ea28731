/*
 * Connects the game to the platform's module system and draws its frames. RegisterGameModule
 * supplies the factory and the modules that Init later creates by id. Init brings up the base
 * application, then the graphics, then touch input, and only then joins the update listeners, so
 * OnUpdate starts with a display in place. Shutdown undoes this in roughly the opposite order.
 */
#include "app/GameApplication.h"

#include "graphics/IOpenGLES20.h"
#include "platform/CoreConfiguration.h"
#include "platform/DeviceServices.h"
#include "platform/IDisplay.h"
#include "platform/LogFormatter.h"
#include "platform/ModuleManager.h"
#include "platform/ModuleRegistry.h"
#include "platform/PlatformObject.h"
#include "platform/TouchScreen.h"
#include "platform/host/DisplayLinux.h"
#include "profile/player/StatsLinks.h"
#include "runtime/Trace.h"

#include <GLES2/gl2.h>

namespace Zazi::RivoriApp {

namespace {

Brasq::Module* CreateGameApplication(Allocator::ICoreAllocator* allocator, Brasq::ISystem*) {
    return Brasq::CreateObject<GameApplication>(allocator, "RivoriApp::GameApplication");
}

// The profile's way to the browser.
class ApplicationUrlOpener : public IUrlOpener {
public:
    bool OpenUrl(const char* url) override { return GameApplication::OpenUrl(url); }
};

// Static storage keeps the object alive for as long as StatsLinks may point to it.
ApplicationUrlOpener sUrlOpener;

} // namespace

void LaunchHook() {
    Brasq::SetupLogFormatter();
    auto* configuration = static_cast<Brasq::IOSCoreConfiguration*>(
        Brasq::GetCoreConfiguration()->AsInterface(Brasq::kIIDIOSCoreConfiguration));
    // Without this interface the configuration keeps the values it already has.
    if (!configuration) return;
    configuration->mRetinaDisplayEnabled = true;
    configuration->mOrientationMask = 1;
    configuration->mAutoRotate = true;
}

void RegisterGameModule() {
    Brasq::ModuleRegistryEntry entry{nullptr, nullptr, 1,
                                     Brasq::ModuleInfo(0, "GameApplication", "Game Application", GameApplication::kModuleId, 0)};
    entry.mFactory = &CreateGameApplication;
    Brasq::ModuleRegistry::Register("GameApplication", entry);
    Brasq::RegisterDisplayModule(0);
    Brasq::TouchScreenLinux::Register();
}

void TerminateHook() { Brasq::ShutdownTrace(); }

bool GameApplication::Init(Brasq::ISystem* system, Brasq::IModuleInfo* info, Allocator::ICoreAllocator* allocator) {
    // A repeated call changes nothing, so the listener and the modules are not added twice.
    if (IsInitialised()) return true;
    // The base goes first: StartGraphics depends on mModuleManager and fails when it is null.
    if (!Application::Init(system, info, allocator)) return false;
    if (!StartGraphics()) {
        ZAZI_TRACE(2, "Game", 0, "GameApplication: no GL ES 2 display");
        return false;
    }
    if (mModuleManager) {
        mTouchscreen = static_cast<Brasq::ITouchscreen*>(mModuleManager->CreateModuleById(Brasq::TouchId::kModuleId, 0));
    }
    AddUpdateListener(this);
    StatsLinks::Get().mUrls = &sUrlOpener;
    return true;
}

bool GameApplication::OpenUrl(const char* link) {
    // Open answers 0 for success; a null link goes straight to the log line and false.
    if (link && Brasq::UrlOpener::Open(link) == 0) return true;
    ZAZI_TRACE(2, "Game", 0, "Could not open browser!");
    return false;
}

bool GameApplication::StartGraphics() {
    if (!mModuleManager) return false;
    mDisplay = static_cast<Brasq::IDisplay*>(mModuleManager->CreateModuleById(Brasq::DisplayId::kModuleId, 0));
    if (!mDisplay) return false;
    mDisplay->SetOrientationAnimation(true, 0.3f);
    if (!mDisplay->IsGraphicsTypeSupported(Brasq::GraphicsType::kOpenGLES2)) return false;
    // The steps build on each other: the view, then the context, then the GL interface queried
    // from the display. The first failure ends the sequence.
    if (!mDisplay->CreateView(Brasq::GraphicsType::kOpenGLES2)) return false;
    if (!mDisplay->CreateGraphicsContext(Brasq::GraphicsType::kOpenGLES2, nullptr)) return false;
    mGL = static_cast<Graphics::IOpenGLES20*>(mDisplay->QueryGraphicsInterface("Zazi::Graphics::IOpenGLES20"));
    return mGL != nullptr;
}

void GameApplication::Shutdown() {
    if (!IsInitialised()) return;
    RemoveUpdateListener(this);
    // Cleared only while it is still this opener, so one installed by other code stays.
    if (StatsLinks::Get().mUrls == &sUrlOpener) StatsLinks::Get().mUrls = nullptr;
    mGL = nullptr;
    // Both modules go back to the manager before the base shuts down, and the touch screen goes
    // before the display.
    if (mModuleManager) {
        if (mTouchscreen) mModuleManager->ReleaseModule(mTouchscreen);
        if (mDisplay) mModuleManager->ReleaseModule(mDisplay);
    }
    mTouchscreen = nullptr;
    mDisplay = nullptr;
    Application::Shutdown();
}

void GameApplication::OnUpdate(Brasq::IApplication*) {
    // Shutdown nulls both pointers, so a late update draws nothing and leaves mFrames as it was.
    if (!mGL || !mDisplay) return;
    // The size is read anew each frame, so the viewport follows a change in the display's pixel
    // size.
    mGL->glViewport(0, 0, static_cast<GLsizei>(mDisplay->GetPixelWidth()), static_cast<GLsizei>(mDisplay->GetPixelHeight()));
    mGL->glClearColor(kClearColour[0], kClearColour[1], kClearColour[2], kClearColour[3]);
    mGL->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Comes after all GL calls of the frame; the frame is counted once this returns.
    mDisplay->EndRender();
    ++mFrames;
}

} // namespace Zazi::RivoriApp
