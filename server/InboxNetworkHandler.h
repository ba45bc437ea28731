#pragma once
// The inbox transport: one HTTPS POST of an inbox batch at a time, with only the client version
// among its headers (no player id, token or social-network id travels with it). Its outcome
// reaches the listener on the main thread when the sweeper polls: a failure before any status
// as OnTransportError, any status (with the body for 200) as OnResponse. A new post or a cancel
// drops the post before it.
#include "runtime/kelvstl/string.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zazi::RivoriApp {

class HttpsPost;
class NetworkListener;

class InboxNetworkHandler {
public:
    static constexpr int32_t kTimeoutSeconds = 60;

    InboxNetworkHandler();
    virtual ~InboxNetworkHandler();
    InboxNetworkHandler(const InboxNetworkHandler&) = delete;
    InboxNetworkHandler& operator=(const InboxNetworkHandler&) = delete;

    void SetRequestValues(const kelvstl::string& clientVersion, const kelvstl::string& body);
    void SetServerUrl(const kelvstl::string& url) { mServerUrl = url; }
    void SetInboxListener(NetworkListener* listener) { mInboxListener = listener; }
    void SetCaFile(const kelvstl::string& path) { mCaFile = path; }
    // The listener's answer room; a longer body is handed over one byte past it, to be refused.
    void SetMaxAnswerBytes(size_t bytes) { mMaxAnswerBytes = bytes; }
    void SetTimeoutMs(int32_t ms) { mTimeoutMs = ms; }

    virtual void StartSweep();
    virtual void Cancel();
    // Main thread: hands a finished post to the listener.
    virtual void Poll();

    std::vector<std::string> BuildHeaders() const;
    const kelvstl::string& GetServerUrl() const { return mServerUrl; }
    const kelvstl::string& GetJsonBody() const { return mJsonBody; }

protected:
    // A body that is not valid UTF-8 goes over as none.
    void Deliver(int32_t error, int32_t status, const char* body, size_t length);

private:
    kelvstl::string mClientVersion;
    kelvstl::string mJsonBody;
    kelvstl::string mServerUrl;
    NetworkListener* mInboxListener = nullptr;
    kelvstl::string mCaFile;
    size_t mMaxAnswerBytes = 1u << 19;
    int32_t mTimeoutMs = kTimeoutSeconds * 1000;
    std::unique_ptr<HttpsPost> mPost;
    std::vector<std::unique_ptr<HttpsPost>> mRetired;
};

} // namespace Zazi::RivoriApp
