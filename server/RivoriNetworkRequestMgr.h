#pragma once
// Runs single backend requests one at a time over the network library's HTTP client, on game
// time: each request carries the client's identity lines and, when a signing key is set, the
// HMAC-SHA-256 of its body under that key; the first response that reports the server's version
// sets it for the run. Nothing of a request or a response is logged.
//
// Trust comes only from anchors that were trusted before: the system's store, the operator's CA
// file, and the certificate chain shipped in the read-only package, whose certificates are each
// checked against those anchors before they are added. A TLS failure fails the request that met
// it and nothing more: a chain fetched from the same backend could only come over the trust that
// just failed, so none is fetched and no file of the writable folders is ever trusted.
#include "runtime/GameTimeControlled.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <deque>

namespace Zazi::Net::ProtoHttp {
struct Client;
}

namespace Zazi::RivoriApp {

class RivoriNetworkRequest;

class RivoriNetworkRequestMgr : public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kBufferSize = 15000;
    static constexpr int32_t kStatusUpgradeRequired = 426;
    static constexpr int32_t kServerVersionSize = 100;
    static constexpr size_t kSignatureLength = 64;
    // The shipped chain, below the package's asset root.
    static constexpr const char kCertificateChainName[] = "Certificate/sslCertHarlenChain.crt";
    // Every request ends by this deadline, its whole exchange counted (an answer that drips a
    // byte at a time is never idle), and its answer is held to this many bytes: more fails the
    // request (206, as a game-server answer too long) before it can fill the memory.
    static constexpr int32_t kDefaultDeadlineMs = 60000;
    static constexpr size_t kMaxAnswerBytes = 1u << 20;
    static constexpr int32_t kStatusAnswerTooLong = 206;

    RivoriNetworkRequestMgr() = default;
    // Discards the queue without completing it.
    ~RivoriNetworkRequestMgr() override;
    RivoriNetworkRequestMgr(const RivoriNetworkRequestMgr&) = delete;
    RivoriNetworkRequestMgr& operator=(const RivoriNetworkRequestMgr&) = delete;

    // Creates the HTTP client. False when it cannot be made (requests then wait in the queue).
    // The network library starts, and the package's chain joins the CA store, with the first
    // request that can go out: an offline game starts no network threads.
    bool Init();
    // Takes the request; a request reaching an empty queue starts at once.
    void AddRequest(RivoriNetworkRequest* request);

    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "RivoriNetworkRequestMgr"; }

    size_t GetQueuedCount() const { return mQueue.size(); }
    // Takes effect from the next request.
    void SetDeadlineMs(int32_t deadlineMs);

    // The "Z-Server-Id" value: with a body, the HMAC-SHA-256 of the body (up to its first zero)
    // under the key as 64 upper-case hex digits; without one, 64 such digits from the system's
    // secure random source. Empty when the key is empty: the request goes unsigned.
    static kelvstl::string ComputeBodySignature(const char* body, const kelvstl::string& key);
    // Adds the certificates of the chain file under the asset root, each checked against the
    // trusted anchors; the number added (0 when the file is missing or none verifies).
    static int32_t LoadCertificateChain(const char* assetRoot);

private:
    // False while the head cannot go out yet (no backend host is set: the game is offline).
    bool StartNext();
    void StartNetwork();
    void HandleReceive(int32_t received, int32_t status);
    void FailHead(int32_t status);
    void FinishHead();
    static int32_t WriteRequestHeaders(Net::ProtoHttp::Client* client, char* request, int32_t space, const char* body,
                                       uint32_t lengthLow, int32_t lengthHigh, void* userData);
    static int32_t ReadResponseHeaders(Net::ProtoHttp::Client* client, const char* header, uint32_t length, void* userData);

    Net::ProtoHttp::Client* mClient = nullptr;
    std::deque<RivoriNetworkRequest*> mQueue;
    int32_t mDeadlineMs = kDefaultDeadlineMs;
    bool mHeadStarted = false;
    bool mNetworkStarted = false;
    // The library was started here, and is stopped with the manager.
    bool mOwnsNetwork = false;
    char mReceiveBuffer[kBufferSize] = {};
};

} // namespace Zazi::RivoriApp
