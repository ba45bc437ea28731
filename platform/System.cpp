/*
 * Brings the platform layer up and down and answers queries about it. Init sets the allocators,
 * copies the launch properties and builds the message server; Start then fills the properties,
 * creates the life cycle, frame limiter and power manager, and last the module manager, whose
 * modules use what came before. Shutdown takes these down with the modules first and the message
 * server after them. Most queries pass straight to the property bag or to one of the owned
 * objects, and those for the life cycle, power manager and limiter tolerate its absence.
 */
#include "platform/System.h"

#include "data/io/AppFolders.h"
#include "data/io/AssetStream.h"
#include "platform/IniFileConfigParser.h"
#include "platform/LifeCycle.h"
#include "platform/ModuleManager.h"
#include "platform/ModuleRegistry.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModules.h"
#include "platform/PlatformObject.h"
#include "platform/PowerManager.h"
#include "runtime/Clock.h"
#include "runtime/CoreAllocatorGeneral.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GeneralAllocator.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"

#include <cstring>
#include <ctime>

namespace Zazi::Brasq {

namespace {

constexpr uint32_t kMessageCoreSize = 1048576;

// Platform messages come from a heap of their own. With the C library heap (sanitizer
// builds) they come from the default allocator instead, so that the checkers see them.
struct MessageHeap {
    // The heap is declared before the interface that points to it, so it is built first and
    // destroyed last.
    MessageHeap() {
        mHeap.SetName("Message");
        mHeap.AddCore(nullptr, kMessageCoreSize);
    }
    Allocator::GeneralAllocator mHeap;
    Allocator::CoreAllocatorGeneral mInterface{&mHeap};
};

// Empty text still counts as present: after Start, HasProperty is true for these keys even if
// nothing better was found.
const char* const kEmptyDefaults[] = {
    "sys.applicationVersion", "sys.chipset",   "sys.dev.firmware", "sys.dev.manufacturer",
    "sys.dev.model",          "sys.dev.name",  "sys.os.rawname",   "sys.os.stdname",
    "sys.os.version",         "sys.processor", "sys.language",     "sys.locale",
};
const char* const kMinusOneDefaults[] = {"sys.applicationVersionCode", "sys.totalRAM"};
const char* const kZeroDefaults[] = {
    "sys.accelerometerCount", "sys.batteryStateAvailable", "sys.cameraCount",       "sys.compassCount",
    "sys.gameControllerSupport", "sys.gyroscopeCount",    "sys.microphoneCount",   "sys.physicalKeyboardCount",
    "sys.touchPadCount",      "sys.touchScreenCount",      "sys.trackBallCount",    "sys.vibratorCount",
    "sys.virtualKeyboardCount",
};

} // namespace

FpsLimiter::FpsLimiter(uint32_t framesPerSecond)
    : mPeriodMilliseconds(1000 / 60), mStopwatch(StdC::Stopwatch::kUnitsMilliseconds, 0) {
    SetFps(framesPerSecond);
}

// The period is cut to whole milliseconds, so the real rate can differ from the one asked for: 60
// gives 1000 / 60 = 16 ms, and GetFps then answers 1000 / 16 = 62. The upper bound of 1000 keeps
// the period at 1 ms or more, which GetFps needs as its divisor.
void FpsLimiter::SetFps(uint32_t framesPerSecond) {
    if (framesPerSecond == 0) framesPerSecond = 1;
    if (framesPerSecond > 1000) framesPerSecond = 1000;
    mPeriodMilliseconds = 1000 / framesPerSecond;
}

uint32_t FpsLimiter::GetFps() const { return static_cast<uint32_t>(1000 / mPeriodMilliseconds); }

// The first call finds the stopwatch stopped, so it only starts it and returns at once. Later
// calls sleep for what is left of the period: with 16 ms and 10 ms gone, the pause is 6 ms, or
// 6000000 ns. A frame that took longer than the period does not sleep.
void FpsLimiter::Wait() {
    if (mStopwatch.IsRunning()) {
        const uint64_t elapsed = StdC::Stopwatch::TicksToUnits(mStopwatch.GetElapsedTicks(),
                                                               StdC::Stopwatch::kUnitsMilliseconds);
        if (elapsed < mPeriodMilliseconds) {
            const uint64_t rest = mPeriodMilliseconds - elapsed;
            timespec pause{static_cast<time_t>(rest / 1000), static_cast<long>((rest % 1000) * 1000000)};
            nanosleep(&pause, nullptr);
        }
    }
    // Restarted after the sleep, so each period is measured from the end of the previous wait.
    // Time lost in a slow frame is not made up in the next one.
    mStopwatch.Restart();
}

Allocator::ICoreAllocator* System::GetMessageAllocatorInstance() {
    if (Allocator::UsesSystemHeap()) return Allocator::GetDefaultAllocator();
    // Built on the first call and shared by every System in the process; Shutdown leaves it in
    // place.
    static MessageHeap heap;
    return &heap.mInterface;
}

System::System() : mTimer(StdC::Stopwatch::kUnitsCycles, 0) {}

// Frees none of the objects held by raw pointer, so Shutdown must have run before.
System::~System() = default;

int64_t System::GetLaunchOptions() { return GetPropertyInt64("sys.os.launchOptions"); }

// A clock set by the host replaces the stopwatch entirely. Otherwise the time counts from Start,
// which starts the timer.
uint64_t System::GetTime() {
    if (mClock) return mClock();
    // Whole nanoseconds from the tick count: a single-precision read-out would step by
    // milliseconds once the program has run for a day.
    return StdC::Stopwatch::TicksToUnits(mTimer.GetElapsedTicks(), StdC::Stopwatch::kUnitsNanoseconds);
}

bool System::HasProperty(const char* key) { return mProperties.HasProperty(key); }
const char* System::GetPropertyString(const char* key) { return mProperties.GetStringOrEmpty(key); }
int32_t System::GetPropertyInt(const char* key) { return mProperties.GetInt(key); }
int64_t System::GetPropertyInt64(const char* key) { return mProperties.GetInt64(key); }
bool System::GetPropertyBool(const char* key) { return mProperties.GetBool(key); }
ILifeCycle* System::GetLifeCycle() { return mLifeCycle; }
IModuleManager* System::GetModuleManager() { return mModuleManager; }

// Only asks for the stop and keeps the code for GetExitCode; nothing is torn down here. The code
// is kept even when there is no dispatcher.
void System::Quit(int32_t exitCode) {
    if (mMsgDispatcher) mMsgDispatcher->MessagePost(MessageId::kStopRequest, nullptr, 0, nullptr);
    mExitCode = exitCode;
}

bool System::IsKeepAwakeActive() { return mPowerManager && mPowerManager->IsKeepAwakeActive(); }

void System::SetKeepAwake(bool keepAwake) {
    if (mPowerManager) mPowerManager->SetKeepAwake(keepAwake);
}

uint32_t System::GetFpsLimit() { return mFpsLimiter ? mFpsLimiter->GetFps() : 0; }

void System::SetFpsLimit(uint32_t framesPerSecond) {
    if (mFpsLimiter) mFpsLimiter->SetFps(framesPerSecond);
}

const char* System::GetProcessorName() { return GetPropertyString("sys.processor"); }
bool System::HasHardwareFloatingPoint() { return GetPropertyBool("sys.hardwarefloatingPointSupport"); }

void System::WaitForNextFrame() {
    if (mFpsLimiter) mFpsLimiter->Wait();
}

int32_t System::OpenUrl(const char*) { return 4; }

void System::CreateFpsLimiter() {
    if (!mFpsLimiter && mAllocator) mFpsLimiter = CreateObject<FpsLimiter>(mAllocator, "ZaziMCore::System::FpsLimiter", 60u);
}

void System::DestroyFpsLimiter() {
    DestroyObject(mAllocator, mFpsLimiter);
    mFpsLimiter = nullptr;
}

// False before Start has made the life cycle and again after Shutdown has destroyed it.
bool System::IsRunning() { return mLifeCycle && mLifeCycle->GetState() != ILifeCycle::kStateStopped; }

// Must succeed before Start, which refuses to run without the allocator and the dispatcher set
// here.
bool System::Init(const Properties* launchProperties) {
    mAllocator = Allocator::GetDefaultAllocator();
    mMsgAllocator = GetMessageAllocatorInstance();
    // Set before the launch properties are copied, because changing the allocator drops the
    // entries held.
    mProperties.SetAllocator(mAllocator);
    if (launchProperties) mProperties.CopyFrom(*launchProperties);
    // The server is built in place in memory from the message allocator, so Shutdown has to call
    // its destructor by hand and free the block through the same allocator.
    void* block = mMsgAllocator->Alloc(sizeof(Messaging::Server), "ZaziMCore::System::mMessageDispatcher", 1, 8, 0);
    if (!block) return false;
    mMsgDispatcher = new (block) Messaging::Server(mMsgAllocator);
    return mMsgDispatcher->Init();
}

// SetString replaces, so these values also overwrite launch properties of the same name. It has to
// run before the platform and the config file supply the real values.
void System::SetDefaultProperties() {
    for (const char* key : kEmptyDefaults) mProperties.SetString(key, "");
    for (const char* key : kMinusOneDefaults) mProperties.SetString(key, "-1");
    for (const char* key : kZeroDefaults) mProperties.SetString(key, "0");
    mProperties.SetString("sys.displayCount", "1");
    mProperties.SetString("sys.hardwarefloatingPointSupport", "true");
    mProperties.SetString("sys.locationAvailable", "false");
}

bool System::LoadConfigFile(const char* fileName) {
    kelvstl::string path;
    IO::GetResourceFolderPath(path);
    path += fileName;
    IO::AssetStream stream(path.c_str(), IO::AssetModeFile, mAllocator);
    // False means only that the file could not be opened, which is what makes Start try the
    // fallback name.
    if (!stream.Open()) return false;
    IniFileConfigParser parser(mAllocator);
    // Copies: the parser writes into the same bag the names are read from.
    const kelvstl::string platform(mProperties.GetStringOrEmpty("sys.os.stdname"));
    const kelvstl::string device(mProperties.GetStringOrEmpty("sys.dev.name"));
    parser.ParseFile(&stream, &mProperties, platform.c_str(), device.c_str());
    stream.Close();
    return true;
}

LifeCycle* System::CreateLifeCycle() {
    const char* osName = mProperties.GetStringOrEmpty("sys.os.stdname");
    const int32_t apiLevel = mProperties.GetInt("sys.os.apiLevel");
    // Compares the first seven characters, so any name that begins with "Android" matches; the
    // level must also be 12 or 13. Both properties are read once, so they must be final before
    // this call.
    if (std::strncmp(osName, "Android", 7) == 0 && (apiLevel == 12 || apiLevel == 13))
        return CreateObject<LifeCycleIgnoreVolumeMessage>(mAllocator, "ZaziMCore::LifeCycleIgnoreVolumeMessage");
    return CreateObject<LifeCycle>(mAllocator, "ZaziMCore::LifeCycle");
}

bool System::Start() {
    if (!mAllocator || !mMsgDispatcher) return false;
    mTimer.SetUnits(StdC::Stopwatch::kUnitsNanoseconds);
    mTimer.Start();
    // The registry has to exist before the modules are registered further down.
    ModuleRegistry::Create(mAllocator);

    // Later steps win over earlier ones: defaults, then what the platform finds out, then the
    // config file. The file comes last also because its parser is given the OS and device names.
    SetDefaultProperties();
    FillPlatformProperties();
    if (!LoadConfigFile(kConfigFileName)) LoadConfigFile(kFallbackConfigFileName);

    mLifeCycle = CreateLifeCycle();
    if (mLifeCycle) mLifeCycle->Init(this, mAllocator);
    CreateFpsLimiter();
    PowerManager* powerManager =
        CreateObject<PowerManagerLinux>(mAllocator, "ZaziMCore::PowerManagerLinux", mIdleTimerControl);
    mPowerManager = powerManager;
    if (mPowerManager) mPowerManager->Init(this, mAllocator);

    // Registration comes before the module manager is initialised, so that the platform's modules
    // and the game's are known by then.
    RegisterPlatformModules();
    if (mGameModuleRegistrar) mGameModuleRegistrar();

    mModuleManager = CreateObject<ModuleManager>(mAllocator, "ZaziMCore::System::mModuleManager");
    if (!mModuleManager) return false;
    // Needs the dispatcher, life cycle and properties in place: a touch screen, for example, reads
    // sys.touchScreenCount in its factory and the life cycle state in its Init. On failure
    // everything made so far stays until Shutdown.
    if (!mModuleManager->Init(mAllocator, this)) {
        // The game did not start: say so, and let the host end with a failure code.
        ZAZI_TRACE(2, "Platform", 0, "System: a module created at start could not be started");
        return false;
    }
    return true;
}

// Tests each object before use, so it also works after a Start that stopped half way, and a second
// call finds nothing left to destroy.
void System::Shutdown() {
    // Modules go first, while the server is still there: a touch screen removes its handlers and
    // cancels its pointers through it when it shuts down.
    if (mModuleManager) {
        mModuleManager->Shutdown();
        DestroyObject(mAllocator, mModuleManager);
        mModuleManager = nullptr;
    }
    if (mPowerManager) {
        mPowerManager->Shutdown();
        DestroyObject(mAllocator, mPowerManager);
        mPowerManager = nullptr;
    }
    DestroyFpsLimiter();
    if (mLifeCycle) {
        mLifeCycle->Shutdown();
        DestroyObject(mAllocator, mLifeCycle);
        mLifeCycle = nullptr;
    }
    if (mMsgDispatcher) {
        mMsgDispatcher->Shutdown();
        mMsgDispatcher->~Server();
        mMsgAllocator->Free(mMsgDispatcher);
        mMsgDispatcher = nullptr;
    }
    // The entries are dropped and the bag leaves the allocator before mAllocator is forgotten.
    // That pointer is cleared last, since the DestroyObject calls above need it.
    mProperties.Clear();
    mProperties.SetAllocator(nullptr);
    ModuleRegistry::Destroy();
    mAllocator = nullptr;
}

} // namespace Zazi::Brasq
