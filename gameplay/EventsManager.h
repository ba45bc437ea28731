#pragma once
// The in-game event rules of the game-play state. The state fires one of four triggers at fixed
// points of a game (its begin-play, start, advance-start and resume messages); the first rule
// whose conditions on the engine hold runs its next action, and that firing replaces the state's
// own step at that point. Rules run their actions one per successful firing and are spent after
// the last. No rules are made by the game itself: whoever adds them decides their conditions and
// actions, and with none every trigger answers false.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zazi::VududaDezor {
class FervoEngine;
}

namespace Zazi::RivoriApp {

class IGameEventCondition {
public:
    virtual ~IGameEventCondition() = default;
    virtual bool Evaluate(VududaDezor::FervoEngine* engine, bool is416, bool is417, bool is418) = 0;
};

class IGameEventAction {
public:
    virtual ~IGameEventAction() = default;
    virtual void Run(uint32_t triggerId) = 0;
};

class GameEventRule {
public:
    // allConditions: the conditions combine by AND, else by OR.
    explicit GameEventRule(bool allConditions) : mAllConditions(allConditions) {}
    ~GameEventRule();
    GameEventRule(const GameEventRule&) = delete;
    GameEventRule& operator=(const GameEventRule&) = delete;

    // Both are owned from here on.
    void AddCondition(IGameEventCondition* condition) { mConditions.push_back(condition); }
    void AddAction(IGameEventAction* action) { mActions.push_back(action); }

    // True when an action ran. Every condition is asked, none skipped: a condition may count
    // the firings it sees.
    bool Evaluate(VududaDezor::FervoEngine* engine, bool is416, bool is417, bool is418, uint32_t triggerId);
    void Reset();
    bool IsDone() const { return mDone; }

private:
    bool mDone = false;
    bool mAllConditions;
    int32_t mNextAction = 0;
    std::vector<IGameEventCondition*> mConditions;
    std::vector<IGameEventAction*> mActions;
};

class EventsManager {
public:
    static constexpr uint32_t kTriggerBeginPlay = 415;
    static constexpr uint32_t kTriggerStartGame = 416;
    static constexpr uint32_t kTriggerAdvanceStart = 417;
    static constexpr uint32_t kTriggerResume = 418;

    EventsManager() = default;
    virtual ~EventsManager();
    EventsManager(const EventsManager&) = delete;
    EventsManager& operator=(const EventsManager&) = delete;

    void SetEngine(VududaDezor::FervoEngine* engine) { mEngine = engine; }
    // Owned from here on; tried after the rules added before it.
    void AddRule(GameEventRule* rule) { mRules.push_back(rule); }
    void ResetRules();
    void ClearRules();
    bool FireTrigger415() { return Fire(false, false, false, kTriggerBeginPlay); }
    bool FireTrigger416() { return Fire(true, false, false, kTriggerStartGame); }
    bool FireTrigger417() { return Fire(false, true, false, kTriggerAdvanceStart); }
    bool FireTrigger418() { return Fire(false, false, true, kTriggerResume); }
    std::size_t GetRuleCount() const { return mRules.size(); }

private:
    bool Fire(bool is416, bool is417, bool is418, uint32_t triggerId);

    std::vector<GameEventRule*> mRules;
    VududaDezor::FervoEngine* mEngine = nullptr;
};

} // namespace Zazi::RivoriApp
