#include "tutorial/ScriptRule.h"

#include "tutorial/IDecision.h"

#include <algorithm>

namespace Zazi::RivoriApp::Scripting {

ScriptRule::~ScriptRule() {
    for (IDecision* decision : mDecisions) delete decision;
    for (IAction* action : mActions) delete action;
}

void ScriptRule::AddDecision(IDecision* decision) {
    if (decision) mDecisions.push_back(decision);
}

void ScriptRule::AddAction(IAction* action) {
    if (action) mActions.push_back(action);
}

bool ScriptRule::Evaluate() {
    for (IDecision* decision : mDecisions) {
        if (decision->Check()) continue;
        for (IDecision* each : mDecisions) each->Reset();
        return false;
    }
    // An action may build nothing new into this rule, but it can reach the runner; the list is
    // walked by index so that an append made meanwhile cannot leave a stale iterator.
    for (size_t i = 0; i < mActions.size(); ++i) mActions[i]->Run();
    mFired = true;
    return true;
}

bool ScriptRule::HasDecision(const IDecision* decision) const {
    return std::find(mDecisions.begin(), mDecisions.end(), decision) != mDecisions.end();
}

} // namespace Zazi::RivoriApp::Scripting
