#pragma once
// The server-to-server tracking implementation: a few marketing events (launch and resume,
// registration, purchase, tutorial completion, level up and the service's own custom event)
// sent, a session per request, to "/s2s/api/core/postEvents" on the backend environment's
// "ventrix.s2s" URL (https only; nothing is sent before the environment names one). A launch or
// resume record opens a new session object.
//
// As with the backend service, a session names the installation only by the random install id:
// no advertising, vendor, device or backend ids, no MAC address, carrier or attribution data.
#include "sdk/tracking/VantaTrackingImplBase.h"

namespace Zazi::Vanta {

class VantaTrackingS2SImpl : public VantaTrackingImplBase {
public:
    static constexpr const char* kComponentId = "com.zazi.vanta.trackingimpl.s2s";
    static constexpr const char* kApi = "/s2s/api/core/postEvents";
    static constexpr const char* kServerUrlKey = "ventrix.s2s";

    VantaTrackingS2SImpl() : VantaTrackingImplBase("VantaTrackingS2SImpl") {}

    const char* getComponentId() const override { return kComponentId; }
    const char* getLogSourceTitle() const override { return "TrackingS2S"; }

    static bool isS2SEvent(const ::Json::Value& type);
    ::Json::Value createEventRequestPostDictionary();

    std::optional<std::vector<::Json::Value>> convertEvent(const VantaTrackingEventBase& event) override;
    std::shared_ptr<VantaVentrixRequest> createPostRequest(const VantaTrackingSession& session) override;
    void prepareForPost() override;
    bool canDropSession(const std::vector<VantaTrackingSession>& run) override;
};

} // namespace Zazi::Vanta
