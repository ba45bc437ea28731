#pragma once
// One single exchange with the backend (fetch the end point, claim a reward, download an image,
// ...), run by one of the runners that take these requests. The runner owns the request once
// given, completes it exactly once on the main thread (OnSuccess or OnFailure), frees its
// receive buffer and destroys it.
#include "runtime/kelvstl/string.h"

#include <cstddef>
#include <cstdint>

namespace Zazi::RivoriApp {

class RivoriNetworkRequest {
public:
    static constexpr uint32_t kDefaultCapacity = 15000;
    static constexpr int32_t kMethodPost = 0;
    static constexpr int32_t kMethodGet = 1;
    // The request type numbers.
    static constexpr int32_t kTypeServerCertificate = 10;
    static constexpr int32_t kTypeShareFinisher = 15;
    static constexpr int32_t kTypeClaimFinisher = 16;
    static constexpr int32_t kTypePassUp = 17;
    static constexpr int32_t kTypeServerEndPoint = 18;
    static constexpr int32_t kTypeDynamicImage = 19;

    // The POST body, or for a GET the query text after the "?".
    explicit RivoriNetworkRequest(const char* body, size_t responseCapacity = kDefaultCapacity);
    virtual ~RivoriNetworkRequest();
    RivoriNetworkRequest(const RivoriNetworkRequest&) = delete;
    RivoriNetworkRequest& operator=(const RivoriNetworkRequest&) = delete;

    virtual void SetResponse(const char* data, size_t length);
    virtual const kelvstl::string& GetBody() const { return mBody; }
    virtual const char* GetResponseData() const { return mResponse.data(); }
    virtual size_t GetResponseLength() const { return mResponse.size(); }
    virtual uint8_t* GetReceiveBuffer() const { return mReceiveBuffer; }
    virtual uint32_t GetReceiveBufferSize() const { return mReceiveBufferSize; }
    // Zeroed bytes of the receive buffer size, kept until FreeReceiveBuffer or destruction.
    virtual void AllocateReceiveBuffer();
    virtual void FreeReceiveBuffer();
    virtual int32_t GetMethod() const = 0;
    virtual int32_t GetRequestType() const = 0;
    virtual kelvstl::string GetPath() const = 0;
    virtual uint32_t GetSuccessMessageId() const = 0;
    virtual uint32_t GetFailureMessageId() const = 0;
    virtual void AppendResponseText(const char* text);
    virtual void AppendResponseData(const void* data, size_t length);
    // The backend is unreachable: the failure message goes out at once with a pointer to the
    // status as its payload.
    virtual void OnFailure(int32_t status);
    // The backend is reachable: the success message goes out at once without payload.
    virtual void OnSuccess(int32_t status);
    virtual bool IsJsonBody() const { return false; }
    virtual bool IsEnabled() const { return true; }
    virtual bool UsesBackendHost() const { return true; }
    // Appends the request's own header lines ("Name: value\r\n").
    virtual void AddHeaders(kelvstl::string& headers) const { (void)headers; }
    virtual int32_t GetAttemptLimit() const { return mAttemptLimit; }
    virtual void SetExtraText(const char* text) { mExtraText = text ? text : ""; }

    void SetCompletionPayload(void* payload) { mCompletionPayload = payload; }
    void* GetCompletionPayload() const { return mCompletionPayload; }
    int32_t GetExpectedSize() const { return mExpectedSize; }

protected:
    void* mCompletionPayload = nullptr;
    kelvstl::string mBody;
    kelvstl::string mExtraText;
    kelvstl::string mResponse;
    uint8_t* mReceiveBuffer = nullptr;
    uint32_t mReceiveBufferSize = kDefaultCapacity;
    int32_t mAttemptLimit = 3;
    int32_t mExpectedSize = 0;
};

} // namespace Zazi::RivoriApp
