#pragma once
// The device module: the device and system as the platform properties describe them, and
// the device orientation, followed by a handler that tells its listeners when it changes.
// A desktop does not turn: the host (or a test) injects orientation events.
#include "platform/ListenerVector.h"
#include "platform/Module.h"
#include "runtime/IHandler.h"

#include <string>

namespace Zazi::Brasq {

class IDevice;
class Properties;

class IDeviceOrientationListener {
public:
    virtual ~IDeviceOrientationListener() = default;
    virtual void OnDeviceOrientationChanged(IDevice* source, int orientation) = 0;
};

class IDevice : public IModule {
public:
    virtual const char* GetManufacturer() = 0;
    virtual const char* GetModel() = 0;
    virtual const char* GetLanguage() = 0;
    virtual const char* GetLocale() = 0;
    virtual const char* GetOsName() = 0;
    virtual const char* GetOsVersion() = 0;
    virtual void AddOrientationListener(IDeviceOrientationListener* listener) = 0;
    virtual void RemoveOrientationListener(IDeviceOrientationListener* listener) = 0;
    virtual int GetDeviceOrientation() = 0;
    virtual bool IsOrientationSupported() = 0;
};

namespace DeviceMessageId {
constexpr uint32_t kRawOrientation = 14;
constexpr uint32_t kOrientationChanged = 0x10E;
} // namespace DeviceMessageId

class DeviceOrientationHandler : public Messaging::IHandler {
public:
    DeviceOrientationHandler() = default;
    ~DeviceOrientationHandler() override = default;
    DeviceOrientationHandler(const DeviceOrientationHandler&) = delete;
    DeviceOrientationHandler& operator=(const DeviceOrientationHandler&) = delete;

    bool HandleMessage(unsigned int id, void* data) override;
    virtual bool Init(ISystem* system, Allocator::ICoreAllocator* allocator, IDevice* owner);
    virtual void Shutdown();
    virtual void AddOrientationListener(IDeviceOrientationListener* listener) { mListeners.Add(listener); }
    virtual void RemoveOrientationListener(IDeviceOrientationListener* listener) { mListeners.Remove(listener); }
    virtual bool IsOrientationSupported() = 0;
    virtual bool IsEnabled() { return mEnabled; }
    virtual void SetEnabled(bool enabled) { mEnabled = enabled; }
    virtual void HandleRawOrientation(int platformOrientation);
    virtual void Suspend();
    virtual void Resume();
    virtual int MapPlatformOrientation(int platformOrientation) = 0;
    virtual int QueryPlatformOrientation() = 0;

    int GetOrientation() const { return mOrientation; }

protected:
    void SetOrientation(int orientation);

    bool mEnabled = false;
    int mOrientation = 0;
    int mOrientationBeforeSuspension = 0;
    Allocator::ICoreAllocator* mAllocator = nullptr;
    Allocator::ICoreAllocator* mMsgAllocator = nullptr;
    Messaging::Server* mMsgDispatcher = nullptr;
    ListenerVector<IDeviceOrientationListener> mListeners;
    IDevice* mOwner = nullptr;
    ISystem* mSystem = nullptr;
};

// Orientation events come from the host: InjectOrientation posts one as the platform would.
// Platform values: 1 portrait, 2 upside down, 3 landscape left, 4 landscape right, 5 face up,
// 6 face down; the device starts upright.
class DeviceOrientationHandlerLinux : public DeviceOrientationHandler {
public:
    bool IsOrientationSupported() override { return true; }
    int MapPlatformOrientation(int platformOrientation) override;
    int QueryPlatformOrientation() override { return MapPlatformOrientation(mPlatformOrientation); }

    // Records the platform orientation and, while enabled, posts
    // DeviceMessageId::kRawOrientation with it.
    void InjectOrientation(int platformOrientation);

private:
    int mPlatformOrientation = 1;
};

class Device : public ParametrizedModule<IDevice> {
public:
    static constexpr int32_t kModuleId = 300;

    bool Init(ISystem* system, IModuleInfo* info, Allocator::ICoreAllocator* allocator) override;
    void Shutdown() override;

    // The device's own name rather than the module's.
    const char* GetName() override;
    const char* GetManufacturer() override { return Property("sys.dev.manufacturer"); }
    const char* GetModel() override { return Property("sys.dev.model"); }
    const char* GetLanguage() override { return Property("sys.language"); }
    const char* GetLocale() override { return Property("sys.locale"); }
    const char* GetOsName() override { return Property("sys.os.stdname"); }
    const char* GetOsVersion() override { return Property("sys.os.version"); }
    void AddOrientationListener(IDeviceOrientationListener* listener) override;
    void RemoveOrientationListener(IDeviceOrientationListener* listener) override;
    int GetDeviceOrientation() override { return mHandler ? mHandler->GetOrientation() : 0; }
    bool IsOrientationSupported() override { return mHandler && mHandler->IsOrientationSupported(); }

    DeviceOrientationHandlerLinux* GetOrientationHandler() { return mHandler; }

    static bool Register();

private:
    const char* Property(const char* key);

    DeviceOrientationHandlerLinux* mHandler = nullptr;
};

// The device properties of this machine: the system from uname, the language and locale
// from LC_ALL, LC_MESSAGES or LANG (the first that is set), the build's version. The lookup
// reads the environment (tests give their own).
using EnvironmentLookup = const char* (*)(const char* name);
void FillDeviceProperties(Properties* properties, EnvironmentLookup lookup = nullptr);
// "de_CH.UTF-8@euro" gives the language "de" and the locale "de_CH"; "C", "POSIX" and an
// empty value give "en" and "en_US".
void ParseLocale(const char* value, std::string* language, std::string* locale);

} // namespace Zazi::Brasq
