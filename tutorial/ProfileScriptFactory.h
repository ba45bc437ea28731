#pragma once
// The script actions that change the player's profile or report progress: awarding coins,
// helpers, spins or unlocks from a script's rules, and logging a first-time-user step.
#include "tutorial/IDecision.h"

#include <cstdint>

namespace Zazi::RivoriApp::Scripting {

class ScriptingManagerBase;

// Changes the profile by its kind, then saves the profile's containers whatever the kind.
class AwardProfileItems : public IAction {
public:
    enum Kind : int32_t { kCoins = 0, kHelperUnits = 1, kNothing = 2, kUnlock = 3, kSpins = 4 };
    // Coins awarded by a script are credited under this source.
    static constexpr int32_t kCoinSource = 11;
    // A helper award adds this many units of the helper.
    static constexpr int32_t kHelperUnitsAwarded = 3;

    AwardProfileItems() = default;
    // A value below 0 takes the unlock id away again.
    void SetUnlock(int32_t value) {
        mKind = kUnlock;
        mValue = value;
    }
    void Set(int32_t kind, int32_t value) {
        mKind = kind;
        mValue = value;
    }
    void Run() override;

private:
    int32_t mKind = kCoins;
    int32_t mValue = 0;
};

class LogTelemetry : public IAction {
public:
    LogTelemetry(int32_t step, int32_t value) : mStep(step), mValue(value) {}
    void Run() override;

private:
    int32_t mStep;
    int32_t mValue;
};

// Adds profile awards to its runner's current rule.
class ProfileScriptFactory {
public:
    explicit ProfileScriptFactory(ScriptingManagerBase* runner) : mRunner(runner) {}
    virtual ~ProfileScriptFactory() = default;
    ProfileScriptFactory(const ProfileScriptFactory&) = delete;
    ProfileScriptFactory& operator=(const ProfileScriptFactory&) = delete;

    void AddAwardUnlock(int32_t value);

private:
    ScriptingManagerBase* mRunner;
};

} // namespace Zazi::RivoriApp::Scripting
