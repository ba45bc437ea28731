/*
 * Gives the placeholder views just enough behaviour for the sequences that wait on them. The timer
 * intro and the countdown hold a pending flag until a tick finds them ready, then report start and
 * finish together. The score view answers an arriving pop-up with the message that unblocks the
 * end sequence.
 */
#include "gameplay/views/BoardViewStandIns.h"

#include "game/core/EngineMessages.h"
#include "gameplay/GamePlayMessages.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

namespace {

void ReportStartAndEnd(int32_t viewId) {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!server) return;
    // The report lives on the stack, so a receiver must copy what it wants to keep.
    ViewReport report{viewId, 0};
    server->MessageSend(kGameMsgViewStarted, &report);
    server->MessageSend(kGameMsgViewFinished, &report);
}

} // namespace

CoScoreView::~CoScoreView() { Listen(false); }

// Repeated calls with the same value do nothing. Without a server the flag stays unchanged, so a
// later call tries again.
void CoScoreView::Listen(bool on) {
    if (on == mListening) return;
    Messaging::Server* server = RivoriCore::EngineMessaging::GetServer();
    if (!server) return;
    if (on)
        server->AddHandler(this, RivoriCore::kMsgScorePopUpArrived, false, 0);
    else
        server->RemoveHandler(this, RivoriCore::kMsgScorePopUpArrived, Messaging::Server::kAnyPriority);
    mListening = on;
}

bool CoScoreView::Activate() {
    CoBaseViewIrr::Activate();
    Listen(true);
    return true;
}

bool CoScoreView::Deactivate() {
    Listen(false);
    return CoBaseViewIrr::Deactivate();
}

bool CoScoreView::HandleMessage(unsigned int id, void* data) {
    if (id != RivoriCore::kMsgScorePopUpArrived) return CoBaseViewIrr::HandleMessage(id, data);
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgEndSequenceUnblock, nullptr);
    return true;
}

void CoTimerIntroView::Tick(uint32_t nowMs, int32_t tickMs) {
    CoBaseViewIrr::Tick(nowMs, tickMs);
    if (!mStartPending || !IsActivated()) return;
    // Cleared before reporting, so a Start made by a receiver during the report is kept for the
    // next tick.
    mStartPending = false;
    ReportStartAndEnd(kViewTimerIntro);
}

void CoCountdownView::Tick(uint32_t nowMs, int32_t tickMs) {
    CoBaseViewIrr::Tick(nowMs, tickMs);
    // Until the view is active and open or opening, the report stays pending.
    if (!mReportPending || !IsActivated() || !(IsOpen() || IsOpening())) return;
    mReportPending = false;
    ReportStartAndEnd(kViewCountdown);
}

} // namespace Zazi::RivoriApp
