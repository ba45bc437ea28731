/*
 * Replaces the services reached through StatsLinks with objects that tests fill in and read back.
 * Each constructor puts the object into its link and the destructor clears the link again, so a
 * double has to be alive while the code under test runs. Answers come from public fields or from
 * lists built by the Add methods, and calls that would have an outside effect are stored or
 * counted instead. The doubles do not know each other, so a test can create just the ones it
 * needs.
 */
#pragma once
// Stand-ins for what the statistics manager and its neighbours call above their layer: a goal
// catalogue the test fills, a scripted game session and engine, recording telemetry, scene
// views and a link opener. Each registers itself in the links while it lives.
#include "profile/player/GoalRecords.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentEvent.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

// Goals, tournaments and events are held twice: the unique_ptr vectors own them, and the lists of
// plain pointers are what the interface returns.
class FakeGoalCatalogue : public Zazi::RivoriApp::IGoalCatalogue {
public:
    FakeGoalCatalogue() { Zazi::RivoriApp::StatsLinks::Get().mGoals = this; }
    ~FakeGoalCatalogue() override {
        // The link is cleared only if it still points here. If a second catalogue was created
        // while this one lived, the link is the second one's and stays. The earlier object is not
        // put back when the later one goes.
        if (Zazi::RivoriApp::StatsLinks::Get().mGoals == this) Zazi::RivoriApp::StatsLinks::Get().mGoals = nullptr;
    }

    const GoalList& GetGoals() override { return mGoalList; }
    const TournamentList& GetTournaments() override { return mTournamentList; }
    const TournamentEventList& GetTournamentEvents() override { return mEventList; }
    // The list is returned by reference, so what a test adds later is seen at the next read.
    const DailyChallengeStatusList& GetDailyChallengeStatuses() const override { return mDailyChallengeStatuses; }
    // The first entry with the id wins. Without a match, name is left as the caller passed it.
    bool GetHelperName(int32_t itemId, kelvstl::string& name) override {
        for (const auto& [id, text] : mHelperNames) {
            if (id == itemId) {
                name = text.c_str();
                return true;
            }
        }
        return false;
    }
    kelvstl::string GetString(const kelvstl::string& id) override {
        for (const auto& [key, text] : mStrings) {
            if (key == id.c_str()) return kelvstl::string(text.c_str());
        }
        // An id without a text comes back as itself, so a test can check which string was asked
        // for without filling mStrings.
        return id;
    }

    // The goal lives on the heap, so the returned reference and the pointer in mGoalList stay
    // valid when later calls make the vectors grow. Ids are not compared: adding one twice gives
    // two goals.
    Zazi::RivoriApp::Goal& AddGoal(int32_t id, int32_t type, int32_t taskType, int32_t taskValue) {
        mGoals.push_back(std::make_unique<Zazi::RivoriApp::Goal>());
        Zazi::RivoriApp::Goal& goal = *mGoals.back();
        goal.mId = id;
        goal.mType = type;
        goal.mTaskType = taskType;
        goal.mTaskValue = taskValue;
        mGoalList.push_back(&goal);
        return goal;
    }
    // Sets the id alone; the test fills in the other fields through the reference, which lasts as
    // long as the catalogue.
    Zazi::RivoriApp::Tournament& AddTournament(int64_t id) {
        mTournaments.push_back(std::make_unique<Zazi::RivoriApp::Tournament>());
        Zazi::RivoriApp::Tournament& tournament = *mTournaments.back();
        tournament.mTournamentId = id;
        mTournamentList.push_back(&tournament);
        return tournament;
    }
    // The reference stays valid across later AddEvent calls, as the vector moves the owning
    // pointers and not the events.
    Zazi::RivoriApp::TournamentEvent& AddEvent(int64_t id) {
        mEvents.push_back(std::make_unique<Zazi::RivoriApp::TournamentEvent>());
        Zazi::RivoriApp::TournamentEvent& event = *mEvents.back();
        event.mEventId = id;
        mEventList.push_back(&event);
        return event;
    }

    std::vector<std::pair<int32_t, std::string>> mHelperNames;
    std::vector<std::pair<std::string, std::string>> mStrings;
    // The day's challenges, borrowed from the test.
    DailyChallengeStatusList mDailyChallengeStatuses;

private:
    std::vector<std::unique_ptr<Zazi::RivoriApp::Goal>> mGoals;
    std::vector<std::unique_ptr<Zazi::RivoriApp::Tournament>> mTournaments;
    std::vector<std::unique_ptr<Zazi::RivoriApp::TournamentEvent>> mEvents;
    GoalList mGoalList;
    TournamentList mTournamentList;
    TournamentEventList mEventList;
};

// A game whose session and engine answer what the test sets.
class FakeStatsGame : public Zazi::RivoriApp::IStatsGame {
public:
    using Helper = Zazi::RivoriApp::EquippedHelper;

    FakeStatsGame() { Zazi::RivoriApp::StatsLinks::Get().mGame = this; }
    ~FakeStatsGame() override {
        if (Zazi::RivoriApp::StatsLinks::Get().mGame == this) Zazi::RivoriApp::StatsLinks::Get().mGame = nullptr;
    }

    // Builds a helper to assign to one of mSlots. mPowerUp is what sets it apart from the result
    // of Finisher(), which leaves that field at its default.
    static Helper PowerUp(int32_t powerUpId, int32_t definition = 0) {
        Helper helper;
        helper.mPresent = true;
        helper.mPowerUp = true;
        helper.mPowerUpId = powerUpId;
        helper.mDefinitionId = definition;
        return helper;
    }
    static Helper Finisher(int32_t finisherId) {
        Helper helper;
        helper.mPresent = true;
        helper.mFinisherId = finisherId;
        return helper;
    }

    int32_t GetGameMode() override { return mMode; }
    int32_t GetPreviousGameMode() override { return mPreviousMode; }
    // Slots 0 to 2 exist; a negative slot, or 3 and above, gives a default Helper instead of
    // reading past the array.
    Helper GetPowerUpInSlot(int32_t slot) override { return slot >= 0 && slot < 3 ? mSlots[slot] : Helper{}; }
    Helper GetFinisher() override { return mFinisher; }
    Helper GetPreviousFinisher() override { return mPreviousFinisher; }
    Helper GetOldestFinisher() override { return mOldestFinisher; }
    // The rules are borrowed, not copied, so they must outlive their use through mRules. The
    // counter tells a test how often rules were set, even if they have been cleared since.
    void SetCustomRules(Zazi::RivoriCore::CustomRules* rules) override {
        mRules = rules;
        ++mRuleSets;
    }
    // Counted even when no rules were set, so mRuleClears can be higher than mRuleSets.
    void ClearCustomRules() override {
        mRules = nullptr;
        ++mRuleClears;
    }
    // The engine argument is ignored here and in the queries below, so a test can pass null and
    // steer the answers through the fields.
    bool IsFrenzyActive(Zazi::VududaDezor::FervoEngine*) override { return mFrenzy; }
    int32_t GetMultiplier(Zazi::VududaDezor::FervoEngine*) override { return mMultiplier; }
    bool IsBackToBack(Zazi::VududaDezor::FervoEngine*) override { return mBackToBack; }
    int32_t GetCascadeCount(Zazi::VududaDezor::FervoEngine*) override { return mCascade; }
    bool HasClearedLineWithColours(Zazi::VududaDezor::FervoEngine*, int32_t colours, bool exact) override {
        for (int32_t line : mClearedLineColours) {
            // With mClearedLineColours holding 2 and 4, asking for 3 is false when exact, as
            // neither equals 3, and true otherwise, as 4 is at least 3. An empty list is false
            // either way.
            if (exact ? line == colours : line >= colours) return true;
        }
        return false;
    }
    bool HasClearedLineWithPowerUps(Zazi::VududaDezor::FervoEngine*, int32_t count) override {
        // The second condition matters for a count of 0: with no power-ups in the line, 0 >= 0
        // would hold, but the answer is still false.
        return mClearedLinePowerUps >= count && mClearedLinePowerUps > 0;
    }

    // Both modes start at -1, so a test that needs a particular mode has to set it.
    int32_t mMode = -1;
    int32_t mPreviousMode = -1;
    Helper mSlots[3];
    Helper mFinisher;
    Helper mPreviousFinisher;
    Helper mOldestFinisher;
    Zazi::RivoriCore::CustomRules* mRules = nullptr;
    int mRuleSets = 0;
    int mRuleClears = 0;
    bool mFrenzy = false;
    int32_t mMultiplier = 1;
    bool mBackToBack = false;
    int32_t mCascade = 0;
    std::vector<int32_t> mClearedLineColours;
    int32_t mClearedLinePowerUps = 0;
};

// Keeps reports in order of arrival, with texts copied into std::string so that they outlast the
// caller's arguments.
class RecordingStatsTelemetry : public Zazi::RivoriApp::IStatsTelemetry {
public:
    struct Progress {
        std::string mName;
        std::string mDescription;
        std::string mRemaining;
    };

    RecordingStatsTelemetry() { Zazi::RivoriApp::StatsLinks::Get().mTelemetry = this; }
    ~RecordingStatsTelemetry() override {
        if (Zazi::RivoriApp::StatsLinks::Get().mTelemetry == this) Zazi::RivoriApp::StatsLinks::Get().mTelemetry = nullptr;
    }

    void LogGoalProgress(const kelvstl::string& name, const kelvstl::string& description,
                         const kelvstl::string& remaining) override {
        mProgress.push_back({name.c_str(), description.c_str(), remaining.c_str()});
    }
    void LogDailyChallenge(int32_t cost, int32_t level) override { mChallengePurchases.emplace_back(cost, level); }
    // The status is not read, so null is fine here; the number of starts is all that is kept.
    void LogDailyChallengeStart(const Zazi::RivoriApp::DailyChallengeStatus*) override { ++mChallengeStarts; }

    std::vector<Progress> mProgress;
    std::vector<std::pair<int32_t, int32_t>> mChallengePurchases;
    int mChallengeStarts = 0;
};

// Scene, active view and previous state are plain fields that the test sets. Showing a view adds
// to mShown and changes none of them.
class FakeSceneViews : public Zazi::RivoriApp::ISceneViews {
public:
    FakeSceneViews() { Zazi::RivoriApp::StatsLinks::Get().mScenes = this; }
    ~FakeSceneViews() override {
        if (Zazi::RivoriApp::StatsLinks::Get().mScenes == this) Zazi::RivoriApp::StatsLinks::Get().mScenes = nullptr;
    }

    kelvstl::string GetCurrentSceneName() override { return kelvstl::string(mScene.c_str()); }
    // A view counts as open from its first ShowViewByName until the test removes it from mShown,
    // as no method here closes one. Names are compared by content.
    bool IsViewOpen(const char* name) override {
        for (const auto& view : mShown) {
            if (view.first == name) return true;
        }
        return false;
    }
    // Showing the same view twice leaves two entries, so a test can count the requests and check
    // each argument.
    void ShowViewByName(const char* name, int32_t argument) override { mShown.emplace_back(name, argument); }
    const kelvstl::string& GetActiveViewName() override { return mActiveView; }
    const kelvstl::string& GetPreviousStateId() const override { return mPreviousState; }

    std::string mScene = "MenuState";
    kelvstl::string mActiveView;
    kelvstl::string mPreviousState;
    std::vector<std::pair<std::string, int32_t>> mShown;
};

// Records addresses in place of opening them.
class RecordingUrlOpener : public Zazi::RivoriApp::IUrlOpener {
public:
    RecordingUrlOpener() { Zazi::RivoriApp::StatsLinks::Get().mUrls = this; }
    ~RecordingUrlOpener() override {
        if (Zazi::RivoriApp::StatsLinks::Get().mUrls == this) Zazi::RivoriApp::StatsLinks::Get().mUrls = nullptr;
    }
    bool OpenUrl(const char* url) override {
        // Makes a std::string from the pointer, so url must not be null.
        mOpened.emplace_back(url);
        // Every request reports success; the path for a failed opening cannot be reached with this
        // double.
        return true;
    }
    std::vector<std::string> mOpened;
};

} // namespace TestSupport
