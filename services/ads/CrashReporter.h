#pragma once
// The crash reporter of this system: a small layer of our own where the platform has no crash
// service. It keeps the custom keys the game sets (which screen was open, which game was being
// played) and, when the program dies of a fatal signal, writes them with the signal and a stack
// trace to "CrashReport.txt" in the caches folder. Nothing is sent anywhere.
//
// The report is written from the signal handler, so everything it needs is prepared beforehand:
// the file's path when the handlers are installed, the keys' text whenever a key changes. The
// handler allocates nothing and calls only what is safe in a signal handler.
#include "runtime/kelvstl/string.h"

namespace Zazi::Ads {

class CrashReporter {
public:
    static constexpr const char* kReportFileName = "CrashReport.txt";
    // A report carries at most this much key text; keys set after it is full are left out.
    static constexpr size_t kMaxKeyText = 16384;

    // Installs the handlers of SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT and fixes the report's
    // path; false (nothing installed) when the caches folder cannot be found or made. Installing
    // again only refreshes the path.
    static bool Install();
    // Puts back the handlers that were there before.
    static void Uninstall();
    static bool IsInstalled();
    // Replaces an earlier value of the key. Control characters in either text become '?', so
    // that each key stays one line of the report.
    static void SetCustomKey(const char* key, const char* value);
    // Empty for a key never set.
    static kelvstl::string GetCustomKey(const char* key);
    // Where the report of a crash goes (empty before Install).
    static kelvstl::string GetReportPath();
};

} // namespace Zazi::Ads
