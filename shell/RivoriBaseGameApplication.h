#pragma once
// The platform-facing half of the game: the application module that brings up the platform
// services, game time, the device modules, the game message server, resources with the string
// database, GL ES 2, the 3D engine, the UI engine, the touch and key listeners and the
// application state machine, and takes them down again in its own order. It turns life-cycle
// callbacks into the application life-cycle messages and pointer events into UI-engine touches.
#include "palo/runtime/Application.h"
#include "platform/Application.h"
#include "platform/ApplicationHandlers.h"
#include "platform/Device.h"
#include "platform/IDisplay.h"
#include "platform/IPointerListener.h"
#include "platform/LifeCycle.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace Zazi::Brasq {
class IAccelerometer;
class IDisplay;
class IKeyboard;
class INotification;
class ITouchscreen;
class IVibrator;
class IVirtualKeyboard;
class IWebBrowserLauncher;
} // namespace Zazi::Brasq
namespace Zazi::ResourceMan {
class DatabasePackedFile;
class Manager;
} // namespace Zazi::ResourceMan
namespace Zazi::StringPackager {
class StringManager;
}
namespace Zazi::SGSystem {
class SGManager;
}
namespace palo2d {
class Touch;
class __Set;
} // namespace palo2d
namespace ZaziMNetworkUtil {
class ConnectionStatusMonitorIos;
}

namespace Zazi::RivoriApp {

class FontManager;
class BaseGameFSM;

class RivoriBaseGameApplication : public Brasq::Application,
                                  public Brasq::ILifeCycleListener,
                                  public Brasq::IDeviceOrientationListener,
                                  public Brasq::IUpdateListener,
                                  public Brasq::IPointerListener,
                                  public Brasq::IDisplayListener,
                                  public palo2d::Application,
                                  public Brasq::IMemoryListener {
public:
    // Application life-cycle messages on the game server.
    enum LifeCycleMessage : uint32_t {
        kMsgStop = 0,
        kMsgBecameActive = 1,
        kMsgWillResignActive = 2,
        kMsgEnteredBackground = 3,
        kMsgWillEnterForeground = 4,
        kMsgUnconnected = 5,
        kMsgLifeCycleStart = 6,
    };
    static constexpr int32_t kTouchCount = 15;

    RivoriBaseGameApplication();
    ~RivoriBaseGameApplication() override;

    bool Init(Brasq::ISystem* system, Brasq::IModuleInfo* info, Allocator::ICoreAllocator* allocator) override;
    void Shutdown() override;

    // The UI engine's life-cycle hooks: the application runs its own life cycle, so launching
    // succeeds and the background hooks have nothing to do.
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    virtual void OnStop();
    virtual void OnBecomeActive();
    virtual void OnResignActive();
    virtual void OnEnterBackground();
    virtual void OnEnterForeground();
    virtual void OnUnconnectedLifeCycle();
    virtual void OnStart();

    void OnPointerDown(Brasq::ITouchscreen* source, int32_t pointerId, float x, float y) override;
    void OnPointerMove(Brasq::ITouchscreen* source, int32_t pointerId, float x, float y) override;
    void OnPointerUp(Brasq::ITouchscreen* source, int32_t pointerId, float x, float y) override;
    void OnPointerCancel(Brasq::ITouchscreen* source, int32_t pointerId, float x, float y) override;
    void OnLowMemory(Brasq::IApplication* application) override;
    // A resized window: the design area is laid out anew in it, whole and centred.
    void OnDisplaySizeChanged(Brasq::IDisplay* display, uint32_t width, uint32_t height) override;
    void OnDisplayOrientationChanged(Brasq::IDisplay*, int32_t) override {}

    // The hooks the game fills.
    virtual FontManager* CreateFontManager() = 0;
    virtual void StoreApplicationVersion() = 0;
    virtual void SetUpMeshLayers() = 0;
    virtual bool IsDataFileDownloaded(const char16_t* fileName) = 0;
    virtual void OpenDownloadedDataPacks() = 0;
    virtual int32_t GetDirectorGameValue() = 0;
    virtual void RegisterDeviceModules();
    virtual void AcquireModules();
    virtual void ReleaseModules();
    virtual void SetFilesFolder() = 0;
    virtual void RegisterCheats();
    virtual void InitSaveSystem();
    virtual void ReleaseSaveSystem();
    virtual const char16_t* GetImagesSizeFolder() = 0;
    virtual const char16_t* GetMeshesDatabaseName() = 0;
    virtual void DestroySingletons();
    virtual void LoadSaveGame() = 0;
    // Writes the save tree back to its file (the game left in play among it); a failure is
    // logged and leaves the last file.
    void WriteSaveGame();
    virtual void CreateStringManager();
    // The UI engine's director with its view, search paths and touches; false when the director
    // cannot start.
    virtual bool InitUiEngine();
    // "size100", "size150" or "size200" by screen class.
    virtual const char* GetAssetSizeName();
    static const char* AssetSizeNameOf(int32_t screenClass);

    // The text generator's shutdown deletes the font manager: the field must not outlive it.
    void ForgetFontManager();

    void OpenStringDatabase(bool open);
    bool IsStringDatabaseRegistered() const;

    Brasq::IDisplay* GetDisplay() const { return mDisplay; }
    Brasq::IDevice* GetDevice() const { return mDevice; }
    Brasq::IVirtualKeyboard* GetVirtualKeyboard() const { return mVirtualKeyboard; }
    Brasq::IWebBrowserLauncher* GetWebBrowserLauncher() const { return mWebBrowserLauncher; }
    BaseGameFSM* GetStateMachine() const { return mStateMachine; }
    StringPackager::StringManager* GetStringManager() const { return mStringManager; }
    FontManager* GetFontManager() const { return mFontManager; }
    ResourceMan::Manager* GetResourceManager() const { return mResourceManager; }
    SGSystem::SGManager* GetSaveSystem() const { return mSaveSystem; }
    uint64_t GetLastFrameTime() const { return mLastFrameTime; }
    palo2d::Touch* GetTouch(int32_t index) const { return index >= 0 && index < kTouchCount ? mTouches[index] : nullptr; }
    // The touch index of a pointer that is down, -1 otherwise.
    int32_t GetTouchIndexOf(int32_t pointerId) const;
    // A window point (pixels, rows from the top) in the game's design points, through the UI
    // engine's view (unchanged until it has one).
    static void ToGamePoint(float& x, float& y);

    static RivoriBaseGameApplication* GetInstance() { return sInstance; }

protected:
    // Life-cycle listener operations, routed to the handlers above.
    void OnLifeCycleInitialised() override { OnStart(); }
    void OnLifeCycleForeground() override { OnEnterForeground(); }
    void OnLifeCycleActive() override { OnBecomeActive(); }
    void OnLifeCycleInactive() override { OnResignActive(); }
    void OnLifeCycleBackground() override { OnEnterBackground(); }
    void OnLifeCycleStopped() override { OnStop(); }

    void SendLifeCycleMessage(uint32_t id);
    void ResetLastFrameTime();
    void InitResources();
    // Creates, opens and registers the string database at the path.
    void OpenPackagedStringDatabase(const kelvstl::string16& path);
    // False when the UI engine cannot start.
    bool InitGraphics();
    void DispatchTouch(int32_t code, int32_t index);
    // The UI engine's view and the 3D engine in a window of this many pixels: the design area
    // shown whole, uniformly scaled and centred.
    static void ShowDesignAreaIn(float width, float height);

    Brasq::IAccelerometer* mAccelerometer = nullptr;
    Brasq::IDevice* mDevice = nullptr;
    Brasq::IKeyboard* mPhysicalKeyboard = nullptr;
    Brasq::ITouchscreen* mTouchscreen = nullptr;
    Brasq::IVibrator* mVibrator = nullptr;
    Brasq::IVirtualKeyboard* mVirtualKeyboard = nullptr;
    Brasq::IWebBrowserLauncher* mWebBrowserLauncher = nullptr;
    Brasq::IDisplay* mDisplay = nullptr;
    StringPackager::StringManager* mStringManager = nullptr;
    SGSystem::SGManager* mSaveSystem = nullptr;
    ResourceMan::Manager* mResourceManager = nullptr;
    ResourceMan::DatabasePackedFile* mStringDatabase = nullptr;
    Brasq::INotification* mNotification = nullptr;
    ZaziMNetworkUtil::ConnectionStatusMonitorIos* mConnectionMonitor = nullptr;
    FontManager* mFontManager = nullptr;
    BaseGameFSM* mStateMachine = nullptr;
    uint64_t mLastFrameTime = 0;
    uint64_t mCurrentTime = 0;
    uint64_t mFrameDelta = 0;
    uint64_t mFixedStepAccumulator = 0;
    uint64_t mFixedStep = 0;
    palo2d::__Set* mActiveTouches = nullptr;
    palo2d::Touch* mTouches[kTouchCount] = {};
    kelvstl::map<int32_t, int32_t> mPointerMap;

private:
    // The GL interface the drawing driver was made on.
    void* mDriverGl = nullptr;
    static inline RivoriBaseGameApplication* sInstance = nullptr;
};

} // namespace Zazi::RivoriApp
