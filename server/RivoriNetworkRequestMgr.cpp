#include "server/RivoriNetworkRequestMgr.h"

#include "data/io/AppFolders.h"
#include "net/NetCore.h"
#include "net/NetHub.h"
#include "net/NetText.h"
#include "net/crypto/CryptHash.h"
#include "net/crypto/Hmac.h"
#include "net/crypto/ProtoTlsCAStore.h"
#include "net/crypto/SecureRandom.h"
#include "net/http/ProtoHttp.h"
#include "platform/Device.h"
#include "platform/Properties.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/player/VersionManager.h"
#include "runtime/HeaderText.h"
#include "server/BackendAccess.h"
#include "server/BackendSettings.h"
#include "server/ClientCapabilitiesMgr.h"
#include "server/RivoriNetworkRequest.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace Zazi::RivoriApp {

namespace {

namespace ProtoHttp = Net::ProtoHttp;

constexpr char kHexDigits[] = "0123456789ABCDEF";
// The TLS layer needs a service name; the CA fetch itself stays off without its base URL.
constexpr const char kNetworkOptions[] = "-noupnp -servicename=vududa";
// A chain file larger than this is no chain of a few certificates.
constexpr std::streamsize kMaxChainFileSize = 256 * 1024;
// What the header writer answers for a request it refuses; the client then sends nothing.
constexpr int32_t kHeaderRefused = -1;

kelvstl::string HexOf(const uint8_t* bytes, size_t count) {
    kelvstl::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        text.push_back(kHexDigits[bytes[i] >> 4]);
        text.push_back(kHexDigits[bytes[i] & 15]);
    }
    return text;
}

// Appends text where the request text ends; false (nothing written) when it does not fit whole
// in the space that is left: a line cut short would drop every later one, the signature too.
bool AppendText(char* request, int32_t space, int32_t& length, std::string_view text) {
    if (length < 0 || length >= space || text.size() >= static_cast<size_t>(space - length)) return false;
    std::memcpy(request + length, text.data(), text.size());
    length += static_cast<int32_t>(text.size());
    request[length] = '\0';
    return true;
}

// Appends one line "name value" and CR LF; false (nothing written) for a value that would break
// the line or a line that does not fit whole.
bool AppendLine(char* request, int32_t space, int32_t& length, const char* name, const kelvstl::string& value) {
    if (!HeaderText::IsSafeValue(std::string_view(value.data(), value.size()))) return false;
    std::string line(name);
    line.append(value.data(), value.size());
    line += "\r\n";
    return AppendText(request, space, length, line);
}

// A request's own lines, each "Name: value" ended by CR LF, with nothing that breaks a line.
bool AreOwnLinesSafe(const kelvstl::string& lines) {
    std::string_view rest(lines.data(), lines.size());
    while (!rest.empty()) {
        const size_t end = rest.find("\r\n");
        if (end == std::string_view::npos || !HeaderText::IsSafeLine(rest.substr(0, end))) return false;
        rest.remove_prefix(end + 2);
    }
    return true;
}

kelvstl::string DeviceProperty(const char* key) {
    Brasq::Properties properties;
    Brasq::FillDeviceProperties(&properties);
    return properties.GetStringOrEmpty(key);
}

kelvstl::string PlayerIdText() {
    if (!UserProfile::HasInstance()) return "0";
    NetworkUserProfile* profile = UserProfile::GetInstance()->GetNetworkUserProfile();
    return profile ? profile->GetRivoriId() : kelvstl::string("0");
}

} // namespace

RivoriNetworkRequestMgr::~RivoriNetworkRequestMgr() {
    for (RivoriNetworkRequest* request : mQueue) delete request;
    mQueue.clear();
    if (mClient) ProtoHttp::Destroy(mClient);
    mClient = nullptr;
    if (mOwnsNetwork) Net::NetHub::Stop();
}

bool RivoriNetworkRequestMgr::Init() {
    if (!mClient) mClient = ProtoHttp::Create(kBufferSize);
    if (!mClient) return false;
    // A redirect is not followed: another host's answer never completes a request meant for
    // the backend (the redirect's status fails it).
    ProtoHttp::Control(mClient, Net::FourCc("rmax"), 0, 0, nullptr);
    ProtoHttp::Control(mClient, Net::FourCc("tmax"), mDeadlineMs, 0, nullptr);
    return true;
}

void RivoriNetworkRequestMgr::SetDeadlineMs(int32_t deadlineMs) {
    mDeadlineMs = deadlineMs > 0 ? deadlineMs : kDefaultDeadlineMs;
    if (mClient) ProtoHttp::Control(mClient, Net::FourCc("tmax"), mDeadlineMs, 0, nullptr);
}

void RivoriNetworkRequestMgr::StartNetwork() {
    if (mNetworkStarted) return;
    mNetworkStarted = true;
    // Another owner may have started the library (or its parts) already.
    if (Net::NetHub::Status(Net::FourCc("open"), 0, nullptr, 0) != 1) mOwnsNetwork = Net::NetHub::Start(kNetworkOptions) == 0;
    // The operator's own authority vouches only for the operator's domains.
    const kelvstl::string& caFile = NARC::BackendSettings::GetCaFile();
    if (!caFile.empty()) Net::ProtoTls::LoadRoots(caFile.c_str(), Net::ProtoTls::kCAOperatorOwn);
    kelvstl::string root;
    IO::GetResourceFolderPath(root);
    LoadCertificateChain((root + "Assets/").c_str());
}

int32_t RivoriNetworkRequestMgr::LoadCertificateChain(const char* assetRoot) {
    const std::string path = std::string(assetRoot ? assetRoot : "") + kCertificateChainName;
    std::ifstream file(path, std::ios::binary);
    if (!file) return 0;
    std::string bytes;
    bytes.resize(static_cast<size_t>(kMaxChainFileSize) + 1);
    file.read(bytes.data(), kMaxChainFileSize + 1);
    const std::streamsize count = file.gcount();
    if (count <= 0 || count > kMaxChainFileSize) return 0;
    const int32_t added = ProtoHttp::SetCACert(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(count));
    return added > 0 ? added : 0;
}

kelvstl::string RivoriNetworkRequestMgr::ComputeBodySignature(const char* body, const kelvstl::string& key) {
    if (key.empty()) return kelvstl::string();
    uint8_t digest[32] = {};
    if (body) {
        Net::Hmac::Generate(digest, sizeof(digest), body, static_cast<int32_t>(std::strlen(body)), key.data(),
                            static_cast<int32_t>(key.size()), Net::CryptHash::kSha256);
    } else {
        Net::SecureRandom::Get(digest, sizeof(digest));
    }
    return HexOf(digest, sizeof(digest));
}

void RivoriNetworkRequestMgr::AddRequest(RivoriNetworkRequest* request) {
    if (!request) return;
    mQueue.push_back(request);
    if (mQueue.size() == 1) {
        if (!IsRegistered()) Register();
        StartNext();
    }
}

bool RivoriNetworkRequestMgr::StartNext() {
    mHeadStarted = false;
    if (mQueue.empty() || !mClient) return false;
    RivoriNetworkRequest* head = mQueue.front();
    if (head->UsesBackendHost() && !NARC::BackendSettings::IsEndPointKnown()) return false;
    StartNetwork();
    head->AllocateReceiveBuffer();
    const kelvstl::string path = head->GetPath();
    const kelvstl::string& body = head->GetBody();
    std::string url;
    if (head->UsesBackendHost()) {
        ProtoHttp::SetCallback(mClient, &WriteRequestHeaders, &ReadResponseHeaders, head);
        url = std::string("https://") + NARC::BackendSettings::GetGameServerHost().c_str() + path.c_str() + "?";
        if (head->GetMethod() != RivoriNetworkRequest::kMethodPost) url += body.c_str();
    } else {
        // A complete address: the identity lines stay with the backend.
        ProtoHttp::SetCallback(mClient, nullptr, nullptr, nullptr);
        url = path.c_str();
        if (url.compare(0, 8, "https://") != 0) {
            mHeadStarted = true;
            FailHead(-1);
            return false;
        }
    }
    int32_t result = 0;
    if (head->GetMethod() == RivoriNetworkRequest::kMethodPost) {
        result = ProtoHttp::Post(mClient, url.c_str(), body.c_str(), static_cast<uint32_t>(body.size()), 0, false);
    } else {
        result = ProtoHttp::Get(mClient, url.c_str(), false);
    }
    mHeadStarted = true;
    // A request the client cannot format (one whose headers were refused) was never sent: it
    // fails now, and the next one starts.
    if (result < 0) {
        FailHead(kHeaderRefused);
        return false;
    }
    return true;
}

int32_t RivoriNetworkRequestMgr::WriteRequestHeaders(Net::ProtoHttp::Client* client, char* request, int32_t space,
                                                      const char* body, uint32_t lengthLow, int32_t lengthHigh, void* userData) {
    (void)client;
    (void)lengthLow;
    (void)lengthHigh;
    const RivoriNetworkRequest* head = static_cast<const RivoriNetworkRequest*>(userData);
    int32_t length = static_cast<int32_t>(strnlen(request, static_cast<size_t>(space)));
    kelvstl::string bundle;
    if (VersionManager::HasInstance()) bundle = VersionManager::GetInstance()->GetBundleIdentifier();
    char version[48];
    const int32_t* own = VersionManager::kOwnVersion;
    std::snprintf(version, sizeof(version), "%i.%i.%i", own[0], own[1], own[2]);
    // Every value passes before it is written, the player id and the device's texts included: a
    // request with one that would break its line is refused whole, never sent without it.
    bool safe = AppendLine(request, space, length, "BundleID: ", bundle);
    safe = safe && AppendLine(request, space, length, "RivoriClientCapabilities:", ClientCapabilitiesMgr::GetInstance()->GetCapabilityString());
    safe = safe && AppendLine(request, space, length, "DeviceModelName: ", DeviceProperty("sys.dev.model"));
    safe = safe && AppendLine(request, space, length, "DeviceFirmwareVersion: ", DeviceProperty("sys.os.version"));
    safe = safe && AppendLine(request, space, length, "RivoriClientVersion: ", kelvstl::string(version));
    safe = safe && AppendLine(request, space, length, "PlayerId: ", PlayerIdText());
    if (safe && head && head->IsJsonBody()) safe = AppendLine(request, space, length, "Content-Type: ", kelvstl::string("application/json"));
    if (safe && head) {
        kelvstl::string lines;
        head->AddHeaders(lines);
        safe = AreOwnLinesSafe(lines) && AppendText(request, space, length, std::string_view(lines.data(), lines.size()));
    }
    if (!safe) return kHeaderRefused;
    // A GET has no body: its value is a fresh nonce.
    const kelvstl::string signature =
        ComputeBodySignature(body && (head == nullptr || head->GetMethod() == RivoriNetworkRequest::kMethodPost) ? body : nullptr,
                             NARC::BackendSettings::GetSigningKey());
    if (!signature.empty() && !AppendLine(request, space, length, "Z-Server-Id:", signature)) return kHeaderRefused;
    return length;
}

int32_t RivoriNetworkRequestMgr::ReadResponseHeaders(Net::ProtoHttp::Client* client, const char* header, uint32_t length, void* userData) {
    RivoriNetworkRequest* head = static_cast<RivoriNetworkRequest*>(userData);
    if (head && head->GetReceiveBuffer() && header) {
        const uint32_t room = head->GetReceiveBufferSize();
        const uint32_t count = length < room ? length : room - 1;
        std::memcpy(head->GetReceiveBuffer(), header, count);
        head->GetReceiveBuffer()[count] = 0;
    }
    if (BackendAccess::GetServerVersion().empty() && header) {
        char version[kServerVersionSize] = {};
        if (ProtoHttp::GetHeaderValue(client, header, "RivoriServerVersion", version, sizeof(version), nullptr) >= 0 && version[0]) {
            BackendAccess::SetServerVersion(version);
        }
    }
    return static_cast<int32_t>(length);
}

void RivoriNetworkRequestMgr::Update(int64_t nowMs, int32_t tickMs) {
    (void)nowMs;
    (void)tickMs;
    if (mQueue.empty()) {
        Unregister();
        return;
    }
    // The head waited for a backend host.
    if (!mHeadStarted && !StartNext()) return;
    ProtoHttp::Update(mClient);
    const int32_t received = ProtoHttp::Recv(mClient, mReceiveBuffer, 1, kBufferSize);
    if (received == ProtoHttp::kRecvNoBodyYet) return;
    const int32_t status = ProtoHttp::Status(mClient, Net::FourCc("code"), nullptr, 0);
    if (ProtoHttp::Status(mClient, Net::FourCc("essl"), nullptr, 0) != 0) {
        FailHead(status);
        return;
    }
    if (status < 1 || (status >= 200 && status <= 299)) {
        HandleReceive(received, status);
        return;
    }
    FailHead(status);
}

void RivoriNetworkRequestMgr::HandleReceive(int32_t received, int32_t status) {
    RivoriNetworkRequest* head = mQueue.front();
    // A body announced longer than an answer may be is refused at its head, before any of it is
    // read: read up to the limit first, a slow one ran into the deadline instead and failed as
    // its status.
    int64_t announced = -1;
    ProtoHttp::Status(mClient, Net::FourCc("body"), &announced, sizeof(announced));
    if (announced > static_cast<int64_t>(kMaxAnswerBytes)) {
        ProtoHttp::Abort(mClient);
        FailHead(kStatusAnswerTooLong);
        return;
    }
    if (received > 0) {
        if (head->GetResponseLength() + static_cast<size_t>(received) > kMaxAnswerBytes) {
            ProtoHttp::Abort(mClient);
            FailHead(kStatusAnswerTooLong);
            return;
        }
        head->AppendResponseData(mReceiveBuffer, static_cast<size_t>(received));
        return;
    }
    if (received == ProtoHttp::kRecvComplete) {
        head->OnSuccess(status);
        FinishHead();
        return;
    }
    if (received < ProtoHttp::kRecvComplete) FailHead(status);
}

void RivoriNetworkRequestMgr::FailHead(int32_t status) {
    if (mQueue.empty()) return;
    if (status == kStatusUpgradeRequired) BackendAccess::SetBackendAllowed(false);
    mQueue.front()->OnFailure(status);
    FinishHead();
}

void RivoriNetworkRequestMgr::FinishHead() {
    if (!mQueue.empty()) {
        RivoriNetworkRequest* head = mQueue.front();
        head->FreeReceiveBuffer();
        mQueue.pop_front();
        delete head;
        if (mClient) ProtoHttp::SetCallback(mClient, nullptr, nullptr, nullptr);
    }
    mHeadStarted = false;
    if (!mQueue.empty()) {
        StartNext();
        return;
    }
    Unregister();
}

} // namespace Zazi::RivoriApp
