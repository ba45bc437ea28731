#pragma once
// Small device services: the vibrator, the platform view and the web-browser launcher.
// This machine has no vibrator (its count is 0, so the factory makes none); the browser is
// whatever the desktop's opener starts.
#include "platform/Module.h"
#include "runtime/IHandler.h"
#include "runtime/Stopwatch.h"

#include <cstdint>
#include <string>

namespace Zazi::Brasq {

class IDisplay;

class IVibrator : public IModule {
public:
    virtual int32_t QueryA() = 0;
    virtual void Vibrate(int32_t milliseconds) = 0;
    virtual void Stop() = 0;
    virtual int32_t QueryB() = 0;
};

class Vibrator : public ParametrizedModule<IVibrator>, public Messaging::IHandler {
public:
    static constexpr int32_t kModuleId = 1200;

    bool Init(ISystem* system, IModuleInfo* info, Allocator::ICoreAllocator* allocator) override;
    void Shutdown() override;

    bool HandleMessage(unsigned int id, void* data) override;
    void Vibrate(int32_t milliseconds) override;
    void Stop() override;
    int32_t QueryB() override { return 0; }
    virtual void UpdateTimer();
    virtual void Suspend() { SetEnabled(false); }
    virtual void Resume() { SetEnabled(true); }
    virtual void StartNative(int32_t milliseconds) = 0;
    virtual void StopNative() = 0;
    virtual bool UsesTimer() = 0;
    virtual bool IsEnabled() { return mEnabled != 0; }
    virtual void SetEnabled(bool enabled);

    // Registers "Vibrator"; its factory makes nothing while sys.vibratorCount is below 1.
    static bool Register();

protected:
    int32_t mEnabled = 0;
    StdC::LimitStopwatch mTimer{StdC::Stopwatch::kUnitsMilliseconds, 0};
};

class IView {
public:
    virtual ~IView() = default;
    virtual void SetDisplay(IDisplay* display) = 0;
    virtual IDisplay* GetDisplay() = 0;
    virtual int32_t GetX() = 0;
    virtual int32_t GetY() = 0;
    virtual uint32_t GetWidth() = 0;
    virtual uint32_t GetHeight() = 0;
    virtual void SetPosition(int32_t x, int32_t y) = 0;
    virtual void SetSize(uint32_t width, uint32_t height) = 0;
    virtual void SetRect(int32_t x, int32_t y, uint32_t width, uint32_t height) = 0;
    virtual void* GetNativeView() = 0;
    virtual bool IsVisible() = 0;
    virtual void SetVisible(bool visible) = 0;
};

// A rectangle of the display; here it only stores, the desktop host places its window.
class View : public IView {
public:
    explicit View(void* nativeView = nullptr, Allocator::ICoreAllocator* allocator = nullptr);

    void SetDisplay(IDisplay* display) override { mDisplay = display; }
    IDisplay* GetDisplay() override { return mDisplay; }
    int32_t GetX() override { return mX; }
    int32_t GetY() override { return mY; }
    uint32_t GetWidth() override { return mWidth; }
    uint32_t GetHeight() override { return mHeight; }
    void SetPosition(int32_t x, int32_t y) override { SetRect(x, y, mWidth, mHeight); }
    void SetSize(uint32_t width, uint32_t height) override { SetRect(mX, mY, width, height); }
    void SetRect(int32_t x, int32_t y, uint32_t width, uint32_t height) override;
    void* GetNativeView() override { return mNativeView; }
    bool IsVisible() override { return mVisible != 0; }
    void SetVisible(bool visible) override { mVisible = visible ? 1 : 0; }

private:
    Allocator::ICoreAllocator* mAllocator;
    IDisplay* mDisplay = nullptr;
    void* mNativeView;
    int32_t mX = 0;
    int32_t mY = 0;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    int32_t mVisible = 1;
};

class IWebBrowserLauncher : public IModule {
public:
    virtual int32_t OpenUrl(const char* url) = 0;
    virtual int32_t Launch() = 0;
    virtual void SetUrl(const char* url) = 0;
};

class WebBrowserLauncher : public ParametrizedModule<IWebBrowserLauncher> {
public:
    static constexpr int32_t kModuleId = 1700;

    int32_t Launch() override;
    int32_t OpenUrl(const char* url) override;
    void SetUrl(const char* url) override { mUrl = url ? url : ""; }

    static bool Register();

private:
    std::string mUrl;
};

// The desktop's URL opener. Only "https" URLs and the game's own scheme are handed on, never
// a text that starts with '-' (the opener would read it as an option), and no shell sees it:
// the opener runs with the URL as its one argument. 0 when it opened the URL, else 1.
namespace UrlOpener {
// Starts a program with argv (null-terminated) and answers its exit status, or -1.
using Spawner = int (*)(const char* const* argv);

constexpr const char kOwnScheme[] = "vududa";

bool IsAllowedUrl(const char* url);
int32_t Open(const char* url);
// Replaces the program starter (tests); null restores the one over posix_spawnp.
void SetSpawner(Spawner spawner);
} // namespace UrlOpener

} // namespace Zazi::Brasq
