#pragma once
// The push half of the SDK's bridge: a push-connection delegate that turns the push service's
// answers into native callbacks of (status code, UTF-8 text). Each answer is logged whether or
// not its callback is set; the text handed to a callback lives only for the call. It runs on
// whatever thread the push service answers on and adds no locking.
#include "sdk/bridge/SharedPointer.h"
#include "sdk/push/ZaziDPPushServiceProtocol.h"

#include <cstdint>

namespace Zazi::Vanta {

class PNDelegate : public ZaziDPPushConnectionDelegate {
public:
    using Callback = BridgeCallback<int32_t, const char*>;

    // The device's registration answer: (status, the answer's body).
    Callback registerCallback;
    // A failed exchange: (0, the error's response body; empty when it has none).
    Callback errorCallback;
    Callback trackingCallback;
    Callback inAppCallback;

    void receivedRegistrationData(const std::vector<uint8_t>& data, int32_t statusCode) override;
    void connectionError(std::shared_ptr<const VantaError> error) override;
    void receivedEventTrackingResponseWithData(const std::vector<uint8_t>& data, int32_t statusCode) override;
    void receivedInAppNotificationResponseWithData(const std::vector<uint8_t>& data, int32_t statusCode) override;
};

} // namespace Zazi::Vanta
