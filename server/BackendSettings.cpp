/*
 * Keeps the backend's hosts, keys, CA path, link list and download deadline in process-wide
 * statics, and decides which web links may open. Host texts go through one shared check, while
 * keys and the CA path are stored as given. LoadFromEnvironment replaces the whole set at once,
 * and Reset empties the texts and restores the default deadline. There is no lock, and the getters
 * return references to the live texts, so a later setter changes what a held reference shows.
 */
#include "server/BackendSettings.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace Zazi::RivoriApp::NARC {

namespace {

// A static inside a function is built on first use, so a setting can be used even while other
// files' statics are still being built. The accessors below work the same way.
kelvstl::string& HostText() {
    static kelvstl::string host;
    return host;
}

kelvstl::string& InboxHostText() {
    static kelvstl::string host;
    return host;
}

kelvstl::string& LinkHostsText() {
    static kelvstl::string hosts;
    return hosts;
}

kelvstl::string& CaFileText() {
    static kelvstl::string path;
    return path;
}

kelvstl::string& AssetHostText() {
    static kelvstl::string host;
    return host;
}

int32_t& DownloadDeadlineMs() {
    static int32_t deadline = BackendSettings::kDefaultDownloadDeadlineMs;
    return deadline;
}

kelvstl::string& SigningKeyText() {
    static kelvstl::string key;
    return key;
}

kelvstl::string& AnalyticsHostText() {
    static kelvstl::string host;
    return host;
}

kelvstl::string& AnalyticsKeyText() {
    static kelvstl::string key;
    return key;
}

constexpr size_t kMaxHostLength = 255;

bool IsHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr(".-_:/~", c) != nullptr;
}

// The old text is cleared before the checks, so a refused host leaves an empty text, not the
// previous host. Null or empty input also clears it but counts as success.
bool SetHostText(kelvstl::string& into, const char* host) {
    into.clear();
    if (!host || !*host) return true;
    const size_t length = std::strlen(host);
    if (length > kMaxHostLength || host[0] == '/' || host[0] == ':' || std::strstr(host, "//") || std::strstr(host, "..")) return false;
    for (size_t i = 0; i < length; ++i) {
        if (!IsHostCharacter(host[i])) return false;
    }
    into = host;
    return true;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

bool BackendSettings::SetGameServerHost(const char* host) { return SetHostText(HostText(), host); }

bool BackendSettings::SetInboxHost(const char* host) { return SetHostText(InboxHostText(), host); }

const kelvstl::string& BackendSettings::GetInboxHost() { return InboxHostText(); }

bool BackendSettings::SetAnalyticsHost(const char* host) { return SetHostText(AnalyticsHostText(), host); }

const kelvstl::string& BackendSettings::GetAnalyticsHost() { return AnalyticsHostText(); }

void BackendSettings::SetAnalyticsKey(const char* key) { AnalyticsKeyText() = key ? key : ""; }

const kelvstl::string& BackendSettings::GetAnalyticsKey() { return AnalyticsKeyText(); }

bool BackendSettings::SetAssetServerHost(const char* host) { return SetHostText(AssetHostText(), host); }

const kelvstl::string& BackendSettings::GetAssetServerHost() { return AssetHostText(); }

void BackendSettings::SetDownloadDeadlineMs(int32_t deadlineMs) {
    DownloadDeadlineMs() = deadlineMs > 0 ? deadlineMs : kDefaultDownloadDeadlineMs;
}

int32_t BackendSettings::GetDownloadDeadlineMs() { return DownloadDeadlineMs(); }

void BackendSettings::SetLinkHosts(const char* hosts) {
    // Lower case here and in IsAllowedLink makes the comparison ignore case. Entries are not
    // trimmed: a space after a comma stays in the entry, which then matches no host.
    LinkHostsText().clear();
    if (!hosts) return;
    for (const char* c = hosts; *c; ++c) LinkHostsText() += LowerAscii(*c);
}

bool BackendSettings::IsAllowedLink(const char* url) {
    if (!url || std::strncmp(url, "https://", 8) != 0) return false;
    // The host runs to the first of "/?#"; user information or a port makes the link refused.
    const char* host = url + 8;
    size_t length = std::strcspn(host, "/?#");
    if (length == 0 || length > kMaxHostLength) return false;
    kelvstl::string name;
    for (size_t i = 0; i < length; ++i) {
        const char c = LowerAscii(host[i]);
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-')) return false;
        name += c;
    }
    for (const char* c = url; *c; ++c) {
        // No control characters or spaces reach the opener.
        if (static_cast<unsigned char>(*c) <= ' ' || *c == 0x7f) return false;
    }
    const kelvstl::string& list = LinkHostsText();
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == kelvstl::string::npos) end = list.size();
        const kelvstl::string allowed = list.substr(start, end - start);
        // Empty entries come from an empty list or a doubled comma. Without this test, one would
        // match as a suffix of a host that ends in a dot.
        if (!allowed.empty()) {
            if (name == allowed) return true;
            if (name.size() > allowed.size() + 1 && name.compare(name.size() - allowed.size(), allowed.size(), allowed) == 0 &&
                name[name.size() - allowed.size() - 1] == '.') {
                return true;
            }
        }
        start = end + 1;
    }
    return false;
}

const kelvstl::string& BackendSettings::GetGameServerHost() { return HostText(); }

bool BackendSettings::IsEndPointKnown() { return !HostText().empty(); }

void BackendSettings::SetCaFile(const char* path) { CaFileText() = path ? path : ""; }

const kelvstl::string& BackendSettings::GetCaFile() { return CaFileText(); }

void BackendSettings::SetSigningKey(const char* key) { SigningKeyText() = key ? key : ""; }

const kelvstl::string& BackendSettings::GetSigningKey() { return SigningKeyText(); }

void BackendSettings::LoadFromEnvironment() {
    SetGameServerHost(std::getenv(kGameServerHostVariable));
    SetCaFile(std::getenv(kCaFileVariable));
    SetInboxHost(std::getenv(kInboxHostVariable));
    SetLinkHosts(std::getenv(kLinkHostsVariable));
    SetSigningKey(std::getenv(kSigningKeyVariable));
    SetAssetServerHost(std::getenv(kAssetServerVariable));
    SetAnalyticsHost(std::getenv(kAnalyticsServerVariable));
    SetAnalyticsKey(std::getenv(kAnalyticsKeyVariable));
    const char* deadline = std::getenv(kDownloadDeadlineVariable);
    const long seconds = deadline ? std::strtol(deadline, nullptr, 10) : 0;
    // The bound is tested before multiplying, so the result fits 32 bits: 90 gives 90000 ms, while
    // anything above 2147483 seconds becomes 0, which the setter turns into the default.
    SetDownloadDeadlineMs(seconds > 0 && seconds <= INT32_MAX / 1000 ? static_cast<int32_t>(seconds * 1000) : 0);
}

void BackendSettings::Reset() {
    HostText().clear();
    InboxHostText().clear();
    LinkHostsText().clear();
    CaFileText().clear();
    SigningKeyText().clear();
    AssetHostText().clear();
    AnalyticsHostText().clear();
    AnalyticsKeyText().clear();
    DownloadDeadlineMs() = kDefaultDownloadDeadlineMs;
}

} // namespace Zazi::RivoriApp::NARC
