/*
 * Keeps a fixed pool of sparkles twinkling at random points until the duration is used up. Init
 * gives each sparkle a fade tweener; Start stores the rectangle, places and shows the sparkles and
 * registers the view for game time. From then on Update moves each sparkle whose fade has stopped.
 * Update ends the registration when time runs out, and Reset, which Hide and Release go through,
 * ends it early.
 */
#include "animations/views/SparkleAnimationView.h"

#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "runtime/FastRandom.h"

namespace Zazi::RivoriApp {

SparkleAnimationView::~SparkleAnimationView() {
    if (IsRegistered()) Unregister();
}

bool SparkleAnimationView::Init() {
    CoBaseView::Init();
    for (int32_t i = 0; i < kSparkleCount; ++i) {
        mSparkles[i].InitFromMesh(UI::kAnchorCenter, kLayer, UI::kFlipNone, nullptr);
        mFades[i] = new UI::Easing::AlphaTweener();
        mFades[i]->Start(static_cast<float>(kFadeMs), 0, 255);
        // A sparkle's fade starts each time the sparkle is shown.
        mFades[i]->SetAutoStart(true);
        // The pointer is kept only if the sparkle took the tweener; Start and Update test for null
        // and leave such a sparkle without a fade.
        if (!mSparkles[i].AddBehavior(mFades[i])) mFades[i] = nullptr;
    }
    return true;
}

bool SparkleAnimationView::Activate() {
    CoBaseView::Activate();
    for (UI::UrlQuad& sparkle : mSparkles) sparkle.Init("", UI::kAnchorTopLeft, 0.0f, 0.0f);
    return true;
}

bool SparkleAnimationView::Release() {
    // Ends the registration first, so that no tick reaches sparkles that are being released.
    Reset();
    for (int32_t i = 0; i < kSparkleCount; ++i) {
        mSparkles[i].ClearBehaviors();
        mSparkles[i].Release();
        mFades[i] = nullptr;
    }
    CoBaseView::Release();
    return true;
}

bool SparkleAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

// The offset runs from 0 to the size minus one: with mX 10 and mWidth 50, x falls between 10 and
// 59.
void SparkleAnimationView::Place(UI::UrlQuad& sparkle) {
    // Divisors checked by the caller: only an area with width and height places sparkles.
    const uint32_t dx = StdC::GlobalRandomUint32() % static_cast<uint32_t>(mWidth);
    const uint32_t dy = StdC::GlobalRandomUint32() % static_cast<uint32_t>(mHeight);
    sparkle.SetPosition(static_cast<float>(mX) + static_cast<float>(dx), static_cast<float>(mY) + static_cast<float>(dy));
}

void SparkleAnimationView::Start(float x, float y, float width, float height, int32_t durationMs) {
    // The casts cut off fractions, so a width of 0.9 becomes 0 and counts as no area.
    mX = static_cast<int32_t>(x);
    mY = static_cast<int32_t>(y);
    mWidth = static_cast<int32_t>(width);
    mHeight = static_cast<int32_t>(height);
    mDurationMs = durationMs;
    mElapsedMs = 0;
    mPaused = false;
    mFree = false;
    const float sparkleWidth = Layout::ApplyContentScale(13.0f);
    const float sparkleHeight = Layout::ApplyContentScale(12.0f);
    for (int32_t i = 0; i < kSparkleCount; ++i) {
        UI::UrlQuad& sparkle = mSparkles[i];
        sparkle.SetTexture(kImage, false);
        sparkle.SetSize(sparkleWidth, sparkleHeight);
        // A delay of 0 to 99 ms for each sparkle keeps them from fading in step.
        if (mFades[i]) mFades[i]->mStartDelayMs = static_cast<int32_t>(StdC::GlobalRandomUint32() % kDelaySpreadMs);
        if (!HasArea()) {
            sparkle.SetVisible(false);
            continue;
        }
        Place(sparkle);
        sparkle.SetVisible(true);
    }
    // A restart during a run keeps the registration it already has.
    if (!IsRegistered()) Register();
}

void SparkleAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    for (UI::UrlQuad& sparkle : mSparkles) sparkle.SetVisible(false);
}

void SparkleAnimationView::Pause() {
    mPaused = true;
    for (UI::UrlQuad& sparkle : mSparkles) sparkle.Pause(sparkle.IsShown());
}

void SparkleAnimationView::Resume() {
    mPaused = false;
    for (UI::UrlQuad& sparkle : mSparkles) sparkle.Resume();
}

void SparkleAnimationView::Update(int64_t, int32_t tickMs) {
    if (mPaused) return;
    mElapsedMs += tickMs;
    if (HasArea()) {
        for (int32_t i = 0; i < kSparkleCount; ++i) {
            if (!mFades[i] || mFades[i]->IsRunning()) continue;
            mFades[i]->Start();
            Place(mSparkles[i]);
        }
    }
    // Paused ticks were not counted above, so a pause lengthens the run in real time. A duration
    // of 0 ends at the first unpaused tick.
    if (mElapsedMs >= mDurationMs) {
        mFree = true;
        for (UI::UrlQuad& sparkle : mSparkles) sparkle.SetVisible(false);
        if (IsRegistered()) Unregister();
    }
}

} // namespace Zazi::RivoriApp
