#pragma once
// The crash reporter's custom keys: values that every crash report of the run carries.
#include "runtime/Singleton.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

namespace Zazi::RivoriApp {

// Stand-in until the screen framework lands: no crash reporter runs on this system, so the keys are only kept.
class CrashReporterWrapper : public Zazi::GameFoundation::Singleton<CrashReporterWrapper> {
public:
    void Init() {}
    void Shutdown() {}
    // Replaces an earlier value of the key.
    void SetCustomKey(const char* key, const char* value) {
        if (key) mCustomKeys[kelvstl::string(key)] = kelvstl::string(value ? value : "");
    }
    // Empty for a key never set.
    kelvstl::string GetCustomKey(const char* key) const {
        auto found = key ? mCustomKeys.find(kelvstl::string(key)) : mCustomKeys.end();
        return found == mCustomKeys.end() ? kelvstl::string() : found->second;
    }

private:
    kelvstl::map<kelvstl::string, kelvstl::string> mCustomKeys;
};

} // namespace Zazi::RivoriApp
