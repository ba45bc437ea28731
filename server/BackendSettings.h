#pragma once
// Where the game server is and what vouches for it. No backend is built in: with no host set the
// command layer is offline from the start, commands wait in the saved queue and nothing is sent.
// The host comes from the operator's setting (or, later, the server end point); the CA file adds
// an operator's certificate authority to the system's store.
#include "runtime/kelvstl/string.h"

namespace Zazi::RivoriApp::NARC {

class BackendSettings {
public:
    // The environment variables the program reads at start-up.
    static constexpr const char kGameServerHostVariable[] = "VUDUDA_GAME_SERVER";
    static constexpr const char kCaFileVariable[] = "VUDUDA_CA_FILE";
    static constexpr const char kInboxHostVariable[] = "VUDUDA_INBOX_SERVER";
    static constexpr const char kLinkHostsVariable[] = "VUDUDA_LINK_HOSTS";
    static constexpr const char kSigningKeyVariable[] = "VUDUDA_REQUEST_SIGNING_KEY";
    static constexpr const char kAssetServerVariable[] = "VUDUDA_ASSET_SERVER";
    static constexpr const char kDownloadDeadlineVariable[] = "VUDUDA_DOWNLOAD_DEADLINE";
    static constexpr const char kAnalyticsServerVariable[] = "VUDUDA_ANALYTICS_SERVER";
    static constexpr const char kAnalyticsKeyVariable[] = "VUDUDA_ANALYTICS_KEY";
    // The whole of one download (the asset index or one file) ends by this deadline, however
    // its bytes come: a server that drips them never stalls, and would otherwise hold it.
    static constexpr int32_t kDefaultDownloadDeadlineMs = 30 * 60 * 1000;

    // A host text such as "games.example.org/" or "127.0.0.1:8443/api/": letters, digits and
    // ".-_:/~" only, no scheme (the layer always speaks https), at most 255 characters. Anything
    // else is refused and leaves the layer offline; false then.
    static bool SetGameServerHost(const char* host);
    static const kelvstl::string& GetGameServerHost();
    // The end point is known once a host is set: until then no batch goes out.
    static bool IsEndPointKnown();
    // The inbox's own host text, checked as the game server's; empty (the default) keeps the
    // inbox offline.
    static bool SetInboxHost(const char* host);
    static const kelvstl::string& GetInboxHost();
    // The asset server's host text, checked as the game server's; empty (the default) leaves
    // the asset downloads offline.
    static bool SetAssetServerHost(const char* host);
    static const kelvstl::string& GetAssetServerHost();
    // The analytics service's host text, checked as the game server's; empty (the default) sends
    // no analytics batch anywhere.
    static bool SetAnalyticsHost(const char* host);
    static const kelvstl::string& GetAnalyticsHost();
    // The key the analytics batches' session tokens are made with (the service holds the same).
    // Empty, the default: the token carries no digest. A secret: never logged.
    static void SetAnalyticsKey(const char* key);
    static const kelvstl::string& GetAnalyticsKey();
    // In milliseconds; 0 or less (and an unset or unreadable variable, in seconds) is the default.
    static void SetDownloadDeadlineMs(int32_t deadlineMs);
    static int32_t GetDownloadDeadlineMs();
    // The hosts a server message's web link may open, separated by commas: a link opens only
    // when it is https and its host is one of them (or below one of them). Empty: none opens.
    static void SetLinkHosts(const char* hosts);
    static bool IsAllowedLink(const char* url);
    static void SetCaFile(const char* path);
    static const kelvstl::string& GetCaFile();
    // The key the single backend requests are signed with (the backend holds the same). Empty,
    // the default: they go unsigned, and a backend that wants a signature refuses them as it
    // refuses any other failed request. A secret: never logged.
    static void SetSigningKey(const char* key);
    static const kelvstl::string& GetSigningKey();
    // Reads the settings from the environment; unset variables clear them.
    static void LoadFromEnvironment();
    // Back to offline, as at start-up.
    static void Reset();
};

} // namespace Zazi::RivoriApp::NARC
