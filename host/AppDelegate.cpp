/*
 * Runs the game as an SDL desktop window behind a phone-style application life cycle. Launch
 * brings up video, window, drawing view and platform system in that order, and the main loop then
 * turns SDL events into life-cycle calls, keyboard input and view input, and draws frames as they
 * fall due. Life-cycle changes go out by up to three paths: notification-centre posts, queued
 * platform messages and the optional delegate hook. The terminated flag ties it together: once
 * shutdown sets it, events are ignored and the loop returns the exit code. Launch must succeed
 * before the loop will run, and the destructor shuts down a launched system that was not yet
 * terminated.
 */
#include "host/AppDelegate.h"

#include "host/DisplayLinux.h"

#include "platform/CoreConfiguration.h"
#include "platform/IDisplay.h"
#include "platform/Keyboard.h"
#include "platform/LifeCycle.h"
#include "platform/LogFormatter.h"
#include "platform/MainScreen.h"
#include "platform/ModuleManager.h"
#include "platform/NativeHandle.h"
#include "platform/NetworkStatus.h"
#include "platform/Notification.h"
#include "platform/NotificationCenter.h"
#include "platform/OpenedUrl.h"
#include "platform/OrientationHelper.h"
#include "platform/PlatformMessages.h"
#include "platform/PowerManager.h"
#include "runtime/DateTime.h"
#include "runtime/LaunchSteps.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"

#include <SDL2/SDL.h>
#include <sys/utsname.h>

#include <algorithm>

namespace Zazi::Brasq {

namespace {

// Set by the constructor and cleared by the destructor of the same object. The screen object below
// has no delegate pointer of its own and finds the window through this one.
AppDelegate* gShared = nullptr;
// Polled sources (network status, due notifications) are asked about once a second.
constexpr uint64_t kPollInterval = 1000000000ull;

// Gives null when the core configuration does not offer the interface, so the orientation code
// checks the result before reading it. The cast is unchecked and relies on the id asked for naming
// the same interface as the type.
IOSCoreConfiguration* Configuration() {
    return static_cast<IOSCoreConfiguration*>(GetCoreConfiguration()->AsInterface(kIIDIOSCoreConfiguration));
}

// The window's text input for the on-screen keyboard.
class SdlTextInputHost : public ITextInputHost {
public:
    void StartTextInput() override { SDL_StartTextInput(); }
    void StopTextInput() override { SDL_StopTextInput(); }
};

// Keeping the screen awake inhibits the screen saver.
class SdlIdleTimerControl : public IIdleTimerControl {
public:
    void SetIdleTimerDisabled(bool disabled) override {
        if (disabled) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }
};

// The window's screen: the density the window system measured for the display the window is
// on, and the window's pixels per point. A desktop is no kind of handheld.
class SdlMainScreen : public IMainScreen {
public:
    // Without a delegate or a window the metrics keep their defaults. The same holds for each
    // value by itself: a failed measurement leaves that one field as it was and does not spoil the
    // other.
    MainScreenMetrics GetMetrics() override {
        MainScreenMetrics metrics;
        AppDelegate* delegate = AppDelegate::GetShared();
        SDL_Window* window = delegate ? delegate->GetWindow() : nullptr;
        if (!window) return metrics;
        int width = 0;
        int height = 0;
        int pixelWidth = 0;
        int pixelHeight = 0;
        SDL_GetWindowSize(window, &width, &height);
        SDL_GL_GetDrawableSize(window, &pixelWidth, &pixelHeight);
        // Drawable pixels divided by window points: a window 800 points wide with a 1600 pixel
        // drawable gives 2.0. The zero checks keep a window without a size from dividing by zero
        // or reporting a scale of 0.
        if (width > 0 && pixelWidth > 0) metrics.mScale = static_cast<float>(pixelWidth) / static_cast<float>(width);
        const int display = SDL_GetWindowDisplayIndex(window);
        float diagonal = 0.0f;
        // SDL gives a negative display index on failure, and a zero diagonal means nothing usable
        // was measured. In both cases the default density stands.
        if (display >= 0 && SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) == 0 && diagonal > 0.0f)
            metrics.mMeasuredDpi = diagonal;
        return metrics;
    }
};

// These objects have static storage because the platform code is handed their addresses at launch,
// so they must not be tied to the lifetime of a launch call's locals.
SdlTextInputHost gTextInputHost;
SdlMainScreen gMainScreen;
SdlIdleTimerControl gIdleTimerControl;

// Looks up a module only if it is already running, so handling an event does not start one as a
// side effect. The cast is unchecked: T must be the type registered under the id. The result is a
// borrowed pointer for use at once, and callers must neither release it nor keep it.
template <typename T>
T* RunningModule(ISystem& system, int32_t id) {
    IModuleManager* manager = system.GetModuleManager();
    if (!manager || !manager->IsModuleRunning(id, 0)) return nullptr;
    IModule* module = manager->CreateModuleById(id, 0);
    if (!module) return nullptr;
    // The lookup took a reference; the module stays running for as long as its owner keeps it.
    manager->ReleaseModule(module);
    return static_cast<T*>(module);
}

// Adapters from plain callbacks to members. The context has to be the delegate itself, which is
// what launch passes when it registers them.
void OnStartAnimationNotification(void* context) { static_cast<AppDelegate*>(context)->StartAnimation(); }
void OnStopAnimationNotification(void* context) { static_cast<AppDelegate*>(context)->StopAnimation(); }
void PumpThunk(void* context) { static_cast<AppDelegate*>(context)->PumpSources(); }

} // namespace

// Converts the raw orientation to the standard bit form and tests it against the configured mask;
// only the low eight bits count. A lock, a missing configuration or disabled rotation refuses
// before the mask is looked at.
bool RootViewController::ShouldAutorotateToInterfaceOrientation(int32_t rawOrientation) const {
    IOSCoreConfiguration* configuration = Configuration();
    if (mOrientationLocked || !configuration || !configuration->mAutoRotate) return false;
    return ((OrientationHelper::RawToStdOrientation(rawOrientation) & configuration->mOrientationMask) & 0xFF) != 0;
}

// Converts in the opposite direction from the check above, from the standard mask to the raw one.
// The lock and the auto-rotate switch play no part here, and without a configuration the answer is
// 0, meaning no orientation.
uint32_t RootViewController::SupportedInterfaceOrientations() const {
    IOSCoreConfiguration* configuration = Configuration();
    return configuration ? OrientationHelper::StdOrientationMaskToRawOrientationMask(configuration->mOrientationMask) : 0;
}

bool RootViewController::ShouldAutorotate() const {
    IOSCoreConfiguration* configuration = Configuration();
    return !mOrientationLocked && configuration && configuration->mAutoRotate;
}

// Announces the rotation as two queued messages, orientation first and size second. They are
// created separately, so if one cannot be allocated the other is still posted.
void RootViewController::WillRotateToInterfaceOrientation(int32_t rawOrientation, int32_t screenWidth,
                                                          int32_t screenHeight) {
    IOSCoreConfiguration* configuration = Configuration();
    if (mOrientationLocked || !configuration || !configuration->mAutoRotate || !mMsgAllocator || !mMsgDispatcher)
        return;
    if (auto* orientation = MessageRC::Create<MessageOrientation>(mMsgAllocator, "ZaziMCore::RootViewController")) {
        orientation->mOrientation = rawOrientation;
        mMsgDispatcher->MessagePost(DisplayId::kRawOrientation, orientation, 0, nullptr);
    }
    if (auto* size = MessageRC::Create<MessageCoord2i>(mMsgAllocator, "ZaziMCore::RootViewController")) {
        // Raw orientations 3 and 4 are landscape and swap the given sides. A screen given as 1080
        // by 1920 is posted as 1920 by 1080 for orientation 3 and unchanged for orientation 1.
        const bool landscape = rawOrientation == 3 || rawOrientation == 4;
        size->mX = landscape ? screenHeight : screenWidth;
        size->mY = landscape ? screenWidth : screenHeight;
        mMsgDispatcher->MessagePost(DisplayId::kRawSize, size, 0, nullptr);
    }
}

// Records the constructing thread as the main thread. A later delegate replaces an earlier one as
// the shared instance.
AppDelegate::AppDelegate(const HostHooks& hooks, const HostOptions& options)
    : mHooks(hooks), mOptions(options), mMainThread(std::this_thread::get_id()) {
    gShared = this;
}

// The order matters: the system shuts down while the window and root controller still exist,
// because both were handed to code it uses. The window is destroyed before the video subsystem
// that owns it is closed.
AppDelegate::~AppDelegate() {
    if (mLaunched && !mTerminated) Terminate(&mSystem, false);
    if (mHooks.mDestroyDelegateHook) mHooks.mDestroyDelegateHook();
    NotificationCenter::RemoveObserver(this);
    delete mRootViewController;
    mRootViewController = nullptr;
    if (mWindow) SDL_DestroyWindow(mWindow);
    mWindow = nullptr;
    if (mVideoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // With nothing of SDL left in use, its own helpers (the session bus among them) go too.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
    // The comparison keeps an older delegate's destruction from clearing the pointer of a newer
    // one.
    if (gShared == this) gShared = nullptr;
}

AppDelegate* AppDelegate::GetShared() { return gShared; }

// Builds one line for the user from the display variables that are set and the reason. With only
// DISPLAY set to :0 and no reason it reads: the display cannot be opened (DISPLAY=:0): no reason
// given.
std::string AppDelegate::DisplayError(const char* why) {
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    const char* x = SDL_getenv("DISPLAY");
    std::string text = "the display cannot be opened";
    if (wayland && *wayland) text += std::string(" (WAYLAND_DISPLAY=") + wayland + ")";
    if (x && *x) text += std::string(" (DISPLAY=") + x + ")";
    return text + ": " + (why && *why ? why : "no reason given");
}

std::string AppDelegate::MachineName() {
    utsname names{};
    return uname(&names) == 0 ? std::string(names.machine) : std::string();
}

// Writes the high half of each byte first, so the bytes 0x0A 0xFF become 0AFF. Null or a length of
// zero or less gives an empty string.
std::string AppDelegate::Bytes2Hex(const uint8_t* bytes, int32_t length) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    if (!bytes || length <= 0) return text;
    text.reserve(static_cast<size_t>(length) * 2);
    for (int32_t i = 0; i < length; ++i) {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0xF]);
    }
    return text;
}

// The hook lives in native handle slot 0. If the slot is empty the host's creation hook gets a
// chance to fill it, and the slot is then read again, so the result can still be null and callers
// test it.
IApplicationDelegateHook* AppDelegate::GetUIApplicationDelegateHook() {
    if (!GetNativeHandle(0) && mHooks.mCreateDelegateHook) mHooks.mCreateDelegateHook();
    return static_cast<IApplicationDelegateHook*>(GetNativeHandle(0));
}

// Returns true only when the system has started. The early failures leave mLaunched false, which
// makes Run return a nonzero code and the destructor skip the system shutdown. What had been
// created by then is kept in members for the destructor to release.
bool AppDelegate::DidFinishLaunching(const Properties* launchOptions) {
    if (mLaunched) return false;
    // The window's GL driver loads on the second core while this one starts the video.
    mGraphicsLibraries.Start();
    if (mHooks.mLaunch) mHooks.mLaunch();
    if (IApplicationDelegateHook* hook = GetUIApplicationDelegateHook()) hook->DidFinishLaunching(launchOptions);
    SetupLogFormatter();
    IOSCoreConfiguration* configuration = Configuration();

    // The window: no status bar to hide on a desktop window; portrait at the chosen size.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ZAZI_TRACE(2, "Platform", 0, "AppDelegate: no video: %s", SDL_GetError());
        mLaunchError = DisplayError(SDL_GetError());
        return false;
    }
    // Set only after SDL accepted the video subsystem, so that the destructor's quit call is
    // matched with a successful start.
    mVideoStarted = true;
    StdC::MarkLaunchStep("video started");
    // A display that does not answer makes SDL fall back to a driver without a screen: the
    // window would run where nobody sees it. Only a driver asked for by name may be one of those.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    if ((!chosen || !*chosen) && driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
        mLaunchError = DisplayError("no X or Wayland server answers there");
        return false;
    }
    const bool rgb565 = false;  // every desktop drawable takes 32-bit colour
    // SDL applies GL attributes when it creates an OpenGL window, so the drawable has to be
    // configured before the window is made.
    GLView::ConfigureDrawable(rgb565);
    const bool retina = configuration ? configuration->mRetinaDisplayEnabled : true;
    // The player may resize the window: the game is shown whole in whatever size it takes.
    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
    if (retina) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    // A configured width or height of zero or less is raised to 1.
    mWindow = SDL_CreateWindow("vududa", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(1, mOptions.mWidth), std::max(1, mOptions.mHeight), flags);
    if (!mWindow) {
        ZAZI_TRACE(2, "Platform", 0, "AppDelegate: no window: %s", SDL_GetError());
        mLaunchError = std::string("the window could not be made: ") + SDL_GetError();
        return false;
    }

    StdC::MarkLaunchStep("window made");
    Properties bag;
    mRootViewController = new RootViewController();
    bag.SetPointer("sys.os.viewcontroller", mRootViewController);

    mGLView.InitWithWindow(mWindow, retina, 0, rgb565);
    mGLViewCreated = true;
    // The window has taken its driver: the thread that loaded it has nothing left to do.
    mGraphicsLibraries.Finish();
    StdC::MarkLaunchStep("drawing context made");
    ZAZI_TRACE(1, "Platform", 0, "Device Type %s\n", MachineName().c_str());

    mLaunchOptions.Clear();
    if (launchOptions) mLaunchOptions.CopyFrom(*launchOptions);
    // A link given on the command line is a launch from that link; only a checked one is kept.
    OpenedUrl launchUrl;
    if (!mOptions.mOpenUrl.empty() && OpenedUrl::Parse(mOptions.mOpenUrl.c_str(), &launchUrl))
        mLaunchOptions.SetString("url", launchUrl.mText.c_str());
    // The bag is a local, but the pointers put in it refer to members. This is why the options are
    // copied into mLaunchOptions first: the caller's object need not outlive the call.
    bag.SetPointer("sys.os.launchOptions", &mLaunchOptions);
    // Runs after the options are filled, since it reads them, and before Init, since its results
    // reach the system through the bag.
    HandlePendingNotifications(&bag);

    if (!mSystem.Init(&bag)) return false;
    StdC::MarkLaunchStep("platform system ready");
    // The allocators and the dispatcher come from the system, so they can be fetched and shared
    // with the view and the root controller only after Init succeeded.
    mAllocator = mSystem.GetAllocator();
    mMsgAllocator = mSystem.GetMessageAllocator();
    mMsgDispatcher = mSystem.GetMessageDispatcher();
    mGLView.SetMMsgAllocator(mMsgAllocator);
    mGLView.SetMMsgDispatcher(mMsgDispatcher);
    mGLView.SetMSystem(&mSystem);
    mGLView.SetPump(&PumpThunk, this);
    mRootViewController->mAllocator = mAllocator;
    mRootViewController->mMsgAllocator = mMsgAllocator;
    mRootViewController->mMsgDispatcher = mMsgDispatcher;
    // Secondary screens are not used.

    VirtualKeyboardLinux::SetTextInputHost(&gTextInputHost);
    SetMainScreen(&gMainScreen);
    mSystem.SetIdleTimerControl(&gIdleTimerControl);
    mSystem.SetGameModuleRegistrar(mHooks.mRegisterGameModule);
    // Set before Start, so from here on the delegate counts as having a system to shut down even
    // if starting it fails.
    mLaunched = true;
    if (!mSystem.Start()) {
        ZAZI_TRACE(2, "Platform", 0, "AppDelegate: the platform system did not start");
        Terminate(&mSystem, false);
        // Assigned after Terminate because Terminate overwrites the exit code with the system's
        // own, which could be 0 for a failed start.
        mExitCode = 1;
        return false;
    }
    StdC::MarkLaunchStep("application started");
    mGLView.StartAnimation();
    NotificationCenter::AddObserver("START_ANIMATION", &OnStartAnimationNotification, this);
    NotificationCenter::AddObserver("STOP_ANIMATION", &OnStopAnimationNotification, this);
    NotificationCenter::Post(NotificationCenter::kApplicationDidFinishLaunching);
    return true;
}

// Moves notifications that caused the launch from the launch options into the system's start-up
// bag. Both kinds use the same raw-data key, and the local one is written second. The pointers
// refer to members, so they stay valid after the bag is gone.
void AppDelegate::HandlePendingNotifications(Properties* launchBag) {
    if (!launchBag) return;
    if (mLaunchOptions.HasProperty("remoteNotification")) {
        launchBag->SetString("sys.os.pushNotificationData", mLaunchOptions.GetStringOrEmpty("remoteNotification"));
        launchBag->SetInt("sys.os.pushNotificationCount", 1);
        launchBag->SetPointer("sys.os.pushNotificationRawDataPointer", &mLaunchOptions);
    }
    if (mLaunchOptions.HasProperty("localNotification")) {
        // The module takes the pointer for a note's record, never for the options themselves.
        mLaunchLocalNotification = LocalNotificationData{};
        mLaunchLocalNotification.mAlertBody = mLaunchOptions.GetStringOrEmpty("localNotification");
        launchBag->SetInt("sys.os.localNotificationCount", 1);
        launchBag->SetPointer("sys.os.pushNotificationRawDataPointer", &mLaunchLocalNotification);
    }
}

void AppDelegate::PushPushNotificationData(const std::string& payload) {
    std::lock_guard<std::mutex> lock(mPushNotificationDataLock);
    mPushNotificationData.push_back(payload);
}

// Copies the oldest payload without removing it, and false means the queue is empty. A null
// argument only asks whether something is waiting. The lock is released on return, so a reader
// that peeks and then pops must be the only one removing entries.
bool AppDelegate::GetHeadPushNotificationData(std::string* payload) {
    std::lock_guard<std::mutex> lock(mPushNotificationDataLock);
    if (mPushNotificationData.empty()) return false;
    if (payload) *payload = mPushNotificationData.front();
    return true;
}

void AppDelegate::PopPushNotificationData() {
    std::lock_guard<std::mutex> lock(mPushNotificationDataLock);
    if (!mPushNotificationData.empty()) mPushNotificationData.pop_front();
}

void AppDelegate::PushLocalNotificationData(const std::string& body) {
    std::lock_guard<std::mutex> lock(mLocalNotificationDataLock);
    mLocalNotificationData.push_back(body);
}

bool AppDelegate::GetHeadLocalNotificationData(std::string* body) {
    std::lock_guard<std::mutex> lock(mLocalNotificationDataLock);
    if (mLocalNotificationData.empty()) return false;
    if (body) *body = mLocalNotificationData.front();
    return true;
}

void AppDelegate::PopLocalNotificationData() {
    std::lock_guard<std::mutex> lock(mLocalNotificationDataLock);
    if (!mLocalNotificationData.empty()) mLocalNotificationData.pop_front();
}

// Queues a message without a body. With no dispatcher, as before Init, the message is dropped
// silently.
void AppDelegate::Post(uint32_t id) {
    if (mMsgDispatcher) mMsgDispatcher->MessagePost(id, nullptr, 0, nullptr);
}

// Needs the message allocator as well as the dispatcher, and drops the notification if either is
// missing or the message cannot be made.
void AppDelegate::PostNotification(uint32_t id, const char* text, int64_t errorCode, void* deviceToken) {
    if (!mMsgDispatcher || !mMsgAllocator) return;
    auto* message = MessageRC::Create<MessageNotification>(mMsgAllocator, "ZaziMCore::AppDelegate::Notification");
    if (!message) return;
    message->SetText(text);
    message->mErrorCode = errorCode;
    message->mDeviceToken = deviceToken;
    mMsgDispatcher->MessagePost(id, message, 0, nullptr);
}

void AppDelegate::ProcessQueue() {
    if (mMsgDispatcher) mMsgDispatcher->ProcessQueue();
}

// The payload is queued before the message is posted, so a listener that reacts to the message
// finds the data already there. Null becomes an empty string in the queue and the message, while
// the hook gets the pointer as it came.
void AppDelegate::DidReceiveRemoteNotification(const char* payload) {
    PushPushNotificationData(payload ? payload : "");
    PostNotification(NotificationMessageId::kRemoteNotification, payload ? payload : "", 0, nullptr);
    if (IApplicationDelegateHook* hook = GetUIApplicationDelegateHook()) hook->DidReceiveRemoteNotification(payload);
}

void AppDelegate::DidReceiveLocalNotification(const char* body) {
    PushLocalNotificationData(body ? body : "");
    Post(NotificationMessageId::kLocalNotification);
    if (IApplicationDelegateHook* hook = GetUIApplicationDelegateHook()) hook->DidReceiveLocalNotification(body);
}

// A null token counts as length 0 whatever length says, and the empty literal stands in so that
// the string is not given a null pointer. The message text is the token in hex, two digits per
// byte, so 32 bytes make 64 characters.
void AppDelegate::DidRegisterForRemoteNotifications(const uint8_t* token, uint32_t length) {
    // The earlier token is replaced; the message points at the copy kept here.
    mDeviceToken.assign(reinterpret_cast<const char*>(token ? token : reinterpret_cast<const uint8_t*>("")),
                        token ? length : 0);
    const std::string hex = Bytes2Hex(token, static_cast<int32_t>(token ? length : 0));
    // The message carries the address of the member, not a copy. Its content changes with the next
    // registration and is emptied by Terminate.
    PostNotification(NotificationMessageId::kRemoteRegistered, hex.c_str(), 0, &mDeviceToken);
    if (IApplicationDelegateHook* hook = GetUIApplicationDelegateHook())
        hook->DidRegisterForRemoteNotifications(token, length);
}

void AppDelegate::DidFailToRegisterForRemoteNotifications(const char* error, int64_t code) {
    PostNotification(NotificationMessageId::kRemoteRegistrationFailed, error ? error : "", code, nullptr);
    if (IApplicationDelegateHook* hook = GetUIApplicationDelegateHook())
        hook->DidFailToRegisterForRemoteNotifications(error, code);
}

// Only a link that parses goes further, and the hook receives the parsed text, not the raw
// argument. False means refused; an accepted link returns true even if no notification module is
// running to take it.
bool AppDelegate::HandleOpenUrl(const char* url) {
    OpenedUrl opened;
    if (!OpenedUrl::Parse(url, &opened)) {
        ZAZI_TRACE(1, "Platform", 0, "AppDelegate: an opened link that is not the game's was refused");
        return false;
    }
    // The notification module keeps the queue of opened links and announces each one.
    if (auto* notification = RunningModule<Notification>(mSystem, Notification::kModuleId)) {
        static_cast<NotificationLinux*>(notification)->ReceiveOpenUrl(opened);
    }
    if (IApplicationDelegateHook* hook = GetUIApplicationDelegateHook()) hook->HandleOpenUrl(opened.mText.c_str());
    return true;
}

// A valid link reaches the hook twice, through two different methods: first here with the source
// application, then through HandleOpenUrl, which parses the raw link again.
bool AppDelegate::OpenUrlFromSource(const char* url, const char* sourceApplication) {
    OpenedUrl opened;
    const bool valid = OpenedUrl::Parse(url, &opened);
    if (valid) {
        if (IApplicationDelegateHook* hook = GetUIApplicationDelegateHook())
            hook->OpenUrlFromSource(opened.mText.c_str(), sourceApplication);
    }
    return valid && HandleOpenUrl(url);
}

void AppDelegate::WillResignActive() {
    NotificationCenter::Post(NotificationCenter::kApplicationWillResignActive);
    Post(MessageId::kResigningActive);
    if (IApplicationDelegateHook* hook = GetUIApplicationDelegateHook()) hook->WillResignActive();
    // The queue is drained before returning, so the messages posted on the way out of the
    // foreground are handled now and not at some later turn of the loop. The calls that come back
    // to the foreground only post.
    ProcessQueue();
}

void AppDelegate::DidBecomeActive() {
    NotificationCenter::Post(NotificationCenter::kApplicationDidBecomeActive);
    Post(MessageId::kBecameActive);
    if (IApplicationDelegateHook* hook = GetUIApplicationDelegateHook()) hook->DidBecomeActive();
}

void AppDelegate::DidEnterBackground() {
    // Stopping the view first also makes the minimise and restore cases in HandleEvent work, as
    // they read the animating state to tell whether the window is in the background.
    mGLView.StopAnimation();
    NotificationCenter::Post(NotificationCenter::kApplicationDidEnterBackground);
    Post(MessageId::kEnteredBackground);
    if (IApplicationDelegateHook* hook = GetUIApplicationDelegateHook()) hook->DidEnterBackground();
    ProcessQueue();
}

void AppDelegate::WillEnterForeground() {
    NotificationCenter::Post(NotificationCenter::kApplicationWillEnterForeground);
    Post(MessageId::kEnteringForeground);
    mGLView.StartAnimation();
    if (IApplicationDelegateHook* hook = GetUIApplicationDelegateHook()) hook->WillEnterForeground();
}

void AppDelegate::DidReceiveMemoryWarning() {
    Post(MessageId::kMemoryWarning);
    if (IApplicationDelegateHook* hook = GetUIApplicationDelegateHook()) hook->DidReceiveMemoryWarning();
}

// The orderly way out, shared by the window's close event, the quit shortcut and the frame limit.
// Observers and the hook are told while the system still runs, and the hook is destroyed only
// after the shutdown.
void AppDelegate::WillTerminate() {
    NotificationCenter::Post(NotificationCenter::kApplicationWillTerminate);
    if (IApplicationDelegateHook* hook = GetUIApplicationDelegateHook()) hook->WillTerminate();
    Terminate(&mSystem, false);
    if (mHooks.mDestroyDelegateHook) mHooks.mDestroyDelegateHook();
}

// Runs when the START_ANIMATION notification is posted. Unlike the window events it posts platform
// messages only: neither the hook nor the application notifications are involved.
void AppDelegate::StartAnimation() {
    Post(MessageId::kBecameActive);
    Post(MessageId::kEnteringForeground);
    mGLView.StartAnimation();
}

void AppDelegate::StopAnimation() {
    mGLView.StopAnimation();
    Post(MessageId::kResigningActive);
    Post(MessageId::kEnteredBackground);
}

uint32_t AppDelegate::SupportedInterfaceOrientationsForWindow(SDL_Window* window) const {
    IOSCoreConfiguration* configuration = Configuration();
    if (window != mWindow || !configuration) return 0;
    return OrientationHelper::StdOrientationMaskToRawOrientationMask(configuration->mOrientationMask);
}

// Takes effect once. The flag is set before any work, so a call that comes back in during the
// shutdown returns at once, and the main loop and HandleEvent see it straight away.
void AppDelegate::Terminate(SystemLinux* system, bool forceExit) {
    if (mTerminated) return;
    mTerminated = true;
    mGLView.StopAnimation();
    if (system) {
        system->Shutdown();
        // Read after Shutdown, so a code settled during the shutdown is the one reported. With a
        // null system the earlier code stays.
        mExitCode = system->GetExitCode();
    }
    if (mHooks.mTerminate) mHooks.mTerminate();
    ShutdownTrace();
    {
        std::lock_guard<std::mutex> lock(mPushNotificationDataLock);
        mPushNotificationData.clear();
    }
    {
        std::lock_guard<std::mutex> lock(mLocalNotificationDataLock);
        mLocalNotificationData.clear();
    }
    mDeviceToken.clear();
    mLaunchOptions.Clear();
    VirtualKeyboardLinux::SetTextInputHost(nullptr);
    SetMainScreen(nullptr);
    NotificationCenter::RemoveObserver(this);
    // The process does not end here: the main loop sees the flag and returns the exit code,
    // so that everything the host made is released in order.
    (void)forceExit;
}

// The drawable size is in pixels, not window points, and stays 0 by 0 without a window. The stored
// orientation changes only for a rotation that was allowed.
void AppDelegate::RotateDevice(int32_t rawOrientation) {
    if (!mRootViewController || !mRootViewController->ShouldAutorotateToInterfaceOrientation(rawOrientation)) return;
    int width = 0;
    int height = 0;
    if (mWindow) SDL_GL_GetDrawableSize(mWindow, &width, &height);
    mRootViewController->WillRotateToInterfaceOrientation(rawOrientation, width, height);
    mStatusBarOrientation = rawOrientation;
}

// Returns whether the event was consumed. Events without a case of their own go to the view as
// input, while unlisted window events are simply reported as unhandled.
bool AppDelegate::HandleEvent(const SDL_Event& event) {
    if (mTerminated) return false;
    switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: WillTerminate(); return true;
    case SDL_APP_LOWMEMORY: DidReceiveMemoryWarning(); return true;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: WillResignActive(); return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: DidBecomeActive(); return true;
        case SDL_WINDOWEVENT_MINIMIZED:
            // A window whose animation is already stopped has nothing to leave, so a repeated
            // minimise does not announce the background twice.
            if (!mGLView.IsAnimating()) return true;
            DidEnterBackground();
            return true;
        case SDL_WINDOWEVENT_RESTORED:
            // Only a window that went to the background comes back to the foreground.
            if (mGLView.IsAnimating()) return true;
            WillEnterForeground();
            return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The drawable follows the window; the display then measures it again and tells its
            // listeners (the game lays itself out anew in the new size).
            mGLView.LayoutSubviews();
            if (auto* display = RunningModule<DisplayLinux>(mSystem, DisplayId::kModuleId)) display->UpdateSize();
            return true;
        default: return false;
        }
    case SDL_TEXTINPUT:
        if (auto* keyboard = RunningModule<VirtualKeyboardLinux>(mSystem, VirtualKeyboard::kModuleId))
            keyboard->OnTextInput(event.text.text);
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = event.type == SDL_KEYDOWN;
        // The desktop's quit shortcut leaves as the window's close button does, saving on the way.
        if (down && event.key.keysym.sym == SDLK_q && (event.key.keysym.mod & KMOD_CTRL) != 0) {
            WillTerminate();
            return true;
        }
        auto* typing = RunningModule<VirtualKeyboardLinux>(mSystem, VirtualKeyboard::kModuleId);
        // The text keyboard sees key presses before the repeat filter, so holding a key keeps
        // acting on the text. Visibility is read after this call, so a change the key makes to it
        // already counts below.
        if (typing && down) typing->OnHostKeyDown(static_cast<int32_t>(event.key.keysym.sym));
        // Keys typed into a text field are the field's; a held key's repeats are not presses.
        if ((typing && typing->IsVisible() && down) || event.key.repeat) return true;
        if (auto* keys = RunningModule<PhysicalKeyboardLinux>(mSystem, PhysicalKeyboardLinux::kModuleId))
            keys->OnHostKey(down, static_cast<int32_t>(event.key.keysym.sym));
        return true;
    }
    default: return mGLView.HandleInputEvent(event);
    }
}

// Called through the view's pump and throttled here. A last poll time of 0 means not polled yet,
// so the first call polls at once; with the one second interval, a call 0.4 seconds later returns
// without doing anything.
void AppDelegate::PumpSources() {
    const uint64_t now = mGLView.Now();
    if (mLastPollTime != 0 && now - mLastPollTime < kPollInterval) return;
    mLastPollTime = now;
    ZaziMNetworkUtil::PollConnectionStatusMonitors();
    if (auto* notification = RunningModule<Notification>(mSystem, Notification::kModuleId)) {
        StdC::DateTime wallClock;
        wallClock.SetToNow(false, false);
        static_cast<NotificationLinux*>(notification)->FireDueNotifications(wallClock);
    }
}

// Refuses to run without a launch, and makes sure that refusal is not reported as success: an exit
// code of 0 becomes 1.
int AppDelegate::Run() {
    if (!mLaunched) return mExitCode ? mExitCode : 1;
    // The launch options carry this link to the system as data; passing it here as well puts it
    // through the same path as a link opened while running.
    if (!mOptions.mOpenUrl.empty()) HandleOpenUrl(mOptions.mOpenUrl.c_str());
    const auto counted = [this] {
        ++mFramesDrawn;
        // A limit of 0 means no limit. With a limit of 3 the third drawn frame ends the run
        // through the normal termination, so the usual notices still go out.
        if (mOptions.mMaxFrames && mFramesDrawn >= mOptions.mMaxFrames && !mTerminated) WillTerminate();
    };
    // The launch's first frame is drawn at once: waiting the frame timer's first period would only
    // hold the board back. The timer's rhythm starts from the launch as before.
    if (mGLView.IsAnimating()) {
        mGLView.DrawView();
        counted();
    }
    while (!mTerminated) {
        // Wait for input until the next frame is due (or briefly while the loop is stopped).
        int waitMilliseconds = 100;
        if (mGLView.IsAnimating()) {
            const uint64_t now = mGLView.Now();
            const uint64_t due = mGLView.GetNextFrameTime();
            // Times are in nanoseconds and the division rounds down, so the wait ends slightly
            // early, not late: 16600000 left gives 16 milliseconds. The comparison comes first
            // because the subtraction is unsigned and would wrap for a frame already overdue.
            waitMilliseconds = due > now ? static_cast<int>((due - now) / 1000000ull) : 0;
        }
        SDL_Event event;
        // With no time to wait the queue is only polled. After the first event the rest are taken
        // without waiting, until the queue is empty or one of them terminates the application.
        if (waitMilliseconds > 0 ? SDL_WaitEventTimeout(&event, waitMilliseconds) : SDL_PollEvent(&event)) {
            HandleEvent(event);
            while (!mTerminated && SDL_PollEvent(&event)) HandleEvent(event);
        }
        if (mTerminated) break;
        // Only a frame that was really drawn counts towards the limit. The check above keeps a
        // frame from being drawn on a system that has just been shut down.
        if (mGLView.DrawIfDue()) counted();
    }
    return mExitCode;
}

} // namespace Zazi::Brasq
