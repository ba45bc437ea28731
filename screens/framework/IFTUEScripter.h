#pragma once
// The tutorial-script side of a screen that tutorial scripts drive (the splash, the main menu,
// the power-up selection): every message the screen handles and every game-time tick go through
// it first, so that an attached script can run its steps on the screen. The tutorial manager
// holds the scripter whose steps run; a touch on the tutorial overlay cuts its step delay short.
#include "runtime/GameTimeControlled.h"
#include "runtime/IHandler.h"

#include <cstdint>

namespace Zazi::RivoriApp::Scripting {

class IFTUEScripter : public Messaging::IHandler, public GameFoundation::GameTimeControlled {
public:
    IFTUEScripter() = default;
    ~IFTUEScripter() override;

    // A screen calls these first from its own handlers. With no script attached nothing waits
    // for a message and no step delay counts down.
    bool HandleMessage(unsigned int id, void* data) override;
    void Update(int64_t nowMs, int32_t tickMs) override;

    // The delay before the attached script's next step; 0 runs it on the next update.
    int32_t GetStepDelayMs() const { return mStepDelayMs; }
    void SetStepDelayMs(int32_t delayMs) { mStepDelayMs = delayMs; }

private:
    int32_t mStepDelayMs = 0;
};

// Stand-in until the scripting and tutorial subsystem lands: it holds the active scripter and runs
// no tutorial flow, so no scripter is ever made active in the game yet.
class FTUEManager {
public:
    static FTUEManager& Get();
    IFTUEScripter* GetActiveScripter() const { return mActive; }
    // Not owned; a scripter that goes away leaves the manager by itself.
    void SetActiveScripter(IFTUEScripter* scripter) { mActive = scripter; }

private:
    IFTUEScripter* mActive = nullptr;
};

} // namespace Zazi::RivoriApp::Scripting
