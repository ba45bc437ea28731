#pragma once
// The thin layer between the rewarded-video network and the rewarded-video manager: the listener
// through which the manager hears the network's events, the wrapper the manager embeds and calls,
// and the delegate that talks to the network and passes its events on.
//
// The network itself is a provider (IRewardedVideoProvider), chosen once at start-up. This system
// has no rewarded-video network, so the product's provider has no videos: its initialisation
// answers "not available" for videos and for the offer wall, and nothing is ever shown. Tests set
// a provider that holds videos.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::thirdparty::adj {

class SuperSonicListener {
public:
    virtual ~SuperSonicListener() = default;
    // A rewarded video earned its reward.
    virtual void OnVideoRewarded(int amount, const char* rewardName) = 0;
    virtual void OnOfferWallAvailabilityChanged(bool available) = 0;
    virtual void OnVideoAvailabilityChanged(bool available) = 0;
    virtual void OnOfferWallClosed() = 0;
    virtual void OnVideoClosed() = 0;
    // Never raised by this bridge.
    virtual void OnAdStateChanged(int state) = 0;
};

// The process's one wrapper, embedded in the manager: it forwards every event to its listener.
class SuperSonic : public SuperSonicListener {
public:
    SuperSonic();
    ~SuperSonic() override;
    SuperSonic(const SuperSonic&) = delete;
    SuperSonic& operator=(const SuperSonic&) = delete;

    // Null while no wrapper exists: the network's events are then dropped.
    static SuperSonic* GetInstance();

    void SetListener(SuperSonicListener* listener) { mListener = listener; }
    void SetUserId(const char* text);
    void SetApplicationKey(const char* text);
    void SetClientVersion(const char* text);
    void Initialize();
    void ShowRewardedVideo(const char* placement);
    // Opens the offer wall only when the network reports it available.
    void ShowOfferWall();
    bool IsOfferWallEnabled();

    void OnVideoRewarded(int amount, const char* rewardName) override;
    void OnOfferWallAvailabilityChanged(bool available) override;
    void OnVideoAvailabilityChanged(bool available) override;
    void OnOfferWallClosed() override;
    void OnVideoClosed() override;
    void OnAdStateChanged(int state) override;

private:
    SuperSonicListener* mListener = nullptr;
};

} // namespace Zazi::thirdparty::adj

class SupersoniciOS;

// The rewarded-video network. It answers through the delegate's events, within the call or later,
// always on the main thread.
class IRewardedVideoProvider {
public:
    virtual ~IRewardedVideoProvider() = default;
    // Answers with the rewarded-video and offer-wall initialisation events.
    virtual void Initialize(SupersoniciOS& sdk) = 0;
    // Answers with opened, rewarded (when watched) and closed, or with a failure.
    virtual void ShowRewardedVideo(SupersoniciOS& sdk, const char* placement) = 0;
    virtual bool IsOfferWallAvailable() = 0;
    virtual void ShowOfferWall(SupersoniciOS& sdk) = 0;
    // A network of this machine (the house-ad sandbox): it needs no connection.
    virtual bool IsLocalSandbox() const { return false; }
};

// The product's provider: no videos and no offer wall, said at initialisation.
class NoRewardedVideoProvider : public IRewardedVideoProvider {
public:
    void Initialize(SupersoniciOS& sdk) override;
    void ShowRewardedVideo(SupersoniciOS& sdk, const char* placement) override;
    bool IsOfferWallAvailable() override { return false; }
    // Never reached: the wrapper opens no unavailable offer wall.
    void ShowOfferWall(SupersoniciOS&) override {}
};

// The network's delegate: it keeps what the network is initialised with and turns the network's
// events into the wrapper's. One instance, made on first use and kept for the process.
class SupersoniciOS {
public:
    // The notifications that stop and restart the frame loop around a full-screen video.
    static constexpr const char* kStopAnimation = "STOP_ANIMATION";
    static constexpr const char* kStartAnimation = "START_ANIMATION";

    static SupersoniciOS& Shared();
    // Not owned; null restores the product's provider.
    static void SetProvider(IRewardedVideoProvider* provider);

    void SetUserId(const char* text) { mUserId = text ? text : ""; }
    void SetApplicationKey(const char* text) { mAppKey = text ? text : ""; }
    void SetClientVersion(const char* text) { mClientVersion = text ? text : ""; }
    const kelvstl::string& GetUserId() const { return mUserId; }
    const kelvstl::string& GetApplicationKey() const { return mAppKey; }
    const kelvstl::string& GetClientVersion() const { return mClientVersion; }
    // The custom parameters handed to the network at initialisation.
    const kelvstl::string& GetRewardTitle() const { return mRewardTitle; }

    void Initialize();
    void ShowRewardedVideo(const char* placement);
    void ShowOfferWall();
    bool IsOfferWallAvailable();
    bool IsLocalSandbox();

    // ---- The network's events ----------------------------------------------------------------
    // These change nothing in the game: the network's initialisation of videos, a video's end
    // before its close, a failed offer-wall show and a failed credit query.
    void OnRewardedVideoInitialised() {}
    void OnRewardedVideoEnded() {}
    void OnOfferWallShowFailed(const char*) {}
    void OnGetOfferWallCreditsFailed(const char*) {}
    void OnRewardedVideoInitFailed(const char* error);
    void OnRewardedVideoOpened();
    void OnRewardedVideoAvailabilityChanged(bool available);
    void OnRewardedVideoClosed();
    void OnRewardedVideoRewarded(int amount, const char* rewardName);
    void OnRewardedVideoFailed(const char* error);
    void OnOfferWallInitialised();
    void OnOfferWallInitFailed(const char* error);
    void OnOfferWallShown();
    void OnOfferWallClosed();
    // Credits on the offer wall reach the game through the award poller: accepted, passed on to
    // no one.
    bool OnOfferWallCredit() { return true; }

private:
    SupersoniciOS() = default;
    IRewardedVideoProvider& Provider();

    kelvstl::string mUserId;
    kelvstl::string mAppKey;
    kelvstl::string mClientVersion;
    kelvstl::string mRewardTitle;
    // A video was asked for and has neither opened nor failed yet.
    bool mVideoRequested = false;
};
