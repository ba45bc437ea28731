#include "game/fervo/ReplayFallingState.h"

#include "game/core/AISimpleMoveSelector.h"
#include "game/core/EngineMessages.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoRecorder.h"
#include "game/core/MoveRecord.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelManager.h"
#include "game/core/RivoriTimer.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"

#include <algorithm>
#include <climits>

namespace Zazi::VududaDezor {

using RivoriCore::AISimpleMoveSelector;
using RivoriCore::MakePayloadWord;
using RivoriCore::MoveRecord;
using RivoriCore::Quadrel;
using RivoriCore::QuadrelManager;
using RivoriCore::RivoriTimer;
using RivoriCore::TQuadrel_Watch;
using RivoriCore::kGameMsgDeveloperCommand;
using RivoriCore::kMsgActionOneTouchChoose;
using RivoriCore::kMsgGhostViewsReset;
using RivoriCore::kSpecialMoveNone;
using RivoriCore::stateFalling;
using RivoriCore::stateGameOver;

namespace {

// The only slot a replay selects: the recorded lock is written into it.
constexpr int8_t kReplayChoice = 0;

TQuadrel_Watch* WatchedT(FervoEngine& engine) {
    QuadrelManager* manager = engine.GetQuadrelManager();
    return manager ? dynamic_cast<TQuadrel_Watch*>(manager->GetCurrent()) : nullptr;
}

} // namespace

ReplayFallingState::ReplayFallingState(FervoEngine* engine) : OneInputControlFallingState(engine, true) {}

// Built only from a game's engine, so the base's engine pointer is always one.
FervoEngine* ReplayFallingState::Engine() const { return static_cast<FervoEngine*>(mEngine); }

bool ReplayFallingState::IsActionAllowed(uint32_t id) {
    (void)id;
    return true;
}

int32_t ReplayFallingState::HandleAction(uint32_t id, void* payload) {
    (void)payload;
    // Selecting a slot here would lock the piece wherever the live offer put it, and the rest of
    // the recording would then play on a board the recorded game never had.
    if (id == kMsgActionOneTouchChoose)
        ZAZI_TRACE(Trace::kTraceKindTrace, "VududaDezor", 0, "ReplayFallingState: a choice is ignored while a "
                                                              "recording plays");
    return 1;
}

void ReplayFallingState::OnNewPiece() {
    OneInputControlFallingState::OnNewPiece();
    if (mEngine) mEngine->SendEngineMessage(kMsgGhostViewsReset, nullptr);
}

int32_t ReplayFallingState::RunningTime() const {
    const RivoriTimer* timer = mEngine ? mEngine->GetTimer() : nullptr;
    return timer ? timer->GetRunningTotal() : 0;
}

int32_t ReplayFallingState::PlaceAndLock() {
    FervoEngine& engine = *Engine();
    QuadrelManager* manager = engine.GetQuadrelManager();
    Quadrel* piece = manager ? manager->GetCurrent() : nullptr;
    if (piece) {
        // The recorded lock sits in slot 0 whatever number of choices the designer offers; the
        // inherited lookup would take the search's move once that number is 0.
        const MoveRecord* placement = nullptr;
        if (mSelectedChoice == kReplayChoice) {
            AISimpleMoveSelector* selector = engine.GetMoveSelector();
            placement = selector ? selector->GetChoice(kReplayChoice) : nullptr;
        } else {
            placement = &CurrentChoice();
        }
        if (placement) {
            if (!piece->Fits(placement->mColumn, placement->mRow, placement->mOrientation))
                ZAZI_TRACE(Trace::kTraceKindTrace, "VududaDezor", 0,
                           "ReplayFallingState: recorded lock at column %d, row %d, orientation %d does not fit the "
                           "board; the recording has drifted from the game",
                           placement->mColumn, placement->mRow, placement->mOrientation);
            piece->SetPlacement(placement->mRow, placement->mColumn, placement->mOrientation);
        }
    }
    return engine.LockQuadrel();
}

int32_t ReplayFallingState::Step(int64_t nowMs, int32_t dtMs) {
    (void)nowMs;
    (void)dtMs;
    if (!mEngine) return stateFalling;
    FervoEngine& engine = *Engine();
    if (IsSelected()) return PlaceAndLock();

    FervoRecorder* recorder = engine.GetRecorder();
    GameEvent event;
    if (recorder) recorder->GetCurrentEvent(event);
    const int32_t now = RunningTime();

    // The recording is over: the piece stays where it is and the game runs out its time.
    if (event.mType == GameEvent::kNone) return stateFalling;
    if (event.mType == GameEvent::kLock && mNoChoices) return stateGameOver;

    if (engine.mWatchFastForward && now < event.mTime) {
        // Jump straight to the event; the totals move too, so the event falls due next step.
        if (RivoriTimer* timer = engine.GetTimer()) {
            const int64_t jump = static_cast<int64_t>(now) - event.mTime;
            timer->AddTime(static_cast<int32_t>(std::clamp<int64_t>(jump, INT32_MIN, INT32_MAX)), false, true);
        }
    }
    // An event is due once the running time reaches it: the recorder took the time in the step
    // that locked the piece, after the timer had moved, so the replay locks in the step whose
    // time is the recorded one. A step later, a piece locked in the last moments of the game
    // would meet the end of the time instead.
    if (event.mTime > now) return stateFalling;

    TQuadrel_Watch* watched = WatchedT(engine);
    if (watched) watched->SetRecordedSpecialMove(kSpecialMoveNone);

    switch (event.mType) {
    case GameEvent::kDebugCommand:
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
            server->MessageSend(kGameMsgDeveloperCommand, MakePayloadWord(event.mExtra));
        recorder->AdvanceEvent();
        // A command may have ended the piece or the game (a respawn that cannot fit tops out);
        // answering stateFalling would pull the engine back into a state it has left.
        return engine.GetState();
    case GameEvent::kHold:
        engine.Hold(event.mExtra);
        recorder->AdvanceEvent();
        return engine.GetState();
    case GameEvent::kLock:
        if (AISimpleMoveSelector* selector = engine.GetMoveSelector())
            selector->SetFirstChoice(event.mColumn, event.mRow, event.mRotation);
        mSelectedChoice = kReplayChoice;
        // Read by the score as the piece locks.
        if (watched) watched->SetRecordedSpecialMove(event.mExtra);
        recorder->AdvanceEvent();
        return PlaceAndLock();
    default:
        break;
    }
    recorder->AdvanceEvent();
    return stateFalling;
}

} // namespace Zazi::VududaDezor
