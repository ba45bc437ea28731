#pragma once
// One step of a tutorial flow: the message it waits for (on the game or the engine server), the
// delay after that, and its body. The flow owns its steps; the scripters of the screens that play
// them hold them by pointer and let go of them when the flow is deleted.
#include <functional>

namespace Zazi::RivoriApp::Scripting {

class FTUEFlow;

class MenuFTUEScript {
public:
    // No message: the step is played as soon as it is reached.
    static constexpr int kNoEvent = -1;
    // The servers a step's message may come from; any other value waits for a message the screen
    // forwards itself.
    static constexpr int kGameServer = 0;
    static constexpr int kEngineServer = 1;
    // A delay this long lasts until the player touches the tutorial overlay.
    static constexpr float kUntilTouched = 2147483.0f;

    // A negative delay is taken as none.
    MenuFTUEScript(int id, int eventId, std::function<void()> action, int server, float delay, const FTUEFlow* flow = nullptr)
        : mId(id), mEventId(eventId), mAction(std::move(action)), mServer(server), mDelay(delay < 0 ? 0 : delay), mFlow(flow) {}
    virtual ~MenuFTUEScript() = default;
    MenuFTUEScript(const MenuFTUEScript&) = delete;
    MenuFTUEScript& operator=(const MenuFTUEScript&) = delete;

    int GetId() const { return mId; }
    int GetEventId() const { return mEventId; }
    int GetServer() const { return mServer; }
    float GetDelay() const { return mDelay; }
    const std::function<void()>& GetAction() const { return mAction; }
    const FTUEFlow* GetFlow() const { return mFlow; }

private:
    int mId;
    int mEventId;
    std::function<void()> mAction;
    int mServer;
    float mDelay;
    const FTUEFlow* mFlow;
};

} // namespace Zazi::RivoriApp::Scripting
