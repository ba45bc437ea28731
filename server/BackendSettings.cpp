#include "server/BackendSettings.h"

#include <cstdlib>
#include <cstring>

namespace Zazi::RivoriApp::NARC {

namespace {

kelvstl::string& HostText() {
    static kelvstl::string host;
    return host;
}

kelvstl::string& CaFileText() {
    static kelvstl::string path;
    return path;
}

constexpr size_t kMaxHostLength = 255;

bool IsHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr(".-_:/~", c) != nullptr;
}

} // namespace

bool BackendSettings::SetGameServerHost(const char* host) {
    HostText().clear();
    if (!host || !*host) return true;
    const size_t length = std::strlen(host);
    if (length > kMaxHostLength || host[0] == '/' || host[0] == ':' || std::strstr(host, "//") || std::strstr(host, "..")) return false;
    for (size_t i = 0; i < length; ++i) {
        if (!IsHostCharacter(host[i])) return false;
    }
    HostText() = host;
    return true;
}

const kelvstl::string& BackendSettings::GetGameServerHost() { return HostText(); }

bool BackendSettings::IsEndPointKnown() { return !HostText().empty(); }

void BackendSettings::SetCaFile(const char* path) { CaFileText() = path ? path : ""; }

const kelvstl::string& BackendSettings::GetCaFile() { return CaFileText(); }

void BackendSettings::LoadFromEnvironment() {
    SetGameServerHost(std::getenv(kGameServerHostVariable));
    SetCaFile(std::getenv(kCaFileVariable));
}

void BackendSettings::Reset() {
    HostText().clear();
    CaFileText().clear();
}

} // namespace Zazi::RivoriApp::NARC
