#pragma once
// A game-time object that records every tick it receives and can run an action inside
// the tick, for tests of anything driven by game time.
#include "runtime/GameTimeControlled.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace TestSupport {

class RecordingTimeObject : public Zazi::GameFoundation::GameTimeControlled {
public:
    struct Tick {
        int64_t mNowMs;
        int32_t mTickMs;
    };
    using Action = std::function<void(RecordingTimeObject& self)>;

    void Update(int64_t nowMs, int32_t tickMs) override {
        mTicks.push_back(Tick{nowMs, tickMs});
        if (mAction) mAction(*this);
    }

    void SetAction(Action action) { mAction = std::move(action); }
    const std::vector<Tick>& GetTicks() const { return mTicks; }
    void ClearTicks() { mTicks.clear(); }

private:
    std::vector<Tick> mTicks;
    Action mAction;
};

} // namespace TestSupport
