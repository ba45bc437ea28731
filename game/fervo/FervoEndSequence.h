#pragma once
// How a game ends once the base engine finds it over: the last hurrah, the sweep that sets off
// the power-up minos left on the board (play goes on while time is left), the request for the
// equipped finisher or the last-chance one, and only then the base engine's own end.
#include <cstdint>

namespace Zazi::VududaDezor {

class FervoEngine;

class FervoEndSequence {
public:
    explicit FervoEndSequence(FervoEngine& engine) : mEngine(engine) {}
    FervoEndSequence(const FervoEndSequence&) = delete;
    FervoEndSequence& operator=(const FervoEndSequence&) = delete;

    // The game-over state's step; answers the engine's next state.
    int32_t Step(int64_t nowMs, int32_t dtMs);
    void Tick(int32_t dtMs) {
        if (mEndDelayMs > 0) mEndDelayMs -= dtMs;
    }
    // A reset engine has no end to run.
    void Reset();
    // A finisher gave play back: the end runs again from its sweep.
    void Restart() {
        mPendingFinisherId = -1;
        mLastHurrahDone = false;
        mEndDelayMs = 0;
    }
    // The finisher the end offers when the game had none equipped, or -1.
    int32_t ChooseLastChanceFinisher() const;

    bool IsLastHurrahStarted() const { return mLastHurrahStarted; }
    bool IsLastHurrahDone() const { return mLastHurrahDone; }
    bool IsRunning() const { return mInEndSequence; }
    void SetRunning(bool running) { mInEndSequence = running; }
    int32_t GetEndDelayMs() const { return mEndDelayMs; }
    bool AreSpecialsCleared() const { return mSpecialsCleared; }
    void SetSpecialsCleared(bool cleared) { mSpecialsCleared = cleared; }
    bool IsFinisherRequested() const { return mFinisherRequested; }
    // The finisher the end deploys, -1 for none.
    int32_t GetPendingFinisherId() const { return mPendingFinisherId; }
    void SetPendingFinisherId(int32_t id) { mPendingFinisherId = id; }
    // The finisher the player equipped for the game, -1 for none.
    int32_t GetSelectedFinisherId() const { return mSelectedFinisherId; }
    void EquipFinisher(int32_t id) {
        mPendingFinisherId = id;
        mSelectedFinisherId = id;
    }

private:
    friend class FervoResumeState;

    FervoEngine& mEngine;
    bool mLastHurrahDone = false;
    bool mLastHurrahStarted = false;
    int32_t mEndDelayMs = 0;
    bool mSpecialsCleared = false;
    int32_t mPendingFinisherId = -1;
    int32_t mSelectedFinisherId = -1;
    bool mInEndSequence = false;
    bool mFinisherRequested = false;
};

} // namespace Zazi::VududaDezor
