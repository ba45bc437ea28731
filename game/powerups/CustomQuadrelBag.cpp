#include "game/powerups/CustomQuadrelBag.h"

#include "game/core/AISimpleMoveSelector.h"
#include "game/core/EngineMessages.h"
#include "game/core/RivoriCore.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/OneInputTimeLimits.h"
#include "game/core/QuadrelManager.h"
#include "game/core/GameTypes.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::VududaDezor {

namespace {

using RivoriCore::QuadrelDescription;

// Animator-range ids on the engine server that steer the engine and the views around a run.


void SendEngineValue(uint32_t id, intptr_t value) {
    RivoriCore::EngineMessaging::Send(id, RivoriCore::MakePayloadWord(value));
}

void SendGameValue(uint32_t id, intptr_t value) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
        server->MessageSend(id, RivoriCore::MakePayloadWord(value));
}

} // namespace

// ---- Lucky seven -----------------------------------------------------------------------------

Lucky7QuadrelBag::~Lucky7QuadrelBag() {
    if (mOverridesChoices) RivoriCore::OneInputTimeLimits::GetInstance()->SetChoiceQuantityOverride(-1);
}

void Lucky7QuadrelBag::OnBegin() {
    // One placement is offered during the run: the computer has picked the piece for it.
    RivoriCore::OneInputTimeLimits::GetInstance()->SetChoiceQuantityOverride(1);
    mOverridesChoices = true;
    RivoriCore::EngineMessaging::Send(kMsgEffectSuspendGame);
    SendGameValue(RivoriCore::kGameMsgSpecialBag, kSpecialBagLucky);
    SendEngineValue(RivoriCore::kMsgGhostChoicesStyle, kGhostLuckyRun);
}

int32_t Lucky7QuadrelBag::ChooseKind(int32_t index) {
    RivoriCore::QuadrelManager* manager = mEngine ? mEngine->GetCore()->GetQuadrelManager() : nullptr;
    RivoriCore::AISimpleMoveSelector* selector = mEngine ? mEngine->GetCore()->GetMoveSelector() : nullptr;
    if (!manager || !selector) return RivoriCore::kQuadrelI;
    // The selector scores the board for the manager's current piece, so it is shown the piece
    // drawn last (an I before the first draw).
    manager->SetCurrent(QuadrelDescription::Plain(mLastKind >= 0 ? mLastKind : RivoriCore::kQuadrelI));
    return selector->ChooseLuckyKind(index);
}

void Lucky7QuadrelBag::Draw(QuadrelDescription& description, int32_t index) {
    const int32_t kind = ChooseKind(index);
    description = QuadrelDescription::Plain(kind, true);
    mLastKind = kind;
    // The first piece of the run turns line clears off, the last turns them back on.
    if (mRemaining == kRunLength)
        SendEngineValue(RivoriCore::kMsgActionLinesClearSwitch, 0);
    else if (mRemaining == 1)
        SendEngineValue(RivoriCore::kMsgActionLinesClearSwitch, 1);
}

void Lucky7QuadrelBag::Peek(QuadrelDescription& description, int32_t) {
    // The kind is decided only when the piece is drawn.
    description = QuadrelDescription::Plain(-1, true);
}

void Lucky7QuadrelBag::OnEnd() {
    RivoriCore::OneInputTimeLimits::GetInstance()->SetChoiceQuantityOverride(-1);
    mOverridesChoices = false;
    RivoriCore::EngineMessaging::Send(kMsgEffectResumeGame);
    SendGameValue(RivoriCore::kGameMsgSpecialBag, kSpecialBagEnds);
    SendEngineValue(RivoriCore::kMsgGhostChoicesStyle, kGhostNormal);
}

// ---- Three I pieces --------------------------------------------------------------------------

void TripleIQuadrelBag::OnBegin() {
    RivoriCore::EngineMessaging::Send(kMsgEffectTailBegins);
    SendGameValue(RivoriCore::kGameMsgSpecialBag, kSpecialBagTripleI);
    SendEngineValue(RivoriCore::kMsgGhostChoicesStyle, kGhostTripleIRun);
}

void TripleIQuadrelBag::Draw(QuadrelDescription& description, int32_t) {
    description = QuadrelDescription::Plain(RivoriCore::kQuadrelI);
}

void TripleIQuadrelBag::Peek(QuadrelDescription& description, int32_t index) {
    description = QuadrelDescription::Plain(index >= 0 && index < mRemaining ? RivoriCore::kQuadrelI : -1);
}

void TripleIQuadrelBag::OnEnd() {
    RivoriCore::EngineMessaging::Send(kMsgEffectTailEnds);
    SendGameValue(RivoriCore::kGameMsgSpecialBag, kSpecialBagEnds);
    SendEngineValue(RivoriCore::kMsgGhostChoicesStyle, kGhostNormal);
}

} // namespace Zazi::VududaDezor
