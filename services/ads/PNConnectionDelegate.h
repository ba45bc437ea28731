#pragma once
// The push service's answers to one registration (a new delegate for each): it logs them and
// turns the two that matter into notices on the default notification centre, which the
// application delegate hook observes: "PushOrraDeviceRegistered" for a registration the service
// accepted (a 2xx answer), "PushOrraErrorReceived" for any other answer or a connection error.
// The notice's text ("<code>: <body>", or the error's description) is kept as the last notice's
// object. Response bodies are not logged, only their status and length.
#include "sdk/push/ZaziDPPushServiceProtocol.h"

#include <string>

namespace Zazi::RivoriApp {

class PNConnectionDelegate : public Vanta::ZaziDPPushConnectionDelegate {
public:
    static constexpr const char* kRegisteredNotice = "PushOrraDeviceRegistered";
    static constexpr const char* kErrorNotice = "PushOrraErrorReceived";

    void receivedRegistrationData(const std::vector<uint8_t>& data, int32_t statusCode) override;
    void connectionError(std::shared_ptr<const Vanta::VantaError> error) override;
    void receivedEventTrackingResponseWithData(const std::vector<uint8_t>& data, int32_t statusCode) override;
    void receivedInAppNotificationResponseWithData(const std::vector<uint8_t>& data, int32_t statusCode) override;

    // "<code>: <body as UTF-8>".
    static std::string StatusText(int32_t statusCode, const std::vector<uint8_t>& body);
    // The object of the last notice posted (main thread).
    static const std::string& LastNoticeText();
};

} // namespace Zazi::RivoriApp
