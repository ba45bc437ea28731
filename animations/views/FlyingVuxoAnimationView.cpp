/*
 * Runs three independent motions from one game-time tick: the mascot's phases in Update(), the
 * logo's steps in StepLogo() and the falling tags in DriftTags(). Activate() creates the mascot's
 * tweeners and works out the sizes and positions that OnStart() puts back for each run, so it has
 * to come first. Landings reach HandleMessage() through an engine subscription that lasts from
 * OnStart() to Finish(), and they take tags away. The mascot's phases alone decide when the
 * animation ends; the logo and tags are hidden then, whatever state they are in.
 */
#include "animations/views/FlyingVuxoAnimationView.h"

#include "animations/views/SparkleAnimationView.h"
#include "animations/views/ViewMessages.h"
#include "animations/views/ViewSounds.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "board/Tweener.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoMatrix.h"
#include "game/core/GameTypes.h"
#include "game/core/Mino.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/FinisherPicture.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/PowerUpFlyingVuxo.h"

namespace Zazi::RivoriApp {

namespace {

constexpr const char* kVuxoMascotImage = "Vuxo_Toon.tga";
constexpr const char* kVuxoLogoImage = "Trevalle_Logo2.png";
constexpr const char* kVuxoTagImage = "Trevalle_Text.png";
constexpr float kVuxoLogoPop = 1.2f;
constexpr int32_t kVuxoSwayDegrees = 10;

using UI::Easing::PositionTweener;
using UI::Easing::RotateTweener;

} // namespace

FlyingVuxoAnimationView::FlyingVuxoAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

FlyingVuxoAnimationView::~FlyingVuxoAnimationView() {
    ListenForLandings(false);
    if (IsRegistered()) Unregister();
}

int32_t FlyingVuxoAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

bool FlyingVuxoAnimationView::Accepts(VududaDezor::MatrixAnimatorBase* animator) {
    return animator && animator->GetKind() == GetCategory() && animator->GetTypeId() == kTypeId;
}

// mListening mirrors the subscription, so each subscribe is matched by one unsubscribe. Finish(),
// Release() and the destructor can therefore all switch it off without checking whether another
// has done so.
void FlyingVuxoAnimationView::ListenForLandings(bool on) {
    if (on == mListening) return;
    AnimationMessages::SubscribeEngine(this, RivoriCore::kMsgMinoLanded, on);
    mListening = on;
}

void FlyingVuxoAnimationView::Rejoin() {
    // Rejoining puts the view after the tweeners it has just started in the order of the ticks.
    if (IsRegistered()) Unregister();
    Register();
}

void FlyingVuxoAnimationView::BuildView() {
    OnBuildView();
    mSparkle = new SparkleAnimationView();
    AddChild(mSparkle);
}

bool FlyingVuxoAnimationView::Init() {
    CoBaseView::Init();
    ViewSounds::LoadBank(kSoundBank);
    // Without its picture the mascot still flies; the power-up then lays an empty picture.
    VududaDezor::FinisherPicture::Load(mPicture, u"FlyingVuxoMatrix");
    mMascot.InitFromMesh(UI::kAnchorTopCenter, kMascotLayer, UI::kFlipNone, nullptr);
    mLogo.InitFromMesh(UI::kAnchorCenter, kLogoLayer, UI::kFlipNone, nullptr);
    for (UI::UrlQuad& tag : mTags) tag.InitFromMesh(UI::kAnchorLeftMiddle, kLogoLayer, UI::kFlipNone, nullptr);
    return true;
}

bool FlyingVuxoAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    const float left = static_cast<float>(Layout::GetMatrixCornerX());
    const int32_t top = Layout::GetAboveMatrixY();
    const int32_t bottom = Layout::GetMatrixBottomEdgeY();
    const float block = static_cast<float>(Layout::GetBlockSize());
    const float cell = static_cast<float>(Layout::GetCellSize());

    // A restart activates the view again: the tweeners of the last game go first.
    mMascot.ClearBehaviors();
    mMascot.Init(kVuxoMascotImage, UI::kAnchorTopLeft, 0.0f, 0.0f);
    mGlideIn = PositionTweener::Create();
    mGlideOut = PositionTweener::Create();
    for (PositionTweener* glide : {mGlideIn, mGlideOut}) glide->SetEasing(UI::Easing::kLinear, UI::Easing::kInOut);
    mSway = RotateTweener::Create();
    mSway->mPlayMode = UI::Easing::kPingPong;
    mSway->mLoopsLeft = -1;
    // Showing the mascot restarts only its glide in.
    mGlideOut->SetAutoStart(false);
    mSway->SetAutoStart(false);
    // A tweener the mascot does not accept is forgotten. Update() takes a null glide as finished
    // and skips a null sway, so the run still reaches its end.
    if (!mMascot.AddBehavior(mGlideIn)) mGlideIn = nullptr;
    if (!mMascot.AddBehavior(mGlideOut)) mGlideOut = nullptr;
    if (!mMascot.AddBehavior(mSway)) mSway = nullptr;

    mLogo.ClearBehaviors();
    mLogo.Init("", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mLogo.SetTexture(kVuxoLogoImage, false);
    mLogo.FitToImage();
    mLogo.SetPosition(Layout::GetCenterXf(), static_cast<float>(top) + Layout::ApplyContentScale(160.0f));
    // The full size is stored because each run starts the logo at zero height, after which the
    // quad no longer holds it. A logo of 200 by 100 gets a large size of 240 by 120.
    mLogoWidth = mLogo.GetWidth();
    mLogoHeight = mLogo.GetHeight();
    mLogoWidthLarge = kVuxoLogoPop * mLogoWidth;
    mLogoHeightLarge = kVuxoLogoPop * mLogoHeight;

    // The tags start 7, 4 and 8 cells above the top line, so they enter the matrix at different
    // times. Their left edges at 0, 3 and 6 blocks and their widths of 3, 3 and 4 blocks place
    // them side by side across ten columns.
    const float positions[kTagCount][2] = {{left, static_cast<float>(top) - 7.0f * cell},
                                           {left + 3.0f * block, static_cast<float>(top) - 4.0f * cell},
                                           {left + 6.0f * block, static_cast<float>(top) - 8.0f * cell}};
    for (int32_t i = 0; i < kTagCount; ++i) {
        mTagPositions[i][0] = positions[i][0];
        mTagPositions[i][1] = positions[i][1];
        mTagShown[i] = true;
        UI::UrlQuad& tag = mTags[i];
        tag.ClearBehaviors();
        tag.Init("", UI::kAnchorTopLeft, 0.0f, 0.0f);
        tag.SetTexture(kVuxoTagImage, false);
        tag.FitToImage();
        // An image not there yet has no height: the tag then keeps a square shape.
        const float ratio = tag.GetHeight() > 0.0f && tag.GetWidth() > 0.0f ? tag.GetWidth() / tag.GetHeight() : 1.0f;
        // The width is fixed in blocks and the height follows from the image: with blocks of 30
        // and an image of 120 by 40, the first two tags are 90 by 30 and the last 120 by 40.
        const float width = (i == 2 ? 4.0f : 3.0f) * block;
        tag.SetPosition(mTagPositions[i][0], mTagPositions[i][1]);
        tag.SetSize(width, width / ratio);
        // The tags show only over the matrix: they come down into it from above.
        tag.SetClipRect(Layout::GetMatrixCornerX(), Layout::GetMatrixRightX(), top, bottom);
    }

    const float half = static_cast<float>(Layout::GetPortraitWidth()) * 0.5f;
    const float height = mMascot.GetHeight();
    // The start lies two mascot heights above the top line, and the end is a little above y = 0.
    // With top = 100 and a height of 150, the mascot glides from y = -200 to -30, and back again
    // at the end.
    mMascotStart = Point{static_cast<int32_t>(half), static_cast<int32_t>(static_cast<float>(top) - 2.0f * height)};
    mMascotEnd = Point{static_cast<int32_t>(half), static_cast<int32_t>(-0.3f * static_cast<float>(top))};
    return true;
}

bool FlyingVuxoAnimationView::Release() {
    ListenForLandings(false);
    // Leaves the game-time ticks before anything is released, so Update() cannot run on quads that
    // are already gone.
    if (IsRegistered()) Unregister();
    CoBaseView::Release();
    // The child list owns the sparkle view, so only the pointer is dropped; Reset(), OnPause(),
    // OnResume() and StepLogo() test it for null.
    mSparkle = nullptr;
    ViewSounds::UnloadBank(kSoundBank);
    mPicture.RestartSequence();
    mMascot.ClearBehaviors();
    mGlideIn = mGlideOut = nullptr;
    mSway = nullptr;
    mMascot.Release();
    mLogo.ClearBehaviors();
    mLogo.Release();
    for (UI::UrlQuad& tag : mTags) {
        tag.ClearBehaviors();
        tag.Release();
    }
    return true;
}

bool FlyingVuxoAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool FlyingVuxoAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    mLogo.SetVisible(false);
    for (UI::UrlQuad& tag : mTags) tag.SetVisible(false);
    return true;
}

void FlyingVuxoAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    mMascot.SetVisible(false);
    if (mSparkle) mSparkle->Reset();
    mLogo.SetVisible(false);
    for (UI::UrlQuad& tag : mTags) tag.SetVisible(false);
}

void FlyingVuxoAnimationView::OnPause() {
    mMascot.Pause(mMascot.IsShown());
    if (mSparkle) mSparkle->Pause();
    mLogo.Pause(mLogo.IsShown());
    for (UI::UrlQuad& tag : mTags) tag.Pause(tag.IsShown());
}

void FlyingVuxoAnimationView::OnResume() {
    mMascot.Resume();
    if (mSparkle) mSparkle->Resume();
    mLogo.Resume();
    for (UI::UrlQuad& tag : mTags) tag.Resume();
}

void FlyingVuxoAnimationView::OnStart() {
    if (!IsRegistered()) Register();
    mRunMs = 0;
    mPhase = kGlidingIn;
    mLogoStep = 0;
    mLogoCountdownMs = 0;
    if (auto* vuxo = dynamic_cast<VududaDezor::PowerUpFlyingVuxo*>(GetAnimator())) vuxo->LoadPattern(mPicture);
    mLogo.ClearBehaviors();
    mLogo.SetVisible(true);
    // Full width with no height is the closed state of the flip: the first logo step then has only
    // the height to grow.
    mLogo.SetSize(mLogoWidth, 0.0f);
    for (int32_t i = 0; i < kTagCount; ++i) {
        mTags[i].ClearBehaviors();
        mTags[i].SetVisible(true);
        // DriftTags() moves the quads themselves, so a new run has to put them back at the
        // positions stored by Activate().
        mTags[i].SetPosition(mTagPositions[i][0], mTagPositions[i][1]);
        mTagShown[i] = true;
    }
    if (mGlideIn) {
        mGlideIn->Setup(static_cast<float>(kGlideMs), mMascotStart.x, mMascotStart.y, mMascotEnd.x, mMascotEnd.y);
        mGlideIn->Start();
    }
    mMascot.SetVisible(true);
    // Has to follow the start of the glide, as it places the view behind tweeners that are already
    // running.
    Rejoin();
    ViewSounds::Play(kLoweringSound);
    ListenForLandings(true);
}

void FlyingVuxoAnimationView::RemoveTag(int32_t index) {
    mTagShown[index] = false;
    mTags[index].SetVisible(false);
}

bool FlyingVuxoAnimationView::HandleMessage(unsigned int id, void* data) {
    if (id == RivoriCore::kMsgMinoLanded && data) {
        const auto* cell = static_cast<const RivoriCore::CellPosition*>(data);
        VududaDezor::FervoMatrix* matrix = GetEngine() ? GetEngine()->GetFervoMatrix() : nullptr;
        // The cell is checked against the matrix before it is read, and without an engine or a
        // matrix the landing is ignored.
        RivoriCore::Mino* mino = matrix && matrix->IsInside(cell->mColumn, cell->mRow)
                                     ? matrix->GetMino(cell->mColumn, cell->mRow)
                                     : nullptr;
        if (mino && mino->GetFlag(RivoriCore::kFlagLandingTrail)) {
            // Clearing the flag makes a marked mino count only once, even if a landing is reported
            // for it again.
            mino->SetFlag(RivoriCore::kFlagLandingTrail, false);
            const int32_t column = cell->mColumn;
            // The column picks the tag, and mTagShown stops a second removal. A marked mino
            // landing in column 4 takes away tag 1; the next one in column 4 changes nothing.
            if (column >= 1 && column <= 2 && mTagShown[0]) {
                RemoveTag(0);
            } else if (column >= 3 && column <= 5 && mTagShown[1]) {
                RemoveTag(1);
            } else if (column >= 6 && column <= 9 && mTagShown[2]) {
                RemoveTag(2);
            }
        }
    }
    return BasePowerUpAnimationView::HandleMessage(id, data);
}

void FlyingVuxoAnimationView::Finish() {
    BasePowerUpAnimationView::Finish();
    // The casts give the list one element type, since the glides and the sway are of different
    // tweener classes. Null pointers stay null and are skipped.
    for (UI::Easing::Tweener* tween : {static_cast<UI::Easing::Tweener*>(mGlideIn),
                                       static_cast<UI::Easing::Tweener*>(mGlideOut), static_cast<UI::Easing::Tweener*>(mSway)}) {
        if (tween) tween->Stop();
    }
    for (int32_t i = 0; i < kTagCount; ++i) RemoveTag(i);
    ListenForLandings(false);
}

// Each step sets the wait before the next one. The countdown starts at 0, so step 1 opens the logo
// on the first tick; with ticks of 16 ms, step 2 follows after 138 ticks (2208 ms), and steps 3
// and 4 after 7 ticks each (112 ms). Step 4 sets no wait, so the tick after it hides the logo.
// Time overshot in one step is not taken off the next.
void FlyingVuxoAnimationView::StepLogo(int32_t tickMs) {
    mLogoCountdownMs -= tickMs;
    if (mLogoCountdownMs > 0) return;
    if (mLogoStep == kLastLogoStep) {
        mLogo.SetVisible(false);
        return;
    }
    ++mLogoStep;
    switch (mLogoStep) {
    case 1: {
        mLogo.SizeTo(mLogoWidth, mLogoHeight, kLogoFlipMs, 0.0f);
        const float pad = Layout::ApplyContentScale(10.0f);
        if (mSparkle) {
            // Half the logo's size is subtracted because its position is used as its centre, while
            // the sparkles start from a corner. Their 2800 ms outlast the logo's 2201 + 99 + 99 =
            // 2399 ms.
            mSparkle->Start(mLogo.GetX() - 0.5f * mLogoWidth - pad, mLogo.GetY() - 0.5f * mLogoHeight - pad,
                            mLogoWidth + pad, mLogoHeight + pad, kSparkleMs);
        }
        // This wait includes the 99 ms of the opening flip, so the logo stands at full size for
        // about 2100 ms before it pops.
        mLogoCountdownMs = kLogoOpenMs;
        break;
    }
    case 2:
        mLogo.SizeTo(mLogoWidthLarge, mLogoHeightLarge, kLogoFlipMs, 0.0f);
        mLogoCountdownMs = kLogoFlipMs;
        break;
    case 3:
        mLogo.SizeTo(mLogoWidth, 0.0f, kLogoFlipMs, 0.0f);
        mLogoCountdownMs = kLogoFlipMs;
        break;
    default: break;
    }
}

void FlyingVuxoAnimationView::DriftTags() {
    VududaDezor::FervoEngine* engine = GetEngine();
    if (!engine) return;
    const int32_t step = engine->GetGravitationTimePerRow();
    // A step time of none from the data leaves the tags where they are instead of dividing by it.
    if (step <= 0) return;
    const int32_t timer = engine->GetGravitationTimer();
    // The part of the current row step that has passed is turned into a part of a cell, rounded
    // towards zero: a timer of 1250 with a step of 1000 and a cell of 32 gives 0.25 * 32 = 8.
    const int32_t shift = static_cast<int32_t>(static_cast<float>(timer % step) / static_cast<float>(step) *
                                               static_cast<float>(Layout::GetCellSize()));
    if (shift == 0) return;
    for (UI::UrlQuad& tag : mTags) tag.SetPosition(tag.GetLocalX(), tag.GetLocalY() + static_cast<float>(shift));
}

void FlyingVuxoAnimationView::Update(int64_t, int32_t tickMs) {
    // While this returns false, the logo countdown, the tags and the phase clock all stand still
    // together.
    if (!UpdatePauseState()) return;
    mRunMs += tickMs;
    StepLogo(tickMs);
    DriftTags();
    switch (mPhase) {
    case kGlidingIn:
        if (!mGlideIn || !mGlideIn->IsRunning()) {
            // Restarting the clock here makes kSwayLastsMs count from the start of the sway and
            // not from the start of the run.
            mRunMs = 0;
            mPhase = kSwaying;
            ViewSounds::Play(kWipeOnSound);
            if (mSway) {
                mSway->Setup(static_cast<float>(kSwayMs), kVuxoSwayDegrees, -kVuxoSwayDegrees);
                mSway->Start();
            }
            Rejoin();
        }
        break;
    case kSwaying:
        // The sway has no end of its own that is waited for; this clock ends it. With ticks of 16
        // ms that happens on the 113th, at 1808 ms.
        if (mRunMs >= kSwayLastsMs) {
            mRunMs = 0;
            ViewSounds::Play(kWipeOffSound);
            // The sway is stopped before the glide out starts, and Rejoin() then puts the view
            // behind the new tweener.
            if (mSway) mSway->Stop();
            if (mGlideOut) {
                mGlideOut->Setup(static_cast<float>(kGlideMs), mMascotEnd.x, mMascotEnd.y, mMascotStart.x, mMascotStart.y);
                mGlideOut->Start();
            }
            Rejoin();
            mPhase = kGlidingOut;
        }
        break;
    case kGlidingOut:
        if (!mGlideOut || !mGlideOut->IsRunning()) {
            mRunMs = 0;
            // The closing work is left to the next tick, which takes the default branch.
            mPhase = kDone;
        }
        break;
    default:
        mLogo.SetVisible(false);
        Finish();
        if (IsRegistered()) Unregister();
        // Returns before the refresh below, as the view has just finished and left the ticks.
        return;
    }
    mMascot.RefreshPosition();
    mLogo.RefreshPosition();
}

} // namespace Zazi::RivoriApp
