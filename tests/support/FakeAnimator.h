#pragma once
// An effect of a given kind and type id that counts what its animation view tells it: each step
// it is handed and each end, in order. No engine side acts on them.
#include "game/powerups/MatrixAnimatorBase.h"

#include <vector>

namespace TestSupport {

class FakeAnimator : public Zazi::VududaDezor::MatrixAnimatorBase {
public:
    FakeAnimator(int32_t kind, int32_t typeId)
        : MatrixAnimatorBase(0, nullptr, Zazi::VududaDezor::MatrixAnimatorDetails(kind, typeId)) {}

    void OnViewStep(int32_t step) override { mSteps.push_back(step); }
    void Finish() override { ++mFinishes; }

    std::vector<int32_t> mSteps;
    int mFinishes = 0;
};

} // namespace TestSupport
