#pragma once
// Whether the backend answers and may be used at all, and the version it reports. The single
// requests' runners set it on the main thread; the social-platform manager reads it.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

class BackendAccess {
public:
    static constexpr uint32_t kMessageServerReachable = 648;
    static constexpr uint32_t kMessageServerUnreachable = 649;

    static constexpr int32_t kClaimResultNone = -2;
    static constexpr const char kDefaultCountry[] = "ZZ";

    // Sends 648 (reachable) or 649 (not) synchronously, every time. Reachable while the end point
    // is not known and not asked for yet: asks for it (RequestServerEndPoint).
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
    // Connected: a backend host is set and the backend has not refused this client.
    static bool IsConnected();
    // While connected: a new end-point request goes to the network controller next in line, and
    // the end point counts as unknown until it answers.
    static void RequestServerEndPoint();
    // The end-point answer has arrived (or a new request for it starts).
    static void ClearEndPointRequested();
    // The country the end point reports ("ZZ" until then).
    static void SetCountry(const char* country);
    static const kelvstl::string& GetCountry();
    // The result code of the last finisher claim (-2 before any) and its reward items: a copy of
    // the answer's array, owned here; null before any.
    static void SetClaimResult(int32_t result);
    static int32_t GetClaimResult();
    static void SetRewardItems(Json::JsonDomNode* items);
    static Json::JsonDomNode* GetRewardItems();
    // As at start-up: allowed, not known to be reachable, no version.
    static void Reset();
};

} // namespace Zazi::RivoriApp
