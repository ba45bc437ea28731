#pragma once
// A state that writes every call the machine makes into a shared trace and answers from a
// small script, so that tests compare whole call sequences.
#include "runtime/BaseState.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

class RecordingState : public Zazi::GameFoundation::BaseState {
public:
    RecordingState(std::string name, std::vector<std::string>& trace) : mName(std::move(name)), mTrace(trace) {}

    // Answers given from now on.
    int32_t mEnterAnswer = kStatusRunning;
    int32_t mUpdateAnswer = kStatusRunning;
    // Runs inside Update before it answers, for states that drive the machine themselves.
    std::function<void()> mOnUpdate;

    int32_t Init() override { return Record("init", BaseState::Init()); }
    int32_t Load() override { return Record("load", BaseState::Load()); }
    int32_t Start() override { return Record("start", BaseState::Start()); }
    int32_t Enter() override { return Record("enter", mEnterAnswer); }
    int32_t Update(int32_t, int32_t) override {
        mTrace.push_back(mName + ".update");
        if (mOnUpdate) mOnUpdate();
        return mUpdateAnswer;
    }
    int32_t Exit(bool flag) override { return Record(flag ? "exit(1)" : "exit(0)", BaseState::Exit(flag)); }
    int32_t Reset() override { return Record("reset", BaseState::Reset()); }
    void BackgroundUpdate(int32_t, int32_t) override { mTrace.push_back(mName + ".bg"); }
    void Resume() override { mTrace.push_back(mName + ".resume"); }
    void Draw() override { mTrace.push_back(mName + ".draw"); }

private:
    int32_t Record(const char* what, int32_t answer) {
        mTrace.push_back(mName + "." + what);
        return answer;
    }

    std::string mName;
    std::vector<std::string>& mTrace;
};

} // namespace TestSupport
