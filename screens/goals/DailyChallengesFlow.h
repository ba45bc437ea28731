#pragma once
// The first-time tutorial of daily challenges on the main menu: it blocks the menu, has the mascot
// introduce the daily-challenge panel once the panel is ready (967), points at the first star,
// waits until the player pops the panel out (934), points at the play button, gives the menu back
// and marks the tutorial as seen. It ends when the player leaves the first challenge's game, or
// closes the menu after collapsing the panel (935).
//
// The panel's ready message may never come (no challenges offline): the introduction then waits
// only so long; after that the overlay and the popups are let go and the menu's steps stop, so the
// menu is never frozen, and the flow runs again from its start at the menu's next show.
#include "runtime/GameTimeControlled.h"
#include "screens/framework/FTUEFlow.h"

#include <cstdint>

namespace Zazi::RivoriApp::Scripting {

class DailyChallengesFlow : public FTUEFlow {
public:
    static constexpr const char* kMenuScreen = "CoverFlow";
    static constexpr const char* kGameScreen = "PaloSceneGame";
    static constexpr const char* kUnlockText = "STRID_CORE_FTUE_DC_UNLOCK";
    static constexpr int kMsgPanelReady = 967;
    static constexpr int kMsgPoppedOut = 934;
    static constexpr int kMsgPopInStarted = 935;
    static constexpr int32_t kUnlockProgressA = 1023;
    static constexpr int32_t kUnlockProgressB = 1025;
    static constexpr int32_t kUnlockDailyChallenges = 1145;
    static constexpr int32_t kUnlockTutorialSeen = 1146;
    // How long the introduction waits for the panel's ready message, in game time.
    static constexpr int32_t kReadyTimeLimitMs = 10000;

    DailyChallengesFlow();
    ~DailyChallengesFlow() override;

    // The tutorial manager's rule for the main menu: the earlier tutorial is through (1023),
    // daily challenges are unlocked (1145) and this tutorial has not run (1146), and the player's
    // level is high enough when the tutorial switches are set.
    static bool ShouldStart();

    // A player who left the introduction with the back key has been shown daily challenges, and
    // the panel takes taps again.
    void OnLeftByTheBackKey() override;

    // Whether the ready message's time limit let the menu go.
    bool WasReleasedByTimeLimit() const { return mReleasedByTimeLimit; }
    // The screen whose closing ends the flow; empty while none is set.
    const kelvstl::string& GetEndScreen() const { return GetFinalScreen(); }

private:
    // Counts the introduction's wait for the panel's ready message.
    class ReadyWatch : public GameFoundation::GameTimeControlled {
    public:
        explicit ReadyWatch(DailyChallengesFlow& flow) : mFlow(flow) {}
        ~ReadyWatch() override;
        void Start();
        void Stop();
        void Update(int64_t nowMs, int32_t tickMs) override;

    private:
        DailyChallengesFlow& mFlow;
        int32_t mWaitedMs = 0;
    };

    void IntroducePanel();
    void PointAtFirstStar();
    void PointAtPlayButton();
    void ReleaseMenu();

    ReadyWatch mReadyWatch{*this};
    bool mReleasedByTimeLimit = false;
};

} // namespace Zazi::RivoriApp::Scripting
