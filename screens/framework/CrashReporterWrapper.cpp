/*
 * Ties the crash reporter's handlers to this object's lifetime and passes custom keys on as C
 * strings, writing through the application delegate hook but reading back from the reporter
 * itself.
 */
#include "screens/framework/CrashReporterWrapper.h"

#include "services/ads/CrashReporter.h"
#include "services/ads/UIApplicationDelegateHook.h"

namespace Zazi::RivoriApp {

CrashReporterWrapper::CrashReporterWrapper() { Ads::CrashReporter::Install(); }

CrashReporterWrapper::~CrashReporterWrapper() { Ads::CrashReporter::Uninstall(); }

void CrashReporterWrapper::SetCustomKey(const kelvstl::string& key, const kelvstl::string& value) {
    Ads::UIApplicationDelegateHook::AddCrashReporterCustomKey(key.c_str(), value.c_str());
}

kelvstl::string CrashReporterWrapper::GetCustomKey(const kelvstl::string& key) const { return Ads::CrashReporter::GetCustomKey(key.c_str()); }

} // namespace Zazi::RivoriApp
