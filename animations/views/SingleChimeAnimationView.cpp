#include "animations/views/SingleChimeAnimationView.h"

#include "animations/views/ViewSounds.h"
#include "board/Layout.h"

#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

constexpr int32_t kChimeBandRows = 5;
// The lead trail waits at this share of the way across before the others follow.
constexpr float kChimeHoldShare = 0.4f;

} // namespace

SingleChimeAnimationView::SingleChimeAnimationView(VududaDezor::FervoEngine* engine, int32_t index)
    : mEngine(engine), mIndex(index) {}

SingleChimeAnimationView::~SingleChimeAnimationView() {
    if (IsRegistered()) Unregister();
}

bool SingleChimeAnimationView::Init() {
    CoBaseView::Init();
    for (UI::UrlQuad& frame : mFrames)
        frame.InitFromMesh(UI::kAnchorCenter, kLayer, FliesRight() ? UI::kFlipNone : UI::kFlipHorizontal, nullptr);
    return true;
}

bool SingleChimeAnimationView::Activate() {
    CoBaseView::Activate();
    char name[32];
    for (int32_t n = 0; n < kFrameCount; ++n) {
        std::snprintf(name, sizeof(name), "dragon_trail_anim_0%d.png", static_cast<int>(n + 1));
        mFrames[n].Init(name, UI::kAnchorTopLeft, 0.0f, 0.0f);
    }
    const float left = static_cast<float>(Layout::GetMatrixCornerX());
    const float right = static_cast<float>(Layout::GetMatrixRightX());
    const float margin = static_cast<float>(Layout::GetCellSize()) * 2.0f;
    mStartX = FliesRight() ? left : right;
    mEndX = FliesRight() ? static_cast<float>(Layout::GetPortraitWidth()) + margin : -margin;
    mHoldX = mStartX + (mEndX - mStartX) * kChimeHoldShare;
    mX = mStartX;
    return true;
}

bool SingleChimeAnimationView::Release() {
    for (UI::UrlQuad& frame : mFrames) frame.Release();
    CoBaseView::Release();
    return true;
}

bool SingleChimeAnimationView::Hide() {
    Stop();
    CoBaseView::Hide();
    return true;
}

int32_t SingleChimeAnimationView::Start(VududaDezor::PowerUpChime*, bool lead) {
    mLead = lead;
    if (!IsRegistered()) Register();
    mFinished = false;
    mNextMayStart = false;
    mState = kWaiting;
    return 1;
}

void SingleChimeAnimationView::Stop() { Reset(); }

void SingleChimeAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    for (UI::UrlQuad& frame : mFrames) frame.SetVisible(false);
    mX = mStartX;
    mFrame = 0;
    mState = kIdle;
    mFrameTimer = mFlightTimer = mHoldTimer = mWaitTimer = 0;
}

void SingleChimeAnimationView::Pause() {
    if (IsRegistered()) Unregister();
    for (UI::UrlQuad& frame : mFrames) frame.Pause(frame.IsShown());
}

void SingleChimeAnimationView::Resume() {
    if (mState != kIdle && !IsRegistered()) Register();
    for (UI::UrlQuad& frame : mFrames) frame.Resume();
}

void SingleChimeAnimationView::PlaceFrames() {
    Layout::CellPoint centre;
    Layout::GetCellCenter(centre, 0.0f, static_cast<float>(kChimeBandRows * mIndex + kChimeBandRows / 2));
    for (UI::UrlQuad& frame : mFrames) frame.SetPosition(mX, static_cast<float>(centre.y));
}

void SingleChimeAnimationView::StepFlight() {
    const float step = Layout::ApplyContentScale(kFlightStepPixels);
    const bool passed = FliesRight() ? mX >= mEndX : mX <= mEndX;
    if (passed) {
        mFinished = true;
        Stop();
        return;
    }
    mX += FliesRight() ? step : -step;
    if (mLead && (FliesRight() ? mX >= mHoldX : mX <= mHoldX)) mState = kHolding;
    PlaceFrames();
}

void SingleChimeAnimationView::Update(int64_t, int32_t tickMs) {
    mFrameTimer += tickMs;
    if (mState != kWaiting && mFrameTimer > kFrameMs) {
        mFrameTimer = 0;
        mFrames[mFrame].SetVisible(false);
        mFrame = (mFrame + 1) % kFrameCount;
        mFrames[mFrame].SetVisible(true);
    }
    switch (mState) {
    case kWaiting:
        mWaitTimer += tickMs;
        if (mWaitTimer >= kNextMayStartMs && !mLead) mNextMayStart = true;
        if (mWaitTimer >= kWaitMs) {
            mWaitTimer = 0;
            mState = kFlying;
            PlaceFrames();
            mFrames[mFrame].SetVisible(true);
            ViewSounds::Play(
                                        mIndex == 0 ? "SFX_DragonTrail_Shine" : "SFX_DragonTrail_Echo");
        }
        break;
    case kFlying:
        mFlightTimer += tickMs;
        if (mFlightTimer > kFlightStepMs) {
            mFlightTimer = 0;
            StepFlight();
        }
        break;
    case kHolding:
        mHoldTimer += tickMs;
        if (mHoldTimer >= kHoldNextMs) mNextMayStart = true;
        if (mHoldTimer >= kHoldMs) {
            mHoldTimer = 0;
            mState = kFlying;
            mLead = false;
            mNextMayStart = true;
        }
        break;
    default: break;
    }
}

} // namespace Zazi::RivoriApp
