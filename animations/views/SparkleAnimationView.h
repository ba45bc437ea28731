#pragma once
// Stand-in until the sparkle of the board animation views lands: it keeps the rectangle and
// time it was started with and draws nothing.
#include "board/CoBaseViewIrr.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class SparkleAnimationView : public CoBaseViewIrr {
public:
    void Start(float x, float y, float width, float height, int32_t durationMs) {
        mStarted = true;
        mX = x;
        mY = y;
        mWidth = width;
        mHeight = height;
        mDurationMs = durationMs;
    }
    void Reset() { mStarted = false; }
    void Pause() {}
    void Resume() {}

    bool IsStarted() const { return mStarted; }
    float GetX() const { return mX; }
    float GetY() const { return mY; }
    float GetWidth() const { return mWidth; }
    float GetHeight() const { return mHeight; }
    int32_t GetDurationMs() const { return mDurationMs; }

private:
    bool mStarted = false;
    float mX = 0, mY = 0, mWidth = 0, mHeight = 0;
    int32_t mDurationMs = 0;
};

} // namespace Zazi::RivoriApp
