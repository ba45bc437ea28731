#pragma once
// One explosion: three copies of a burst image at one point that grow from nearly nothing and
// darken, the second turned by 90 degrees, staggered in time. Its parent starts it at a screen
// point and steps it every tick until it reports done; it keeps no game time of its own.
#include "board/CoBaseViewIrr.h"
#include "board/Quad.h"

#include <cstdint>

namespace Zazi::RivoriApp {

namespace UI::Easing {
class ColorTweener;
class ScaleTweener;
} // namespace UI::Easing

class SingleExplodeAnimationView : public CoBaseViewIrr {
public:
    static constexpr int32_t kQuadCount = 3;
    static constexpr int32_t kLayer = 40;

    SingleExplodeAnimationView() = default;
    ~SingleExplodeAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;

    virtual void Start(float x, float y);
    virtual void Stop();
    void SetFinalScale(float scale);
    void SetTint(int32_t r, int32_t g, int32_t b);
    // Once no burst quad is on screen: the engine's timer goes on and the view is done.
    void Update(int64_t nowMs, int32_t tickMs);
    void Pause();
    void Resume();

    bool IsDone() const { return mDone; }
    // The grey look; read by Activate.
    void SetGrey(bool grey) { mGrey = grey; }
    UI::Quad& GetQuad(int32_t index) { return mQuads[index]; }

private:
    void SetScaleTweens(float scale);

    UI::Quad mQuads[kQuadCount];
    UI::Easing::ScaleTweener* mScaleTweeners[kQuadCount] = {};
    UI::Easing::ColorTweener* mColourTweeners[kQuadCount] = {};
    int32_t mElapsedMs = 0;
    bool mDone = true;
    bool mGrey = false;
};

} // namespace Zazi::RivoriApp
