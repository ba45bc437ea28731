#pragma once
// Whether the backend answers and may be used at all, and the version it reports. The single
// requests' runners set it on the main thread; the social-platform manager reads it.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class BackendAccess {
public:
    static constexpr uint32_t kMessageServerReachable = 648;
    static constexpr uint32_t kMessageServerUnreachable = 649;

    // Sends 648 (reachable) or 649 (not) synchronously, every time.
    static void SetServerReachable(bool reachable);
    static bool IsServerReachable();
    // The backend refused this client's version (426): no single request goes out any more.
    static void SetBackendAllowed(bool allowed);
    static bool IsBackendAllowed();
    // The first version a response reports is kept for the run.
    static void SetServerVersion(const char* version);
    static const kelvstl::string& GetServerVersion();
    // The server end-point reply has arrived in this run: the single requests other than the
    // end point itself may go out.
    static void SetEndPointReceived(bool received);
    static bool IsEndPointReceived();
    // As at start-up: allowed, not known to be reachable, no version.
    static void Reset();
};

} // namespace Zazi::RivoriApp
