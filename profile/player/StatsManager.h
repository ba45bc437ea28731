#pragma once
// The player's statistics hub: the game reports what happens in play (points, clears, frenzies,
// seconds played, ...) as numbered events and the manager applies them to the goals, the current
// tournament and the daily challenge. This is the part the game core talks to; goals and
// tournaments hang off it and fill in the routing of ApplyEvent.
//
// Until goals and tournaments are attached, every event that passes the entry checks is kept in
// a log, so the reporters' behaviour can be followed (and is visible to tests).
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/allocator.h"

#include <cstdint>
#include <vector>

namespace Zazi::VududaDezor {
class FervoEngine;
}

namespace Zazi::RivoriApp {

// What the game core reads of the current tournament or daily challenge.
struct TournamentInfo {
    int32_t mTournamentId = -1;
    // Value 1: the event is played in its retro look.
    int32_t mTournamentMode = 0;
    bool mRetro = false;
};

class StatsManager : public GameFoundation::Singleton<StatsManager>, public Messaging::IHandler {
public:
    // In-game periods that goals can be limited to; only these two are ever held as conditions.
    enum ConditionKind : int32_t {
        kConditionCascade = 2,
        kConditionFrenzy = 3,
    };

    // How an event reached ApplyEvent.
    enum class EventMode : uint8_t {
        kAdd, // OnTournamentEventChecked: the amount is added
        kSet, // OnTournamentEvent: the value replaces the tracked value
    };

    struct ReceivedEvent {
        int32_t mEvent;
        int32_t mAmount;
        EventMode mMode;
    };

    using EventLog = std::vector<ReceivedEvent, kelvstl::allocator<ReceivedEvent>>;
    using ConditionList = std::vector<int32_t, kelvstl::allocator<int32_t>>;

    ~StatsManager() override;

    bool HandleMessage(unsigned int id, void* data) override;

    // Adds amount to the targets of the event. An event of -1 or an amount of 0 means nothing.
    void OnTournamentEventChecked(int32_t event, int32_t amount);
    // Sets the targets of the event to value, without the entry checks.
    void OnTournamentEvent(int32_t event, int32_t value);

    // Null while no tournament or daily challenge is being played. Borrowed.
    const TournamentInfo* GetCurrentTournamentInfo() const { return mCurrentTournament; }
    void SetCurrentTournamentInfo(const TournamentInfo* info) { mCurrentTournament = info; }
    // -1 when there is no current tournament.
    int32_t GetTournamentId() const { return mCurrentTournament ? mCurrentTournament->mTournamentId : -1; }

    // Conditions 2 and 3 are kept once each; other kinds are ignored.
    void MarkCondition(int32_t kind);
    void ClearCondition(int32_t kind);
    bool IsConditionActive(int32_t kind) const;
    const ConditionList& GetActiveConditions() const { return mActiveConditions; }

    // Set by the engine while it exists, null otherwise.
    VududaDezor::FervoEngine* GetEngine() const { return mEngine; }
    void SetEngine(VududaDezor::FervoEngine* engine) { mEngine = engine; }

    // Share of the game time still left when the game was stopped early (0 to 1).
    float GetTimeFractionAtStop() const { return mTimeFractionAtStop; }
    void SetTimeFractionAtStop(float fraction) { mTimeFractionAtStop = fraction; }

    const EventLog& GetReceivedEvents() const { return mReceivedEvents; }
    void ClearReceivedEvents() { mReceivedEvents.clear(); }

private:
    friend class GameFoundation::Singleton<StatsManager>;
    StatsManager();

    void ApplyEvent(int32_t event, int32_t amount, EventMode mode);

    VududaDezor::FervoEngine* mEngine = nullptr;
    ConditionList mActiveConditions;
    const TournamentInfo* mCurrentTournament = nullptr;
    float mTimeFractionAtStop = 0.0f;
    EventLog mReceivedEvents;
};

} // namespace Zazi::RivoriApp
