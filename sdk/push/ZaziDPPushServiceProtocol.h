#pragma once
// The push client's protocols: the client itself, the receiver of every answer it gets, and the
// source of the device id it registers under.
#include "sdk/core/VantaError.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Zazi::Vanta {

class ZaziDPPushConfig;

// The answers of the push service, on the main thread. Only a status from 200 to 299 is a
// success; everything else, a transport failure included, is a connection error.
class ZaziDPPushConnectionDelegate {
public:
    virtual ~ZaziDPPushConnectionDelegate() = default;
    virtual void receivedRegistrationData(const std::vector<uint8_t>& data, int32_t statusCode) = 0;
    virtual void connectionError(std::shared_ptr<const VantaError> error) = 0;
    virtual void receivedEventTrackingResponseWithData(const std::vector<uint8_t>& data, int32_t statusCode) = 0;
    virtual void receivedInAppNotificationResponseWithData(const std::vector<uint8_t>& data, int32_t statusCode) = 0;
};

class ZaziDPDeviceIdServiceProtocol {
public:
    virtual ~ZaziDPDeviceIdServiceProtocol() = default;
    virtual std::optional<std::string> getDeviceId() = 0;
};

class ZaziDPPushServiceProtocol {
public:
    virtual ~ZaziDPPushServiceProtocol() = default;
    // A disabled record is registered at once; otherwise the system is asked for remote
    // notifications, and its answer reaches the application's delegate.
    virtual void startWithConfig(std::shared_ptr<ZaziDPPushConfig> config, std::optional<std::string> clientToken) = 0;
    virtual void registerDevice(std::shared_ptr<ZaziDPPushConfig> config) = 0;
    virtual void sendTrackingEventWithPushId(const std::string& pushId, const std::string& pnType, const std::string& applicationState) = 0;
    virtual void getInAppNotificationsForUserAlias(const std::string& userAlias, std::optional<std::string> clientToken) = 0;
    // The in-app request for the alias and client token of the last start.
    virtual void getInAppNotificationsWithTimer() = 0;
    virtual std::shared_ptr<ZaziDPPushConnectionDelegate> notificationDelegate() const = 0;
    virtual void setNotificationDelegate(std::weak_ptr<ZaziDPPushConnectionDelegate> delegate) = 0;
};

} // namespace Zazi::Vanta
