#include "FsmFileWriter.h"

#include "FileOutput.h"

namespace AssetGen {

void AppendFsmInt(std::string& out, int32_t value) {
    const auto word = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((word >> (8 * i)) & 0xFF));
}

void AppendFsmText(std::string& out, const std::string& text) {
    AppendFsmInt(out, static_cast<int32_t>(text.size()));
    out.push_back('\0');
    out += text;
}

std::string FsmFileBytes(const std::string& machineName, const std::vector<std::string>& texts, const std::vector<FsmStateSource>& states) {
    std::string out;
    AppendFsmText(out, machineName);
    AppendFsmInt(out, static_cast<int32_t>(texts.size()));
    for (const std::string& text : texts) AppendFsmText(out, text);
    AppendFsmInt(out, static_cast<int32_t>(states.size()));
    for (const FsmStateSource& state : states) {
        AppendFsmText(out, state.mName);
        AppendFsmInt(out, static_cast<int32_t>(state.mSteps.size()));
        for (const FsmStepSource& step : state.mSteps) {
            AppendFsmText(out, step.mAnimation);
            AppendFsmInt(out, step.mLoop);
        }
    }
    return out;
}

std::vector<FsmStateSource> MascotStates() {
    // The idles and arrows loop until the tutorial moves the mascot on; the spawn and the poke
    // settle into the idle; the in-game arrow first swings in (the script waits for that step's
    // end to show its text); the disappearance ends the state.
    return {
        {"FBuddy_Spawn", {{"FBuddy_Spawn", 0}, {"FBuddy_Idle", 1}}},
        {"FBuddy_Idle", {{"FBuddy_Idle", 1}}},
        {"FBuddy_PositiveIdle", {{"FBuddy_PositiveIdle", 1}}},
        {"FBuddy_FestiveIdle", {{"FBuddy_FestiveIdle", 1}}},
        {"FBuddy_MMArrow", {{"FBuddy_MMArrow", 1}}},
        {"FBuddy_SimpleArrow", {{"animation_Arrow_In", 0}, {"FBuddy_SimpleArrow", 1}}},
        {"FBuddy_Poke", {{"FBuddy_Poke", 0}, {"FBuddy_Idle", 1}}},
        {"FBuddy_Disappear", {{"FBuddy_Disappear", 0}}},
    };
}

bool WriteMascotStateFile(const std::string& root, std::string* messages) {
    return WriteFileIfChanged(root + "/fbuddy.fsm", FsmFileBytes("FBuddy", {}, MascotStates()), messages);
}

} // namespace AssetGen
