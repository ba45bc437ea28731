#pragma once
// A minimal effect for the animator tests: opens like every effect (engine waits, view
// requested), ends on Finish with Stop and the engine's next state, and counts the live
// instances so tests can see that nothing is leaked. The factory builds it for the kinds and
// type ids a test allows.
#include "game/core/EngineMessages.h"
#include "game/powerups/MatrixAnimatorBase.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorFactory.h"

#include <cstdint>
#include <set>
#include <utility>

namespace TestSupport {

class TestMatrixEffect : public Zazi::VududaDezor::MatrixAnimatorBase {
public:
    TestMatrixEffect(int32_t id, Zazi::VududaDezor::IEffectEngine* engine,
                     const Zazi::VududaDezor::MatrixAnimatorDetails& details)
        : MatrixAnimatorBase(id, engine, details) {
        ++sLiveCount;
    }
    ~TestMatrixEffect() override { --sLiveCount; }

    void Activate() override {
        ++mActivateCalls;
        Zazi::RivoriCore::EngineMessaging::Send(Zazi::VududaDezor::kMsgEffectEngineWait);
        RequestAnimationView();
        MatrixAnimatorBase::Activate();
    }

    void OnViewStep(int32_t step) override { mLastViewStep = step; }

    void Finish() override {
        ++mFinishCalls;
        Stop();
        Zazi::RivoriCore::EngineMessaging::Send(mNextEngineState);
    }

    static inline int sLiveCount = 0;
    int mActivateCalls = 0;
    int mFinishCalls = 0;
    int32_t mLastViewStep = -1;
    uint32_t mNextEngineState = Zazi::VududaDezor::kMsgEffectEngineGravitate;
};

// Builds a TestMatrixEffect for each allowed (kind, typeId); everything else gives null.
class TestEffectFactory : public Zazi::VududaDezor::MatrixAnimatorFactory {
public:
    void Allow(int32_t kind, int32_t typeId) { mAllowed.insert({kind, typeId}); }
    void AllowAllPowerUps() {
        for (int32_t typeId = 0; typeId < kPowerUpTypeCount; ++typeId) Allow(0, typeId);
    }

    Zazi::VududaDezor::MatrixAnimatorBase* Create(const Zazi::VududaDezor::MatrixAnimatorDetails& details,
                                                  Zazi::VududaDezor::IEffectEngine* engine) override {
        if (!mAllowed.count({details.mKind, details.mTypeId})) return nullptr;
        ++mCreated;
        return new TestMatrixEffect(TakeNextId(), engine, details);
    }

    int mCreated = 0;

private:
    std::set<std::pair<int32_t, int32_t>> mAllowed;
};

} // namespace TestSupport
