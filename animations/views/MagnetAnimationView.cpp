/*
 * Plays three magnets stacked on the matrix edge, each a short timeline of three quads.
 * MagnetAnimationView::OnStart hands each magnet its vertical offset and registers for updates,
 * and the quads' tweeners carry the motion. Step does no drawing: it polls IsDone and leaves the
 * clock once all magnets have finished. The atlas and the sound bank are held from Init to
 * Release.
 */
#include "animations/views/MagnetAnimationView.h"

#include "animations/views/ViewMessages.h"
#include "animations/views/ViewSounds.h"
#include "app/Atlas.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "board/Tweener.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorMessages.h"

namespace Zazi::RivoriApp {

namespace {

// One row of the timeline. A quad scales from 1 to the first pair in 330 ms, then from the second
// pair down to 0.01 in 264 ms, and fades in over mFadeMs. The two scales add up to 594 ms, the
// show time of the first two rows; with its 300 ms delay the third row ends last, at 924 ms.
struct MagnetQuad {
    const char* mImage;
    float mFirstX, mFirstY;
    float mSecondFromX, mSecondFromY;
    int32_t mFadeMs;
    int32_t mShowDelayMs, mShowMs;
};

constexpr MagnetQuad kMagnetQuads[SingleMagnetAnimationView::kQuadCount] = {
    {"Magnet_Begin.tga", 0.38f, 0.75f, 0.28f, 0.75f, 99, 0, 594},
    {"Magnet_End.tga", 0.62f, 0.75f, 0.62f, 0.75f, 99, 165, 594},
    {"Magnet_Begin.tga", 0.25f, 0.5f, 0.25f, 0.5f, 122, 300, 624},
};

constexpr int32_t kMagnetFirstMs = 330;
constexpr int32_t kMagnetSecondMs = 264;

} // namespace

bool SingleMagnetAnimationView::Init() {
    CoBaseView::Init();
    for (int32_t i = 0; i < kQuadCount; ++i) {
        const MagnetQuad& q = kMagnetQuads[i];
        mQuads[i].InitFromMesh(UI::kAnchorLeftMiddle, kLayer, UI::kFlipNone, nullptr);
        mFirstScales[i] = UI::Easing::ScaleTweener::Create();
        mFirstScales[i]->SetEasing(UI::Easing::kLinear, UI::Easing::kOut);
        mFirstScales[i]->Start(static_cast<float>(kMagnetFirstMs), 1.0f, 1.0f, q.mFirstX, q.mFirstY);
        mSecondScales[i] = UI::Easing::ScaleTweener::Create();
        mSecondScales[i]->SetEasing(UI::Easing::kLinear, UI::Easing::kOut);
        mSecondScales[i]->Start(static_cast<float>(kMagnetSecondMs), q.mSecondFromX, q.mSecondFromY, 0.01f, 0.01f);
        // Holds the second scale back until the first has run its course; both act on the same
        // quad and would otherwise compete.
        mSecondScales[i]->mStartDelayMs = kMagnetFirstMs;
        mFades[i] = new UI::Easing::AlphaTweener();
        mFades[i]->SetEasing(UI::Easing::kLinear, UI::Easing::kOut);
        mFades[i]->Start(static_cast<float>(q.mFadeMs), 0, 255);
        mQuads[i].AddBehavior(mFirstScales[i]);
        mQuads[i].AddBehavior(mSecondScales[i]);
        mQuads[i].AddBehavior(mFades[i]);
    }
    return true;
}

bool SingleMagnetAnimationView::Activate() {
    CoBaseView::Activate();
    for (int32_t i = 0; i < kQuadCount; ++i) mQuads[i].Init(kMagnetQuads[i].mImage, UI::kAnchorTopLeft, 0.0f, 0.0f);
    return true;
}

bool SingleMagnetAnimationView::Release() {
    CoBaseView::Release();
    for (int32_t i = 0; i < kQuadCount; ++i) {
        mQuads[i].Release();
        mFirstScales[i] = mSecondScales[i] = nullptr;
        mFades[i] = nullptr;
    }
    return true;
}

bool SingleMagnetAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool SingleMagnetAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

void SingleMagnetAnimationView::Start(int32_t yOffset) {
    const float x = static_cast<float>(Layout::GetMatrixCornerX());
    // The sum is formed in 64 bits, so a large offset cannot overflow int32_t.
    const float y = static_cast<float>(int64_t{Layout::GetMatrixCenterY()} + yOffset);
    for (int32_t i = 0; i < kQuadCount; ++i) {
        mQuads[i].SetPosition(x, y);
        // Hidden first: a second request starts the timeline again from its beginning.
        mQuads[i].SetVisible(false);
        mQuads[i].SetVisible(true, kMagnetQuads[i].mShowDelayMs, kMagnetQuads[i].mShowMs);
    }
}

// Looks at all three quads because they end at different times: 594, 759 and 924 ms after Start.
bool SingleMagnetAnimationView::IsDone() {
    for (UI::Quad& quad : mQuads) {
        if (!quad.IsFullyHidden()) return false;
    }
    return true;
}

void SingleMagnetAnimationView::Reset() {
    for (UI::Quad& quad : mQuads) quad.SetVisible(false);
}

void SingleMagnetAnimationView::Pause() {
    for (UI::Quad& quad : mQuads) quad.Pause(quad.IsShown());
}

void SingleMagnetAnimationView::Resume() {
    for (UI::Quad& quad : mQuads) quad.Resume();
}

MagnetAnimationView::MagnetAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

MagnetAnimationView::~MagnetAnimationView() {
    if (IsRegistered()) Unregister();
}

int32_t MagnetAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

void MagnetAnimationView::BuildView() {
    for (auto& magnet : mMagnets) {
        magnet = new SingleMagnetAnimationView();
        AddChild(magnet);
    }
    OnBuildView();
}

bool MagnetAnimationView::Init() {
    if (Atlas::HasInstance()) Atlas::GetInstance()->LoadAtlas(kAtlas);
    ViewSounds::LoadBank(kSoundBank);
    CoBaseView::Init();
    return true;
}

bool MagnetAnimationView::Release() {
    // The magnets go with the base's release.
    CoBaseView::Release();
    // The magnets no longer exist at this point; null slots make later Reset, pause and Step calls
    // pass over them.
    for (auto& magnet : mMagnets) magnet = nullptr;
    if (Atlas::HasInstance()) Atlas::GetInstance()->UnloadAtlas(kAtlas);
    ViewSounds::UnloadBank(kSoundBank);
    return true;
}

bool MagnetAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool MagnetAnimationView::Hide() {
    CoBaseView::Hide();
    return true;
}

void MagnetAnimationView::OnStart() {
    const float uiScale = Layout::GetUiScale();
    // Whole pixels, cut towards zero: a UI scale of 1.5 gives -210, 0 and 210.
    const int32_t offsets[kMagnetCount] = {static_cast<int32_t>(uiScale * -kSpacing), 0,
                                           static_cast<int32_t>(uiScale * kSpacing)};
    for (int32_t i = 0; i < kMagnetCount; ++i) {
        if (mMagnets[i]) mMagnets[i]->Start(offsets[i]);
    }
    // A new request can arrive while the last one still plays. The view is then already
    // registered, and the magnets simply start over.
    if (!IsRegistered()) Register();
    ViewSounds::Play(kSound);
}

// Stops the magnets at once. The message at the end is sent on each reset, even when nothing was
// playing.
void MagnetAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    for (SingleMagnetAnimationView* magnet : mMagnets) {
        if (magnet) magnet->Reset();
    }
    AnimationMessages::SendEngine(VududaDezor::kMsgEffectTakeModifier);
}

void MagnetAnimationView::OnPause() {
    for (SingleMagnetAnimationView* magnet : mMagnets) {
        if (magnet) magnet->Pause();
    }
}

void MagnetAnimationView::OnResume() {
    for (SingleMagnetAnimationView* magnet : mMagnets) {
        if (magnet) magnet->Resume();
    }
}

void MagnetAnimationView::Step(int64_t, int32_t) {
    if (!UpdatePauseState()) return;
    for (SingleMagnetAnimationView* magnet : mMagnets) {
        if (magnet && !magnet->IsDone()) return;
    }
    // Finish is empty for this view, so leaving the clock here is what ends the run. An empty slot
    // counts as done, so a view without magnets stops on its first unpaused step.
    if (IsRegistered()) Unregister();
    Finish();
}

} // namespace Zazi::RivoriApp
