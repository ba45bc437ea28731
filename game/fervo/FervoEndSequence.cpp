/*
 * Runs the end of a game as a step that is called again and again, does one small thing per pass
 * and answers the state the engine goes to next. Flags kept between passes say how far the end has
 * come, so the order of the checks is the order of the end itself. The engine counts mEndDelayMs
 * down through Tick before its own update, which spaces the sweep's passes. After a message whose
 * listeners may have moved the engine, the engine's current state is returned instead of a fixed
 * one. The last-chance choice only reads the game and answers an id.
 */
#include "game/fervo/FervoEndSequence.h"

#include "game/core/EngineMessages.h"
#include "game/core/GameTypes.h"
#include "game/core/Mino.h"
#include "game/core/QuadrelManager.h"
#include "game/core/RivoriScore.h"
#include "game/core/RivoriTimer.h"
#include "game/powerups/CustomQuadrelBag.h"
#include "game/fervo/FervoEngine.h"
#include "game/core/FervoFrenzy.h"
#include "game/fervo/FervoGameSession.h"
#include "game/core/FervoMatrix.h"
#include "game/fervo/FervoQuadrelQueue.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "game/powerups/FervoPowerUpBag.h"
#include "game/powerups/MatrixAnimatorManager.h"
#include "profile/player/StatsManager.h"
#include "profile/store/JsonSettingsStore.h"

#include <algorithm>
#include <climits>

namespace Zazi::VududaDezor {

using RivoriCore::Mino;
using RivoriCore::RivoriRand;
using RivoriCore::kMsgEndSequenceBegins;
using RivoriCore::kMsgEndSequenceNoTimeLeft;
using RivoriCore::kMsgFinisherRequest;
using RivoriCore::kMsgGhostViewsReset;
using RivoriCore::kMsgStoppedGameWaiting;
using RivoriCore::kPlayModePlaying;
using RivoriCore::stateGameOver;
using RivoriCore::stateGenerate;
using RivoriCore::stateGravitation;
using RivoriCore::stateWaiting;
using RivoriApp::StatsManager;

namespace {

constexpr int32_t kEndStepDelayMs = 30;


} // namespace

int32_t FervoEndSequence::Step(int64_t nowMs, int32_t dtMs) {
    if (mEngine.mFrenzy) mEngine.mFrenzy->DisableMeter();
    if (!mEngine.mCustomBag && mEngine.mAnimatorManager) mEngine.mAnimatorManager->ActivateFinalEffects(true);
    if (mEngine.mQuadrelManager) mEngine.mQuadrelManager->ClearCurrent();
    mEngine.SendEngineMessage(kMsgGhostViewsReset, nullptr);
    // Garbage or other drops still pending from the frenzy hold the whole end back, even the
    // announcement of the last hurrah. Everything above this line is repeated on each pass.
    if (mEngine.mFrenzy && mEngine.mFrenzy->GetPendingDrop() > 0) return stateGameOver;
    if (!mLastHurrahStarted) {
        mLastHurrahStarted = true;
        mEngine.SendEngineMessage(kMsgEndSequenceBegins, nullptr);
        return mEngine.mState;
    }
    mInEndSequence = true;
    // Tick may carry the delay below zero: with updates of 16 ms, 30 becomes 14 and then -2, so
    // the sweep goes on at the second update after the one that set it.
    if (mEndDelayMs < 1) {
        if (mLastHurrahDone) {
            // Effects still running hold the end until they finish; queued ones that never
            // started are let go one per pass.
            if (mEngine.mAnimatorManager && mEngine.mAnimatorManager->HasActive()) return stateGameOver;
            if (mEngine.mAnimatorManager && mEngine.mAnimatorManager->HasQueued()) {
                mEngine.mAnimatorManager->DiscardFirstQueued();
                return stateGameOver;
            }
            // This request leaves mFinisherRequested alone, so it goes out again on every pass
            // that gets here while an id is pending. Restart ends that by putting the id back to
            // -1.
            if (mPendingFinisherId != -1) {
                mEngine.SendEngineMessage(kMsgFinisherRequest, &mEngine);
                return mEngine.mState;
            }
        } else {
            mEndDelayMs = kEndStepDelayMs;
            FervoMatrix* matrix = mEngine.GetFervoMatrix();
            bool found = false;
            bool cleared = false;
            // The first sweep sets off one power-up per pass and lets the board settle through
            // gravitation; the next pass starts again at row 0, because minos may have moved. Once
            // mSpecialsCleared is set, a later sweep only wipes the marks it finds, all in one
            // pass, and sets nothing off.
            for (int32_t row = 0; matrix && row < matrix->GetHeight() && !found; ++row) {
                for (int32_t column = 0; column < matrix->GetWidth(); ++column) {
                    Mino* mino = matrix->GetMino(column, row);
                    if (!mino || mino->mPowerUpSerial == -1) continue;
                    if (!mSpecialsCleared) {
                        mEngine.ActivateAndClear(column, row, false, true);
                        found = true;
                        break;
                    }
                    matrix->ClearPowerUpMarks(mino->mPowerUpSerial);
                    cleared = true;
                }
            }
            if (found) return stateGravitation;
            if (cleared) return stateGameOver;
            mSpecialsCleared = true;
            // A stopped game's clock keeps the time it had left, which is not played.
            if (!mEngine.mStopped && mEngine.mTimer && mEngine.mTimer->GetRemaining() > 0) {
                if (mEngine.mQuadrelManager) mEngine.mQuadrelManager->ClearCurrent();
                mEngine.SetPlayMode(kPlayModePlaying);
                if (FervoQuadrelQueue* queue = dynamic_cast<FervoQuadrelQueue*>(mEngine.mQueue)) {
                    queue->SetPowerUpBag(new FervoPowerUpBag(mEngine.mRand, &mEngine, queue, mEngine.mQuadrelManager,
                                                             mEngine.GetFervoMatrix()));
                    queue->Fill();
                }
                return stateGenerate;
            }
            mLastHurrahDone = true;
            mEngine.SendEngineMessage(kMsgEndSequenceNoTimeLeft, nullptr);
            return stateWaiting;
        }
    }
    // A watched recording skips this request and falls through to the checks below. In other modes
    // the flag keeps the request from being repeated, and Restart does not clear it.
    if (!mFinisherRequested) {
        if (mEndDelayMs > 0) return stateGameOver;
        if (mEngine.GetGameMode() != FervoGameSession::kGameModeWatchRecording) {
            mFinisherRequested = true;
            mEngine.SendEngineMessage(kMsgFinisherRequest, &mEngine);
            // A finisher offer made on this request has put the engine into its Waiting state
            // (60003) until the offer is over; without one the engine is still in game over.
            return mEngine.mState;
        }
    }
    if (mEndDelayMs > 0 || mEngine.mBlockingEffects > 0) return stateGameOver;
    if (mEngine.mStopped && !mEngine.mStopAnnounced) {
        mEngine.mStopAnnounced = true;
        mEngine.SendEngineMessage(kMsgStoppedGameWaiting, nullptr);
        return stateWaiting;
    }
    return mEngine.RivoriCore::OnStateGameOver(nowMs, dtMs);
}

// Leaves the sweep marked as done, so that Step goes past it; Restart is the call that opens the
// sweep again.
void FervoEndSequence::Reset() {
    mLastHurrahDone = true;
    mEndDelayMs = 0;
    mFinisherRequested = false;
    mInEndSequence = false;
}

int32_t FervoEndSequence::ChooseLastChanceFinisher() const {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    int32_t minimumScore = 150000;
    int32_t minimumLines = 15;
    int32_t highestRow = 7;
    store->ReadGain(u"CoreMechanicsCoefficients.LastChanceFinisherMinimumScore", Zazi::Json::OutsideAmount::Kind::kScore, minimumScore);
    store->ReadField(u"CoreMechanicsCoefficients.LastChanceFinisherMinimumLineClears", INT32_MIN, INT32_MAX, minimumLines);
    store->ReadField(u"CoreMechanicsCoefficients.LastChanceFinisherHighestRow", INT32_MIN, INT32_MAX, highestRow);
    if (!mEngine.mScore || mEngine.mScore->GetPoints() < minimumScore) return -1;
    // Seeded from the board and the score rather than the clock: a watched or replayed game
    // must be offered the same finisher as the game it reproduces.
    const FervoMatrix* board = mEngine.GetFervoMatrix();
    RivoriRand random(static_cast<uint32_t>(board ? board->GetBoardSignature() : 0) ^
                      static_cast<uint32_t>(mEngine.mScore->GetPoints()));
    random.Next();
    const FervoGameSession* session = mEngine.GetSession();
    // The line count must be above the minimum: with 15 set, 15 lines are not enough and 16 are.
    // This case comes before the weighted draw and ignores the weights.
    if (mEngine.mBestCascadeLines > minimumLines && session && session->HasAvailableFinisher(2)) return 2;

    struct Candidate {
        int32_t mId;
        int32_t mWeight;
    };
    Candidate candidates[4];
    int32_t count = 0;
    // With the limit at 7, a highest filled row of 6 picks from kLow and a row of 7 from kHigh.
    // The candidate array has room for the longer table, so a longer one needs a larger array.
    const bool low = mEngine.mMatrix && mEngine.mMatrix->GetHighestFilledRow() < highestRow;
    static const int32_t kLow[] = {0, 5, 7, 9};
    static const int32_t kHigh[] = {6, 1, 8};
    const int32_t* ids = low ? kLow : kHigh;
    const int32_t idCount = low ? 4 : 3;
    const RivoriApp::TournamentInfo* tournament = StatsManager::GetInstance()->GetCurrentTournamentInfo();
    const bool retroEvent = tournament && tournament->mTournamentMode == 1;
    int64_t total = 0;
    for (int32_t i = 0; i < idCount; ++i) {
        const FervoHelper* definition = RivoriApp::FervoHelperManager::GetInstance()->FindFinisher(ids[i]);
        int32_t weight = 0;
        if (definition && !(retroEvent && !definition->IsRetroEnabled())) weight = definition->GetLastChanceWeight();
        if (weight < 0) weight = 0;
        candidates[count++] = {ids[i], weight};
        total += weight;
    }
    if (total <= 0) return -1;
    const int32_t x = random.Range(1, static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)));
    // The draw walks running sums. Weights 10, 0, 30, 20 for ids 0, 5, 7, 9 sort to 0, 10, 20, 30;
    // x = 25 is first reached at the sum 30, which gives id 9. A weight of 0 is never chosen, as x
    // starts at 1. The stable sort keeps equal weights in table order, so the same x gives the
    // same id everywhere.
    std::stable_sort(candidates, candidates + count,
                     [](const Candidate& a, const Candidate& b) { return a.mWeight < b.mWeight; });
    int64_t running = 0;
    for (int32_t i = 0; i < count; ++i) {
        running += candidates[i].mWeight;
        if (running >= x) return candidates[i].mId;
    }
    return -1;
}

} // namespace Zazi::VududaDezor
