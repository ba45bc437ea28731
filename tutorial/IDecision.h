#pragma once
// The two small objects scripts are made of: a decision says whether a rule may fire, an action is
// what the rule does when it fires. Scripts create both on the heap and hand them to their runner,
// which owns them from then on.

namespace Zazi::RivoriApp::Scripting {

class IAction {
public:
    virtual ~IAction() = default;
    virtual void Run() = 0;
};

class IDecision {
public:
    virtual ~IDecision() = default;
    // Forgets what the decision has gathered (a caught message); most decisions gather nothing.
    virtual void Reset() {}
    virtual bool Check() = 0;
};

} // namespace Zazi::RivoriApp::Scripting
