#include "services/ads/UIApplicationDelegateHook.h"

#include "platform/NativeHandle.h"
#include "services/ads/CrashReporter.h"

namespace Zazi::Ads {

void UIApplicationDelegateHook::Create() {
    if (Brasq::GetNativeHandle(0)) return;
    Brasq::IApplicationDelegateHook* hook = new UIApplicationDelegateHook();
    Brasq::SetNativeHandle(hook, 0);
}

void UIApplicationDelegateHook::Destroy() {
    auto* hook = static_cast<Brasq::IApplicationDelegateHook*>(Brasq::GetNativeHandle(0));
    if (!hook) return;
    Brasq::SetNativeHandle(nullptr, 0);
    delete hook;
}

void UIApplicationDelegateHook::AddCrashReporterCustomKey(const char* key, const char* value) { CrashReporter::SetCustomKey(key, value); }

} // namespace Zazi::Ads
