#pragma once
// The tutorial views' state files: a machine name, a list of texts, and named states of steps,
// each an animation of the view's timeline and its loop value (0 once, anything else loops), in
// the little-endian layout the state machine reads. The mascot's file ("fbuddy.fsm") is written
// here from its table of states.
#include <cstdint>
#include <string>
#include <vector>

namespace AssetGen {

struct FsmStepSource {
    std::string mAnimation;
    int32_t mLoop = 0;
};

struct FsmStateSource {
    std::string mName;
    std::vector<FsmStepSource> mSteps;
};

// One text: its length, the byte the reader skips, then the bytes.
void AppendFsmText(std::string& out, const std::string& text);
void AppendFsmInt(std::string& out, int32_t value);
std::string FsmFileBytes(const std::string& machineName, const std::vector<std::string>& texts, const std::vector<FsmStateSource>& states);

// The mascot's states, by the names the tutorial plays.
std::vector<FsmStateSource> MascotStates();
// Writes "fbuddy.fsm" into the asset root.
bool WriteMascotStateFile(const std::string& root, std::string* messages);

} // namespace AssetGen
