#pragma once
// The side of a screen that plays tutorial steps (the splash, the main menu, the power-up
// selection...): the tutorial manager queues the steps a flow holds for the screen when it opens,
// and the scripter plays them one after the other. A step waits for its message, then for its
// delay in game time, then runs its body; steps with neither run back to back in one call. The
// screen passes every message it handles and every game-time tick through the scripter first.
//
// A step whose server is absent (the engine's outside a game) can never be released: it is skipped.
// A flow that goes away stops every scripter that still holds one of its steps.
#include "runtime/GameTimeControlled.h"
#include "runtime/IHandler.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace Zazi::Messaging {
class Server;
}

namespace Zazi::RivoriApp::Scripting {

class FTUEFlow;
class MenuFTUEScript;

class IFTUEScripter : public Messaging::IHandler, public GameFoundation::GameTimeControlled {
public:
    // The priority the scripter listens to a step's message with.
    static constexpr int32_t kListenPriority = 1000;

    IFTUEScripter();
    ~IFTUEScripter() override;
    IFTUEScripter(const IFTUEScripter&) = delete;
    IFTUEScripter& operator=(const IFTUEScripter&) = delete;

    bool HandleMessage(unsigned int id, void* data) override;
    void Update(int64_t nowMs, int32_t tickMs) override;

    // Not owned: the flow owns its steps.
    void QueueScript(MenuFTUEScript* step);
    void RunNextScript();
    // True when the current step's body ran (or there was none); false while its delay runs.
    bool ExecuteCurrentScript();
    // Server 0 is the game server, 1 the engine server; nothing for an absent or other server.
    void ListenForEvent(int eventId, int server);
    // Ends a running delay on the next game-time step (a touch on the tutorial overlay).
    void ClearDelay() { mDelayRemainingMs = 0; }
    // Stops the current step and drops the queue; the steps stay with their flow.
    void StopScripts();

    // Stops every scripter holding a step of the flow; the flow calls it as it goes away.
    static void StopScriptsOfFlow(const FTUEFlow* flow);

    const MenuFTUEScript* GetCurrentScript() const { return mCurrentScript; }
    size_t GetQueuedCount() const { return mQueue.size(); }
    bool IsDelayRunning() const { return mDelayRunning; }
    int32_t GetDelayRemainingMs() const { return mDelayRemainingMs; }
    // The server a step's number names; null when it does not exist or for another number.
    static Messaging::Server* ServerOf(int server);

private:
    bool HoldsStepOf(const FTUEFlow* flow) const;

    kelvstl::deque<MenuFTUEScript*> mQueue;
    MenuFTUEScript* mCurrentScript = nullptr;
    bool mHandlerWasRegistered = false;
    bool mWasTimeRegistered = false;
    bool mDelayRunning = false;
    int32_t mDelayRemainingMs = 0;
    bool mDelayServed = false;
};

// A screen that is a message handler already plays its tutorial steps through a scripter it holds
// (a second handler base would make the screen's own registrations ambiguous).
class IFTUEScriptedScreen {
public:
    virtual ~IFTUEScriptedScreen() = default;
    virtual IFTUEScripter& GetFTUEScripter() = 0;
};

// The scripter of a view's node: the node itself, or the one a scripted screen holds; null for
// any other node.
template <typename Node>
IFTUEScripter* ScripterOf(Node* node) {
    if (auto* scripter = dynamic_cast<IFTUEScripter*>(node)) return scripter;
    auto* screen = dynamic_cast<IFTUEScriptedScreen*>(node);
    return screen ? &screen->GetFTUEScripter() : nullptr;
}

} // namespace Zazi::RivoriApp::Scripting
