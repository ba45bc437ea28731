#pragma once
// Tells the backend that the player has passed others on the single-player leaderboard, so that
// they can be notified. The answer is not kept and a failure is silent.
#include "server/RivoriNetworkRequest.h"

#include <cstdint>
#include <vector>

namespace Zazi::RivoriApp {

class RivoriPassUpPushNotificationRequest : public RivoriNetworkRequest {
public:
    static constexpr uint32_t kMessagePassedUp = 673;
    static constexpr uint32_t kMessagePassUpFailed = 672;
    static constexpr size_t kResponseCapacity = 30000;

    // The player's name (UTF-8), score and the ids of the players passed, in list order.
    RivoriPassUpPushNotificationRequest(const char* name, int32_t score, const std::vector<int64_t>& passedIds);

    int32_t GetMethod() const override { return kMethodPost; }
    int32_t GetRequestType() const override { return kTypePassUp; }
    // The backend's own path begins with "/" unlike the others; it goes out as it is.
    kelvstl::string GetPath() const override { return "/v1/ventrix/pn/passed.do"; }
    uint32_t GetSuccessMessageId() const override { return kMessagePassedUp; }
    uint32_t GetFailureMessageId() const override { return kMessagePassUpFailed; }
    void AddHeaders(kelvstl::string& headers) const override { headers += "Content-Type: application/json\r\n"; }
    void AppendResponseText(const char* text) override { (void)text; }
    void AppendResponseData(const void* data, size_t length) override {
        (void)data;
        (void)length;
    }
    // Only 200 counts: reachable, then 673.
    void OnSuccess(int32_t status) override;
    void OnFailure(int32_t status) override { (void)status; }
};

} // namespace Zazi::RivoriApp
