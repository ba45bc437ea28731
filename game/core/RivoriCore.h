#pragma once
// The headless engine: it owns everything one game needs and moves it through twelve states,
// one step per frame. Views, sounds, score and statistics follow it through the synchronous
// messages it sends on the engine message server.
#include "game/core/CoreObject.h"
#include "game/core/EngineMessages.h"
#include "game/core/GameTypes.h"
#include "game/core/Gravity.h"
#include "game/core/IGameActionReceiver.h"
#include "game/core/QuadrelCountManager.h"
#include "game/core/QuadrelDescription.h"
#include "game/core/RivoriRand.h"
#include <cstdint>

namespace Zazi::SGSystem {
class SGFieldGroup;
}

namespace Zazi::RivoriAI {
class AISearchMoveSelector;
}

namespace Zazi::RivoriCore {

class AISimpleMoveSelector;
class GroupMatrix;
class QuadrelQueue;
class QuadrelHold;
class QuadrelManager;
class RivoriScore;
class RivoriTimer;
class Rules;
class IQuadrelGenerator;
class IGameState;
class IRivoriEngineTarget;
struct EngineGameStateParts;

enum EngineState : int32_t {
    stateInvalid = -1,
    stateGenerate = 0,
    stateFalling = 1,
    stateLock = 2,
    stateIterate = 3,
    stateEliminate = 4,
    stateDelay = 5,
    stateGravitation = 6,
    stateCompletion = 7,
    stateIntroduction = 8,
    stateWaiting = 9,
    stateReady = 10,
    stateGameOver = 11,
};

enum EnginePlayMode : int32_t {
    kPlayModeIdle = 0,
    kPlayModePlaying = 1,
    kPlayModeFinishing = 2,
    kPlayModeEnded = 3,
};

class RivoriEngine : public IGameActionReceiver, public CoreObject {
public:
    ~RivoriEngine() override = default;
    virtual void Update(int64_t nowMs, int32_t dtMs) = 0;
    virtual bool IsGameOver() = 0;
    virtual bool IsReady() = 0;
    virtual int32_t GetPlayMode() = 0;
    virtual void Unserialize(SGSystem::SGFieldGroup* group) = 0;
    virtual bool Serialize(SGSystem::SGFieldGroup* group) = 0;
    virtual void ApplyTo(IRivoriEngineTarget* target) = 0;
};

// A step that can stand in for stateFalling's or stateIterate's own while it is active.
class IEngineStepOverride : public CoreObject {
public:
    virtual ~IEngineStepOverride() = default;
    virtual bool IsActive() = 0;
    virtual int32_t Step(int64_t nowMs, int32_t dtMs) = 0;
};

class RivoriCore : public RivoriEngine {
public:
    static constexpr int32_t kMaxLockMoves = 15;
    static constexpr int32_t kBlockColumns = 10;
    static constexpr int32_t kBlockRows = 20;

    RivoriCore();
    ~RivoriCore() override;
    RivoriCore(const RivoriCore&) = delete;
    RivoriCore& operator=(const RivoriCore&) = delete;

    bool IsActionAllowed(uint32_t id) override;
    // 1 when the engine itself handled the id, else 0.
    int32_t HandleAction(uint32_t id, void* payload) override;
    void Update(int64_t nowMs, int32_t dtMs) override;
    bool IsGameOver() override;
    bool IsReady() override;
    int32_t GetPlayMode() override;
    // The group "Engine" of a saved game.
    void Unserialize(SGSystem::SGFieldGroup* group) override;
    bool Serialize(SGSystem::SGFieldGroup* group) override;
    void ApplyTo(IRivoriEngineTarget* target) override;
    virtual void OnIdleHook() {}
    virtual int32_t GetFallTimePerRow() { return 1; }
    virtual int32_t GetGravitationTimePerRow() { return 100; }
    virtual int32_t GetLockTime();
    virtual LineClearInfo& GetLineClearInfo() { return mLineClear; }
    virtual void ForceQuadrel(const QuadrelDescription& description);
    virtual int32_t LockQuadrel();
    virtual bool Hold(int32_t slot);
    virtual void PostUpdate(int64_t nowMs, int32_t dtMs) {
        (void)nowMs;
        (void)dtMs;
    }
    virtual int32_t OnStateGenerate(int64_t nowMs, int32_t dtMs);
    virtual int32_t OnStateLock(int64_t nowMs, int32_t dtMs);
    virtual int32_t OnStateFalling(int64_t nowMs, int32_t dtMs);
    virtual int32_t OnStateIterate(int64_t nowMs, int32_t dtMs);
    virtual int32_t OnStateEliminate(int64_t nowMs, int32_t dtMs);
    virtual int32_t OnStateGravitation(int64_t nowMs, int32_t dtMs);
    virtual int32_t OnStateCompletion(int64_t nowMs, int32_t dtMs);
    virtual int32_t OnStateIntroduction(int64_t nowMs, int32_t dtMs);
    virtual int32_t OnStateReady(int64_t nowMs, int32_t dtMs);
    virtual int32_t OnStateWaiting(int64_t nowMs, int32_t dtMs);
    virtual int32_t OnStateDelay(int64_t nowMs, int32_t dtMs);
    virtual int32_t OnStateGameOver(int64_t nowMs, int32_t dtMs);
    virtual int32_t GenerateFromQueue();
    virtual int32_t OnTopOut() { return stateGameOver; }
    virtual int32_t OnBlockOut() { return stateGameOver; }
    virtual void Reset();
    virtual void StartGame(uint32_t seed);
    virtual void ResumePlay();
    virtual void ResetPieceTimers();
    virtual int32_t SpawnQuadrel(const QuadrelDescription& description);
    virtual void ScoreLock();
    virtual int32_t AfterElimination();
    virtual int32_t FilterGravitationResult(int32_t state) { return state; }
    virtual int32_t AfterGravitation();
    virtual bool GravityMoved();
    virtual const char* GetStateName(int32_t state);
    virtual bool CanAcceptInput();
    virtual bool CanHoldAny();
    virtual bool CanHold(int32_t slot);
    virtual void SetPlayMode(int32_t mode);
    virtual void EndPlay() { SetPlayMode(kPlayModeEnded); }
    virtual void ClearTopRows();

    void SetState(int32_t state, bool force);
    void SelectFallingState(bool alternate);
    bool Shift(int32_t direction);
    bool Rotate(bool reverse);
    bool HardDrop();
    void SendEngineMessage(uint32_t id, void* payload);
    void SendEngineInt(uint32_t id, int32_t value);
    bool HoldRandom();
    int32_t GetFallProgress();
    bool IsQuadrelFallSmooth();
    void SetSoftDropping(bool on);

    GroupMatrix* GetMatrix() const { return mMatrix; }
    QuadrelQueue* GetQueue() const { return mQueue; }
    QuadrelHold* GetHold(int32_t slot) const { return slot == 0 || slot == 1 ? mHolds[slot] : nullptr; }
    QuadrelManager* GetQuadrelManager() const { return mQuadrelManager; }
    RivoriScore* GetScore() const { return mScore; }
    RivoriTimer* GetTimer() const { return mTimer; }
    Rules* GetRules() const { return mRules; }
    IQuadrelGenerator* GetGenerator() const { return mGenerator; }
    RivoriRand& GetRand() { return mRand; }
    Gravity& GetGravity() { return mGravity; }
    AISimpleMoveSelector* GetMoveSelector() const { return mMoveSelector; }
    RivoriAI::AISearchMoveSelector* GetSearchMoveSelector() const { return mSearchMoveSelector; }
    int32_t GetGravitationTimer() const { return mGravitationTimer; }
    int32_t GetState() const { return mState; }
    IGameState* GetFallingState() const { return mAlternateSelected ? mAlternateFallingState : mFallingState; }

    // Ownership hand-over from the builder of the engine variant. Each takes the object and
    // deletes what was held before.
    void AdoptMatrix(GroupMatrix* matrix);
    void AdoptQueue(QuadrelQueue* queue);
    void AdoptHold(int32_t slot, QuadrelHold* hold);
    void AdoptQuadrelManager(QuadrelManager* manager);
    void AdoptScore(RivoriScore* score);
    void AdoptTimer(RivoriTimer* timer);
    void AdoptRules(Rules* rules);
    void AdoptGenerator(IQuadrelGenerator* generator);
    void AdoptFallingState(IGameState* state);
    void AdoptAlternateFallingState(IGameState* state);
    // The selectors are kept, not yet deleted: the engine's destructor cannot see their types
    // from here, so whoever builds them must also free them.
    void SetMoveSelector(AISimpleMoveSelector* selector) { mMoveSelector = selector; }
    void SetSearchMoveSelector(RivoriAI::AISearchMoveSelector* selector) { mSearchMoveSelector = selector; }
    void AdoptFallingOverride(IEngineStepOverride* step);
    void AdoptIterateOverride(IEngineStepOverride* step);

    void AllowOnlyColumns(int32_t a, int32_t b, int32_t c);
    void AllowOnlyRows(int32_t a, int32_t b, int32_t c, int32_t d);
    bool IsColumnBlocked(int32_t column) const;
    bool IsRowBlocked(int32_t row) const;
    void OpenAllColumnsAndRows();
    // Offsets come from the piece manager's pieces; an unknown kind gives infinity.
    float MinCellDistance(int32_t pieceA, CellPosition positionA, int32_t orientationA, int32_t pieceB,
                          CellPosition positionB, int32_t orientationB) const;

    // Fields are open to the falling states, the document layer and the engine variant, which
    // all work on them directly.
    int32_t mPiecesGenerated = 0;
    int32_t mGravitationPasses = 0;
    // Kept for the layout; nothing reads it.
    int32_t mSpareCounter = 1;
    int32_t mRowsFallen = 0;
    int32_t mLockTimer = 0;
    GroupMatrix* mMatrix = nullptr;
    QuadrelQueue* mQueue = nullptr;
    QuadrelHold* mHolds[2] = {nullptr, nullptr};
    QuadrelManager* mQuadrelManager = nullptr;
    // Until a game gives it its seed the source starts from a fixed one, never from the clock: an
    // engine that plays before or without a start (a tool, a test, a drawn and a headless run of
    // one board) then draws the same whenever it runs.
    RivoriRand mRand{0u};
    Gravity mGravity;
    RivoriScore* mScore = nullptr;
    QuadrelCountManager mQuadrelCounts;
    RivoriTimer* mTimer = nullptr;
    Rules* mRules = nullptr;
    IQuadrelGenerator* mGenerator = nullptr;
    int32_t mState = stateInvalid;
    int32_t mAnnouncedState = stateInvalid;
    IGameState* mFallingState = nullptr;
    IGameState* mAlternateFallingState = nullptr;
    AISimpleMoveSelector* mMoveSelector = nullptr;
    RivoriAI::AISearchMoveSelector* mSearchMoveSelector = nullptr;
    IEngineStepOverride* mFallingOverride = nullptr;
    IEngineStepOverride* mIterateOverride = nullptr;
    LineClearInfo mLineClear;
    int32_t mGameStateAfterUnserialize = stateInvalid;
    // Kept for the layout beside the resume state; nothing reads it.
    int32_t mSpareStateId = -1;
    int32_t mDelayTimer = 0;
    bool mIsSoftDropping = false;
    bool mHoldSwapped = false;
    int32_t mHoldCount = 1;
    int32_t mLockKind = 0;
    bool mLinesClearEnabled = true;
    int32_t mForcedEliminations = 0;
    // Cleared by every elimination pass that searches with line clears on; nothing sets it.
    bool mEliminatePassFlag = false;
    bool mRowsBeforeTopOut = false;
    bool mFreeInput = false;
    bool mAlternateSelected = false;
    bool mTimedOutCapable = false;
    int32_t mPlayMode = kPlayModeIdle;
    int32_t mFallTimer = 0;
    int32_t mDeepestRowReached = -1;
    bool mHasEnterLockState = false;
    int32_t mLockMovesRemaining = 0;
    bool mClearHandled = false;
    int32_t mGravitationTimer = 0;
    int32_t mTimeRemaining = 0;
    int32_t mIntroStateToDisplay = -1;
    bool mIsAIPlaying = false;
    bool mColumnBlocked[kBlockColumns] = {};
    bool mRowBlocked[kBlockRows] = {};
    int32_t mChoiceLevel = -1;

protected:
    // Announces the state once per entry; false when it was announced already.
    bool Announce(int32_t state, uint32_t message);
    void ApplyMoveReset();
    int32_t CurrentLowestRow() const;
    void NotifyMatrix(int32_t event);
    // The components the saved-game document reads and writes.
    EngineGameStateParts MakeDocumentParts();
    // Unserialize's work: false when the saved game was refused and nothing of it was taken, so
    // that a variant reads none of its own parts either.
    bool ReadSavedGame(SGSystem::SGFieldGroup* group);
    // The core's generators always draw from the seeded source; a variant with a scripted
    // order answers true so that a seed does not disturb it.
    bool HasFixedSequence() const { return false; }
};

} // namespace Zazi::RivoriCore
