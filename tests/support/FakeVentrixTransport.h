/*
 * Installs a callback as the transport and keeps the calls that reach it. Each call is recorded
 * first, then takes the oldest queued reply, or leaves its handler in a waiting list from which
 * Answer takes the oldest. One mutex guards the three lists, and handlers run with it released.
 * Replies built with Json or Error go to Queue before the call or to Answer after it.
 */
#pragma once
// The backend start-up requests' transport for one test: every call is recorded; it is answered
// at once from the queued answers, or waits until the test answers it.
#include "sdk/core/VantaError.h"
#include "sdk/core/VantaVentrixEnvironmentUpdater.h"

#include <json/reader.h>

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace TestSupport {

class FakeVentrixTransport {
public:
    using Reply = Zazi::Vanta::VantaVentrixEnvironmentUpdater::Reply;
    struct Call {
        std::string baseUrl;
        std::string api;
        Zazi::Vanta::VantaVentrixRequest::Parameters parameters;
    };

    FakeVentrixTransport() {
        // The callback keeps a pointer to this object, so the destructor takes it out again before
        // the members go, and copying is deleted.
        Zazi::Vanta::VantaVentrixEnvironmentUpdater::setTransport(
            [this](const std::string& baseUrl, const std::string& api, Zazi::Vanta::VantaVentrixRequest::Parameters parameters,
                   Zazi::Vanta::VantaVentrixEnvironmentUpdater::ReplyHandler handler) {
                std::unique_lock<std::mutex> guard(mLock);
                mCalls.push_back(Call{baseUrl, api, std::move(parameters)});
                if (mQueued.empty()) {
                    mWaiting.push_back(std::move(handler));
                    return;
                }
                Reply reply = std::move(mQueued.front());
                mQueued.pop_front();
                // The handler may start the next request at once, which comes back into this
                // callback; std::mutex is not recursive, so the lock has to be released first.
                guard.unlock();
                handler(std::move(reply));
            });
    }
    ~FakeVentrixTransport() { Zazi::Vanta::VantaVentrixEnvironmentUpdater::setTransport(nullptr); }
    FakeVentrixTransport(const FakeVentrixTransport&) = delete;
    FakeVentrixTransport& operator=(const FakeVentrixTransport&) = delete;

    static Reply Json(const std::string& text) {
        ::Json::Value value;
        ::Json::Reader().parse(text, value);
        return Reply{nullptr, value};
    }
    // A failed exchange (an SDK or transport code), or the backend's negative result code.
    static Reply Error(int32_t code) {
        // A code of -5 gives an error in the server domain, while -1001 and codes from 0 up go
        // through the general error factory.
        if (code < 0 && code != -1001) {
            return Reply{std::make_shared<Zazi::Vanta::VantaError>(nullptr, Zazi::Vanta::VantaError::kServerDomain, code, "refused"), std::nullopt};
        }
        return Reply{Zazi::Vanta::VantaError::errorWithErrorCode(code, "failed"), std::nullopt};
    }

    // Serves later calls only: a call that is already waiting stays so until Answer takes it.
    void Queue(Reply reply) {
        std::lock_guard<std::mutex> guard(mLock);
        mQueued.push_back(std::move(reply));
    }
    // Answers the oldest waiting call; false when none waits.
    bool Answer(Reply reply) {
        Zazi::Vanta::VantaVentrixEnvironmentUpdater::ReplyHandler handler;
        {
            std::lock_guard<std::mutex> guard(mLock);
            if (mWaiting.empty()) return false;
            // Moved out under the lock so that it can run after the lock is released.
            handler = std::move(mWaiting.front());
            mWaiting.pop_front();
        }
        handler(std::move(reply));
        return true;
    }
    std::vector<Call> Calls() const {
        std::lock_guard<std::mutex> guard(mLock);
        return mCalls;
    }
    std::vector<std::string> Apis() const {
        std::lock_guard<std::mutex> guard(mLock);
        std::vector<std::string> apis;
        for (const Call& call : mCalls) apis.push_back(call.api);
        return apis;
    }
    size_t Waiting() const {
        std::lock_guard<std::mutex> guard(mLock);
        return mWaiting.size();
    }

private:
    mutable std::mutex mLock;
    std::vector<Call> mCalls;
    std::deque<Reply> mQueued;
    std::deque<Zazi::Vanta::VantaVentrixEnvironmentUpdater::ReplyHandler> mWaiting;
};

} // namespace TestSupport
