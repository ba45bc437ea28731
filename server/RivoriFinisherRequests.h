#pragma once
// The two finisher exchanges with the backend: claiming a finisher reward with a token the
// social platform handed out, and asking for a share link for the finisher of the last game.
// The social manager gathers the player's identity and hands it over; the bodies are written
// at construction.
#include "server/RivoriNetworkRequest.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class RivoriClaimFinisherRequest : public RivoriNetworkRequest {
public:
    static constexpr uint32_t kMessageClaimed = 566;
    static constexpr uint32_t kMessageClaimFailed = 567;
    static constexpr size_t kResponseCapacity = 30000;
    // The result codes that carry reward items.
    static constexpr int32_t kResultGranted = 0;
    static constexpr int32_t kResultGrantedAgain = 6;

    // socialLoggedIn chooses the network type (0 logged in, 1 not); rivoriId "0" for none.
    RivoriClaimFinisherRequest(const char* token, bool socialLoggedIn, const char* socialUserId, const char* rivoriId);

    int32_t GetMethod() const override { return kMethodPost; }
    int32_t GetRequestType() const override { return kTypeClaimFinisher; }
    kelvstl::string GetPath() const override { return "v1/reward/claim.do"; }
    uint32_t GetSuccessMessageId() const override { return kMessageClaimed; }
    uint32_t GetFailureMessageId() const override { return kMessageClaimFailed; }
    bool IsJsonBody() const override { return true; }
    void AddHeaders(kelvstl::string& headers) const override { headers += "Content-Type: application/json\r\n"; }
    // The answer is read as it arrives: once what has come is a whole document, its result code
    // and reward items go to the backend state.
    void AppendResponseData(const void* data, size_t length) override;
    void AppendResponseText(const char* text) override;
    // Only 200 counts: reachable, then 566 with a pointer to the claim result.
    void OnSuccess(int32_t status) override;
    // Silent.
    void OnFailure(int32_t status) override { (void)status; }

private:
    static void ReadAnswer(const char* data, size_t length);
};

class RivoriShareFinisherRequest : public RivoriNetworkRequest {
public:
    static constexpr uint32_t kMessageShared = 562;
    static constexpr uint32_t kMessageShareFailed = 563;
    static constexpr size_t kResponseCapacity = 30000;

    RivoriShareFinisherRequest(int32_t finisherId, const char* facebookId, const char* rivoriId);

    int32_t GetMethod() const override { return kMethodPost; }
    int32_t GetRequestType() const override { return kTypeShareFinisher; }
    kelvstl::string GetPath() const override { return "v1/reward/token.do"; }
    uint32_t GetSuccessMessageId() const override { return kMessageShared; }
    uint32_t GetFailureMessageId() const override { return kMessageShareFailed; }
    bool IsJsonBody() const override { return true; }
    void AddHeaders(kelvstl::string& headers) const override { headers += "Content-Type: application/json\r\n"; }
    // Keeps the answer's "url" as the share link, then the base's success.
    void OnSuccess(int32_t status) override;

    const kelvstl::string& GetShareUrl() const { return mShareUrl; }

private:
    kelvstl::string mShareUrl;
};

} // namespace Zazi::RivoriApp
