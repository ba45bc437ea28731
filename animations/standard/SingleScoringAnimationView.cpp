/*
 * Shows a score as two stacked numbers over a glow, which pop up, hold, and then shrink while
 * flying to the score display. Start writes the number, colours, timing and place and shows the
 * three parts; the tweens do the motion from there. The run ends in Update once mEndRequested is
 * set: the parts are hidden, the view is marked free and the points go out in a message. Init has
 * to come before Start, which rewrites the tweens created there.
 */
#include "animations/standard/SingleScoringAnimationView.h"

#include "animations/standard/StandardViewIds.h"
#include "board/IGraphicalObject.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoFrenzy.h"
#include "game/fervo/FervoEngine.h"

namespace Zazi::RivoriApp {

namespace {

constexpr int32_t kGrowMs = 120;
constexpr int32_t kSettleMs = 60;
constexpr float kGrowFrom = 0.15f;
constexpr int32_t kGlowFadeMs = 180;
constexpr int32_t kGlowFadeDelayMs = 30;
constexpr float kGlowMargin = 50.0f;
constexpr int32_t kSeparatorFrom = 10000;

struct Rgb {
    int32_t r, g, b;
};

} // namespace

SingleScoringAnimationView::SingleScoringAnimationView(VududaDezor::FervoEngine* engine) : mEngine(engine) {}

SingleScoringAnimationView::~SingleScoringAnimationView() = default;

void SingleScoringAnimationView::BuildTweens(UI::BitmapNumberText& number, NumberTweens& tweens) {
    tweens.mGrow = UI::Easing::ScaleTweener::Create();
    tweens.mSettle = UI::Easing::ScaleTweener::Create();
    tweens.mShrink = UI::Easing::ScaleTweener::Create();
    tweens.mFlight = UI::Easing::PositionTweener::Create();
    // The flight eases in like the shrink that SetTweens sets up, so size and path speed up
    // together.
    tweens.mFlight->SetEasing(UI::Easing::kExpo, UI::Easing::kIn);
    number.AddBehavior(tweens.mGrow);
    number.AddBehavior(tweens.mSettle);
    number.AddBehavior(tweens.mShrink);
    number.AddBehavior(tweens.mFlight);
    SetTweens(tweens, 1.0f, 1.0f, kBaseHoldMs, 0, 0);
}

bool SingleScoringAnimationView::Init() {
    CoBaseViewIrr::Init();
    mGlow.InitFromMesh(UI::kAnchorCenter, StandardViews::kLayerGlow, UI::kFlipNone, nullptr);
    mOuter.Create(kDigits, UI::kAnchorCenter, StandardViews::kLayerScoreDigits);
    mInner.Create(kDigits, UI::kAnchorCenter, StandardViews::kLayerScoreDigits);
    BuildTweens(mOuter, mOuterTweens);
    BuildTweens(mInner, mInnerTweens);
    // The outer number's flight ends the pop-up.
    mOuterTweens.mShrink->SetListener(this);
    // The glow's fade is set up once and Start leaves it alone: it depends on the hide and show
    // there to run again, reaching full alpha after 30 + 180 = 210 ms.
    mGlowFade = new UI::Easing::AlphaTweener();
    mGlowFade->SetEasing(UI::Easing::kLinear, UI::Easing::kOut);
    mGlowFade->Start(static_cast<float>(kGlowFadeMs), 0, 255);
    mGlowFade->mStartDelayMs = kGlowFadeDelayMs;
    mGlow.AddBehavior(mGlowFade);
    return true;
}

bool SingleScoringAnimationView::Activate() {
    CoBaseViewIrr::Activate();
    mOuter.Init(irr::core::stringc("Score"), UI::kAnchorTopLeft, 0.0f, 0.0f);
    mInner.Init(irr::core::stringc("ScoreCore"), UI::kAnchorTopLeft, 0.0f, 0.0f);
    mGlow.Init(irr::core::stringc(StandardViews::kGlowTexture), UI::kAnchorTopLeft, 0.0f, 0.0f);
    return true;
}

bool SingleScoringAnimationView::Release() {
    CoBaseViewIrr::Release();
    mGlow.Release();
    mOuter.Release();
    mInner.Release();
    return true;
}

bool SingleScoringAnimationView::Hide() {
    CoBaseViewIrr::Hide();
    HideAll();
    return true;
}

// Lays the four tweens on one time line. The number grows until 120 ms, settles from peak to rest
// until 180 ms, stands still, and at holdMs starts to shrink and fly. holdMs counts from the
// beginning, so 500 leaves 320 ms of rest, and a value under 180 would cut into the settling.
void SingleScoringAnimationView::SetTweens(NumberTweens& tweens, float peak, float rest, int32_t holdMs, int32_t x,
                                           int32_t y) {
    StandardViews::SetScaleRun(*tweens.mGrow, static_cast<float>(kGrowMs), kGrowFrom, peak, UI::Easing::kLinear,
                               UI::Easing::kOut);
    StandardViews::SetScaleRun(*tweens.mSettle, static_cast<float>(kSettleMs), peak, rest, UI::Easing::kLinear,
                               UI::Easing::kOut);
    tweens.mSettle->mStartDelayMs = kGrowMs;
    // Shrink and flight share one duration and one delay. The listener sits on the outer shrink,
    // so they must stay equal for the pop-up to end on arrival.
    StandardViews::SetScaleRun(*tweens.mShrink, static_cast<float>(kFlightMs), rest, 0.0f, UI::Easing::kExpo,
                               UI::Easing::kIn);
    tweens.mShrink->mStartDelayMs = holdMs;
    tweens.mFlight->Setup(static_cast<float>(kFlightMs), x, y, static_cast<int32_t>(Layout::GetScoreCenterX()),
                          static_cast<int32_t>(Layout::GetTopBarCenterY()));
    tweens.mFlight->mStartDelayMs = holdMs;
}

void SingleScoringAnimationView::Start(int32_t points, int32_t x, int32_t y, int32_t scale,
                                       const ScorePopupStyle* style, bool popUpTest) {
    mPoints = points;
    mFree = false;
    mEndRequested = false;
    const bool grouped = points >= kSeparatorFrom;
    mOuter.SetNumber(points, grouped);
    mInner.SetNumber(points, grouped);

    const float size = style ? style->mSizePercent : 100.0f;
    const int32_t holdMs = kBaseHoldMs + (style ? style->mExtraHoldMs : 0);
    const int32_t showDelayMs = style ? style->mShowDelayMs : 0;

    Rgb outer{240, 240, 240};
    // A style's own colour wins over the frenzy colours. Without one the retro look is asked
    // before the snow, and with neither the near-white stays even in a frenzy.
    if (style && style->mUseOuterColour) {
        outer = {style->mOuterRed, style->mOuterGreen, style->mOuterBlue};
    } else {
        const VududaDezor::FervoFrenzy* frenzy = mEngine ? mEngine->GetFrenzy() : nullptr;
        const bool inFrenzy = frenzy && frenzy->IsActive();
        if (StandardViews::IsRetroLook())
            outer = inFrenzy ? Rgb{205, 223, 192} : Rgb{0, 0, 0};
        else if (mHolidaySnow)
            outer = inFrenzy ? Rgb{183, 44, 255} : Rgb{22, 217, 255};
    }
    const Rgb inner = style && style->mUseInnerColour ? Rgb{style->mInnerRed, style->mInnerGreen, style->mInnerBlue}
                                                      : Rgb{255, 255, 255};
    mOuter.SetColor(outer.r, outer.g, outer.b, 255);
    mInner.SetColor(inner.r, inner.g, inner.b, 255);

    // The peak overshoots by 15 points of scale, not by 15 percent: size 150 and scale 80 give a
    // peak of 1.425 and a rest of 1.2.
    const float peak = size / 100.0f * static_cast<float>(scale + 15) / 100.0f;
    const float rest = size / 100.0f * static_cast<float>(scale) / 100.0f;
    SetTweens(mOuterTweens, peak, rest, holdMs, x, y);
    SetTweens(mInnerTweens, peak, rest, holdMs, x, y);

    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // Hidden first, so that showing restarts every tween.
    HideAll();
    // Measured at scale 1, so that the glow's size does not depend on the scale the last run left
    // behind. The numbers then go to the grow tween's first value, so they do not appear at full
    // size before it runs.
    mOuter.SetScale(1.0f, 1.0f, false);
    const float unscaledWidth = mOuter.GetWidth();
    const float unscaledHeight = mOuter.GetHeight();
    mOuter.SetScale(kGrowFrom, kGrowFrom, false);
    mInner.SetScale(kGrowFrom, kGrowFrom, false);
    mOuter.SetPosition(fx, fy);
    mInner.SetPosition(fx, fy);
    mOuter.SetVisible(true, showDelayMs, 0);
    mInner.SetVisible(true, showDelayMs, 0);

    mGlow.SetColor(0, 0, 0, 255);
    const float margin = kGlowMargin * Layout::GetUiScale();
    mGlow.SetSize(unscaledWidth + margin, unscaledHeight + margin);
    mGlow.SetPosition(fx, fy);
    mGlow.SetVisible(true, showDelayMs, 0);

    // Sent last, when the pop-up is fully set up. Zero points, or a false popUpTest, send nothing.
    if (points > 0 && popUpTest) {
        int32_t counted = points;
        RivoriCore::EngineMessaging::Send(RivoriCore::kMsgEndSequenceBlock, &counted);
    }
}

void SingleScoringAnimationView::Update(int64_t, int32_t) {
    if (!mEndRequested || !mOuter.IsShown()) return;
    HideAll();
    // The state is settled before the message goes out, so if a handler starts this pop-up again,
    // nothing here overwrites the new run.
    mFree = true;
    mEndRequested = false;
    int32_t points = mPoints;
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgScorePopUpArrived, &points);
}

void SingleScoringAnimationView::HideAll() {
    mOuter.SetVisible(false);
    mInner.SetVisible(false);
    mGlow.SetVisible(false);
}

// Gives the pop-up back without the arrival message, so its points are not reported from here.
void SingleScoringAnimationView::Free() {
    HideAll();
    mFree = true;
    mEndRequested = false;
}

void SingleScoringAnimationView::Resume() {
    mGlow.Resume();
    mOuter.Resume();
    mInner.Resume();
}

void SingleScoringAnimationView::Pause() {
    mGlow.Pause();
    mOuter.Pause();
    mInner.Pause();
}

} // namespace Zazi::RivoriApp
