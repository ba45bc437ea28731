#include "game/fervo/FervoEngine.h"

#include "game/core/GameTypes.h"
#include "runtime/AppAllocator.h"
#include "game/core/AISearchMoveSelector.h"
#include "game/core/AISimpleMoveSelector.h"
#include "game/fervo/CustomQuadrelBag.h"
#include "game/core/EngineMessages.h"
#include "game/core/FallingState.h"
#include "game/fervo/FervoDebugManager.h"
#include "game/fervo/FervoFrenzy.h"
#include "game/fervo/FervoGameSession.h"
#include "game/fervo/FervoMatrix.h"
#include "game/fervo/FervoQuadrelQueue.h"
#include "game/fervo/FervoRecorder.h"
#include "game/fervo/FervoScore.h"
#include "game/fervo/FervoScoreCalculator.h"
#include "game/core/Mino.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelHold.h"
#include "game/core/ResumeState.h"
#include "data/savegame/SGEntry.h"
#include "game/core/QuadrelManager.h"
#include "game/core/RivoriScore.h"
#include "game/core/RivoriTimer.h"
#include "game/core/Rules.h"
#include "game/fervo/WildCardBag.h"
#include "game/powerups/FervoPowerUpBag.h"
#include "game/powerups/MatrixAnimatorManager.h"
#include "profile/player/StatsManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"

#include <algorithm>
#include <cmath>

namespace Zazi::VududaDezor {

using namespace RivoriCore;
using RivoriApp::StatsManager;

namespace {

constexpr int32_t kRainSeedLow = 100000;
constexpr int32_t kRainSeedHigh = 10000000;
constexpr int32_t kVisibleRows = 20;
constexpr int32_t kPowerUpMinoColour = 6;
constexpr int32_t kGameModeWatching = 2;
constexpr int32_t kGameModeAllGolden = 5;
// Bounds the rain's cell search: a board without room for the planned rain gives up instead
// of searching forever.
constexpr int32_t kRainPlacementAttempts = 4096;

// Actions the game's engine takes on top of the base engine's.
constexpr uint32_t kAllowedActions[] = {1011, 1017, 1018, 1022, 1024, 1026, 1030, 1033, 1034,
                                        1035, 1037, 1049, 1150, 1152, 60000};

StatsManager* Stats() { return StatsManager::GetInstance(); }

bool CarriesPowerUp(const Mino* mino) { return mino && mino->mPowerUpSerial != -1; }

} // namespace

// ---- Construction ----

FervoEngine::FervoEngine() {
    mCheckpointAMatrix = new FervoMatrix(10, 40, 10);
    mCheckpointBMatrix = new FervoMatrix(10, 40, 10);
    mCheckpointAFrenzy = new FervoFrenzy(mRules);
    mCheckpointBFrenzy = new FervoFrenzy(mRules);
    mCheckpointAMatrix->SetFrenzy(mCheckpointAFrenzy);
    mCheckpointBMatrix->SetFrenzy(mCheckpointBFrenzy);
    Stats()->SetEngine(this);
}

FervoEngine::~FervoEngine() {
    delete mAnimatorManager;
    delete mRecorder;
    delete mCustomBag;
    // Each checkpoint matrix deletes the frenzy it observes.
    delete mCheckpointAMatrix;
    delete mCheckpointBMatrix;
    delete mDebugManager;
    // The builder hands the selectors over with the rest of the engine.
    delete mMoveSelector;
    mMoveSelector = nullptr;
    delete mSearchMoveSelector;
    mSearchMoveSelector = nullptr;
    if (Stats()->GetEngine() == this) Stats()->SetEngine(nullptr);
}

void FervoEngine::AdoptFrenzy(FervoFrenzy* frenzy) {
    // The active frenzy is owned by the matrix it is linked to; the engine only points at it.
    mFrenzy = frenzy;
}

void FervoEngine::AdoptAnimatorManager(MatrixAnimatorManager* manager) { ReplaceOwned(mAnimatorManager, manager); }

void FervoEngine::AdoptDebugManager(FervoDebugManager* manager) { ReplaceOwned(mDebugManager, manager); }

void FervoEngine::AdoptRecorder(FervoRecorder* recorder) { ReplaceOwned(mRecorder, recorder); }

FervoMatrix* FervoEngine::GetFervoMatrix() const { return static_cast<FervoMatrix*>(mMatrix); }

bool FervoEngine::AreGoldenMinosEnabled() const { return mSession && (mSession->GetGoldGame() & 0xFF) != 0; }

int32_t FervoEngine::GetGameMode() const { return mSession ? mSession->GetGameMode() : 0; }

// ---- Virtual operations ----

bool FervoEngine::IsActionAllowed(uint32_t id) {
    for (uint32_t allowed : kAllowedActions) {
        if (allowed == id) return true;
    }
    if (MatrixAnimatorManager::IsPowerUpMessage(id)) return true;
    return RivoriCore::IsActionAllowed(id);
}

void FervoEngine::Update(int64_t nowMs, int32_t dtMs) {
    if (mAnimatorManager) mAnimatorManager->PurgeStopped(nowMs, dtMs);
    if (mTimer && mTimer->GetRemaining() < kLastMomentsMs) {
        SendEngineMessage(kMsgGhostViewsReset, nullptr);
        SendEngineMessage(kMsgLastMomentsOfGame, nullptr);
    }
    if (mEndDelayMs > 0) mEndDelayMs -= dtMs;
    mSecondTickMs -= dtMs;
    if (mSecondTickMs < 0) {
        mSecondTickMs += 1000;
        Stats()->OnTournamentEventChecked(17, 1);
    }
    if (mHeldByEffect) {
        SetState(stateWaiting, false);
        return;
    }
    RivoriCore::Update(nowMs, dtMs);
}

bool FervoEngine::IsGameOver() {
    GetPlayMode();
    return RivoriCore::IsGameOver();
}

int32_t FervoEngine::GetFallTimePerRow() {
    if (!mRules) return 1;
    int32_t perRow = mRowsFallen == 0 ? mRules->mFloatTimeMs : mRules->mFallTimePerRowMs;
    if (mIsSoftDropping) perRow /= Rules::GetSoftDropFactor();
    return std::max(perRow, 1);
}

int32_t FervoEngine::GetGravitationTimePerRow() {
    if (!mRules) return 100;
    return mRaining ? mRules->mRainGravityDeltaTimeMs : mRules->mGravityDeltaTimeMs;
}

int32_t FervoEngine::GetLockTime() {
    int32_t lock = RivoriCore::GetLockTime();
    if (mRowsFallen == 0 && mRules) lock += mRules->mFallTimePerRowMs;
    return lock;
}

int32_t FervoEngine::LockQuadrel() {
    bool carriedPowerUp = false;
    if (mQuadrelManager) {
        if (Quadrel* piece = mQuadrelManager->GetCurrent(); piece && piece->IsPlaced()) {
            int32_t low[2] = {piece->GetCellColumn(0), piece->GetCellRow(0)};
            int32_t high[2] = {low[0], low[1]};
            for (int32_t i = 1; i < Quadrel::kCellCount; ++i) {
                low[0] = std::min(low[0], piece->GetCellColumn(i));
                high[0] = std::max(high[0], piece->GetCellColumn(i));
                low[1] = std::min(low[1], piece->GetCellRow(i));
                high[1] = std::max(high[1], piece->GetCellRow(i));
            }
            mPieceCentreX = static_cast<float>(low[0] + high[0]) / 2.0f;
            mPieceCentreY = static_cast<float>(low[1] + high[1]) / 2.0f;
        }
        carriedPowerUp = mQuadrelManager->GetCurrentDescription().mPowerUpSerial != -1;
    }
    const int32_t result = RivoriCore::LockQuadrel();
    if (mLinesClearEnabled) {
        if (mCheckpointHold == 0)
            RefreshCheckpointA();
        else if (!mLastHurrahStarted)
            mCheckpointHold -= 1;
    }
    if (carriedPowerUp) SendEngineMessage(kMsgPowerUpPieceLocked, nullptr);
    return result;
}

int32_t FervoEngine::OnStateLock(int64_t nowMs, int32_t dtMs) { return RivoriCore::OnStateLock(nowMs, dtMs); }

int32_t FervoEngine::OnStateFalling(int64_t nowMs, int32_t dtMs) {
    return RivoriCore::OnStateFalling(nowMs, dtMs);
}

int32_t FervoEngine::OnStateIterate(int64_t nowMs, int32_t dtMs) {
    return RivoriCore::OnStateIterate(nowMs, dtMs);
}

int32_t FervoEngine::OnStateGenerate(int64_t nowMs, int32_t dtMs) {
    if (mFrenzy && mFrenzy->GetPendingDrop() > 0) return stateGenerate;
    if (mRainPlaced < mRainTotal) {
        mRaining = true;
        SendEngineMessage(kMsgRainBegins, nullptr);
        return stateGravitation;
    }
    const bool meterEnabled = mFrenzy && mFrenzy->IsMeterEnabled();
    if ((mRaining && !mLastHurrahStarted) || (mRainTotal == 0 && !meterEnabled)) {
        mRaining = false;
        if (mFrenzy && !mFrenzy->IsMeterEnabled()) mFrenzy->EnableMeter();
        SendEngineMessage(kMsgRainEnds, nullptr);
        SendEngineMessage(kMsgActionStartTimer, nullptr);
        RefreshCheckpointA();
        if (TopUpFrenzyGarbage()) return stateGravitation;
    }
    if (mAnnouncedState == stateCompletion && mRecorder) mRecorder->TakeSnapshot();
    if (mStopped) {
        SendEngineMessage(kMsgStoppedGameWaiting, nullptr);
        return stateWaiting;
    }
    const int32_t result = RivoriCore::OnStateGenerate(nowMs, dtMs);
    if (mQuadrelManager && mQuadrelManager->GetCurrent() &&
        mQuadrelManager->GetCurrentDescription().mPowerUpType == Zazi::RivoriCore::kGoldenMinoType)
        SendEngineMessage(kMsgGoldenMinoAppeared, nullptr);
    return result;
}

int32_t FervoEngine::GenerateFromQueue() {
    if (mCustomBag && mCustomBag->HasPieces()) {
        QuadrelDescription description;
        mCustomBag->Draw(description, 0);
        const int32_t result = SpawnQuadrel(description);
        if (mQuadrelManager && mQuadrelManager->GetCurrent()) mCustomBag->DecrementRemaining();
        if (mQueue) mQueue->Notify(0);
        mFrenzyTopUpAllowed = false;
        return result;
    }
    if (mCustomBag) FinishCustomBag();
    return RivoriCore::GenerateFromQueue();
}

void FervoEngine::FinishCustomBag() {
    if (!mCustomBag) return;
    CustomQuadrelBag* bag = mCustomBag;
    mCustomBag = nullptr;
    bag->OnEnd();
    delete bag;
}

void FervoEngine::SetCustomBag(CustomQuadrelBag* bag) {
    if (bag == mCustomBag) return;
    FinishCustomBag();
    mCustomBag = bag;
    if (mCustomBag) mCustomBag->OnBegin();
}

void FervoEngine::Reset() {
    PlanRain(0, false);
    mLastHurrahDone = true;
    mEndDelayMs = 0;
    if (mFrenzy) mFrenzy->End();
    mFinisherRequested = false;
    mInEndSequence = false;
    RivoriCore::Reset();
}

void FervoEngine::StartGame(uint32_t seed) {
    SendEngineMessage(kMsgGameStartBegins, nullptr);
    // A resumed game keeps its timer and its rain as they were saved.
    const bool resuming = mGameStateAfterUnserialize != stateInvalid;
    RivoriCore::StartGame(seed);
    if (mQuadrelManager && mRules) mQuadrelManager->SetSpawnRow(mRules->mSpawnRow);
    if (!resuming) {
        if (mTimer) mTimer->Stop();
        if (mRainTotal == -1 && mRules) PlanRain(mRules->mInitialRainCount, true);
        if (AreGoldenMinosEnabled()) PlanGoldenRain();
    }
    mFrenzyTopUpAllowed = true;
    SendEngineMessage(kMsgGameStartEnds, nullptr);
}

void FervoEngine::ResetPieceTimers() { RivoriCore::ResetPieceTimers(); }

void FervoEngine::ScoreLock() {
    RivoriCore::ScoreLock();
    if (!mAnimatorManager || mLineClear.GetClearedRowCount() == 0) return;
    // Each call activates at most one effect; the queue is finite, so this ends.
    while (mAnimatorManager->ActivateLineClearEffects(mInEndSequence) != 0) {
    }
}

// ---- Rain ----

void FervoEngine::PlanRain(int32_t count, bool keepColumnFree) {
    mRainTotal = count;
    mGoldenRainCount = 0;
    mRainPlaced = 0;
    mGoldenRainIndices.clear();
    RivoriRand local(static_cast<uint32_t>(mRainSeed >= 0 ? mRainSeed : mRand.Range(kRainSeedLow, kRainSeedHigh)));
    mRainSeed = local.Range(kRainSeedLow, kRainSeedHigh);
    mRainSeed = local.Range(kRainSeedLow, kRainSeedHigh);
    const int32_t width = mMatrix ? mMatrix->GetWidth() : kRainColumns;
    int32_t columns = width;
    if (keepColumnFree) {
        columns = width - 1;
        mRainExcludedColumn = local.Range(0, width - 1);
    } else {
        mRainExcludedColumn = -1;
    }
    const int32_t peak = mRules ? mRules->mRainPeakSize : 0;
    mRainColumnCap = (columns > 0 ? (count + columns - 1) / columns : count) + peak;
    for (int32_t& placed : mRainPerColumn) placed = 0;
}

void FervoEngine::PlanGoldenRain() {
    if (!mRules) return;
    const int32_t initial = mRules->mInitialRainCount;
    int32_t golden;
    if (GetGameMode() == kGameModeAllGolden) {
        golden = initial;
    } else {
        const int32_t played = mSession ? mSession->GetSinglePlayerGamesPlayed() : 0;
        const int32_t percent = std::min(mRules->mGoldInInitialRainMaxPerct,
                                         mRules->mGoldInInitialRainPerct + mRules->mGoldInRainIncreasePerct * played);
        golden = initial * percent / 100;
    }
    // More golden minos than rain minos cannot each get an interval of their own; the rain
    // then makes every one of its minos golden.
    if (mRainTotal > 0 && golden > mRainTotal) golden = mRainTotal;
    mGoldenRainCount = golden;
    if (golden <= 0 || mRainTotal <= 0) return;
    const int32_t interval = mRainTotal / golden;
    for (int32_t i = 0; i < golden; ++i) {
        const uint32_t r = mRand.Next();
        mGoldenRainIndices.push_back(i * interval + static_cast<int32_t>(r % static_cast<uint32_t>(interval)));
    }
}

void FervoEngine::PlaceRainMinos() {
    FervoMatrix* matrix = GetFervoMatrix();
    if (!matrix) return;
    mRaining = true;
    if (mAllClearRainStarted) {
        SendEngineMessage(kMsgRainBegins, nullptr);
        mAllClearRainStarted = false;
    }
    RivoriRand local(static_cast<uint32_t>(mRainSeed));
    mRainSeed = local.Range(kRainSeedLow, kRainSeedHigh);
    mRainSeed = local.Range(kRainSeedLow, kRainSeedHigh);
    const int32_t width = matrix->GetWidth();
    const int32_t height = matrix->GetHeight();
    FervoQuadrelQueue* queue = dynamic_cast<FervoQuadrelQueue*>(mQueue);
    while (mRainPlaced < mRainTotal) {
        const uint32_t r = local.Next();
        const int32_t colour = static_cast<int32_t>(r % 7u);
        const bool golden = AreGoldenMinosEnabled() &&
                            std::find(mGoldenRainIndices.begin(), mGoldenRainIndices.end(), mRainPlaced) !=
                                mGoldenRainIndices.end();
        int32_t column = -1;
        int32_t row = -1;
        bool found = false;
        for (int32_t attempt = 0; attempt < kRainPlacementAttempts && height > kVisibleRows && width > 0; ++attempt) {
            row = local.Range(kVisibleRows, height - 1);
            column = local.Range(0, width - 1);
            if (column == mRainExcludedColumn || !matrix->IsCellFree(column, row)) continue;
            if (column < kRainColumns && mRainPerColumn[column] >= mRainColumnCap) continue;
            found = true;
            break;
        }
        if (!found) {
            // The hidden rows have no room left for this rain: the rest of it is dropped so
            // that the game goes on.
            ZAZI_TRACE(0, "FervoEngine", 100, "rain of %d minos stops at %d: no free cell", mRainTotal, mRainPlaced);
            mRainTotal = mRainPlaced;
            break;
        }
        if (column < kRainColumns) mRainPerColumn[column] += 1;
        Mino* mino = matrix->CreateMino(Mino::kKindNormal);
        mino->mColour = colour;
        if (golden) {
            mino->mPowerUpSerial = queue ? queue->TakeSerial() : 0;
            mino->mPowerUpCount = 1;
            mino->mPowerUpType = Zazi::RivoriCore::kGoldenMinoType;
            mino->mColour = Zazi::RivoriCore::kGoldenColour;
            FervoMatrix::SetDisplayKindFromPowerUp(mino);
            SendEngineMessage(kMsgGoldenMinoAppeared, nullptr);
        }
        matrix->SetCell(mino, column, row);
        mino->SetLanded(false);
        mRainPlaced += 1;
    }
    if (mRaining && mRainPlaced >= mRainTotal) SendEngineMessage(kMsgRainEnds, nullptr);
}

int32_t FervoEngine::OnStateGravitation(int64_t nowMs, int32_t dtMs) {
    if (TopUpFrenzyGarbage()) return stateGravitation;
    if (mAnimatorManager && !mAnimatorManager->HasActive() &&
        mAnimatorManager->ActivateGravitationEffects(mInEndSequence) != 0)
        return mState;
    if (mRainPlaced < mRainTotal) PlaceRainMinos();
    return RivoriCore::OnStateGravitation(nowMs, dtMs);
}

// ---- Line clears ----

int32_t FervoEngine::AfterElimination() {
    mGoldenCleared = 0;
    const int32_t cleared = mLineClear.GetClearedRowCount();
    if (mFrenzy && mFrenzy->WouldStart(cleared)) {
        uint8_t answer = 0;
        SendEngineMessage(kMsgGameEngineQuestion, &answer);
        if (IsWaiting()) return stateWaiting;
    }
    if (mDetonateOnRewind && mCheckpointHold == 2) {
        DetonateAllPowerUpMinos();
        mDetonateOnRewind = false;
        mCheckpointHold = 0;
    }
    FervoMatrix* matrix = GetFervoMatrix();
    const int32_t width = matrix ? matrix->GetWidth() : 0;
    if (matrix) {
        for (int32_t i = 0; i < cleared; ++i) {
            const int32_t row = mLineClear.GetClearedRow(i);
            if (!matrix->IsRowInside(row)) continue;
            for (int32_t column = 0; column < width; ++column) {
                Mino* mino = matrix->GetMino(column, row);
                if (!mino || mino->mPowerUpCount != 1) continue;
                if (mino->mPowerUpType == Zazi::RivoriCore::kGoldenMinoType) mGoldenCleared += 1;
                if (mAnimatorManager) mAnimatorManager->TriggerPowerUpMino(mino, column, row, true, false);
            }
        }
    }
    int32_t result = RivoriCore::AfterElimination();
    if (result == stateCompletion && mFrenzy && mFrenzy->IsActive() && mFrenzyTopUpAllowed && TopUpFrenzyGarbage())
        return stateGravitation;
    if (cleared > 0) {
        if (mScore && mScore->GetCascadeLevel() == 0) Stats()->MarkCondition(2);
        Stats()->ClearCondition(4);
        Stats()->ClearCondition(5);
        if (mRowsByEngine) {
            for (int32_t i = 0; i < cleared; ++i) SendEngineInt(kMsgActionRemoveRow, mLineClear.GetClearedRow(i));
            mRowsByEngine = false;
            result = stateGravitation;
        } else {
            SendEngineMessage(kMsgGameEngineLineClear, &mLineClear);
        }
    }
    if (cleared > 0 && mLineClear.mAllClear && !mAllClearRainStarted) {
        SendEngineMessage(kMsgAllClearFirst, MakePayloadWord(0));
        if (IsWaiting()) return stateWaiting;
        SendEngineMessage(kMsgAllClear, MakePayloadWord(0));
        mAllClearRainStarted = true;
        mRainSeed = mScore ? 100 * mScore->GetCascadeLevel() + mScore->GetCascadeLines() : 0;
        PlanRain(mRules ? mRules->mAllClearRainCount : 0, true);
        if (GetGameMode() == kGameModeAllGolden) PlanGoldenRain();
    }
    if (mFrenzy && mFrenzy->IsActive()) {
        for (int32_t i = 0; i < cleared; ++i) {
            if (mLineClear.GetClearedRow(i) < mFrenzy->GetGarbageRows()) mFrenzy->GarbageRowCleared(1);
        }
    }
    if (matrix) {
        const bool leaveGolden = mRules && mRules->mGoldenMinoLeaveInMatrix;
        for (int32_t i = 0; i < cleared; ++i) {
            const int32_t row = mLineClear.GetClearedRow(i);
            if (!matrix->IsRowInside(row)) continue;
            for (int32_t column = 0; column < width; ++column) {
                Mino* mino = matrix->GetMino(column, row);
                if (!CarriesPowerUp(mino) || mino->mPowerUpCount == -1) continue;
                if (mino->mPowerUpType != Zazi::RivoriCore::kGoldenMinoType || !leaveGolden)
                    matrix->ClearPowerUpMarks(mino->mPowerUpSerial);
            }
        }
    }
    if (result == stateCompletion) {
        uint8_t hold = 0;
        SendEngineMessage(kMsgCompletionQuestion, &hold);
        if (hold != 0) result = stateGravitation;
    }
    if (IsWaiting()) return stateWaiting;
    return result;
}

bool FervoEngine::HasRowWithColours(int32_t count, bool exact) {
    if (!mMatrix) return false;
    const int32_t width = mMatrix->GetWidth();
    for (int32_t i = 0; i < mLineClear.GetClearedRowCount(); ++i) {
        const int32_t row = mLineClear.GetClearedRow(i);
        if (!mMatrix->IsRowInside(row)) continue;
        bool seen[Mino::kColourLimit] = {};
        int32_t distinct = 0;
        for (int32_t column = 0; column < width; ++column) {
            const Mino* mino = mMatrix->GetMino(column, row);
            if (!mino || CarriesPowerUp(mino) || !Mino::IsValidColour(mino->mColour)) continue;
            if (!seen[mino->mColour]) {
                seen[mino->mColour] = true;
                distinct += 1;
            }
        }
        if (exact ? distinct == count : distinct >= count) return true;
    }
    return false;
}

bool FervoEngine::HasRowWithPowerUps(int32_t count) {
    if (!mMatrix) return false;
    const int32_t width = mMatrix->GetWidth();
    for (int32_t i = 0; i < mLineClear.GetClearedRowCount(); ++i) {
        const int32_t row = mLineClear.GetClearedRow(i);
        if (!mMatrix->IsRowInside(row)) continue;
        int32_t found = 0;
        for (int32_t column = 0; column < width; ++column) {
            if (CarriesPowerUp(mMatrix->GetMino(column, row))) found += 1;
        }
        if (found >= count) return true;
    }
    return false;
}

bool FervoEngine::FrenzyNeedsGarbage() {
    return mFrenzy && mFrenzy->IsActive() && mFrenzy->GetGarbageRows() < mFrenzy->GetTargetGarbageRows();
}

bool FervoEngine::TopUpFrenzyGarbage() {
    if (!FrenzyNeedsGarbage()) return false;
    FervoMatrix* matrix = GetFervoMatrix();
    if (!matrix) return false;
    const int32_t missing = mFrenzy->GetTargetGarbageRows() - mFrenzy->GetGarbageRows();
    matrix->AddGarbageRows(missing, mFrenzy->GetGapCount());
    mFrenzy->AddGarbageRowCount(missing);
    SendEngineMessage(kMsgMatrixViewShowRows, MakePayloadWord(missing + 19));
    SendEngineMessage(kMsgMatrixViewRow19, MakePayloadWord(19));
    return true;
}

// ---- Completion ----

int32_t FervoEngine::OnStateCompletion(int64_t nowMs, int32_t dtMs) {
    if (mCustomBag && !mCustomBag->HasPieces()) FinishCustomBag();
    mFreeInput = false;
    if (mAnimatorManager && mAnimatorManager->HasActive()) return stateEliminate;
    if (IsWaiting()) return stateWaiting;
    mAllClearRainStarted = false;
    if (mAnimatorManager && mAnimatorManager->ActivateCompletionEffects(mInEndSequence) != 0) return mState;
    if (!mCustomBag && mAnimatorManager) {
        const bool end = mInEndSequence || mEndDelayMs < 0 ? true : mPlayMode == kPlayModeEnded;
        if (mAnimatorManager->ActivateFinalEffects(end) != 0) return mState;
    }
    if (mScore && mScore->GetPoints() > mBestScore) {
        mBestScore = mScore->GetPoints();
        RefreshCheckpointBFromA();
        mBestCascadeLines = mScore->GetCascadeLines();
        if (mLastHurrahStarted) mCheckpointHold = 2;
    }
    Stats()->ClearCondition(2);
    const int32_t result = RivoriCore::OnStateCompletion(nowMs, dtMs);
    if (result == stateGameOver) {
        if (!mLastHurrahStarted && mTimer && mTimer->GetRemaining() > 0) {
            SetPlayMode(kPlayModePlaying);
            return stateGenerate;
        }
        return stateGameOver;
    }
    if (FrenzyNeedsGarbage()) return stateGravitation;
    if (mLineClear.GetClearedRowCount() > 0) {
        SendEngineMessage(kMsgCompletionClear, &mLineClear);
        if (IsWaiting()) return stateWaiting;
    }
    return result;
}

// ---- Checkpoints ----

namespace {

void CopyRotation(const WildCardBag* bag, int32_t (&ids)[3], int32_t& position) {
    for (int32_t i = 0; i < 3; ++i) ids[i] = bag ? bag->GetEntry(i) : 0;
    position = bag ? bag->GetIndex() : 0;
}

} // namespace

void FervoEngine::RefreshCheckpointA() {
    if (FervoMatrix* matrix = GetFervoMatrix()) matrix->CopyInto(mCheckpointAMatrix);
    CopyRotation(mAnimatorManager ? mAnimatorManager->GetWildCardBag() : nullptr, mCheckpointARotation,
                 mCheckpointARotationPosition);
    if (mFrenzy) mCheckpointAFrenzy->CopyFrom(*mFrenzy);
}

void FervoEngine::RefreshCheckpointBFromA() {
    mCheckpointAMatrix->CopyInto(mCheckpointBMatrix);
    for (int32_t i = 0; i < 3; ++i) mCheckpointBRotation[i] = mCheckpointARotation[i];
    mCheckpointBRotationPosition = mCheckpointARotationPosition;
    mCheckpointBFrenzy->CopyFrom(*mCheckpointAFrenzy);
}

void FervoEngine::RestoreCheckpointB() {
    if (FervoMatrix* matrix = GetFervoMatrix()) mCheckpointBMatrix->CopyInto(matrix);
    if (mFrenzy) {
        mFrenzy->EnableMeter();
        mFrenzy->CopyFrom(*mCheckpointBFrenzy);
    }
    mPendingFinisherId = -1;
    mLastHurrahDone = false;
    mEndDelayMs = 0;
}

void FervoEngine::RestoreCheckpointBRotation() {
    WildCardBag* bag = mAnimatorManager ? mAnimatorManager->GetWildCardBag() : nullptr;
    if (!bag) return;
    for (int32_t i = 0; i < 3; ++i) bag->SetEntry(i, mCheckpointBRotation[i]);
    bag->SetIndex(mCheckpointBRotationPosition);
}

void FervoEngine::RestartAfterFinisher() {
    if (mFrenzy) {
        mFrenzy->EnableMeter();
        mFrenzy->End();
    }
    mPendingFinisherId = -1;
    mLastHurrahDone = false;
    mEndDelayMs = 0;
    mSpecialsCleared = false;
}

void FervoEngine::MarkRewound() {
    mDetonateOnRewind = true;
    mSpecialsCleared = false;
}

// ---- Power-up minos ----

void FervoEngine::ActivateAndClear(int32_t column, int32_t row, bool lineClear, bool endSweep) {
    FervoMatrix* matrix = GetFervoMatrix();
    if (!matrix || !matrix->IsInside(column, row)) return;
    Mino* mino = matrix->GetMino(column, row);
    if (!CarriesPowerUp(mino)) return;
    const int32_t serial = mino->mPowerUpSerial;
    if (mAnimatorManager) mAnimatorManager->TriggerPowerUpMino(mino, column, row, lineClear, endSweep);
    matrix->ClearPowerUpMarks(serial);
}

void FervoEngine::DetonateAllPowerUpMinos() {
    if (!mMatrix) return;
    for (int32_t row = 0; row < mMatrix->GetHeight(); ++row) {
        for (int32_t column = 0; column < mMatrix->GetWidth(); ++column) ActivateAndClear(column, row, false, false);
    }
}

void FervoEngine::ClearAllSpecialMinos() {
    if (!mMatrix) return;
    for (int32_t row = 0; row < mMatrix->GetHeight(); ++row) {
        for (int32_t column = 0; column < mMatrix->GetWidth(); ++column) {
            if (!CarriesPowerUp(mMatrix->GetMino(column, row))) continue;
            ActivateAndClear(column, row, false, false);
            SetState(stateGravitation, false);
        }
    }
}

void FervoEngine::RespawnCurrentPiece(int32_t kind) {
    if ((mState != stateGenerate && mState != stateFalling) || !mQuadrelManager) return;
    QuadrelDescription description = mQuadrelManager->GetCurrentDescription();
    description.mKind = kind;
    SetState(SpawnQuadrel(description), false);
    if (mQueue) mQueue->Notify(0);
}

void FervoEngine::RespawnWithPowerUp(int32_t type) {
    if ((mState != stateGenerate && mState != stateFalling) || !mQuadrelManager) return;
    QuadrelDescription description = mQuadrelManager->GetCurrentDescription();
    FervoQuadrelQueue* queue = dynamic_cast<FervoQuadrelQueue*>(mQueue);
    description.mPowerUpSerial = queue ? queue->TakeSerial() : 0;
    description.mPowerUpCount = 1;
    description.mPowerUpType = type;
    SetState(SpawnQuadrel(description), false);
}

void FervoEngine::PlacePowerUpMino(int32_t column, int32_t row, int32_t type) {
    FervoMatrix* matrix = GetFervoMatrix();
    if (!matrix || !matrix->IsInside(column, row)) return;
    const int32_t group = matrix->FindFreeGroup();
    Mino* mino = matrix->CreateInGroup(Mino::kKindNormal, column, row, group);
    if (!mino) return;
    FervoQuadrelQueue* queue = dynamic_cast<FervoQuadrelQueue*>(mQueue);
    mino->mColour = kPowerUpMinoColour;
    mino->mPowerUpSerial = queue ? queue->TakeSerial() : 0;
    mino->mPowerUpCount = 1;
    mino->mPowerUpType = type;
    FervoMatrix::SetDisplayKindFromPowerUp(mino);
}

// ---- Small operations ----

void FervoEngine::ForceGameOverStep() {
    const int32_t next = OnStateGameOver(0, 0);
    SetState(next, false);
}

double FervoEngine::GetScoreScale() const {
    return mRules && mRules->mGoldenMinoPayoutMultiplier > 0.0 ? mRules->mGoldenMinoPayoutMultiplier : 1.0;
}

void FervoEngine::EnableFallWhileChoosing() {
    if (IGameState* state = GetFallingState()) state->SetFallWhileChoosing(true);
}

void FervoEngine::DisableFallWhileChoosing() {
    if (IGameState* state = GetFallingState()) state->SetFallWhileChoosing(false);
}

void FervoEngine::PauseTimerFlow() {
    if (mTimer) mTimer->SetCounting(false);
}

void FervoEngine::ResumeTimerFlow() {
    if (mTimer) mTimer->SetCounting(true);
}


// ---- Saved games ----

namespace {

constexpr int32_t kResumeStateVersion = 1;
constexpr const char16_t* kResumeStateKey = u"FervoState";
constexpr int32_t kResumeStateStartCapacity = 4096;
constexpr int32_t kMaxGoldenIndices = 4096;

int32_t FlagMask(const Mino& mino) {
    int32_t mask = 0;
    for (int32_t i = 0; i < kMinoFlagCount; ++i) {
        if (mino.mFlags[i]) mask |= 1 << i;
    }
    return mask;
}

void WriteMinoExtras(IOutputStream& stream, const Mino& mino) {
    stream.WriteInt32(mino.mDisplayKind);
    stream.WriteInt32(mino.mPowerUpSerial);
    stream.WriteInt32(mino.mPowerUpCount);
    stream.WriteInt32(mino.mPowerUpType);
    stream.WriteInt32(mino.mHoldBackCount);
    stream.WriteInt32(mino.mSpareCount);
    stream.WriteInt32(FlagMask(mino));
    stream.WriteBool(mino.mVisible);
}

struct MinoExtras {
    int32_t mDisplayKind;
    int32_t mSerial;
    int32_t mCount;
    int32_t mType;
    int32_t mHoldBack;
    int32_t mSpare;
    int32_t mFlags;
    bool mVisible;

    void Read(ResumeReader& reader) {
        mDisplayKind = reader.IntIn(-1, Mino::kColourLimit - 1);
        mSerial = reader.Int();
        mCount = reader.IntIn(-1, 1);
        mType = reader.IntIn(-1, 255);
        mHoldBack = reader.IntIn(0, 1 << 16);
        mSpare = reader.IntIn(-(1 << 16), 1 << 16);
        mFlags = reader.IntIn(0, (1 << kMinoFlagCount) - 1);
        mVisible = reader.Bool();
    }

    void Apply(Mino& mino) const {
        mino.mDisplayKind = mDisplayKind;
        mino.mPowerUpSerial = mSerial;
        mino.mPowerUpCount = mCount;
        mino.mPowerUpType = mType;
        mino.mHoldBackCount = mHoldBack;
        mino.mSpareCount = mSpare;
        for (int32_t i = 0; i < kMinoFlagCount; ++i) mino.mFlags[i] = (mFlags >> i) & 1;
        mino.mVisible = mVisible;
    }
};

int32_t CountMinos(const Matrix& matrix) {
    int32_t count = 0;
    for (int32_t row = 0; row < matrix.GetHeight(); ++row) {
        for (int32_t column = 0; column < matrix.GetWidth(); ++column) count += matrix.GetMino(column, row) ? 1 : 0;
    }
    return count;
}

// full: the whole mino (a checkpoint board); otherwise only what the saved matrix lacks.
void WriteBoard(IOutputStream& stream, const Matrix& matrix, bool full) {
    stream.WriteInt32(CountMinos(matrix));
    for (int32_t row = 0; row < matrix.GetHeight(); ++row) {
        for (int32_t column = 0; column < matrix.GetWidth(); ++column) {
            const Mino* mino = matrix.GetMino(column, row);
            if (!mino) continue;
            stream.WriteInt32(column);
            stream.WriteInt32(row);
            if (full) {
                stream.WriteInt32(mino->GetKind());
                stream.WriteInt32(mino->mColour);
                stream.WriteInt32(mino->mOrientation);
                stream.WriteInt32(mino->mGroupId);
            }
            WriteMinoExtras(stream, *mino);
        }
    }
}

void ReadBoard(ResumeReader& reader, GroupMatrix& matrix, bool full) {
    const int32_t count = reader.IntIn(0, matrix.GetWidth() * matrix.GetHeight());
    if (full && reader.Applying() && reader.Ok()) matrix.Clear();
    for (int32_t i = 0; i < count && reader.Ok(); ++i) {
        const int32_t column = reader.IntIn(0, matrix.GetWidth() - 1);
        const int32_t row = reader.IntIn(0, matrix.GetHeight() - 1);
        int32_t kind = Mino::kKindNormal;
        int32_t colour = -1;
        int32_t orientation = 0;
        int32_t group = -1;
        if (full) {
            kind = reader.IntIn(Mino::kKindNormal, Mino::kKindGarbage);
            colour = reader.IntIn(-1, Mino::kColourLimit - 1);
            orientation = reader.IntIn(0, 3);
            group = reader.IntIn(-1, matrix.GetGroupCount() - 1);
        }
        MinoExtras extras;
        extras.Read(reader);
        if (!reader.Ok()) return;
        if (!full) {
            // The saved matrix came back first; an extra for an empty cell is not ours.
            Mino* mino = matrix.GetMino(column, row);
            if (!mino) {
                reader.Fail();
                return;
            }
            if (reader.Applying()) extras.Apply(*mino);
            continue;
        }
        if (!reader.Applying()) continue;
        Mino* mino = group >= 0 ? matrix.CreateInGroup(kind, column, row, group) : matrix.CreateAt(kind, column, row);
        if (!mino) continue;
        mino->mColour = colour;
        mino->mOrientation = orientation;
        extras.Apply(*mino);
    }
}

} // namespace

void FervoEngine::WriteResumeState(IOutputStream& stream) const {
    stream.WriteInt32(kResumeStateVersion);
    stream.WriteInt32(mSecondTickMs);
    stream.WriteBool(mLastHurrahDone);
    stream.WriteBool(mLastHurrahStarted);
    stream.WriteInt32(mEndDelayMs);
    stream.WriteBool(mSpecialsCleared);
    stream.WriteInt32(mRainTotal);
    stream.WriteInt32(mGoldenRainCount);
    stream.WriteInt32(mRainPlaced);
    stream.WriteInt32(mRainSeed);
    stream.WriteInt32(mPendingFinisherId);
    stream.WriteInt32(mSelectedFinisherId);
    stream.WriteBool(mRaining);
    stream.WriteInt32(mRainExcludedColumn);
    for (int32_t placed : mRainPerColumn) stream.WriteInt32(placed);
    stream.WriteInt32(mRainColumnCap);
    stream.WriteInt32(mBestScore);
    stream.WriteInt32(mBestCascadeLines);
    stream.WriteBool(mRowsByEngine);
    stream.WriteBool(mInEndSequence);
    stream.WriteBool(mStopped);
    stream.WriteInt32(mCheckpointHold);
    stream.WriteBool(mFrenzyTopUpAllowed);
    stream.WriteBool(mHeldByEffect);
    for (int32_t id : mCheckpointARotation) stream.WriteInt32(id);
    stream.WriteInt32(mCheckpointARotationPosition);
    for (int32_t id : mCheckpointBRotation) stream.WriteInt32(id);
    stream.WriteInt32(mCheckpointBRotationPosition);
    stream.WriteBool(mFinisherRequested);
    stream.WriteInt32(mBlockingEffects);
    stream.WriteBool(mAllClearRainStarted);
    stream.WriteBool(mDetonateOnRewind);
    stream.WriteInt32(mGoldenCleared);
    stream.WriteInt32(static_cast<int32_t>(mGoldenRainIndices.size()));
    for (int32_t index : mGoldenRainIndices) stream.WriteInt32(index);
    // Base-engine fields that the saved-game fields leave out.
    stream.WriteInt32(mPiecesGenerated);
    stream.WriteInt32(mGravitationPasses);
    stream.WriteBool(mLinesClearEnabled);
    stream.WriteBool(mRowsBeforeTopOut);
    stream.WriteBool(mFreeInput);
    stream.WriteInt32(mForcedEliminations);
    stream.WriteBool(mHoldSwapped);
    WriteDescription(stream, mQuadrelManager ? mQuadrelManager->GetCurrentDescription() : QuadrelDescription::None());
    for (const QuadrelHold* hold : mHolds) WriteDescription(stream, hold ? hold->GetHeld() : QuadrelDescription::None());
    // Components.
    stream.WriteBool(mFrenzy != nullptr);
    if (mFrenzy) mFrenzy->WriteState(stream);
    mCheckpointAFrenzy->WriteState(stream);
    mCheckpointBFrenzy->WriteState(stream);
    const FervoScore* score = dynamic_cast<const FervoScore*>(mScore);
    stream.WriteBool(score != nullptr);
    if (score) score->WriteState(stream);
    const FervoQuadrelQueue* queue = dynamic_cast<const FervoQuadrelQueue*>(mQueue);
    stream.WriteBool(queue != nullptr);
    if (queue) queue->WriteState(stream);
    const WildCardBag* wildCard = mAnimatorManager ? mAnimatorManager->GetWildCardBag() : nullptr;
    stream.WriteBool(wildCard != nullptr);
    if (wildCard) {
        for (int32_t i = 0; i < WildCardBag::kSize; ++i) stream.WriteInt32(wildCard->GetEntry(i));
        stream.WriteInt32(wildCard->GetIndex());
    }
    stream.WriteBool(mMatrix != nullptr);
    if (mMatrix) WriteBoard(stream, *mMatrix, false);
    WriteBoard(stream, *mCheckpointAMatrix, true);
    WriteBoard(stream, *mCheckpointBMatrix, true);
}

void FervoEngine::ReadResumeFields(ResumeReader& reader) {
    constexpr int32_t kLimit = 1 << 24;
    if (reader.Int() != kResumeStateVersion) {
        reader.Fail();
        return;
    }
    const int32_t width = mMatrix ? mMatrix->GetWidth() : kRainColumns;
    struct Fields {
        int32_t mSecondTick, mEndDelay, mRainTotal, mGoldenRainCount, mRainPlaced, mRainSeed, mPending, mSelected,
            mExcluded, mColumnCap, mBestScore, mBestCascade, mCheckpointHold, mBlocking, mGoldenCleared;
        int32_t mPerColumn[kRainColumns];
        int32_t mRotationA[3], mRotationB[3], mPositionA, mPositionB;
        bool mHurrahDone, mHurrahStarted, mSpecials, mRaining, mRowsByEngine, mInEnd, mStopped, mTopUp, mHeld,
            mRequested, mAllClear, mDetonate;
        int32_t mPieces, mPasses, mForced;
        bool mLinesClear, mRowsBefore, mFreeInput, mHoldSwapped;
    } f{};
    f.mSecondTick = reader.IntIn(-kLimit, kLimit);
    f.mHurrahDone = reader.Bool();
    f.mHurrahStarted = reader.Bool();
    f.mEndDelay = reader.IntIn(-kLimit, kLimit);
    f.mSpecials = reader.Bool();
    f.mRainTotal = reader.IntIn(-1, kLimit);
    f.mGoldenRainCount = reader.IntIn(-kLimit, kLimit);
    f.mRainPlaced = reader.IntIn(0, kLimit);
    f.mRainSeed = reader.Int();
    f.mPending = reader.IntIn(-1, 255);
    f.mSelected = reader.IntIn(-1, 255);
    f.mRaining = reader.Bool();
    f.mExcluded = reader.IntIn(-1, width - 1);
    for (int32_t& placed : f.mPerColumn) placed = reader.IntIn(0, kLimit);
    f.mColumnCap = reader.IntIn(-kLimit, kLimit);
    f.mBestScore = reader.Int();
    f.mBestCascade = reader.Int();
    f.mRowsByEngine = reader.Bool();
    f.mInEnd = reader.Bool();
    f.mStopped = reader.Bool();
    f.mCheckpointHold = reader.IntIn(0, 2);
    f.mTopUp = reader.Bool();
    f.mHeld = reader.Bool();
    for (int32_t& id : f.mRotationA) id = reader.Int();
    f.mPositionA = reader.Int();
    for (int32_t& id : f.mRotationB) id = reader.Int();
    f.mPositionB = reader.Int();
    f.mRequested = reader.Bool();
    f.mBlocking = reader.IntIn(-kLimit, kLimit);
    f.mAllClear = reader.Bool();
    f.mDetonate = reader.Bool();
    f.mGoldenCleared = reader.IntIn(0, kLimit);
    const int32_t goldenCount = reader.IntIn(0, kMaxGoldenIndices);
    std::vector<int32_t> golden;
    for (int32_t i = 0; i < goldenCount && reader.Ok(); ++i) golden.push_back(reader.IntIn(0, kLimit));
    f.mPieces = reader.IntIn(0, INT32_MAX);
    f.mPasses = reader.IntIn(0, INT32_MAX);
    f.mLinesClear = reader.Bool();
    f.mRowsBefore = reader.Bool();
    f.mFreeInput = reader.Bool();
    f.mForced = reader.IntIn(0, 2);
    f.mHoldSwapped = reader.Bool();
    const QuadrelDescription current = reader.Description();
    QuadrelDescription held[2];
    for (QuadrelDescription& description : held) description = reader.Description();
    if (!reader.Ok()) return;

    if (reader.Bool() != (mFrenzy != nullptr)) reader.Fail();
    if (mFrenzy && reader.Ok()) mFrenzy->ReadState(reader);
    if (reader.Ok()) mCheckpointAFrenzy->ReadState(reader);
    if (reader.Ok()) mCheckpointBFrenzy->ReadState(reader);
    FervoScore* score = dynamic_cast<FervoScore*>(mScore);
    if (reader.Ok() && reader.Bool() != (score != nullptr)) reader.Fail();
    if (score && reader.Ok()) score->ReadState(reader);
    FervoQuadrelQueue* queue = dynamic_cast<FervoQuadrelQueue*>(mQueue);
    if (reader.Ok() && reader.Bool() != (queue != nullptr)) reader.Fail();
    if (queue && reader.Ok()) queue->ReadState(reader);
    WildCardBag* wildCard = mAnimatorManager ? mAnimatorManager->GetWildCardBag() : nullptr;
    if (reader.Ok() && reader.Bool() != (wildCard != nullptr)) reader.Fail();
    int32_t wildEntries[WildCardBag::kSize] = {};
    int32_t wildIndex = 0;
    if (wildCard && reader.Ok()) {
        for (int32_t& entry : wildEntries) entry = reader.Int();
        wildIndex = reader.IntIn(0, WildCardBag::kSize - 1);
    }
    if (reader.Ok() && reader.Bool() != (mMatrix != nullptr)) reader.Fail();
    if (mMatrix && reader.Ok()) ReadBoard(reader, *mMatrix, false);
    if (reader.Ok()) ReadBoard(reader, *mCheckpointAMatrix, true);
    if (reader.Ok()) ReadBoard(reader, *mCheckpointBMatrix, true);
    if (!reader.Applying() || !reader.Ok()) return;

    mSecondTickMs = f.mSecondTick;
    mLastHurrahDone = f.mHurrahDone;
    mLastHurrahStarted = f.mHurrahStarted;
    mEndDelayMs = f.mEndDelay;
    mSpecialsCleared = f.mSpecials;
    mRainTotal = f.mRainTotal;
    mGoldenRainCount = f.mGoldenRainCount;
    mRainPlaced = f.mRainPlaced;
    mRainSeed = f.mRainSeed;
    mPendingFinisherId = f.mPending;
    mSelectedFinisherId = f.mSelected;
    mRaining = f.mRaining;
    mRainExcludedColumn = f.mExcluded;
    for (int32_t i = 0; i < kRainColumns; ++i) mRainPerColumn[i] = f.mPerColumn[i];
    mRainColumnCap = f.mColumnCap;
    mBestScore = f.mBestScore;
    mBestCascadeLines = f.mBestCascade;
    mRowsByEngine = f.mRowsByEngine;
    mInEndSequence = f.mInEnd;
    mStopped = f.mStopped;
    mCheckpointHold = f.mCheckpointHold;
    mFrenzyTopUpAllowed = f.mTopUp;
    mHeldByEffect = f.mHeld;
    for (int32_t i = 0; i < 3; ++i) {
        mCheckpointARotation[i] = f.mRotationA[i];
        mCheckpointBRotation[i] = f.mRotationB[i];
    }
    mCheckpointARotationPosition = f.mPositionA;
    mCheckpointBRotationPosition = f.mPositionB;
    mFinisherRequested = f.mRequested;
    mBlockingEffects = f.mBlocking;
    mAllClearRainStarted = f.mAllClear;
    mDetonateOnRewind = f.mDetonate;
    mGoldenCleared = f.mGoldenCleared;
    mGoldenRainIndices = golden;
    mPiecesGenerated = f.mPieces;
    mGravitationPasses = f.mPasses;
    mLinesClearEnabled = f.mLinesClear;
    mRowsBeforeTopOut = f.mRowsBefore;
    mFreeInput = f.mFreeInput;
    mForcedEliminations = f.mForced;
    mHoldSwapped = f.mHoldSwapped;
    if (mQuadrelManager && current.mKind == mQuadrelManager->GetCurrentKind()) {
        mQuadrelManager->SetCurrent(current);
        if (Quadrel* piece = mQuadrelManager->GetCurrent()) {
            // The piece's minos carry what its description carries.
            for (int32_t i = 0; i < Quadrel::kCellCount; ++i) {
                if (Mino* mino = piece->GetMino(i)) {
                    mino->mPowerUpSerial = current.mPowerUpSerial;
                    mino->mPowerUpCount = current.mPowerUpCount;
                    mino->mPowerUpType = current.mPowerUpType;
                }
            }
            if (Mino* model = piece->GetTemplate()) {
                model->mPowerUpSerial = current.mPowerUpSerial;
                model->mPowerUpCount = current.mPowerUpCount;
                model->mPowerUpType = current.mPowerUpType;
            }
        }
    }
    for (int32_t slot = 0; slot < 2; ++slot) {
        if (mHolds[slot] && held[slot].mKind == mHolds[slot]->GetHeldKind()) mHolds[slot]->SetHeld(held[slot]);
    }
    if (wildCard) {
        for (int32_t i = 0; i < WildCardBag::kSize; ++i) wildCard->SetEntry(i, wildEntries[i]);
        wildCard->SetIndex(wildIndex);
    }
}

bool FervoEngine::ReadResumeState(const uint8_t* bytes, int32_t length) {
    if (!bytes || length <= 0) return false;
    {
        ByteInputStream check(bytes, length);
        ResumeReader reader(check, false);
        ReadResumeFields(reader);
        if (!reader.Ok()) {
            ZAZI_TRACE(0, "FervoEngine", 100, "saved game state is damaged; the game resumes without it");
            return false;
        }
    }
    ByteInputStream input(bytes, length);
    ResumeReader reader(input, true);
    ReadResumeFields(reader);
    return reader.Ok();
}

void FervoEngine::Unserialize(SGSystem::SGFieldGroup* group) {
    if (!ReadSavedGame(group)) return;
    if (SGSystem::SGField* field = group->FindField(kResumeStateKey))
        ReadResumeState(field->GetBytes(), static_cast<int32_t>(field->GetSize()));
}

bool FervoEngine::Serialize(SGSystem::SGFieldGroup* group) {
    const bool changed = RivoriCore::Serialize(group);
    if (!group) return changed;
    SGSystem::SGField* field = group->FindField(kResumeStateKey);
    if (!field) return changed;
    ByteOutputStream stream(kResumeStateStartCapacity);
    WriteResumeState(stream);
    if (stream.HasFailed()) {
        ZAZI_TRACE(0, "FervoEngine", 100, "out of memory writing the saved game state");
        return changed;
    }
    return field->SetBytes(stream.GetData(), stream.GetSize()) != 0 || changed;
}

} // namespace Zazi::VududaDezor
