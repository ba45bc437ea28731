/*
 * Answers the system calls of the desktop host through the application delegate and the device
 * services. Frame-rate calls and the view controller go through the shared delegate afresh on each
 * call, so they give neutral answers while no delegate or view exists. The platform properties are
 * filled in one pass, partly from the machine's own answers and partly from fixed values.
 */
#include "host/SystemLinux.h"

#include "platform/CoreConfiguration.h"
#include "platform/Device.h"
#include "platform/DeviceServices.h"
#include "host/AppDelegate.h"
#include "host/GLView.h"

#include <cstring>
#include <string>

namespace Zazi::Brasq {

namespace {

// Callers must check for null: the delegate may be missing, or may have no view to give.
GLView* TheGLView() {
    AppDelegate* delegate = AppDelegate::GetShared();
    return delegate ? delegate->GetGLView() : nullptr;
}

} // namespace

uint32_t SystemLinux::GetFpsLimit() {
    GLView* view = TheGLView();
    return view ? view->GetFpsLimit() : 0;
}

// Without a view the limit is dropped, not kept for a later one.
void SystemLinux::SetFpsLimit(uint32_t framesPerSecond) {
    if (GLView* view = TheGLView()) view->SetFpsLimit(framesPerSecond);
}

void* SystemLinux::GetNativeViewController() {
    AppDelegate* delegate = AppDelegate::GetShared();
    return delegate ? delegate->GetRootViewController() : nullptr;
}

int32_t SystemLinux::OpenUrl(const char* url) { return UrlOpener::Open(url) == 0 ? 0 : 1; }

void SystemLinux::SetCut(const char* key, const char* value) {
    // strnlen looks at no more than 255 bytes, so a 300-byte text is stored as its first 255, and
    // a null value as an empty text.
    const std::string text(value ? value : "", value ? strnlen(value, kMaxPropertyLength) : 0);
    mProperties.SetString(key, text.c_str());
}

void SystemLinux::FillPlatformProperties() {
    // The machine's own answers first (system, device, language, version), each cut to size.
    Properties machine;
    FillDeviceProperties(&machine);
    // This desktop reports its own system, maker and model; the handheld's fixed answers
    // (its system name, maker and phone models) would be false here.
    for (const char* key : {"sys.applicationVersion", "sys.os.rawname", "sys.os.stdname", "sys.os.version",
                            "sys.dev.name", "sys.dev.model", "sys.locale"}) {
        SetCut(key, machine.GetStringOrEmpty(key));
    }
    SetCut("sys.processor", machine.GetStringOrEmpty("sys.dev.model"));
    const char* language = machine.GetStringOrEmpty("sys.language");
    // An empty answer leaves whatever language the properties already hold.
    if (*language) SetCut("sys.language", language);
    // No motion sensor on a desktop.
    mProperties.SetInt("sys.accelerometerCount", 0);
    for (const char* key : {"sys.batteryStateAvailable", "sys.cameraCount", "sys.compassCount"})
        mProperties.SetString(key, "0");
    auto* configuration =
        static_cast<IOSCoreConfiguration*>(GetCoreConfiguration()->AsInterface(kIIDIOSCoreConfiguration));
    // Two displays are reported only when the configuration has a secondary one; a null from
    // AsInterface falls back to "1".
    mProperties.SetString("sys.displayCount", configuration && configuration->mSecondaryDisplay ? "2" : "1");
    mProperties.SetString("sys.gameControllerSupport", "0");
    mProperties.SetString("sys.gyroscopeCount", "0");
    mProperties.SetString("sys.hardwarefloatingPointSupport", "true");
    mProperties.SetString("sys.locationAvailable", "true");
    for (const char* key : {"sys.microphoneCount", "sys.physicalKeyboardCount", "sys.touchPadCount",
                            "sys.trackBallCount"})
        mProperties.SetString(key, "0");
    mProperties.SetString("sys.touchScreenCount", "1");
    mProperties.SetString("sys.virtualKeyboardCount", "1");
    // A desktop has no vibrator.
    mProperties.SetString("sys.vibratorCount", "0");
}

} // namespace Zazi::Brasq
