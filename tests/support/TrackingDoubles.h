/*
 * Runs a real tracking implementation with its surroundings swapped out: the template derives from
 * the implementation and overrides the hooks that reach the environment, network state, stores and
 * server. A post handed to sendPostRequest is recorded, then either completed at once with the
 * oldest queued outcome or parked until Answer completes it. One mutex guards the bodies, outcomes
 * and parked completions, since the worker and the test may touch them from different threads;
 * completions run after it is released. A separate front double keeps the events and session
 * values it is given.
 */
#pragma once
// A tracking implementation (the backend's or the server-to-server one) for one test: its backend environment, network state,
// first-install setting and posts are the test's. Posts are answered from the queued outcomes
// in order, or held until the test answers them; every body is recorded. It keeps its stores
// under its own id, apart from the core's registered tracking components.
#include "sdk/core/VantaEnvironmentDataContainer.h"
#include "sdk/core/VantaPersistenceServiceImpl.h"
#include "sdk/core/VantaVentrixNetworkImpl.h"
#include "sdk/tracking/VantaTrackingS2SImpl.h"
#include "sdk/tracking/VantaTrackingVentrixImpl.h"

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace TestSupport {

// The identifiers are fixed; a test varies the four public fields at the end. They have no lock,
// so set them before work that reads them is running on another thread.
class ScriptedTrackingEnvironment final : public Zazi::Vanta::VantaVentrixEnvironment {
public:
    const char* getComponentId() const override { return "test.environment"; }
    std::optional<std::string> getZaziDeviceId() override { return std::string("device-7"); }
    std::optional<std::string> getVentrixId() override { return std::string("backend-9"); }
    std::optional<std::string> getSellId() override { return mSellId; }
    std::optional<std::string> getProductId() override { return std::string("55"); }
    std::optional<std::string> getZaziHardwareId() override { return std::string("hw-3"); }
    std::optional<std::string> getKernexClientId() override { return std::nullopt; }
    std::optional<std::string> getKernexClientSecret() override { return std::nullopt; }
    std::optional<std::string> getMdmAppKey() override { return std::nullopt; }
    // Both implementations' URL keys lead to the same mTrackingUrl, so one environment serves
    // either instantiation. Resetting mTrackingUrl makes them answer nullopt, as other keys do.
    std::optional<std::string> getServerUrlWithKey(const std::string& key) override {
        if (key == Zazi::Vanta::VantaTrackingVentrixImpl::kServerUrlKey || key == Zazi::Vanta::VantaTrackingS2SImpl::kServerUrlKey) return mTrackingUrl;
        return std::nullopt;
    }
    int32_t getLatestAppVersionCheckResult() override { return 0; }
    int32_t getTrackingPostInterval() override { return mPostInterval; }
    bool isDataAvailable() override { return mDataAvailable; }
    bool isUpdateInProgress() override { return false; }
    std::shared_ptr<const Zazi::Vanta::VantaError> checkAndInitiateVentrixEnvironmentUpdate() override { return nullptr; }
    std::optional<std::string> getAnonymousUserToken() override { return std::string("token-secret"); }

    bool mDataAvailable = true;
    std::optional<std::string> mSellId = std::string("1234");
    std::optional<std::string> mTrackingUrl = std::string("https://tracking.test");
    int32_t mPostInterval = 1;
};

// Impl must be default constructible and have the virtual hooks overridden below, or the override
// specifiers stop the build.
template <class Impl>
class ScriptedTracking final : public Impl {
public:
    using PostCompletion = Zazi::Vanta::VantaTrackingImplBase::PostCompletion;
    using Outcome = Zazi::Vanta::VantaTrackingPostOutcome;
    static Outcome Ok() { return Outcome{true, true, 200}; }
    // Differs from Ok() in the second field too: Status(200) gives true, false, 200, which is not
    // a success.
    static Outcome Status(int32_t status) { return Outcome{true, false, status}; }
    // A time-out or a refused connection: an answer without an HTTP status.
    static Outcome NoAnswer() { return Outcome{true, false, 0}; }

    // The id selects the component whose stores are used, so two doubles built with the same id
    // ask for the same stores.
    explicit ScriptedTracking(std::string storeId = "test.trackingimpl.scripted") : mStoreId(std::move(storeId)) {}

    // Serves later posts only. If a post is already held, Queue(Ok()) leaves it held and answers
    // the next post; the held one needs Answer.
    void Queue(Outcome outcome) {
        std::lock_guard<std::mutex> guard(mLock);
        mAnswers.push_back(outcome);
    }
    // Answers the oldest held post; false when none is held.
    bool Answer(Outcome outcome) {
        // Moved out under the lock but called after it: a completion that leads to another post
        // would lock mLock again in sendPostRequest, and a std::mutex locked twice by one thread
        // deadlocks.
        PostCompletion completion;
        {
            std::lock_guard<std::mutex> guard(mLock);
            if (mHeld.empty()) return false;
            completion = std::move(mHeld.front());
            mHeld.pop_front();
        }
        completion(outcome);
        return true;
    }
    // Returns a copy, so the test can read it while further posts are appended.
    std::vector<::Json::Value> Bodies() const {
        std::lock_guard<std::mutex> guard(mLock);
        return mBodies;
    }
    size_t Held() const {
        std::lock_guard<std::mutex> guard(mLock);
        return mHeld.size();
    }
    // Runs on the tracking worker and waits.
    void On(const std::function<void()>& task) { this->threadManager()->runInWorkerThread(true, task); }

    std::shared_ptr<ScriptedTrackingEnvironment> mEnvironment = std::make_shared<ScriptedTrackingEnvironment>();
    // Atomic so that a test can flip it while another thread asks isNetworkUsable.
    std::atomic<bool> mNetworkUp{true};
    std::optional<std::string> mDefaultFlag;

protected:
    std::shared_ptr<Zazi::Vanta::VantaVentrixEnvironment> environment() const override { return mEnvironment; }
    bool isNetworkUsable() const override { return mNetworkUp.load(); }
    std::optional<std::string> defaultTrackingEnableFlag() const override { return mDefaultFlag; }
    std::shared_ptr<Zazi::Vanta::VantaPersistenceImpl> persistence(int32_t storage) const override {
        return Zazi::Vanta::VantaPersistenceService::getPersistenceForVantaComponent(mStoreId, storage);
    }
    // The body is recorded before an outcome is chosen, so Bodies() counts held posts too: with
    // one outcome queued, three posts give three bodies and Held() returns 2.
    void sendPostRequest(std::shared_ptr<Zazi::Vanta::VantaVentrixRequest> request, PostCompletion completion) override {
        std::optional<Outcome> answer;
        {
            std::lock_guard<std::mutex> guard(mLock);
            mBodies.push_back(request->jsonData());
            if (!mAnswers.empty()) {
                answer = mAnswers.front();
                mAnswers.pop_front();
            } else {
                mHeld.push_back(std::move(completion));
            }
        }
        // Still valid here, because the completion is moved away only when no answer was found. It
        // runs on the sender's thread, before this method returns.
        if (answer) completion(*answer);
    }

private:
    std::string mStoreId;
    mutable std::mutex mLock;
    std::deque<Outcome> mAnswers;
    std::deque<PostCompletion> mHeld;
    std::vector<::Json::Value> mBodies;
};

using ScriptedVentrixTracking = ScriptedTracking<Zazi::Vanta::VantaTrackingVentrixImpl>;
using ScriptedS2STracking = ScriptedTracking<Zazi::Vanta::VantaTrackingS2SImpl>;

} // namespace TestSupport

namespace TestSupport {

// A tracking front that records what reaches it: events, the switch and custom session values.
class RecordingTrackingFront final : public Zazi::Vanta::VantaTracking {
public:
    // Does not look at mEnabled, so events that arrive while the switch is off are recorded as
    // well.
    void logEvent(const std::string& type, const ::Json::Value& parameters) override { mEvents.emplace_back(type, parameters); }
    // Kept as text, so the number 7 is found as "7"; a second value for a key replaces the first.
    void addCustomSessionValue(const ::Json::Value& value, const std::string& key) override { mSessionValues[key] = value.asString(); }
    void removeCustomSessionValue(const std::string& key) override { mSessionValues.erase(key); }
    bool enable() override { return mEnabled; }
    void setEnable(bool enable) override { mEnabled = enable; }

    std::vector<std::pair<std::string, ::Json::Value>> mEvents;
    std::map<std::string, std::string> mSessionValues;
    bool mEnabled = true;
};

} // namespace TestSupport
