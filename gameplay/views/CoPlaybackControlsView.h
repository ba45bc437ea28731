#pragma once
// The column of four buttons that steers the replay of a recorded game: skip back (rewind),
// pause, play and fast forward. Taps become messages for the playback side; the view keeps
// which mode is on, highlights its button and keeps rewinding in steps while rewind is on.
// The rewind button can be switched off by the kill switch "Killswitches.EnableWatchRewindButton".
#include "board/CoBaseViewIrr.h"
#include "board/NineSliceButton.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class CoPlaybackControlsView : public CoBaseViewIrr, public GameFoundation::GameTimeControlled {
public:
    enum Button : int32_t { kSkipBack = 0, kPause, kPlay, kFastForward, kButtonCount };

    // Game-server messages.
    static constexpr uint32_t kGameMsgResume = 403;
    static constexpr uint32_t kGameMsgControlsAvailable = 414;
    static constexpr uint32_t kGameMsgPlayTapped = 1019;
    static constexpr uint32_t kGameMsgPauseTapped = 1020;
    static constexpr uint32_t kGameMsgSkipBackTapped = 1023;
    static constexpr uint32_t kGameMsgResumed = 1071;
    static constexpr uint32_t kGameMsgPlaybackPaused = 1074;
    static constexpr uint32_t kGameMsgPlaySound = 698;
    static constexpr int32_t kRewindStepMs = 500;
    static constexpr int32_t kButtonLayer = 144;

    // Reads the kill switch.
    CoPlaybackControlsView();
    ~CoPlaybackControlsView() override;

    bool Init() override;
    bool Activate() override;
    bool Deactivate() override { return CoBaseView::Deactivate(); }
    bool Release() override;
    bool HandleMessage(unsigned int id, void* data) override;
    bool Show() override;
    bool Hide() override;
    void Update(int64_t nowMs, int32_t tickMs) override { StepRewind(nowMs, tickMs); }
    const char* GetName() const override { return "CoPlaybackControlsView"; }

    void StepRewind(int64_t nowMs, int32_t tickMs);

    UI::NineSliceButton& GetButton(int32_t index) { return mButtons[index]; }
    bool IsPaused() const { return mPaused; }
    bool IsFastForward() const { return mFastForward; }
    bool IsRewinding() const { return mRewinding; }
    bool IsRewindEnabled() const { return mRewindEnabled; }
    // The button drawn as the active one, -1 before the first highlight.
    int32_t GetHighlighted() const { return mHighlighted; }

private:
    void Highlight(int32_t index);
    void Resume();
    void EndRewind();
    void EndFastForward();
    void Subscribe(bool on);

    UI::NineSliceButton mButtons[kButtonCount];
    bool mPaused = false;
    bool mFastForward = false;
    bool mRewinding = false;
    bool mRewindEnabled = false;
    int32_t mRewindTimer = 0;
    int32_t mHighlighted = -1;
    bool mSubscribed = false;
    bool mAvailabilitySubscribed = false;
};

} // namespace Zazi::RivoriApp
