#pragma once
// The desktop host's application delegate: the first code that runs and the last. It builds
// the window and the GL view, owns the platform system, initialises and starts it in a fixed
// order, and from then on turns every window-system event (focus, minimising, memory, quit,
// notifications, opened links) into a platform message. It also runs the main loop: window
// events between frames, and the GL view's frame timer.
#include "platform/INotification.h"
#include "platform/Properties.h"
#include "host/ApplicationDelegateHook.h"
#include "host/GLView.h"
#include "host/GraphicsLibraryPreload.h"
#include "host/SystemLinux.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

struct SDL_Window;
union SDL_Event;

namespace Zazi::Brasq {

struct OpenedUrl;

// The window's controller: answers the orientation questions from the core configuration and
// turns a (simulated) interface rotation into the display's raw orientation and size messages.
class RootViewController {
public:
    bool ShouldAutorotateToInterfaceOrientation(int32_t rawOrientation) const;
    uint32_t SupportedInterfaceOrientations() const;
    bool ShouldAutorotate() const;
    bool PrefersStatusBarHidden() const { return true; }
    // Screen size in pixels, portrait.
    void WillRotateToInterfaceOrientation(int32_t rawOrientation, int32_t screenWidth, int32_t screenHeight);

    bool mOrientationLocked = false;
    Allocator::ICoreAllocator* mAllocator = nullptr;
    Allocator::ICoreAllocator* mMsgAllocator = nullptr;
    Messaging::Server* mMsgDispatcher = nullptr;
};

struct HostOptions {
    int32_t mWidth = 640;
    int32_t mHeight = 1136;
    // Handed over after the launch, as a link that opened the application.
    std::string mOpenUrl;
    // Stops after this many frames (0: until the window is closed).
    uint64_t mMaxFrames = 0;
};

class AppDelegate {
public:
    AppDelegate(const HostHooks& hooks, const HostOptions& options);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The delegate of the running host; null when there is none.
    static AppDelegate* GetShared();
    // The machine's name (uname).
    static std::string MachineName();
    // Two upper-case hex digits per byte, high nibble first.
    static std::string Bytes2Hex(const uint8_t* bytes, int32_t length);

    // The launch steps in order; false when the window, GL view or platform system could not
    // be made (the host then ends with a failure code). Launch options: "url" (a launch from a
    // link), "remoteNotification" (its payload) and "localNotification" (its text).
    bool DidFinishLaunching(const Properties* launchOptions);
    void HandlePendingNotifications(Properties* launchBag);

    // Queues of received notifications, each under its own mutex.
    void PushPushNotificationData(const std::string& payload);
    bool GetHeadPushNotificationData(std::string* payload);
    void PopPushNotificationData();
    void PushLocalNotificationData(const std::string& body);
    bool GetHeadLocalNotificationData(std::string* body);
    void PopLocalNotificationData();

    void DidReceiveRemoteNotification(const char* payload);
    void DidReceiveLocalNotification(const char* body);
    void DidRegisterForRemoteNotifications(const uint8_t* token, uint32_t length);
    void DidFailToRegisterForRemoteNotifications(const char* error, int64_t code);
    // Read once here: only a well-formed link of the game's own scheme goes on, to the
    // notification module and the hook. False for anything else.
    bool HandleOpenUrl(const char* url);
    bool OpenUrlFromSource(const char* url, const char* sourceApplication);

    void WillResignActive();
    void DidBecomeActive();
    void DidEnterBackground();
    void WillEnterForeground();
    void DidReceiveMemoryWarning();
    void WillTerminate();
    // "START_ANIMATION" and "STOP_ANIMATION" of the default notification centre.
    void StartAnimation();
    void StopAnimation();
    uint32_t SupportedInterfaceOrientationsForWindow(SDL_Window* window) const;

    // Stops the frame loop, shuts the system down and runs the game's terminate hook; with
    // force the main loop ends with the system's exit code.
    void Terminate(SystemLinux* system, bool forceExit);
    IApplicationDelegateHook* GetUIApplicationDelegateHook();

    // One window-system event; true when it was used.
    bool HandleEvent(const SDL_Event& event);
    // Turns the simulated device; the root view controller decides whether the interface follows.
    void RotateDevice(int32_t rawOrientation);
    // Until the window closes, the life cycle stops or the frame budget is spent; answers the
    // exit code.
    int Run();
    // Runs the polled sources once (the GL view calls it every frame).
    void PumpSources();

    SDL_Window* GetWindow() const { return mWindow; }
    GLView* GetGLView() { return mGLViewCreated ? &mGLView : nullptr; }
    RootViewController* GetRootViewController() { return mRootViewController; }
    SystemLinux& GetSystem() { return mSystem; }
    const Properties& GetLaunchOptions() const { return mLaunchOptions; }
    int32_t GetStatusBarOrientation() const { return mStatusBarOrientation; }
    void SetStatusBarOrientation(int32_t orientation) { mStatusBarOrientation = orientation; }
    bool IsMainThread() const { return std::this_thread::get_id() == mMainThread; }
    bool IsTerminated() const { return mTerminated; }
    int GetExitCode() const { return mExitCode; }
    // Why the launch failed, in words for the person who started the program; empty when the
    // reason is not the window's (the platform system's start-up says its own).
    const std::string& GetLaunchError() const { return mLaunchError; }
    // "the display cannot be opened (DISPLAY=...): why".
    static std::string DisplayError(const char* why);
    const std::string& GetDeviceToken() const { return mDeviceToken; }

private:
    void Post(uint32_t id);
    void PostNotification(uint32_t id, const char* text, int64_t errorCode, void* deviceToken);
    void ProcessQueue();

    SystemLinux mSystem;
    HostHooks mHooks;
    HostOptions mOptions;
    SDL_Window* mWindow = nullptr;
    RootViewController* mRootViewController = nullptr;
    GLView mGLView;
    GraphicsLibraryPreload mGraphicsLibraries;
    bool mGLViewCreated = false;
    bool mVideoStarted = false;
    Properties mLaunchOptions;
    // The local note that launched the application, as the notification module reads it.
    LocalNotificationData mLaunchLocalNotification;
    std::deque<std::string> mLocalNotificationData;
    std::mutex mLocalNotificationDataLock;
    std::deque<std::string> mPushNotificationData;
    std::mutex mPushNotificationDataLock;
    Allocator::ICoreAllocator* mAllocator = nullptr;
    Allocator::ICoreAllocator* mMsgAllocator = nullptr;
    Messaging::Server* mMsgDispatcher = nullptr;
    std::string mDeviceToken;
    int32_t mStatusBarOrientation = 1;
    std::thread::id mMainThread;
    bool mLaunched = false;
    bool mTerminated = false;
    int mExitCode = 0;
    std::string mLaunchError;
    uint64_t mFramesDrawn = 0;
    uint64_t mLastPollTime = 0;
};

} // namespace Zazi::Brasq
