#pragma once
// Twinkling sparkles scattered over a rectangle of the screen for a given time: a child view that
// a parent builds once and starts with the rectangle and the duration. Each sparkle fades in,
// and once its fade is over it moves to another random point of the rectangle and fades in again.
#include "board/CoBaseViewIrr.h"
#include "board/UrlQuad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

namespace UI::Easing {
class AlphaTweener;
}

class SparkleAnimationView : public CoBaseViewIrr, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kSparkleCount = 20;
    static constexpr int32_t kLayer = 208;
    static constexpr int32_t kFadeMs = 100;
    static constexpr int32_t kDelaySpreadMs = 100;
    static constexpr const char* kImage = "Sparkle.png";

    SparkleAnimationView() = default;
    ~SparkleAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Hide() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "SparkleAnimationView"; }
    // The area takes whole pixels; an area of no width or height shows no sparkle, but the time
    // still runs, so that the parent sees the sparkles end as it would otherwise.
    virtual void Start(float x, float y, float width, float height, int32_t durationMs);
    virtual void Reset();
    virtual void Resume();
    virtual void Pause();

    // True until started, and again once the duration has run out.
    bool IsFree() const { return mFree; }
    bool IsPaused() const { return mPaused; }
    int32_t GetElapsedMs() const { return mElapsedMs; }
    int32_t GetDurationMs() const { return mDurationMs; }
    int32_t GetX() const { return mX; }
    int32_t GetY() const { return mY; }
    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    UI::UrlQuad& GetSparkle(int32_t index) { return mSparkles[index]; }

private:
    bool HasArea() const { return mWidth > 0 && mHeight > 0; }
    void Place(UI::UrlQuad& sparkle);

    bool mFree = true;
    UI::UrlQuad mSparkles[kSparkleCount];
    // Owned by the sparkles they are attached to.
    UI::Easing::AlphaTweener* mFades[kSparkleCount] = {};
    int32_t mDurationMs = 0;
    int32_t mElapsedMs = 0;
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    bool mPaused = false;
};

} // namespace Zazi::RivoriApp
