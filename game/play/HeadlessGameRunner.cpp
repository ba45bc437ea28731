/*
 * Plays one game at a time without a window: it builds the engine and a controller chain from the
 * session, advances them frame by frame and does the work that views would otherwise do. Begin,
 * repeated Step calls and End make up one game, and Run does all three. Messages heard during a
 * game arrive in HandleMessage, which notes events, passes routed ids back into the chain and
 * queues whatever has to wait for an animation. A later Step carries out the queued work once the
 * game time reaches its due time. Begin resets the queues, both clocks and the result.
 */
#include "game/play/HeadlessGameRunner.h"
#include "game/play/HeadlessPlayers.h"

#include "runtime/AppAllocator.h"
#include "game/core/AISearchMoveSelector.h"
#include "game/core/AISimpleMoveSelector.h"
#include "game/core/EngineMessages.h"
#include "game/core/MoveRecord.h"
#include "game/core/OneInputControlFallingState.h"
#include "game/fervo/FervoEngine.h"
#include "game/play/FervoEngineBuilder.h"
#include "game/core/FervoFrenzy.h"
#include "game/fervo/FervoGameSession.h"
#include "game/core/FervoScore.h"
#include "game/core/GameStatistics.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelManager.h"
#include "game/core/RivoriControllerDecorator.h"
#include "game/core/RivoriRand.h"
#include "game/core/RivoriScore.h"
#include "game/core/RivoriTimer.h"
#include "game/core/RecordController.h"
#include "game/fervo/FervoRecorder.h"
#include "game/core/PlaybackController.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/HeadlessViewDriver.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "game/play/EngineController.h"
#include "data/savegame/SGEntry.h"
#include "game/play/GameRecordFile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "game/powerups/FervoHelperManager.h"

#include <algorithm>
#include <array>

namespace Zazi::RivoriApp {

namespace EngineMessaging = RivoriCore::EngineMessaging;
using RivoriCore::GameStatistics;
using RivoriCore::GetPayloadInt;
using RivoriCore::GetPayloadWordInt;
using RivoriCore::GroupMatrix;
using RivoriCore::IRivoriController;
using RivoriCore::LineClearInfo;
using RivoriCore::Mino;
using RivoriCore::PlaybackController;
using RivoriCore::RecordController;
using RivoriCore::RivoriTimer;
using RivoriCore::RivoriScore;
using RivoriCore::UserInputController;
using RivoriCore::kEngineActionFirst;
using RivoriCore::kEngineActionLast;
using RivoriCore::kMsgActionColourGarbageRows;
using RivoriCore::kMsgActionFinisherChosen;
using RivoriCore::kMsgActionRemoveRow;
using RivoriCore::kMsgActionResumePlay;
using RivoriCore::kMsgActionStartGame;
using RivoriCore::kMsgActionStartTimer;
using RivoriCore::kMsgAllClear;
using RivoriCore::kMsgEndSequenceBegins;
using RivoriCore::kMsgEndSequenceNoTimeLeft;
using RivoriCore::kMsgFinisherRequest;
using RivoriCore::kMsgFinisherStarted;
using RivoriCore::kMsgFrenzyBegins;
using RivoriCore::kMsgGameEngineLineClear;
using RivoriCore::kMsgGameOver;
using RivoriCore::kMsgGoldenMinoAppeared;
using RivoriCore::kMsgPowerUpActivated;
using RivoriCore::kMsgRainBegins;
using RivoriCore::kMsgRainEnds;
using RivoriCore::kMsgRowsCleared;
using RivoriCore::kMsgScoreEvent;
using RivoriCore::kMsgTopOut;
using RivoriCore::kMsgTopOutRowsFollow;
using RivoriCore::kPlayModeEnded;
using RivoriCore::stateFalling;
using RivoriCore::stateInvalid;
using VududaDezor::FervoEngine;
using GameFoundation::GameTimeSystem;

namespace {

// Begin compares these with the session's state to choose the controller chain; a session in
// neither state gets plain user input without a recorder.
constexpr int32_t kSessionRecording = 2;
constexpr int32_t kSessionPlayback = 1;
// The last-hurrah sweep takes one game tick per matrix row and one more to end.
constexpr int32_t kLastHurrahSweepMs = 41 * 30;
// How long the line-clear view animates the rows before it removes them; effects that start
// with the clear (an amplifier's label, say) begin within this time, as on screen.
constexpr int32_t kLineClearViewMs = 300;

// Ids the runner listens to besides the ones it routes back into the chain.
constexpr uint32_t kWatched[] = {kMsgRowsCleared,       kMsgGameEngineLineClear, kMsgTopOutRowsFollow,
                                 kMsgFinisherRequest,   kMsgRainBegins,          kMsgRainEnds,
                                 kMsgFrenzyBegins,      kMsgEndSequenceBegins,   kMsgEndSequenceNoTimeLeft,
                                 kMsgFinisherStarted,   kMsgGameOver,            kMsgAllClear,
                                 kMsgTopOut,            kMsgGoldenMinoAppeared,  kMsgPowerUpActivated,
                                 kMsgScoreEvent};

// Tells which messages are actions to hand back to the chain. The three inclusive ranges are the
// same ones Subscribe registers, so a range added in one place has to be added in the other as
// well.
bool IsRouted(uint32_t id) {
    return (id >= kEngineActionFirst && id <= kEngineActionLast) || (id >= kMsgActionColourGarbageRows && id <= kMsgActionFinisherChosen) ||
           (id >= VududaDezor::kEffectActionFirst && id <= VududaDezor::kEffectActionLast);
}

} // namespace

// Both pointers are kept and not deleted here, so session and player must outlive the runner.
// Without a player the game still advances; without a session Begin refuses.
HeadlessGameRunner::HeadlessGameRunner(VududaDezor::FervoGameSession* session, IHeadlessPlayer* player)
    : mSession(session), mPlayer(player) {}

// Calling End again after an explicit one does nothing more, because End clears the chain pointer
// and the flags it acts on.
HeadlessGameRunner::~HeadlessGameRunner() { End(); }

// Removal needs the message server as much as registration does, so End unsubscribes before it
// destroys a server that Begin made.
void HeadlessGameRunner::Subscribe(bool on) {
    Messaging::Server* server = EngineMessaging::GetServer();
    if (!server) return;
    if (!on) {
        server->RemoveHandlerFromAll(this);
        return;
    }
    for (uint32_t id = kEngineActionFirst; id <= kEngineActionLast; ++id) server->AddHandler(this, id);
    for (uint32_t id = kMsgActionColourGarbageRows; id <= kMsgActionFinisherChosen; ++id) server->AddHandler(this, id);
    for (uint32_t id = VududaDezor::kEffectActionFirst; id <= VududaDezor::kEffectActionLast; ++id) server->AddHandler(this, id);
    for (uint32_t id : kWatched) server->AddHandler(this, id);
}

bool HeadlessGameRunner::Begin(uint32_t seed, SGSystem::SGFieldGroup* resumeFrom) {
    // A game still in progress has to be ended first; a second Begin would otherwise overwrite the
    // pointers to its chain and view driver.
    if (mChain || !mSession) return false;
    mResult = HeadlessGameResult();
    mNowMs = 0;
    mClockMs = 0;
    mDeferred.clear();
    mRowsToClear.clear();
    mTopOutPending = false;
    mParticles.Clear();
    // Servers and game time that already exist are used as they are. The flags remember which ones
    // were made here, so that End destroys those and leaves the caller's alone.
    if (!EngineMessaging::HasServer()) mMadeEngineServer = EngineMessaging::CreateServer();
    if (!GameFoundation::GameMessaging::GetServer())
        mMadeGameServer = GameFoundation::GameMessaging::CreateServer(GetAppAllocator());
    if (!GameTimeSystem::GetInstance()) mMadeGameTime = GameTimeSystem::CreateInstance();

    VududaDezor::FervoEngineBuilder builder;
    // End deletes the chain and merely drops this pointer, so the engine must not be used through
    // mEngine once the chain is gone.
    mEngine = builder.Build(mSession);
    if (VududaDezor::FervoRecorder* recorder = mEngine->GetRecorder()) recorder->SetTakesSnapshots(mKeepsUndoSnapshots);
    IRivoriController* chain = new EngineController(mEngine);
    // The chain is built from the inside out. When recording, an action enters at the user input
    // controller, passes the recorder and then reaches the engine controller. A session in the
    // recording state but without a buffer falls through to the plain chain.
    if (mSession->GetState() == kSessionRecording && mSession->GetRecordBuffer()) {
        chain = new UserInputController(new RecordController(chain, mSession->GetRecordBuffer()));
    } else if (mSession->GetState() == kSessionPlayback) {
        chain = new PlaybackController(chain, mSession->GetPlaybackStrategy(), mSession->GetPlaybackStream(), 0);
    } else {
        chain = new UserInputController(chain);
    }
    mChain = chain;
    mViewDriver = new VududaDezor::HeadlessViewDriver(mEngine->GetAnimatorManager(), true);
    // Subscribing comes after mChain is set, since HandleMessage ignores everything without a
    // chain, and before Start, so that messages sent while starting are heard too.
    Subscribe(true);
    mChain->Start();
    mChain->Prepare();
    // Saved values are loaded after Prepare and before the start action, so the start action finds
    // the resumed state in place.
    if (resumeFrom) mChain->Unserialize(resumeFrom);
    // A resumed game goes on with the random source it saved; a seed would restart it.
    uint32_t startSeed = resumeFrom ? 0u : seed;
    // This goes straight to the chain, without the IsActionAllowed check that SendAction makes.
    mChain->HandleAction(kMsgActionStartGame, &startSeed);
    // What the game-play state does once its start-up presentation is over: play begins.
    SendAction(kMsgActionResumePlay, nullptr);
    // A resumed game's clock goes on from the time its timer had already counted.
    if (const RivoriTimer* timer = mEngine->GetTimer()) {
        // A timer of 120000 ms with 90000 left puts the clock at 30000. If more time remains than
        // the duration, the clock starts at 0 instead of a negative value.
        mClockMs = std::max<int64_t>(0, static_cast<int64_t>(timer->GetDuration()) - timer->GetRemaining());
        mResult.mPlannedMs = timer->GetDuration();
    }
    return true;
}

// The order matters: the figures are read while the engine exists, Finish and Stop run while the
// runner still listens, and the view driver goes before the chain whose engine supplied its
// animator manager. The servers go last. The result stays in mResult afterwards.
void HeadlessGameRunner::End() {
    if (mChain) {
        FillResult();
        mChain->Finish();
        mChain->Stop();
        Subscribe(false);
        // The multiplier's rise leaves game time with the engine it asks.
        mParticles.Clear();
        delete mViewDriver;
        mViewDriver = nullptr;
        delete mChain;
        mChain = nullptr;
        mEngine = nullptr;
    }
    if (mMadeGameTime) GameTimeSystem::DestroyInstance();
    if (mMadeGameServer) GameFoundation::GameMessaging::DestroyServer();
    if (mMadeEngineServer) EngineMessaging::DestroyServer();
    mMadeGameTime = mMadeGameServer = mMadeEngineServer = false;
}

// No engine counts as over, so this is true before Begin and after End. An invalid state alone is
// not enough; the play mode must have ended too.
bool HeadlessGameRunner::IsOver() const {
    return !mEngine || (mEngine->GetState() == stateInvalid && mEngine->GetPlayMode() == kPlayModeEnded);
}

// Save writes the chain and not the runner's own queues. This tells when nothing is waiting in
// them, no effect is playing and a piece is falling.
bool HeadlessGameRunner::IsQuiescent() const {
    return mEngine && mEngine->GetState() == stateFalling && mDeferred.empty() && mRowsToClear.empty() &&
           (!mViewDriver || mViewDriver->GetPlayingCount() == 0);
}

bool HeadlessGameRunner::Save(SGSystem::SGFieldGroup* group) {
    if (!mChain || !group) return false;
    // The chain answers whether the last value changed, which says nothing about success: an
    // identical second save answers 0.
    mChain->Serialize(group);
    return group->IsValid();
}

// Answers 0 when there is no chain or the action is not allowed, which a caller cannot tell from a
// handler that itself answers 0.
int32_t HeadlessGameRunner::SendAction(uint32_t id, void* payload) {
    if (!mChain || !mChain->IsActionAllowed(id)) return 0;
    return mChain->HandleAction(id, payload);
}

// The payload points at this call's own copy of the value, so it is valid only until the call
// returns.
int32_t HeadlessGameRunner::SendActionValue(uint32_t id, int32_t value) { return SendAction(id, &value); }

void HeadlessGameRunner::RunDeferred() {
    if (!mRowsToClear.empty() && mRowsDueMs <= mNowMs) {
        // What the line-clear view does once its animation is over: the rows go, the rest falls.
        std::vector<int32_t> rows;
        // The list is emptied before any action goes out, so rows announced while these are being
        // removed wait for their own due time.
        rows.swap(mRowsToClear);
        for (int32_t row : rows) SendActionValue(kMsgActionRemoveRow, row);
        SendAction(VududaDezor::kMsgEffectEngineGravitate, nullptr);
    }
    // Due entries are moved out first because running one may lead to a message that calls Defer,
    // which would change the list during the loop. An action queued that way waits for the next
    // Step even with a delay of 0. Entries that are due together run in the order they were
    // queued, not by due time.
    std::vector<DeferredAction> due;
    for (size_t i = 0; i < mDeferred.size();) {
        if (mDeferred[i].mDueMs <= mNowMs) {
            due.push_back(mDeferred[i]);
            // The index stays put after an erase, since the next entry has moved into this slot.
            mDeferred.erase(mDeferred.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (const DeferredAction& action : due) {
        // This id is a marker in the queue, not an action for the chain: it stands for the sweep
        // that HandleMessage scheduled.
        if (action.mId == kMsgEndSequenceNoTimeLeft) {
            SweepLastHurrah();
        } else if (action.mHasValue) {
            SendActionValue(action.mId, action.mValue);
        } else {
            SendAction(action.mId, nullptr);
        }
    }
}

// Step runs the queue before it moves the time on. With frames of 16 ms, a delay of 300 queued
// during the tick at 1016 is due at 1316 and runs at the start of the first Step that finds the
// time at 1316 or later.
void HeadlessGameRunner::Defer(uint32_t id, int32_t value, bool hasValue, int32_t delayMs) {
    mDeferred.push_back({id, value, hasValue, mNowMs + delayMs});
}

// Takes every mino off the board at once, after the wait that stands for the row-by-row sweep. The
// two actions that follow are sent even when there is no matrix, so the end sequence still gets
// them.
void HeadlessGameRunner::SweepLastHurrah() {
    if (GroupMatrix* matrix = mEngine ? mEngine->GetMatrix() : nullptr) {
        for (int32_t row = 0; row < matrix->GetHeight(); ++row) {
            for (int32_t column = matrix->GetWidth() - 1; column >= 0; --column) {
                if (Mino* mino = matrix->GetMino(column, row)) matrix->Detach(mino, column, row);
            }
        }
    }
    SendAction(kMsgActionStartTimer, nullptr);
    SendAction(VududaDezor::kMsgEffectEngineGravitate, nullptr);
}

// Answers false when no game is running, when it was already over, and on the frame that ends it.
// Queued work comes first, so the player decides on a board where due rows have already gone.
bool HeadlessGameRunner::Step(int32_t frameMs) {
    if (!mChain) return false;
    if (IsOver()) return false;
    RunDeferred();
    if (mPlayer) mPlayer->OnFrame(*this);
    // Time advances before the tick, so events noted during the tick carry the time at the frame's
    // end. The timer is tested before the tick as well, so a frame in which it stops still counts
    // in full on the game's clock.
    mNowMs += frameMs;
    // The game's clock moves only while its timer counts: line clears, effects and the end
    // stand it still.
    if (const RivoriTimer* timer = mEngine->GetTimer(); timer && timer->IsRunning() && timer->IsCounting())
        mClockMs += frameMs;
    // Game time is brought up to date before the chain ticks, so both work with the same moment.
    if (GameTimeSystem* gameTime = GameTimeSystem::GetInstance()) gameTime->Update(mNowMs, frameMs);
    mChain->Tick(mNowMs, frameMs);
    if (mKeepsParticles) mParticles.Step(frameMs);
    mResult.mFrames += 1;
    return !IsOver();
}

// Answers an empty result when Begin refuses. A game cut off by maxFrames still returns its
// figures, with mFinished false.
HeadlessGameResult HeadlessGameRunner::Run(uint32_t seed, int64_t maxFrames) {
    if (!Begin(seed)) return HeadlessGameResult();
    for (int64_t frame = 0; frame < maxFrames && Step(kFrameMs); ++frame) {
    }
    // The result, the record text and the saved record all need the engine, so they are taken
    // before End lets it go.
    FillResult();
    HeadlessGameResult result = mResult;
    mRecordText = mKeepsRecord ? BuildGameRecordText(mEngine) : std::string();
    if (mSavesLastGameRecord && mEngine && mEngine->GetRecorder()) mEngine->GetRecorder()->SaveLastGameRecord();
    End();
    return result;
}

// Values are assigned, not added, so the second call from End does no harm. Events and boards are
// not touched here; they are gathered as messages arrive. Without an engine the earlier figures
// stay.
void HeadlessGameRunner::FillResult() {
    if (!mEngine) return;
    mResult.mFinished = IsOver();
    mResult.mGameTimeMs = mNowMs;
    mResult.mClockMs = mClockMs;
    mResult.mPieces = mEngine->mPiecesGenerated;
    if (RivoriScore* score = mEngine->GetScore()) {
        mResult.mScore = score->GetPoints();
        if (GameStatistics* statistics = score->GetStatistics()) mResult.mLines = statistics->GetClearedLines();
        mResult.mMultiplier = score->GetLevel();
    }
}

void HeadlessGameRunner::CaptureBoard(std::vector<std::string>& rows) const {
    rows.clear();
    const GroupMatrix* matrix = mEngine ? mEngine->GetMatrix() : nullptr;
    if (!matrix) return;
    // Row 0 is the bottom of the matrix, so counting down puts the top row first.
    for (int32_t row = matrix->GetHeight() - 1; row >= 0; --row) {
        std::string line;
        for (int32_t column = 0; column < matrix->GetWidth(); ++column) {
            const Mino* mino = matrix->GetMino(column, row);
            // The remainder keeps the sign of the colour in C++, hence the added 26: colour 0
            // gives 'a', 27 gives 'b' and -1 gives 'z'. Colours 26 apart share a letter.
            line += mino ? static_cast<char>('a' + (mino->mColour % 26 + 26) % 26) : '.';
        }
        rows.push_back(line);
    }
}

// Answers the id of the finisher to play, or -1 to decline.
int32_t HeadlessGameRunner::AnswerFinisherRequest() const {
    if (!mEngine) return -1;
    const VududaDezor::FervoEndSequence& end = mEngine->GetEndSequence();
    // The equipped finisher is deployed.
    if (end.GetPendingFinisherId() != -1) return end.GetPendingFinisherId();
    // The last-chance offer is the only other answer, and only for a game that had no finisher
    // equipped, under rules that enable the offer; the headless player takes what is offered.
    if (!end.IsFinisherRequested() || end.GetSelectedFinisherId() != -1) return -1;
    if (mEngine->GetGameMode() == VududaDezor::FervoGameSession::kGameModeDailyChallenge) return -1;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // Without a settings store the offer stays disabled and the request is declined.
    bool enabled = false;
    int32_t minimumPowerUps = 2;
    if (store) {
        store->TryGetBool(u"CoreMechanicsCoefficients.LastChanceFinisherEnabled", enabled);
        store->ReadField(u"CoreMechanicsCoefficients.LastChanceFinisherMinPowerUps", INT32_MIN, INT32_MAX, minimumPowerUps);
    }
    // With a minimum of 2, a session with one chosen power-up declines and one with two goes on to
    // the choice.
    if (!enabled || !mSession || mSession->CountChosenPowerUps() < minimumPowerUps) return -1;
    const int32_t choice = mEngine->ChooseLastChanceFinisher();
    const VududaDezor::FervoHelper* definition =
        choice != -1 ? FervoHelperManager::GetInstance()->FindFinisher(choice) : nullptr;
    // An id that has no definition, or whose definition is not a finisher, is declined like no
    // choice at all.
    return definition && definition->IsFinisher() ? choice : -1;
}

// Each event carries both times: one that includes pauses and one that stands still while the
// timer does. The score is 0 when there is no engine or score to ask.
void HeadlessGameRunner::Record(HeadlessGameEvent::Kind kind, int32_t value) {
    const int32_t score = mEngine && mEngine->GetScore() ? mEngine->GetScore()->GetPoints() : 0;
    mResult.mEvents.push_back({kind, mNowMs, score, value, mClockMs});
}

// The id decides what type the payload is cast to, so a new case must use the type its sender
// passes. Messages that arrive without a chain are ignored.
bool HeadlessGameRunner::HandleMessage(unsigned int id, void* data) {
    if (!mChain) return false;
    switch (id) {
    case kMsgGameEngineLineClear:
        if (const LineClearInfo* record = static_cast<const LineClearInfo*>(data)) {
            // The rows are still on the board at this point; they are removed later by
            // RunDeferred, so the particles can be set up from them.
            if (mKeepsParticles) {
                mParticles.OnRowsFlashed(*record);
                mParticles.OnRowsOpened(*record, mEngine);
            }
            for (int32_t i = 0; i < record->GetClearedRowCount(); ++i) mRowsToClear.push_back(record->GetClearedRow(i));
        }
        // All waiting rows share one due time. A clear at 1000 is due at 1300, but another at 1100
        // moves the rows of both to 1400.
        mRowsDueMs = mNowMs + kLineClearViewMs;
        return true;
    case kMsgScoreEvent:
        // The multiplier view shows the value on every announcement; others hear it too.
        if (!mKeepsParticles) return false;
        if (const auto* score = mEngine ? dynamic_cast<const RivoriCore::FervoScore*>(mEngine->GetScore()) : nullptr)
            mParticles.OnMultiplierShown(score->GetMultiplier(), mEngine);
        return false;
    case kMsgTopOutRowsFollow:
        // The flag lets the next rows-cleared message through once. Without it, the rows of an
        // ordinary clear would be queued twice, here and with the line-clear message.
        mTopOutPending = true;
        return true;
    case kMsgRowsCleared:
        // Only the top-out's rows wait for the view; ordinary clears are announced again with
        // the engine's own line-clear message.
        if (mTopOutPending) {
            mTopOutPending = false;
            if (const LineClearInfo* record = static_cast<const LineClearInfo*>(data)) {
                for (int32_t i = 0; i < record->GetClearedRowCount(); ++i)
                    mRowsToClear.push_back(record->GetClearedRow(i));
            }
            mRowsDueMs = mNowMs + kLineClearViewMs;
            // RunDeferred sends its gravitate action only after removing rows. A top-out that
            // cleared none needs its own, after the same delay.
            if (mRowsToClear.empty()) Defer(VududaDezor::kMsgEffectEngineGravitate, 0, false, kLineClearViewMs);
        }
        return true;
    case kMsgFinisherRequest: {
        Record(HeadlessGameEvent::kFinisherRequested, mEngine ? mEngine->GetEndSequence().GetPendingFinisherId() : -1);
        // A request repeated while an answer is still queued is noted as an event but not answered
        // a second time.
        for (const DeferredAction& action : mDeferred) {
            if (action.mId == kMsgActionFinisherChosen) return true;
        }
        // Declining needs no answer: the engine goes on to its end.
        const int32_t finisher = AnswerFinisherRequest();
        // A delay of 0 keeps the answer out of this handler; it is sent at the start of the next
        // Step.
        if (finisher != -1) Defer(kMsgActionFinisherChosen, finisher, true, 0);
        return true;
    }
    case kMsgRainBegins:
        Record(HeadlessGameEvent::kRainBegins, 0);
        return true;
    case kMsgRainEnds:
        Record(HeadlessGameEvent::kRainEnds, 0);
        return true;
    case kMsgFrenzyBegins:
        Record(data && *static_cast<const bool*>(data) ? HeadlessGameEvent::kFrenzyBegins
                                                         : HeadlessGameEvent::kFrenzyEnds,
               0);
        return true;
    case kMsgTopOut:
        // Marked when the time was already up: no top-out is left to forgive then.
        Record(HeadlessGameEvent::kTopOut, mEngine && mEngine->GetTimer() && mEngine->GetTimer()->GetRemaining() <= 0);
        return true;
    case kMsgAllClear:
        Record(HeadlessGameEvent::kAllClear, 0);
        return true;
    case kMsgGoldenMinoAppeared:
        Record(HeadlessGameEvent::kGoldenMino, 0);
        return true;
    case kMsgPowerUpActivated:
        if (const auto* details = static_cast<const VududaDezor::MatrixAnimatorDetails*>(data)) {
            // Other kinds of activation are accepted without being noted.
            if (details->mKind == VududaDezor::MatrixAnimatorDetails::kKindPowerUp)
                Record(HeadlessGameEvent::kPowerUpSetOff, details->mTypeId);
        }
        return true;
    case kMsgEndSequenceBegins:
        Record(HeadlessGameEvent::kLastHurrah, 0);
        return true;
    case kMsgEndSequenceNoTimeLeft:
        Record(HeadlessGameEvent::kTimeUp, 0);
        // A finisher can give play back and run the end again; the first end is the game's.
        if (mResult.mBoardAtTimeUp.empty()) CaptureBoard(mResult.mBoardAtTimeUp);
        // The message's own id is queued as the marker for SweepLastHurrah, which then runs once
        // 41 * 30 = 1230 ms have passed.
        Defer(kMsgEndSequenceNoTimeLeft, 0, false, kLastHurrahSweepMs);
        return true;
    case kMsgFinisherStarted:
        Record(HeadlessGameEvent::kFinisherStarted, GetPayloadWordInt(data));
        return true;
    case kMsgGameOver:
        Record(HeadlessGameEvent::kGameOver, GetPayloadInt(data));
        CaptureBoard(mResult.mFinalBoard);
        return true;
    default:
        break;
    }
    // Ids handled by a case above do not get this far. An action the chain does not allow at the
    // moment is dropped by SendAction, yet the message still counts as handled.
    if (IsRouted(id)) {
        SendAction(id, data);
        return true;
    }
    return false;
}

} // namespace Zazi::RivoriApp
