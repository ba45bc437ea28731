/*
 * Logs the seed and the player's actions of a game while handing each call on to the wrapped link.
 * Update advances the step counter, and HandleAction stamps its records with it. The results of
 * the wrapped link are dropped, and the caller gets 0.
 */
#include "game/core/RecordController.h"

#include "game/core/ActionLogRecord.h"
#include "game/core/ActionLogWriter.h"
#include "game/core/EngineMessages.h"

namespace Zazi::RivoriCore {

RecordController::RecordController(IRivoriController* controller, ActionLogWriter* log)
    : RivoriControllerDecorator(controller), mLog(log) {}

int32_t RecordController::HandleAction(uint32_t actionId, void* payload) {
    if (actionId == kMsgActionStartGame) {
        // A game that is over cannot be started again by this chain; nothing to record.
        if (IsGameOver()) return 0;
        // Written before the start is passed on, so the seed precedes whatever the start sets off.
        if (mLog != nullptr) mLog->WriteSeed(GetPayloadInt(payload));
        RivoriControllerDecorator::HandleAction(actionId, payload);
        return 0;
    }
    if (IsPlayerActionId(actionId)) {
        const int32_t parameter = IsPayloadWithoutValue(actionId) ? 0
                                  : IsPayloadWordAction(actionId) ? GetPayloadWordInt(payload)
                                                                  : GetPayloadInt(payload);
        if (mLog != nullptr && !mLog->IsFull()) mLog->WriteRecord(actionId, parameter, mTick);
    }
    RivoriControllerDecorator::HandleAction(actionId, payload);
    return 0;
}

void RecordController::Update(int64_t nowMs, int64_t elapsedMs) {
    // Counted before forwarding, so actions raised during the first Update carry step 1.
    if (mTick != UINT32_MAX) ++mTick;
    RivoriControllerDecorator::Update(nowMs, elapsedMs);
}

} // namespace Zazi::RivoriCore
