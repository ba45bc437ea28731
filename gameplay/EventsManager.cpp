/*
 * Asks the rules in the order they were added and stops at the first whose action runs. A rule
 * combines its conditions, then runs the action its own counter points at. The manager owns its
 * rules, and each rule its conditions and actions, so clearing the manager deletes them all.
 */
#include "gameplay/EventsManager.h"

namespace Zazi::RivoriApp {

GameEventRule::~GameEventRule() {
    for (IGameEventCondition* condition : mConditions) delete condition;
    for (IGameEventAction* action : mActions) delete action;
}

bool GameEventRule::Evaluate(VududaDezor::FervoEngine* engine, bool is416, bool is417, bool is418,
                             uint32_t triggerId) {
    // A rule without conditions never fires, whatever mAllConditions says.
    if (mDone || mConditions.empty()) return false;
    bool combined = mConditions.front()->Evaluate(engine, is416, is417, is418);
    for (std::size_t i = 1; i < mConditions.size(); ++i) {
        const bool result = mConditions[i]->Evaluate(engine, is416, is417, is418);
        combined = mAllConditions ? (combined && result) : (combined || result);
    }
    if (!combined) return false;
    // With two actions, the first two matches run them in turn; the third finds index 2, marks the
    // rule done and returns false, so later rules get their chance.
    const int32_t index = mNextAction++;
    if (index < 0 || static_cast<std::size_t>(index) >= mActions.size()) {
        mDone = true;
        return false;
    }
    mActions[static_cast<std::size_t>(index)]->Run(triggerId);
    return true;
}

void GameEventRule::Reset() {
    mDone = false;
    mNextAction = 0;
}

EventsManager::~EventsManager() { ClearRules(); }

void EventsManager::ResetRules() {
    for (GameEventRule* rule : mRules) rule->Reset();
}

void EventsManager::ClearRules() {
    while (!mRules.empty()) {
        GameEventRule* rule = mRules.front();
        mRules.erase(mRules.begin());
        delete rule;
    }
}

bool EventsManager::Fire(bool is416, bool is417, bool is418, uint32_t triggerId) {
    for (GameEventRule* rule : mRules) {
        if (rule->Evaluate(mEngine, is416, is417, is418, triggerId)) return true;
    }
    return false;
}

} // namespace Zazi::RivoriApp
