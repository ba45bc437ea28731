#include "game/core/PlaybackController.h"

#include "game/core/ActionLogReader.h"
#include "game/core/EngineMessages.h"
#include "game/core/PlaybackStrategy.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/Trace.h"

namespace Zazi::RivoriCore {

// Running ahead steps the engine as game time would, one tick at a time.
static_assert(PlaybackController::kFastStepMs == GameFoundation::GameTimeSystem::kTickMs);

PlaybackController::PlaybackController(IRivoriController* controller, PlaybackStrategy* strategy,
                                       ActionLogReader* log, int16_t catchUpTarget)
    : RivoriControllerDecorator(controller), mCatchUpTarget(catchUpTarget), mStrategy(strategy), mLog(log) {}

int32_t PlaybackController::HandleAction(uint32_t actionId, void* payload) {
    if (actionId == kMsgActionStartGame) {
        // Without the recorded seed the game would not be the recorded one: it is not started.
        int32_t seed = 0;
        if (mLog == nullptr || mLog->AtEnd() || !mLog->ReadSeed(seed)) {
            ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "PlaybackController: no seed left in the log; not starting");
            return 0;
        }
        RivoriControllerDecorator::HandleAction(actionId, &seed);
        return 0;
    }
    if (IsPlayerActionId(actionId)) return 0;
    RivoriControllerDecorator::HandleAction(actionId, payload);
    return 0;
}

void PlaybackController::Start() {
    RivoriControllerDecorator::Start();
    if (mStrategy != nullptr) mStrategy->Start();
}

void PlaybackController::Stop() {
    RivoriControllerDecorator::Stop();
    if (mStrategy != nullptr) mStrategy->Stop();
}

bool PlaybackController::IsValid() {
    return RivoriControllerDecorator::IsValid() && (mStrategy == nullptr || mStrategy->IsValid());
}

void PlaybackController::Prepare() {
    RivoriControllerDecorator::Prepare();
    if (mStrategy != nullptr && mLog != nullptr && !mStrategy->Load(mLog)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "PlaybackController: the action log did not load");
    }
}

void PlaybackController::ApplyRecordedAction(uint8_t offset, uint8_t parameter) {
    const uint32_t actionId = kEngineActionFirst + offset;
    if (!IsPlayerActionId(actionId) || mController == nullptr) return;
    if (IsPayloadWordAction(actionId)) {
        mController->HandleAction(actionId, MakePayloadWord(parameter));
        return;
    }
    // Some actions point at a record larger than one word; the rest of it reads as zeros rather
    // than as whatever lies beyond a lone integer.
    int32_t payload[4] = {parameter, 0, 0, 0};
    mController->HandleAction(actionId, payload);
}

bool PlaybackController::ApplyDueRecords() {
    if (mLog == nullptr) return false;
    while (!mLog->AtEnd()) {
        if (!mLog->ReadRecord(mPending)) return false;
        if (mPending.mTick != mTick) {
            mLog->UnreadRecord();
            // A record of a step already passed can never apply; running ahead to wait for it
            // would never end.
            return mPending.mTick > mTick;
        }
        ApplyRecordedAction(mPending.mOffset, mPending.mParameter);
    }
    return false;
}

void PlaybackController::AdvanceTick() {
    if (mTick != UINT32_MAX) ++mTick;
}

void PlaybackController::Tick(int64_t nowMs, int64_t elapsedMs) {
    if (!mFastForward && !IsCatchingUp()) {
        ApplyDueRecords();
        Update(nowMs, elapsedMs);
        AdvanceTick();
        return;
    }
    // Bounded: each pass moves one step nearer the last record's tick (at most 65,535) or the
    // catch-up target (at most 32,767), and a passed record ends the run.
    do {
        const bool more = ApplyDueRecords();
        Update(nowMs, kFastStepMs);
        AdvanceTick();
        mFastForward = more;
    } while (mFastForward || IsCatchingUp());
}

void PlaybackController::Finish() { mFastForward = true; }

} // namespace Zazi::RivoriCore
