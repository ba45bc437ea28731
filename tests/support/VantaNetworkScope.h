#pragma once
// A fresh platform SDK whose network talks to the loopback test backend: the backend started
// with the test's answers (the first one answers the first ping), its CA and ping endpoint set
// as the SDK's settings, the link reported up, and the core launched. Waits are bounded.
#include "support/LoopbackBackend.h"
#include "support/VantaScope.h"

#include "sdk/core/VantaNetworkImpl.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace TestSupport {

class VantaNetworkScope {
public:
    VantaNetworkScope() {
        LinkState().store(true);
        Zazi::Vanta::VantaNetworkReachability::setLinkProbe(&LinkUp);
    }
    ~VantaNetworkScope() {
        mScope.reset();
        mBackend.reset();
        Zazi::Vanta::VantaNetworkReachability::setLinkProbe(nullptr);
    }
    VantaNetworkScope(const VantaNetworkScope&) = delete;
    VantaNetworkScope& operator=(const VantaNetworkScope&) = delete;

    // answers: the JSON elements of the answers list, after the ping's. A wrong CA is one that
    // signed nothing the backend shows.
    bool Start(const std::string& answers, const std::string& pingAnswers = "{\"status\":200}", bool rightCa = true) {
        const std::string all = answers.empty() ? pingAnswers : pingAnswers + "," + answers;
        mBackend = std::make_unique<LoopbackBackend>(VUDUDA_PYTHON3, "[" + all + "]");
        if (!mBackend->IsRunning()) return false;
        mScope = std::make_unique<VantaScope>();
        for (const auto& [key, value] : mInfo) mScope->SetInfo(key, value);
        mScope->SetInfo("VantaCaFile", rightCa ? mBackend->CaFile() : mBackend->WrongCaFile());
        mScope->SetInfo("VantaPingUrl", Url("/ping"));
        mScope->SetInfo("VantaPingFallbackUrl", Url("/ping-fallback"));
        mScope->Launch();
        return true;
    }
    // Starts and waits for the first ping to go through.
    bool StartOnline(const std::string& answers) {
        return Start(answers) && WaitFor([] { return Network()->getNetworkStatus() == Zazi::Vanta::kVantaNetworkOk; }) &&
               WaitFor([] { return Network()->queuedConnectionCount() == 0; });
    }

    // An information-dictionary entry for the SDK that Start launches.
    void SetInfo(const std::string& key, const std::string& value) { mInfo[key] = value; }

    std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(mBackend->Port()) + path; }
    LoopbackBackend& Backend() { return *mBackend; }
    VantaScope& Scope() { return *mScope; }
    static std::shared_ptr<Zazi::Vanta::VantaNetworkImpl> Network() { return Zazi::Vanta::VantaNetworkImpl::getComponent(); }

    static bool WaitFor(const std::function<bool()>& done, int seconds = 30) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    // What the link probe reports from now on (up at the start).
    static std::atomic<bool>& LinkState() {
        static std::atomic<bool> up{true};
        return up;
    }
    bool WaitForRequests(size_t count) {
        return WaitFor([this, count] { return mBackend->Requests().size() >= count; });
    }

private:
    static bool LinkUp() { return LinkState().load(); }

    std::unique_ptr<LoopbackBackend> mBackend;
    std::unique_ptr<VantaScope> mScope;
    VantaScope::Info mInfo;
};

} // namespace TestSupport
