#pragma once
// The frenzy of a game, reduced to what the score reads of it: whether its phase runs. The full
// frenzy (meter, misses, garbage rows, observers) replaces this class in place.
namespace Zazi::RivoriCore {
class Rules;
}

namespace Zazi::VududaDezor {

class FervoFrenzy {
public:
    explicit FervoFrenzy(RivoriCore::Rules* rules) : mRules(rules) {}
    virtual ~FervoFrenzy() = default;

    virtual void End() { mActive = false; }
    virtual void Start() { mActive = true; }

    bool IsActive() const { return mActive; }
    RivoriCore::Rules* GetRules() const { return mRules; }

private:
    bool mActive = false;
    RivoriCore::Rules* mRules;
};

} // namespace Zazi::VududaDezor
