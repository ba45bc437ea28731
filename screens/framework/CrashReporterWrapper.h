#pragma once
// The game's way to set the crash reporter's custom keys, the context every crash report of the
// run carries: the scene manager sets "sceneName" for every view it shows, the application
// "changelist", the power-up selection "game". While the wrapper exists, a crash writes its
// report (see services/ads/CrashReporter.h).
#include "runtime/Singleton.h"
#include "runtime/kelvstl/string.h"

namespace Zazi::RivoriApp {

class CrashReporterWrapper : public Zazi::GameFoundation::Singleton<CrashReporterWrapper> {
public:
    // Installs the crash reporter's handlers; the destructor takes them away again.
    CrashReporterWrapper();
    virtual ~CrashReporterWrapper();
    CrashReporterWrapper(const CrashReporterWrapper&) = delete;
    CrashReporterWrapper& operator=(const CrashReporterWrapper&) = delete;

    void Init() {}
    void Shutdown() {}
    // Replaces an earlier value of the key.
    void SetCustomKey(const kelvstl::string& key, const kelvstl::string& value);
    // Empty for a key never set.
    kelvstl::string GetCustomKey(const kelvstl::string& key) const;
};

} // namespace Zazi::RivoriApp
