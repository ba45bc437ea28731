#pragma once
// What happened to the piece that just locked, gathered from the engine's announcements, and the
// record that announces the scored lock to views and sounds.
#include "runtime/IHandler.h"

#include <cstdint>

namespace Zazi::SGSystem {
class SGFieldGroup;
}

namespace Zazi::RivoriCore {

// The facts of one lock that the score calculators turn into points.
class QuadrelResult {
public:
    static constexpr float kUnsetPoint = -1.0f;

    // Read and write the seven saved keys; reading needs the group's written mark.
    virtual void Unserialize(SGSystem::SGFieldGroup* group);
    virtual void Serialize(SGSystem::SGFieldGroup* group);

    void Clear();
    void CopyFrom(const QuadrelResult& other);
    // True when the lock or the clear reported where it happened.
    bool HasPoint() const { return mPointX != kUnsetPoint && mPointY != kUnsetPoint; }

    int32_t mLinesCleared = 0;
    // -1 none, 0 full special move, 1 mini special move.
    int32_t mRotationSpecialMove = -1;
    int32_t mHardDroppedLines = 0;
    int32_t mSoftDroppedLines = 0;
    bool mHardDropped = false;
    bool mAllClear = false;
    int32_t mOneTouchGhostPercentage = 0;
    float mPointX = kUnsetPoint;
    float mPointY = kUnsetPoint;
};

// Sent with kMsgQuadrelLockedDown once per scoring step; lives only for the send.
struct QuadrelLockedDownInfo {
    QuadrelLockedDownInfo(const QuadrelResult& result, bool backToBack, int16_t comboCount, int32_t cascadeLevel,
                          int32_t points, int32_t cascadeLines)
        : mResult(result), mBackToBack(backToBack), mComboCount(comboCount), mCascadeLevel(cascadeLevel),
          mPoints(points), mCascadeLines(cascadeLines) {}

    bool IsBackToBackClear() const { return mBackToBack && mResult.mLinesCleared > 0; }

    const QuadrelResult& mResult;
    bool mBackToBack;
    int16_t mComboCount;
    int32_t mCascadeLevel;
    int32_t mPoints;
    int32_t mCascadeLines;
};

// Fills the current result from the lock's messages. The score forwards every message it
// receives; the listener does not subscribe by itself.
class ScoreListener : public Messaging::IHandler {
public:
    bool HandleMessage(unsigned int id, void* data) override;

    // The current result becomes the previous one and a fresh one starts.
    void Advance();
    QuadrelResult& GetCurrent() { return mCurrent; }
    const QuadrelResult& GetCurrent() const { return mCurrent; }
    const QuadrelResult& GetPrevious() const { return mPrevious; }

    // The current result's keys, directly in the group given.
    void Unserialize(SGSystem::SGFieldGroup* group) { mCurrent.Unserialize(group); }
    void Serialize(SGSystem::SGFieldGroup* group) { mCurrent.Serialize(group); }

private:
    QuadrelResult mCurrent;
    QuadrelResult mPrevious;
};

} // namespace Zazi::RivoriCore
