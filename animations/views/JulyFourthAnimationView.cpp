/*
 * Plays a banner while mFall runs the meteors, and ties the end of the run to the meteors, not the
 * banner. OnStart starts both, and Update then steps mFall and acts on its result: the first
 * impact sets off the fireworks, and kOver ends the run. The view makes the burst children in
 * BuildView and lends them to mFall at each call that needs them. Hide goes through Reset, which
 * cuts a run short and puts the banner back to idle.
 */
#include "animations/views/JulyFourthAnimationView.h"

#include "animations/FireworksLauncher.h"
#include "animations/views/ViewSounds.h"
#include "app/Atlas.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/powerups/MatrixAnimatorDetails.h"

#include <algorithm>

namespace Zazi::RivoriApp {

JulyFourthAnimationView::JulyFourthAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

JulyFourthAnimationView::~JulyFourthAnimationView() {
    if (IsRegistered()) Unregister();
}

int32_t JulyFourthAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

void JulyFourthAnimationView::BuildView() {
    OnBuildView();
    for (SingleJulyFourthAnimationView*& burst : mBursts) {
        burst = new SingleJulyFourthAnimationView(GetEngine());
        AddChild(burst);
    }
    // Fireworks are optional: without a launcher mFireworks may stay null, and the run goes on
    // without them.
    if (IFireworksLauncher* launcher = IFireworksLauncher::Get()) mFireworks = launcher->MakeFireworks();
    if (mFireworks) {
        AddChild(mFireworks);
        // Shown only when the first meteor lands, not with the board.
        mFireworks->SetOpensWithParent(false);
    }
}

bool JulyFourthAnimationView::Init() {
    if (Atlas::HasInstance()) {
        Atlas::GetInstance()->LoadAtlas(kAtlas);
        Atlas::GetInstance()->LoadAtlas(kAdditiveAtlas);
    }
    CoBaseView::Init();
    mBanner.InitFromMesh(UI::kAnchorCenter, kBannerLayer, UI::kFlipNone, nullptr);
    mBannerPop = UI::Easing::ScaleTweener::Create();
    mBannerPop->SetEasing(UI::Easing::kCubic, UI::Easing::kOut);
    // The values given here, half size to full in 250 ms, are those that the bare Start() in
    // PlayBanner runs with.
    mBannerPop->Start(250.0f, 0.5f, 0.5f, 1.0f, 1.0f);
    mBannerFade = new UI::Easing::AlphaTweener();
    mBannerFade->SetEasing(UI::Easing::kCubic, UI::Easing::kOut);
    mBannerFade->Start(2000.0f, 255, 0);
    // Fade and drift both wait 600 ms, so the banner has popped to full size and stood for 350 ms
    // before it moves. Both end at about 2600 ms.
    mBannerFade->mDelayMs = mBannerFade->mStartDelayMs = 600;
    mBannerDrift = UI::Easing::PositionTweener::Create();
    mBannerDrift->SetEasing(UI::Easing::kLinear, UI::Easing::kOut);
    mBannerDrift->SetupTarget(2000.0f, 0, static_cast<int32_t>(Layout::ApplyContentScale(50.0f)));
    mBannerDrift->mDelayMs = mBannerDrift->mStartDelayMs = 600;
    for (UI::Easing::Tweener* tween : {static_cast<UI::Easing::Tweener*>(mBannerPop),
                                       static_cast<UI::Easing::Tweener*>(mBannerFade),
                                       static_cast<UI::Easing::Tweener*>(mBannerDrift)}) {
        // Keeps the tweens from running before PlayBanner starts them.
        tween->SetAutoStart(false);
    }
    // A tween the banner didn't take is forgotten, and the null tests elsewhere then leave it out.
    if (!mBanner.AddBehavior(mBannerPop)) mBannerPop = nullptr;
    if (!mBanner.AddBehavior(mBannerFade)) mBannerFade = nullptr;
    if (!mBanner.AddBehavior(mBannerDrift)) mBannerDrift = nullptr;
    ViewSounds::LoadBank(kSoundBank);
    mFall.Init(kFlameLayer);
    return true;
}

bool JulyFourthAnimationView::Release() {
    CoBaseView::Release();
    if (Atlas::HasInstance()) {
        Atlas::GetInstance()->UnloadAtlas(kAtlas);
        Atlas::GetInstance()->UnloadAtlas(kAdditiveAtlas);
    }
    mBanner.Release();
    mBanner.ClearBehaviors();
    mBannerPop = nullptr;
    mBannerFade = nullptr;
    mBannerDrift = nullptr;
    ViewSounds::UnloadBank(kSoundBank);
    mFall.Release();
    // The bursts and the fireworks were added as children, so after the base's release these
    // pointers are only cleared, not deleted.
    std::fill(std::begin(mBursts), std::end(mBursts), nullptr);
    mFireworks = nullptr;
    return true;
}

bool JulyFourthAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    mBanner.Init(kBannerImage, UI::kAnchorTopLeft, 0.0f, 0.0f);
    // Hidden until PlayBanner, so loading the image doesn't put it on the board.
    mBanner.SetVisible(false);
    mFall.Activate();
    return true;
}

bool JulyFourthAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool JulyFourthAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

// One running tween is enough, and a null one counts as stopped.
bool JulyFourthAnimationView::IsBannerTweenRunning() const {
    return (mBannerPop && mBannerPop->IsRunning()) || (mBannerFade && mBannerFade->IsRunning()) ||
           (mBannerDrift && mBannerDrift->IsRunning());
}

void JulyFourthAnimationView::PlayBanner() {
    // The previous run's fade may have left the banner clear, so full alpha comes back before it
    // is shown.
    mBanner.SetColor(255, 255, 255, 255);
    mBanner.SetVisible(true);
    // The y is the matrix centre less half the banner's height in whole units: centre 500 and
    // height 121 give 500 - 60 = 440.
    mBanner.SetPosition(static_cast<float>(Layout::GetCenterX()),
                        static_cast<float>(Layout::GetMatrixCenterY() - static_cast<int32_t>(mBanner.GetHeight()) / 2));
    // The drift starts from where the banner stands when its delay is over.
    for (UI::Easing::Tweener* tween : {static_cast<UI::Easing::Tweener*>(mBannerPop),
                                       static_cast<UI::Easing::Tweener*>(mBannerFade),
                                       static_cast<UI::Easing::Tweener*>(mBannerDrift)}) {
        if (tween) tween->Start();
    }
}

// Used both for a cut run and a finished one. The tweens stop first, as a running one could
// overwrite the colour and scale set after it. Scale goes back to 1 because a pop cut halfway
// leaves the banner between half and full size.
void JulyFourthAnimationView::PutBannerAway() {
    for (UI::Easing::Tweener* tween : {static_cast<UI::Easing::Tweener*>(mBannerPop),
                                       static_cast<UI::Easing::Tweener*>(mBannerFade),
                                       static_cast<UI::Easing::Tweener*>(mBannerDrift)}) {
        if (tween) tween->Stop();
    }
    mBanner.SetVisible(false);
    mBanner.SetColor(255, 255, 255, 255);
    mBanner.SetUniformScale(1.0f);
}

void JulyFourthAnimationView::OnStart() {
    if (!IsRegistered()) Register();
    ViewSounds::Play("SFX_Meteor_Falling_Sound");
    PlayBanner();
    mFall.Begin();
}

void JulyFourthAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    // A cut run leaves no banner or tween behind: the next start begins from a clean idle.
    PutBannerAway();
    // An array of derived pointers can't be passed as an array of base pointers, so each is
    // converted into a local copy. The copy has kBurstCount places, and mBursts must not hold more
    // than that.
    SingleMeteorAnimationView* bursts[MeteorFall::kBurstCount];
    std::copy(std::begin(mBursts), std::end(mBursts), bursts);
    mFall.Reset(bursts);
}

void JulyFourthAnimationView::OnPause() {
    mFall.Pause();
    for (SingleJulyFourthAnimationView* burst : mBursts) {
        if (burst) burst->Pause();
    }
}

void JulyFourthAnimationView::OnResume() {
    mFall.Resume();
    for (SingleJulyFourthAnimationView* burst : mBursts) {
        if (burst) burst->Resume();
    }
}

// Neither time argument is used, and mFall.Step is given none. The pause test comes first, so a
// paused run doesn't step the fall.
void JulyFourthAnimationView::Update(int64_t, int32_t) {
    if (!UpdatePauseState()) return;
    SingleMeteorAnimationView* bursts[MeteorFall::kBurstCount];
    std::copy(std::begin(mBursts), std::end(mBursts), bursts);
    const int32_t result = mFall.Step(GetEngine(), bursts);
    if (result == MeteorFall::kFirstImpact) {
        // The launcher is fetched afresh and may be null here even if it was there in BuildView.
        // The sound plays either way.
        if (IFireworksLauncher* launcher = IFireworksLauncher::Get(); launcher && mFireworks)
            launcher->Launch(mFireworks, kFireworks);
        ViewSounds::Play("SFX_StarsNStripes");
    }
    if (result != MeteorFall::kOver) return;
    if (IsRegistered()) Unregister();
    // The meteors may finish before the banner's 2600 ms are up, so whatever is left of it is cut
    // here.
    PutBannerAway();
    Finish();
}

} // namespace Zazi::RivoriApp
