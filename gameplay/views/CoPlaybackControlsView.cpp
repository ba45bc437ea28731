/*
 * Turns button taps and playback events into the modes of a replay (paused, rewinding, fast
 * forward), each kept as a flag, with one button highlighted. Activate gives each button a message
 * id; the tap comes back through a message server to HandleMessage, which ends the modes that
 * clash with the new one and sends the hold, release, resume or step messages. Show subscribes
 * only while a recording is being watched, and Hide and the destructor undo that. While rewind is
 * on, StepRewind sends further steps as time passes.
 */
#include "gameplay/views/CoPlaybackControlsView.h"

#include "board/Layout.h"
#include "game/core/EngineMessages.h"
#include "game/fervo/FervoGameSession.h"
#include "game/stats/ProfileGameSession.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

namespace {

// Indexed by Button, so the order must match the enum.
constexpr const char* kPlaybackIcons[] = {"watch_skipback.tga", "watch_pause.tga", "watch_play.tga",
                                          "watch_forward.tga"};
// Subscribe walks these two lists both to add and to remove handlers, so a new id is covered both
// ways. kGameMsgControlsAvailable stays out of them because it can be dropped before the rest.
constexpr uint32_t kPlaybackEngineIds[] = {RivoriCore::kMsgActionSlowTimeOn, RivoriCore::kMsgEndSequenceBegins,
                                           RivoriCore::kMsgActionFinishingPlayMode};
constexpr uint32_t kPlaybackGameIds[] = {CoPlaybackControlsView::kGameMsgPauseTapped,
                                         CoPlaybackControlsView::kGameMsgPlayTapped,
                                         CoPlaybackControlsView::kGameMsgResumed,
                                         CoPlaybackControlsView::kGameMsgSkipBackTapped};

void SendGame(uint32_t id, void* data = nullptr) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, data);
}

void PlayPlaybackSound(const char* name) {
    // The payload parameter is a plain void pointer, hence the cast; the names are string
    // literals, so a handler must not write to them.
    SendGame(CoPlaybackControlsView::kGameMsgPlaySound, const_cast<char*>(name));
}

bool WatchingRecording() {
    VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
    return session && session->GetGameMode() == RivoriCore::GameSession::kGameModeWatchRecording;
}

} // namespace

CoPlaybackControlsView::CoPlaybackControlsView() {
    // Without a settings store the flag keeps its default of false, and Show leaves the rewind
    // button hidden.
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance())
        store->TryGetBool(u"Killswitches.EnableWatchRewindButton", mRewindEnabled);
}

CoPlaybackControlsView::~CoPlaybackControlsView() {
    Subscribe(false);
    Unregister();
}

bool CoPlaybackControlsView::Init() {
    CoBaseView::Init();
    for (UI::NineSliceButton& button : mButtons) button.CreatePieces(kButtonLayer, false, true);
    return true;
}

bool CoPlaybackControlsView::Activate() {
    CoBaseView::Activate();
    const float size = Layout::ApplyContentScale(28.0f);
    // Centres the column between the matrix's right edge plus the timer width and the screen edge.
    // With a screen 1000 wide, a matrix ending at 800 and a timer of 60, x is (1000 + 860) / 2 =
    // 930.
    const float x = (static_cast<float>(Layout::GetPortraitWidth()) + static_cast<float>(Layout::GetMatrixRightX()) +
                     Layout::GetTimerWidth()) *
                    0.5f;
    // The column hangs below the multiplier's tab at every content scale: a gap in screen
    // pixels would let the first button's tile cover the tab's lower part on a large screen.
    float y = Layout::ApplyContentScale(40.0f) + size + Layout::GetMultiplierAnchor();
    // Moves the column up by one button but not by the gap as well: at content scale 1, pause goes
    // from y + 35 to y + 7.
    if (!mRewindEnabled) y -= size;
    static const uint32_t kMessages[] = {kGameMsgSkipBackTapped, kGameMsgPauseTapped, kGameMsgPlayTapped,
                                         RivoriCore::kMsgActionSlowTimeOn};
    for (int32_t index = 0; index < kButtonCount; ++index) {
        UI::NineSliceButton& button = mButtons[index];
        const float buttonY = y + static_cast<float>(index) * (size + Layout::ApplyContentScale(7.0f));
        button.Init("grayButton2", 3, x, buttonY, 10, nullptr, 4);
        button.SetSize(size, size);
        button.SetIcon(kPlaybackIcons[index], kPlaybackIcons[index]);
        // The last argument is true for fast forward alone, whose id belongs to the engine's
        // messages; the other three are game messages.
        button.SetMessage(static_cast<int32_t>(kMessages[index]), nullptr, index == kFastForward);
    }
    return true;
}

bool CoPlaybackControlsView::Release() {
    for (UI::NineSliceButton& button : mButtons) button.Release();
    return CoBaseView::Release();
}

void CoPlaybackControlsView::Subscribe(bool on) {
    Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer();
    Messaging::Server* game = GameFoundation::GameMessaging::GetServer();
    // The flag makes repeated calls harmless: a second Show adds no second set of handlers, and
    // the destructor after Hide removes nothing twice.
    if (on && !mSubscribed) {
        if (engine)
            for (uint32_t id : kPlaybackEngineIds) engine->AddHandler(this, id, false, 0);
        if (game) {
            for (uint32_t id : kPlaybackGameIds) game->AddHandler(this, id, false, 0);
            game->AddHandler(this, kGameMsgControlsAvailable, false, 0);
            mAvailabilitySubscribed = true;
        }
        mSubscribed = true;
    } else if (!on && mSubscribed) {
        if (engine)
            for (uint32_t id : kPlaybackEngineIds) engine->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
        if (game) {
            for (uint32_t id : kPlaybackGameIds) game->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
            // The end sequence may already have removed this handler, so it has a flag of its own.
            if (mAvailabilitySubscribed)
                game->RemoveHandler(this, kGameMsgControlsAvailable, Messaging::Server::kAnyPriority);
        }
        mAvailabilitySubscribed = false;
        mSubscribed = false;
    }
}

bool CoPlaybackControlsView::Show() {
    CoBaseViewIrr::Show();
    if (WatchingRecording()) {
        for (int32_t index = 0; index < kButtonCount; ++index) {
            mButtons[index].SetVisible(index != kSkipBack || mRewindEnabled);
            // Buttons start disabled and wait for kGameMsgControlsAvailable with a non-null
            // payload.
            mButtons[index].SetEnabled(false);
        }
        Subscribe(true);
    }
    Highlight(kPlay);
    Register();
    return true;
}

bool CoPlaybackControlsView::Hide() {
    CoBaseView::Hide();
    for (UI::NineSliceButton& button : mButtons) button.SetVisible(false);
    Subscribe(false);
    Unregister();
    return true;
}

void CoPlaybackControlsView::Highlight(int32_t index) {
    for (int32_t button = 0; button < kButtonCount; ++button)
        mButtons[button].SetBaseName(button == index ? "greenButton" : "grayButton2");
    mHighlighted = index;
}

void CoPlaybackControlsView::Resume() {
    // Releases the hold that the pause case placed on the engine, then tells the game side.
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgReleaseGameStart);
    SendGame(kGameMsgResume);
    mPaused = false;
}

void CoPlaybackControlsView::EndRewind() {
    // Skip back leaves the playback paused on the game side, so leaving rewind has to send a
    // resume; the guard keeps callers from sending one when no rewind was on.
    if (!mRewinding) return;
    SendGame(kGameMsgResume);
    mRewinding = false;
}

void CoPlaybackControlsView::EndFastForward() {
    if (!mFastForward) return;
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionSlowTimeOff);
    mFastForward = false;
}

bool CoPlaybackControlsView::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kGameMsgControlsAvailable:
        // The payload serves as a yes or no by being null or not; it is not dereferenced.
        for (UI::NineSliceButton& button : mButtons) button.SetEnabled(data != nullptr);
        if (data) mRewinding = false;
        return true;
    case RivoriCore::kMsgActionSlowTimeOn:
        Highlight(kFastForward);
        // A paused replay must run again before it can be fast forwarded. The flag set below lets
        // EndFastForward send the matching off message once.
        if (mPaused) Resume();
        EndRewind();
        mFastForward = true;
        PlayPlaybackSound("SFX_INGAME_WATCH_Fastforward");
        return false;
    case kGameMsgPlayTapped:
        Highlight(kPlay);
        if (mPaused) Resume();
        EndFastForward();
        EndRewind();
        PlayPlaybackSound("SFX_INGAME_WATCH_Play");
        return false;
    case kGameMsgPauseTapped:
        Highlight(kPause);
        if (!mPaused) {
            SendGame(kGameMsgPlaybackPaused);
            RivoriCore::EngineMessaging::Send(RivoriCore::kMsgHoldGameStart);
            mPaused = true;
        }
        // Cleared directly, not through EndRewind, whose resume message would undo the pause just
        // made.
        mRewinding = false;
        PlayPlaybackSound("SFX_INGAME_WATCH_Pause");
        return false;
    case kGameMsgSkipBackTapped:
        Highlight(kSkipBack);
        mRewinding = true;
        // mPaused stays false here; mRewinding alone remembers this pause, and EndRewind lifts it.
        // A replay already paused gets no second message.
        if (!mPaused) SendGame(kGameMsgPlaybackPaused);
        EndFastForward();
        // The first step back goes out at once below, so the timer counts from zero towards the
        // second.
        mRewindTimer = 0;
        RivoriCore::EngineMessaging::Send(RivoriCore::kMsgEndSequenceClearBlockers);
        RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionStepBack);
        return false;
    case kGameMsgResumed:
        Highlight(kPlay);
        // The resume has already happened, so the flag is cleared without calling Resume.
        mPaused = false;
        EndFastForward();
        EndRewind();
        return false;
    case RivoriCore::kMsgActionFinishingPlayMode:
        Highlight(kPlay);
        mRewinding = false;
        return false;
    case RivoriCore::kMsgEndSequenceBegins:
        EndRewind();
        // From here until the next Subscribe(true), a late availability message can no longer
        // enable the buttons, so skip back stays disabled.
        if (mAvailabilitySubscribed) {
            if (Messaging::Server* game = GameFoundation::GameMessaging::GetServer())
                game->RemoveHandler(this, kGameMsgControlsAvailable, Messaging::Server::kAnyPriority);
            mAvailabilitySubscribed = false;
        }
        mButtons[kSkipBack].SetEnabled(false);
        return false;
    default:
        return false;
    }
}

void CoPlaybackControlsView::StepRewind(int64_t, int32_t tickMs) {
    if (!mRewinding) return;
    mRewindTimer += tickMs;
    // The remainder is carried over, so uneven ticks keep the average pace: ticks of 200 ms reach
    // 600, send one step and leave 100. A call sends at most one step; a tick of 1200 leaves 700,
    // and the next call steps again.
    if (mRewindTimer > kRewindStepMs) {
        mRewindTimer -= kRewindStepMs;
        RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionStepBack);
    }
}

} // namespace Zazi::RivoriApp
