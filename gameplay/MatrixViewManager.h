#pragma once
// The row at which the board views draw the matrix, and its glide back to rest: when the
// engine pushes the matrix up it jumps the position to the row it names (1110) and sets a
// target (1111); the position then moves toward the target on a damped spring, one game-time
// tick at a time, at 2 to 20 rows a second, and the engine hears (1037) when it has arrived.
#include "runtime/GameTimeControlled.h"
#include "runtime/IHandler.h"

#include <cstdint>

namespace Zazi::VududaDezor {
class FervoEngine;
}

namespace Zazi::RivoriApp {

class MatrixViewManager : public GameFoundation::GameTimeControlled, public Messaging::IHandler {
public:
    static constexpr int32_t kInitialRow = 19;

    explicit MatrixViewManager(VududaDezor::FervoEngine* engine) : mEngine(engine) {}
    ~MatrixViewManager() override;
    MatrixViewManager(const MatrixViewManager&) = delete;
    MatrixViewManager& operator=(const MatrixViewManager&) = delete;

    void Update(int64_t nowMs, int32_t tickMs) override;
    virtual void Activate();
    virtual void Deactivate();
    // Called every frame while the engine runs; nothing to do between ticks.
    virtual void OnFrame() {}
    bool HandleMessage(unsigned int id, void* data) override;
    virtual bool IsBelowMatrixTop() const;
    virtual int32_t GetInitialRow() const { return kInitialRow; }

    int32_t GetRow() const { return mRow; }
    float GetRowFraction() const { return mFraction; }
    float GetVelocity() const { return mVelocity; }
    float GetTarget() const { return mTarget; }

private:
    VududaDezor::FervoEngine* mEngine;
    int32_t mRow = 0;
    float mFraction = 0.0f;
    float mVelocity = 0.0f;
    float mTarget = 0.0f;
    bool mSubscribed = false;
};

} // namespace Zazi::RivoriApp
