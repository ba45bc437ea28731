#pragma once
// The services above this layer that the statistics manager and its neighbours call: the goal
// manager's lists, the running game (session and engine), telemetry, the scene manager and the
// application's link opener. Each upper subsystem registers its implementation at start-up; a
// link left null answers as a game without that service would: no goals, no game running, a
// condition that needs the engine or a tournament is not met, nothing logged, no popup shown.
#include "runtime/kelvstl/allocator.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <vector>

namespace Zazi::RivoriCore {
class CustomRules;
}
namespace Zazi::VududaDezor {
class FervoEngine;
}

namespace Zazi::RivoriApp {

class Goal;
class NetworkUserProfile;
class Tournament;
class TournamentEvent;
struct DailyChallengeStatus;

// The goal manager's lists, in data order. The records stay valid until the manager reloads,
// after which it calls the statistics manager's rebuilds.
class IGoalCatalogue {
public:
    using GoalList = std::vector<Goal*, kelvstl::allocator<Goal*>>;
    using TournamentList = std::vector<Tournament*, kelvstl::allocator<Tournament*>>;
    using TournamentEventList = std::vector<TournamentEvent*, kelvstl::allocator<TournamentEvent*>>;
    using DailyChallengeStatusList = std::vector<DailyChallengeStatus*, kelvstl::allocator<DailyChallengeStatus*>>;

    virtual ~IGoalCatalogue() = default;
    virtual const GoalList& GetGoals() = 0;
    virtual const TournamentList& GetTournaments() = 0;
    virtual const TournamentEventList& GetTournamentEvents() = 0;
    // The one tournament the manager makes without data (goal id -1000); null when none.
    virtual Tournament* GetPlaceholderTournament() { return nullptr; }
    // The localised name of the helper definition of an item id; false for an unknown item.
    virtual bool GetHelperName(int32_t itemId, kelvstl::string& name) = 0;
    // The localised text of a string id (the id itself when unknown).
    virtual kelvstl::string GetString(const kelvstl::string& id) = 0;
    // The goal's localised requirement and progress texts with its numbers and names filled in;
    // empty from a catalogue that makes none.
    virtual kelvstl::string GetRequirementsText(const Goal&) const { return kelvstl::string(); }
    virtual kelvstl::string GetCurrentValueText(const Goal&) const { return kelvstl::string(); }
    // The day's challenges' statuses, in the set's order; empty from a catalogue without them.
    virtual const DailyChallengeStatusList& GetDailyChallengeStatuses() const {
        static const DailyChallengeStatusList kNone;
        return kNone;
    }
};

// A helper equipped for a game, as the conditions see it.
struct EquippedHelper {
    bool mPresent = false;
    bool mPowerUp = false;
    int32_t mPowerUpId = -1;
    int32_t mFinisherId = -1;
    // The definition's identifier, compared with the weekly power-up id.
    int32_t mDefinitionId = 0;
};

// The running game: the session of the player profile and the engine the statistics manager
// holds. The engine queries are answered for the engine passed (never null).
class IStatsGame {
public:
    virtual ~IStatsGame() = default;
    // -1 when no game runs.
    virtual int32_t GetGameMode() = 0;
    virtual int32_t GetPreviousGameMode() = 0;
    // Slots 0 to 2.
    virtual EquippedHelper GetPowerUpInSlot(int32_t slot) = 0;
    virtual EquippedHelper GetFinisher() = 0;
    // The finisher of the last game, and of the game before it.
    virtual EquippedHelper GetPreviousFinisher() = 0;
    virtual EquippedHelper GetOldestFinisher() = 0;
    virtual void SetCustomRules(RivoriCore::CustomRules* rules) = 0;
    virtual void ClearCustomRules() = 0;

    virtual bool IsFrenzyActive(VududaDezor::FervoEngine* engine) = 0;
    virtual int32_t GetMultiplier(VududaDezor::FervoEngine* engine) = 0;
    virtual bool IsBackToBack(VududaDezor::FervoEngine* engine) = 0;
    virtual int32_t GetCascadeCount(VududaDezor::FervoEngine* engine) = 0;
    // Among the lines just cleared one holds exactly (or at least) that many distinct colours
    // among its ordinary minos; false when no line was just cleared.
    virtual bool HasClearedLineWithColours(VududaDezor::FervoEngine* engine, int32_t colours, bool exact) = 0;
    virtual bool HasClearedLineWithPowerUps(VududaDezor::FervoEngine* engine, int32_t count) = 0;
};

class IStatsTelemetry {
public:
    virtual ~IStatsTelemetry() = default;
    virtual void LogGoalProgress(const kelvstl::string& name, const kelvstl::string& description,
                                 const kelvstl::string& remaining) = 0;
    virtual void LogDailyChallenge(int32_t cost, int32_t level) = 0;
    virtual void LogDailyChallengeStart(const DailyChallengeStatus* status) = 0;
};

// The scene manager's view stack, as the version manager and the ads manager use it.
class ISceneViews {
public:
    // Sent on the game message server after the current scene has changed.
    static constexpr uint32_t kMessageSceneChanged = 969;

    virtual ~ISceneViews() = default;
    virtual kelvstl::string GetCurrentSceneName() = 0;
    // The view on top: "Loading" during a change through the loading screen (empty during the
    // one that leaves the splash screen), else the newest popup, else the current scene.
    virtual const kelvstl::string& GetActiveViewName() = 0;
    // The state a change through the loading screen is leaving; empty outside one.
    virtual const kelvstl::string& GetPreviousStateId() const = 0;
    virtual bool IsViewOpen(const char* name) = 0;
    virtual void ShowViewByName(const char* name, int32_t argument) = 0;
};

// The application's link opener (the platform's browser launcher behind it).
class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    // False when the link could not be opened.
    virtual bool OpenUrl(const char* url) = 0;
};

// The texts the tournament records show, made by the application's string tables and
// formatters above this layer. Without it a record shows the ids and plain numbers.
class ITournamentTexts {
public:
    virtual ~ITournamentTexts() = default;
    // The localised text of a string id (the id itself when unknown).
    virtual kelvstl::string GetString(const char* id) = 0;
    // The digits with the localised thousands separator between groups of three.
    virtual kelvstl::string FormatNumber(int32_t value) = 0;
    // "1st", "2nd", "3rd", "4th", "11th", ...
    virtual kelvstl::string FormatOrdinal(int32_t value) = 0;
    // The two largest units of a duration ("1d 2h", "3h 4m", "5m 6s", "7s").
    virtual kelvstl::string FormatDuration(int64_t milliseconds) = 0;
    // A price, short from a thousand on with every digit kept ("1.5K", "1,5 тыс.", "1,500").
    virtual kelvstl::string FormatPrice(int32_t value) = 0;
    // The localised template of the id with its one text conversion filled with the argument;
    // the template is data and is never handed to a formatter.
    virtual kelvstl::string FillTemplate(const char* id, const kelvstl::string& argument) = 0;
};

struct StatsLinks {
    IGoalCatalogue* mGoals = nullptr;
    ITournamentTexts* mTournamentTexts = nullptr;
    IStatsGame* mGame = nullptr;
    IStatsTelemetry* mTelemetry = nullptr;
    ISceneViews* mScenes = nullptr;
    IUrlOpener* mUrls = nullptr;
    // The command manager's online flag, read as it stands (no network check).
    const bool* mCommandManagerOnline = nullptr;

    static StatsLinks& Get();
};

// The tournament texts through the registered link; without one, the id itself, plain digits
// ("%d" for the ordinal and the price too), an empty duration and the template id.
kelvstl::string TournamentString(const char* id);
kelvstl::string TournamentNumber(int32_t value);
kelvstl::string TournamentOrdinal(int32_t value);
kelvstl::string TournamentDuration(int64_t milliseconds);
kelvstl::string TournamentPrice(int32_t value);
kelvstl::string TournamentTemplate(const char* id, const kelvstl::string& argument);

// The player profile's network record; null while there is no player profile.
NetworkUserProfile* CurrentNetworkProfile();

} // namespace Zazi::RivoriApp
