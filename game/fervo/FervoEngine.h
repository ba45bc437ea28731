#pragma once
// The engine every game of this program runs: the base engine plus the timed game's rain of
// minos, golden minos, power-up effects, frenzy, the end sequence (last hurrah and finisher),
// forgiven top-outs and two board checkpoints that finishers rewind to. The rain, the
// checkpoints, the end sequence, the board layouts and the saved "FervoState" block are parts
// the engine holds, each in its own class.
#include "game/core/RivoriCore.h"
#include "game/fervo/FervoBoardLayouts.h"
#include "game/fervo/FervoCheckpoints.h"
#include "game/fervo/FervoEndSequence.h"
#include "game/fervo/FervoRain.h"
#include "game/fervo/FervoResumeState.h"
#include "game/powerups/IEffectEngine.h"
#include <cstdint>
#include <vector>

namespace Zazi::RivoriCore {
class IOutputStream;
class ResumeReader;
} // namespace Zazi::RivoriCore

namespace Zazi::VududaDezor {

class FervoFrenzy;
class FervoMatrix;
class FervoGameSession;
class CustomQuadrelBag;
class FervoDebugManager;
class FervoRecorder;
class MatrixAnimatorManager;

// The effects see it as an IEffectEngine; that face comes second, so the engine's own virtual
// operations keep their order after the generic engine's.
class FervoEngine : public RivoriCore::RivoriCore, public IEffectEngine {
public:
    static constexpr int32_t kRainColumns = FervoRain::kColumns;
    static constexpr int32_t kLastMomentsMs = 800;

    FervoEngine();
    ~FervoEngine() override;

    bool IsActionAllowed(uint32_t id) override;
    int32_t HandleAction(uint32_t id, void* payload) override;
    void Update(int64_t nowMs, int32_t dtMs) override;
    bool IsGameOver() override;
    int32_t GetFallTimePerRow() override;
    int32_t GetGravitationTimePerRow() override;
    int32_t GetLockTime() override;
    int32_t LockQuadrel() override;
    int32_t OnStateGenerate(int64_t nowMs, int32_t dtMs) override;
    int32_t OnStateLock(int64_t nowMs, int32_t dtMs) override;
    int32_t OnStateFalling(int64_t nowMs, int32_t dtMs) override;
    int32_t OnStateIterate(int64_t nowMs, int32_t dtMs) override;
    int32_t OnStateGravitation(int64_t nowMs, int32_t dtMs) override;
    int32_t OnStateCompletion(int64_t nowMs, int32_t dtMs) override;
    int32_t OnStateGameOver(int64_t nowMs, int32_t dtMs) override;
    int32_t GenerateFromQueue() override;
    int32_t OnTopOut() override { return HandleTopOut(); }
    int32_t OnBlockOut() override { return HandleTopOut(); }
    void Reset() override;
    void StartGame(uint32_t seed) override;
    void ResetPieceTimers() override;
    void ScoreLock() override;
    int32_t AfterElimination() override;
    // The base engine's groups, plus the block "FervoState" with what only this engine keeps.
    void Unserialize(SGSystem::SGFieldGroup* group) override;
    bool Serialize(SGSystem::SGFieldGroup* group) override;

    virtual bool HasRowWithColours(int32_t count, bool exact);
    virtual bool HasRowWithPowerUps(int32_t count);
    virtual bool FrenzyNeedsGarbage();
    virtual bool TopUpFrenzyGarbage();

    // IEffectEngine
    RivoriCore* GetCore() override { return this; }
    const RivoriCore* GetCore() const override { return this; }
    MatrixAnimatorManager* GetAnimatorManager() const override { return mAnimatorManager; }
    FervoFrenzy* GetFrenzy() const override { return mFrenzy; }
    FervoMatrix* GetFervoMatrix() const override;
    int32_t GetGameMode() const override;
    int32_t GetGoldenCleared() const override { return mGoldenCleared; }
    bool IsRainPending() const override { return mRain.IsPending(); }
    const FervoHelper* GetPowerUpInSlot(int32_t slot) const override;
    // The session's pending (required) and equipped (chosen) power-ups; 0 when power-ups are off.
    int32_t CountSelectedPowerUps() const override;
    void SetCustomBag(CustomQuadrelBag* bag) override;
    // The bag a power-up installed to deal the next pieces; null when none deals.
    CustomQuadrelBag* GetCustomBag() const { return mCustomBag; }
    void LoadMinoPattern(const char* grid, bool intoCheckpoint) override;
    void PlacePowerUpMino(int32_t column, int32_t row, int32_t type) override;
    void RestartAfterFinisher() override;
    void RewindToCheckpoint() override;

    FervoGameSession* GetSession() const { return mSession; }
    const FervoRain& GetRain() const { return mRain; }
    FervoCheckpoints& GetCheckpoints() { return mCheckpoints; }
    const FervoCheckpoints& GetCheckpoints() const { return mCheckpoints; }
    FervoEndSequence& GetEndSequence() { return mEndSequence; }
    const FervoEndSequence& GetEndSequence() const { return mEndSequence; }
    FervoRecorder* GetRecorder() const { return mRecorder; }
    FervoDebugManager* GetDebugManager() const { return mDebugManager; }

    void PlanRain(int32_t count, bool keepColumnFree);
    void PlanGoldenRain();
    int32_t HandleTopOut();
    void DetonateAllPowerUpMinos();
    void ClearAllSpecialMinos();
    int32_t ChooseLastChanceFinisher();
    void RefreshCheckpointA();
    void RefreshCheckpointBFromA();
    void RestoreCheckpointB();
    void RestoreCheckpointBRotation();
    void MarkRewound();
    void LoadTutorialLayout();
    void ForceTutorialQueue(int32_t kind);
    void RespawnCurrentPiece(int32_t kind);
    void RespawnWithPowerUp(int32_t type);
    void ForceGameOverStep();
    double GetScoreScale() const;
    void EnableFallWhileChoosing();
    void DisableFallWhileChoosing();
    void PauseTimerFlow();
    void ResumeTimerFlow();
    // The first game's directed mode: the prepared board and pieces are laid in, the clock
    // stands still and one ghost choice is offered; the ghost choices then refuse taps in the
    // closed columns and rows (AllowOnlyColumns, AllowOnlyRows). Its end gives the clock its
    // whole time back and lets it run, lets the piece fall by itself again, and hands the
    // timer's introduction to the game-play state.
    void StartDirectedMode();
    void EndDirectedMode();
    bool IsDirectedMode() const { return mDirectedMode; }
    bool AreGoldenMinosEnabled() const;
    // The wild card's three power-ups for a game that carries it, drawn from the game's own seed
    // (a watched game takes the ones it was played with) and handed to the session and the
    // wild card's bag, the same whether the game is drawn or not.
    void MakeWildCardPicks();

    // Ownership hand-over from the builder.
    void SetSession(FervoGameSession* session) { mSession = session; }
    void AdoptFrenzy(FervoFrenzy* frenzy);
    void AdoptAnimatorManager(MatrixAnimatorManager* manager);
    void AdoptDebugManager(FervoDebugManager* manager);
    void AdoptRecorder(FervoRecorder* recorder);

    // Fields are open to the debug commands and the recorder, which work on the engine
    // directly; the effects go through IEffectEngine.
    int32_t mSecondTickMs = 1000;
    int32_t mBestScore = 0;
    int32_t mBestCascadeLines = 0;
    bool mRowsByEngine = false;
    bool mStopped = false;
    // The stop has been announced (1036): the game goes on to its end, never back to play, and
    // the announcement, whose banner's end runs the game-over step, is not made again.
    bool mStopAnnounced = false;
    FervoFrenzy* mFrenzy = nullptr;
    FervoDebugManager* mDebugManager = nullptr;
    bool mFrenzyTopUpAllowed = true;
    bool mHeldByEffect = false;
    MatrixAnimatorManager* mAnimatorManager = nullptr;
    FervoRecorder* mRecorder = nullptr;
    float mPieceCentreX = 0.0f;
    float mPieceCentreY = 0.0f;
    int32_t mBlockingEffects = 0;
    CustomQuadrelBag* mCustomBag = nullptr;
    bool mWatchFastForward = false;
    int32_t mGoldenCleared = 0;
    FervoGameSession* mSession = nullptr;

private:
    // While the first game directs a one-touch piece, the piece goes only to a placement the
    // game shows (chosen by tap, key or digit): nothing may move it off the offer first.
    bool TakesOnlyTheDirectedPlacement() const;

    bool mDirectedMode = false;

    friend class FervoEndSequence;
    friend class FervoResumeState;

    void FinishCustomBag();
    // Activates the power-up carried by the mino at the cell, then clears its marks.
    // endSweep: the end-of-game sweep, which some effects sit out.
    void ActivateAndClear(int32_t column, int32_t row, bool lineClear, bool endSweep);
    void DestroyGroupBelow(int32_t column, int32_t row);
    int32_t HandleLandedBreaksBelow(void* payload);
    int32_t HandleLandedStrong(void* payload);
    int32_t HandleLandedBreaksColumn(void* payload);
    void StartFinisher(int32_t finisherId);
    bool IsWaiting() const { return mState == ::Zazi::RivoriCore::stateWaiting; }

    // The parts keep a reference to the engine; they are made after it and go before it.
    FervoRain mRain{*this};
    FervoCheckpoints mCheckpoints{*this};
    FervoEndSequence mEndSequence{*this};
    FervoBoardLayouts mLayouts{*this};
    FervoResumeState mResumeState{*this};
};

} // namespace Zazi::VududaDezor
