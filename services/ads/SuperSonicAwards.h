#pragma once
// Fetches the coins the player earned on the rewarded-video network's offer wall from the game's
// award service, and hands them to the rewarded-video manager as message 723 (the poller itself
// is the payload), which credits them on the main thread.
//
// The service is asked over https only, with the player's session credential, at a growing
// interval: the first attempt at once, the next after the awake time, each later gap one second
// longer up to the sleep time; an award sets the gap to the sleep time, a rewarded video back to
// the awake time. Each award carries an id: an id is credited once, and it is acknowledged to
// the service after it was credited, so that the service lists it no more. An attempt answered
// with anything but 2xx (or not answered) ends at once and the next gap doubles (back-off).
//
// The poller runs on the main thread, stepped by game time; the request itself runs on the
// transport's worker, so nothing here ever waits.
#include "runtime/GameTimeControlled.h"
#include "runtime/MessageRC.h"
#include "runtime/kelvstl/string.h"
#include "server/HttpsPost.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Zazi::RivoriApp {

// One request at a time.
class IAwardTransport {
public:
    virtual ~IAwardTransport() = default;
    virtual void Start(HttpsPost::Request request) = 0;
    // True once the request has ended, with its outcome.
    virtual bool Poll(HttpsPost::Outcome& outcome) = 0;
    virtual void Cancel() = 0;
    // The address of a service of this machine (the ads sandbox's), asked at that address without
    // a session; null for the https service of the settings.
    virtual const char* LocalAddress() const { return nullptr; }
};

class SuperSonicAwards : public Zazi::Messaging::MessageRC, public Zazi::GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kDefaultAwakeSeconds = 10;
    static constexpr int32_t kDefaultSleepSeconds = 300;
    static constexpr int32_t kTimeoutMs = 15000;
    static constexpr size_t kMaxAnswerBytes = 15000;
    // The longest award id taken; ids are letters, digits, '-' and '_'.
    static constexpr size_t kMaxAwardIdLength = 64;

    // Where the transport comes from (tests); null restores the https one.
    using TransportFactory = std::unique_ptr<IAwardTransport> (*)();
    static void SetTransportFactory(TransportFactory factory);

    // Reads the times and the address ("GameDesignerCoefficients.SupersonicAward...") and starts
    // at once: the first attempt goes out with the next game-time tick.
    SuperSonicAwards();
    ~SuperSonicAwards() override;

    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "SuperSonicAwards"; }

    // The coins of the awards not yet taken, taken (0 when none).
    int32_t TakeCoins();
    // The awards taken were credited: their ids are acknowledged with the next request.
    void MarkTakenCredited();
    // The awards taken were refused (out of bounds): they are neither credited nor acknowledged.
    void MarkTakenRefused();
    // A rewarded video was watched: the next attempt follows after the awake time.
    void WakeUp();
    // Polling ends; a request in flight is cancelled.
    void Stop();

    bool IsStopped() const { return mStopped; }
    int32_t GetInterval() const { return mInterval; }
    int32_t GetCountdown() const { return mCountdown; }
    bool IsRequestInFlight() const { return mInFlight != kNone; }
    // The address of the award list: the service's address followed by the player's id; empty
    // when there is none or it is no https address (then no request is ever made). A service of
    // this machine gives its own address.
    const kelvstl::string& GetUrl() const { return mUrl; }

    // The awards of an answer that are not known yet: {"awards": [{"id": "..", "rewards": N}]},
    // N an integer or decimal digits; anything else adds nothing. Answers the coins added.
    int32_t ReadAnswer(const std::string& body);

private:
    enum Request { kNone, kList, kAcknowledge };
    void StartAttempt();
    void FinishAttempt(const HttpsPost::Outcome& outcome);
    HttpsPost::Request MakeRequest() const;

    std::unique_ptr<IAwardTransport> mTransport;
    kelvstl::string mUrl;
    bool mLocalService = false;
    int32_t mAwakeSeconds = kDefaultAwakeSeconds;
    int32_t mSleepSeconds = kDefaultSleepSeconds;
    int32_t mInterval = 0;
    int32_t mCountdown = 0;
    int32_t mElapsedMs = 0;
    bool mStopped = false;
    bool mFirstAttemptDue = true;
    Request mInFlight = kNone;
    int32_t mCoins = 0;
    // Listed and not taken; taken and not yet credited or refused; credited and not acknowledged.
    std::vector<std::string> mNewIds;
    std::vector<std::string> mTakenIds;
    std::vector<std::string> mToAcknowledge;
    std::vector<std::string> mAcknowledging;
    // Every id seen this run: none is taken twice.
    std::set<std::string> mKnownIds;
};

} // namespace Zazi::RivoriApp
