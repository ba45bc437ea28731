// What the push component reads from outside: the push service's answers (status and body,
// the body read as text) and the payload of a received push note. The input's first byte
// chooses the answer's status; the rest is the answer's body, then the payload's JSON text.
#include "fuzz/FuzzSupport.h"

#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaLog.h"
#include "sdk/core/VantaMainRunLoop.h"
#include "sdk/push/VantaPushOrraImpl.h"
#include "sdk/push/VantaPushOrraNetworkAdapter.h"
#include "sdk/push/ZaziDPApplication.h"
#include "sdk/push/ZaziDPPushConfig.h"
#include "sdk/push/ZaziDPPushService.h"

#include <json/reader.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace Zazi::Vanta;

void QuietPushConsole(const char*, void*) {}

constexpr int32_t kPushFuzzStatuses[] = {200, 201, 299, 0, 301, 401, 404, 500, -1, 2147483647};

// Every request reaches exactly one delegate call; an answer's carries the answer's body.
class PushFuzzDelegate final : public ZaziDPPushConnectionDelegate {
public:
    void receivedRegistrationData(const std::vector<uint8_t>& data, int32_t) override { Check(data); }
    void connectionError(std::shared_ptr<const VantaError> error) override {
        auto pushError = std::dynamic_pointer_cast<const ZaziDPPushError>(error);
        if (!pushError) std::abort();
        // The client's own refusal (an in-app request without alias or token) carries no body.
        if (pushError->domain() == ZaziDPPushError::kDomain) {
            ++mCalls;
            return;
        }
        if (!pushError->responseBody()) std::abort();
        Check(*pushError->responseBody());
    }
    void receivedEventTrackingResponseWithData(const std::vector<uint8_t>& data, int32_t) override { Check(data); }
    void receivedInAppNotificationResponseWithData(const std::vector<uint8_t>& data, int32_t) override { Check(data); }

    std::vector<uint8_t> mExpected;
    int mCalls = 0;

private:
    void Check(const std::vector<uint8_t>& data) {
        ++mCalls;
        if (data != mExpected) std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = [] {
        FuzzSupport::UseScratchHome();
        VantaLogImpl::setConsoleSink(&QuietPushConsole, nullptr);
        VantaBaseCore::getInstance();
        VantaBase::setupVanta();
        return true;
    }();
    (void)started;
    if (size == 0) return 0;
    const int32_t status = kPushFuzzStatuses[data[0] % std::size(kPushFuzzStatuses)];
    const std::vector<std::string> parts = FuzzSupport::SplitParts(data + 1, size - 1, 2);
    const std::string body = parts.empty() ? std::string() : parts[0];
    const std::string payloadText = parts.size() > 1 ? parts[1] : std::string();

    // The service's answer rule over the body as it came.
    auto delegate = std::make_shared<PushFuzzDelegate>();
    delegate->mExpected.assign(body.begin(), body.end());
    VantaPushOrraTransport transport = [status, &body](std::shared_ptr<VantaHttpRequest>, auto answer) {
        answer(status, VantaBytes(body.begin(), body.end()), nullptr);
    };
    auto service = std::make_shared<ZaziDPPushService>("https://push.fuzz", "game", "app", "key", "secret",
                                                       std::make_shared<VantaPushOrraNetworkAdapter>(transport), delegate, nullptr);
    service->registerDevice(std::make_shared<ZaziDPPushConfig>());
    service->sendTrackingEventWithPushId("p", "t", "NOTIFICATION_OPENED");
    service->getInAppNotificationsForUserAlias(payloadText, body);
    VantaMainRunLoop::runDueTimers();
    if (delegate->mCalls != 3) std::abort();
    VantaPushOrraHttpResponse response(status, VantaBytes(body.begin(), body.end()), nullptr);
    if (std::optional<std::string> text = response.bodyAsString(); text && *text != body) std::abort();

    // A received push note, in each application state.
    ::Json::Value payload;
    ::Json::Reader().parse(payloadText, payload);
    const int32_t flag = VantaPushOrraImpl::ensEventsFlag(payload.isObject() ? payload["ensEvents"] : payload);
    if (flag < 0 || flag > 3) std::abort();
    if (std::shared_ptr<VantaPushOrra> push = VantaPushOrra::getComponent()) {
        ZaziDPApplication& application = ZaziDPApplication::sharedApplication();
        for (int32_t state = 0; state <= 3; ++state) {
            application.setApplicationState(state);
            push->trackPNReceivedByApplication(application, payload);
        }
    }
    return 0;
}
