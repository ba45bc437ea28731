#pragma once
// A message handler that appends every call to a shared log and can run an action inside
// the call, for tests that change the server from within a delivery.
#include "runtime/IHandler.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

class RecordingHandler : public Zazi::Messaging::IHandler {
public:
    struct Call {
        const RecordingHandler* mHandler;
        uint32_t mId;
        void* mData;
    };
    using Log = std::vector<Call>;
    using Action = std::function<void(RecordingHandler& self, uint32_t id, void* data)>;

    explicit RecordingHandler(char name = '?', Log* log = nullptr) : mName(name), mLog(log) {}

    bool HandleMessage(unsigned int id, void* data) override {
        ++mCallCount;
        if (mLog) mLog->push_back(Call{this, id, data});
        if (mAction) mAction(*this, id, data);
        return true;
    }

    void SetAction(Action action) { mAction = std::move(action); }
    char GetName() const { return mName; }
    int GetCallCount() const { return mCallCount; }

    // The handlers' names in call order, for compact order checks.
    static std::string Names(const Log& log) {
        std::string names;
        for (const Call& call : log) names += call.mHandler->mName;
        return names;
    }

private:
    char mName;
    Log* mLog;
    Action mAction;
    int mCallCount = 0;
};

} // namespace TestSupport
