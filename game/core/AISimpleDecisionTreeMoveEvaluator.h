#pragma once
// Scores one-touch candidates from a few local features of the placement on the live matrix:
// lines it would complete, holes it would cover, cells and walls it would touch. The piece is
// not placed; every feature is read around its four cells.
#include "game/core/CoreObject.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriCore {

class CandidateList;
class RivoriCore;
struct MoveRecord;

// The features of one placement; reset before each.
struct MoveFeatures {
    int32_t mLines = 0;
    int32_t mHoles = 0;
    int32_t mContacts = 0;
    int32_t mWalls = 0;
    int32_t mUnusedA = -1;
    int32_t mUnusedB = -1;
    int32_t mSpecial = 0;
    int32_t mPenalty = 0;

    void Reset() { *this = MoveFeatures(); }
};

static_assert(sizeof(MoveFeatures) == 32, "the feature record keeps its 32-byte layout");

class AIIMoveEvaluator : public CoreObject {
public:
    virtual ~AIIMoveEvaluator() = default;
    // Told which choice the player took, with the list it came from.
    virtual void ExplainChoice(CandidateList& list, int32_t level, int32_t index, MoveRecord* record) = 0;
    virtual void EvaluateAll(CandidateList& list) = 0;
    virtual kelvstl::string16 GetDescription() const = 0;
    // Stores both scores in the record and returns the second.
    virtual int32_t Score(MoveRecord& record) = 0;
    virtual const char* GetNarrowDescription() const = 0;
    virtual void ComputeFeatures(int32_t kind, const MoveRecord& record) = 0;
    virtual int32_t GetExtraValueA() const = 0;
    virtual int32_t GetExtraValueB() const = 0;
};

class AIBaseDecisionTreeMoveEvaluator : public AIIMoveEvaluator {
public:
    explicit AIBaseDecisionTreeMoveEvaluator(RivoriCore* engine) : mEngine(engine) {}
    ~AIBaseDecisionTreeMoveEvaluator() override = default;

    void ExplainChoice(CandidateList& list, int32_t level, int32_t index, MoveRecord* record) override;
    // Scores every candidate while there is a current piece.
    void EvaluateAll(CandidateList& list) override;
    kelvstl::string16 GetDescription() const override;

    RivoriCore* GetEngine() const { return mEngine; }

protected:
    RivoriCore* mEngine;
};

class AISimpleDecisionTreeMoveEvaluator : public AIBaseDecisionTreeMoveEvaluator {
public:
    static constexpr int32_t kLinePoints = 2000000;
    static constexpr int32_t kHolePoints = -50000;
    static constexpr int32_t kContactPoints = 10000;
    static constexpr int32_t kWallPoints = 2500;
    static constexpr int32_t kSpecialPoints = 1000;
    static constexpr int32_t kBasePoints = 500000;
    static constexpr int32_t kLyingIPenalty = -1000000;
    static constexpr int32_t kUprightISpecial = 3;
    static constexpr int32_t kTSlotSpecial = -1010;

    explicit AISimpleDecisionTreeMoveEvaluator(RivoriCore* engine);
    ~AISimpleDecisionTreeMoveEvaluator() override;
    AISimpleDecisionTreeMoveEvaluator(const AISimpleDecisionTreeMoveEvaluator&) = delete;
    AISimpleDecisionTreeMoveEvaluator& operator=(const AISimpleDecisionTreeMoveEvaluator&) = delete;

    // The four strategy shares as percentages, one line each.
    kelvstl::string16 GetDescription() const override;
    int32_t Score(MoveRecord& record) override;
    const char* GetNarrowDescription() const override { return ""; }
    void ComputeFeatures(int32_t kind, const MoveRecord& record) override;
    int32_t GetExtraValueA() const override { return 0; }
    int32_t GetExtraValueB() const override { return 0; }
    virtual void Idle() {}

    // The features of the latest ComputeFeatures; empty when they could not be had.
    const MoveFeatures& GetFeatures() const;
    // (sum of the rows of the four cells - 1) / 4, rounded toward zero.
    static int32_t GetMeanRow(const int32_t cells[8]);

private:
    MoveFeatures* mFeatures = nullptr;
    float mLowStackShare = 0.0f;
    float mRivoriShare = 0.0f;
    float mTSpinShare = 0.0f;
    float mZTStackShare = 0.0f;
};

} // namespace Zazi::RivoriCore
