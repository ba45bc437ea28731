#pragma once
// Test doubles of the push component's surroundings: a transport that records every request the
// push client's HTTP layer sends and answers it from the test's table, a scripted remote-
// notification provider, recording application and connection delegates, a backend environment
// whose values the test sets, and a tracking front that records its events.
#include "sdk/core/VantaEnvironmentDataContainer.h"
#include "sdk/core/VantaHttpRequest.h"
#include "sdk/push/VantaPushOrraImpl.h"
#include "sdk/push/VantaPushOrraNetworkAdapter.h"
#include "sdk/push/ZaziDPApplication.h"
#include "sdk/push/ZaziDPPushServiceProtocol.h"
#include "sdk/tracking/VantaTracking.h"

#include <json/reader.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace TestSupport {

class FakePushTransport {
public:
    struct Sent {
        std::string mMethod;
        std::string mUrl;
        Zazi::Vanta::VantaHttpHeaders mHeaders;
        std::string mBody;

        ::Json::Value Json() const {
            ::Json::Value value;
            ::Json::Reader().parse(mBody, value);
            return value;
        }
        std::string Header(const std::string& name) const {
            auto found = mHeaders.find(name);
            return found == mHeaders.end() ? "(none)" : found->second;
        }
    };
    struct Answer {
        Answer(int32_t status = 200, std::string body = "", std::optional<int32_t> errorCode = std::nullopt)
            : mStatus(status), mBody(std::move(body)), mErrorCode(errorCode) {}
        int32_t mStatus;
        std::string mBody;
        // A transport failure: the error's code (with status 0).
        std::optional<int32_t> mErrorCode;
    };
    using AnswerFunction = std::function<void(int32_t, Zazi::Vanta::VantaBytes, std::shared_ptr<const Zazi::Vanta::VantaError>)>;

    // Installs itself as the push component's transport for the test's life.
    FakePushTransport() { Zazi::Vanta::VantaPushOrraImpl::setTransport(Function()); }
    ~FakePushTransport() { Zazi::Vanta::VantaPushOrraImpl::setTransport(nullptr); }
    FakePushTransport(const FakePushTransport&) = delete;
    FakePushTransport& operator=(const FakePushTransport&) = delete;

    // The transport as a function, for an adapter made by the test.
    Zazi::Vanta::VantaPushOrraTransport Function() {
        return [this](std::shared_ptr<Zazi::Vanta::VantaHttpRequest> request, AnswerFunction answer) {
            std::unique_lock<std::mutex> guard(mLock);
            const Zazi::Vanta::VantaBytes& data = request->data();
            mSent.push_back(Sent{request->methodText(), request->url(), request->headers(), std::string(data.begin(), data.end())});
            if (mQueued.empty()) {
                mWaiting.push_back(std::move(answer));
                return;
            }
            Answer next = mQueued.front();
            mQueued.pop_front();
            guard.unlock();
            Deliver(next, answer);
        };
    }

    void Queue(Answer answer) {
        std::lock_guard<std::mutex> guard(mLock);
        mQueued.push_back(std::move(answer));
    }
    // Answers the oldest request still waiting; false when none waits.
    bool AnswerWaiting(const Answer& answer) {
        AnswerFunction function;
        {
            std::lock_guard<std::mutex> guard(mLock);
            if (mWaiting.empty()) return false;
            function = std::move(mWaiting.front());
            mWaiting.pop_front();
        }
        Deliver(answer, function);
        return true;
    }
    std::vector<Sent> SentRequests() const {
        std::lock_guard<std::mutex> guard(mLock);
        return mSent;
    }

private:
    static void Deliver(const Answer& answer, const AnswerFunction& function) {
        std::shared_ptr<const Zazi::Vanta::VantaError> error;
        if (answer.mErrorCode) error = Zazi::Vanta::VantaError::errorWithErrorCode(*answer.mErrorCode, "transport failed");
        function(answer.mStatus, Zazi::Vanta::VantaBytes(answer.mBody.begin(), answer.mBody.end()), error);
    }

    mutable std::mutex mLock;
    std::vector<Sent> mSent;
    std::deque<Answer> mQueued;
    std::deque<AnswerFunction> mWaiting;
};

// The system's remote notifications as the test scripts them: every registration is recorded,
// and answered at once with the scripted token or failure, or left for the test to answer.
class ScriptedRemoteNotifications final : public Zazi::Vanta::ZaziDPRemoteNotificationProvider {
public:
    enum class Script { Token, Failure, Hold };

    bool supportsUserNotificationSettings() const override { return mSupportsSettings; }
    void registerUserNotificationSettings(Zazi::Vanta::ZaziDPApplication&, uint32_t types) override {
        mCalls.push_back("settings:" + std::to_string(types));
    }
    void registerForRemoteNotifications(Zazi::Vanta::ZaziDPApplication& application) override {
        mCalls.push_back("remote");
        Answer(application);
    }
    void registerForRemoteNotificationTypes(Zazi::Vanta::ZaziDPApplication& application, uint32_t types) override {
        mCalls.push_back("types:" + std::to_string(types));
        Answer(application);
    }

    Script mScript = Script::Token;
    bool mSupportsSettings = true;
    std::vector<uint8_t> mToken = {0x0A, 0xFF, 0x00, 0x7B};
    std::vector<std::string> mCalls;

private:
    void Answer(Zazi::Vanta::ZaziDPApplication& application) {
        if (mScript == Script::Token) application.didRegisterForRemoteNotificationsWithDeviceToken(mToken);
        if (mScript == Script::Failure) {
            application.didFailToRegisterForRemoteNotificationsWithError(Zazi::Vanta::VantaError::errorWithErrorCode(3010, "refused"));
        }
    }
};

// An application delegate that takes the messages it is given and writes each one it runs, with
// its own name, to a log that several delegates may share.
class RecordingAppDelegate final : public Zazi::Vanta::ZaziDPApplicationDelegate {
public:
    using Selector = Zazi::Vanta::ZaziDPAppDelegateSelector;

    RecordingAppDelegate(std::string name, std::set<Selector> takes, std::shared_ptr<std::vector<std::string>> log)
        : mName(std::move(name)), mTakes(std::move(takes)), mLog(std::move(log)) {}

    bool respondsToSelector(Selector selector) const override { return mTakes.count(selector) > 0; }
    bool invoke(const Zazi::Vanta::ZaziDPAppDelegateInvocation& invocation) override {
        mLog->push_back(mName + ":" + std::to_string(static_cast<int>(invocation.selector)));
        mInvocations.push_back(invocation);
        return true;
    }

    std::string mName;
    std::set<Selector> mTakes;
    std::shared_ptr<std::vector<std::string>> mLog;
    std::vector<Zazi::Vanta::ZaziDPAppDelegateInvocation> mInvocations;
};

class RecordingPushDelegate final : public Zazi::Vanta::ZaziDPPushConnectionDelegate {
public:
    struct Event {
        std::string mKind;  // "registration", "error", "tracking", "inapp"
        int32_t mStatus = 0;
        std::string mBody;
        std::shared_ptr<const Zazi::Vanta::VantaError> mError;
    };

    void receivedRegistrationData(const std::vector<uint8_t>& data, int32_t statusCode) override {
        mEvents.push_back({"registration", statusCode, std::string(data.begin(), data.end()), nullptr});
    }
    void connectionError(std::shared_ptr<const Zazi::Vanta::VantaError> error) override {
        mEvents.push_back({"error", error ? error->code() : 0, "", error});
    }
    void receivedEventTrackingResponseWithData(const std::vector<uint8_t>& data, int32_t statusCode) override {
        mEvents.push_back({"tracking", statusCode, std::string(data.begin(), data.end()), nullptr});
    }
    void receivedInAppNotificationResponseWithData(const std::vector<uint8_t>& data, int32_t statusCode) override {
        mEvents.push_back({"inapp", statusCode, std::string(data.begin(), data.end()), nullptr});
    }

    std::vector<Event> mEvents;
};

// The backend environment with the values the test gives; whether its last start-up succeeded is
// told by whether its data is there.
class FakeVentrixEnvironment final : public Zazi::Vanta::VantaVentrixEnvironment {
public:
    using Text = std::optional<std::string>;

    Text getZaziDeviceId() override { return mDeviceId; }
    Text getVentrixId() override { return std::nullopt; }
    Text getSellId() override { return mSellId; }
    Text getProductId() override { return mProductId; }
    Text getZaziHardwareId() override { return std::nullopt; }
    Text getKernexClientId() override { return std::nullopt; }
    Text getKernexClientSecret() override { return std::nullopt; }
    Text getMdmAppKey() override { return std::nullopt; }
    Text getServerUrlWithKey(const std::string& key) override {
        auto found = mServerUrls.find(key);
        return found == mServerUrls.end() ? std::nullopt : Text(found->second);
    }
    int32_t getLatestAppVersionCheckResult() override { return 0; }
    int32_t getTrackingPostInterval() override { return -1; }
    bool isDataAvailable() override { return mDataAvailable; }
    bool isUpdateInProgress() override { return false; }
    std::shared_ptr<const Zazi::Vanta::VantaError> checkAndInitiateVentrixEnvironmentUpdate() override { return nullptr; }
    Text getAnonymousUserToken() override { return std::nullopt; }

    bool mDataAvailable = true;
    Text mDeviceId = "device-7";
    Text mSellId = "sell-3";
    Text mProductId = "game 12/34";
    std::map<std::string, std::string> mServerUrls = {{"ens.url", "https://push.test"}};
};

class RecordingTracking final : public Zazi::Vanta::VantaTracking {
public:
    void logEvent(const std::string& type, const ::Json::Value& parameters) override { mEvents.emplace_back(type, parameters); }
    std::vector<std::pair<std::string, ::Json::Value>> mEvents;
};

} // namespace TestSupport
