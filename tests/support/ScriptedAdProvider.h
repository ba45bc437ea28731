#pragma once
// The ad networks of the tests: a display-ad and video-ad provider driven from a table of
// answers per unit id (fill, or fail with a code; at once, or held until the test lets it go),
// recording every request. Set with GoogleMobileAds::SetProvider and GoogleIMAiOS::SetProvider;
// the destructor puts the no-fill provider back.
#include "services/ads/AdProviders.h"
#include "services/ads/GoogleIMAiOS.h"
#include "services/ads/GoogleMobileAds.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace TestSupport {

class ScriptedAdProvider : public IDisplayAdProvider, public IVideoAdProvider {
public:
    struct Answer {
        // 0: an ad arrives; any other code: the request fails with it.
        int32_t mErrorCode = 0;
        // Held answers wait for Release.
        bool mHeld = false;
    };
    struct Call {
        std::string mWhat;
        std::string mUnitId;
        std::string mLanguage;
        std::string mTestDevice;
        int32_t mTagForChild = 2;
    };

    ScriptedAdProvider() {
        GoogleMobileAds::SetProvider(this);
        GoogleIMAiOS::SetProvider(this);
    }
    ~ScriptedAdProvider() override {
        GoogleMobileAds::SetProvider(nullptr);
        GoogleIMAiOS::SetProvider(nullptr);
    }
    ScriptedAdProvider(const ScriptedAdProvider&) = delete;
    ScriptedAdProvider& operator=(const ScriptedAdProvider&) = delete;

    // Unit ids (or video addresses) without an entry get no fill.
    void Script(const std::string& unitId, Answer answer) { mAnswers[unitId] = answer; }

    void RequestBanner(GoogleMobileAds& ads, const char* unitId, const AdRequest& request) override {
        Record("banner", unitId, request);
        Deliver(unitId, [&ads, id = std::string(unitId)](int32_t code) {
            if (code == 0) ads.OnBannerReceived(id.c_str());
            else ads.OnBannerFailed(id.c_str(), code);
        });
    }
    void RequestInterstitial(GoogleMobileAds& ads, const char* unitId, const AdRequest& request) override {
        Record("interstitial", unitId, request);
        Deliver(unitId, [&ads, id = std::string(unitId)](int32_t code) {
            if (code == 0) ads.OnInterstitialReceived(id.c_str());
            else ads.OnInterstitialFailed(id.c_str(), code);
        });
    }
    void PresentInterstitial(GoogleMobileAds&, const char* unitId) override { Record("present", unitId, AdRequest()); }

    void RequestAds(GoogleIMAiOS& ima, const char* adTagUrl) override {
        Record("video", adTagUrl, AdRequest());
        Deliver(adTagUrl, [&ima](int32_t code) {
            if (code == 0) ima.OnAdsLoaded();
            else ima.OnAdsLoadingFailed(code, "scripted failure");
        });
    }
    void StartAd(GoogleIMAiOS&) override { mCalls.push_back(Call{"start", "", "", "", 2}); }
    void PauseAd() override { mCalls.push_back(Call{"pause", "", "", "", 2}); }
    void ResumeAd() override { mCalls.push_back(Call{"resume", "", "", "", 2}); }
    void DestroyAd() override { mCalls.push_back(Call{"destroy", "", "", "", 2}); }

    // Delivers every held answer, in request order.
    void ReleaseHeld() {
        std::vector<std::function<void()>> held;
        held.swap(mHeld);
        for (auto& deliver : held) deliver();
    }
    size_t GetHeldCount() const { return mHeld.size(); }

    // The requests of that kind ("banner", "interstitial", "video", "present", "start", ...).
    int Count(const std::string& what) const {
        int count = 0;
        for (const Call& call : mCalls) count += call.mWhat == what;
        return count;
    }
    // The requests of that kind for that unit id.
    int Count(const std::string& what, const std::string& unitId) const {
        int count = 0;
        for (const Call& call : mCalls) count += call.mWhat == what && call.mUnitId == unitId;
        return count;
    }
    const std::vector<Call>& GetCalls() const { return mCalls; }

private:
    void Record(const char* what, const char* unitId, const AdRequest& request) {
        mCalls.push_back(Call{what, unitId ? unitId : "", request.mLanguage, request.mTestDeviceId, request.mTagForChild});
    }
    template <typename Delivery>
    void Deliver(const char* unitId, Delivery deliver) {
        auto found = mAnswers.find(unitId ? unitId : "");
        const int32_t code = found == mAnswers.end() ? kAdErrorNoFill : found->second.mErrorCode;
        if (found != mAnswers.end() && found->second.mHeld) mHeld.push_back([deliver, code] { deliver(code); });
        else deliver(code);
    }

    std::map<std::string, Answer> mAnswers;
    std::vector<Call> mCalls;
    std::vector<std::function<void()>> mHeld;
};

} // namespace TestSupport
