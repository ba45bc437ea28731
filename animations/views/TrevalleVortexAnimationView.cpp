/*
 * Plays the vortex scene as two nested state machines stepped from Update: mState for the whole
 * scene and one MinoState for each mino. OnStart reads the tunables, parks the pictures outside
 * the matrix and registers for ticks. After that a state starts tweens, and a later tick moves on
 * once the timer or the running behaviours allow it. AdvanceMino gets colours and cells from the
 * power-up and tells it when to show a real mino. The landing of the last counted mino leads to
 * the closing states, which hide the scene and call Finish.
 */
#include "animations/views/TrevalleVortexAnimationView.h"

#include "animations/views/ViewSounds.h"
#include "app/Atlas.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/PowerUpMinoVortex.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Zazi::RivoriApp {

namespace {

constexpr const char* kTrevalleBank = "POWERUP_HOLIDAY_ELFFY";
constexpr int32_t kTrevalleAtlas = 9;
constexpr int32_t kFrontLayer = 87;
constexpr int32_t kPoolLayer = 84;
constexpr int32_t kMinoLayer = 50;
constexpr int32_t kSparkleLayer = 93;
constexpr int32_t kBoxReturnMs = 20;
constexpr const char* kPictureImages[TrevalleVortexAnimationView::kPictureCount] = {
    "canonbox_toptext.png", "canonbox_bottomtext.png", "canonbox_probox.png",
    "canonbox_poolbase.png", "canonbox_pooltop.png", "canonbox_splash.png"};

// Parameters are whole design units, so each length read from them passes through here before it
// is mixed with layout coordinates.
float Cs(int32_t value) { return Layout::ApplyContentScale(static_cast<float>(value)); }

// Takes the result of a MoveTo, SizeTo or similar call directly; a null tween is passed over, so
// callers need no check of their own.
void Ease(UI::Easing::Tweener* tween, int32_t curve, int32_t mode) {
    if (tween) tween->SetEasing(curve, mode);
}

} // namespace

TrevalleVortexAnimationView::TrevalleVortexAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

TrevalleVortexAnimationView::~TrevalleVortexAnimationView() {
    // Leaves the tick registration made by OnStart when the view goes before the scene has closed
    // itself.
    if (IsRegistered()) Unregister();
}

int32_t TrevalleVortexAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

bool TrevalleVortexAnimationView::Init() {
    CoBaseView::Init();
    if (Atlas* atlas = Atlas::GetInstance()) atlas->LoadAtlas(kTrevalleAtlas);
    mPictures[kTopText].InitFromMesh(UI::kAnchorTopCenter, kFrontLayer, UI::kFlipNone, nullptr);
    mPictures[kBottomText].InitFromMesh(UI::kAnchorTopCenter, kFrontLayer, UI::kFlipNone, nullptr);
    mPictures[kPoolTop].InitFromMesh(UI::kAnchorTopCenter, kFrontLayer, UI::kFlipNone, nullptr);
    mPictures[kBox].InitFromMesh(UI::kAnchorCenter, kFrontLayer, UI::kFlipNone, nullptr);
    mPictures[kPoolBase].InitFromMesh(UI::kAnchorTopCenter, kPoolLayer, UI::kFlipNone, nullptr);
    mPictures[kSplash].InitFromMesh(UI::kAnchorCenter, kPoolLayer, UI::kFlipNone, nullptr);
    for (UI::Quad& mino : mMinos) mino.InitFromMesh(UI::kAnchorCenter, kMinoLayer, UI::kFlipNone, nullptr);
    for (UI::Quad& sparkle : mSparkles) sparkle.InitFromMesh(UI::kAnchorCenter, kSparkleLayer, UI::kFlipNone, nullptr);
    ViewSounds::LoadBank(kTrevalleBank);
    return true;
}

bool TrevalleVortexAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    for (UI::UrlQuad& picture : mPictures) {
        picture.Init("", UI::kAnchorTopCenter, 0.0f, 0.0f);
        // What lies outside the matrix area is cut off, so the pictures that OnStart parks beside
        // or above it come into view only as they move across its edge.
        picture.SetClipRect(Layout::GetMatrixCornerX(), Layout::GetMatrixRightX(), Layout::GetAboveMatrixY(),
                            Layout::GetMatrixBottomEdgeY());
    }
    for (UI::Quad& mino : mMinos) mino.Init("MinoRedFull.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    for (UI::Quad& sparkle : mSparkles) sparkle.Init("sparkle.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    return true;
}

bool TrevalleVortexAnimationView::Release() {
    CoBaseView::Release();
    if (Atlas::HasInstance()) Atlas::GetInstance()->UnloadAtlas(kTrevalleAtlas);
    for (UI::UrlQuad& picture : mPictures) {
        picture.ClearBehaviors();
        picture.Release();
    }
    // Both arrays hold kMinoCount quads, which is why one bound serves the two of them.
    for (UI::Quad* quads : {mMinos, mSparkles}) {
        for (int32_t i = 0; i < kMinoCount; ++i) {
            quads[i].ClearBehaviors();
            quads[i].Release();
        }
    }
    ViewSounds::UnloadBank(kTrevalleBank);
    return true;
}

void TrevalleVortexAnimationView::Reset() {
    for (UI::UrlQuad& picture : mPictures) picture.SetVisible(false);
    for (UI::Quad& mino : mMinos) mino.SetVisible(false);
    if (IsRegistered()) Unregister();
}

void TrevalleVortexAnimationView::OnPause() {
    for (UI::UrlQuad& picture : mPictures) picture.Pause();
    for (int32_t i = 0; i < mTotalMinoCount; ++i) {
        mMinos[i].Pause();
        mSparkles[i].Pause();
    }
}

void TrevalleVortexAnimationView::OnResume() {
    for (UI::UrlQuad& picture : mPictures) picture.Resume();
    for (int32_t i = 0; i < mTotalMinoCount; ++i) {
        mMinos[i].Resume();
        mSparkles[i].Resume();
    }
}

// Lays out the whole scene before the first tick. The order matters: FitToImage comes before a
// picture's width or height is used, and each position builds on the one before, from the top text
// to the bottom text to the pool.
void TrevalleVortexAnimationView::OnStart() {
    mTextInTime = GetIntParam(u"textInTime", 800);
    mTextOutTime = GetIntParam(u"textOutTime", 400);
    mMinoAnimTime = GetIntParam(u"minoAnimTime", 1500);
    mTextDistFromMatrix = GetIntParam(u"textDistFromMatrix", 30);
    mGapBetweenTexts = GetIntParam(u"gapBetweenTexts", 0);
    mSplashDistFromText = GetIntParam(u"splashDistFromText", 100);
    mTimeBetweenMinoAnim = GetIntParam(u"timeBetweenMinoAnim", 100);
    mIconDownTime = GetIntParam(u"IconDownTime", 450);
    mTextRetreatDelay = GetIntParam(u"textRetreatDelay", 250);
    mYOffsetForMinoTop = GetIntParam(u"YOffsetForMinoTop", 200);
    // The count indexes the seven minos and names the last to land: held to 1..7.
    mTotalMinoCount = std::clamp(GetIntParam(u"totalMinoCount", kMinoCount), 1, kMinoCount);
    mSplashTime = GetIntParam(u"splashTime", 100);

    for (int32_t i = 0; i < kPictureCount; ++i) {
        // Drops tweens left from an earlier run, which could otherwise move a picture away from
        // the place set below.
        mPictures[i].ClearBehaviors();
        mPictures[i].SetTexture(kPictureImages[i], false);
        mPictures[i].SetVisible(true);
    }
    UI::UrlQuad& top = mPictures[kTopText];
    UI::UrlQuad& bottom = mPictures[kBottomText];
    UI::UrlQuad& base = mPictures[kPoolBase];
    UI::UrlQuad& poolTop = mPictures[kPoolTop];
    UI::UrlQuad& splash = mPictures[kSplash];
    UI::UrlQuad& box = mPictures[kBox];
    const float corner = static_cast<float>(Layout::GetMatrixCornerX());
    const float right = static_cast<float>(Layout::GetMatrixRightX());
    top.FitToImage();
    // Starts one full text width left of the matrix: a corner at x 100 and a width of 300 give x
    // -200. The bottom text mirrors this on the right, so the two slide in from opposite sides.
    top.SetPosition(corner - top.GetWidth(), static_cast<float>(Layout::GetAboveMatrixY()) + Cs(mTextDistFromMatrix));
    bottom.FitToImage();
    // The gap counts from the lower edge of the top text: with that text at y 50, 80 high and a
    // gap of 0, this one starts at y 130.
    bottom.SetPosition(right + bottom.GetWidth(), top.GetY() + top.GetHeight() + Cs(mGapBetweenTexts));
    base.FitToImage();
    base.SetPosition(corner - base.GetWidth(), bottom.GetY() + Cs(mSplashDistFromText));
    poolTop.FitToImage();
    // Uses the width of the base, not its own, so both halves of the pool start at the same x and
    // slide in together even if their images differ in width.
    poolTop.SetPosition(corner - base.GetWidth(), bottom.GetY() + Cs(mSplashDistFromText));
    // The splash was made visible by the loop above, but without a size it shows nothing until
    // SplashDown grows it. As a child of the base it goes along with the pool.
    splash.SetSize(0.0f, 0.0f);
    splash.SetParent(&base);
    splash.SetPosition(base.GetWidth() * 0.5f, 0.0f);
    box.FitToImage();
    // Uses the box's full height, before the next line shrinks it to 80 percent. A matrix 800 high
    // and a box 200 high give y -400 - 200 = -600.
    box.SetPosition(0.0f, static_cast<float>(-(Layout::GetMatrixHeight() / 2)) - box.GetHeight());
    box.SetSize(0.8f * box.GetWidth(), 0.8f * box.GetHeight());

    const float block = static_cast<float>(Layout::GetBlockSize());
    const float cell = static_cast<float>(Layout::GetCellSize());
    for (int32_t i = 0; i < kMinoCount; ++i) {
        mMinos[i].SetSize(block * 1.2f, cell * 1.2f);
        mMinoStates[i] = kMinoIdle;
    }
    mTimerMs = 0;
    mState = kSlideIn;
    // Registering comes last, so the first tick finds pictures, mino states and timer ready. The
    // check keeps a restart during a running scene from registering twice.
    if (!IsRegistered()) Register();
}

// Asks the power-up with false and keeps only the colour; the call with true, which yields the
// cell to fly to, is made in AdvanceMino. Without a vortex animator the colour is 0.
int32_t TrevalleVortexAnimationView::DrawType() {
    auto* vortex = dynamic_cast<VududaDezor::PowerUpTrevalleVortex*>(GetAnimator());
    return vortex ? vortex->PlaceFillMino(false, 0).mColour : 0;
}

// Chains two tweens on the box and then on the splash by delaying the second by the length of the
// first. With a splash time of 100 the box is squashed to 60 percent height in 100 ms and springs
// back in 20 ms; the splash grows for 100 ms, then fades and moves from 100 to 400 ms.
void TrevalleVortexAnimationView::SplashDown() {
    UI::UrlQuad& box = mPictures[kBox];
    UI::UrlQuad& base = mPictures[kPoolBase];
    UI::UrlQuad& splash = mPictures[kSplash];
    const float w = box.GetWidth();
    const float h = box.GetHeight();
    Ease(box.SizeTo(w, 0.6f * h, mSplashTime, 0.0f), UI::Easing::kLinear, UI::Easing::kIn);
    UI::Easing::SizeTweener* back = UI::Easing::SizeTweener::Create();
    // The squashed size is given outright, because the box still has its full height while this is
    // being set up.
    back->Setup(static_cast<float>(kBoxReturnMs), w, 0.6f * h, w, h);
    back->SetEasing(UI::Easing::kElastic, UI::Easing::kOut);
    back->mStartDelayMs = mSplashTime;
    if (box.AddBehavior(back)) back->Start();
    splash.SetPosition(0.0f, base.GetHeight() * -0.5f);
    splash.SetVisible(true);
    Ease(splash.SizeTo(Cs(300), Cs(300), mSplashTime, 0.0f), UI::Easing::kLinear, UI::Easing::kIn);
    auto* fade = new UI::Easing::AlphaTweener();
    fade->SetEasing(UI::Easing::kLinear, UI::Easing::kIn);
    fade->Start(static_cast<float>(3 * mSplashTime), 255, 0);
    fade->mStartDelayMs = mSplashTime;
    if (splash.AddBehavior(fade)) fade->Start();
    UI::Easing::PositionTweener* rise = UI::Easing::PositionTweener::Create();
    rise->SetEasing(UI::Easing::kLinear, UI::Easing::kIn);
    rise->SetupTarget(static_cast<float>(3 * mSplashTime), 0, static_cast<int32_t>(Cs(150)));
    // Same delay and length as the fade, so the splash has vanished just as it reaches its target.
    rise->mStartDelayMs = mSplashTime;
    if (splash.AddBehavior(rise)) rise->Start();
    ViewSounds::Play("SFX_TrevalleIconSplash");
}

void TrevalleVortexAnimationView::Update(int64_t, int32_t tickMs) {
    // Returning before the timer is advanced means that no wait below runs out during a pause.
    if (!UpdatePauseState()) return;
    mTimerMs += tickMs;
    switch (mState) {
    case kSlideIn:
        for (int32_t picture : {kTopText, kBottomText, kPoolTop, kPoolBase}) {
            UI::UrlQuad& quad = mPictures[picture];
            // Only x changes: the local y is kept, so each picture slides level to the middle.
            // This state lasts a single tick and just starts the tweens.
            Ease(quad.MoveTo(0.0f, quad.GetLocalY(), mTextInTime, 0.0f), UI::Easing::kElastic, UI::Easing::kOut);
        }
        mState = kBeforeDrop;
        mTimerMs = 0;
        break;
    case kBeforeDrop:
        // Starts the fall so that it ends about when the texts settle: with 800 and 450 it begins
        // on the first tick past 350 ms. If the fall takes longer than the slide, the difference
        // is negative and the box falls on the next tick.
        if (mTimerMs <= mTextInTime - mIconDownTime) break;
        Ease(mPictures[kBox].MoveTo(0.0f, mPictures[kPoolTop].GetY(), mIconDownTime, 0.0f), UI::Easing::kLinear,
             UI::Easing::kIn);
        mTimerMs = 0;
        mState = kDropping;
        ViewSounds::Play("SFX_TrevalleIconFall");
        // All the minos are launched in this one tick; the stagger between them comes from the
        // start delays that AdvanceMino gives their tweens.
        for (int32_t i = 0; i < kMinoCount && mMinoStates[i] == kMinoIdle; ++i) {
            DrawType();
            AdvanceMino(i);
        }
        break;
    case kDropping:
        // Waits for the box's own tween rather than the timer, so the splash cannot come before
        // the box has arrived.
        if (mPictures[kBox].HasRunningBehavior()) break;
        SplashDown();
        mState = kFlying;
        break;
    case kFlying:
        // A mino takes at most one step per tick, and AdvanceMino leaves it alone while its tweens
        // run.
        for (int32_t i = 0; i < kMinoCount; ++i) {
            DrawType();
            AdvanceMino(i);
            // Nothing is placed once the last counted mino has landed: it would stay hidden.
            if (mState != kFlying) break;
        }
        break;
    case kLanded:
        for (int32_t picture : {kTopText, kBottomText, kPoolBase, kPoolTop, kBox}) mPictures[picture].SetVisible(false);
        mState = kClosing;
        mTimerMs = 0;
        break;
    case kClosing:
        // Gives the last sparkle time to fade: by default it needs 250 ms and this waits for more
        // than 400 before the sparkles are cleared.
        if (mTimerMs <= mTextOutTime) break;
        mTimerMs = 0;
        for (int32_t i = 0; i < kMinoCount; ++i) {
            mMinoStates[i] = kMinoIdle;
            mSparkles[i].ClearBehaviors();
            mSparkles[i].SetVisible(false);
        }
        Reset();
        // Comes last, when everything is hidden and the ticks have been given up.
        Finish();
        break;
    default: break;
    }
}

// Takes one mino one step along idle, out, in, done. Out and in wait for the tweens of the step
// before; done does nothing more. Without a vortex animator the mino still flies, to the cell of a
// default FillMino, and no real mino is revealed.
void TrevalleVortexAnimationView::AdvanceMino(int32_t i) {
    UI::Quad& mino = mMinos[i];
    auto* vortex = dynamic_cast<VududaDezor::PowerUpTrevalleVortex*>(GetAnimator());
    switch (mMinoStates[i]) {
    case kMinoIdle: {
        mino.ClearBehaviors();
        // Kept for the later steps: the placement and the reveal must use the colour that is seen
        // flying.
        mMinoTypes[i] = DrawType();
        UI::UrlQuad& base = mPictures[kPoolBase];
        mino.SetPosition(Layout::GetCenterXf(), base.GetY() + base.GetHeight() * 0.5f);
        mino.SetTexture(GetMinoTextureName(mMinoTypes[i]), true);
        mino.SetSize(static_cast<float>(Layout::GetBlockSize()) * 1.2f, static_cast<float>(Layout::GetCellSize()) * 1.2f);
        mino.SetVisible(true);
        // The turning point's height varies a little from mino to mino; a range of 0 keeps it.
        const int32_t lift = mYOffsetForMinoTop > 0 ? std::rand() % mYOffsetForMinoTop : 0;
        // A third of the time goes to the way out and two thirds to the way in: 1500 gives 500 ms
        // and 1000 ms.
        const int32_t third = mMinoAnimTime / 3;
        if (UI::Easing::SpiralTweener* out =
                mino.SpiralTo(static_cast<float>(static_cast<int32_t>(Layout::GetCenterXf())),
                              static_cast<float>(static_cast<int32_t>(Layout::GetCenterYf() - static_cast<float>(lift) -
                                                                      Layout::ApplyContentScale(50.0f))),
                              third, static_cast<float>((i + 1) * mTimeBetweenMinoAnim), 1)) {
            out->mRevolutions = 0;
            out->mRotateAlong = true;
            out->SetFinalRotation(0.0f);
            out->SetEasing(UI::Easing::kQuart, UI::Easing::kIn);
        }
        auto* fadeIn = new UI::Easing::AlphaTweener();
        fadeIn->SetEasing(UI::Easing::kLinear, UI::Easing::kIn);
        fadeIn->Start(static_cast<float>(third), 0, 255);
        // The fade starts one interval before the spiral: at an interval of 100, mino 0 fades in
        // from 0 ms and moves from 100, mino 6 from 600 and 700. Each therefore begins to show in
        // the pool before it leaves.
        fadeIn->mStartDelayMs = i * mTimeBetweenMinoAnim;
        if (mino.AddBehavior(fadeIn)) fadeIn->Start();
        mMinoStates[i] = kMinoOut;
        break;
    }
    case kMinoOut: {
        if (mino.HasRunningBehavior()) break;
        mino.ClearBehaviors();
        // The cell is asked for only now, at the turning point, and with the colour drawn at
        // launch.
        const VududaDezor::PowerUpMinoVortex::FillMino placed =
            vortex ? vortex->PlaceFillMino(true, mMinoTypes[i]) : VududaDezor::PowerUpMinoVortex::FillMino{};
        Layout::CellPoint centre;
        // The column is mirrored for the layout: column 0 becomes 9 and column 3 becomes 6.
        Layout::GetCellCenter(centre, static_cast<float>(9 - placed.mCell.mColumn), static_cast<float>(placed.mCell.mRow));
        const float x = static_cast<float>(static_cast<int32_t>(static_cast<float>(centre.x) - Layout::ApplyContentScale(3.0f)));
        const float y = static_cast<float>(static_cast<int32_t>(static_cast<float>(centre.y) + Layout::ApplyContentScale(3.0f)));
        // The last argument is -1 where the way out had 1, so the mino turns the other way on its
        // return.
        if (UI::Easing::SpiralTweener* in = mino.SpiralTo(x, y, 2 * mMinoAnimTime / 3, 0.0f, -1)) {
            in->mRevolutions = 0;
            in->mRotateAlong = true;
            in->SetFinalRotation(0.0f);
            in->SetEasing(UI::Easing::kLinear, UI::Easing::kIn);
        }
        mMinoStates[i] = kMinoIn;
        break;
    }
    case kMinoIn: {
        if (mino.HasRunningBehavior()) break;
        mMinoStates[i] = kMinoDone;
        mino.SetVisible(false);
        mino.ClearBehaviors();
        // Shows the real mino in the same step that hides the flying one, so the cell does not
        // blink empty.
        if (vortex) vortex->RevealFillMinoAt(mMinoTypes[i], i);
        char sound[40];
        // Sound names count from 1, so minos 0 to 6 give 01 to 07. The name takes 29 characters
        // and its terminator, which fits the buffer.
        std::snprintf(sound, sizeof(sound), "SFX_Trevalle_MinoPlacement_0%d", i + 1);
        ViewSounds::Play(sound);
        UI::Quad& sparkle = mSparkles[i];
        sparkle.ClearBehaviors();
        sparkle.SetPosition(mino.GetX(), mino.GetY());
        // The previous run left the sparkle transparent and three times its size, so colour and
        // scale are set back before the new tweens start.
        sparkle.SetColor(255, 255, 255, 255);
        sparkle.SetScale(1.0f, 1.0f, false);
        sparkle.SetVisible(true);
        // Despite its name, mTextRetreatDelay is the length of the sparkle's fade and growth.
        Ease(sparkle.ColorTo(0x00FFFFFFu, mTextRetreatDelay, 0.0f), UI::Easing::kExpo, UI::Easing::kOut);
        Ease(sparkle.ScaleTo(3.0f, 3.0f, mTextRetreatDelay, 0.0f), UI::Easing::kExpo, UI::Easing::kOut);
        // With a count of 7 this is index 6, which has the longest start delay. Its landing calls
        // RevealFillMinos for the set and ends the flying state.
        if (i == mTotalMinoCount - 1) {
            if (vortex) vortex->RevealFillMinos();
            mState = kLanded;
        }
        break;
    }
    default: break;
    }
}

} // namespace Zazi::RivoriApp
