#pragma once
// The root of the platform layer: owns the allocators, the platform message server, the
// system properties, the life cycle, the power manager, the module manager with its modules,
// and the stopwatch that is the program's time base. Platform classes derive from it and
// fill the platform's own properties.
#include "platform/ISystem.h"
#include "platform/Properties.h"
#include "runtime/Stopwatch.h"

#include <cstdint>

namespace Zazi::Brasq {

class IIdleTimerControl;
class LifeCycle;
class ModuleManager;
class PowerManager;

// Paces frames: waiting sleeps for the rest of the frame period.
class FpsLimiter {
public:
    explicit FpsLimiter(uint32_t framesPerSecond = 60);

    // A rate of 0 is taken as 1, and a rate above 1000 as 1000 (the period stays whole
    // milliseconds and never divides by zero).
    void SetFps(uint32_t framesPerSecond);
    uint32_t GetFps() const;
    uint64_t GetPeriod() const { return mPeriodMilliseconds; }
    void Wait();

private:
    uint64_t mPeriodMilliseconds;
    StdC::Stopwatch mStopwatch;
};

class System : public ISystem {
public:
    // Called by Start to register the game application's module entry ("GameApplication",
    // automatic creation). The host above the platform layer provides it.
    using GameModuleRegistrar = void (*)();

    System();
    ~System() override;
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // Before Start. Null registers no game module.
    void SetGameModuleRegistrar(GameModuleRegistrar registrar) { mGameModuleRegistrar = registrar; }
    // Before Start. Null (headless) keeps nothing awake.
    void SetIdleTimerControl(IIdleTimerControl* control) { mIdleTimerControl = control; }
    // Nanoseconds of the application's time. A window test steps it itself, a fixed step a frame,
    // so that what the game does in a frame does not hang on the machine's speed; null restores
    // the system's own stopwatch.
    using Clock = uint64_t (*)();
    void SetClock(Clock clock) { mClock = clock; }

    int64_t GetLaunchOptions() override;
    uint64_t GetTime() override;
    bool HasProperty(const char* key) override;
    const char* GetPropertyString(const char* key) override;
    int32_t GetPropertyInt(const char* key) override;
    int64_t GetPropertyInt64(const char* key) override;
    bool GetPropertyBool(const char* key) override;
    ILifeCycle* GetLifeCycle() override;
    IModuleManager* GetModuleManager() override;
    Allocator::ICoreAllocator* GetAllocator() override { return mAllocator; }
    Allocator::ICoreAllocator* GetMessageAllocator() override { return mMsgAllocator; }
    Messaging::Server* GetMessageDispatcher() override { return mMsgDispatcher; }
    int32_t GetPlatformType() override { return 11; }
    int32_t ReservedQueryA() override { return 0; }
    int32_t ReservedQueryB() override { return 0; }
    void Quit(int32_t exitCode) override;
    bool IsKeepAwakeActive() override;
    void SetKeepAwake(bool keepAwake) override;
    uint32_t GetFpsLimit() override;
    void SetFpsLimit(uint32_t framesPerSecond) override;
    const char* GetProcessorName() override;
    bool HasHardwareFloatingPoint() override;
    void* GetNativeViewController() override { return nullptr; }
    int32_t ReservedQueryC() override { return 0; }
    int32_t ReservedQueryD() override { return 0; }
    int32_t ReservedQueryE() override { return 0; }
    bool Init(const Properties* launchProperties) override;
    bool Start() override;
    void Shutdown() override;
    void ReservedHookA() override {}
    void ReservedHookB() override {}
    void ReservedHookC() override {}
    int32_t ReservedQueryF() override { return 0; }
    int32_t ReservedQueryG() override { return 0; }
    int32_t ReservedQueryH() override { return 0; }
    void WaitForNextFrame() override;
    int32_t OpenUrl(const char* url) override;
    void CreateFpsLimiter() override;
    void DestroyFpsLimiter() override;

    // While the life cycle has not stopped.
    bool IsRunning();
    int32_t GetExitCode() const { return mExitCode; }
    Properties& GetProperties() { return mProperties; }

    // The process-wide allocator of platform messages, built on first use.
    static Allocator::ICoreAllocator* GetMessageAllocatorInstance();

    static constexpr const char* kConfigFileName = "ZaziMCore.ini";
    static constexpr const char* kFallbackConfigFileName = "kelvmcore.ini";

protected:
    void SetDefaultProperties();
    // True when the file was found and read into the properties.
    bool LoadConfigFile(const char* fileName);
    LifeCycle* CreateLifeCycle();

    Allocator::ICoreAllocator* mAllocator = nullptr;
    Allocator::ICoreAllocator* mMsgAllocator = nullptr;
    Messaging::Server* mMsgDispatcher = nullptr;
    FpsLimiter* mFpsLimiter = nullptr;
    LifeCycle* mLifeCycle = nullptr;
    ModuleManager* mModuleManager = nullptr;
    PowerManager* mPowerManager = nullptr;
    Properties mProperties;
    StdC::Stopwatch mTimer;
    Clock mClock = nullptr;
    int32_t mExitCode = 0;
    GameModuleRegistrar mGameModuleRegistrar = nullptr;
    IIdleTimerControl* mIdleTimerControl = nullptr;
};

} // namespace Zazi::Brasq
