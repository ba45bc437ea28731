/*
 * Test doubles for the interfaces the player record calls: a test sets the answers beforehand and
 * reads the calls back afterwards. Notifications append to public vectors or bump counters, while
 * queries return public fields or search lists the test filled. The two sides are not linked, so a
 * recorded call never alters a later answer. The clock derives its Unix and calendar readings from
 * one field, which PlayerDataScope sets before handing the clock to TimeManager.
 */
#pragma once
// Stand-ins for what the player record calls above its layer: a recording command queue, a
// helper catalog filled by the test, recording telemetry and notices, scripted first-time
// challenge progress and a clock the test moves.
#include "profile/player/PlayerCommand.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/TimeManager.h"
#include "runtime/DateTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

// Commands are stored but never executed, and a sweep only counts: the list stays as it was, so a
// test can still inspect commands after the code under test has swept.
class RecordingCommandQueue : public Zazi::RivoriApp::IPlayerCommandQueue {
public:
    void AddCommand(const Zazi::RivoriApp::PlayerCommand& command) override { mCommands.push_back(command); }
    void SweepNow() override { ++mSweeps; }
    void SweepAllNow() override { ++mSweepAlls; }
    bool IsOnline() const override { return mOnline; }

    // The last command queued; the test checks that one was queued first.
    const Zazi::RivoriApp::PlayerCommand& Last() const { return mCommands.back(); }
    // Counts over everything queued since the last Clear, whatever the order; an empty queue gives
    // 0.
    int CountOfType(int32_t type) const {
        int count = 0;
        for (const auto& command : mCommands) count += command.GetType() == type ? 1 : 0;
        return count;
    }
    // Leaves mOnline as the test set it, so an offline scenario stays offline across a Clear.
    // References obtained from Last() are invalid afterwards.
    void Clear() {
        mCommands.clear();
        mSweeps = 0;
        mSweepAlls = 0;
    }

    std::vector<Zazi::RivoriApp::PlayerCommand> mCommands;
    bool mOnline = true;
    int mSweeps = 0;
    int mSweepAlls = 0;
};

// Hands out pointers and references straight into mHelpers, so they last only while the vector
// neither reallocates nor drops elements. The constructor's reserve covers 64 helpers; adding a
// 65th may move them all.
class FakeHelperCatalog : public Zazi::RivoriApp::IHelperCatalog {
public:
    const Zazi::RivoriApp::HelperInfo* FindById(int32_t id) override {
        // Linear search in insertion order: if two helpers share an id, the one added first is
        // found.
        for (const auto& helper : mHelpers) {
            if (helper.mId == id) return &helper;
        }
        return nullptr;
    }
    int32_t GetCount() override { return static_cast<int32_t>(mHelpers.size()); }
    const Zazi::RivoriApp::HelperInfo* GetAt(int32_t index) override {
        // The range check comes before the cast to size_t, so a negative index gives null and is
        // never turned into a huge one.
        return index >= 0 && index < GetCount() ? &mHelpers[static_cast<size_t>(index)] : nullptr;
    }

    // Returns the stored element, not the local copy, so a test can go on to set further fields on
    // it.
    Zazi::RivoriApp::HelperInfo& Add(int32_t id, int32_t price, bool powerUp) {
        Zazi::RivoriApp::HelperInfo helper;
        helper.mId = id;
        helper.mPrice = price;
        helper.mPowerUp = powerUp;
        // Exactly one of the two flags is set: powerUp true gives a power-up, false gives a
        // finisher.
        helper.mFinisher = !powerUp;
        mHelpers.push_back(helper);
        return mHelpers.back();
    }

    // Reserved so that pointers handed out stay valid while a test adds helpers.
    FakeHelperCatalog() { mHelpers.reserve(64); }
    std::vector<Zazi::RivoriApp::HelperInfo> mHelpers;
};

// Most reports are kept as a history, but currency changes keep only the latest items and reason,
// next to a count of how many came in.
class RecordingTelemetry : public Zazi::RivoriApp::IPlayerTelemetry {
public:
    struct HelperPurchase {
        int32_t mCost, mPremium, mCoins, mMode, mHelper;
        std::string mText;
    };

    void LogCoinsAwarded(int32_t amount, int32_t reason, const kelvstl::string&) override {
        mCoinsAwarded.push_back({amount, reason});
    }
    void LogCurrencyChange(const Zazi::RivoriApp::CurrencyItem* items, int32_t count, int32_t reason) override {
        mCurrencyReason = reason;
        // Copies the range, so the record does not depend on the caller's array after the call;
        // assign also drops the items of the previous report.
        mCurrencyItems.assign(items, items + count);
        ++mCurrencyReports;
    }
    void LogEvent70008(int32_t amount, int32_t flag, int64_t value) override { mEvents70008.push_back({amount, flag, value}); }
    void LogHelperPurchase(int32_t cost, int32_t premium, int32_t coins, int32_t mode, int32_t helper,
                           const kelvstl::string& text) override {
        mHelperPurchases.push_back({cost, premium, coins, mode, helper, std::string(text.c_str())});
    }
    void LogLevelReached(int32_t levelIndex) override { mLevelsReached.push_back(levelIndex); }

    std::vector<std::pair<int32_t, int32_t>> mCoinsAwarded;
    std::vector<Zazi::RivoriApp::CurrencyItem> mCurrencyItems;
    // Stays -1 until the first currency report arrives, and mCurrencyReports tells whether one
    // did.
    int32_t mCurrencyReason = -1;
    int mCurrencyReports = 0;
    struct Event70008 {
        int32_t mAmount, mFlag;
        int64_t mValue;
    };
    std::vector<Event70008> mEvents70008;
    std::vector<HelperPurchase> mHelperPurchases;
    std::vector<int32_t> mLevelsReached;
};

class RecordingNotices : public Zazi::RivoriApp::IPlayerNotices {
public:
    void ScheduleEnergyFullNote(int64_t seconds, int32_t id) override { mNotes.push_back({seconds, id}); }
    void SetBadgeFlag(bool flag) override { mBadge.push_back(flag); }
    void CountGameForPlacement(int32_t mode) override { mPlacements.push_back(mode); }

    std::vector<std::pair<int64_t, int32_t>> mNotes;
    std::vector<bool> mBadge;
    std::vector<int32_t> mPlacements;
};

// Every answer is a field the test scripts. Starting a set or handing over a completed challenge
// only counts, so a test that needs mSets or mFirstComplete to advance must change them itself.
class ScriptedGoalProgress : public Zazi::RivoriApp::IGoalProgress {
public:
    bool IsFtueFinished() override { return mFtueFinished; }
    int32_t GetFtueSetsCompleted() override { return mSets; }
    int64_t GetFtueExpiryTime() override { return mExpiry; }
    int64_t GetFtueTimeLeftMs() override { return mTimeLeftMs; }
    void StartNextFtueSet() override { ++mSetsStarted; }
    bool IsFirstDailyChallengeComplete() override { return mFirstComplete; }
    void OnDailyChallengeCompleted() override { ++mCompletedHandOvers; }

    bool mFtueFinished = false;
    int32_t mSets = 0;
    int64_t mExpiry = -1;
    int64_t mTimeLeftMs = 0;
    bool mFirstComplete = false;
    int mSetsStarted = 0;
    int mCompletedHandOvers = 0;
};

class RecordingPlatform : public Zazi::RivoriApp::IPlayerPlatform {
public:
    bool IsSocialLoggedIn() override { return mLoggedIn; }
    // Built afresh from the std::string on each call, so a test may change the id between calls
    // and the next one sees it.
    kelvstl::string GetVentrixId() override { return kelvstl::string(mVentrixId.c_str()); }
    kelvstl::string GetZaziDeviceId() override { return kelvstl::string(mDeviceId.c_str()); }
    kelvstl::string GetDeviceModel() override { return kelvstl::string(mDeviceModel.c_str()); }
    // Copied into a std::string, so the text must not be null and need not outlive the call.
    void SetAgeGateDateOfBirth(const char* text) override { mDatesOfBirth.push_back(text); }
    void SetAdsNotChildDirected() override { ++mNotChildDirected; }
    void RegisterPushComponent() override { ++mPushRegistrations; }

    bool mLoggedIn = false;
    std::string mVentrixId;
    std::string mDeviceId;
    std::string mDeviceModel;
    std::vector<std::string> mDatesOfBirth;
    int mNotChildDirected = 0;
    int mPushRegistrations = 0;
};

// Popups of both kinds share one list, which keeps their relative order. An error popup titled "A"
// with text "B" is recorded as "A/B".
class RecordingScreens : public Zazi::RivoriApp::IPlayerScreens {
public:
    void ShowNoInternetPopup() override { mPopups.push_back("no internet"); }
    void ShowErrorPopup(const char* title, const char* text) override {
        mPopups.push_back(std::string(title) + "/" + text);
    }
    int32_t FindBattleTierIndex(const kelvstl::string& name) override {
        // The position in mTiers is the index: with tiers "x", "y", the name "y" gives 1 and an
        // unlisted name gives -1.
        for (size_t i = 0; i < mTiers.size(); ++i) {
            if (mTiers[i] == name.c_str()) return static_cast<int32_t>(i);
        }
        return -1;
    }
    kelvstl::string16 GetStringTableFileName(int32_t language) override {
        return language == 2 ? kelvstl::string16(u"StringDefines_GER_DE.str") : kelvstl::string16();
    }
    void OnLanguageChanged(int32_t language) override { mLanguages.push_back(language); }

    std::vector<std::string> mPopups;
    std::vector<std::string> mTiers;
    std::vector<int32_t> mLanguages;
};

// Unix seconds and the local calendar move together; the local zone is taken as UTC.
class MovableClock : public Zazi::RivoriApp::TimeManager::IClock {
public:
    // Widened to 64 bits before multiplying: 1700000000 seconds become 1.7e18 nanoseconds, far
    // beyond 32 bits but within uint64_t. The field must not be negative, or the cast would wrap.
    uint64_t GetTimeNanoseconds() override { return static_cast<uint64_t>(mUnixSeconds) * 1000000000u; }
    void GetLocalNow(Zazi::StdC::DateTime& out) override {
        // DateTime counts seconds from an earlier epoch than Unix time, hence the added offset.
        out = Zazi::StdC::DateTime(mUnixSeconds + Zazi::StdC::DateTime::kUnixEpochSeconds, 0);
    }
    // Constant, so moving mUnixSeconds does not advance application time.
    uint64_t GetApplicationNanoseconds() override { return 0; }

    int64_t mUnixSeconds = 1700000000;
};

} // namespace TestSupport
