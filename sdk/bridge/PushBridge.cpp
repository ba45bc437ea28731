/*
 * Hands the push service's answers to native callbacks as a status and a text. Each handler first
 * writes a log line and then calls its own callback, so an answer is logged even when no callback
 * is set.
 */
#include "sdk/bridge/PushBridge.h"

#include "sdk/core/VantaLog.h"
#include "sdk/push/ZaziDPPushService.h"

#include <string>

namespace Zazi::Vanta {

namespace {

// The answers' bodies may carry the device's registration and its tokens: the log names the
// answer and its size, never its bytes.
void LogPushAnswer(const char* what, size_t bytes) {
    VantaLog::getComponent().writeMessage(kVantaLogDebug, "Push Notification %s: %zu bytes", what, bytes);
}

// The bytes carry no terminator, so they are copied into a string first. The pointer passed on is
// valid only during the callback, which must copy the text to keep it. Empty data arrives as an
// empty text, not as null.
void CallWithText(const PNDelegate::Callback& callback, int32_t status, const std::vector<uint8_t>& data) {
    if (callback.empty()) return;
    const std::string text(data.begin(), data.end());
    callback(status, text.c_str());
}

} // namespace

void PNDelegate::receivedRegistrationData(const std::vector<uint8_t>& data, int32_t statusCode) {
    LogPushAnswer("Recieved Registration Data", data.size());
    CallWithText(registerCallback, statusCode, data);
}

void PNDelegate::connectionError(std::shared_ptr<const VantaError> error) {
    // Only a ZaziDPPushError can carry a response body. For another error type, or a null error,
    // the cast gives null and the callback receives an empty text.
    const auto* pushError = dynamic_cast<const ZaziDPPushError*>(error.get());
    const std::vector<uint8_t> body =
        pushError && pushError->responseBody() ? *pushError->responseBody() : std::vector<uint8_t>();
    VantaLog::getComponent().writeMessage(kVantaLogDebug, "Push Notification Connection Error: %s",
                                          error ? error->description().c_str() : "(none)");
    // The status is always 0 here, and the error's description goes only to the log.
    CallWithText(errorCallback, 0, body);
}

void PNDelegate::receivedEventTrackingResponseWithData(const std::vector<uint8_t>& data, int32_t statusCode) {
    LogPushAnswer("Received Event Tracking Response", data.size());
    CallWithText(trackingCallback, statusCode, data);
}

void PNDelegate::receivedInAppNotificationResponseWithData(const std::vector<uint8_t>& data, int32_t statusCode) {
    LogPushAnswer("Received In App Notification Response", data.size());
    CallWithText(inAppCallback, statusCode, data);
}

} // namespace Zazi::Vanta
