/*
 * A registration answer and a connection error both end in PostNotice, which keeps the text in one
 * string shared by the whole process and posts the notice by name alone, so observers fetch the
 * text through LastNoticeText. Event-tracking and in-app answers stop at a trace line.
 */
#include "services/ads/PNConnectionDelegate.h"

#include "platform/NotificationCenter.h"
#include "runtime/Trace.h"
#include "sdk/core/VantaError.h"

namespace Zazi::RivoriApp {

namespace {

std::string sLastNoticeText;

// The text is stored before the post, so an observer that calls LastNoticeText while the post runs
// finds this notice's text. The next notice overwrites it.
void PostNotice(const char* name, std::string text) {
    sLastNoticeText = std::move(text);
    Brasq::NotificationCenter::Post(name);
}

void LogAnswer(const char* what, int32_t statusCode, size_t bodyBytes) {
    ZAZI_TRACE(1, "RivoriApp", 0, "%s: status %d, %zu bytes", what, static_cast<int>(statusCode), bodyBytes);
}

} // namespace

// Status 404 with the body "gone" gives "404: gone"; an empty body still gives "404: ".
std::string PNConnectionDelegate::StatusText(int32_t statusCode, const std::vector<uint8_t>& body) {
    return std::to_string(statusCode) + ": " + std::string(body.begin(), body.end());
}

const std::string& PNConnectionDelegate::LastNoticeText() { return sLastNoticeText; }

void PNConnectionDelegate::receivedRegistrationData(const std::vector<uint8_t>& data, int32_t statusCode) {
    LogAnswer("Push registration answer", statusCode, data.size());
    // Only an answer the service accepted is a registration; any other is its failure.
    const bool accepted = statusCode >= 200 && statusCode < 300;
    PostNotice(accepted ? kRegisteredNotice : kErrorNotice, StatusText(statusCode, data));
}

void PNConnectionDelegate::connectionError(std::shared_ptr<const Vanta::VantaError> error) {
    // A null error still posts the error notice, with "unknown error" as its text.
    const std::string description = error ? error->description() : std::string("unknown error");
    ZAZI_TRACE(1, "RivoriApp", 0, "Push registration error: %s", description.c_str());
    PostNotice(kErrorNotice, description);
}

void PNConnectionDelegate::receivedEventTrackingResponseWithData(const std::vector<uint8_t>& data, int32_t statusCode) {
    LogAnswer("Push event tracking answer", statusCode, data.size());
}

void PNConnectionDelegate::receivedInAppNotificationResponseWithData(const std::vector<uint8_t>& data, int32_t statusCode) {
    LogAnswer("Push in-app notification answer", statusCode, data.size());
}

} // namespace Zazi::RivoriApp
