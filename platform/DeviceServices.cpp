/*
 * Vibration is accepted only while enabled, which follows the lifecycle messages, and is ended
 * either by the native side or by a timer polled on each update message. The browser launcher
 * keeps a URL, asks the system to open it and falls back on the desktop's opener, which filters
 * the URL and runs a child process through a replaceable starter. The view only holds its geometry
 * and visibility.
 */
#include "platform/DeviceServices.h"

#include "platform/ISystem.h"
#include "platform/LifeCycle.h"
#include "platform/ModuleRegistry.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformObject.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/MessageServer.h"

#include <cerrno>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

extern char** environ;

namespace Zazi::Brasq {

namespace {


// Blocks the caller until the child exits. The program is looked up in PATH and inherits this
// process's environment. An exit status of 3 comes back as 3; a child ended by a signal gives -1,
// as does a failed start.
int SpawnAndWait(const char* const* argv) {
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return -1;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        // A signal may interrupt the wait without the child having ended, so only other errors
        // give up.
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Never null, since SetSpawner turns null into SpawnAndWait; Open calls it unchecked.
UrlOpener::Spawner gSpawner = &SpawnAndWait;

} // namespace

bool Vibrator::Init(ISystem* system, IModuleInfo* info, Allocator::ICoreAllocator* allocator) {
    const bool ok = Module::Init(system, info, allocator);
    if (mMsgDispatcher) {
        mMsgDispatcher->AddHandler(this, MessageId::kLifeCyclePaused, false, 0);
        mMsgDispatcher->AddHandler(this, MessageId::kLifeCycleActive, false, 0);
    }
    if (system && system->GetLifeCycle() && system->GetLifeCycle()->GetState() == ILifeCycle::kStateActive) Resume();
    return ok;
}

void Vibrator::Shutdown() {
    // Disabling also stops a running vibration, which needs the dispatcher to remove the update
    // handler, so it comes before the base shutdown.
    SetEnabled(false);
    if (mMsgDispatcher) {
        mMsgDispatcher->RemoveHandler(this, MessageId::kLifeCyclePaused, Messaging::Server::kAnyPriority);
        mMsgDispatcher->RemoveHandler(this, MessageId::kLifeCycleActive, Messaging::Server::kAnyPriority);
    }
    Module::Shutdown();
}

bool Vibrator::HandleMessage(unsigned int id, void*) {
    switch (id) {
    case MessageId::kLifeCyclePaused: Suspend(); break;
    case MessageId::kLifeCycleActive: Resume(); break;
    case MessageId::kUpdate: UpdateTimer(); break;
    default: break;
    }
    return true;
}

void Vibrator::SetEnabled(bool enabled) {
    if (!enabled) Stop();
    mEnabled = enabled ? 1 : 0;
}

void Vibrator::Vibrate(int32_t milliseconds) {
    if (!IsEnabled()) return;
    // Ends an earlier vibration first, so its update handler is removed before another is added.
    Stop();
    if (!UsesTimer()) {
        StartNative(milliseconds);
        return;
    }
    // With a timer the native side gets the largest int32_t as its duration, and the stopwatch
    // sets the real end: for 200, the first update that finds 200 ms elapsed calls Stop.
    StartNative(2147483647);
    // A negative duration becomes 0; cast directly, -1 would turn into an enormous unsigned limit.
    mTimer.SetTimeLimit(milliseconds < 0 ? 0 : static_cast<uint64_t>(milliseconds), true);
    if (mMsgDispatcher) mMsgDispatcher->AddHandler(this, MessageId::kUpdate, false, 0);
}

void Vibrator::UpdateTimer() {
    if (mTimer.IsTimeUp()) Stop();
}

// Also called when nothing is vibrating, so an implementation's StopNative has to accept that.
void Vibrator::Stop() {
    if (UsesTimer() && mMsgDispatcher) mMsgDispatcher->RemoveHandler(this, MessageId::kUpdate, Messaging::Server::kAnyPriority);
    StopNative();
}

namespace {

Module* CreateVibrator(Allocator::ICoreAllocator*, ISystem* system) {
    // No vibrator on this machine: the factory answers none, as on a device without one.
    if (!system || system->GetPropertyInt("sys.vibratorCount") < 1) return nullptr;
    return nullptr;
}

Module* CreateWebBrowserLauncher(Allocator::ICoreAllocator* allocator, ISystem*) {
    return CreateObject<WebBrowserLauncher>(allocator, "ZaziMCore::WebBrowserLauncher");
}

} // namespace

bool Vibrator::Register() {
    ModuleRegistryEntry entry{nullptr, nullptr, 0, ModuleInfo(0, "Vibrator", "vibrator", kModuleId, 0)};
    entry.mFactory = &CreateVibrator;
    return ModuleRegistry::Register("Vibrator", entry);
}

View::View(void* nativeView, Allocator::ICoreAllocator* allocator)
    : mAllocator(allocator ? allocator : Allocator::GetDefaultAllocator()), mNativeView(nativeView) {}

// SetPosition and SetSize both come through here, each passing the stored values for the half it
// leaves alone.
void View::SetRect(int32_t x, int32_t y, uint32_t width, uint32_t height) {
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
}

int32_t WebBrowserLauncher::Launch() {
    // The generic system answers 4, "no opener"; the desktop's opener then serves.
    const int32_t answer = mSystem ? mSystem->OpenUrl(mUrl.c_str()) : 4;
    // The caller never sees 4: it is replaced by the opener's 0 or 1, while other answers pass
    // through unchanged.
    return answer == 4 ? UrlOpener::Open(mUrl.c_str()) : answer;
}

// The URL stays stored, so a later Launch opens it again.
int32_t WebBrowserLauncher::OpenUrl(const char* url) {
    SetUrl(url);
    return Launch();
}

bool WebBrowserLauncher::Register() {
    ModuleRegistryEntry entry{nullptr, nullptr, 0,
                              ModuleInfo(0, "WebBrowserLauncher", "web browser launcher", kModuleId, 0)};
    entry.mFactory = &CreateWebBrowserLauncher;
    return ModuleRegistry::Register("WebBrowserLauncher", entry);
}

namespace UrlOpener {

bool IsAllowedUrl(const char* url) {
    if (!url || url[0] == '\0' || url[0] == '-') return false;
    if (strncasecmp(url, "https://", 8) == 0) return url[8] != '\0';
    const size_t own = sizeof(kOwnScheme) - 1;
    // The colon must come right after the six letters, so a longer scheme that merely begins with
    // them is refused.
    return strncasecmp(url, kOwnScheme, own) == 0 && url[own] == ':';
}

int32_t Open(const char* url) {
    if (!IsAllowedUrl(url)) return 1;
    const char* const argv[] = {"xdg-open", url, nullptr};
    // A refused URL, a failed start and a non-zero exit status all come back as 1.
    return gSpawner(argv) == 0 ? 0 : 1;
}

void SetSpawner(Spawner spawner) { gSpawner = spawner ? spawner : &SpawnAndWait; }

} // namespace UrlOpener

} // namespace Zazi::Brasq
