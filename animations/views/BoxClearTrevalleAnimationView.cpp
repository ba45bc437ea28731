#include "animations/views/BoxClearTrevalleAnimationView.h"

#include "animations/views/ViewSounds.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/PowerUpBoxClearTrevalle.h"

namespace Zazi::RivoriApp {

namespace {

constexpr const char* kBoxClearBank = "POWERUP_TREVALLE_BOXCLEAR_BANK";

using UI::Easing::PositionSegment;
using UI::Easing::PositionTweener;

// A move of the quad from where it is, eased as given.
void EasedMove(UI::UrlQuad& quad, float x, float y, int32_t durationMs, int32_t curve, int32_t mode) {
    if (PositionTweener* move = quad.MoveTo(x, y, durationMs, 0)) move->SetEasing(curve, mode);
}

} // namespace

BoxClearTrevalleAnimationView::BoxClearTrevalleAnimationView(VududaDezor::FervoEngine* engine,
                                                             MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

BoxClearTrevalleAnimationView::~BoxClearTrevalleAnimationView() {
    if (IsRegistered()) Unregister();
}

int32_t BoxClearTrevalleAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

bool BoxClearTrevalleAnimationView::Init() {
    CoBaseView::Init();
    for (UI::UrlQuad* text : {&mTopBanner, &mCentreText, &mLogoBanner}) {
        text->InitFromMesh(UI::kAnchorLeftMiddle, kLayer, UI::kFlipNone, nullptr);
    }
    mStretch.InitFromMesh(UI::kAnchorCenter, kLayer, UI::kFlipNone, nullptr);
    mCar.InitFromMesh(UI::kAnchorCenter, kLayer, UI::kFlipNone, nullptr);
    mOverlay.InitFromMesh(UI::kAnchorCenter, kOverlayLayer, UI::kFlipNone, nullptr);
    ViewSounds::LoadBank(kBoxClearBank);
    return true;
}

bool BoxClearTrevalleAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    struct ImageQuad {
        UI::UrlQuad* quad;
        const char* image;
        int32_t anchor;
    };
    const ImageQuad images[] = {
        {&mTopBanner, "trevalle_auto_text_top.png", UI::kAnchorLeftMiddle},
        {&mCentreText, "trevalle_auto_stext_center.png", UI::kAnchorLeftMiddle},
        {&mLogoBanner, "trevalle_auto_text_logo.png", UI::kAnchorLeftMiddle},
        {&mCar, "trevalle_auto.png", UI::kAnchorCenter},
        {&mStretch, "trevalle_auto_stretch.png", UI::kAnchorCenter},
    };
    for (const ImageQuad& entry : images) {
        entry.quad->Init("", entry.anchor, 0, 0);
        entry.quad->SetTexture(entry.image, true);
        entry.quad->FitToImage();
        // Drawn only inside the matrix.
        entry.quad->SetClipRect(Layout::GetMatrixCornerX(), Layout::GetMatrixRightX(), Layout::GetAboveMatrixY(),
                                Layout::GetMatrixBottomEdgeY());
    }
    mOverlay.Init("", UI::kAnchorCenter, 0, 0);
    mOverlay.SetSize(static_cast<float>(Layout::GetMatrixRightX() - Layout::GetMatrixCornerX()),
                     static_cast<float>(Layout::GetMatrixBottomEdgeY() - Layout::GetAboveMatrixY()));
    mOverlay.SetPosition(0.0f, static_cast<float>(Layout::GetMatrixCenterY()) - Layout::GetCenterYf() -
                                   Layout::ApplyContentScale(3.0f));
    return true;
}

bool BoxClearTrevalleAnimationView::Release() {
    CoBaseView::Release();
    for (UI::UrlQuad* quad : {&mCar, &mTopBanner, &mCentreText, &mLogoBanner, &mStretch, &mOverlay}) quad->Release();
    ViewSounds::UnloadBank(kBoxClearBank);
    return true;
}

bool BoxClearTrevalleAnimationView::Hide() {
    CoBaseView::Hide();
    for (UI::UrlQuad* quad : {&mCar, &mTopBanner, &mCentreText, &mLogoBanner, &mStretch}) quad->SetVisible(false);
    return true;
}

void BoxClearTrevalleAnimationView::Finish() {
    for (UI::UrlQuad* quad : {&mCar, &mTopBanner, &mCentreText, &mLogoBanner, &mStretch}) quad->SetVisible(false);
    mOverlay.ColorTo(0u, 750, 0);
    BasePowerUpAnimationView::Finish();
}

void BoxClearTrevalleAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    for (UI::UrlQuad* quad : {&mCar, &mTopBanner, &mCentreText, &mLogoBanner, &mStretch}) {
        quad->SetVisible(false);
        quad->SetColor(255, 255, 255, 255);
    }
    mOverlay.ClearBehaviors();
    mOverlay.SetVisible(false);
    mPhase = kPhaseIdle;
}

void BoxClearTrevalleAnimationView::OnPause() {
    for (UI::UrlQuad* quad : {&mCar, &mTopBanner, &mCentreText, &mLogoBanner, &mStretch, &mOverlay}) quad->Pause();
}

void BoxClearTrevalleAnimationView::OnResume() {
    for (UI::UrlQuad* quad : {&mCar, &mTopBanner, &mCentreText, &mLogoBanner, &mStretch, &mOverlay}) quad->Resume();
}

void BoxClearTrevalleAnimationView::OnStart() {
    mBoardChangeStarted = false;
    mPhaseMs = 0;
    for (UI::UrlQuad* quad : {&mTopBanner, &mCentreText, &mLogoBanner, &mCar, &mStretch}) quad->ClearBehaviors();
    mIconOffsetY = static_cast<int32_t>(Layout::ApplyContentScale(static_cast<float>(GetIntParam(u"YOffsetTrevalleIcon", 100))));
    const float y = static_cast<float>(mIconOffsetY);
    mTopBanner.SetVisible(true);
    mLogoBanner.SetVisible(true);
    mCar.SetVisible(true);
    mStretch.SetVisible(true);
    mCentreText.SetVisible(false);

    const float halfMatrix = static_cast<float>(Layout::GetMatrixHeight()) / 2.0f;
    const float carW = mCar.GetWidth(), carH = mCar.GetHeight(), stretchH = mStretch.GetHeight();
    mTopBanner.SetPosition(static_cast<float>(Layout::GetMatrixLeftX()) - mTopBanner.GetWidth(), y);
    mCentreText.SetPosition(static_cast<float>(Layout::GetCenterX()) - mCentreText.GetWidth() / 2.0f,
                            y + Layout::ApplyContentScale(25.0f));
    mLogoBanner.SetPosition(static_cast<float>(Layout::GetMatrixRightX()), y + Layout::ApplyContentScale(50.0f));
    mCar.SetPosition(0.0f, -halfMatrix - carH);
    mStretch.SetPosition(-0.25f * carW, -halfMatrix - carH - 0.5f * stretchH);

    mOverlay.SetColor(10, 10, 10, 150);
    mOverlay.SetVisible(true);
    EasedMove(mCar, 0.0f, 0.0f, kCarInMs, UI::Easing::kElastic, UI::Easing::kOut);
    EasedMove(mStretch, -0.25f * carW, -0.5f * stretchH, kCarInMs, UI::Easing::kElastic, UI::Easing::kOut);
    mPhase = kPhaseStarted;
    ViewSounds::Play("SFX_Fervoin_Gift_Fall");
    if (!IsRegistered()) Register();
}

void BoxClearTrevalleAnimationView::BannersIn() {
    const float y = static_cast<float>(mIconOffsetY);
    const float centre = static_cast<float>(Layout::GetCenterX());
    EasedMove(mTopBanner, centre - mTopBanner.GetWidth() / 2.0f, y, kBannersInMs, UI::Easing::kLinear, UI::Easing::kIn);
    EasedMove(mLogoBanner, centre - mLogoBanner.GetWidth() / 2.0f, y + Layout::ApplyContentScale(50.0f), kBannersInMs,
              UI::Easing::kLinear, UI::Easing::kIn);
    mCentreText.SetVisible(true);
    ViewSounds::Play("SFX_Minorain");
}

void BoxClearTrevalleAnimationView::BannersOut() {
    const float y = static_cast<float>(mIconOffsetY);
    for (UI::UrlQuad* text : {&mTopBanner, &mCentreText, &mLogoBanner}) {
        text->ColorTo(255, 255, 255, 0, kFadeOutMs, static_cast<float>(kOutDelayMs));
    }
    mTopBanner.MoveTo(static_cast<float>(Layout::GetMatrixLeftX()) - mTopBanner.GetWidth(), y, kFadeOutMs, 0);
    mLogoBanner.MoveTo(static_cast<float>(Layout::GetMatrixRightX()), y + Layout::ApplyContentScale(50.0f), kFadeOutMs, 0);
    mOverlay.SetVisible(false);
    ViewSounds::Play("SFX_Inversion_UP");
}

void BoxClearTrevalleAnimationView::CarOut() {
    const float halfMatrix = static_cast<float>(Layout::GetMatrixHeight()) / 2.0f;
    const float carW = mCar.GetWidth(), carH = mCar.GetHeight(), stretchH = mStretch.GetHeight();
    const float dip = Layout::ApplyContentScale(20.0f);
    struct PathOwner {
        UI::UrlQuad* quad;
        float dx;
        float dy;
    };
    for (const PathOwner& owner : {PathOwner{&mCar, 0.0f, 0.0f}, PathOwner{&mStretch, -0.25f * carW, -0.5f * stretchH}}) {
        kelvstl::vector<PositionSegment> path;
        const auto x = static_cast<float>(owner.dx);
        path.push_back({x, owner.dy, x, dip + owner.dy, kCarSegmentMs, UI::Easing::kLinear, UI::Easing::kInOut});
        path.push_back({x, dip + owner.dy, x, -halfMatrix - carH + owner.dy, kCarSegmentMs, UI::Easing::kLinear,
                        UI::Easing::kInOut});
        PositionTweener* move = PositionTweener::Create();
        move->SetSegments(path);
        move->mStartDelayMs = kOutDelayMs;
        if (owner.quad->AddBehavior(move)) move->Start();
    }
    ViewSounds::Play("SFX_MV_MinoSwishSlow");
}

void BoxClearTrevalleAnimationView::Step(int64_t, int32_t dtMs) {
    if (!UpdatePauseState()) return;
    switch (mPhase) {
    case kPhaseStarted:
        mPhase = kPhaseBannersIn;
        BannersIn();
        break;
    case kPhaseBannersIn:
        mPhaseMs += dtMs;
        if (!mTopBanner.HasRunningBehavior() && !mLogoBanner.HasRunningBehavior() && mPhaseMs >= kHoldMs) {
            mPhase = kPhaseLeaving;
            BannersOut();
            CarOut();
            mPhaseMs = 0;
        }
        break;
    case kPhaseLeaving:
        mPhaseMs += dtMs;
        if (!mBoardChangeStarted) {
            if (mPhaseMs < kOverwriteAtMs) break;
            if (auto* sweep = dynamic_cast<VududaDezor::PowerUpBoxClearTrevalle*>(GetAnimator())) sweep->BeginSweep();
            mBoardChangeStarted = true;
            // The tick that starts the board change does not also end the phase.
            break;
        }
        if (!mTopBanner.HasRunningBehavior() && !mLogoBanner.HasRunningBehavior() && !mCar.HasRunningBehavior()) {
            mPhase = kPhaseDone;
        }
        break;
    case kPhaseDone:
        Finish();
        if (IsRegistered()) Unregister();
        Reset();
        break;
    default: break;
    }
}

} // namespace Zazi::RivoriApp
