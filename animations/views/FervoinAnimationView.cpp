/*
 * Runs the sleigh as a state machine of four phases, ticked by game time. Activate() builds the
 * quads and their tweeners, OnStart() hands the picture to the power-up and starts the entrance,
 * and Step() changes phase: entrance and exit end with their tweeners, the hover after a fixed
 * time. Flame, shadow and lights are children of the sleigh quad, so moving the sleigh moves them
 * too. The view holds plain pointers to tweeners the quads own, and Release() nulls them.
 * Activate() must come before OnStart(), which otherwise finds no tweeners to start.
 */
#include "animations/views/FervoinAnimationView.h"

#include "animations/views/ViewSounds.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/powerups/FinisherPicture.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/PowerUpFervoin.h"

namespace Zazi::RivoriApp {

namespace {

constexpr const char* kSleighBank = "POWERUP_FERVOIN_BANK";
constexpr const char* kSleighImage = "santa.png";
constexpr const char* kFlameImages[] = {"flame0001.png", "flame0002.png", "flame0003.png"};
constexpr const char* kSleighLightImages[] = {"lightBlue.png", "lightGreen.png", "lightOrange.png", "lightPurple.png",
                                              "lightYellow.png"};
// Offsets of the lights from the sleigh's top-left corner, in per cent of its size.
constexpr float kSleighLightOffsets[][2] = {{14, 80}, {51, 80}, {18, 84}, {46, 82}, {74, 78}};

using UI::Easing::AlphaTweener;
using UI::Easing::PositionTweener;

} // namespace

// mQuads stores addresses of this object's own members, so a copy of the view would hold pointers
// into the object it was copied from.
FervoinAnimationView::FervoinAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager),
      mQuads{&mSanta, &mFlame, &mShadow, &mLights[0], &mLights[1], &mLights[2], &mLights[3], &mLights[4]} {}

FervoinAnimationView::~FervoinAnimationView() {
    if (IsRegistered()) Unregister();
}

int32_t FervoinAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

bool FervoinAnimationView::Accepts(VududaDezor::MatrixAnimatorBase* animator) {
    return animator && animator->GetKind() == GetCategory() && animator->GetTypeId() == kTypeId;
}

// Called again at the changes of phase; the check turns a repeat into no action, so the view is
// registered once at a time.
void FervoinAnimationView::RegisterOnce() {
    if (!IsRegistered()) Register();
}

bool FervoinAnimationView::Init() {
    CoBaseView::Init();
    // Without its picture the sleigh still flies; the power-up then lays an empty picture.
    VududaDezor::FinisherPicture::Load(mPicture, u"FervoinMatrix");
    mSanta.InitFromMesh(UI::kAnchorTopCenter, kLayer, UI::kFlipNone, nullptr);
    mShadow.InitFromMesh(UI::kAnchorTopLeft, kLayer, UI::kFlipNone, nullptr);
    mFlame.InitFromMesh(UI::kAnchorLeftMiddle, kLayer, UI::kFlipNone, nullptr);
    for (UI::UrlQuad& light : mLights) light.InitFromMesh(UI::kAnchorCenter, kLayer, UI::kFlipNone, nullptr);
    ViewSounds::LoadBank(kSleighBank);
    return true;
}

bool FervoinAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    for (UI::UrlQuad* quad : mQuads) {
        // A restart activates the view again: the tweeners of the last game go first.
        quad->ClearBehaviors();
        quad->Init("", quad == &mFlame ? UI::kAnchorTopRight : UI::kAnchorTopLeft, 0, 0);
    }
    mSanta.SetTexture(kSleighImage, false);
    mShadow.SetTexture(kSleighImage, false);
    mFlame.SetTexture(kFlameImages[0], false);
    for (int32_t i = 0; i < kLightCount; ++i) mLights[i].SetTexture(kSleighLightImages[i], false);

    // Sizes are read only after fitting, because the entrance path and the offsets of the flame
    // and lights are computed from the sleigh's width and height.
    for (UI::UrlQuad* quad : mQuads) quad->FitToImage();
    const float width = mSanta.GetWidth();
    const float height = mSanta.GetHeight();
    const float startY = static_cast<float>(Layout::GetAboveMatrixY()) + 1.5f * height;
    mEntrance = PositionTweener::Create();
    mEntrance->SetEasing(UI::Easing::kLinear, UI::Easing::kInOut);
    // The path starts a full sleigh width past the right edge: with a portrait width of 320 and a
    // sleigh 100 wide, x starts at 420. It ends at the centre plus 14, which is where BeginHover()
    // starts the sway, so the sleigh does not jump between the phases.
    mEntrance->Setup(kEntranceMs, static_cast<int32_t>(static_cast<float>(Layout::GetPortraitWidth()) + width),
                     static_cast<int32_t>(startY), static_cast<int32_t>(Layout::GetCenterXf() + 14.0f),
                     static_cast<int32_t>(startY));
    mExit = PositionTweener::Create();
    mExit->SetEasing(UI::Easing::kLinear, UI::Easing::kInOut);
    mSway = PositionTweener::Create();
    mSway->SetEasing(UI::Easing::kSine, UI::Easing::kInOut);
    // The sway moves only x and the bob only y, so both can run on the sleigh together without
    // overwriting each other.
    mSway->mAnimateY = false;
    mBob = PositionTweener::Create();
    mBob->SetEasing(UI::Easing::kSine, UI::Easing::kInOut);
    mBob->mAnimateX = false;
    for (PositionTweener* sway : {mSway, mBob}) {
        sway->mPlayMode = UI::Easing::kPingPong;
        sway->mLoopsLeft = -1;
    }

    for (UI::UrlQuad* quad : mQuads) {
        if (quad != &mSanta) quad->SetParent(&mSanta);
    }
    mFlame.SetPosition(UI::kAnchorTopRight, -0.03f * width, 0.37f * height);
    // Percentages become distances from the sleigh's corner: on a sleigh of 200 by 100, the offset
    // {51, 80} puts the light at (102, 80).
    for (int32_t i = 0; i < kLightCount; ++i) {
        mLights[i].SetPosition(UI::kAnchorTopLeft, kSleighLightOffsets[i][0] / 100.0f * width,
                               kSleighLightOffsets[i][1] / 100.0f * height);
    }
    mShadow.SetColor(0, 0, 0, 100);
    mShadow.SetPosition(UI::kAnchorTopLeft, Layout::ApplyContentScale(7.0f), Layout::ApplyContentScale(7.0f));

    for (PositionTweener* move : {mEntrance, mExit, mSway, mBob}) mSanta.AddBehavior(move);
    for (int32_t i = 0; i < kLightCount; ++i) {
        mLightFades[i] = new AlphaTweener();
        mLightFades[i]->SetEasing(UI::Easing::kExpo, UI::Easing::kInOut);
        mLightFades[i]->Start(kLightFadeMs, 0, 255);
        mLightFades[i]->mPlayMode = UI::Easing::kPingPong;
        mLightFades[i]->mLoopsLeft = -1;
        mLights[i].AddBehavior(mLightFades[i]);
    }
    return true;
}

bool FervoinAnimationView::Release() {
    CoBaseView::Release();
    mPicture.ClearTags();
    for (UI::UrlQuad* quad : mQuads) {
        quad->ClearBehaviors();
        quad->Release();
    }
    // The quads owned these tweeners and have just been cleared of them. The null checks in the
    // other methods rely on the pointers being reset here.
    mEntrance = mExit = mSway = mBob = nullptr;
    for (AlphaTweener*& fade : mLightFades) fade = nullptr;
    ViewSounds::UnloadBank(kSleighBank);
    return true;
}

bool FervoinAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool FervoinAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

// Null pointers are skipped, so this also works before Activate() has made the tweeners and after
// Release() has cleared them.
void FervoinAnimationView::StopTweeners() {
    for (PositionTweener* move : {mEntrance, mExit, mSway, mBob}) {
        if (move) move->Stop();
    }
    for (AlphaTweener* fade : mLightFades) {
        if (fade) fade->Stop();
    }
}

void FervoinAnimationView::Finish() {
    BasePowerUpAnimationView::Finish();
    for (UI::UrlQuad* quad : mQuads) quad->SetVisible(false);
    StopTweeners();
}

void FervoinAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    for (UI::UrlQuad* quad : mQuads) quad->SetVisible(false);
}

void FervoinAnimationView::OnPause() {
    for (UI::UrlQuad* quad : mQuads) quad->Pause();
}

void FervoinAnimationView::OnResume() {
    for (UI::UrlQuad* quad : mQuads) quad->Resume();
}

void FervoinAnimationView::OnStart() {
    RegisterOnce();
    mPhase = kPhaseEntering;
    mPhaseMs = 0;
    mLightMs = 0;
    mNextLight = 0;
    // The view's only change to the board: the power-up lays the picture at once.
    if (auto* sleigh = dynamic_cast<VududaDezor::PowerUpFervoin*>(GetAnimator())) sleigh->LoadPattern(mPicture);
    for (UI::UrlQuad& light : mLights) light.SetVisible(true);
    mSanta.SetVisible(true);
    mFlame.SetVisible(true);
    mShadow.SetVisible(true);
    // Starting from 0 makes each run begin with the first flame image, wherever the last run
    // stopped.
    mFlameFrame = 0;
    AdvanceFlame();
    ViewSounds::Play("SFX_Fervoin_Sleigh_Entrance");
    for (AlphaTweener* fade : mLightFades) {
        if (fade) fade->mStartDelayMs = kLightStaggerMs;
    }
    if (mEntrance) mEntrance->Start();
    RegisterOnce();
}

void FervoinAnimationView::BeginHover() {
    ViewSounds::Play("SFX_Fervoin_Gift_Fall");
    const float centre = Layout::GetCenterXf();
    // The bob starts from the sleigh's present height: from y = 200 it rises to 193 and comes
    // back. Its x values and the sway's y values have no effect, as Activate() switched those axes
    // off.
    const int32_t y = static_cast<int32_t>(mSanta.GetLocalY());
    const int32_t x = static_cast<int32_t>(mSanta.GetLocalX());
    if (mSway) {
        mSway->Setup(kSwayMs, static_cast<int32_t>(centre + 14.0f), y, static_cast<int32_t>(centre - 14.0f), y);
        mSway->Start();
    }
    if (mBob) {
        mBob->Setup(kBobMs, x, y, x, y - 7);
        mBob->Start();
    }
    RegisterOnce();
}

void FervoinAnimationView::BeginExit() {
    ViewSounds::Play("SFX_Fervoin_Sleigh_Exit");
    // Sway and bob must stop first, since they would go on writing the same position that the exit
    // tweener moves.
    if (mSway) mSway->Stop();
    if (mBob) mBob->Stop();
    if (mExit) {
        // Ends fully past the left edge: a portrait width of 320 and a sleigh 100 wide give -160 -
        // 100 = -260.
        const float endX = -(static_cast<float>(Layout::GetPortraitWidth()) * 0.5f) - mSanta.GetWidth();
        mExit->Setup(kExitMs, static_cast<int32_t>(mSanta.GetLocalX()), static_cast<int32_t>(mSanta.GetLocalY()),
                     static_cast<int32_t>(endX), 0);
        mExit->Start();
    }
    RegisterOnce();
}

// Shows the current frame, then moves the counter on. From 0 the counter runs 1, 2, 3, 1, and a 3
// shows image 0 again, so the images repeat as 0, 1, 2.
void FervoinAnimationView::AdvanceFlame() {
    mFlame.SetTexture(kFlameImages[mFlameFrame == 2 ? 2 : mFlameFrame == 1 ? 1 : 0], false);
    mFlameFrame = mFlameFrame < 3 ? mFlameFrame + 1 : 1;
}

void FervoinAnimationView::Step(int64_t, int32_t dtMs) {
    // Nothing below runs while this returns false, so the phase and light clocks stand still and
    // the hover keeps its remaining time.
    if (!UpdatePauseState()) return;
    mPhaseMs += dtMs;
    mLightMs += dtMs;
    switch (mPhase) {
    case kPhaseEntering:
        // A missing tweener counts as a finished one, so the phases still move on without it.
        if (!mEntrance || !mEntrance->IsRunning()) {
            mPhaseMs = 0;
            mPhase = kPhaseHovering;
            BeginHover();
        }
        break;
    case kPhaseHovering:
        // mPhaseMs was zeroed when the hover began, so this measures the hover alone. With ticks
        // of 16 ms it ends on the 94th, at 1504 ms.
        if (mPhaseMs >= kHoverMs) {
            mPhaseMs = 0;
            mPhase = kPhaseLeaving;
            BeginExit();
        }
        break;
    case kPhaseLeaving:
        if (!mExit || !mExit->IsRunning()) {
            mPhaseMs = 0;
            // Only the phase changes here; Finish() runs on the next tick, through the default
            // branch.
            mPhase = kPhaseDone;
        }
        break;
    default:
        Finish();
        if (IsRegistered()) Unregister();
        return;
    }
    // The flame changes once per tick that is not paused, so its speed follows the tick rate and
    // not the elapsed time.
    AdvanceFlame();
    // Starts one light at a time. The test is strict and the clock restarts from 0, so with ticks
    // of 16 ms a light starts on every fifth tick, at 80 ms, until all five have been started.
    if (mNextLight < kLightCount && mLightMs > kLightStaggerMs) {
        if (mLightFades[mNextLight]) mLightFades[mNextLight]->Start();
        mLightMs = 0;
        ++mNextLight;
    }
    for (UI::UrlQuad* quad : mQuads) quad->RefreshPosition();
}

} // namespace Zazi::RivoriApp
