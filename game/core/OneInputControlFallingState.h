#pragma once
// One-touch play: instead of steering, the player taps one of a few offered placements and the
// piece travels there along the recorded path, one step per tick of the travel clock, and
// locks. A time limit per piece forces a choice; running out hard-drops the piece where it is.
// While the computer plays, its look-ahead search chooses instead.
#include "game/core/FallingState.h"

#include <cstdint>

namespace Zazi::RivoriCore {

struct MoveRecord;

class OneInputControlFallingStateBase : public IGameState {
public:
    // Nodes the look-ahead search may expand per step while the computer plays.
    static constexpr int32_t kSearchBudget = 500;
    // The selected index is a byte: this many choices at most can be told apart from the
    // search's own move, which takes the index just past the last choice.
    static constexpr int32_t kMaxChoiceQuantity = 127;

    OneInputControlFallingStateBase(RivoriCore* engine, bool fallWhileChoosing);
    ~OneInputControlFallingStateBase() override = default;

    bool IsActionAllowed(uint32_t id) override;
    int32_t HandleAction(uint32_t id, void* payload) override;
    void OnNewPiece() override;
    void OnEnter() override {}
    int32_t Step(int64_t nowMs, int32_t dtMs) override;
    void OnExit() override {}
    void OnResume() override { PrepareChoices(1); }
    void Unserialize(SGSystem::SGFieldGroup* group) override;
    void Serialize(SGSystem::SGFieldGroup* group) override;
    void Reset() override;
    // While a choice is travelled no effect may replace the step.
    bool ClaimsStep() override { return IsSelected(); }
    void OnAnnounce() override;
    void SetFallWhileChoosing(bool fall) override { mFallWhileChoosing = fall; }

    virtual bool IsSelected() const { return mSelectedChoice != -1; }
    virtual void OfferChoices() = 0;
    virtual void OfferSingleChoice(int32_t column, int32_t unused) = 0;
    virtual void ClearChoices() = 0;
    virtual void PlaceAtChoice() = 0;
    virtual void StepTowardsChoice() = 0;
    virtual bool IsAtChoice() = 0;
    virtual int32_t NextStepKind() = 0;
    virtual void PrepareChoices(int32_t level);
    virtual void AfterFall() {}

    // The placement being travelled: a choice slot, or the search's move for an index at or
    // past the choice quantity. An empty placement (reached at once) when there is no selector.
    const MoveRecord& CurrentChoice() const;

    int32_t GetSelectedChoice() const { return mSelectedChoice; }
    int32_t GetTimeLeft() const { return mTimeLeft; }
    int32_t GetStepIndex() const { return mStepIndex; }
    int32_t GetRecycleCount() const { return mRecycleCount; }
    bool HasNoChoices() const { return mNoChoices; }
    bool IsTimeFrozen() const { return mTimeFrozen; }
    bool IsFallingWhileChoosing() const { return mFallWhileChoosing; }
    bool IsFreeInput() const { return mFreeInput; }

protected:
    // The choice count the state works with: the designer's, held to what the selected index
    // can address.
    static int32_t ChoiceQuantity();
    // L, the time to choose for the engine's current level.
    int32_t CurrentTimeLimit() const;
    // Choice slot index when it exists and is on offer, else null.
    const MoveRecord* OfferedChoice(int32_t index) const;
    void ChangeLevelForRecycle(int32_t kind);
    void GrantRecycleBonus();
    int32_t StepGravity(int32_t dtMs);
    int32_t StepTravel(int32_t dtMs, bool computerPlays, int32_t quantity);
    // The choice count CurrentChoice compares the selected index with: the one read when the
    // current run of steps began, else the designer's now.
    int32_t TravelQuantity() const { return mTravelQuantity >= 0 ? mTravelQuantity : ChoiceQuantity(); }

    int8_t mSelectedChoice = -1;
    int32_t mTimeLeft = 0;
    int32_t mStepClock = -1;
    int32_t mStepIndex = 0;
    int32_t mRecycleCount = 0;
    bool mFreshChoices = true;
    bool mRecycleForwardIsOne = true;
    bool mNoChoices = false;
    bool mTimeFrozen = false;
    bool mSearchStarted = false;
    bool mFallWhileChoosing;
    bool mFreeInput = false;
    // The choice count for the length of one run of steps towards the choice, else -1. A step
    // turns, shifts or drops the piece and sends the engine's messages, none of which writes the
    // count, so rereading it from the settings store twice a step only repeated the same lookup.
    int32_t mTravelQuantity = -1;
};

// The one-touch state of live play, offering the simple move selector's choices.
class OneInputControlFallingState : public OneInputControlFallingStateBase {
public:
    OneInputControlFallingState(RivoriCore* engine, bool fallWhileChoosing);
    ~OneInputControlFallingState() override = default;

    int32_t HandleAction(uint32_t id, void* payload) override;
    void OnEnter() override;
    int32_t Step(int64_t nowMs, int32_t dtMs) override;
    void Reset() override;

    void OfferChoices() override;
    void OfferSingleChoice(int32_t column, int32_t unused) override;
    void ClearChoices() override;
    void PlaceAtChoice() override;
    void StepTowardsChoice() override;
    bool IsAtChoice() override;
    int32_t NextStepKind() override;
    void PrepareChoices(int32_t level) override;
    void AfterFall() override;
    // The mean row of the choice's four cells, rounded toward zero.
    virtual float GetChoiceMeanRow(int32_t choice);

private:
    // A place of the piece: its kind, where its cell 0 stands and its orientation.
    struct PiecePlace {
        int32_t mKind = -1;
        int32_t mColumn = 0;
        int32_t mRow = 0;
        int32_t mOrientation = 0;
        bool operator==(const PiecePlace&) const = default;
    };
    PiecePlace CurrentPlace() const;
    // The engine turns, shifts and drops the piece by the player's keys and swipes, and effects
    // may move it, none of which this state is told of. Every step while choosing, a piece moved
    // since the choices last followed it has their paths found again from where it is, so that
    // the ghosts it can no longer reach are announced; before a choice is taken, so has a piece
    // moved since the paths were last found whole (a fall's refresh keeps a path of the same
    // length): a path travelled from elsewhere would lock it off its ghost.
    void FollowMovedPiece(bool choosing);

    // Where the paths were last found whole, and where the choices last followed the piece.
    PiecePlace mPathsFrom;
    PiecePlace mFollowedAt;
};

} // namespace Zazi::RivoriCore
