#pragma once
// The animation state machine of a tutorial view: one animated node driven through named states,
// each an ordered list of steps, each step one named animation of the node's timeline played once
// or in a loop. When a step's animation ends the next one plays; after the last one the state
// ends. The states come from a small binary state file. Whoever changes the state passes a
// listener that hears the state's entry, each step's start and end, and the state's exit; the
// listener belongs to that one state and is dropped when it is left.
//
// State file (little-endian; a text is a 32-bit length L, one ignored byte, then L bytes):
// machine name (text), a count N (i32) and N texts (skipped), a state count S (i32, below 1: no
// states), then per state its name (text), a step count K (i32, below 1: none) and K steps of an
// animation name (text) and a loop value (i32, 0 once, anything else loops).
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace palo2d {
class Node;
}
namespace palostudio::timeline {
class ActionTimeline;
}

struct FSMStep {
    kelvstl::string mAnimation;
    int32_t mLoop = -1;
};

struct FSMState {
    FSMState() = default;
    FSMState(const FSMState&) = delete;
    FSMState& operator=(const FSMState&) = delete;
    ~FSMState();

    kelvstl::string mName;
    kelvstl::vector<FSMStep*> mSteps;
};

// The events a listener hears: (event, state or animation name, 0).
enum FSMEvent : int { StateEntered = 1, StepStarted = 2, StepFinished = 3, StateExited = 4 };
using FSMListener = std::function<void(int, const kelvstl::string&, int)>;

class FTUEFSMController {
public:
    // The longest text the state file may hold.
    static constexpr uint32_t kMaxTextLength = 4096;

    FTUEFSMController() = default;
    FTUEFSMController(const FTUEFSMController&) = delete;
    FTUEFSMController& operator=(const FTUEFSMController&) = delete;
    virtual ~FTUEFSMController();

    // Binds the node (the timeline must be set before) and reads the states of the file. A file
    // that cannot be read or does not hold whole, well-formed states leaves the states as they
    // were, is reported as an asset miss and answers false.
    bool LoadFSM(const kelvstl::string& path, palo2d::Node* node);
    // The same from bytes already read; the name is the one misses are reported under.
    bool LoadFSMFromBytes(const uint8_t* bytes, size_t size, const kelvstl::string& name);

    // Leaves the current state (its listener hears the exit) and enters the named one. A state
    // that is unknown, has no steps, or is asked for before a timeline and node are bound is
    // entered and left at once, plays nothing, and its listener hears nothing.
    void ChangeState(const kelvstl::string& name, const FSMListener& listener = {});
    // Ends steps until the last one plays; false without a state with steps.
    bool SkipToLastStep();
    // Ends the current step; false without a current state.
    bool FinishCurrentStep();
    bool IsInState() const { return mCurrentState != nullptr; }
    // Ends the current state at once: its listener hears the last step end and the exit.
    void StopState();
    void Pause();
    void Resume();
    bool IsPaused() const { return mPaused; }

    void SetTimeline(palostudio::timeline::ActionTimeline* timeline) { mTimeline = timeline; }
    palostudio::timeline::ActionTimeline* GetFSMTimeline() const { return mTimeline; }
    palo2d::Node* GetFSMNode() const { return mNode; }
    const FSMState* FindState(const kelvstl::string& name) const;
    size_t GetStateCount() const { return mStates.size(); }
    const FSMState* GetCurrentState() const { return mCurrentState; }
    // The animation of the current step; empty when none.
    kelvstl::string GetCurrentStepAnimation() const;

protected:
    virtual void OnStateEnter(FSMState* state);
    virtual void OnStateExit(FSMState* state);
    virtual void OnStepStarted();
    virtual void OnStepFinished();

private:
    void PlayStep(FSMStep* step);
    void ClearStates();
    bool HasCurrentStep() const;

    palostudio::timeline::ActionTimeline* mTimeline = nullptr;
    palo2d::Node* mNode = nullptr;
    kelvstl::map<kelvstl::string, FSMState*> mStates;
    FSMState* mCurrentState = nullptr;
    // Index into the current state's steps; -1 for none.
    int32_t mCurrentStep = -1;
    FSMListener mListener;
    bool mPaused = false;
};
