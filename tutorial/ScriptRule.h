#pragma once
// One rule of a script: decisions that must all hold at one evaluation, and the actions that then
// run in the order they were added. A rule fires once; its runner evaluates only unfired rules.
#include "runtime/kelvstl/containers.h"

namespace Zazi::RivoriApp::Scripting {

class IAction;
class IDecision;

class ScriptRule {
public:
    ScriptRule() = default;
    // Deletes every decision, then every action.
    ~ScriptRule();
    ScriptRule(const ScriptRule&) = delete;
    ScriptRule& operator=(const ScriptRule&) = delete;

    // The rule owns what it is given.
    void AddDecision(IDecision* decision);
    void AddAction(IAction* action);

    // Asks the decisions in order and stops at the first that does not hold: then every decision
    // is reset, so a caught message is forgotten unless the whole rule holds at once. When all
    // hold (or there are none) the actions run and the rule is fired. True when they ran.
    bool Evaluate();
    bool HasDecision(const IDecision* decision) const;

    bool IsFired() const { return mFired; }
    bool HasActions() const { return !mActions.empty(); }
    size_t GetDecisionCount() const { return mDecisions.size(); }
    size_t GetActionCount() const { return mActions.size(); }

private:
    kelvstl::vector<IDecision*> mDecisions;
    kelvstl::vector<IAction*> mActions;
    bool mFired = false;
};

} // namespace Zazi::RivoriApp::Scripting
