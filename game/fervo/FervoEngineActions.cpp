// The game's engine: how a game ends (end sequence, forgiven top-outs, the last-chance
// finisher) and the engine actions it takes before or instead of the base engine.
#include "game/fervo/FervoEngine.h"

#include "data/json/JsonDomNode.h"
#include "game/core/GameTypes.h"
#include "game/powerups/CustomQuadrelBag.h"
#include "game/core/EngineMessages.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "game/core/FallingState.h"
#include "game/core/FervoFrenzy.h"
#include "game/fervo/FervoGameSession.h"
#include "game/core/FervoMatrix.h"
#include "game/fervo/FervoQuadrelQueue.h"
#include "game/fervo/FervoRecorder.h"
#include "game/core/FervoScore.h"
#include "game/core/Mino.h"
#include "game/core/QuadrelBag.h"
#include "game/core/QuadrelManager.h"
#include "game/core/RivoriScore.h"
#include "game/core/RivoriTimer.h"
#include "game/core/Rules.h"
#include "game/powerups/FervoPowerUpBag.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/MatrixAnimatorManager.h"
#include "profile/player/StatsManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "game/powerups/FervoHelperManager.h"

#include <algorithm>
#include <cstring>

namespace Zazi::VududaDezor {

using RivoriCore::GetPayloadInt;
using RivoriCore::IGameState;
using RivoriCore::LineClearInfo;
using RivoriCore::MakePayloadWord;
using RivoriCore::Mino;
using RivoriCore::RivoriRand;
using RivoriCore::ScoreAnimationResult;
using RivoriCore::kFlagLandingHeld;
using RivoriCore::kFlagLandingKeepsGarbage;
using RivoriCore::kFlagLandingStrong;
using RivoriCore::kFlagLandingTrail;
using RivoriCore::kGameMsgNoSnapshotLeft;
using RivoriCore::kMsgActionColourGarbageRows;
using RivoriCore::kMsgActionFinisherChosen;
using RivoriCore::kMsgActionLinesClearSwitch;
using RivoriCore::kMsgActionLowerMatrix;
using RivoriCore::kMsgActionOneTouchFreeInput;
using RivoriCore::kMsgActionRewind;
using RivoriCore::kMsgActionSlowTimeOff;
using RivoriCore::kMsgActionSlowTimeOn;
using RivoriCore::kMsgActionStepBack;
using RivoriCore::kMsgEndSequenceBlock;
using RivoriCore::kMsgEndSequenceClearBlockers;
using RivoriCore::kMsgEndSequenceUnblock;
using RivoriCore::kMsgFinisherStarted;
using RivoriCore::kMsgMatrixViewShowRows;
using RivoriCore::kMsgMinoLandedBreaksBelow;
using RivoriCore::kMsgMinoLandedBreaksColumn;
using RivoriCore::kMsgMinoLandedStrong;
using RivoriCore::kMsgRowsCleared;
using RivoriCore::kMsgScoreAnimationResult;
using RivoriCore::kMsgStatisticsCounted;
using RivoriCore::kMsgStopGame;
using RivoriCore::kMsgTopOut;
using RivoriCore::kMsgTopOutRowCleared;
using RivoriCore::kMsgTopOutRowsFollow;
using RivoriCore::kPlayModeEnded;
using RivoriCore::kPlayModePlaying;
using RivoriCore::kRowTestFull;
using RivoriCore::stateCompletion;
using RivoriCore::stateEliminate;
using RivoriCore::stateFalling;
using RivoriCore::stateGameOver;
using RivoriCore::stateGenerate;
using RivoriCore::stateGravitation;
using RivoriCore::stateWaiting;
using RivoriApp::StatsManager;

namespace {

// Top row of the band that HandleTopOut records as cleared. The loop there counts down from it and
// starts two rows higher, so rows 22 and 21 are handled before row 20.
constexpr int32_t kTopOutFirstRow = 20;
// Cell flag entries that the landing effects read.


const int32_t* PayloadCell(const void* payload) { return static_cast<const int32_t*>(payload); }

} // namespace

// ---- Actions ----

int32_t FervoEngine::HandleAction(uint32_t id, void* payload) {
    // A case that breaks out of the switch still passes the same id and payload to the base engine
    // at the end; a case that returns keeps the message from it. Choosing between the two is
    // therefore part of each action's behaviour.
    switch (id) {
    case kMsgActionSlowTimeOn:
        mWatchFastForward = true;
        break;
    case kMsgActionSlowTimeOff:
        mWatchFastForward = false;
        break;
    // The current piece is cleared before the recorder is asked to undo. A missing recorder and a
    // failed undo are answered alike, with the message that no snapshot is left.
    case kMsgActionStepBack:
        if (mQuadrelManager) mQuadrelManager->ClearCurrent();
        if (!mRecorder || !mRecorder->Undo()) {
            if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
                server->MessageSend(kGameMsgNoSnapshotLeft, nullptr);
        }
        break;
    case kMsgActionRewind:
        if (!mRecorder || !mRecorder->Rewind()) {
            if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
                server->MessageSend(kGameMsgNoSnapshotLeft, nullptr);
        }
        break;
    // Blocks are counted rather than flagged, so overlapping effects each add their own hold, and
    // one release does not lift the hold of another. The clear case below drops them all at once.
    case kMsgEndSequenceBlock:
        mBlockingEffects += 1;
        break;
    case kMsgEndSequenceUnblock:
        mBlockingEffects -= 1;
        break;
    case kMsgEndSequenceClearBlockers:
        mBlockingEffects = 0;
        break;
    // The points are added only when the result asks for it through mAddToScore; otherwise this
    // engine leaves its score alone and just passes the message on.
    case kMsgScoreAnimationResult:
        if (payload && mScore) {
            const auto* result = static_cast<const ScoreAnimationResult*>(payload);
            if (result->mAddToScore != 0) mScore->AddScore(result->mPoints, 0);
        }
        break;
    case kMsgStopGame:
        if (mTimer) {
            const int32_t duration = mTimer->GetDuration();
            // The remaining share is taken before the timer is stopped. Both values are cast to
            // float because integer division would give 0 for any unfinished share: 30000 of
            // 120000 left gives 0.25. A zero duration reports 0 instead of dividing by it.
            StatsManager::GetInstance()->SetTimeFractionAtStop(
                duration > 0 ? static_cast<float>(mTimer->GetRemaining()) / static_cast<float>(duration) : 0.0f);
            mTimer->Stop();
        }
        mStopped = true;
        break;
    case kMsgActionLowerMatrix: {
        // The pending drop is read and then cleared before the matrix shifts, so a second message
        // without a new drop in between moves nothing. With a drop of 0, or no frenzy, the board
        // and the view are left as they are.
        const int32_t drop = mFrenzy ? mFrenzy->GetPendingDrop() : 0;
        if (mFrenzy) mFrenzy->ClearPendingDrop();
        if (drop > 0) {
            if (FervoMatrix* matrix = GetFervoMatrix()) matrix->ShiftDown(drop);
            SendEngineMessage(kMsgMatrixViewShowRows, MakePayloadWord(19));
        }
        return 1;
    }
    case kMsgMinoLandedBreaksBelow:
        return HandleLandedBreaksBelow(payload);
    // Unlike the two landing cases around it, this one ignores the handler's result and lets the
    // base engine see the message too.
    case kMsgMinoLandedStrong:
        HandleLandedStrong(payload);
        break;
    case kMsgMinoLandedBreaksColumn:
        return HandleLandedBreaksColumn(payload);
    // The payload is used as a switch, not as data: any non-null pointer means on and null means
    // off. It is never dereferenced here.
    case kMsgActionLinesClearSwitch:
        mLinesClearEnabled = payload != nullptr;
        if (mFrenzy) mFrenzy->SetHandlerEnabled(payload != nullptr);
        break;
    case kMsgActionColourGarbageRows:
        if (FervoMatrix* matrix = GetFervoMatrix()) {
            // The requested count is capped at the matrix height, so a large request colours the
            // whole board and no row past it. A zero or negative count colours nothing.
            const int32_t rows = std::min(GetPayloadInt(payload), matrix->GetHeight());
            for (int32_t row = 0; row < rows; ++row) matrix->ColourGarbageRow(row);
        }
        break;
    case kMsgActionFinisherChosen:
        StartFinisher(GetPayloadInt(payload));
        break;
    case kMsgEffectAddTime:
        if (mTimer) mTimer->AddTime(GetPayloadInt(payload), false, false);
        break;
    // Of the state requests in this group, only the wait goes on to the base engine; gravitate,
    // complete and the two eliminate requests return 1 straight away.
    case kMsgEffectEngineWait:
        SetState(stateWaiting, false);
        break;
    case kMsgEffectEngineGravitate:
        SetState(stateGravitation, false);
        return 1;
    case kMsgEffectEngineComplete:
        SetState(stateCompletion, false);
        return 1;
    case kMsgEffectEngineEliminate:
        SetState(stateEliminate, false);
        return 1;
    case kMsgEffectEliminateRows:
        SetState(stateEliminate, false);
        mRowsByEngine = true;
        return 1;
    case kMsgEffectHoldInput:
        mHeldByEffect = true;
        SetState(stateWaiting, false);
        break;
    case kMsgEffectReleaseInput: {
        mHeldByEffect = false;
        // With no piece in play, the board decides how the game goes on: full rows lead to
        // elimination, otherwise gravitation settles what the effect left behind. With a piece
        // still in hand, it simply resumes falling.
        if (!mQuadrelManager || !mQuadrelManager->GetCurrent()) {
            LineClearInfo full;
            if (mMatrix) mMatrix->FindFullRows(mMatrix->GetHeight(), kRowTestFull, full);
            SetState(full.GetClearedRowCount() > 0 ? stateEliminate : stateGravitation, false);
        } else {
            SetState(stateFalling, false);
        }
        return 1;
    }
    case kMsgEffectSuspendGame: {
        // From here on HandleTopOut clears full rows first, before it treats a top-out as one.
        mRowsBeforeTopOut = true;
        // The falling state is selected first and told about free input second; the resume case
        // goes the other way round, telling it first and deselecting it afterwards. Keep that
        // mirrored order, so that the state which was switched on is also the one switched off.
        SelectFallingState(true);
        uint8_t on = 1;
        if (IGameState* falling = GetFallingState()) falling->HandleAction(kMsgActionOneTouchFreeInput, &on);
        mFreeInput = true;
        if (!mEndSequence.IsLastHurrahStarted()) mCheckpoints.Hold(1);
        // A game that is already over is put back into play so that the effect can run: the play
        // mode is set to playing and the state is written directly, without SetState, to start at
        // generation.
        if (IsGameOver()) {
            SetPlayMode(kPlayModePlaying);
            mState = stateGenerate;
        }
        break;
    }
    case kMsgEffectResumeGame: {
        // The ended mode is restored only when free input is on and the game still counts as over,
        // which undoes the temporary return to play made by the suspend case.
        if (mFreeInput && IsGameOver()) {
            SetPlayMode(kPlayModeEnded);
            mFreeInput = false;
        }
        uint8_t off = 0;
        if (IGameState* falling = GetFallingState()) falling->HandleAction(kMsgActionOneTouchFreeInput, &off);
        SelectFallingState(false);
        break;
    }
    default:
        break;
    }
    return RivoriCore::HandleAction(id, payload);
}

void FervoEngine::StartFinisher(int32_t finisherId) {
    // The id stays pending for the whole start, so code reached from the calls below can read
    // which finisher is being started. It goes back to -1, meaning none, as the last step.
    mEndSequence.SetPendingFinisherId(finisherId);
    if (mScore) mScore->ResetBackToBack();
    SendEngineMessage(kMsgFinisherStarted, MakePayloadWord(finisherId));
    FinishCustomBag();
    // Only finisher 1 brings rain. It is planned before the animator manager starts the finisher,
    // and without rules the planned size is 0.
    if (finisherId == 1) PlanRain(mRules ? mRules->mFinisherRainSize : 0, false);
    switch (finisherId) {
    // These ids mark the end sequence as not running. All others leave that mark untouched and
    // turn the score multiplier off instead, provided the score is a FervoScore.
    case 0: case 1: case 2: case 5: case 7: case 8: case 9:
        mEndSequence.SetRunning(false);
        break;
    default:
        if (auto* score = dynamic_cast<::Zazi::RivoriCore::FervoScore*>(mScore)) score->SetMultiplierEnabled(false);
        break;
    }
    if (mAnimatorManager) mAnimatorManager->StartFinisher(finisherId);
    mEndSequence.SetPendingFinisherId(-1);
}

// Breaks the mino below a landed one: garbage turns into a plain mino of a seeded colour,
// anything else loses its whole group (power-ups go off first).
void FervoEngine::DestroyGroupBelow(int32_t column, int32_t row) {
    // The cell passed in is itself the one to break; callers have already stepped down to it.
    // Garbage is not converted here but in HandleLandedBreaksBelow, before this would be called.
    FervoMatrix* matrix = GetFervoMatrix();
    if (!matrix || !matrix->IsInside(column, row)) return;
    Mino* below = matrix->GetMino(column, row);
    if (!below) return;
    const int32_t group = below->mGroupId;
    // A negative group id means the mino belongs to no group, so only its own cell goes. Sent
    // through the sweep below, it would match every other ungrouped normal mino on the board.
    if (group < 0) {
        ActivateAndClear(column, row, false, false);
        matrix->Remove(column, row);
        return;
    }
    // The whole board is searched, since nothing here limits where a group's members lie. Each
    // cell is looked up afresh because activating a power-up may have changed the board since the
    // last one. Activation has to come before removal, as it needs the mino that carries the
    // power-up.
    for (int32_t r = 0; r < matrix->GetHeight(); ++r) {
        for (int32_t c = 0; c < matrix->GetWidth(); ++c) {
            Mino* mino = matrix->GetMino(c, r);
            if (!mino || mino->mGroupId != group || mino->GetKind() != Mino::kKindNormal) continue;
            ActivateAndClear(c, r, false, false);
            matrix->Remove(c, r);
        }
    }
}

int32_t FervoEngine::HandleLandedBreaksBelow(void* payload) {
    FervoMatrix* matrix = GetFervoMatrix();
    if (!payload || !matrix) return 1;
    const int32_t column = PayloadCell(payload)[0];
    const int32_t row = PayloadCell(payload)[1];
    // A mino landed on the floor has nothing beneath it, so the handler leaves without touching
    // the state.
    if (row == 0 || !matrix->IsInside(column, row - 1)) return 1;
    Mino* below = matrix->GetMino(column, row - 1);
    if (below && below->GetKind() == Mino::kKindGarbage) {
        // Seeding from the board signature makes the colour repeatable: the same board always
        // gives the same one, as a replayed game needs. The signature is taken before the garbage
        // is destroyed, and the remainder by 7 yields colours 0 to 6.
        RivoriRand random(static_cast<uint32_t>(matrix->GetBoardSignature()));
        const int32_t colour = static_cast<int32_t>(random.Next() % 7u);
        matrix->DestroyAt(column, row - 1);
        // The replacement gets a free group id of its own, so it is not tied to any neighbour's
        // group.
        Mino* replacement = matrix->CreateInGroup(Mino::kKindNormal, column, row - 1, matrix->FindFreeGroup());
        if (replacement) replacement->mColour = colour;
    } else if (below) {
        DestroyGroupBelow(column, row - 1);
    }
    SetState(stateGravitation, false);
    return 1;
}

int32_t FervoEngine::HandleLandedStrong(void* payload) {
    FervoMatrix* matrix = GetFervoMatrix();
    if (!payload || !matrix) return 0;
    const int32_t column = PayloadCell(payload)[0];
    const int32_t row = PayloadCell(payload)[1];
    if (!matrix->IsInside(column, row)) return 0;
    Mino* landed = matrix->GetMino(column, row);
    const bool strong = landed && landed->GetFlag(kFlagLandingStrong);
    const bool trails = landed && landed->GetFlag(kFlagLandingTrail);
    bool broken = false;
    if (row > 0) {
        Mino* below = matrix->GetMino(column, row - 1);
        if (below) {
            // A whole group is broken unless the mino below is garbage, or is strong itself while
            // the landed one does not trail. In those two cases only the single cell goes, through
            // the Remove a few lines down, and broken stays false.
            if (!(below->GetFlag(kFlagLandingStrong) && !trails) && below->GetKind() != Mino::kKindGarbage) {
                DestroyGroupBelow(column, row - 1);
                broken = true;
            }
            SetState(stateGravitation, false);
            if (matrix->GetMino(column, row - 1)) matrix->Remove(column, row - 1);
        } else {
            SetState(stateGravitation, false);
        }
    }
    if (landed) landed->SetLanded(true);
    // Runs only after a real group break, and touches every strong mino in the column, not just
    // the landed one. The hold-back shrinks with each pass: a counter of 0 gives 3, then 2, then
    // 1, and from a counter of 3 on it stays at 0.
    if (strong && broken) {
        for (int32_t r = 0; r < matrix->GetHeight(); ++r) {
            Mino* mino = matrix->GetMino(column, r);
            if (!mino || !mino->GetFlag(kFlagLandingStrong)) continue;
            const int32_t counter = mino->mSpareCount;
            mino->mSpareCount = counter + 1;
            mino->mHoldBackCount = std::max(0, 3 - counter);
        }
    }
    if (trails) {
        int32_t cell[2] = {column, row};
        SendEngineMessage(kMsgEffectCellChanged, cell);
    }
    return 0;
}

int32_t FervoEngine::HandleLandedBreaksColumn(void* payload) {
    FervoMatrix* matrix = GetFervoMatrix();
    if (!payload || !matrix) return 1;
    const int32_t column = PayloadCell(payload)[0];
    const int32_t row = PayloadCell(payload)[1];
    if (!matrix->IsInside(column, row)) return 1;
    Mino* landed = matrix->GetMino(column, row);
    if (!landed) return 1;
    const bool keepsGarbage = landed->GetFlag(kFlagLandingKeepsGarbage);
    if (!landed->GetFlag(kFlagLandingHeld) && row > 0) {
        // First pass, which changes nothing: it looks for a gap below the landed mino. For a
        // landing on row 5 with rows 4 and 3 filled and row 2 empty, the column breaks; if it is
        // solid down to row 0, nothing does. Garbage ends the search unless the landed mino
        // carries the keeps-garbage flag.
        bool emptyFound = false;
        for (int32_t r = row - 1; r >= 0; --r) {
            Mino* mino = matrix->GetMino(column, r);
            if (!mino) {
                emptyFound = true;
                break;
            }
            if (!keepsGarbage && mino->GetKind() == Mino::kKindGarbage) break;
        }
        if (emptyFound) {
            // Second pass, which runs to the floor and does not stop at the gap. One group may
            // fill several rows of the column, so cells emptied by an earlier break are skipped.
            for (int32_t r = row - 1; r >= 0; --r) {
                Mino* mino = matrix->GetMino(column, r);
                if (!mino) continue;
                if (mino->GetKind() == Mino::kKindGarbage) {
                    // With the flag, garbage becomes a normal mino in its own group but keeps the
                    // garbage colour; without it, garbage stays where it is.
                    if (keepsGarbage) {
                        matrix->DestroyAt(column, r);
                        if (Mino* fresh =
                                matrix->CreateInGroup(Mino::kKindNormal, column, r, matrix->FindFreeGroup()))
                            fresh->mColour = Zazi::RivoriCore::kGarbageColour;
                    }
                } else {
                    DestroyGroupBelow(column, r);
                }
            }
            SetState(stateGravitation, false);
        }
    }
    // The landing may have destroyed the mino's own group member below; look it up again.
    if (Mino* again = matrix->GetMino(column, row)) {
        // The held flag spares the column for one landing only: it is cleared here, so the next
        // landing of the same mino can break what lies below.
        again->SetFlag(kFlagLandingHeld, false);
        if (again->GetFlag(kFlagLandingTrail)) {
            int32_t cell[2] = {column, row};
            SendEngineMessage(kMsgEffectCellChanged, cell);
        }
    }
    return 1;
}

// ---- End sequence ----

int32_t FervoEngine::OnStateGameOver(int64_t nowMs, int32_t dtMs) { return mEndSequence.Step(nowMs, dtMs); }

// Returns the state the engine should enter next. Full rows may be cleared instead of topping out;
// otherwise the top rows are announced as cleared and the game waits, so a top-out ends the game
// here only when there is no matrix.
int32_t FervoEngine::HandleTopOut() {
    FervoMatrix* matrix = GetFervoMatrix();
    if (!matrix) return stateGameOver;
    LineClearInfo full;
    matrix->FindFullRows(matrix->GetHeight(), kRowTestFull, full);
    if (mRowsBeforeTopOut && full.GetClearedRowCount() > 0) {
        if (mLinesClearEnabled) return stateGravitation;
        mForcedEliminations = 2;
        return stateEliminate;
    }
    SendEngineMessage(kMsgTopOut, nullptr);
    // A listener to the top-out message may already have put the engine into waiting. In that case
    // it has taken over, and no rows are cleared.
    if (IsWaiting()) return stateWaiting;
    SendEngineMessage(kMsgTopOutRowsFollow, nullptr);
    LineClearInfo record;
    const int32_t lines = mRules ? mRules->mLinesClearedOnTopOut : 0;
    const int32_t columns = std::min(matrix->GetWidth(), 10);
    // The two negative steps cover rows 22 and 21, which lose their power-up marks and are
    // announced but not recorded. With mLinesClearedOnTopOut at 3, the loop visits rows 22 to 18
    // and records 20, 19 and 18; at 0 it still visits the upper two and the record stays empty.
    for (int32_t k = -2; k < lines; ++k) {
        const int32_t row = kTopOutFirstRow - k;
        if (matrix->IsRowInside(row)) {
            for (int32_t column = 0; column < columns; ++column) {
                Mino* mino = matrix->GetMino(column, row);
                // Golden minos keep their marks. For the others the serial is passed rather than
                // the cell, and -1 stands for a mino without a power-up.
                if (mino && mino->mPowerUpSerial != -1 && mino->mPowerUpType != Zazi::RivoriCore::kGoldenMinoType)
                    matrix->ClearPowerUpMarks(mino->mPowerUpSerial);
            }
        }
        if (k >= 0) record.AddClearedRow(row);
        SendEngineInt(kMsgTopOutRowCleared, row);
    }
    SendEngineMessage(kMsgRowsCleared, &record);
    // The record tells the views which rows go and the statistics that a top-out happened; no
    // lock scores it. Left in the score's record it would be paid at the next lock that clears
    // nothing, as a line clear with its multiplier raise and back-to-back, so a player topping
    // out on purpose would outscore careful play. Only the record is dropped: the score's own
    // advance would book the last lock's points once more.
    if (mScore) mScore->GetListener().Advance();
    SendEngineMessage(kMsgStatisticsCounted, MakePayloadWord(0));
    StatsManager::GetInstance()->ClearCondition(5);
    return stateWaiting;
}

int32_t FervoEngine::ChooseLastChanceFinisher() { return mEndSequence.ChooseLastChanceFinisher(); }

// ---- Board layouts ----

void FervoEngine::LoadMinoPattern(const char* grid, bool intoCheckpoint) { mLayouts.LoadMinoPattern(grid, intoCheckpoint); }

void FervoEngine::LoadTutorialLayout() { mLayouts.LoadTutorial(); }

void FervoEngine::ForceTutorialQueue(int32_t kind) { mLayouts.ForceTutorialQueue(kind); }

} // namespace Zazi::VududaDezor
