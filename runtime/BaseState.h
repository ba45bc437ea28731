#pragma once
// One screen or mode of the application. A state only answers each step with a status; the
// state machine decides what happens next from that answer and stores it in mStatus.
#include <cstdint>

namespace Zazi::GameFoundation {

class BaseFiniteStateMachine;

class BaseState {
public:
    enum Status : int32_t {
        kStatusRunning = 0,
        kStatusFinished = 1,
        kStatusFinishedNow = 2,
        kStatusCreated = 3,
        kStatusInitialised = 4,
        kStatusLoaded = 5,
        kStatusStarted = 6,
        kStatusExited = 7,
    };

    BaseState() = default;
    virtual ~BaseState() = default;
    BaseState(const BaseState&) = delete;
    BaseState& operator=(const BaseState&) = delete;

    virtual int32_t Init();
    virtual int32_t Load();
    virtual int32_t Start();
    // Answering kStatusFinishedNow ends the state before its first update.
    virtual int32_t Enter();
    // kStatusFinished or kStatusFinishedNow end the state; kStatusRunning keeps it going.
    virtual int32_t Update(int32_t nowMs, int32_t dtMs);
    virtual int32_t Exit(bool flag);
    virtual int32_t Reset();
    // Free for derived states; the machine never calls it.
    virtual void UserHook();
    // Runs every frame while another state is stacked above this one.
    virtual void BackgroundUpdate(int32_t nowMs, int32_t dtMs);
    // The state above was popped and this one is on top again.
    virtual void Resume();
    // After every Update and Enter, and by the 3D loading manager while this is the loading state.
    virtual void Draw();

    void SetProgress(int32_t percent) { mProgress = percent; }
    int32_t GetProgress() const { return mProgress; }
    int32_t GetStatus() const { return mStatus; }
    bool IsCovered() const { return mCovered; }
    void SetCovered(bool covered) { mCovered = covered; }

    // Leaves and enters the state again without reloading it.
    void Restart();

protected:
    friend class BaseFiniteStateMachine;

    // Resets the state the way the machine does: status from Reset(), load values cleared.
    void ResetAndClear();

    bool mCovered = false;
    int32_t mStatus = kStatusCreated;
    int32_t mProgress = 0;
    // Where a state that loads in steps has got to: the index of the last step done and the
    // number of steps.
    int32_t mLastLoadStep = 0;
    int32_t mLoadStepCount = 0;
};

} // namespace Zazi::GameFoundation
