/*
 * Adds a sponsor's cup and tag on top of the nuke animation, calling the base class in each
 * overridden step except EndsByItself. Init builds five tweens and gives them to the two quads;
 * OnStart places the quads and restarts all five together, so their start delays form one
 * timeline. The view ends by itself when neither quad has a tween running, and Finish then reports
 * the sponsor once per start.
 */
#include "animations/views/DoniraPowerupAnimationView.h"

#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "board/Tweener.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

namespace {

constexpr int32_t kCupSizeMs = 500;
constexpr int32_t kCupFadeInMs = 500;
constexpr int32_t kCupFadeOutMs = 600;
// The cup is opaque from 500 ms, when the fade-in ends, until this delay is over; it is gone at
// 1900 ms. The delay must stay longer than the fade-in, or two tweens would drive the alpha at
// once.
constexpr int32_t kCupFadeOutDelayMs = 1300;
constexpr int32_t kTagPopMs = 132;
constexpr int32_t kTagGrowDelayMs = 236;
// The tag grows from 236 to 368 ms, holds, and shrinks from 1900 to 2032 ms, which makes this the
// last tween to end.
constexpr int32_t kTagShrinkDelayMs = 1900;

} // namespace

DoniraPowerupAnimationView::DoniraPowerupAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : NukeAnimationView(engine, manager) {}

DoniraPowerupAnimationView::~DoniraPowerupAnimationView() = default;

bool DoniraPowerupAnimationView::Init() {
    NukeAnimationView::Init();
    mCup.InitFromMesh(UI::kAnchorCenter, kSponsorLayer, UI::kFlipNone, nullptr);
    mTag.InitFromMesh(UI::kAnchorTopCenter, kSponsorLayer, UI::kFlipNone, nullptr);
    mTagGrow = UI::Easing::SizeTweener::Create();
    mTagGrow->SetEasing(UI::Easing::kBack, UI::Easing::kOut);
    mTagShrink = UI::Easing::SizeTweener::Create();
    mTagShrink->SetEasing(UI::Easing::kLinear, UI::Easing::kInOut);
    mCupSize = UI::Easing::SizeTweener::Create();
    mCupSize->SetEasing(UI::Easing::kBounce, UI::Easing::kOut);
    mCupFadeIn = new UI::Easing::AlphaTweener();
    mCupFadeIn->SetEasing(UI::Easing::kLinear, UI::Easing::kOut);
    mCupFadeOut = new UI::Easing::AlphaTweener();
    mCupFadeOut->SetEasing(UI::Easing::kLinear, UI::Easing::kIn);
    // The fades never change: set once here, as setting them allocates.
    mCupFadeIn->Start(static_cast<float>(kCupFadeInMs), 160, 255);
    mCupFadeOut->Start(static_cast<float>(kCupFadeOutMs), 255, 0);
    mCupFadeOut->mStartDelayMs = kCupFadeOutDelayMs;
    mTagGrow->mStartDelayMs = kTagGrowDelayMs;
    mTagShrink->mStartDelayMs = kTagShrinkDelayMs;
    mCup.AddBehavior(mCupSize);
    mCup.AddBehavior(mCupFadeIn);
    mCup.AddBehavior(mCupFadeOut);
    mTag.AddBehavior(mTagGrow);
    mTag.AddBehavior(mTagShrink);
    return true;
}

bool DoniraPowerupAnimationView::Activate() {
    NukeAnimationView::Activate();
    mCup.Init("", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mTag.Init("", UI::kAnchorTopLeft, 0.0f, 0.0f);
    return true;
}

bool DoniraPowerupAnimationView::Release() {
    NukeAnimationView::Release();
    mCup.Release();
    mTag.Release();
    mCup.ClearBehaviors();
    mTag.ClearBehaviors();
    // The tweens went with the quads' behaviors. StartSponsorTweens skips null pointers, so a
    // start without a new Init moves nothing.
    mTagGrow = mTagShrink = mCupSize = nullptr;
    mCupFadeIn = mCupFadeOut = nullptr;
    return true;
}

bool DoniraPowerupAnimationView::Show() {
    NukeAnimationView::Show();
    // Showing the view does not bring in the sponsor; OnStart does, once the quads are placed.
    mCup.SetVisible(false);
    mTag.SetVisible(false);
    return true;
}

void DoniraPowerupAnimationView::Reset() {
    NukeAnimationView::Reset();
    mCup.SetVisible(false);
    mTag.SetVisible(false);
}

void DoniraPowerupAnimationView::OnPause() {
    NukeAnimationView::OnPause();
    mCup.Pause(mCup.IsShown());
    mTag.Pause(mTag.IsShown());
}

void DoniraPowerupAnimationView::OnResume() {
    NukeAnimationView::OnResume();
    mCup.Resume();
    mTag.Resume();
}

void DoniraPowerupAnimationView::OnStart() {
    NukeAnimationView::OnStart();
    // Lets Finish send its message again for this start.
    mSponsorShown = false;
    mCup.SetTexture("Coffee_Cup.png", false);
    mTag.SetTexture("Donira_Tag.png", false);
    const int32_t cell = Layout::GetCellSize();
    mTag.SetSize(1.0f, 1.0f);
    mTag.SetPosition(static_cast<float>(Layout::GetCenterX()),
                     static_cast<float>(Layout::GetAboveMatrixY()) + 0.08f * static_cast<float>(Layout::GetMatrixBottomEdgeY()));
    // Twelve half sizes make six times the picture's full size. The size tween takes over from
    // here with its own start value.
    mCup.SetSize(12.0f * mCup.GetImageHalfWidth(), 12.0f * mCup.GetImageHalfHeight());
    const VududaDezor::MatrixAnimatorDetails::Cell at = GetDetails().GetCell(0);
    // Centres the cup on the first cell of the details. With 32-pixel cells, column 3 lies 96 + 16
    // = 112 right of the matrix corner, and row 2 lies 64 + 16 = 80 before the bottom edge, as
    // rows count towards smaller y.
    mCup.SetPosition(static_cast<float>(Layout::GetMatrixCornerX() + at.mColumn * cell + cell / 2),
                     static_cast<float>(Layout::GetMatrixBottomEdgeY() - at.mRow * cell - cell / 2));
    // Hidden first, so that showing them starts their tweens from the beginning.
    mCup.SetVisible(false);
    mTag.SetVisible(false);
    StartSponsorTweens();
    mTag.SetVisible(true);
    mCup.SetVisible(true);
}

// Needs the textures to be set, since the aspects come from the picture sizes; a width of zero
// falls back to a square.
void DoniraPowerupAnimationView::StartSponsorTweens() {
    const float w = mCup.GetImageHalfWidth();
    const float h = mCup.GetImageHalfHeight();
    const float aspect = w > 0.0f ? h / w : 1.0f;
    const float c = static_cast<float>(Layout::GetCellSize());
    // The cup drops in from 24 cells wide to 4, keeping its aspect. With 32-pixel cells and an
    // aspect of 1.5 it goes from 768 by 1152 to 128 by 192.
    if (mCupSize) mCupSize->Setup(static_cast<float>(kCupSizeMs), 24.0f * c, 6.0f * 4.0f * c * aspect, 4.0f * c, 4.0f * c * aspect);
    const float tw = mTag.GetImageHalfWidth();
    const float tagAspect = tw > 0.0f ? mTag.GetImageHalfHeight() / tw : 1.0f;
    if (mTagGrow) mTagGrow->Setup(static_cast<float>(kTagPopMs), 1.0f, 1.0f, 10.0f * c, 10.0f * c * tagAspect);
    // Starts from the exact size the grow tween ends at; change the two together or the tag will
    // jump.
    if (mTagShrink) mTagShrink->Setup(static_cast<float>(kTagPopMs), 10.0f * c, 10.0f * c * tagAspect, 1.0f, 1.0f);
    for (UI::Easing::Tweener* tween : {static_cast<UI::Easing::Tweener*>(mCupSize), static_cast<UI::Easing::Tweener*>(mCupFadeIn),
                                       static_cast<UI::Easing::Tweener*>(mCupFadeOut), static_cast<UI::Easing::Tweener*>(mTagGrow),
                                       static_cast<UI::Easing::Tweener*>(mTagShrink)}) {
        if (tween) tween->Start();
    }
}

// Delayed tweens set the length here: the tag's shrink is the last, at about 2032 ms.
bool DoniraPowerupAnimationView::EndsByItself() { return !mCup.HasRunningBehavior() && !mTag.HasRunningBehavior(); }

void DoniraPowerupAnimationView::Finish() {
    mTag.SetVisible(false);
    mCup.SetVisible(false);
    // Finish may be called more than once in a start, but the message goes out only the first
    // time. The base Finish comes last, after the quads are hidden and the sponsor is reported.
    if (!mSponsorShown) {
        if (Messaging::Server* game = GameFoundation::GameMessaging::GetServer())
            game->MessageSend(kGameMsgSponsorShown, this);
        mSponsorShown = true;
    }
    NukeAnimationView::Finish();
}

} // namespace Zazi::RivoriApp
