/*
 * Shows a car, a text picture and a beam crossing the band of rows that the PowerUpMotavo animator
 * works on. OnStart sizes and places the three quads and registers for ticks, but the first phase
 * waits until the animator reports that it is done. Update then lets AdvancePhase count down a
 * timer and start the next set of tweens each time it runs out: slide in, slide out, finish,
 * shrink the text, stop. Positions and sizes worked out in OnStart are reused by the later phases.
 */
#include "animations/views/MotavoAnimationView.h"

#include "animations/views/ViewSounds.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/PowerUpMotavo.h"

namespace Zazi::RivoriApp {

namespace {

constexpr const char* kMotavoBank = "POWERUP_MOTAVO";
constexpr int32_t kMotavoLayer = 208;
constexpr int32_t kSlideInMs = 400;
constexpr int32_t kTextOutMs = 400;
constexpr int32_t kCarOutMs = 500;
constexpr int32_t kBeamOpenMs = 800;
constexpr int32_t kBeamCloseMs = 400;
constexpr int32_t kAfterFinishMs = 102;
constexpr int32_t kTextShrinkMs = 99;

} // namespace

MotavoAnimationView::MotavoAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

MotavoAnimationView::~MotavoAnimationView() {
    if (IsRegistered()) Unregister();
}

int32_t MotavoAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

// One view serves two power-up types, so while it runs it reports the type of its animator, and
// its own default otherwise.
int32_t MotavoAnimationView::GetTypeId() {
    return IsStarted() && GetAnimator() ? GetAnimator()->GetTypeId() : kTypeId;
}

bool MotavoAnimationView::Accepts(VududaDezor::MatrixAnimatorBase* animator) {
    return animator && animator->GetKind() == GetCategory() &&
           (animator->GetTypeId() == kTypeId || animator->GetTypeId() == kSecondTypeId);
}

bool MotavoAnimationView::Init() {
    CoBaseView::Init();
    ViewSounds::LoadBank(kMotavoBank);
    mCar.InitFromMesh(UI::kAnchorTopLeft, kMotavoLayer, UI::kFlipNone, nullptr);
    mText.InitFromMesh(UI::kAnchorTopLeft, kMotavoLayer, UI::kFlipNone, nullptr);
    mBeam.InitFromMesh(UI::kAnchorTopCenter, kMotavoLayer, UI::kFlipNone, nullptr);
    return true;
}

bool MotavoAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    for (UI::UrlQuad* picture : {&mCar, &mText}) {
        picture->Init("", UI::kAnchorTopLeft, 0.0f, 0.0f);
        // Both pictures are clipped to the matrix. They are parked just outside it at the start,
        // so they stay unseen until they slide over its edge.
        picture->SetClipRect(Layout::GetMatrixCornerX(), Layout::GetMatrixRightX(), Layout::GetAboveMatrixY(),
                             Layout::GetMatrixBottomEdgeY());
    }
    mBeam.Init("", UI::kAnchorTopCenter, 0.0f, 0.0f);
    return true;
}

bool MotavoAnimationView::Release() {
    CoBaseView::Release();
    for (UI::UrlQuad* quad : {&mCar, &mText, &mBeam}) {
        quad->ClearBehaviors();
        quad->Release();
    }
    ViewSounds::UnloadBank(kMotavoBank);
    return true;
}

bool MotavoAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool MotavoAnimationView::Hide() {
    CoBaseView::Hide();
    for (UI::UrlQuad* quad : {&mCar, &mBeam, &mText}) quad->SetVisible(false);
    return true;
}

// The text is left visible on purpose of the later phases: AdvancePhase calls this in phase 3 and
// shrinks the text in phase 4.
void MotavoAnimationView::Finish() {
    mCar.SetVisible(false);
    mBeam.SetVisible(false);
    BasePowerUpAnimationView::Finish();
}

void MotavoAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    for (UI::UrlQuad* quad : {&mCar, &mBeam, &mText}) quad->SetVisible(false);
}

void MotavoAnimationView::OnPause() {
    // A picture that is switched off for this run has no tweens to hold, while the beam takes part
    // in every run.
    if (mHasCar) mCar.Pause();
    if (mHasText) mText.Pause();
    mBeam.Pause();
}

void MotavoAnimationView::OnResume() {
    if (mHasCar) mCar.Resume();
    if (mHasText) mText.Resume();
    mBeam.Resume();
}

void MotavoAnimationView::OnStart() {
    // Tweens left from an earlier run would go on moving the quads away from the places set below.
    for (UI::UrlQuad* quad : {&mCar, &mBeam, &mText}) quad->ClearBehaviors();
    mPhase = 0;
    mTotalNumRows = GetIntParam(u"totalNumRows", 3);
    mNumRowsToOverwrite = GetIntParam(u"numRowsToOverwrite", 2);
    // The two addresses only switch their pictures on: the pictures themselves have fixed names.
    mHasCar = !GetStringParam(u"imageURL", u"").empty();
    mHasText = !GetStringParam(u"logoURL", u"").empty();
    if (mHasCar) {
        mCar.SetTexture("Motavo_TarskCar.png", false);
        mCar.SetVisible(true);
    }
    if (mHasText) {
        mText.SetTexture("Motavo_toptext.png", false);
        mText.SetVisible(true);
    }
    mBeam.SetTexture("Motavo_laser.png", false);
    mBeam.SetVisible(true);

    mStayMs = GetIntParam(u"imageStayOnScreenDelayMs", 1500);
    mTextWidth = Layout::ApplyContentScale(static_cast<float>(GetIntParam(u"logoWidth", 150)));
    mTextHeight = Layout::ApplyContentScale(static_cast<float>(GetIntParam(u"logoHeight", 150)));
    mImagePercent = static_cast<float>(GetIntParam(u"imagePercent", 100));
    const float cell = static_cast<float>(Layout::GetCellSize());
    // The band's height in pixels, scaled by the percentage: 3 rows of 40 at 100 percent give 120,
    // at 50 percent 60.
    mBeamHeight = static_cast<float>(mTotalNumRows) * cell * mImagePercent / 100.0f;
    const float carHalfHeight = mCar.GetImageHalfHeight();
    // Keeps the picture's proportions: half sizes of 100 by 50 make the car twice as wide as the
    // beam is high. An image without a height counts as square, which avoids dividing by zero.
    const float aspect = carHalfHeight > 0.0f ? mCar.GetImageHalfWidth() / carHalfHeight : 1.0f;
    mCarWidth = mBeamHeight * aspect;

    mText.SetSize(mTextWidth, mTextHeight);
    mText.SetPosition(Layout::GetCenterXf() - 0.5f * mText.GetWidth(),
                      static_cast<float>(Layout::GetAboveMatrixY()) - mText.GetHeight() - Layout::ApplyContentScale(10.0f));
    mCar.SetSize(mCarWidth, mBeamHeight);
    const auto* band = dynamic_cast<const VududaDezor::PowerUpMotavo*>(GetAnimator());
    const int32_t topRow = band ? band->GetLockRow() : 0;
    // Finds the top of a beam centred on the band. With the bottom edge at 1000, cells of 40, lock
    // row 5, 2 rows overwritten and 3 in total, it is 1000 - 120 - 60 - 60 = 760, so a full beam
    // covers 760 to 880. At 50 percent it covers 790 to 850, around the same middle.
    mBandY = static_cast<float>(Layout::GetMatrixBottomEdgeY()) -
             static_cast<float>(topRow - mNumRowsToOverwrite) * cell -
             static_cast<float>(mTotalNumRows) * cell * 0.5f - mBeamHeight * 0.5f;
    mCar.SetPosition(static_cast<float>(Layout::GetMatrixCornerX()) - mCar.GetWidth(), mBandY);
    // The beam begins with no height on the band's middle line, ready to open both ways.
    mBeam.SetSize(static_cast<float>(Layout::GetMatrixWidth()), 0.0f);
    mBeam.SetPosition(0.0f, mBandY + mBeamHeight * 0.5f);

    // With the timer at zero, only this flag holds back phase 1, which starts on the tick that
    // clears it.
    mWaiting = true;
    mPhaseTimerMs = 0;
    ViewSounds::Play("SFX_Motavo_PowerUp_Rework");
    if (!IsRegistered()) Register();
}

void MotavoAnimationView::Update(int64_t, int32_t tickMs) {
    if (!UpdatePauseState()) return;
    const auto* band = dynamic_cast<const VududaDezor::PowerUpMotavo*>(GetAnimator());
    // Checked before AdvancePhase so the slide can start in the same tick. Without a matching
    // animator there is nothing to wait for.
    if (mWaiting && (!band || band->IsDone())) mWaiting = false;
    AdvancePhase(tickMs);
    // The beam hangs from its top edge, so it has to be moved as its height changes to stay
    // centred: at 30 of 120 high it sits 45 below mBandY, fully open exactly on it.
    if (mPhase == 1 || mPhase == 2) mBeam.SetPosition(0.0f, mBandY + mBeamHeight * 0.5f - mBeam.GetHeight() * 0.5f);
}

void MotavoAnimationView::AdvancePhase(int32_t tickMs) {
    mPhaseTimerMs -= tickMs;
    if (mPhaseTimerMs > 0 || mPhase == kLastPhase || mWaiting) return;
    ++mPhase;
    const float centre = Layout::GetCenterXf();
    // Despite its name this is the matrix's upper edge: adding to it puts the text on the board,
    // and subtracting the text's height lifts it out again.
    const float belowMatrix = static_cast<float>(Layout::GetAboveMatrixY());
    switch (mPhase) {
    case 1:
        if (!mHasCar) {
            // Without the car nothing slides: the stay, then straight to the end.
            mPhaseTimerMs = mStayMs;
            // Set by hand so that the next step is 3: the slide-out is skipped, as nothing slid in
            // and the beam was not opened.
            mPhase = 2;
            break;
        }
        mText.MoveTo(centre - 0.5f * mText.GetWidth(), belowMatrix + Layout::ApplyContentScale(10.0f), kSlideInMs, 0.0f);
        mCar.MoveTo(centre - 0.5f * mCar.GetWidth(), mBandY, kSlideInMs, 0.0f);
        // The slide is added to the stay, so the car rests for the full time: by default 1500 +
        // 400 = 1900 ms.
        mPhaseTimerMs = mStayMs + kSlideInMs;
        if (UI::Easing::SizeTweener* open = mBeam.SizeTo(mBeam.GetWidth(), mBeamHeight, kBeamOpenMs, 0.0f))
            open->SetEasing(UI::Easing::kElastic, UI::Easing::kOut);
        break;
    case 2:
        mText.MoveTo(centre - 0.5f * mText.GetWidth(), belowMatrix - mText.GetHeight() - Layout::ApplyContentScale(20.0f),
                     kTextOutMs, 0.0f);
        mCar.MoveTo(static_cast<float>(Layout::GetMatrixRightX()) + mCar.GetWidth(), mBandY, kCarOutMs, 0.0f);
        // With a stay of 200 ms this phase comes after 600 ms, while the 800 ms opening is still
        // running; it has to go or it would work against the closing.
        mBeam.ClearBehaviors();
        if (UI::Easing::SizeTweener* close = mBeam.SizeTo(mBeam.GetWidth(), 0.0f, kBeamCloseMs, 0.0f))
            close->SetEasing(UI::Easing::kLinear, UI::Easing::kInOut);
        // The car's exit is the longest of the three movements, so the text and the beam are done
        // by then as well.
        mPhaseTimerMs = kCarOutMs;
        break;
    case 3:
        // The view does not unregister here, because the two phases that clear away the text still
        // need ticks.
        Finish();
        mPhaseTimerMs = kAfterFinishMs;
        break;
    case 4:
        mText.SizeTo(mTextWidth, 0.0f, kTextShrinkMs, 0.0f);
        mPhaseTimerMs = kTextShrinkMs;
        break;
    default:
        mText.SetVisible(false);
        if (IsRegistered()) Unregister();
        mPhaseTimerMs = 0;
        break;
    }
}

} // namespace Zazi::RivoriApp
