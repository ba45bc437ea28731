#include "screens/framework/FTUEFSMController.h"

#include "app/AssetMisses.h"
#include "data/io/FileStream.h"
#include "palo/scene/Node.h"
#include "palo/timeline/ActionTimeline.h"

#include <cstring>
#include <vector>

namespace {

// Reads the state file's values against what remains of it: a length or count that the rest of
// the file cannot hold ends the reading with a failure, so no read passes the end.
class FsmFileCursor {
public:
    FsmFileCursor(const uint8_t* bytes, size_t size) : mBytes(bytes), mSize(size) {}

    bool ReadInt(int32_t& value) {
        if (mSize - mPosition < 4) return false;
        uint32_t word = 0;
        for (int i = 3; i >= 0; --i) word = (word << 8) | mBytes[mPosition + static_cast<size_t>(i)];
        mPosition += 4;
        value = static_cast<int32_t>(word);
        return true;
    }
    bool ReadText(kelvstl::string& text) {
        int32_t length = 0;
        if (!ReadInt(length)) return false;
        if (length < 0 || static_cast<uint32_t>(length) > FTUEFSMController::kMaxTextLength) return false;
        // The byte after the length is not part of the text.
        if (mSize - mPosition < static_cast<size_t>(length) + 1) return false;
        ++mPosition;
        text.assign(reinterpret_cast<const char*>(mBytes + mPosition), static_cast<size_t>(length));
        mPosition += static_cast<size_t>(length);
        return true;
    }
    // A count of records each at least minBytes long: below 1 is none; more than the rest of the
    // file can hold is a damaged file.
    bool ReadCount(int32_t& count, size_t minBytes) {
        if (!ReadInt(count)) return false;
        if (count < 1) {
            count = 0;
            return true;
        }
        return static_cast<size_t>(count) <= (mSize - mPosition) / minBytes;
    }

private:
    const uint8_t* mBytes;
    size_t mSize;
    size_t mPosition = 0;
};

// The smallest text is its length and the ignored byte; the smallest step adds its loop value,
// the smallest state its step count.
constexpr size_t kFsmMinText = 5;
constexpr size_t kFsmMinStep = kFsmMinText + 4;
constexpr size_t kFsmMinState = kFsmMinText + 4;

void ReportFsmMiss(const kelvstl::string& name) {
    Zazi::RivoriApp::AssetMisses::Report(Zazi::RivoriApp::AssetMisses::Kind::kScenePart, name.c_str(), -1);
}

} // namespace

FSMState::~FSMState() {
    for (FSMStep* step : mSteps) delete step;
}

FTUEFSMController::~FTUEFSMController() { ClearStates(); }

void FTUEFSMController::ClearStates() {
    for (auto& entry : mStates) delete entry.second;
    mStates.clear();
}

bool FTUEFSMController::LoadFSM(const kelvstl::string& path, palo2d::Node* node) {
    mNode = node;
    if (mNode) {
        mNode->stopAllActions();
        if (mTimeline) mNode->runAction(mTimeline);
    }
    if (mTimeline) {
        // Through the virtual hooks, so that a view's own handling applies.
        mTimeline->setAnimationStartedCallback([this](kelvstl::string) { OnStepStarted(); });
        mTimeline->setAnimationFinishedCallback([this](kelvstl::string) { OnStepFinished(); });
    }
    Zazi::IO::FileStream file(path.c_str());
    if (!file.Open(Zazi::IO::AccessRead, Zazi::IO::OpenExisting)) {
        file.Close();
        ReportFsmMiss(path);
        return false;
    }
    const uint32_t size = file.GetSize();
    std::vector<uint8_t> bytes(size == Zazi::IO::StreamErrorValue ? 0 : size);
    const uint32_t read = bytes.empty() ? 0 : file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
    file.Close();
    if (size == Zazi::IO::StreamErrorValue || read != bytes.size()) {
        ReportFsmMiss(path);
        return false;
    }
    return LoadFSMFromBytes(bytes.data(), bytes.size(), path);
}

bool FTUEFSMController::LoadFSMFromBytes(const uint8_t* bytes, size_t size, const kelvstl::string& name) {
    FsmFileCursor cursor(bytes ? bytes : reinterpret_cast<const uint8_t*>(""), bytes ? size : 0);
    kelvstl::map<kelvstl::string, FSMState*> states;
    auto fail = [&states, &name] {
        for (auto& entry : states) delete entry.second;
        ReportFsmMiss(name);
        return false;
    };
    kelvstl::string text;
    int32_t count = 0;
    if (!cursor.ReadText(text) || !cursor.ReadCount(count, kFsmMinText)) return fail();
    for (int32_t i = 0; i < count; ++i) {
        if (!cursor.ReadText(text)) return fail();
    }
    int32_t stateCount = 0;
    if (!cursor.ReadCount(stateCount, kFsmMinState)) return fail();
    for (int32_t s = 0; s < stateCount; ++s) {
        auto* state = new FSMState();
        int32_t stepCount = 0;
        if (!cursor.ReadText(state->mName) || !cursor.ReadCount(stepCount, kFsmMinStep)) {
            delete state;
            return fail();
        }
        for (int32_t k = 0; k < stepCount; ++k) {
            auto* step = new FSMStep();
            state->mSteps.push_back(step);
            if (!cursor.ReadText(step->mAnimation) || !cursor.ReadInt(step->mLoop)) {
                delete state;
                return fail();
            }
        }
        // A later state of the same name takes the earlier one's place.
        auto found = states.find(state->mName);
        if (found != states.end()) {
            delete found->second;
            found->second = state;
        } else {
            states.emplace(state->mName, state);
        }
    }
    // The machine may be in a state of the old set: it is left before the set is replaced.
    if (mCurrentState) StopState();
    for (auto& entry : states) {
        auto found = mStates.find(entry.first);
        if (found != mStates.end()) {
            delete found->second;
            found->second = entry.second;
        } else {
            mStates.emplace(entry.first, entry.second);
        }
    }
    return true;
}

const FSMState* FTUEFSMController::FindState(const kelvstl::string& name) const {
    auto found = mStates.find(name);
    return found == mStates.end() ? nullptr : found->second;
}

bool FTUEFSMController::HasCurrentStep() const {
    return mCurrentState && mCurrentStep >= 0 && static_cast<size_t>(mCurrentStep) < mCurrentState->mSteps.size();
}

kelvstl::string FTUEFSMController::GetCurrentStepAnimation() const {
    return HasCurrentStep() ? mCurrentState->mSteps[static_cast<size_t>(mCurrentStep)]->mAnimation : kelvstl::string();
}

void FTUEFSMController::ChangeState(const kelvstl::string& name, const FSMListener& listener) {
    if (mCurrentState) {
        FSMState* old = mCurrentState;
        mCurrentState = nullptr;
        mCurrentStep = -1;
        OnStateExit(old);
    }
    auto found = mStates.find(name);
    FSMState* state = found == mStates.end() ? nullptr : found->second;
    mCurrentState = state;
    if (state && mTimeline && mNode && !state->mSteps.empty()) {
        mListener = listener;
        mCurrentStep = 0;
        PlayStep(state->mSteps.front());
        OnStateEnter(state);
        return;
    }
    mListener = {};
    mCurrentStep = -1;
    OnStateEnter(state);
    mCurrentState = nullptr;
    OnStateExit(state);
}

void FTUEFSMController::PlayStep(FSMStep* step) {
    if (!mTimeline || !mNode || !step) return;
    if (!mTimeline->hasAnyAnimationInfo() || !mTimeline->hasAnimationInfo(step->mAnimation)) return;
    mPaused = false;
    mNode->stopAllActions();
    mNode->runAction(mTimeline);
    // The timeline counts further passes; every non-zero loop value loops without end.
    mTimeline->play(step->mAnimation, step->mLoop != 0 ? -1 : 0);
}

void FTUEFSMController::OnStateEnter(FSMState* state) {
    if (!mListener || !state) return;
    const FSMListener listener = mListener;
    listener(StateEntered, state->mName, 0);
}

void FTUEFSMController::OnStateExit(FSMState* state) {
    // Taken out before the call: a listener that enters the next state from here keeps that
    // state's listener and animation.
    const FSMListener listener = std::move(mListener);
    mListener = {};
    if (mNode) mNode->stopAllActions();
    if (listener && state) listener(StateExited, state->mName, 0);
}

void FTUEFSMController::OnStepStarted() {
    if (!mListener || !HasCurrentStep()) return;
    const FSMListener listener = mListener;
    listener(StepStarted, mCurrentState->mSteps[static_cast<size_t>(mCurrentStep)]->mAnimation, 0);
}

void FTUEFSMController::OnStepFinished() {
    if (!HasCurrentStep()) return;
    FSMState* state = mCurrentState;
    const int32_t step = mCurrentStep;
    if (mListener) {
        const FSMListener listener = mListener;
        listener(StepFinished, state->mSteps[static_cast<size_t>(step)]->mAnimation, 0);
        // The listener changed the state itself: the old state's steps are no longer played.
        if (mCurrentState != state || mCurrentStep != step) return;
    }
    mCurrentStep = step + 1;
    if (static_cast<size_t>(mCurrentStep) >= state->mSteps.size()) {
        mCurrentState = nullptr;
        mCurrentStep = -1;
        OnStateExit(state);
        return;
    }
    PlayStep(state->mSteps[static_cast<size_t>(mCurrentStep)]);
}

bool FTUEFSMController::SkipToLastStep() {
    if (!HasCurrentStep()) return false;
    FSMState* state = mCurrentState;
    const size_t last = state->mSteps.size() - 1;
    // Each pass ends one step; the bound holds even if a listener moves the machine.
    for (size_t pass = 0; pass < state->mSteps.size() && mCurrentState == state && static_cast<size_t>(mCurrentStep) < last; ++pass) {
        OnStepFinished();
    }
    return true;
}

bool FTUEFSMController::FinishCurrentStep() {
    if (!mCurrentState) return false;
    if (!HasCurrentStep()) return false;
    OnStepFinished();
    return true;
}

void FTUEFSMController::StopState() {
    if (!mCurrentState) return;
    if (mCurrentState->mSteps.empty()) {
        FSMState* state = mCurrentState;
        mCurrentState = nullptr;
        mCurrentStep = -1;
        OnStateExit(state);
        return;
    }
    mCurrentStep = static_cast<int32_t>(mCurrentState->mSteps.size()) - 1;
    OnStepFinished();
    // A listener that entered another state on the way out keeps it playing.
    if (mCurrentState) return;
    if (mNode) mNode->stopAllActions();
    OnStateExit(nullptr);
    mCurrentStep = -1;
}

void FTUEFSMController::Pause() {
    if (mNode) mNode->pause();
    mPaused = true;
}

void FTUEFSMController::Resume() {
    if (mNode) mNode->resume();
    mPaused = false;
}
