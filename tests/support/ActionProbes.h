#pragma once
// Actions for tests of the UI engine's composite and ease actions: each writes what it is told
// into a shared log ("A start", "A 0.25", "A stop"), so a test compares the order and the
// progress its parts saw with a table.
#include "palo/scene/ActionInstant.h"
#include "palo/scene/ActionInterval.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace TestSupport {

using ActionLog = std::vector<std::string>;

inline std::string ProgressText(float t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", static_cast<double>(t));
    return text;
}

// An interval action that logs its start, every progress it is updated with, and its stop.
class LoggingAction : public palo2d::ActionInterval {
public:
    static LoggingAction* create(const std::string& name, float duration, ActionLog* log) {
        auto* action = new (std::nothrow) LoggingAction();
        action->initWithDuration(duration);
        action->mName = name;
        action->mLog = log;
        action->autorelease();
        return action;
    }
    LoggingAction* clone() const override { return create(mName + "'", mDuration, mLog); }
    LoggingAction* reverse() const override { return create(mName + "~", mDuration, mLog); }
    void startWithTarget(palo2d::Node* target) override {
        ActionInterval::startWithTarget(target);
        mLog->push_back(mName + " start");
    }
    void update(float t) override {
        mLog->push_back(mName + " " + ProgressText(t));
        mLastProgress = t;
    }
    void stop() override {
        mLog->push_back(mName + " stop");
        ActionInterval::stop();
    }

    std::string mName;
    ActionLog* mLog = nullptr;
    float mLastProgress = -1.0f;
};

// A callback that logs its name each time it runs.
inline palo2d::CallFunc* LoggingCall(const std::string& name, ActionLog* log) {
    return palo2d::CallFunc::create([name, log] { log->push_back(name + " call"); });
}

} // namespace TestSupport
