#include "gameplay/views/BoardViewStandIns.h"

#include "gameplay/GamePlayMessages.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

namespace {

void ReportStartAndEnd(int32_t viewId) {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!server) return;
    ViewReport report{viewId, 0};
    server->MessageSend(kGameMsgViewStarted, &report);
    server->MessageSend(kGameMsgViewFinished, &report);
}

} // namespace

void CoTimerIntroView::Tick(uint32_t nowMs, int32_t tickMs) {
    CoBaseViewIrr::Tick(nowMs, tickMs);
    if (!mStartPending || !IsActivated()) return;
    mStartPending = false;
    ReportStartAndEnd(kViewTimerIntro);
}

void CoCountdownView::Tick(uint32_t nowMs, int32_t tickMs) {
    CoBaseViewIrr::Tick(nowMs, tickMs);
    if (!mReportPending || !IsActivated() || !(IsOpen() || IsOpening())) return;
    mReportPending = false;
    ReportStartAndEnd(kViewCountdown);
}

} // namespace Zazi::RivoriApp
