#pragma once
// The game-server transport: one HTTPS POST of a batch at a time, its answer handed to the
// listener on the main thread when the sweeper polls. A new post or a cancel drops the post
// before it, so an answer can only ever reach the listener for the batch that is in flight.
#include "runtime/kelvstl/string.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zazi::RivoriApp {

class HttpsPost;
class NetworkListener;

class AppEngineCommandHandler {
public:
    static constexpr int32_t kTimeoutSeconds = 60;
    // The header that carries a batch's request id.
    static constexpr const char kRequestIdHeader[] = "RequestId";

    AppEngineCommandHandler();
    virtual ~AppEngineCommandHandler();
    AppEngineCommandHandler(const AppEngineCommandHandler&) = delete;
    AppEngineCommandHandler& operator=(const AppEngineCommandHandler&) = delete;

    void SetRequestInfo(const kelvstl::string& clientVersion, const kelvstl::string& stutsRub,
                        const kelvstl::string& facebookId, const kelvstl::string& facebookToken, const kelvstl::string& body);
    void SetFacebookConnectedStatus(bool connected) { mIsFacebookConnected = connected; }
    // The batch's request id, sent in its header; empty sends none.
    void SetRequestId(const kelvstl::string& id) { mRequestId = id; }
    void SetServerUrl(const kelvstl::string& url) { mServerUrl = url; }
    void SetNarcListener(NetworkListener* listener) { mNarcListener = listener; }
    // The listener's answer room; a longer body is handed over one byte past it, to be refused.
    void SetMaxAnswerBytes(size_t bytes) { mMaxAnswerBytes = bytes; }
    // A CA file added to the system's store; empty for the store alone.
    void SetCaFile(const kelvstl::string& path) { mCaFile = path; }
    void SetTimeoutMs(int32_t ms) { mTimeoutMs = ms; }

    // Posts the values set last; a post still running is dropped.
    virtual void StartSweep();
    virtual void Cancel();
    // Main thread: hands a finished post to the listener.
    virtual void Poll();

    // "Name: value" lines of the request: the request id when there is one, the social-network
    // pair only while connected.
    std::vector<std::string> BuildHeaders() const;
    const kelvstl::string& GetServerUrl() const { return mServerUrl; }
    const kelvstl::string& GetJsonBody() const { return mJsonBody; }

protected:
    NetworkListener* GetListener() const { return mNarcListener; }
    size_t GetMaxAnswerBytes() const { return mMaxAnswerBytes; }
    // Hands an outcome to the listener: a body with 200, any other status as an error, or a
    // failure code. A body that is not valid UTF-8 goes over as none.
    void Deliver(int32_t error, int32_t status, const char* body, size_t length);

private:
    kelvstl::string mClientVersion;
    kelvstl::string mStutsRub;
    kelvstl::string mFacebookId;
    kelvstl::string mFacebookToken;
    kelvstl::string mJsonBody;
    kelvstl::string mRequestId;
    kelvstl::string mServerUrl;
    bool mIsFacebookConnected = false;
    NetworkListener* mNarcListener = nullptr;
    kelvstl::string mCaFile;
    size_t mMaxAnswerBytes = 1u << 20;
    int32_t mTimeoutMs = kTimeoutSeconds * 1000;
    std::unique_ptr<HttpsPost> mPost;
    // Cancelled posts wind down on their own threads; each is let go once it has ended, so a
    // cancel never waits for a transfer in the frame.
    std::vector<std::unique_ptr<HttpsPost>> mRetired;
};

} // namespace Zazi::RivoriApp
