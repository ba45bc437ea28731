#pragma once
// Turns one lock's result and a level into points, and keeps the chains that span locks:
// back-to-back, combos and the scoring steps of one lock's cascade. Point values are read from
// the "GameplayCoefficients." container of the data store at the time of scoring.
#include "game/core/CoreObject.h"
#include "runtime/IHandler.h"

#include <cstdint>

namespace Zazi::SGSystem {
class SGFieldGroup;
}

namespace Zazi::RivoriCore {

class QuadrelResult;

class ScoreCalculator : public Messaging::IHandler, public CoreObject {
public:
    enum BackToBackState : int32_t {
        kBackToBackNone = 0,
        kBackToBackArmed = 1,
        kBackToBackActive = 2,
    };

    enum ComboState : int32_t {
        kComboNone = 0,
        kComboOneClear = 1,
        kComboRunning = 2,
    };

    // The second flag turns combo scoring on, the third the all-clear bonus; the first and the
    // fourth are kept for the modes that set them.
    ScoreCalculator(bool optionA, bool comboEnabled, bool allClearEnabled, bool optionD);
    ~ScoreCalculator() override;

    virtual int32_t CalculateScore(const QuadrelResult& result, int32_t level) = 0;
    virtual bool IsBackToBack() const { return mBackToBack == kBackToBackActive; }
    virtual bool IsAllClearEnabled() const { return mAllClearEnabled; }
    virtual int16_t GetComboCount() const { return mComboCount; }
    virtual int32_t GetBackToBack() const { return mBackToBack; }
    virtual int32_t GetCascadeLines() const { return mCascadeLines; }
    virtual int32_t GetComboState() const { return mComboState; }
    // Scoring steps since the piece locked, counted from 0; -1 before the first.
    virtual int32_t GetCascadeLevel() const { return mCascadeLevel; }
    virtual void ResetCascade();
    virtual void Reset();
    // "BackToBack", "Combo", "ComboCount", "CascadeLevel"; reading needs the written mark.
    virtual void Unserialize(SGSystem::SGFieldGroup* group);
    virtual void Serialize(SGSystem::SGFieldGroup* group);
    virtual void SetBackToBack(int32_t state) { mBackToBack = state; }
    virtual int32_t LineClearPoints(int32_t lines) = 0;
    virtual void SetComboCount(int16_t count) { mComboCount = count; }
    virtual void SetCascadeLines(int32_t lines) { mCascadeLines = lines; }
    virtual void SetComboState(int32_t state) { mComboState = state; }
    // A difficult clear arms the back-to-back chain, or makes an armed one active.
    virtual void MarkDifficult();

    bool IsComboEnabled() const { return mComboEnabled; }

protected:
    int32_t mBackToBack = kBackToBackNone;
    int32_t mComboState = kComboNone;
    int16_t mComboCount = 0;
    int32_t mCascadeLevel = -1;
    int32_t mCascadeLines = 0;
    bool mOptionA;
    bool mComboEnabled;
    bool mAllClearEnabled;
    bool mOptionD;
};

// The marathon rule set: line clears, special moves, combos, back-to-back, piece-lock points and the
// all-clear bonus.
class MarathonScoreCalculator : public ScoreCalculator {
public:
    using ScoreCalculator::ScoreCalculator;

    bool HandleMessage(unsigned int id, void* data) override;
    int32_t CalculateScore(const QuadrelResult& result, int32_t level) override;
    int32_t LineClearPoints(int32_t lines) override;

    // "GameplayCoefficients.<name>" through the store's integer getter; 0 when absent.
    static int32_t GetGameplayPoints(const char16_t* name);
};

} // namespace Zazi::RivoriCore
