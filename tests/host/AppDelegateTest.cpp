/*
 * Drives a live application delegate with made-up SDL events, notifications, links and launch
 * options, and checks what comes out at the life cycle, the GL view, the message trace and the
 * delegate hook. The fixture tests start from a delegate that is already launched, feed it, and
 * draw one frame by hand where posted messages have to be dispatched. A trace taken without
 * drawing tells delivery inside the call from mere posting. The launch tests build their own
 * delegate, because hooks and launch options must be in place before DidFinishLaunching.
 */
#include "HostFixture.h"

#include "platform/LifeCycle.h"
#include "platform/NativeHandle.h"
#include "platform/Notification.h"
#include "platform/NotificationCenter.h"
#include "platform/OpenedUrl.h"
#include "platform/PlatformMessages.h"
#include "host/ApplicationDelegateHook.h"
#include "runtime/DateTime.h"

#include <SDL2/SDL.h>

namespace {

using namespace HostTest;
using Zazi::Brasq::ILifeCycle;

SDL_Event WindowEvent(uint8_t what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

SDL_Event Plain(uint32_t type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

class AppDelegateTest : public HostFixture {
protected:
    // Looks the life cycle up anew at each call. After termination GetLifeCycle() gives null, as
    // the quit test shows, so this must not be called then.
    int32_t State() { return mDelegate->GetSystem().GetLifeCycle()->GetState(); }
    // One turn of the frame loop without Run(): drawing the view also dispatches the messages
    // posted before it.
    void Frame() { mDelegate->GetGLView()->DrawView(); }
};

TEST_F(AppDelegateTest, LaunchStartsTheSystemAndTheFrameLoop) {
    EXPECT_TRUE(mDelegate->GetGLView()->IsAnimating());
    EXPECT_EQ(State(), ILifeCycle::kStateActive);
    EXPECT_EQ(mDelegate->GetSystem().GetPlatformType(), 3);
    EXPECT_EQ(mDelegate->GetSystem().GetNativeViewController(), mDelegate->GetRootViewController());
    EXPECT_EQ(mDelegate->GetSystem().GetPropertyString("sys.touchScreenCount"), std::string("1"));
    EXPECT_EQ(mDelegate->GetSystem().GetPropertyString("sys.displayCount"), std::string("1"));
    EXPECT_EQ(mDelegate->GetSystem().GetPropertyString("sys.virtualKeyboardCount"), std::string("1"));
    // The frame-rate operations reach the GL view.
    mDelegate->GetSystem().SetFpsLimit(30);
    EXPECT_EQ(mDelegate->GetGLView()->GetFpsLimit(), 30u);
    EXPECT_EQ(mDelegate->GetSystem().GetFpsLimit(), 30u);
}

TEST_F(AppDelegateTest, WindowEventsBecomeLifeCycleMessages) {
    // Losing focus is handled before the event returns; minimising stops the loop.
    ASSERT_TRUE(mDelegate->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)));
    // The ids come in pairs, the second 0x100 above the first: 0x40007 + 0x100 = 0x40107. No frame
    // is drawn before the trace is taken, so a merely posted message would be absent here.
    EXPECT_EQ(mTracer.Take(), (Trace{"0x40007", "0x40107"}));
    EXPECT_EQ(State(), ILifeCycle::kStateInactive);
    ASSERT_TRUE(mDelegate->HandleEvent(WindowEvent(SDL_WINDOWEVENT_MINIMIZED)));
    EXPECT_EQ(mTracer.Take(), (Trace{"0x60007", "0x60107"}));
    EXPECT_EQ(State(), ILifeCycle::kStateBackground);
    EXPECT_FALSE(mDelegate->GetGLView()->IsAnimating());
    // Coming back is posted and handled in the next frame.
    ASSERT_TRUE(mDelegate->HandleEvent(WindowEvent(SDL_WINDOWEVENT_RESTORED)));
    // The loop has to run again at once, because the posted return is not handled until a frame is
    // drawn.
    EXPECT_TRUE(mDelegate->GetGLView()->IsAnimating());
    ASSERT_TRUE(mDelegate->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)));
    EXPECT_TRUE(mTracer.Take().empty());
    Frame();
    EXPECT_EQ(mTracer.Take(), (Trace{"0x80007", "0x80107", "0x20007", "0x20107"}));
    EXPECT_EQ(State(), ILifeCycle::kStateActive);
    // A restore without a minimise (from a maximised window) is no return from the background.
    ASSERT_TRUE(mDelegate->HandleEvent(WindowEvent(SDL_WINDOWEVENT_RESTORED)));
    // Without this frame the empty trace would prove nothing, as a posted message would still be
    // waiting.
    Frame();
    EXPECT_TRUE(mTracer.Take().empty());
    ASSERT_TRUE(mDelegate->HandleEvent(Plain(SDL_APP_LOWMEMORY)));
    Frame();
    EXPECT_EQ(mTracer.Take(), (Trace{"0xB", "0x10B"}));
}

TEST_F(AppDelegateTest, QuitTerminatesInOrder) {
    // The first quit is carried out before HandleEvent returns: the loop stops and the life cycle
    // is gone with no frame drawn. After that Run() comes back immediately with exit code 0, and a
    // second quit is reported as not handled.
    ASSERT_TRUE(mDelegate->HandleEvent(Plain(SDL_QUIT)));
    EXPECT_TRUE(mDelegate->IsTerminated());
    EXPECT_FALSE(mDelegate->GetGLView()->IsAnimating());
    EXPECT_EQ(mDelegate->GetSystem().GetLifeCycle(), nullptr);
    EXPECT_EQ(mDelegate->Run(), 0);
    EXPECT_FALSE(mDelegate->HandleEvent(Plain(SDL_QUIT)));
}

TEST_F(AppDelegateTest, AStoppedLifeCycleEndsTheLoopWithTheExitCode) {
    // The code 7 goes to the system, not to the delegate. The next frame carries it over and
    // terminates, after which Run() returns the same 7 instead of looping.
    mDelegate->GetSystem().Quit(7);
    Frame();
    EXPECT_TRUE(mDelegate->IsTerminated());
    EXPECT_EQ(mDelegate->GetExitCode(), 7);
    EXPECT_EQ(mDelegate->Run(), 7);
}

TEST_F(AppDelegateTest, AdvertisementNotificationsStopAndStartTheLoop) {
    EXPECT_EQ(Zazi::Brasq::NotificationCenter::Post("STOP_ANIMATION"), 1u);
    EXPECT_FALSE(mDelegate->GetGLView()->IsAnimating());
    // The loop is stopped, so the queue is drained directly here instead of through a frame, and
    // the state is read after that.
    mDelegate->GetSystem().GetMessageDispatcher()->ProcessQueue();
    EXPECT_EQ(State(), ILifeCycle::kStateBackground);
    mTracer.Take();
    EXPECT_EQ(Zazi::Brasq::NotificationCenter::Post("START_ANIMATION"), 1u);
    EXPECT_TRUE(mDelegate->GetGLView()->IsAnimating());
    // In the trace of this frame 0x80007 comes without its partner 0x80107: the second id of a
    // state's pair follows when the state really changes, and by then it is active already.
    Frame();
    // Becoming active first brings the application back; the foreground that follows is
    // then no change of state.
    EXPECT_EQ(mTracer.Take(), (Trace{"0x20007", "0x20107", "0x80007"}));
    EXPECT_EQ(State(), ILifeCycle::kStateActive);
}

TEST_F(AppDelegateTest, DeviceTokenTravelsAsUpperCaseHex) {
    EXPECT_EQ(Zazi::Brasq::AppDelegate::Bytes2Hex(nullptr, 0), "");
    // 0x0A shows that a leading zero is kept and 0xFF that the letters are capitals: two bytes
    // give four digits, "0AFF" and not "AFF".
    const uint8_t token[] = {0x0A, 0xFF};
    EXPECT_EQ(Zazi::Brasq::AppDelegate::Bytes2Hex(token, 2), "0AFF");
    struct Seen : Zazi::Messaging::IHandler {
        bool HandleMessage(unsigned int, void* data) override {
            const auto* message = static_cast<const Zazi::Brasq::MessageNotification*>(data);
            mText = message->GetText();
            mToken = message->mDeviceToken;
            return true;
        }
        std::string mText;
        void* mToken = nullptr;
    } seen;
    mServer->AddHandler(&seen, Zazi::Brasq::NotificationMessageId::kRemoteRegistered, false, 0);
    mDelegate->DidRegisterForRemoteNotifications(token, 2);
    mServer->ProcessQueue();
    // The handler is a local, so the server has to forget it before the test returns, or a later
    // dispatch would call a dead object.
    mServer->RemoveHandlerFromAll(&seen);
    EXPECT_EQ(seen.mText, "0AFF");
    EXPECT_EQ(seen.mToken, &mDelegate->GetDeviceToken());
}

// Records what reaches the notification module's listeners.
class UrlListener : public Zazi::Brasq::INotificationListener {
public:
    void OnRemoteNotification(Zazi::Brasq::INotification*, const Zazi::Brasq::NotificationEvent&) override {}
    void OnLaunchRemoteNotification(Zazi::Brasq::INotification*, const Zazi::Brasq::NotificationEvent&) override {}
    void OnLocalNotification(Zazi::Brasq::INotification*, const Zazi::Brasq::LocalNotificationData&) override {}
    void OnLaunchLocalNotification(Zazi::Brasq::INotification*, const Zazi::Brasq::LocalNotificationData&) override {}
    void OnRemoteRegistration(Zazi::Brasq::INotification*, const Zazi::Brasq::NotificationEvent&) override {}
    void OnRemoteRegistrationFailed(Zazi::Brasq::INotification*, const Zazi::Brasq::NotificationError&) override {}
    // Writes an entry as text [host|path|query], copying the strings out of the event. A missing
    // object gives [?], which fails the comparison instead of crashing the test.
    void OnOpenUrl(Zazi::Brasq::INotification*, const Zazi::Brasq::NotificationEvent& event) override {
        const auto* url = static_cast<const Zazi::Brasq::OpenedUrl*>(event.mObject);
        mSeen.push_back(event.mText + " [" + (url ? url->mHost + "|" + url->mPath + "|" + url->mQuery : "?") + "]");
    }
    Trace mSeen;
};

// Counts what the application delegate hook is told.
class CountingHook : public Zazi::Brasq::IApplicationDelegateHook {
public:
    void DidFinishLaunching(const Zazi::Brasq::Properties*) override {}
    void DidReceiveRemoteNotification(const char*) override {}
    void DidReceiveLocalNotification(const char*) override {}
    void DidRegisterForRemoteNotifications(const uint8_t*, uint32_t) override {}
    void DidFailToRegisterForRemoteNotifications(const char*, int64_t) override {}
    void HandleOpenUrl(const char* url) override { mUrls.push_back(url); }
    // Leaves no record, so the second link expected in mUrls below must arrive through
    // HandleOpenUrl, although it enters by the delegate's OpenUrlFromSource.
    void OpenUrlFromSource(const char*, const char*) override {}
    void WillResignActive() override { ++mResigned; }
    void DidBecomeActive() override {}
    void DidEnterBackground() override {}
    void WillEnterForeground() override {}
    void DidReceiveMemoryWarning() override {}
    void WillTerminate() override {}
    Trace mUrls;
    int mResigned = 0;
};

TEST_F(AppDelegateTest, OnlyTheGamesOwnLinksReachTheListenersAsParts) {
    auto* manager = mDelegate->GetSystem().GetModuleManager();
    Zazi::Brasq::IModule* module = manager->CreateModuleById(Zazi::Brasq::Notification::kModuleId, 0);
    ASSERT_NE(module, nullptr);
    auto* notification = static_cast<Zazi::Brasq::INotification*>(module);
    UrlListener listener;
    notification->AddListener(&listener);
    CountingHook hook;
    // The delegate finds its hook through native handle 0. The handle is a bare pointer to this
    // local, so it is cleared again before the test ends.
    Zazi::Brasq::SetNativeHandle(&hook, 0);

    // A valid scheme of 17 characters and 4000 more: with the scheme right, the length of 4017 is
    // what gets this link refused.
    const std::string tooLong = "VududaDezorApp://" + std::string(4000, 'a');
    EXPECT_FALSE(mDelegate->HandleOpenUrl("https://example.org/?x=1"));
    EXPECT_FALSE(mDelegate->HandleOpenUrl("javascript:alert(1)"));
    EXPECT_FALSE(mDelegate->HandleOpenUrl(tooLong.c_str()));
    EXPECT_FALSE(mDelegate->HandleOpenUrl("VududaDezorApp://a%0Ab"));
    EXPECT_FALSE(mDelegate->HandleOpenUrl(nullptr));
    EXPECT_TRUE(mDelegate->HandleOpenUrl("VududaDezorApp://store/gem%20pack?id=3"));
    // The scheme is matched without regard to case, and the link is passed on in the spelling it
    // came with.
    EXPECT_TRUE(mDelegate->OpenUrlFromSource("vududadezorapp://daily", "browser"));
    Frame();
    // Decoding turns %20 into a space ahead of delivery. The path keeps its slash and the query
    // loses its question mark; the daily link has neither, which leaves two empty parts. The five
    // refused links have no entry.
    EXPECT_EQ(listener.mSeen, (Trace{"VududaDezorApp://store/gem pack?id=3 [store|/gem pack|id=3]",
                                     "vududadezorapp://daily [daily||]"}));
    EXPECT_EQ(hook.mUrls, (Trace{"VududaDezorApp://store/gem pack?id=3", "vududadezorapp://daily"}));

    mDelegate->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(hook.mResigned, 1);
    // The locals are unhooked first and the module released last: RemoveListener needs the module
    // alive, and neither pointer may remain once hook and listener are destroyed.
    Zazi::Brasq::SetNativeHandle(nullptr, 0);
    notification->RemoveListener(&listener);
    manager->ReleaseModule(module);
}

TEST_F(AppDelegateTest, DueNotificationsFireFromTheFrameLoop) {
    auto* manager = mDelegate->GetSystem().GetModuleManager();
    Zazi::Brasq::IModule* module = manager->CreateModuleById(Zazi::Brasq::Notification::kModuleId, 0);
    ASSERT_NE(module, nullptr);
    auto* notification = static_cast<Zazi::Brasq::NotificationLinux*>(static_cast<Zazi::Brasq::INotification*>(module));
    // Long past: due at once.
    const Zazi::StdC::DateTime past(Zazi::StdC::DateTime::kUnixEpochSeconds + 1000000000, 0);
    // The time is 1,000,000,000 seconds after the Unix epoch, in September 2001. An overdue note
    // is still accepted and listed; scheduling alone does not fire it.
    ASSERT_TRUE(notification->ScheduleLocalNotification({"play again", "", "", 0}, past, 77));
    Zazi::Brasq::ScheduledNotifications scheduled;
    ASSERT_TRUE(notification->GetScheduledLocalNotifications(&scheduled));
    EXPECT_EQ(scheduled.size(), 1u);
    mTracer.Take();
    Frame();  // the first pump of the polled sources
    Frame();
    // Exactly one 0xD over both frames, so a due note fires once and not again at the next poll.
    EXPECT_EQ(mTracer.Take(), (Trace{"0xD"}));
    scheduled.clear();
    ASSERT_TRUE(notification->GetScheduledLocalNotifications(&scheduled));
    EXPECT_TRUE(scheduled.empty());
    manager->ReleaseModule(module);
}

// A launch from notifications and a link, with the delegate hook made on first use and
// released at the end.
CountingHook* gHook = nullptr;
// Counts real deletions. It is global, like the hook pointer, because the lambdas that make and
// release the hook capture nothing.
int gHookReleases = 0;

TEST(AppDelegateLaunch, LaunchOptionsReachTheSystemAndTheHookLivesUntilTheEnd) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Zazi::RivoriApp::GameApplication::SetOpensBootScreens(false);
    Zazi::Brasq::HostHooks hooks;
    hooks.mLaunch = &Zazi::RivoriApp::LaunchHook;
    hooks.mRegisterGameModule = &Zazi::RivoriApp::RegisterGameModule;
    hooks.mTerminate = &Zazi::RivoriApp::TerminateHook;
    hooks.mCreateDelegateHook = [] {
        gHook = new CountingHook();
        Zazi::Brasq::SetNativeHandle(gHook, 0);
    };
    // Does nothing when handle 0 is empty, so a repeated call neither deletes twice nor counts.
    // The handle is cleared before the delete, so that nobody can fetch a pointer to a freed hook.
    hooks.mDestroyDelegateHook = [] {
        if (!Zazi::Brasq::GetNativeHandle(0)) return;
        Zazi::Brasq::SetNativeHandle(nullptr, 0);
        delete gHook;
        gHook = nullptr;
        ++gHookReleases;
    };
    Zazi::Brasq::HostOptions options;
    options.mOpenUrl = "VududaDezorApp://promo%21";
    Zazi::Brasq::Properties launch;
    launch.SetString("remoteNotification", "{\"aps\":1}");
    launch.SetString("localNotification", "come back");
    {
        Zazi::Brasq::AppDelegate delegate(hooks, options);
        ASSERT_TRUE(delegate.DidFinishLaunching(&launch));
        ASSERT_NE(gHook, nullptr);
        auto& system = delegate.GetSystem();
        EXPECT_EQ(std::string(system.GetPropertyString("sys.os.pushNotificationData")), "{\"aps\":1}");
        EXPECT_EQ(system.GetPropertyInt("sys.os.pushNotificationCount"), 1);
        EXPECT_EQ(system.GetPropertyInt("sys.os.localNotificationCount"), 1);
        EXPECT_NE(system.GetPropertyInt64("sys.os.pushNotificationRawDataPointer"), 0);
        // The notification module reads the launching note's record there (the local note wins
        // over the remote one).
        const auto* note = reinterpret_cast<const Zazi::Brasq::LocalNotificationData*>(
            static_cast<intptr_t>(system.GetPropertyInt64("sys.os.pushNotificationRawDataPointer")));
        EXPECT_EQ(note->mAlertBody, "come back");
        const auto* options = reinterpret_cast<const Zazi::Brasq::Properties*>(system.GetLaunchOptions());
        ASSERT_NE(options, nullptr);
        // The properties passed to the launch have no url key: the link comes from the host
        // options, is decoded (%21 becomes an exclamation mark) and is added to the launch
        // options.
        EXPECT_EQ(std::string(options->GetStringOrEmpty("url")), "VududaDezorApp://promo!");
        delegate.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
        EXPECT_EQ(gHook->mResigned, 1);
        EXPECT_TRUE(delegate.HandleEvent(Plain(SDL_QUIT)));
        // The quit itself releases the hook; the delegate still exists at this point.
        EXPECT_EQ(gHookReleases, 1);
        EXPECT_EQ(Zazi::Brasq::GetNativeHandle(0), nullptr);
    }
    EXPECT_EQ(Zazi::Brasq::AppDelegate::GetShared(), nullptr);
}

TEST(AppDelegateLaunch, ALaunchWithoutOptionsLeavesNoNotificationKeys) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Zazi::Brasq::HostHooks hooks;
    hooks.mRegisterGameModule = &Zazi::RivoriApp::RegisterGameModule;
    Zazi::Brasq::HostOptions options;
    options.mOpenUrl = "https://example.org/";  // not the game's: not a launch option
    Zazi::Brasq::AppDelegate delegate(hooks, options);
    ASSERT_TRUE(delegate.DidFinishLaunching(nullptr));
    auto& system = delegate.GetSystem();
    // The keys must be absent, not present with 0 or an empty text, so HasProperty is asked
    // instead of the values.
    for (const char* key : {"sys.os.pushNotificationData", "sys.os.pushNotificationCount",
                            "sys.os.localNotificationCount", "sys.os.pushNotificationRawDataPointer"})
        EXPECT_FALSE(system.HasProperty(key)) << key;
    EXPECT_FALSE(delegate.GetLaunchOptions().HasProperty("url"));
}

} // namespace
