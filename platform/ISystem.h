#pragma once
// The platform system as every platform component and the game application see it: the
// platform's allocators, message server, properties, life cycle, module manager, time base
// and platform services, in one interface.
#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}
namespace Zazi::Messaging {
class Server;
}

namespace Zazi::Brasq {

class ILifeCycle;
class IModuleManager;
class Properties;

class ISystem {
public:
    virtual ~ISystem() = default;

    // The launch options' address, kept as a pointer property by the host.
    virtual int64_t GetLaunchOptions() = 0;
    // Nanoseconds since Start; 0 before it.
    virtual uint64_t GetTime() = 0;
    virtual bool HasProperty(const char* key) = 0;
    // "" when absent.
    virtual const char* GetPropertyString(const char* key) = 0;
    // 0 when absent.
    virtual int32_t GetPropertyInt(const char* key) = 0;
    // 0 when absent or unreadable.
    virtual int64_t GetPropertyInt64(const char* key) = 0;
    virtual bool GetPropertyBool(const char* key) = 0;
    virtual ILifeCycle* GetLifeCycle() = 0;
    virtual IModuleManager* GetModuleManager() = 0;
    virtual Allocator::ICoreAllocator* GetAllocator() = 0;
    virtual Allocator::ICoreAllocator* GetMessageAllocator() = 0;
    virtual Messaging::Server* GetMessageDispatcher() = 0;
    virtual int32_t GetPlatformType() = 0;
    virtual int32_t ReservedQueryA() = 0;
    virtual int32_t ReservedQueryB() = 0;
    // Posts the stop request; the life cycle stops at the next queue pass and the frame loop
    // then ends the process with this code.
    virtual void Quit(int32_t exitCode) = 0;
    virtual bool IsKeepAwakeActive() = 0;
    virtual void SetKeepAwake(bool keepAwake) = 0;
    virtual uint32_t GetFpsLimit() = 0;
    virtual void SetFpsLimit(uint32_t framesPerSecond) = 0;
    virtual const char* GetProcessorName() = 0;
    virtual bool HasHardwareFloatingPoint() = 0;
    virtual void* GetNativeViewController() = 0;
    virtual int32_t ReservedQueryC() = 0;
    virtual int32_t ReservedQueryD() = 0;
    virtual int32_t ReservedQueryE() = 0;
    // Null launch properties are allowed.
    virtual bool Init(const Properties* launchProperties) = 0;
    // False when the game could not be started; the host then ends with a non-zero code.
    virtual bool Start() = 0;
    virtual void Shutdown() = 0;
    virtual void ReservedHookA() = 0;
    virtual void ReservedHookB() = 0;
    virtual void ReservedHookC() = 0;
    virtual int32_t ReservedQueryF() = 0;
    virtual int32_t ReservedQueryG() = 0;
    virtual int32_t ReservedQueryH() = 0;
    virtual void WaitForNextFrame() = 0;
    // 4 when links cannot be opened here.
    virtual int32_t OpenUrl(const char* url) = 0;
    virtual void FillPlatformProperties() = 0;
    virtual void CreateFpsLimiter() = 0;
    virtual void DestroyFpsLimiter() = 0;
};

} // namespace Zazi::Brasq
