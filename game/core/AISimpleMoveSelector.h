#pragma once
// The one-touch move selector: finds the current piece's placements on the live matrix, has
// the evaluator score them and fills the choice slots the one-input falling state offers; it
// also tells the lucky-run bag which kind would fit the board best.
//
// The choice count comes from the one-touch settings. The slot array is sized from the count
// at construction with room to spare, and every later count is held to that capacity.
#include "game/core/CandidateList.h"
#include "game/core/CoreObject.h"
#include "game/core/MoveRecord.h"

#include <cstdint>

namespace Zazi::RivoriCore {

class AIIMoveEvaluator;
class AISimpleDecisionTreeMoveEvaluator;
class RivoriCore;

class AIBaseMoveSelector : public CoreObject {
public:
    // Slots beyond the count read at construction, for a count that grows later.
    static constexpr int32_t kSpareSlots = 50;
    // The most slots a count from the settings can ask for at construction.
    static constexpr int32_t kMaxConstructionCount = 128;

    explicit AIBaseMoveSelector(RivoriCore* engine);
    virtual ~AIBaseMoveSelector();
    AIBaseMoveSelector(const AIBaseMoveSelector&) = delete;
    AIBaseMoveSelector& operator=(const AIBaseMoveSelector&) = delete;

    // The kind (0..6) whose placements score best on the board, the current kind left out when
    // excludeCurrent is 1; 0 when no kind has a placement. The current piece is spawned afresh.
    virtual int32_t ChooseLuckyKind(int32_t excludeCurrent);
    // Finds and scores the candidates; a level of 0 or more becomes the selector's level.
    virtual void GenerateCandidates(int32_t level);
    // Follows the falling piece: shown choices that it can no longer reach are announced
    // (kMsgOneTouchChoiceAnnounced) and lose their reachable flag.
    virtual void RefreshChoices();
    // Follows a piece moved otherwise than by its fall (a turn, a shift, a kick): every shown
    // choice keeps its cells and takes the way there from where the piece is now, so that the
    // travel lands on them. A choice that can no longer be reached, or can be again, is
    // announced with its reachable flag.
    void ReplanChoices();
    // Tells the evaluator which choice was taken.
    virtual void ExplainChoice(int32_t index);

    void ResetCandidateSearch();
    // Fills up to the choice count of slots, one pass per level.
    void SelectChoices();
    // The choice a touched column stands for, in slot 0; the number of slots filled.
    int32_t SelectChoicesForColumn(int32_t column);
    // Null outside the slot array.
    MoveRecord* GetChoice(int32_t index);
    const MoveRecord* GetChoice(int32_t index) const;
    void SetFirstChoice(int32_t column, int32_t row, int32_t orientation);
    void ResetLevel() { mLevel = 0; }
    void NextLevel() { ++mLevel; }
    void PreviousLevel() {
        if (mLevel > 1) --mLevel;
    }
    int32_t GetLevel() const { return mLevel; }
    void SetLevel(int32_t level) { mLevel = level; }
    int32_t GetLastLuckyKind() const { return mLastLuckyKind; }
    // The slot array's size; the choice count never exceeds it.
    int32_t GetChoiceCapacity() const { return mSlotCapacity; }
    // The count in force: the settings' count held to 0..capacity.
    int32_t GetChoiceCount() const { return mChoiceCount; }
    CandidateList& GetCandidateList() { return mCandidates; }

protected:
    // The settings' choice count, held to the slot array.
    int32_t ReadChoiceCount() const;
    // The four cells of a candidate of the current piece; false without a current piece.
    bool CellsOf(const MoveRecord& record, int32_t cells[8]) const;
    void SortCandidates(bool byScoreB) { mCandidates.Sort(byScoreB); }
    void HideSlotsFrom(int32_t first);
    // The shown slots after a recheck of the candidates, as RefreshChoices and ReplanChoices
    // take them.
    void FollowPiece(bool replan);

    int32_t mChoiceCount = 0;
    MoveRecord* mSlots = nullptr;
    int32_t mSlotCapacity = 0;
    RivoriCore* mEngine;
    CandidateList mCandidates;
    int32_t mLevel = 0;
    int32_t mLastLuckyKind = -1;
};

class AISimpleMoveSelector : public AIBaseMoveSelector {
public:
    explicit AISimpleMoveSelector(RivoriCore* engine);
    ~AISimpleMoveSelector() override;

    AISimpleDecisionTreeMoveEvaluator* GetEvaluator() const { return mEvaluator; }

private:
    AISimpleDecisionTreeMoveEvaluator* mEvaluator = nullptr;
};

} // namespace Zazi::RivoriCore
