/*
 * Turns engine messages about the end of a game into banners and sounds on the game server. The
 * start of the end sequence holds the engine, asks for the time-up banner and registers the view
 * for time updates; Update then counts play time, and OnTimeUpDone sends the closing banner and
 * sound and lets the engine go on. An all clear and a completed challenge are announced at once,
 * with no countdown.
 */
#include "animations/standard/TimeUpAnimationView.h"

#include "animations/standard/StandardViewIds.h"
#include "app/Atlas.h"
#include "game/core/EngineMessages.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

namespace {

constexpr uint32_t kTimeUpIds[] = {RivoriCore::kMsgEndSequenceBegins, RivoriCore::kMsgAllClear,
                                   RivoriCore::kMsgStoppedGameWaiting, RivoriCore::kMsgGameTimeUp};
constexpr const char* kChallengeCompleteSound = "SFX_INGAME_DC_Complete";

// Without a game server the message is simply dropped.
void SendGame(uint32_t id, void* data = nullptr) {
    if (Messaging::Server* game = GameFoundation::GameMessaging::GetServer()) game->MessageSend(id, data);
}

} // namespace

TimeUpAnimationView::TimeUpAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager), mEngine(engine) {}

TimeUpAnimationView::~TimeUpAnimationView() { Listen(false); }

bool TimeUpAnimationView::Init() {
    if (Atlas* atlas = Atlas::GetInstance()) atlas->LoadAtlas(kAtlas);
    return BasePowerUpAnimationView::Init();
}

bool TimeUpAnimationView::Release() {
    // Both the handlers and the time registration hold this view, so they go before the base class
    // and the atlas are released.
    Listen(false);
    if (IsRegistered()) Unregister();
    BasePowerUpAnimationView::Release();
    if (Atlas* atlas = Atlas::GetInstance()) atlas->UnloadAtlas(kAtlas);
    return true;
}

// Adds or removes all the handlers together. The mListening check keeps a second Show from adding
// them twice, and the flag changes only when a server was found, so a call made without one can be
// repeated later.
void TimeUpAnimationView::Listen(bool on) {
    if (on == mListening) return;
    Messaging::Server* server = RivoriCore::EngineMessaging::GetServer();
    if (!server) return;
    for (uint32_t id : kTimeUpIds) {
        if (on)
            server->AddHandler(this, id, false, 0);
        else
            server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
    mListening = on;
}

bool TimeUpAnimationView::Show() {
    BasePowerUpAnimationView::Show();
    Listen(true);
    return true;
}

bool TimeUpAnimationView::Hide() {
    BasePowerUpAnimationView::Hide();
    Listen(false);
    return true;
}

bool TimeUpAnimationView::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case RivoriCore::kMsgEndSequenceBegins: StartTimeUp(); break;
    case RivoriCore::kMsgAllClear: OnAllClear(); break;
    case RivoriCore::kMsgStoppedGameWaiting:
        RivoriCore::EngineMessaging::Send(VududaDezor::kMsgEffectEngineWait, nullptr);
        SendGame(StandardViews::kGameMsgChallengeCompleteBanner, mEngine);
        SendGame(StandardViews::kGameMsgEndCrashSound);
        SendGame(StandardViews::kGameMsgPlaySound, const_cast<char*>(kChallengeCompleteSound));
        break;
    default: break;
    }
    // Messages handled above still go on to the base class, whose answer is returned.
    return BasePowerUpAnimationView::HandleMessage(id, data);
}

void TimeUpAnimationView::StartTimeUp() {
    // A repeated message during the countdown must not send the wait and the banner again or
    // restart the count.
    if (mRunning) return;
    RivoriCore::EngineMessaging::Send(VududaDezor::kMsgEffectEngineWait, nullptr);
    SendGame(StandardViews::kGameMsgTimeUpBanner);
    mRunning = true;
    if (!IsRegistered()) Register();
    mElapsedMs = 0;
}

void TimeUpAnimationView::OnTimeUpDone() {
    SendGame(StandardViews::kGameMsgLastHurrahBanner);
    SendGame(StandardViews::kGameMsgEndCrashSound);
    // The engine held for the banner goes on with the end of the game: nothing else would let
    // it, and the last hurrah waits for it.
    RivoriCore::EngineMessaging::Send(VududaDezor::kMsgEffectEngineGravitate, nullptr);
}

void TimeUpAnimationView::OnAllClear() { SendGame(StandardViews::kGameMsgAllClearBanner); }

void TimeUpAnimationView::Update(int64_t, int32_t tickMs) {
    // Returning before the addition keeps paused time out of the count.
    if (!UpdatePauseState()) return;
    if (!mRunning) return;
    mElapsedMs += tickMs;
    // With ticks of 30 ms the count is 2160 after 72 ticks and 2190 after 73, so the 73rd ends the
    // wait.
    if (mElapsedMs < kBannerMs) return;
    if (IsRegistered()) Unregister();
    mRunning = false;
    OnTimeUpDone();
}

// Drops a countdown under way without calling OnTimeUpDone, so no closing banner, sound or
// gravitate message follows.
void TimeUpAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    // A restarted game's time-up must run again.
    mRunning = false;
    mElapsedMs = 0;
}

} // namespace Zazi::RivoriApp
